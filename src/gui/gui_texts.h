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

// The window that compares a chip with the buffer.
inline constexpr const char* kCompareCaption = "芯片与缓冲区比较";
inline constexpr const char* kCompareChannel = "编程器%1";
inline constexpr const char* kCompareStart = "开始比较";
inline constexpr const char* kCompareRunning = "编程器%1：正在读取芯片并比较......";
inline constexpr const char* kCompareResult = "编程器%1：%2";
inline constexpr const char* kCompareListHead = "不同的字节（点击或回车在数据缓冲区中查看）：";
inline constexpr const char* kCompareListMore = "……另有 %1 个不同字节未列出";
inline constexpr const char* kCompareDifference = "%1    芯片 %2    缓冲区 %3";

}  // namespace nx::gui::text
