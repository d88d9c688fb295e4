// The window's own texts that no lower folder shows: menu captions and the like, in one place.
#pragma once

namespace nx::gui::text {

// File menu.
inline constexpr const char* kSaveHexCaption = "Save Buffer As Intel &HEX";
inline constexpr const char* kLoadProjectCaption = "打开Quorix工程文件";
inline constexpr const char* kSaveProjectCaption = "保存为Quorix工程文件";

// The File menu's list of recent data files, and a file of it that is gone.
inline constexpr const char* kRecentFilesCaption = "最近打开的文件";
inline constexpr const char* kRecentFileMissing = "文件\"%s\"不存在，已从最近打开的文件中删除！";

// The chip search box beside the chip name.
inline constexpr const char* kChipSearchPrompt = "输入型号查找芯片";

// The data view window's search and edit row.
inline constexpr const char* kFindLabel = "查找：";
inline constexpr const char* kFindHex = "十六进制";
inline constexpr const char* kFindNext = "查找下一个";
inline constexpr const char* kEditLabel = "修改：";
inline constexpr const char* kEditWrite = "写入";
inline constexpr const char* kEditUndo = "撤销";

// The record window's operation and channel filters and the export's result.
inline constexpr const char* kRecordOperation = "操作";
inline constexpr const char* kRecordAllOperations = "全部操作";
inline constexpr const char* kRecordChannel = "通道";
inline constexpr const char* kRecordAllChannels = "全部通道";
inline constexpr const char* kRecordExported = "%1 条记录已导出到 %2";
inline constexpr const char* kRecordExportFailed = "导出失败：%1";
inline constexpr const char* kYieldByDay = "每日良率";
inline constexpr const char* kYieldByDayRecent = "每日良率（最近%1天）";

// Each channel's panel beside the information log.
inline constexpr const char* kChannelPanelTitle[2] = {"通道1", "通道2"};
inline constexpr const char* kChannelBarLabel[2] = {"C1", "C2"};
inline constexpr const char* kChannelPort = "端口：";
inline constexpr const char* kChannelUsbSerial = "USB序列号：";
inline constexpr const char* kChannelUnit = "编程器：";
inline constexpr const char* kChannelState = "状态：";
inline constexpr const char* kChannelResult = "结果：";
inline constexpr const char* kChannelSerial = "序列号：";
inline constexpr const char* kChannelCounts = "OK/NG：";
inline constexpr const char* kChannelAbsent = "未连接";
inline constexpr const char* kChannelIdle = "空闲";
inline constexpr const char* kChannelBusy = "忙";
inline constexpr const char* kChannelLost = "已断开";
inline constexpr const char* kChannelOk = "OK";
inline constexpr const char* kChannelNg = "NG：%1";
inline constexpr const char* kChannelCountsValue = "%1 / %2";
inline constexpr const char* kBarPercent = "%p%";

}  // namespace nx::gui::text
