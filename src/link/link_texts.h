// Texts of the link layer as the operator sees them in boxes and on the channel lines.
#pragma once

namespace nx::link::text {

// Operation results.
inline constexpr const char* kOpSucceeded = "操作成功！";
inline constexpr const char* kOpFailed = "操作失败！";

// Device result codes.
inline constexpr const char* kCodePacketError = "数据包错误！";
inline constexpr const char* kCodeCheckWrong = "数据包校验错误！";
inline constexpr const char* kCodeUnknownCommand = "不认识的命令！";
inline constexpr const char* kCodeFlashError = "Flash Memory错误！";
inline constexpr const char* kCodeFlashWriteError = "写Flash Memory错误！";
inline constexpr const char* kCodeDataCheckError = "数据校验错误！";
inline constexpr const char* kCodeChipSumWrong = "芯片校验和不正确！";
inline constexpr const char* kCodeChipTypeWrong = "芯片类型不正确！";
inline constexpr const char* kCodeChipMakerWrong = "芯片厂家型号不正确！";
inline constexpr const char* kCodeCommandTimeout = "命令执行超时!";
inline constexpr const char* kCodeLinkTimeout = "通讯等待超时!";
inline constexpr const char* kCodeCommandError = "命令执行错误";
inline constexpr const char* kCodeNoChip = "接口错误或芯片未连接！";
inline constexpr const char* kCodeOtherFormat = "操作失败！错误代码: 0%d";

// Reply handlers.
inline constexpr const char* kBulkTransmitStart = "Start Transmitter Data......";
inline constexpr const char* kChipBlank = "芯片为空！";
inline constexpr const char* kChipNotBlank = "芯片不为空！";
inline constexpr const char* kEraseDoneProgramNext = "芯片擦除成功，开始编程......";
inline constexpr const char* kProgramDoneVerifyNext = "芯片编程完成，执行校验......";
inline constexpr const char* kChipReadDone = "目标芯片数据已读出。";
inline constexpr const char* kProtectionStatus = "Chip Protection Statu is : ";
inline constexpr const char* kStoredImageReadDone = "编程器内部数据已读出。";
inline constexpr const char* kEepromStatusFormat = "Read Chip Statu data is : 0x%02x.";
inline constexpr const char* kEepromIdHeading = "Read Chip DID data are : ";
inline constexpr const char* kChipIdPrefix = "读取芯片信息数据成功: ID=";
inline constexpr const char* kChipIdFormat = "0x%02x,0x%02x, Statu Reg=0x%02x,";
inline constexpr const char* kAddressWriteDone = "Write Specific Address Success!";

}  // namespace nx::link::text
