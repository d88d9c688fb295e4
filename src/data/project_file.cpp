#include "data/project_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <type_traits>

#include "base/file_io.h"
#include "base/text_codec.h"
#include "base/text_format.h"
#include "chips/chip_catalogue.h"
#include "chips/chip_change.h"
#include "chips/chip_options.h"
#include "data/chip_range.h"
#include "data/data_summary.h"
#include "data/data_texts.h"
#include "data/range_sums.h"
#include "session/log_lines.h"
#include "session/panels.h"

namespace nx::data {

namespace {

constexpr std::string_view kHead = "\xA5\x5A";
constexpr std::string_view kSnMarker = "\x04";  // written and passed over
constexpr const char* kSnSpare = "0x00000000";
constexpr size_t kMaxPrjString = 0xFFFF;
constexpr size_t kReadBlock = 1u << 20;
constexpr size_t kDataChunk = 4u << 20;   // even: chunks end on a pair boundary
constexpr size_t kWriteChunk = 1u << 20;  // even, and small enough to stay in the caches
constexpr size_t kEndFiller = 1024;

// The ranges of the controls a loaded value is limited to.
constexpr int kClockItems = 4;
constexpr int kVoltageItems = 3;

// Where the pairs of a chip range land in the buffer: [First, First + 2 * Count).
struct PairSpan {
  int64_t First = 0;
  uint64_t Count = 0;
  bool InsideBuffer() const {
    return Count == 0 ||
           (First >= 0 && static_cast<uint64_t>(First) + 2 * Count <= base::DataBuffer::kSize);
  }
};

PairSpan PairsOf(uint32_t start, uint32_t end) {
  return {2 * SignedAdr(start), PrjPairCount(start, end)};
}

PairSpan PairsOf(const session::DataState& d) {
  return PairsOf(d.ChipStartAdr, d.ChipEndAdr);
}

std::string OutsideBufferText(const PairSpan& pairs) {
  return base::Format(
      text::kPrjOutsideBuffer, static_cast<long long>(pairs.First),
      static_cast<long long>(pairs.First + 2 * static_cast<int64_t>(pairs.Count) - 1));
}

// Bytes k1 k2 k1 k2 ... XORed over `n` bytes starting on a pair.
void XorPairs(const uint8_t* src, uint8_t* dst, size_t n, uint8_t key1, uint8_t key2) {
  uint64_t pattern = key1 | (uint64_t{key2} << 8);
  pattern |= pattern << 16;
  pattern |= pattern << 32;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    std::memcpy(&v, src + i, 8);
    v ^= pattern;
    std::memcpy(dst + i, &v, 8);
  }
  for (; i < n; ++i) dst[i] = src[i] ^ ((i & 1) ? key2 : key1);
}

uint8_t RandomByte(seams::Platform& p) {
  uint8_t b = 0;
  p.RandomBytes({&b, 1});
  return static_cast<uint8_t>(b % 255);
}

void WriteFiller(PrjSink& out, seams::Platform& p, size_t n) {
  const size_t at = out.size();
  out.resize(at + n);
  std::span<uint8_t> fill(out.data() + at, n);
  p.RandomBytes(fill);
  for (auto& b : fill) b = static_cast<uint8_t>(b % 255);
}

uint8_t Key(seams::Platform& p, uint8_t for_zero) {
  const uint8_t k = RandomByte(p);
  return k == 0 ? for_zero : k;
}

}  // namespace

uint64_t PrjPairCount(uint32_t start, uint32_t end) {
  const int64_t s = SignedAdr(start);
  const int64_t h = (SignedAdr(end) - s) / 2;
  return h >= s ? static_cast<uint64_t>(h - s + 1) : 0;
}

void WritePrjByte(PrjSink& out, uint8_t v) {
  out.push_back(v);
}

void WritePrjWord(PrjSink& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void WritePrjDWord(PrjSink& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void WritePrjString(PrjSink& out, std::string_view text) {
  const auto len = static_cast<uint16_t>(std::min(text.size(), kMaxPrjString));
  const uint8_t m = PrjStringMaskFor(len);
  WritePrjWord(out, len);
  for (size_t i = 0; i < len; ++i) out.push_back(static_cast<uint8_t>(text[i]) ^ m);
  out.push_back(0);
}

PrjSource::~PrjSource() {
  Close();
}

bool PrjSource::Open(const std::string& path) {
  Close();
  path_ = path;
  const int fd = base::OpenForReading(path, error_);
  if (fd < 0) return false;
  file_ = fdopen(fd, "rb");
  if (!file_) {
    SystemError();
    close(fd);
    return false;
  }
  std::setvbuf(file_, nullptr, _IONBF, 0);
  // No larger than the file: a small project does not pay for a block it never fills.
  struct stat st {};
  if (fstat(fileno(file_), &st) != 0) {
    SystemError();
    Close();
    return false;
  }
  buf_.resize(std::clamp<size_t>(static_cast<size_t>(st.st_size), 1, kReadBlock));
  pos_ = len_ = 0;
  return true;
}

int64_t PrjSource::Tell() {
  const long at = file_ ? std::ftell(file_) : -1;
  if (at < 0) {
    SystemError();
    return -1;
  }
  return at - static_cast<int64_t>(len_ - pos_);
}

bool PrjSource::SeekTo(int64_t at) {
  pos_ = len_ = 0;
  if (file_ && at >= 0 && std::fseek(file_, at, SEEK_SET) == 0) return true;
  SystemError();
  return false;
}

bool PrjSource::Holds(uint64_t n) {
  if (!file_) return true;
  struct stat st {};
  const long at = std::ftell(file_);
  if (fstat(fileno(file_), &st) != 0 || at < 0) {
    SystemError();
    return false;
  }
  const auto read_ahead = static_cast<int64_t>(len_ - pos_);
  const int64_t left = static_cast<int64_t>(st.st_size) - at + read_ahead;
  if (left >= 0 && static_cast<uint64_t>(left) >= n) return true;
  CutShort();
  return false;
}

void PrjSource::SystemError() {
  error_ = path_ + ": " + std::strerror(errno);
}

void PrjSource::CutShort() {
  error_ = base::Format(text::kPrjTruncated, path_.c_str());
}

void PrjSource::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool PrjSource::Fill() {
  pos_ = 0;
  len_ = file_ ? std::fread(buf_.data(), 1, buf_.size(), file_) : 0;
  if (len_ > 0) return true;
  if (file_ && std::ferror(file_)) {
    SystemError();
  } else {
    CutShort();
  }
  return false;
}

bool PrjSource::Read(void* out, size_t n) {
  auto* dst = static_cast<uint8_t*>(out);
  while (n > 0) {
    if (pos_ == len_) {
      // Large reads go straight to their place.
      if (n >= buf_.size() && file_) {
        const size_t got = std::fread(dst, 1, n, file_);
        dst += got;
        n -= got;
        if (n == 0) return true;
      }
      if (!Fill()) return false;
    }
    const size_t take = std::min(n, len_ - pos_);
    std::memcpy(dst, buf_.data() + pos_, take);
    pos_ += take;
    dst += take;
    n -= take;
  }
  return true;
}

bool PrjSource::ReadWord(uint16_t& v) {
  uint8_t b[2];
  if (!Read(b, 2)) return false;
  v = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool PrjSource::ReadDWord(uint32_t& v) {
  uint8_t b[4];
  if (!Read(b, 4)) return false;
  v = b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t{b[3]} << 24);
  return true;
}

bool PrjSource::Skip(size_t n) {
  uint8_t scratch[256];
  while (n > 0) {
    const size_t take = std::min(n, sizeof scratch);
    if (!Read(scratch, take)) return false;
    n -= take;
  }
  return true;
}

bool ReadPrjString(PrjSource& in, std::string& text) {
  uint16_t len;
  if (!in.ReadWord(len)) return false;
  text.assign(len, '\0');
  if (!in.Read(text.data(), len)) return false;
  const uint8_t m = PrjStringMaskFor(len);
  for (auto& c : text) c = static_cast<char>(static_cast<uint8_t>(c) ^ m);
  uint8_t end;
  return in.ReadByte(end);
}

namespace {

// What a file holds, as a value of its own: the settings up to the data section and the two
// keys of the data. Numbers are unsigned as in the file (a ticked box is 1); texts are UTF-8,
// as the session holds them.
struct ProjectFields {
  std::string chip_name, product;
  uint32_t acc16 = 0, crc16 = 0;
  uint32_t size_kb = 0, page_size = 0, spare_word = 0, erase_time = 0;
  uint32_t start = 0, end = 0, size = 0;
  uint32_t spare_byte = 0, family = 0, code = 0;
  std::array<uint8_t, 8> params{};
  uint32_t eeprom_protect = 0, spare_byte4 = 0, acc32 = 0;
  uint32_t spare_byte2 = 0, spare_byte3 = 0, op_flags = 0;
  uint32_t i2c_addr_mode = 0, dev_address = 0, id1 = 0, id2 = 0;
  uint32_t aut = 0, spin_in = 0, spin_out = 0, spd = 0, volt = 0, wrp = 0;
  uint32_t sn_on = 0, pcsn = 0, sn_order = 0, str_sn = 0;
  std::string sn, gain, addr;
  uint32_t numb_on = 0, numb = 0;
  uint32_t key1 = 0, key2 = 0;
};

// The chip a load chooses, beside the range that the choice leaves. A project names its chip
// by the caption: a caption the window shows already changes nothing, and another one is
// chosen through the chip-change handling, which starts the range at 0 over the size the
// file gives.

bool ChoosesAnotherChip(std::string_view shown, const ProjectFields& f) {
  return !f.chip_name.empty() && f.chip_name != shown;
}

void ChooseChip(session::Session& s, const std::string& name) {
  if (!name.empty()) chips::ChooseProjectChip(s, name);
}

// Where the data of a file land once it is applied over a window that shows `shown`.
PairSpan PairsAfterLoad(std::string_view shown, const ProjectFields& f) {
  if (ChoosesAnotherChip(shown, f)) return PairsOf(0, f.size - 1);
  return PairsOf(f.start, f.end);
}

// The fields of a project file, in their order in the file: the one description that the
// writer and the reader both walk.

enum class Kind : uint8_t {
  Byte,    // numbers, little-endian: one byte,
  Word,    // two,
  DWord,   // four
  Bytes,   // a run of single bytes
  Text,    // a masked string, GBK in the file
  Magic,   // fixed bytes
  Mark,    // a fixed masked string
  Zeros,   // zero bytes, passed over
  Filler,  // random bytes below 255, passed over
  Key,     // a key of the data, drawn for each file
};

// When a loaded value takes effect: the chip change reads the chip's fields from the file, so
// those come first; it resets the others, so those come after it.
enum class Phase : uint8_t { Never, BeforeChip, ChipChoice, AfterChip };

// What a loaded number is limited to, as its control limits it.
struct Limit {
  int64_t lo = 0;
  int64_t hi = UINT32_MAX;
};
constexpr Limit kBox{0, 1};  // any byte but 0 ticks the box
constexpr Limit Items(int items) {
  return {0, items - 1};
}

struct Field {
  Kind kind = Kind::Zeros;
  uint32_t count = 0;             // Bytes, Zeros, Filler: bytes in the file
  std::string_view fixed;         // Magic, Mark: what the file holds
  const char* refusal = nullptr;  // Magic, Mark: the line for a file without it (none: ignored)
  uint8_t for_zero = 0;           // Key: the key a draw of 0 gives
  Limit limit;
  uint32_t ProjectFields::*number = nullptr;
  std::string ProjectFields::*text = nullptr;
  std::array<uint8_t, 8> ProjectFields::*bytes = nullptr;
  Phase phase = Phase::Never;
  // From the session for a save, and into it for a load.
  void (*capture)(session::Session&, ProjectFields&) = nullptr;
  void (*apply)(session::Session&, const ProjectFields&) = nullptr;
};

template <class To, class From>
To As(const From& v) {
  if constexpr (std::is_arithmetic_v<To>) {
    return static_cast<To>(v);
  } else {
    return v;
  }
}

template <auto Member>
using MemberType = std::remove_cvref_t<decltype(std::declval<ProjectFields&>().*Member)>;

// A field kept in `Member` and saved from the session's `Place` (a lambda giving the place).
template <auto Member, class Place>
constexpr Field Saved(Kind kind, Place, Limit limit = {}) {
  Field f;
  f.kind = kind;
  f.limit = limit;
  using T = MemberType<Member>;
  if constexpr (std::is_same_v<T, uint32_t>) {
    f.number = Member;
  } else if constexpr (std::is_same_v<T, std::string>) {
    f.text = Member;
  } else {
    f.bytes = Member;
    f.count = static_cast<uint32_t>(std::tuple_size_v<T>);
  }
  f.capture = [](session::Session& s, ProjectFields& v) { v.*Member = As<T>(Place{}(s)); };
  return f;
}

// Loaded back into its place.
template <auto Member, class Place>
constexpr Field Set(Kind kind, Phase phase, Place place, Limit limit = {}) {
  Field f = Saved<Member>(kind, place, limit);
  f.phase = phase;
  f.apply = [](session::Session& s, const ProjectFields& v) {
    auto& at = Place{}(s);
    at = As<std::remove_cvref_t<decltype(at)>>(v.*Member);
  };
  return f;
}

// A text loaded back only when the file gives one.
template <auto Member, class Place>
constexpr Field SetIfGiven(Phase phase, Place place) {
  Field f = Saved<Member>(Kind::Text, place);
  f.phase = phase;
  f.apply = [](session::Session& s, const ProjectFields& v) {
    if (!(v.*Member).empty()) Place{}(s) = v.*Member;
  };
  return f;
}

// A check box loaded as an operator's click would set it: `Follow` runs when it changes.
template <auto Member, auto Follow, class Place>
constexpr Field Box(Place place) {
  Field f = Saved<Member>(Kind::Byte, place, kBox);
  f.phase = Phase::AfterChip;
  f.apply = [](session::Session& s, const ProjectFields& v) {
    const bool on = v.*Member != 0;
    if (Place{}(s) != on) {
      Place{}(s) = on;
      Follow(s);
    }
  };
  return f;
}

// Loaded through `Take`, the routine that sets the place with all that follows from it.
template <auto Member, auto Take, class Place>
constexpr Field Taken(Kind kind, Phase phase, Place place, Limit limit = {}) {
  Field f = Saved<Member>(kind, place, limit);
  f.phase = phase;
  f.apply = [](session::Session& s, const ProjectFields& v) { Take(s, v.*Member); };
  return f;
}

constexpr Field Magic(std::string_view bytes, const char* refusal = nullptr) {
  Field f;
  f.kind = Kind::Magic;
  f.fixed = bytes;
  f.refusal = refusal;
  return f;
}

constexpr Field Mark(std::string_view text, const char* refusal = nullptr) {
  Field f;
  f.kind = Kind::Mark;
  f.fixed = text;
  f.refusal = refusal;
  return f;
}

constexpr Field Zeros(uint32_t n) {
  Field f;
  f.kind = Kind::Zeros;
  f.count = n;
  return f;
}

constexpr Field Filler(uint32_t n) {
  Field f;
  f.kind = Kind::Filler;
  f.count = n;
  return f;
}

constexpr Field DataKey(uint32_t ProjectFields::*member, uint8_t for_zero) {
  Field f;
  f.kind = Kind::Key;
  f.number = member;
  f.for_zero = for_zero;
  return f;
}

void SelectVoltage(session::Session& s, uint32_t item) {
  chips::SelectVoltage(s, static_cast<int>(item));
}

using P = ProjectFields;
using S = session::Session;
constexpr Phase kBefore = Phase::BeforeChip;
constexpr Phase kAfter = Phase::AfterChip;

constexpr Field kFields[] = {
    Magic(kHead, text::kPrjBadHeader),
    Mark(kPrjSignature, text::kPrjBadSignature),
    Filler(6),
    Taken<&P::chip_name, ChooseChip>(
        Kind::Text, Phase::ChipChoice, [](S& s) -> auto& { return s.Ctl.MCUNameEdit.Text; }),
    // After the chip change, which clears the box.
    SetIfGiven<&P::product>(
        kAfter, [](S& s) -> auto& { return s.Ctl.ProductEditX.Text; }),
    Set<&P::acc16>(
        Kind::Word, kBefore, [](S& s) -> auto& { return s.Data.ChipAcc16; }),
    Set<&P::crc16>(
        Kind::Word, kBefore, [](S& s) -> auto& { return s.Data.ChipCrc16; }),
    Zeros(12),
    Set<&P::size_kb>(
        Kind::Word, kBefore, [](S& s) -> auto& { return s.Chip.ChipSizeKB; }),
    Set<&P::page_size>(
        Kind::Word, kBefore, [](S& s) -> auto& { return s.Chip.PageSize; }),
    Set<&P::spare_word>(
        Kind::Word, kBefore, [](S& s) -> auto& { return s.SpareWord; }),
    Zeros(8),
    Set<&P::erase_time>(
        Kind::Word, kBefore, [](S& s) -> auto& { return s.Chip.EraseTime; }),
    Set<&P::start>(
        Kind::DWord, kBefore, [](S& s) -> auto& { return s.Data.ChipStartAdr; }),
    Set<&P::end>(
        Kind::DWord, kBefore, [](S& s) -> auto& { return s.Data.ChipEndAdr; }),
    Set<&P::size>(
        Kind::DWord, kBefore, [](S& s) -> auto& { return s.Chip.ChipSize; }),
    Zeros(12),
    Filler(4),
    Set<&P::spare_byte>(
        Kind::Byte, kBefore, [](S& s) -> auto& { return s.Chip.SpareByte; }),
    Set<&P::family>(
        Kind::Byte, kBefore, [](S& s) -> auto& { return s.Chip.ChipFamily; }),
    Set<&P::code>(
        Kind::Byte, kBefore, [](S& s) -> auto& { return s.Chip.ChipCode; }),
    Set<&P::params>(
        Kind::Bytes, kAfter, [](S& s) -> auto& { return s.Chip.ChipParams; }),
    Set<&P::eeprom_protect>(
        Kind::Byte, kAfter, [](S& s) -> auto& { return s.EepromProtect; }),
    Set<&P::spare_byte4>(
        Kind::Byte, kAfter, [](S& s) -> auto& { return s.SpareByte4; }),
    Zeros(2),
    Set<&P::acc32>(
        Kind::DWord, kAfter, [](S& s) -> auto& { return s.Data.ChipAcc32; }),
    Filler(32),
    Set<&P::spare_byte2>(
        Kind::Byte, kAfter, [](S& s) -> auto& { return s.SpareByte2; }),
    Set<&P::spare_byte3>(
        Kind::Byte, kAfter, [](S& s) -> auto& { return s.SpareByte3; }),
    Set<&P::op_flags>(
        Kind::Byte, kAfter, [](S& s) -> auto& { return s.OpFlags; }),
    Set<&P::i2c_addr_mode>(
        Kind::Byte, kAfter, [](S& s) -> auto& { return s.Chip.I2cAddrMode; }),
    Set<&P::dev_address>(
        Kind::Byte, kAfter, [](S& s) -> auto& { return s.Chip.DevAddress; }),
    Zeros(1),
    Set<&P::id1>(
        Kind::Byte, kAfter, [](S& s) -> auto& { return s.Chip.IdByte1; }),
    Set<&P::id2>(
        Kind::Byte, kAfter, [](S& s) -> auto& { return s.Chip.IdByte2; }),
    Box<&P::aut, session::FollowAutoSwitch>(
        [](S& s) -> auto& { return s.Ctl.CheckBoxAut.Checked; }),
    Set<&P::spin_in>(Kind::Word, kAfter, [](S& s) -> auto& { return s.Ctl.SpinEditIn.Value; },
                     {session::kSpinEditInRange.Min, session::kSpinEditInRange.Max}),
    Set<&P::spin_out>(Kind::Word, kAfter, [](S& s) -> auto& { return s.Ctl.SpinEditOut.Value; },
                      {session::kSpinEditOutRange.Min, session::kSpinEditOutRange.Max}),
    Zeros(2),
    Set<&P::spd>(
        Kind::Byte, kAfter, [](S& s) -> auto& { return s.Ctl.RadioGroupSpd.ItemIndex; },
        Items(kClockItems)),
    Taken<&P::volt, SelectVoltage>(
        Kind::Byte, kAfter, [](S& s) -> auto& { return s.Ctl.RadioGpVolt.ItemIndex; },
        Items(kVoltageItems)),
    Zeros(2),
    Saved<&P::wrp>(
        Kind::Byte, [](S& s) -> auto& { return s.Ctl.CheckBoxWRP.Checked; }),
    Zeros(4),
    Filler(32),
    Box<&P::sn_on, session::FollowSerialSwitch>(
        [](S& s) -> auto& { return s.Ctl.CheckBoxSN.Checked; }),
    Magic(kSnMarker),
    Set<&P::pcsn>(
        Kind::Byte, kAfter, [](S& s) -> auto& { return s.Ctl.ChkBoxPCSN.Checked; }, kBox),
    Zeros(1),
    Set<&P::sn_order>(
        Kind::Byte, kAfter, [](S& s) -> auto& { return s.Ctl.SNOrderChk.Checked; }, kBox),
    Set<&P::str_sn>(
        Kind::Byte, kAfter, [](S& s) -> auto& { return s.Ctl.ChkBoxStrSN.Checked; }, kBox),
    Set<&P::sn>(
        Kind::Text, kAfter, [](S& s) -> auto& { return s.Ctl.SNEdit.Text; }),
    Mark(kSnSpare),
    Set<&P::gain>(
        Kind::Text, kAfter, [](S& s) -> auto& { return s.Ctl.GainEdit.Text; }),
    Set<&P::addr>(
        Kind::Text, kAfter, [](S& s) -> auto& { return s.Ctl.AddrEdit.Text; }),
    // The format holds this box twice; the later copy is the one that counts.
    Set<&P::str_sn>(
        Kind::Byte, kAfter, [](S& s) -> auto& { return s.Ctl.ChkBoxStrSN.Checked; }, kBox),
    Zeros(1),
    Set<&P::numb_on>(
        Kind::Byte, kAfter, [](S& s) -> auto& { return s.Ctl.ChkBoxNumb.Checked; }, kBox),
    Set<&P::numb>(Kind::DWord, kAfter, [](S& s) -> auto& { return s.Ctl.SpinEditNumb.Value; },
                  {session::kSpinEditNumbRange.Min, session::kSpinEditNumbRange.Max}),
    Zeros(2),
    Filler(16),
    Mark(kPrjDataSection, text::kPrjBadSection),
    DataKey(&P::key1, PrjKey1ForZero),
    DataKey(&P::key2, PrjKey2ForZero),
};

ProjectFields Capture(session::Session& s) {
  ProjectFields v;
  for (const Field& f : kFields) {
    if (f.capture) f.capture(s, v);
  }
  return v;
}

// Every field up to the data; the keys are drawn here, into `v`.
void WriteFields(ProjectFields& v, PrjSink& out, seams::Platform& rng) {
  out.clear();
  for (const Field& f : kFields) {
    switch (f.kind) {
      case Kind::Byte:
        WritePrjByte(out, static_cast<uint8_t>(v.*f.number));
        break;
      case Kind::Word:
        WritePrjWord(out, static_cast<uint16_t>(v.*f.number));
        break;
      case Kind::DWord:
        WritePrjDWord(out, v.*f.number);
        break;
      case Kind::Bytes:
        for (uint8_t b : v.*f.bytes) WritePrjByte(out, b);
        break;
      case Kind::Text:
        WritePrjString(out, base::ToGbk(v.*f.text));
        break;
      case Kind::Magic:
        out.insert(out.end(), f.fixed.begin(), f.fixed.end());
        break;
      case Kind::Mark:
        WritePrjString(out, f.fixed);
        break;
      case Kind::Zeros:
        out.resize(out.size() + f.count, 0);
        break;
      case Kind::Filler:
        WriteFiller(out, rng, f.count);
        break;
      case Kind::Key:
        v.*f.number = Key(rng, f.for_zero);
        WritePrjByte(out, static_cast<uint8_t>(v.*f.number));
        break;
    }
  }
}

// Why a file is not loaded: a box for a file that cannot be read to its end, a log line for
// one that is not a project or does not fit.
struct Refusal {
  std::string text;
  bool box = false;
  bool logged = false;  // a box that the log tells as well
};

// A file whose fields cannot be or disagree with its data: in the box and in the log, as a
// refused data file is.
Refusal Damaged(const std::string& why) {
  return {base::Format(text::kPrjDamaged, why.c_str()), true, true};
}

bool ReadNumber(PrjSource& in, Kind kind, uint32_t& v) {
  if (kind == Kind::Word) {
    uint16_t w;
    if (!in.ReadWord(w)) return false;
    v = w;
    return true;
  }
  if (kind == Kind::DWord) return in.ReadDWord(v);
  uint8_t b;
  if (!in.ReadByte(b)) return false;
  v = b;
  return true;
}

// Every field up to the data, into `v`; nothing else is touched.
std::optional<Refusal> ReadFields(PrjSource& in, ProjectFields& v) {
  const auto cut = [&] { return Refusal{in.Error(), true}; };
  for (const Field& f : kFields) {
    switch (f.kind) {
      case Kind::Byte:
      case Kind::Word:
      case Kind::DWord:
      case Kind::Key: {
        uint32_t n;
        if (!ReadNumber(in, f.kind, n)) return cut();
        v.*f.number = static_cast<uint32_t>(std::clamp<int64_t>(n, f.limit.lo, f.limit.hi));
        break;
      }
      case Kind::Bytes:
        if (!in.Read((v.*f.bytes).data(), f.count)) return cut();
        break;
      case Kind::Text: {
        std::string raw;
        if (!ReadPrjString(in, raw)) return cut();
        v.*f.text = base::FromGbk(raw);
        break;
      }
      case Kind::Magic: {
        std::string got(f.fixed.size(), '\0');
        if (!in.Read(got.data(), got.size())) return cut();
        if (f.refusal && got != f.fixed) return Refusal{f.refusal};
        break;
      }
      case Kind::Mark: {
        std::string got;
        if (!ReadPrjString(in, got)) return cut();
        if (f.refusal && got != f.fixed) return Refusal{f.refusal};
        break;
      }
      case Kind::Zeros:
      case Kind::Filler:
        if (!in.Skip(f.count)) return cut();
        break;
    }
  }
  return std::nullopt;
}

// A file read and checked whole before any of it reaches the session. The file's length
// shows that its data are all there, and a first pass over them that they are the data the
// file's sums were taken of; they are read again straight into the buffer once everything
// else is applied: a copy of up to 128 MiB in fresh memory would cost more than the whole
// load (first-touch page faults).
struct LoadedProject {
  PrjSource in;
  ProjectFields fields;
  PairSpan pairs;
};

// The sums a project records: over [0, last] of the buffer as a load leaves it, erased but
// for the pairs, whose bytes are added in their order from the first pair's address.
class ImageSums {
 public:
  ImageSums(int64_t last, int64_t first_pair) : end_(last + 1), at_(first_pair) {
    Erased(std::min(first_pair, end_));
  }
  void Add(std::span<const uint8_t> bytes) {
    if (at_ < end_) {
      const auto n = static_cast<size_t>(std::min<int64_t>(bytes.size(), end_ - at_));
      const RangeSums part = SumRange(bytes.first(n), sums_.Crc16);
      sums_.Crc16 = part.Crc16;
      sums_.Acc32 += part.Acc32;
    }
    at_ += static_cast<int64_t>(bytes.size());
  }
  RangeSums Done() {
    if (at_ < end_) Erased(end_ - at_);
    at_ = end_;
    return sums_;
  }

 private:
  void Erased(int64_t n) {
    if (n <= 0) return;
    sums_.Crc16 = ContinueErased(sums_.Crc16, static_cast<uint64_t>(n));
    sums_.Acc32 += static_cast<uint32_t>(static_cast<uint64_t>(n) * base::DataBuffer::kErased);
  }
  int64_t end_;
  int64_t at_;
  RangeSums sums_;
};

uint64_t DataBytes(const PairSpan& pairs) {
  return pairs.InsideBuffer() ? 2 * pairs.Count : 0;
}

int64_t SummedLast(uint32_t start, uint32_t end) {
  return std::min<int64_t>(SignedAdr(end) - SignedAdr(start), base::DataBuffer::kSize - 1);
}

// The sums of the data as a load of the file puts them into the buffer, and a return to
// where the data begin.
bool SumData(LoadedProject& p, RangeSums& out) {
  auto& in = p.in;
  const int64_t at = in.Tell();
  if (at < 0) return false;
  const auto key1 = static_cast<uint8_t>(p.fields.key1);
  const auto key2 = static_cast<uint8_t>(p.fields.key2);
  const uint64_t total = 2 * p.pairs.Count;
  ImageSums sums(SummedLast(p.fields.start, p.fields.end), p.pairs.First);
  std::vector<uint8_t> chunk(std::min<uint64_t>(kDataChunk, total));
  for (uint64_t done = 0; done < total;) {
    const auto n = static_cast<size_t>(std::min<uint64_t>(chunk.size(), total - done));
    if (!in.Read(chunk.data(), n)) return false;
    XorPairs(chunk.data(), chunk.data(), n, key1, key2);
    sums.Add({chunk.data(), n});
    done += n;
  }
  out = sums.Done();
  return in.SeekTo(at);
}

// Fields no saved project can hold: a chip of no size, a range beyond the chip, a family
// that is not the named chip's.
std::optional<Refusal> CheckFields(const session::Session& s, const ProjectFields& f) {
  if (f.size == 0) return Damaged(std::string(text::kPrjNoSize));
  const chips::ChipEntry* entry = f.chip_name.empty() ? nullptr : chips::FindChipEntry(f.chip_name);
  if (entry && f.family != entry->ChipFamily) {
    return Damaged(base::Format(text::kPrjWrongFamily, f.family, f.chip_name.c_str(),
                                static_cast<unsigned>(entry->ChipFamily)));
  }
  const uint32_t full = chips::ProjectChipFullSize(s, f.chip_name, f.size);
  if (f.size > full) return Damaged(base::Format(text::kPrjSizeBeyondChip, f.size, full));
  if (EmptyRange(f.start, f.end) || f.end >= full) {
    return Damaged(base::Format(text::kPrjRangeBeyondChip, f.start, f.end, full));
  }
  return std::nullopt;
}

std::optional<Refusal> ParseProject(const session::Session& s, const std::string& path, int64_t at,
                                    LoadedProject& p) {
  auto& in = p.in;
  if (!in.Open(path)) return Refusal{in.Error(), true};
  if (at > 0 && !in.SeekTo(at)) return Refusal{in.Error(), true};
  if (auto refused = ReadFields(in, p.fields)) return refused;
  const ProjectFields& f = p.fields;
  p.pairs = PairsAfterLoad(chips::ChosenName(s), f);
  if (!p.pairs.InsideBuffer()) return Refusal{OutsideBufferText(p.pairs)};
  if (auto refused = CheckFields(s, f)) return refused;
  RangeSums got;
  if (!in.Holds(2 * p.pairs.Count) || !SumData(p, got)) return Refusal{in.Error(), true};
  if (got.Acc32 != f.acc32 || (got.Acc32 & 0xFFFF) != f.acc16 || got.Crc16 != f.crc16) {
    return Damaged(base::Format(text::kPrjSumsDiffer, f.acc32, f.acc16, f.crc16, got.Acc32,
                                got.Acc32 & 0xFFFF, static_cast<unsigned>(got.Crc16)));
  }
  return std::nullopt;
}

// The data into the buffer at the pairs' place.
bool TakeData(base::DataBuffer& buf, LoadedProject& p) {
  const auto key1 = static_cast<uint8_t>(p.fields.key1);
  const auto key2 = static_cast<uint8_t>(p.fields.key2);
  const auto first = static_cast<uint64_t>(p.pairs.First);
  const uint64_t total = 2 * p.pairs.Count;
  for (uint64_t done = 0; done < total;) {
    const auto dst = buf.Span(first + done, std::min<uint64_t>(kDataChunk, total - done));
    if (!p.in.Read(dst.data(), dst.size())) return false;
    XorPairs(dst.data(), dst.data(), dst.size(), key1, key2);
    done += dst.size();
  }
  return true;
}

std::optional<Refusal> ApplyProject(session::Session& s, LoadedProject& p) {
  // From here on the chip and the data are the file's: a chip change on the way has no
  // loaded data to drop and warn of.
  s.ChipSelected = 0;
  s.DataLoaded = 0;
  for (const Phase phase : {Phase::BeforeChip, Phase::ChipChoice, Phase::AfterChip}) {
    for (const Field& f : kFields) {
      if (f.phase == phase) f.apply(s, p.fields);
    }
  }
  s.ui.Changed();

  // Bytes of an earlier file beyond the range would otherwise join the project's data.
  s.Data.DataBuf.FillAll(base::DataBuffer::kErased);
  // Only a file that fails, or is cut, while it is read after its length said it was whole
  // stops here: its settings are in, and DataLoaded stays 0, so nothing is programmed from
  // the part of its data that came.
  if (!TakeData(s.Data.DataBuf, p)) return Refusal{p.in.Error(), true};
  s.DataLoaded = 1;
  s.ChipSelected = 1;
  return std::nullopt;
}

// The sums of the data the file will hold, taken now: those last shown may be of another
// range or of bytes changed since.
void TakeDataSums(const session::Session& s, ProjectFields& v) {
  const auto& d = s.Data;
  const PairSpan pairs = PairsOf(d);
  ImageSums sums(SummedLast(d.ChipStartAdr, d.ChipEndAdr), pairs.First);
  if (const uint64_t n = DataBytes(pairs); n > 0) {
    sums.Add(d.DataBuf.View(static_cast<uint64_t>(pairs.First), n));
  }
  const RangeSums r = sums.Done();
  v.acc32 = r.Acc32;
  v.acc16 = r.Acc32 & 0xFFFF;
  v.crc16 = r.Crc16;
}

// Every field up to the two keys; the keys are drawn here.
void BuildProjectHead(session::Session& s, PrjSink& out, uint8_t& key1, uint8_t& key2) {
  ProjectFields v = Capture(s);
  TakeDataSums(s, v);
  WriteFields(v, out, s.platform);
  key1 = static_cast<uint8_t>(v.key1);
  key2 = static_cast<uint8_t>(v.key2);
}

}  // namespace

void BuildProjectFile(session::Session& s, PrjSink& out) {
  uint8_t key1, key2;
  BuildProjectHead(s, out, key1, key2);
  const PairSpan pairs = PairsOf(s.Data);
  if (const uint64_t n = DataBytes(pairs); n > 0) {
    const auto src = s.Data.DataBuf.View(static_cast<uint64_t>(pairs.First), n);
    const size_t at = out.size();
    out.resize(at + src.size());
    XorPairs(src.data(), out.data() + at, src.size(), key1, key2);
  }
  WriteFiller(out, s.platform, kEndFiller);
}

bool WriteProjectFile(session::Session& s, const std::string& path, std::string& error) {
  const PairSpan pairs = PairsOf(s.Data);
  if (!pairs.InsideBuffer()) {
    error = OutsideBufferText(pairs);
    return false;
  }
  // The head, the data in chunks, the end filler: a 128 MiB range is never copied whole.
  PrjSink head, chunk(std::min<uint64_t>(kWriteChunk, DataBytes(pairs))), tail;
  uint8_t key1, key2;
  BuildProjectHead(s, head, key1, key2);
  WriteFiller(tail, s.platform, kEndFiller);
  const auto data = s.Data.DataBuf.View(static_cast<uint64_t>(pairs.First), DataBytes(pairs));
  int part = 0;
  size_t done = 0;
  return base::WriteFileAtomically(
      path,
      [&](std::span<const uint8_t>& piece) {
        if (part == 0) {
          piece = head;
          part = data.empty() ? 2 : 1;
          return true;
        }
        if (part == 1) {
          const size_t n = std::min(chunk.size(), data.size() - done);
          XorPairs(data.data() + done, chunk.data(), n, key1, key2);
          piece = std::span<const uint8_t>(chunk.data(), n);
          done += n;
          if (done == data.size()) part = 2;
          return true;
        }
        if (part == 2) {
          piece = tail;
          part = 3;
          return true;
        }
        return false;
      },
      error);
}

bool ReadProjectFile(session::Session& s, const std::string& path, int64_t at,
                     const std::function<bool()>& checked) {
  LoadedProject p;
  auto refused = ParseProject(s, path, at, p);
  if (!refused && checked && !checked()) return false;
  if (!refused) refused = ApplyProject(s, p);
  if (!refused) return true;
  if (refused->box) {
    s.ui.ErrorBox(refused->text);
    if (refused->logged) session::AddInfoLine(s, refused->text, session::LineKind::Failure);
  } else {
    session::AddDirectLine(s, refused->text);
  }
  return false;
}

void SaveToQuorixProjectClick(session::Session& s) {
  const auto path = s.ui.SaveFile({text::kPrjSaveFilter, text::kPrjDefaultExt, "", 1});
  if (!path) return;
  std::string error;
  if (!WriteProjectFile(s, *path, error)) {
    s.ui.ErrorBox(error);
    return;
  }
  const std::string message = base::Format(text::kPrjSaved, path->c_str());
  session::AddInfoLine(s, message);
  s.ui.InfoBox(message);
}

void LoadFromQuorixProjectClick(session::Session& s) {
  if (session::RefuseWhileWorking(s)) return;
  const auto path = s.ui.OpenFile({text::kPrjOpenFilter, text::kPrjDefaultExt, "", 1});
  if (!path || session::RefuseWhileWorking(s)) return;
  session::AddInfoLine(s, base::Format(text::kPrjLoad, path->c_str()));
  if (ReadProjectFile(s, *path)) {
    s.Rec.DataSource = std::filesystem::path(*path).filename().string();
    s.Data.FileStartAdr = s.Data.ChipStartAdr;
    s.Data.FileEndAdr = s.Data.ChipEndAdr;
    ShowDataSummary(s);
  }
  s.ui.Changed();
}

}  // namespace nx::data
