// Production rows built as operations begin and end on a channel, handed to the session's
// record sink. Without a sink the state is kept and nothing is built.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "session/session.h"

namespace nx::session {

// The row of an operation that never reported a result (the channel was searched again,
// the port failed, the program ended).
inline constexpr base::Text kRecordUnfinished = NX_TR("session", "操作未完成！");
// The chip's outcome could not be written onto its claimed number yet; its row carries it.
inline constexpr base::Text kClaimNotSettled =
    NX_TR("session", "芯片%d ：序列号 0x%.8x 的结果暂未写入领用记录（%s），将随生产记录补写。");
// The result a blank check that found data shows, on the panel and in the record.
inline constexpr base::Text kNotBlankResult = NX_TR("session", "不为空");
// The data source after the buffer was read back from a chip. Data sources are record
// values that name products, so they keep their words in every language.
inline constexpr const char* kSourceChipRead = "芯片读出数据";
// ... and after it was read from the programmer's own memory.
inline constexpr const char* kSourceStoredImage = "编程器存储数据";

// 2026-12-15T14:05:09.123Z
std::string UtcIsoTime(int64_t ms_since_epoch);

// A command starts `op` on channel n (0 or 1).
void BeginRecord(Session& s, int n, seams::Operation op);
// The ending path knows the device's code (or that none came) and the text it logs.
void NoteResult(Session& s, int n, std::optional<int> code, std::string_view message);
// The transfer step ends and another step of the same operation starts from 0.
void CarryStepBytes(Session& s, int n);
// The operation of channel n ended; `message` is the line logged when nothing was noted.
// Returns how the chip came out, as the panel tells it (None when nothing was recorded).
ChannelOutcome::Kind EndRecord(Session& s, int n, bool failed, std::string_view message);
// Channel 1's raw read ended after RawCount bytes.
void EndRawReadRecord(Session& s, bool failed, std::string_view message);
// Every operation still open ends as unfinished.
void CloseOpenRecords(Session& s);

// A unit working on its own began a chip (stage 0x10) and finished it.
void RecordOfflineStart(Session& s, int n);
void RecordOfflineResult(Session& s, int n, uint8_t result, std::string_view message);

}  // namespace nx::session
