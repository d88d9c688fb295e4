// The window's own texts that no lower folder shows: menu captions and the like, in one place.
#pragma once

namespace nx::gui::text {

// File menu.
inline constexpr const char* kSaveHexCaption = "Save Buffer As Intel &HEX";
inline constexpr const char* kLoadProjectCaption = "打开Quorix工程文件";
inline constexpr const char* kSaveProjectCaption = "保存为Quorix工程文件";

}  // namespace nx::gui::text
