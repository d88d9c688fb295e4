// Texts of the programming commands.
#pragma once

namespace nx::app::text {

inline constexpr const char* kSelectChip = "请选择并确认芯片型号！";
inline constexpr const char* kSelectChipEn = "Please select Chip Type!";
inline constexpr const char* kLoadFile = "请加载目标文件！";
inline constexpr const char* kConnectLog = "请连接好设备!";
inline constexpr const char* kConnectBox = "请连接好设备！";
inline constexpr const char* kConnectEn = "Please connect device!!";
// A connected channel still at its last operation: busy, not missing.
inline constexpr const char* kChannelBusy = "编程器%d正忙，请等待当前操作结束！";
inline constexpr const char* kChannelBusyEn = "Device %d is busy, wait until its operation ends!";
inline constexpr const char* kAutoSeparator =
    ">---------------------------------------------------------------";
inline constexpr const char* kDownloadStart = "编程器 %d ：下载数据......";
inline constexpr const char* kAutoWrite = "芯片%d : 启动自动编程，开始数据写入......";
inline constexpr const char* kAutoErase = "芯片%d : 启动自动编程，擦除芯片......";
inline constexpr const char* kBlankStart = "芯片%d ：开始芯片查空......";
inline constexpr const char* kEraseStart = "芯片 %d ：芯片擦除......";
inline constexpr const char* kProgramStart = "芯片%d ：开始芯片编程......";
inline constexpr const char* kVerifyStart = "芯片%d ：执行数据校验......";
inline constexpr const char* kReadStart = "芯片 1：读取芯片数据......";
inline constexpr const char* kCompareStart = "芯片 %d：读取芯片数据，与缓冲区比较......";
inline constexpr const char* kChipIdStart = "芯片 1：读取芯片信息数据......";
inline constexpr const char* kDidStart = "芯片 1：读取芯片DID数据......";
inline constexpr const char* kAddressWriteStart = "Chip 1 : Wrtie data to Specific Address......";
inline constexpr const char* kMonitorStart = "进入脱机监控模式!";
// A number box that holds no number of its field stops the command: the box, its text.
inline constexpr const char* kNotANumberIn = "%s中的\"%s\"不是有效的整数！";
inline constexpr const char* kSnEditName = "序列号初值";
inline constexpr const char* kGainEditName = "序列号增量";
inline constexpr const char* kAddrEditName = "序列号地址";

inline constexpr const char* kStoredImageStart = "芯片 ：读取已下载到编程器中数据......";

// Serial numbers claimed in the production record.
inline constexpr const char* kClaimHighest =
    "产品 %s 已领用的最大序列号为 0x%.8x（%s 芯片%d，%s UTC）。";
inline constexpr const char* kClaimCounterRaised =
    "序列号初值由 0x%.8x 改为 0x%.8x，不再使用已领用的序列号。";
inline constexpr const char* kClaimTaken =
    "芯片%d ：序列号 0x%.8x 已被产品 %s 领用（%s 芯片%d，%s "
    "UTC），本通道不启动。请把序列号初值改为 "
    "0x%.8x 或更大。";
inline constexpr const char* kClaimUnreachable =
    "芯片%d ：序列号 0x%.8x 无法在生产记录中领用（%s），本通道不启动。";
inline constexpr const char* kClaimNoProduct =
    "芯片%d ：序列号无法领用：未设置产品名称，本通道不启动。";
inline constexpr const char* kClaimHighestUnknown = "无法读取产品 %s 已领用的序列号（%s）。";
inline constexpr const char* kClaimCounterRefused =
    "序列号初值 0x%.8x 不大于产品 %s 已领用的最大序列号 0x%.8x（%s 芯片%d，%s UTC），已改为 "
    "0x%.8x。";
inline constexpr const char* kClaimZeroStep =
    "序列号增量为 0，多个芯片会得到同一序列号，下载未启动。";
inline constexpr const char* kClaimOfflineRange =
    "编程器 %d ：已为产品 %s 领用序列号 0x%.8x 起 %u 个（增量 0x%x）。";
inline constexpr const char* kClaimOfflineOpen =
    "编程器 %d ：未限制烧写数量，只领用了首个序列号 "
    "0x%.8x；之后的序列号由编程器自行递增，未在生产记录中领用。";

}  // namespace nx::app::text
