// Texts of the link layer as the operator sees them in boxes and on the channel lines.
#pragma once

#include "base/text.h"

namespace nx::link::text {

// Serial numbers off: the chips take the data as it stands.
inline constexpr base::Text kSnOff =
    NX_TR("link", "序列号未写入：序列号地址为 -1（序列号功能未开启）。");
// Serial numbers on, and the number cannot be placed: no chip starts.
inline constexpr base::Text kSnRefusedOutside =
    NX_TR("link",
          "序列号无法写入，操作未开始：地址 0x%08x 至 0x%08x 超出芯片范围 0x%08x 至 0x%08x，"
          "请把序列号地址改到芯片范围内，或载入包含该地址的数据！");
inline constexpr base::Text kSnRefusedMinusOne =
    NX_TR("link", "序列号无法写入，操作未开始：序列号地址为 -1，请设置芯片范围内的序列号地址！");
// Serial numbers never wrap past 0xFFFFFFFF: the run's numbers, then the next number after them.
inline constexpr base::Text kSnWraps =
    NX_TR("link",
          "序列号会超过 0xFFFFFFFF，操作未开始：从 0x%.8x 起本次需要 %u 个序列号（增量 "
          "0x%x），连同之后的下一个序列号需到 0x%llx。请把序列号初值改为 0x%.8x 或更小！");
inline constexpr base::Text kSnWrapsAlways =
    NX_TR("link",
          "序列号会超过 0xFFFFFFFF，操作未开始：本次需要 %u 个序列号（增量 0x%x），"
          "任何序列号初值都会超过 0xFFFFFFFF。请减少烧写数量或序列号增量！");
// The units step their numbers by a 16-bit value.
inline constexpr base::Text kSnStepTooWide =
    NX_TR("link",
          "序列号步长 0x%x（增量 0x%x × %d 台编程器）超过 0xFFFF，编程器无法按此步长递增，"
          "下载未开始。请把序列号增量改为 0x%x 或更小！");

// Channel 1's raw read received the chip's last byte.
inline constexpr base::Text kRawReadComplete = NX_TR("link", "目标芯片数据已读出。");

// The end of a comparison of the chip with the buffer, on the channel's line.
inline constexpr base::Text kCompareSame =
    NX_TR("link", "比较完成：芯片与缓冲区数据相同（0x%08x 字节）。");
inline constexpr base::Text kCompareDifferent =
    NX_TR("link",
          "比较完成：芯片与缓冲区有 %llu 个字节不同（共 0x%08x 字节），第一个在 0x%08x："
          "芯片 0x%02x，缓冲区 0x%02x。");
inline constexpr base::Text kCompareFailed =
    NX_TR("link", "比较失败：芯片未能读完，没有比较结果！");

// A failed verify: the chip read back and the cause its bytes name.
inline constexpr base::Text kReadBackStart =
    NX_TR("link", "校验失败，读回芯片数据以查明原因......");
inline constexpr base::Text kReadBackTooLarge =
    NX_TR("link", "芯片大于 %u KB，校验失败后未读回；要查明原因，请执行比较芯片。");
inline constexpr base::Text kReadBackOtherChannel =
    NX_TR("link", "编程器%d正在读回芯片，本通道校验失败后未读回；要查明原因，请执行比较芯片。");
inline constexpr base::Text kReadBackCounts =
    NX_TR("link", "读回比较：%llu 个字节不同，%llu 位应为1却为0，%llu 位应为0却为1；最先不同：%s");
inline constexpr base::Text kReadBackRange = NX_TR("link", "0x%08x 起 %u 字节");
// The cause on the channel's line, with what to do about it.
inline constexpr base::Text kCauseNotErased =
    NX_TR("link", "原因：有位应为1却为0，芯片未擦除或擦除不完全，请先擦除芯片！");
inline constexpr base::Text kCauseNotProgrammed =
    NX_TR("link", "原因：有位应为0却为1，未能写入（写保护、存储单元损坏或供电不足）！");
inline constexpr base::Text kCauseBlocksLeftErased =
    NX_TR("link", "原因：%u 个块整块为 0xFF，未被写入（区域写保护或写入中断）！");
inline constexpr base::Text kCauseProtected = NX_TR(
    "link", "原因：状态寄存器 0x%02x 的块保护位 %s 已置位，被保护的区域未写入，请解除写保护！");
inline constexpr base::Text kCauseMixed =
    NX_TR("link", "原因：数据位两个方向都不同，数据错误、芯片型号不符或接触不良！");
inline constexpr base::Text kCauseNone =
    NX_TR("link", "原因：读回的数据与缓冲区相同，校验时读数不稳定（接触不良或供电不足）！");
// The cause in short, as the channel's panel and the record row show it.
inline constexpr base::Text kShortNone = NX_TR("link", "读回与缓冲区相同，读数不稳定");
inline constexpr base::Text kShortNotErased = NX_TR("link", "未擦除：有位应为1却为0");
inline constexpr base::Text kShortNotProgrammed = NX_TR("link", "未写入：有位应为0却为1");
inline constexpr base::Text kShortBlocksLeftErased = NX_TR("link", "%u 个块整块为 0xFF，未写入");
inline constexpr base::Text kShortProtected = NX_TR("link", "块保护位 %s 已置位，未写入");
inline constexpr base::Text kShortMixed = NX_TR("link", "数据错误：数据位两个方向都不同");
inline constexpr base::Text kShortFirstAddress = NX_TR("link", "%s，首个不同地址 0x%08x");

// A candidate port that would not open: the head with its path, then why.
inline constexpr base::Text kPortRefused = NX_TR("link", "无法打开串口 %s：");
inline constexpr base::Text kPortNoPermissionJoin =
    NX_TR("link", "没有权限，该串口属于 %s 组：请执行 sudo usermod -aG %s $USER，然后重新登录！");
inline constexpr base::Text kPortNoPermissionLogin =
    NX_TR("link", "没有权限：用户已加入 %s 组，重新登录后生效！");
inline constexpr base::Text kPortNoPermissionMode = NX_TR("link", "没有读写权限（权限 %s）！");
inline constexpr base::Text kPortBusy = NX_TR("link", "已被其他程序占用！");
inline constexpr base::Text kPortBusyBy = NX_TR("link", "已被其他程序占用：%s！");
inline constexpr base::Text kPortHolder = NX_TR("link", "%s（进程 %s）");
inline constexpr base::Text kPortGone = NX_TR("link", "设备已不存在！");

// A search's answer on a channel's line; nxcli reads the unit's name back from it.
inline constexpr base::Text kUnitFound = NX_TR("link", "找到设备 ：");
inline constexpr base::Text kUnitNotFound = NX_TR("link", "未找到设备!");
// The search's hello went unanswered: the port, and what usually keeps a unit from answering.
inline constexpr base::Text kUnitNoAnswer =
    NX_TR("link", "%s 没有应答：编程器是否仍在执行上次的操作？请拔下编程器后重新查找设备！");

// A unit that hung up (pulled out, powered off), and one found again by a search.
inline constexpr base::Text kUnitLost = NX_TR("link", "编程器%d已断开（%s）！");
inline constexpr base::Text kUnitLostBar = NX_TR("link", "编程器%d已断开");
inline constexpr base::Text kUnitFoundAgain = NX_TR("link", "编程器%d已重新找到（%s）！");

// Operation results.
inline constexpr base::Text kOpSucceeded = NX_TR("link", "操作成功！");
// The line after the result: the serial number the chip took; a failed chip burnt it.
inline constexpr base::Text kSnTaken = NX_TR("link", "序列号 0x%.8x");
inline constexpr base::Text kSnBurnt = NX_TR("link", "序列号 0x%.8x 已作废");
inline constexpr base::Text kOpFailed = NX_TR("link", "操作失败！");

// Device result codes.
inline constexpr base::Text kCodePacketError = NX_TR("link", "数据包错误！");
inline constexpr base::Text kCodeCheckWrong = NX_TR("link", "数据包校验错误！");
inline constexpr base::Text kCodeUnknownCommand = NX_TR("link", "不认识的命令！");
inline constexpr base::Text kCodeFlashError = NX_TR("link", "Flash Memory错误！");
inline constexpr base::Text kCodeFlashWriteError = NX_TR("link", "写Flash Memory错误！");
inline constexpr base::Text kCodeDataCheckError = NX_TR("link", "数据校验错误！");
inline constexpr base::Text kCodeChipSumWrong = NX_TR("link", "芯片校验和不正确！");
inline constexpr base::Text kCodeChipTypeWrong = NX_TR("link", "芯片类型不正确！");
inline constexpr base::Text kCodeChipMakerWrong = NX_TR("link", "芯片厂家型号不正确！");
inline constexpr base::Text kCodeCommandTimeout = NX_TR("link", "命令执行超时!");
inline constexpr base::Text kCodeLinkTimeout = NX_TR("link", "通讯等待超时!");
inline constexpr base::Text kCodeCommandError = NX_TR("link", "命令执行错误");
inline constexpr base::Text kCodeNoChip = NX_TR("link", "接口错误或芯片未连接！");
inline constexpr base::Text kCodeOtherFormat = NX_TR("link", "操作失败！错误代码: 0%d");

// Reply handlers.
inline constexpr const char* kBulkTransmitStart = "Start Transmitter Data......";
inline constexpr base::Text kChipBlank = NX_TR("link", "芯片为空！");
inline constexpr base::Text kChipNotBlank = NX_TR("link", "芯片不为空！");
inline constexpr base::Text kEraseDoneProgramNext = NX_TR("link", "芯片擦除成功，开始编程......");
inline constexpr base::Text kProgramDoneVerifyNext = NX_TR("link", "芯片编程完成，执行校验......");
inline constexpr base::Text kChipReadDone = NX_TR("link", "目标芯片数据已读出。");
inline constexpr const char* kProtectionStatus = "Chip Protection Statu is : ";
inline constexpr base::Text kStoredImageReadDone = NX_TR("link", "编程器内部数据已读出。");
inline constexpr const char* kEepromStatusFormat = "Read Chip Statu data is : 0x%02x.";
inline constexpr const char* kEepromIdHeading = "Read Chip DID data are : ";
inline constexpr base::Text kChipIdPrefix = NX_TR("link", "读取芯片信息数据成功: ID=");
inline constexpr const char* kChipIdFormat = "0x%02x,0x%02x, Statu Reg=0x%02x,";
inline constexpr const char* kAddressWriteDone = "Write Specific Address Success!";

// Firmware upgrade.
inline constexpr base::Text kFirmwareUpgradeStart[2] = {NX_TR("link", "开始升级编程器1固件......"),
                                                        NX_TR("link", "开始升级编程器2固件......")};
inline constexpr const char* kFirmwareUpgradeDone[2] = {"Firmware 1 Upgrade Completed!",
                                                        "Firmware 2 Upgrade Completed!"};
inline constexpr base::Text kFirmwareFileMissing =
    NX_TR("link", "文件\"VRxNXPlus.VFR\"没有找到，请确认！");
inline constexpr const char* kNoDeviceConnected = "No Device is Connected!";
// Asked once before the menu's upgrade: each unit's version and the image's.
inline constexpr base::Text kFirmwareAsk = NX_TR("link", "确定升级编程器固件吗？");
inline constexpr base::Text kFirmwareAskUnit = NX_TR("link", "编程器%d：%s");
inline constexpr base::Text kFirmwareAskImage = NX_TR("link", "固件文件\"VRxNXPlus.VFR\"：%s");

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
