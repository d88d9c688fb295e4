// Texts of the serial-number boxes the window adds beside the original ones.
#pragma once

#include "base/text.h"

namespace nx::gui::text {

inline constexpr base::Text kProductLabel = NX_TR("gui", "产品名称：");
inline constexpr base::Text kProductHint =
    NX_TR("gui", "序列号按产品领用，整条生产线不重复；留空则按数据文件名和序列号地址命名");

// The record window's filter by serial number.
inline constexpr base::Text kSerialFilterLabel = NX_TR("gui", "序列号");
inline constexpr base::Text kSerialFilterHint = NX_TR("gui", "0x100 或 0x100-0x1FF");

// The record window's ledger of serial numbers.
inline constexpr base::Text kLedgerTab = NX_TR("gui", "序列号台账");
inline constexpr base::Text kRecordRowsTab = NX_TR("gui", "生产记录");
inline constexpr base::Text kLedgerProduct = NX_TR("gui", "产品");
inline constexpr base::Text kLedgerUnsettledAfter = NX_TR("gui", "领用超过");
inline constexpr base::Text kLedgerUnsettledUnit = NX_TR("gui", "分钟仍无记录视为未结清");
inline constexpr base::Text kLedgerState = NX_TR("gui", "状态");
inline constexpr base::Text kLedgerClaimed = NX_TR("gui", "已领用");
inline constexpr base::Text kLedgerOk = NX_TR("gui", "合格");
inline constexpr base::Text kLedgerNg = NX_TR("gui", "已作废（芯片失败）");
inline constexpr base::Text kLedgerOffline = NX_TR("gui", "已交给编程器离线使用");
inline constexpr base::Text kLedgerUnsettled = NX_TR("gui", "已领用，未结清");
inline constexpr base::Text kLedgerGap = NX_TR("gui", "空缺：%1 个未领用");
inline constexpr base::Text kLedgerSummary = NX_TR(
    "gui", "共 %1 个：合格 %2，作废 %3，离线 %4，已领用 %5（其中未结清 %6）；空缺 %7 处共 %8 个");
inline constexpr base::Text kLedgerNone = NX_TR("gui", "产品 %1 没有领用过序列号");
inline constexpr base::Text kLedgerExport = NX_TR("gui", "导出台账");
inline constexpr base::Text kLedgerExported = NX_TR("gui", "台账已导出到 %1");

}  // namespace nx::gui::text
