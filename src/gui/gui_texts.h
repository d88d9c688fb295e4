// The window's own texts that no lower folder shows: menu captions and the like, in one place.
#pragma once

#include "base/text.h"

namespace nx::gui::text {

// File menu.
inline constexpr const char* kSaveHexCaption = "Save Buffer As Intel &HEX";
inline constexpr base::Text kLoadProjectCaption = NX_TR("gui", "打开Quorix工程文件");
inline constexpr base::Text kSaveProjectCaption = NX_TR("gui", "保存为Quorix工程文件");

// The File menu's list of recent data files, and a file of it that is gone.
inline constexpr base::Text kRecentFilesCaption = NX_TR("gui", "最近打开的文件");
inline constexpr base::Text kRecentFileMissing =
    NX_TR("gui", "文件\"%s\"不存在，已从最近打开的文件中删除！");

// The chip search box beside the chip name.
inline constexpr base::Text kChipSearchPrompt = NX_TR("gui", "输入型号查找芯片");

// The data view window's search and edit row.
inline constexpr base::Text kFindLabel = NX_TR("gui", "查找：");
inline constexpr base::Text kFindHex = NX_TR("gui", "十六进制");
inline constexpr base::Text kFindNext = NX_TR("gui", "查找下一个");
inline constexpr base::Text kEditLabel = NX_TR("gui", "修改：");
inline constexpr base::Text kEditWrite = NX_TR("gui", "写入");
inline constexpr base::Text kEditUndo = NX_TR("gui", "撤销");

// The record window's operation and channel filters and the export's result.
inline constexpr base::Text kRecordOperation = NX_TR("gui", "操作");
inline constexpr base::Text kRecordAllOperations = NX_TR("gui", "全部操作");
inline constexpr base::Text kRecordChannel = NX_TR("gui", "通道");
inline constexpr base::Text kRecordAllChannels = NX_TR("gui", "全部通道");
inline constexpr base::Text kRecordExported = NX_TR("gui", "%1 条记录已导出到 %2");
inline constexpr base::Text kRecordExportFailed = NX_TR("gui", "导出失败：%1");
inline constexpr base::Text kYieldByDay = NX_TR("gui", "每日良率");
// Which rows the yields, the status bar's totals and the channels' counts take.
inline constexpr base::Text kYieldCounts = NX_TR("gui", "良率与OK/NG总数统计的操作：%1");
inline constexpr base::Text kYieldByDayRecent = NX_TR("gui", "每日良率（最近%1天）");

// The language menu's answer, in both languages: the one chosen may be the one not read.
inline constexpr base::Text kLanguageNextStart =
    NX_TR("gui",
          "The interface language changes when the program starts next.\n"
          "界面语言将在程序下次启动时切换。");

// Each channel's panel beside the information log.
inline constexpr base::Text kChannelPanelTitle[2] = {NX_TR("gui", "通道1"), NX_TR("gui", "通道2")};
inline constexpr const char* kChannelBarLabel[2] = {"C1", "C2"};
inline constexpr base::Text kChannelPort = NX_TR("gui", "端口：");
inline constexpr base::Text kChannelUsbSerial = NX_TR("gui", "USB序列号：");
inline constexpr base::Text kChannelUnit = NX_TR("gui", "编程器：");
inline constexpr base::Text kChannelState = NX_TR("gui", "状态：");
inline constexpr base::Text kChannelResult = NX_TR("gui", "结果：");
inline constexpr base::Text kChannelSerial = NX_TR("gui", "序列号：");
inline constexpr base::Text kChannelCounts = NX_TR("gui", "OK/NG：");
inline constexpr base::Text kChannelAbsent = NX_TR("gui", "未连接");
inline constexpr base::Text kChannelIdle = NX_TR("gui", "空闲");
inline constexpr base::Text kChannelBusy = NX_TR("gui", "忙");
inline constexpr base::Text kChannelLost = NX_TR("gui", "已断开");
inline constexpr const char* kChannelOk = "OK";
inline constexpr base::Text kChannelNg = NX_TR("gui", "NG：%1");
// No operation started: the production record takes no rows.
inline constexpr base::Text kChannelNoRecord = NX_TR("gui", "未开始：生产记录无法写入（%1）");
inline constexpr const char* kChannelCountsValue = "%1 / %2";
inline constexpr const char* kBarPercent = "%p%";

// The window that compares a chip with the buffer.
inline constexpr base::Text kCompareCaption = NX_TR("gui", "芯片与缓冲区比较");
inline constexpr base::Text kCompareChannel = NX_TR("gui", "编程器%1");
inline constexpr base::Text kCompareStart = NX_TR("gui", "开始比较");
inline constexpr base::Text kCompareRunning = NX_TR("gui", "编程器%1：正在读取芯片并比较......");
inline constexpr base::Text kCompareResult = NX_TR("gui", "编程器%1：%2");
inline constexpr base::Text kCompareListHead =
    NX_TR("gui", "不同的字节（点击或回车在数据缓冲区中查看）：");
inline constexpr base::Text kCompareListMore = NX_TR("gui", "……另有 %1 个不同字节未列出");
inline constexpr base::Text kCompareDifference = NX_TR("gui", "%1    芯片 %2    缓冲区 %3");

}  // namespace nx::gui::text
