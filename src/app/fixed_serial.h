// The fixed serial-number dialog: text written into the data at an address.
#pragma once

#include <array>

#include "base/text.h"
#include "session/session.h"

namespace nx::app {

inline constexpr base::Text kFixSnEmpty = NX_TR("app", "请输入有效的序列号数据!");
inline constexpr base::Text kFixSnPastBuffer =
    NX_TR("app", "数据内容超出数据缓冲区：%zu 字节从 0x%08x 起，缓冲区止于 0x%08x。");

void BitBtnFixSNClick(session::Session& s);
// TConfigSNForm's OK; false when the values were refused and the dialog stays open for
// correction. An empty text is told and closes it, as the operator asked nothing.
bool ConfigSNBitBtnOKClick(session::Session& s);

}  // namespace nx::app
