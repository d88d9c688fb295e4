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

}  // namespace nx::gui::text
