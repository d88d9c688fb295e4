#include "data/project_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/file_io.h"
#include "base/text_codec.h"
#include "base/text_format.h"
#include "chips/chip_catalogue.h"
#include "chips/chip_change.h"
#include "chips/chip_options.h"
#include "data/chip_range.h"
#include "data/data_summary.h"
#include "data/data_texts.h"
#include "session/log_lines.h"
#include "session/panels.h"

namespace nx::data {

namespace {

constexpr uint8_t kHead1 = 0xA5;
constexpr uint8_t kHead2 = 0x5A;
constexpr uint8_t kSnMarker = 4;  // field 48, written and skipped
constexpr const char* kSnSpare = "0x00000000";
constexpr size_t kMaxPrjString = 0xFFFF;
constexpr size_t kReadBlock = 1u << 20;
constexpr size_t kDataChunk = 4u << 20;   // even: chunks end on a pair boundary
constexpr size_t kWriteChunk = 1u << 20;  // even, and small enough to stay in the caches
constexpr size_t kEndFiller = 1024;
// Fields 43 to 46, read as one block and ignored.
constexpr size_t kOptionsTail = 2 + 1 + 4 + 32;

// The ranges of the controls a loaded value is limited to.
constexpr int kSpinInMin = 300, kSpinInMax = 1500;
constexpr int kSpinOutMin = 300, kSpinOutMax = 2000;
constexpr int kSpinNumbMax = 1000000;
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

PairSpan PairsOf(const session::DataState& d) {
  return {2 * SignedAdr(d.ChipStartAdr), PrjPairCount(d.ChipStartAdr, d.ChipEndAdr)};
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

void WriteText(PrjSink& out, const std::string& utf8) {
  WritePrjString(out, base::ToGbk(utf8));
}

uint8_t Checked(const session::CheckBox& box) {
  return box.Checked ? 1 : 0;
}

// Reading: each value goes into its place as soon as it has been read, so that a file
// that ends early leaves what came before it applied.
template <typename T>
bool Byte(PrjSource& in, T& field) {
  uint8_t v;
  if (!in.ReadByte(v)) return false;
  field = static_cast<T>(v);
  return true;
}

template <typename T>
bool Word(PrjSource& in, T& field) {
  uint16_t v;
  if (!in.ReadWord(v)) return false;
  field = static_cast<T>(v);
  return true;
}

template <typename T>
bool DWord(PrjSource& in, T& field) {
  uint32_t v;
  if (!in.ReadDWord(v)) return false;
  field = static_cast<T>(v);
  return true;
}

bool Text(PrjSource& in, std::string& utf8) {
  std::string raw;
  if (!ReadPrjString(in, raw)) return false;
  utf8 = base::FromGbk(raw);
  return true;
}

// A check box whose state changes runs its click handling, as an operator's click would.
bool Box(PrjSource& in, session::Session& s, session::CheckBox& box,
         void (*click)(session::Session&) = nullptr) {
  uint8_t v;
  if (!in.ReadByte(v)) return false;
  const bool on = v != 0;
  if (box.Checked != on) {
    box.Checked = on;
    if (click) click(s);
  }
  return true;
}

bool Spin(PrjSource& in, session::SpinEdit& spin, int lo, int hi, bool dword) {
  uint32_t v;
  if (dword) {
    if (!in.ReadDWord(v)) return false;
  } else {
    uint16_t w;
    if (!in.ReadWord(w)) return false;
    v = w;
  }
  spin.Value = static_cast<int>(std::clamp<int64_t>(v, lo, hi));
  return true;
}

bool Item(PrjSource& in, int items, int& item) {
  uint8_t v;
  if (!in.ReadByte(v)) return false;
  item = std::min<int>(v, items - 1);
  return true;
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
  if (!base::MayOpen(path, error_)) return false;
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) {
    error_ = path + ": " + std::strerror(errno);
    return false;
  }
  std::setvbuf(file_, nullptr, _IONBF, 0);
  // No larger than the file: a small project does not pay for a block it never fills.
  struct stat st {};
  const bool sized = fstat(fileno(file_), &st) == 0 && S_ISREG(st.st_mode);
  buf_.resize(sized ? std::clamp<size_t>(static_cast<size_t>(st.st_size), 1, kReadBlock)
                    : kReadBlock);
  pos_ = len_ = 0;
  return true;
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
    error_ = path_ + ": " + std::strerror(errno);
  } else {
    error_ = base::Format(text::kPrjTruncated, path_.c_str());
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

// Every field up to the two keys; the keys are drawn here.
void BuildProjectHead(session::Session& s, PrjSink& out, uint8_t& key1, uint8_t& key2) {
  const auto& c = s.Ctl;
  const auto& chip = s.Chip;
  const auto& d = s.Data;
  auto& rng = s.platform;
  out.clear();
  WritePrjByte(out, kHead1);
  WritePrjByte(out, kHead2);
  WritePrjString(out, kPrjSignature);
  WriteFiller(out, rng, 6);
  WriteText(out, c.MCUNameEdit.Text);
  WriteText(out, c.ProductEditX.Text);
  WritePrjWord(out, d.ChipAcc16);
  WritePrjWord(out, d.ChipCrc16);
  for (int i = 0; i < 6; ++i) WritePrjWord(out, 0);
  WritePrjWord(out, static_cast<uint16_t>(chip.ChipSizeKB));
  WritePrjWord(out, static_cast<uint16_t>(chip.PageSize));
  WritePrjWord(out, static_cast<uint16_t>(s.SpareWord));
  for (int i = 0; i < 4; ++i) WritePrjWord(out, 0);
  WritePrjWord(out, chip.EraseTime);
  WritePrjDWord(out, d.ChipStartAdr);
  WritePrjDWord(out, d.ChipEndAdr);
  WritePrjDWord(out, chip.ChipSize);
  for (int i = 0; i < 3; ++i) WritePrjDWord(out, 0);
  WriteFiller(out, rng, 4);
  WritePrjByte(out, chip.SpareByte);
  WritePrjByte(out, chip.ChipFamily);
  WritePrjByte(out, chip.ChipCode);
  for (uint8_t p : chip.ChipParams) WritePrjByte(out, p);
  WritePrjByte(out, s.EepromProtect);
  WritePrjByte(out, s.SpareByte4);
  WritePrjByte(out, 0);
  WritePrjByte(out, 0);
  WritePrjDWord(out, d.ChipAcc32);
  WriteFiller(out, rng, 32);
  WritePrjByte(out, s.SpareByte2);
  WritePrjByte(out, s.SpareByte3);
  WritePrjByte(out, s.OpFlags);
  WritePrjByte(out, chip.I2cAddrMode);
  WritePrjByte(out, chip.DevAddress);
  WritePrjByte(out, 0);
  WritePrjByte(out, chip.IdByte1);
  WritePrjByte(out, chip.IdByte2);
  WritePrjByte(out, Checked(c.CheckBoxAut));
  WritePrjWord(out, static_cast<uint16_t>(c.SpinEditIn.Value));
  WritePrjWord(out, static_cast<uint16_t>(c.SpinEditOut.Value));
  WritePrjWord(out, 0);
  WritePrjByte(out, static_cast<uint8_t>(c.RadioGroupSpd.ItemIndex));
  WritePrjByte(out, static_cast<uint8_t>(c.RadioGpVolt.ItemIndex));
  WritePrjByte(out, 0);
  WritePrjByte(out, 0);
  WritePrjByte(out, Checked(c.CheckBoxWRP));
  for (int i = 0; i < 4; ++i) WritePrjByte(out, 0);
  WriteFiller(out, rng, 32);
  WritePrjByte(out, Checked(c.CheckBoxSN));
  WritePrjByte(out, kSnMarker);
  WritePrjByte(out, Checked(c.ChkBoxPCSN));
  WritePrjByte(out, 0);
  WritePrjByte(out, Checked(c.SNOrderChk));
  WritePrjByte(out, Checked(c.ChkBoxStrSN));
  WriteText(out, c.SNEdit.Text);
  WritePrjString(out, kSnSpare);
  WriteText(out, c.GainEdit.Text);
  WriteText(out, c.AddrEdit.Text);
  WritePrjByte(out, Checked(c.ChkBoxStrSN));
  WritePrjByte(out, 0);
  WritePrjByte(out, Checked(c.ChkBoxNumb));
  WritePrjDWord(out, static_cast<uint32_t>(c.SpinEditNumb.Value));
  WritePrjByte(out, 0);
  WritePrjByte(out, 0);
  WriteFiller(out, rng, 16);
  WritePrjString(out, kPrjDataSection);

  key1 = Key(rng, PrjKey1ForZero);
  key2 = Key(rng, PrjKey2ForZero);
  WritePrjByte(out, key1);
  WritePrjByte(out, key2);
}

uint64_t DataBytes(const PairSpan& pairs) {
  return pairs.InsideBuffer() ? 2 * pairs.Count : 0;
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
    error = base::Format(
        text::kPrjOutsideBuffer, static_cast<long long>(pairs.First),
        static_cast<long long>(pairs.First + 2 * static_cast<int64_t>(pairs.Count) - 1));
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

void ReadProjectFile(session::Session& s, const std::string& path) {
  auto& c = s.Ctl;
  auto& chip = s.Chip;
  auto& d = s.Data;
  PrjSource in;
  auto io_error = [&] { s.ui.ErrorBox(in.Error()); };
  if (!in.Open(path)) return io_error();

  uint8_t h1, h2;
  if (!in.ReadByte(h1) || !in.ReadByte(h2)) return io_error();
  if (h1 != kHead1 || h2 != kHead2) return session::AddDirectLine(s, text::kPrjBadHeader);
  std::string signature;
  if (!ReadPrjString(in, signature)) return io_error();
  if (signature != kPrjSignature) return session::AddDirectLine(s, text::kPrjBadSignature);

  std::string chip_name, product;
  if (!(in.Skip(6) && Text(in, chip_name) && Text(in, product))) return io_error();
  if (!(Word(in, d.ChipAcc16) && Word(in, d.ChipCrc16) && in.Skip(12) &&
        Word(in, chip.ChipSizeKB) && Word(in, chip.PageSize) && Word(in, s.SpareWord) &&
        in.Skip(8) && Word(in, chip.EraseTime) && DWord(in, d.ChipStartAdr) &&
        DWord(in, d.ChipEndAdr) && DWord(in, chip.ChipSize) && in.Skip(12) && in.Skip(4) &&
        Byte(in, chip.SpareByte) && Byte(in, chip.ChipFamily) && Byte(in, chip.ChipCode))) {
    return io_error();
  }
  if (!chip_name.empty()) chips::ChooseProjectChip(s, chip_name);
  // After the chip change, which clears the box.
  if (!product.empty()) c.ProductEditX.Text = product;

  int volt = c.RadioGpVolt.ItemIndex;
  bool ok = true;
  for (auto& p : chip.ChipParams) ok = ok && Byte(in, p);
  ok = ok && Byte(in, s.EepromProtect) && Byte(in, s.SpareByte4) && in.Skip(2) &&
       DWord(in, d.ChipAcc32) && in.Skip(32) && Byte(in, s.SpareByte2) && Byte(in, s.SpareByte3) &&
       Byte(in, s.OpFlags) && Byte(in, chip.I2cAddrMode) && Byte(in, chip.DevAddress) &&
       in.Skip(1) && Byte(in, chip.IdByte1) && Byte(in, chip.IdByte2) &&
       Box(in, s, c.CheckBoxAut, session::FollowAutoSwitch) &&
       Spin(in, c.SpinEditIn, kSpinInMin, kSpinInMax, false) &&
       Spin(in, c.SpinEditOut, kSpinOutMin, kSpinOutMax, false) && in.Skip(2) &&
       Item(in, kClockItems, c.RadioGroupSpd.ItemIndex) && Item(in, kVoltageItems, volt);
  if (!ok) return io_error();
  chips::SelectVoltage(s, volt);
  if (!(in.Skip(kOptionsTail) && Box(in, s, c.CheckBoxSN, session::FollowSerialSwitch) &&
        in.Skip(1) && Box(in, s, c.ChkBoxPCSN) && in.Skip(1) && Box(in, s, c.SNOrderChk) &&
        Box(in, s, c.ChkBoxStrSN) && Text(in, c.SNEdit.Text))) {
    return io_error();
  }
  std::string spare;
  if (!(ReadPrjString(in, spare) && Text(in, c.GainEdit.Text) && Text(in, c.AddrEdit.Text) &&
        Box(in, s, c.ChkBoxStrSN) && in.Skip(1) && Box(in, s, c.ChkBoxNumb) &&
        Spin(in, c.SpinEditNumb, 0, kSpinNumbMax, true) && in.Skip(2) && in.Skip(16))) {
    return io_error();
  }
  s.ui.Changed();

  std::string section;
  if (!ReadPrjString(in, section)) return io_error();
  if (section != kPrjDataSection) {
    s.DataLoaded = 0;
    return session::AddDirectLine(s, text::kPrjBadSection);
  }
  uint8_t key1, key2;
  if (!in.ReadByte(key1) || !in.ReadByte(key2)) return io_error();

  const PairSpan pairs = PairsOf(d);
  if (!pairs.InsideBuffer()) {
    return session::AddDirectLine(
        s, base::Format(
               text::kPrjOutsideBuffer, static_cast<long long>(pairs.First),
               static_cast<long long>(pairs.First + 2 * static_cast<int64_t>(pairs.Count) - 1)));
  }
  // Bytes of an earlier file beyond the range would otherwise join the project's data.
  d.DataBuf.FillAll(base::DataBuffer::kErased);
  const auto first = static_cast<uint64_t>(pairs.First);
  const uint64_t total = 2 * pairs.Count;
  for (uint64_t done = 0; done < total;) {
    const auto dst = d.DataBuf.Span(first + done, std::min<uint64_t>(kDataChunk, total - done));
    if (!in.Read(dst.data(), dst.size())) {
      // Part of the data is not a project's data: nothing may be programmed from it.
      s.DataLoaded = 0;
      return io_error();
    }
    XorPairs(dst.data(), dst.data(), dst.size(), key1, key2);
    done += dst.size();
  }
  s.DataLoaded = 1;
  s.ChipSelected = 1;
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
  const auto path = s.ui.OpenFile({text::kPrjOpenFilter, text::kPrjDefaultExt, "", 1});
  if (!path) return;
  session::AddInfoLine(s, base::Format(text::kPrjLoad, path->c_str()));
  s.ChipSelected = 0;
  s.DataLoaded = 0;
  ReadProjectFile(s, *path);
  if (s.DataLoaded) s.Rec.DataSource = std::filesystem::path(*path).filename().string();
  if (s.ChipSelected) {
    s.Data.FileStartAdr = s.Data.ChipStartAdr;
    s.Data.FileEndAdr = s.Data.ChipEndAdr;
    ShowDataSummary(s);
  }
  s.ui.Changed();
}

}  // namespace nx::data
