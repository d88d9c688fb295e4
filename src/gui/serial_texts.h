// Texts of the serial-number boxes the window adds beside the original ones.
#pragma once

namespace nx::gui::text {

inline constexpr const char* kProductLabel = "产品名称：";
inline constexpr const char* kProductHint =
    "序列号按产品领用，整条生产线不重复；留空则按数据文件名和序列号地址命名";

// The record window's filter by serial number.
inline constexpr const char* kSerialFilterLabel = "序列号";
inline constexpr const char* kSerialFilterHint = "0x100 或 0x100-0x1FF";

}  // namespace nx::gui::text
