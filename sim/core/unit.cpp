/*
 * Plays a unit's end of the link: it decodes the bytes it receives, checks packets, and queues
 * replies with any configured faults. Receive feeds ParseByte, or TakeRaw during a raw transfer,
 * and a finished frame goes through HandlePacket to Dispatch. Packet replies pass through Emit,
 * which numbers them and applies faults; they wait in out_ until NextChunk takes them. An injected
 * hang-up stops input and output, and Restart clears it along with the link state.
 */
#include "core/unit.h"

#include <algorithm>

#include "core/wire.h"

namespace nx::sim {

namespace {

constexpr size_t kLongestPacket = 65535;
constexpr uint32_t kPair = 64 * 1024;

}  // namespace

Unit::Unit(UnitOptions o) : options(std::move(o)) {}

void Unit::SetChip(uint8_t family, uint32_t size) {
  Config c;
  c.valid = true;
  c.family = family;
  c.chip_size = size;
  c.size_kb = size >= 1024 ? size / 1024 : 0;
  // Grow never shrinks or overwrites, so without clearing, the previous chip's bytes would show
  // through instead of 0xFF.
  memory_.clear();
  spare_.clear();
  Configure(c);
}

void Unit::Configure(const Config& c) {
  chip_ = c;
  chip_size_ = std::min(c.chip_size, kMaxMemory);
  Grow(std::max<uint64_t>(c.chip_size, uint64_t{c.size_kb} * 1024));
}

void Unit::Grow(uint64_t size) {
  // Rounds up to 4096-byte steps within the limit: 5000 becomes 8192, with 256 spare bytes. A
  // request above kMaxMemory is cut, so callers must still check the size they got.
  size = std::clamp<uint64_t>((size + 4095) / 4096 * 4096, 4096, kMaxMemory);
  if (memory_.size() < size) memory_.resize(size, 0xFF);
  if (spare_.size() < size / 32) spare_.resize(size / 32, 0xFF);
}

void Unit::Receive(std::span<const uint8_t> bytes) {
  // A unit whose cable is out hears nothing more.
  while (!bytes.empty() && !hangup_due_) {
    // While raw_armed_ is set, the current frame's trailer is still arriving and must go through
    // the parser before raw data begins.
    if (raw_kind_ != RawKind::None && !raw_armed_) {
      TakeRaw(bytes);
      continue;
    }
    // The state before the call shows whether this byte broke off a trailer. If so it is not
    // consumed: a kEnd after three 0xFF bytes is read again and opens the next frame.
    const Parse before = parse_;
    ParseByte(bytes[0]);
    // A trailer cut short hands its byte on to what follows.
    if (!(before == Parse::Trailer && parse_ == Parse::Between && bytes[0] != 0xFF)) {
      bytes = bytes.subspan(1);
    }
  }
}

void Unit::ParseByte(uint8_t b) {
  switch (parse_) {
    case Parse::Between:
      if (b == kEnd) {
        parse_ = Parse::InFrame;
        frame_.clear();
        escaped_ = bad_escape_ = false;
        stray_reported_ = false;
      } else if (!stray_reported_) {
        Expect(false, "bytes outside a frame");
        stray_reported_ = true;
      }
      return;
    case Parse::Trailer:
      if (b == 0xFF) {
        if (++trailer_seen_ == kTrailer) {
          parse_ = Parse::Between;
          raw_armed_ = false;
        }
        return;
      }
      Expect(false, "frame trailer of " + std::to_string(trailer_seen_) + " bytes, not 5");
      parse_ = Parse::Between;
      raw_armed_ = false;
      return;
    case Parse::InFrame:
      break;
  }
  if (b == kEnd) {
    // The state stays InFrame, so the second of two kEnd bytes serves as the opening of the next
    // frame.
    if (frame_.empty() && !bad_escape_) {
      Expect(false, "empty frame");
      return;
    }
    parse_ = Parse::Trailer;
    trailer_seen_ = 0;
    // A frame spoilt by a bad escape gets no reply, but its trailer is still consumed.
    if (!bad_escape_) HandlePacket(frame_);
    return;
  }
  if (bad_escape_) return;
  if (escaped_) {
    escaped_ = false;
    if (b == kEscEnd) {
      frame_.push_back(kEnd);
    } else if (b == kEscEsc) {
      frame_.push_back(kEsc);
    } else {
      Expect(false, "bad escape in a frame");
      bad_escape_ = true;
    }
  } else if (b == kEsc) {
    escaped_ = true;
  } else {
    frame_.push_back(b);
  }
  // Marking the frame bad also stops frame_ from growing until the next kEnd.
  if (frame_.size() > kLongestPacket) {
    Expect(false, "frame longer than any packet");
    bad_escape_ = true;
  }
}

void Unit::TakeRaw(std::span<const uint8_t>& bytes) {
  // Takes no more than the transfer still lacks; the rest stays in bytes for the frame parser.
  const size_t take = static_cast<size_t>(std::min<uint64_t>(bytes.size(), raw_total_ - raw_pos_));
  auto part = bytes.first(take);
  bytes = bytes.subspan(take);
  raw_received_ += take;
  if (raw_kind_ == RawKind::Program) {
    Grow(raw_pos_ + take);
    // Bytes past the end of memory are dropped but still counted, so the transfer reaches its
    // total.
    const size_t fit = static_cast<size_t>(
        std::min<uint64_t>(take, memory_.size() > raw_pos_ ? memory_.size() - raw_pos_ : 0));
    std::copy_n(part.begin(), fit, memory_.begin() + static_cast<ptrdiff_t>(raw_pos_));
    raw_pos_ += take;
  } else {
    // The download acknowledges each 64 KB pair with the pair's byte sum.
    while (!part.empty()) {
      // A piece never crosses a pair boundary: 1000 bytes arriving at position 65000 are split
      // into 536 and 464.
      const size_t in_pair =
          static_cast<size_t>(std::min<uint64_t>(part.size(), kPair - raw_pos_ % kPair));
      auto piece = part.first(in_pair);
      if (stored_.size() < raw_pos_ + in_pair) stored_.resize(raw_pos_ + in_pair, 0xFF);
      std::copy(piece.begin(), piece.end(), stored_.begin() + static_cast<ptrdiff_t>(raw_pos_));
      pair_sum_ += Sum32(piece);
      raw_pos_ += in_pair;
      part = part.subspan(in_pair);
      // Only a full pair is acknowledged here; a transfer that ends inside one leaves its sum in
      // pair_sum_.
      if (raw_pos_ % kPair == 0) {
        std::vector<uint8_t> ack(4);
        // The position is already past the pair, so 65536 gives index 0. A negative bad_sum_at
        // matches no pair.
        const bool wrong = static_cast<int64_t>(raw_pos_ / kPair - 1) == faults.bad_sum_at;
        Put32(ack.data(), wrong ? ~pair_sum_ : pair_sum_);
        pair_sum_ = 0;
        const std::vector<uint8_t> header{0x59, 0, 0, 0, stored_cfg_.family, stored_cfg_.code};
        Reply(header, ack, static_cast<uint16_t>(raw_pos_ / kPair - 1));
      }
    }
  }
  if (raw_pos_ >= raw_total_) raw_kind_ = RawKind::None;
}

void Unit::HandlePacket(const std::vector<uint8_t>& p) {
  // This request carries neither length nor check value, so it must be recognised before the size
  // test.
  if (p.size() == 3 && p[0] == 0xA3 && p[1] == 0xA5 && p[2] == 0x35) {
    Identify();
    return;
  }
  if (!Expect(p.size() >= 10, "packet of " + std::to_string(p.size()) + " bytes")) {
    ReplyCode(p, 0x20);
    return;
  }
  // Recorded before the check value is tested, so damaged packets are listed too.
  received_.push_back({p[0], Get16(&p[1]), p[3], Get16(&p[6])});
  const size_t n = p.size();
  if (!Expect(Check16(std::span(p).first(n - 2)) == Get16(&p[n - 2]),
              "wrong check value on packet " + std::to_string(p[0]))) {
    ReplyCode(p, 0x23);
    return;
  }
  // Tested after the check value, so a length damaged in transit is answered with 0x23, not 0x20.
  if (!Expect(Get16(&p[6]) == n - 10, "length field " + std::to_string(Get16(&p[6])) +
                                          " on a packet of " + std::to_string(n) + " bytes")) {
    ReplyCode(p, 0x20);
    return;
  }
  Dispatch(p);
}

void Unit::Identify() {
  const std::string text = options.model + " V" + options.version;
  std::vector<uint8_t> p(24 + text.size() + 1 + 2, 0);
  p[0] = 0xA3;
  p[1] = 0xA5;
  p[2] = 0x35;
  p[3] = static_cast<uint8_t>(text.size());
  // The length leaves out the 8-byte header and 2-byte check value: a 12-character text makes 39
  // bytes and a length of 29.
  Put16(&p[6], static_cast<uint32_t>(p.size() - 10));
  std::copy(text.begin(), text.end(), p.begin() + 24);
  Put16(&p[p.size() - 2], Check16(std::span(p).first(p.size() - 2)));
  Emit(std::move(p));
}

std::vector<uint8_t> Unit::Packet(const std::vector<uint8_t>& request,
                                  std::span<const uint8_t> payload, uint16_t index) {
  std::vector<uint8_t> p(8 + payload.size() + 2, 0);
  // Requests too short for a header are answered too, so their absent fields become 0.
  p[0] = request.empty() ? 0 : request[0];
  Put16(&p[1], index);
  p[4] = request.size() > 4 ? request[4] : 0;
  p[5] = request.size() > 5 ? request[5] : 0;
  Put16(&p[6], static_cast<uint32_t>(payload.size()));
  std::copy(payload.begin(), payload.end(), p.begin() + 8);
  Put16(&p[p.size() - 2], Check16(std::span(p).first(p.size() - 2)));
  return p;
}

bool Unit::Reply(const std::vector<uint8_t>& request, std::span<const uint8_t> payload,
                 uint16_t index) {
  return Emit(Packet(request, payload, index));
}

bool Unit::ReplyCode(const std::vector<uint8_t>& request, uint8_t code) {
  const uint8_t payload[2] = {code, 0};
  // True only when the reply went out undamaged and the code is a passing one.
  return Reply(request, payload, request.size() > 2 ? Get16(&request[1]) : 0) && Passes(code);
}

void Unit::ChipResult(const std::vector<uint8_t>& request, uint8_t code) {
  if (!Passes(code) || faults.rates.ng <= 0) {
    ReplyCode(request, code);
    return;
  }
  const uint16_t index = request.size() > 2 ? Get16(&request[1]) : 0;
  const uint8_t pass[2] = {code, 0};
  const uint8_t fail[2] = {faults.rates.ng_code, 0};
  // Both results are built in advance because the draw needs the reply number, which Emit assigns.
  Emit(Packet(request, pass, index), Packet(request, fail, index));
}

bool Unit::Emit(std::vector<uint8_t> packet, std::vector<uint8_t> failing) {
  if (hangup_due_) return false;
  // A reply lost to silence still uses up its number, so later draws do not shift.
  const int no = replies_++;
  if (faults.silent_from >= 0 && no >= faults.silent_from) return false;
  bool clean = true;
  int delay_ms = 0;
  // The silent_ test keeps a running silence in force even if the rates have since been set to
  // zero.
  if ((silent_ || faults.rates.Any()) && !DrawSeeded(no, packet, failing, delay_ms, clean)) {
    return false;
  }
  if (no == faults.error_at) {
    // Eight header bytes, a two-byte payload and a new check value, so the error arrives as a
    // valid packet.
    packet.resize(12);
    Put16(&packet[6], 2);
    packet[8] = faults.error_code;
    packet[9] = 0;
    Put16(&packet[10], Check16(std::span(packet).first(10)));
    clean = false;
  }
  // Comes after the error reply, whose new check value would otherwise undo the damage.
  if (no == faults.bad_check_at) {
    packet.back() ^= 0x5A;
    clean = false;
  }
  std::vector<uint8_t> bytes = Frame(packet, options.trailer);
  if (no == faults.noise_at) bytes.insert(bytes.begin(), faults.noise.begin(), faults.noise.end());
  out_.push_back({std::move(bytes), delay_ms});
  return clean;
}

bool Unit::DrawSeeded(int no, std::vector<uint8_t>& packet, std::vector<uint8_t>& failing,
                      int& delay_ms, bool& clean) {
  // Drawn even while silent, since a hang-up must still get through.
  const auto f = DrawFault(faults.rates, no, !failing.empty());
  // A silent unit swallows its replies; only pulling its cable wakes it for certain.
  if (silent_ && !(f && f->kind == FaultKind::HangUp)) {
    if (silent_left_ > 0 && --silent_left_ == 0) silent_ = false;
    return false;
  }
  if (!f) return true;
  injected_.push_back(*f);
  switch (f->kind) {
    case FaultKind::HangUp:
      hangup_due_ = true;
      // Queued replies are lost as well, including one partly handed out, hence the offset reset.
      out_.clear();
      out_offset_ = 0;
      return false;
    case FaultKind::Silent:
      // This reply is the first one swallowed: 3 leaves 2 to go, 1 leaves none and the silence is
      // already over, and 0 gives -1, which never counts down.
      silent_left_ = faults.rates.silent_replies > 0 ? faults.rates.silent_replies - 1 : -1;
      silent_ = silent_left_ != 0;
      return false;
    case FaultKind::Ng:
      packet = std::move(failing);
      break;
    case FaultKind::Corrupt:
      // One byte under the check value (or a report's sum), so that the check fails.
      packet[packet.size() - 3] ^= 0xA5;
      break;
    case FaultKind::Truncated: {
      // Cut short inside a whole frame: the program sees the short packet at once, and a
      // frame that still spans a header (8 bytes) fails on its check value.
      size_t n = std::max<size_t>(packet.size() / 2, std::min<size_t>(packet.size() - 1, 8));
      while (n > 2 && Check16(std::span(packet).first(n - 2)) == Get16(&packet[n - 2])) --n;
      // Of 30 bytes 15 remain, of 12 bytes 8. The loop above drops further bytes while the last
      // two happen to match as a check value.
      packet.resize(n);
      break;
    }
    case FaultKind::Slow:
      delay_ms = f->delay_ms;
      return true;
  }
  clean = false;
  return true;
}

void Unit::EmitRaw(std::vector<uint8_t> bytes) {
  if (hangup_due_ || silent_) return;
  // Raw data takes no number, and replies_ already counts the reply before it. With silent_from at
  // 3, data after reply 2 still goes out; after reply 3 it does not.
  if (faults.silent_from >= 0 && replies_ > faults.silent_from) return;
  if (faults.raw_stop_after >= 0 && bytes.size() > static_cast<uint64_t>(faults.raw_stop_after)) {
    bytes.resize(static_cast<size_t>(faults.raw_stop_after));
  }
  if (!bytes.empty()) out_.push_back({std::move(bytes), 0});
}

// Chip, memory, replies_ and injected_ are kept, so the seeded draws carry on instead of
// repeating.
void Unit::Restart() {
  hangup_due_ = false;
  silent_ = false;
  silent_left_ = -1;
  out_.clear();
  out_offset_ = 0;
  parse_ = Parse::Between;
  frame_.clear();
  escaped_ = bad_escape_ = false;
  trailer_seen_ = 0;
  stray_reported_ = false;
  raw_kind_ = RawKind::None;
  raw_armed_ = false;
  raw_pos_ = raw_total_ = 0;
  pair_sum_ = 0;
  fw_next_block_ = -1;
  fw_stream_.clear();
  stand_alone_ = false;
  pending_cycles_ = 0;
}

bool Unit::NextChunk(std::vector<uint8_t>& chunk) {
  chunk.clear();
  if (out_.empty()) return false;
  const size_t limit = faults.split > 0 ? std::min(faults.split, kMaxChunk) : kMaxChunk;
  while (!out_.empty() && chunk.size() < limit) {
    // A reply held back starts a chunk of its own, so that it alone carries the delay.
    if (!chunk.empty() && out_.front().delay_ms > 0) break;
    const auto& front = out_.front().bytes;
    const size_t take = std::min(limit - chunk.size(), front.size() - out_offset_);
    chunk.insert(chunk.end(), front.begin() + static_cast<ptrdiff_t>(out_offset_),
                 front.begin() + static_cast<ptrdiff_t>(out_offset_ + take));
    out_offset_ += take;
    // The rest of this reply stays queued, and the next call resumes at out_offset_.
    if (out_offset_ < front.size()) break;
    out_.pop_front();
    out_offset_ = 0;
    if (!faults.merge) break;
  }
  return true;
}

}  // namespace nx::sim
