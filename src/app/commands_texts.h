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

}  // namespace nx::app::text
