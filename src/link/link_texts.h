// Texts of the link layer as the operator sees them in boxes and on the channel lines.
#pragma once

namespace nx::link::text {

// Serial numbers off: the chips take the data as it stands.
inline constexpr const char* kSnOff = "序列号未写入：序列号地址为 -1（序列号功能未开启）。";
// Serial numbers on, and the number cannot be placed: no chip starts.
inline constexpr const char* kSnRefusedOutside =
    "序列号无法写入，操作未开始：地址 0x%08x 至 0x%08x 超出芯片范围 0x%08x 至 0x%08x，"
    "请把序列号地址改到芯片范围内，或载入包含该地址的数据！";
inline constexpr const char* kSnRefusedMinusOne =
    "序列号无法写入，操作未开始：序列号地址为 -1，请设置芯片范围内的序列号地址！";

// Channel 1's raw read received the chip's last byte.
inline constexpr const char* kRawReadComplete = "目标芯片数据已读出。";

// The end of a comparison of the chip with the buffer, on the channel's line.
inline constexpr const char* kCompareSame = "比较完成：芯片与缓冲区数据相同（0x%08x 字节）。";
inline constexpr const char* kCompareDifferent =
    "比较完成：芯片与缓冲区有 %llu 个字节不同（共 0x%08x 字节），第一个在 0x%08x："
    "芯片 0x%02x，缓冲区 0x%02x。";
inline constexpr const char* kCompareFailed = "比较失败：芯片未能读完，没有比较结果！";

// A candidate port that would not open: the head with its path, then why.
inline constexpr const char* kPortRefused = "无法打开串口 %s：";
inline constexpr const char* kPortNoPermissionJoin =
    "没有权限，该串口属于 %s 组：请执行 sudo usermod -aG %s $USER，然后重新登录！";
inline constexpr const char* kPortNoPermissionLogin =
    "没有权限：用户已加入 %s 组，重新登录后生效！";
inline constexpr const char* kPortNoPermissionMode = "没有读写权限（权限 %s）！";
inline constexpr const char* kPortBusy = "已被其他程序占用！";
inline constexpr const char* kPortBusyBy = "已被其他程序占用：%s！";
inline constexpr const char* kPortHolder = "%s（进程 %s）";
inline constexpr const char* kPortGone = "设备已不存在！";

// A unit that hung up (pulled out, powered off), and one found again by a search.
inline constexpr const char* kUnitLost = "编程器%d已断开（%s）！";
inline constexpr const char* kUnitLostBar = "编程器%d已断开";
inline constexpr const char* kUnitFoundAgain = "编程器%d已重新找到（%s）！";

// Operation results.
inline constexpr const char* kOpSucceeded = "操作成功！";
// The line after the result: the serial number the chip took; a failed chip burnt it.
inline constexpr const char* kSnTaken = "序列号 0x%.8x";
inline constexpr const char* kSnBurnt = "序列号 0x%.8x 已作废";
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

// Firmware upgrade.
inline constexpr const char* kFirmwareUpgradeStart[2] = {"开始升级编程器1固件......",
                                                         "开始升级编程器2固件......"};
inline constexpr const char* kFirmwareUpgradeDone[2] = {"Firmware 1 Upgrade Completed!",
                                                        "Firmware 2 Upgrade Completed!"};
inline constexpr const char* kFirmwareFileMissing = "文件\"VRxNXPlus.VFR\"没有找到，请确认！";
inline constexpr const char* kNoDeviceConnected = "No Device is Connected!";
// Asked once before the menu's upgrade: each unit's version and the image's.
inline constexpr const char* kFirmwareAsk = "确定升级编程器固件吗？";
inline constexpr const char* kFirmwareAskUnit = "编程器%d：%s";
inline constexpr const char* kFirmwareAskImage = "固件文件\"VRxNXPlus.VFR\"：%s";

// Off-line monitor reports, per channel.
inline constexpr const char* kReportInitial[2] = {"Channel 1 : Initial Programming Interface ....",
                                                  "Channel 2 : Initial Programming Interface ...."};
inline constexpr const char* kReportBlankCheck[2] = {"Channel 1 : Chip Blank Checking....",
                                                     "Channel 2 : Chip Blank Checking...."};
inline constexpr const char* kReportErase[2] = {"Channel 1 : Do Chip Erasing....",
                                                "Channel 2 : Do Chip Erasing...."};
inline constexpr const char* kReportProgram[2] = {"Channel 1 : Do Main Flash Programming....",
                                                  "Channel 2 : Do Main Flash Programming...."};
inline constexpr const char* kReportEepProgram[2] = {"Channel 1 : Do EEP Data Programming....",
                                                     "Channel 2 : Do EEP Data Programming...."};
inline constexpr const char* kReportVerify[2] = {"Channel 1 : Do Main Flash Verification....",
                                                 "Channel 2 : Do Main Flash Verification...."};
inline constexpr const char* kReportEepVerify[2] = {"Channel 1 : Do EEP Data Verification....",
                                                    "Channel 2 : Do EEP Data Verification...."};
inline constexpr const char* kReportConfig[2] = {"Channel 1 : Do Chip Config Data Programming....",
                                                 "Channel 2 : Do Chip Config Data Programming...."};
inline constexpr const char* kReportCompleted[2] = {"Channel 1 : Progrmming Completed : ",
                                                    "Channel 2 : Progrmming Completed : "};
inline constexpr const char* kReportPassed[2] = {"Successed !", "Successed!"};
inline constexpr const char* kReportFailedFormat = "Failed : Error=0x%.2x!";
inline constexpr const char* kReportCountsFormat[2] = {"Channel 1 : OK=%d, NG=%d.",
                                                       "Channel 2 : OK=%d, NG=%d."};

}  // namespace nx::link::text
