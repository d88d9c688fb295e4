/*
 * Writes the run's events as JSON, one object a line, building the text by hand. Each public
 * method of JsonEvents puts together its own members and hands them to Emit, which adds the
 * version and the event name, then writes and flushes the line. Strings go through JsonString on
 * the way. The only state that changes is last_, the progress last written for each channel; a new
 * step clears it for all channels, a result for its own.
 */
#include "cli/json_events.h"

#include "base/text_format.h"

namespace nx::cli {

namespace {

constexpr int64_t kProgressEveryMs = 250;

// The length of the UTF-8 sequence at `at`, or 0 when it is not one.
size_t Utf8Length(std::string_view t, size_t at) {
  const auto b = static_cast<uint8_t>(t[at]);
  // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A continuation byte
  // (10xxxxxx) in first place matches no pattern and gives 0.
  size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || at + len > t.size()) return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((static_cast<uint8_t>(t[at + i]) & 0xC0) != 0x80) return 0;
  }
  return len;
}

std::string Number(std::optional<uint32_t> v) {
  return v ? std::to_string(*v) : "null";
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    const size_t len = Utf8Length(text, i);
    if (len == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<uint8_t>(c) < 0x20) {
      out += base::Format("\\u%04x", static_cast<unsigned>(c));
    } else {
      out.append(text.substr(i, len));
    }
    i += len;
  }
  return out + "\"";
}

std::string FirmwareOf(std::string_view identification) {
  const size_t at = identification.find(" V");
  if (at == std::string_view::npos) return {};
  std::string_view v = identification.substr(at + 1);
  // Cuts at the first blank, exclamation mark or NUL; the explicit 3 is needed for the NUL to
  // count. "X V3.10!" gives "V3.10".
  return std::string(v.substr(0, v.find_first_of(" !\0", 0, 3)));
}

// `fields` holds finished members without a leading comma, already escaped by the caller.
void JsonEvents::Emit(std::string_view event, const std::string& fields) {
  std::string line = "{\"v\":" + std::to_string(kEventsVersion) + ",\"event\":" + JsonString(event);
  if (!fields.empty()) line += "," + fields;
  line += "}\n";
  std::fwrite(line.data(), 1, line.size(), out_);
  // Without the flush, a reader on a pipe would get events only when the buffer fills.
  std::fflush(out_);
}

void JsonEvents::Programmer(const session::Session& s, int n) {
  const auto& rec = s.Rec.Ch[n];
  Emit("programmer", "\"channel\":" + std::to_string(n + 1) + ",\"port\":" + JsonString(rec.Port) +
                         ",\"usb_serial\":" + JsonString(rec.PortSerial) +
                         ",\"identification\":" + JsonString(rec.Programmer) +
                         ",\"firmware\":" + JsonString(FirmwareOf(rec.Programmer)));
}

void JsonEvents::StepStarted(size_t index, std::string_view word,
                             const std::vector<std::string>& arguments) {
  last_ = {};
  std::string list;
  for (const auto& a : arguments) list += (list.empty() ? "" : ",") + JsonString(a);
  Emit("step", "\"index\":" + std::to_string(index) + ",\"step\":" + JsonString(word) +
                   ",\"arguments\":[" + list + "]");
}

void JsonEvents::Progress(int n, const ProgressReading& r, int64_t now_ms) {
  auto& last = last_[n];
  if (r.Percent == last.Percent) return;
  // A reading dropped here is not stored: after 40 % at 1000 ms, 41 % at 1100 ms is skipped, yet
  // can still go out from 1250 ms. 100 % does not wait, so the end of an operation is not lost.
  if (last.Ms >= 0 && now_ms - last.Ms < kProgressEveryMs && r.Percent < 100) return;
  last = {now_ms, r.Percent};
  Emit("progress",
       "\"channel\":" + std::to_string(n + 1) + ",\"percent\":" + std::to_string(r.Percent) +
           ",\"bytes\":" + (r.Bytes ? std::to_string(*r.Bytes) : "null") + ",\"bytes_per_s\":" +
           (r.BytesPerSecond ? std::to_string(static_cast<int64_t>(*r.BytesPerSecond)) : "null"));
}

void JsonEvents::Result(const seams::ProductionRow& row, std::string_view row_uid) {
  // A blank check that failed with another code is "NG", like other failures.
  const bool not_blank =
      !row.Ok && row.Op == seams::Operation::BlankCheck && row.ResultCode == seams::kNotBlankCode;
  const char* outcome = row.Ok ? "OK" : not_blank ? "not blank" : "NG";
  // The row counts channels from 1. Clearing the entry lets the channel's next operation report at
  // once, even at the same percentage.
  last_[row.Channel - 1] = {};
  Emit("result",
       "\"channel\":" + std::to_string(row.Channel) + ",\"operation\":" +
           JsonString(seams::OperationName(row.Op)) + ",\"outcome\":" + JsonString(outcome) +
           ",\"code\":" + (row.ResultCode ? std::to_string(*row.ResultCode) : "null") +
           ",\"message\":" + JsonString(row.Message) + ",\"chip\":" + JsonString(row.Chip) +
           ",\"serial_number\":" + Number(row.SerialNumber) +
           ",\"data_sum\":" + Number(row.DataSum) + ",\"data_check\":" + Number(row.DataCheck) +
           ",\"bytes\":" + std::to_string(row.Bytes) + ",\"duration_ms\":" +
           std::to_string(row.DurationMs) + ",\"offline\":" + (row.Offline ? "true" : "false") +
           ",\"row_uid\":" + (row_uid.empty() ? std::string("null") : JsonString(row_uid)));
}

void JsonEvents::Refused(RunRefusal kind, std::string_view message) {
  const char* name = kind == RunRefusal::MissingUnit ? "missing unit"
                     : kind == RunRefusal::Claims    ? "claims"
                     : kind == RunRefusal::Job       ? "job"
                                                     : "record";
  Emit("refusal", "\"kind\":" + JsonString(name) + ",\"message\":" + JsonString(message));
}

void JsonEvents::Failed(std::string_view message, int status) {
  Emit("failure", "\"message\":" + JsonString(message) + ",\"status\":" + std::to_string(status));
}

void JsonEvents::End(int status) {
  Emit("end", "\"status\":" + std::to_string(status));
}

}  // namespace nx::cli
