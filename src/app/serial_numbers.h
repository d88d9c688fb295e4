// Serial numbers placed into the data and advanced after each good chip, and the fixed
// serial-number dialog.
#pragma once

#include <array>

#include "base/app_hooks.h"  // AdvanceSerialNumber
#include "base/session.h"

namespace nx::app {

inline constexpr const char* kSnOff = "序列号未写入：序列号地址为 -1（序列号功能未开启）。";
inline constexpr const char* kSnOutside =
    "序列号未写入：地址 0x%08x 至 0x%08x 超出芯片范围 0x%08x 至 0x%08x。";
inline constexpr const char* kFixSnEmpty = "请输入有效的序列号数据!";
inline constexpr const char* kFixSnPastBuffer =
    "数据内容超出数据缓冲区：%zu 字节从 0x%08x 起，缓冲区止于 0x%08x。";

// Writes SnValue into the buffer at SnAddress and hands each channel in `starting` its
// own number: the first gets SnValue, the next the number one step on, skipping a number
// that another channel's chip holds and has not yet verified.
void PlaceSerialNumber(Session& s, const std::array<bool, kChannels>& starting);

void BitBtnFixSNClick(Session& s);
// TConfigSNForm's OK; false when the values were refused and the dialog stays open for
// correction. An empty text is told and closes it, as the operator asked nothing.
bool ConfigSNBitBtnOKClick(Session& s);

}  // namespace nx::app
