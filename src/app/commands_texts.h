// Texts of the programming commands.
#pragma once

#include "base/text.h"

namespace nx::app::text {

inline constexpr base::Text kSelectChip = NX_TR("app", "请选择并确认芯片型号！");
inline constexpr const char* kSelectChipEn = "Please select Chip Type!";
inline constexpr base::Text kLoadFile = NX_TR("app", "请加载目标文件！");
// Differs from kConnectBox only in its exclamation mark, ASCII here and full-width there, so the
// two are separate texts for NX_TR and a change of wording has to be made in both.
inline constexpr base::Text kConnectLog = NX_TR("app", "请连接好设备!");
inline constexpr base::Text kConnectBox = NX_TR("app", "请连接好设备！");
inline constexpr const char* kConnectEn = "Please connect device!!";
inline constexpr const char* kAutoSeparator =
    ">---------------------------------------------------------------";
// The production record takes no rows: nothing starts, so no chip goes unrecorded.
inline constexpr base::Text kRecordRefused =
    NX_TR("app", "生产记录无法写入（%s），操作未开始！请排除故障后重试。");
// A reworded or translated text must keep its conversions in number, type and order, because
// printf-style arguments are matched by position alone.
inline constexpr base::Text kDownloadStart = NX_TR("app", "编程器 %d ：下载数据......");
// Auto has two opening lines: this one when the run begins by writing data, kAutoErase when it
// begins by erasing the chip.
inline constexpr base::Text kAutoWrite = NX_TR("app", "芯片%d : 启动自动编程，开始数据写入......");
inline constexpr base::Text kAutoErase = NX_TR("app", "芯片%d : 启动自动编程，擦除芯片......");
inline constexpr base::Text kBlankStart = NX_TR("app", "芯片%d ：开始芯片查空......");
inline constexpr base::Text kEraseStart = NX_TR("app", "芯片 %d ：芯片擦除......");
inline constexpr base::Text kProgramStart = NX_TR("app", "芯片%d ：开始芯片编程......");
inline constexpr base::Text kVerifyStart = NX_TR("app", "芯片%d ：执行数据校验......");
// Chip 1 is part of the text and there is no conversion to fill, unlike kCompareStart, which takes
// the chip number.
inline constexpr base::Text kReadStart = NX_TR("app", "芯片 1：读取芯片数据......");
inline constexpr base::Text kCompareStart =
    NX_TR("app", "芯片 %d：读取芯片数据，与缓冲区比较......");
// Asked once per chip range too large to read back unasked.
inline constexpr base::Text kAskLargeReadBack =
    NX_TR("app", "芯片为 %u KB，校验失败时读回芯片约需 %u 秒。校验失败时是否读回芯片以查明原因？");
inline constexpr base::Text kChipIdStart = NX_TR("app", "芯片 1：读取芯片信息数据......");
inline constexpr base::Text kDidStart = NX_TR("app", "芯片 1：读取芯片DID数据......");
inline constexpr const char* kAddressWriteStart = "Chip 1 : Wrtie data to Specific Address......";
inline constexpr base::Text kMonitorStart = NX_TR("app", "进入脱机监控模式!");
// A number box that holds no number of its field stops the command: the box, its text.
inline constexpr base::Text kNotANumberIn = NX_TR("app", "%s中的\"%s\"不是有效的整数！");
// This and the next two names read as the first %s of kNotANumberIn: kGainEditName with the entry
// x1 gives 序列号增量中的"x1"不是有效的整数！
inline constexpr base::Text kSnEditName = NX_TR("app", "序列号初值");
inline constexpr base::Text kGainEditName = NX_TR("app", "序列号增量");
inline constexpr base::Text kAddrEditName = NX_TR("app", "序列号地址");

inline constexpr base::Text kStoredImageStart =
    NX_TR("app", "芯片 ：读取已下载到编程器中数据......");

// Serial numbers claimed in the production record.
inline constexpr base::Text kClaimHighest =
    NX_TR("app", "产品 %s 已领用的最大序列号为 0x%.8x（%s 芯片%d，%s UTC）。");
// Old value first, new value second; both are %.8x, so swapped arguments would still compile and
// report the change backwards.
inline constexpr base::Text kClaimCounterRaised =
    NX_TR("app", "序列号初值由 0x%.8x 改为 0x%.8x，不再使用已领用的序列号。");
// The last number is the lowest start value the operator may enter next, not the highest one
// claimed.
inline constexpr base::Text kClaimTaken =
    NX_TR("app",
          "芯片%d ：序列号 0x%.8x 已被产品 %s 领用（%s 芯片%d，%s "
          "UTC），本通道不启动。请把序列号初值改为 "
          "0x%.8x 或更大。");
// The %s is the reason the claim failed. Without a recorded claim the channel stays stopped.
inline constexpr base::Text kClaimUnreachable =
    NX_TR("app", "芯片%d ：序列号 0x%.8x 无法在生产记录中领用（%s），本通道不启动。");
inline constexpr base::Text kClaimNoProduct =
    NX_TR("app", "芯片%d ：序列号无法领用：未设置产品名称，本通道不启动。");
// Carries no number, since the highest claimed one could not be read.
inline constexpr base::Text kClaimHighestUnknown =
    NX_TR("app", "无法读取产品 %s 已领用的序列号（%s）。");
// Equality is refused too: a start value of 0x0000001f is not greater than a highest claim of
// 0x0000001f. The final conversion is the value put in its place.
inline constexpr base::Text kClaimCounterRefused =
    NX_TR("app",
          "序列号初值 0x%.8x 不大于产品 %s 已领用的最大序列号 0x%.8x（%s 芯片%d，%s UTC），已改为 "
          "0x%.8x。");
// No number above the highest claimed is left within 32 bits: the product needs a new name.
inline constexpr base::Text kClaimNoneLeft =
    NX_TR("app",
          "产品 %s 已领用到序列号 0x%.8x，其后已无不超过 0xFFFFFFFF 的序列号，序列号初值 0x%.8x "
          "未改动。请使用新的产品名称！");
// Begins with the same six arguments as kClaimTaken, but the seventh is the highest number
// claimed, as there is no next number to suggest.
inline constexpr base::Text kClaimTakenNoneLeft =
    NX_TR("app",
          "芯片%d ：序列号 0x%.8x 已被产品 %s 领用（%s 芯片%d，%s "
          "UTC），本通道不启动。该产品已领用到 0x%.8x，其后已无不超过 0xFFFFFFFF "
          "的序列号，请使用新的产品名称！");
inline constexpr base::Text kClaimZeroStep =
    NX_TR("app", "序列号增量为 0，多个芯片会得到同一序列号，下载未启动。");
// First number, count, step: 0x00000010, 3 and 0x2 stand for 0x10, 0x12 and 0x14.
inline constexpr base::Text kClaimOfflineRange =
    NX_TR("app", "编程器 %d ：已为产品 %s 领用序列号 0x%.8x 起 %u 个（增量 0x%x）。");
// With no limit on the quantity there is no range to claim, so the record covers the first number
// only.
inline constexpr base::Text kClaimOfflineOpen =
    NX_TR("app",
          "编程器 %d ：未限制烧写数量，只领用了首个序列号 "
          "0x%.8x；之后的序列号由编程器自行递增，未在生产记录中领用。");

}  // namespace nx::app::text
