// How the unit answers each packet.
#include <algorithm>

#include "core/unit.h"
#include "core/wire.h"

namespace nx::sim {

namespace {

// A packet's payload starts at byte 8, so p[8 + n] below is payload byte n. The chip commands open
// their payload with this many configuration bytes, and their own data follows.
constexpr size_t kPrefix = 48;
constexpr size_t kBlock = 4096;
// For family 32 a 4 KiB block travels as 8 pages, each with its data followed by its spare bytes:
// 8 * (512 + 16) = 4224 bytes on the wire.
constexpr size_t kPageData = 512;
constexpr size_t kPageSpare = 16;
constexpr size_t kPages = 8;
constexpr uint8_t kPacketError = 0x20;
constexpr uint8_t kUnknownCommand = 0x25;
constexpr uint8_t kNoImage = 0x2C;
constexpr uint8_t kNotBlank = 0x15;

// Takes the larger of the two sizes, rounds it up to whole 4 KiB blocks and keeps it between one
// block and kMaxMemory. With chip_size 5000 and size_kb 4 the result is 8192; with both 0 it is
// 4096.
uint64_t ImageSize(uint32_t chip_size, uint32_t size_kb) {
  const uint64_t size = std::max<uint64_t>(chip_size, uint64_t{size_kb} * 1024);
  return std::clamp<uint64_t>((size + kBlock - 1) / kBlock * kBlock, kBlock, Unit::kMaxMemory);
}

}  // namespace

// Handlers share one pattern: a failed header check is answered with kPacketError and ends the
// work, while most later checks only record a violation and the command still runs.
void Unit::Dispatch(const std::vector<uint8_t>& p) {
  switch (p[0]) {
    case 0x39:
      return MemoryRead(p);
    case 0x53:
      return DownloadConfig(p);
    case 0x55:
      return DataBlock(p);
    case 0x59:
      return BulkStart(p);
    case 0x86:
    case 0x8A:
      return Reset(p);
    case 0x93:
      return ChipCommand(p);
    case 0x95:
      return ProgramBlock(p);
    case 0x96:
      return BulkProgram(p);
    case 0x9A:
      return BulkRead(p);
    case 0x9B:
      return ReadBlock(p);
    case 0xB7:
      return FirmwareBlock(p);
    default:
      Expect(false, "unknown command " + std::to_string(p[0]));
      ReplyCode(p, kUnknownCommand);
  }
}

void Unit::DownloadConfig(const std::vector<uint8_t>& p) {
  if (!CheckHeader(p, 0x104, 0x20)) {
    ReplyCode(p, kPacketError);
    return;
  }
  const uint16_t index = Get16(&p[1]);
  Expect(index == 0 || index == 0x100, "packet 0x53: index " + std::to_string(index));
  CheckDownloadBlock(p);
  // The configuration sits 4 bytes into this payload, not at its start as in the chip commands.
  stored_cfg_ = ReadConfig(&p[12]);
  stored_bulk_ = index == 0x100;
  // Clearing this lets the next 0x8A start stand-alone work again; cycles queued for the previous
  // image are dropped with it.
  stand_alone_ = false;
  pending_cycles_ = 0;
  // The image starts as all 0xFF, so blocks that never arrive read back as erased.
  stored_.assign(ImageSize(stored_cfg_.chip_size, stored_cfg_.size_kb), 0xFF);
  next_data_block_ = 0;
  ReplyOk(p);
}

void Unit::DataBlock(const std::vector<uint8_t>& p) {
  if (!CheckHeader(p, kBlock, 0)) {
    ReplyCode(p, kPacketError);
    return;
  }
  Expect(stored_cfg_.valid && !stored_bulk_, "packet 0x55 without a block-wise download");
  Expect(p[4] == stored_cfg_.family && p[5] == stored_cfg_.code,
         "packet 0x55: family or chip code differ from the download");
  CheckPosition(p, next_data_block_);
  // The index counts KiB, not blocks: index 4 is address 4096.
  const uint64_t adr = uint64_t{Get16(&p[1])} * 1024;
  Expect(adr < stored_.size(), "packet 0x55 beyond the downloaded image");
  // A block beyond the image has been recorded as a violation but is still stored, so the image
  // must grow before the copy.
  if (stored_.size() < adr + kBlock) stored_.resize(adr + kBlock, 0xFF);
  std::copy_n(p.begin() + 8, kBlock, stored_.begin() + static_cast<ptrdiff_t>(adr));
  ReplyOk(p);
}

void Unit::BulkStart(const std::vector<uint8_t>& p) {
  if (!CheckHeader(p, 16, 0)) {
    ReplyCode(p, kPacketError);
    return;
  }
  Expect(Get16(&p[1]) == 0, "packet 0x59: index is not 0");
  Expect(stored_cfg_.valid && stored_bulk_, "packet 0x59 without a bulk download configuration");
  CheckBulkStart(p, stored_cfg_.size_kb);
  const uint64_t total = uint64_t{Get16(&p[8])} * 64 * 1024;
  // Raw mode is armed only if the OK went out unaltered. Otherwise the program has no go-ahead to
  // stream, and the packets it sends next would be swallowed as raw data. A total of 0 also stays
  // in packet mode.
  if (!ReplyOk(p) || total == 0) return;
  raw_kind_ = RawKind::Download;
  raw_armed_ = true;
  raw_total_ = std::min<uint64_t>(total, kMaxMemory);
  raw_pos_ = 0;
  pair_sum_ = 0;
}

void Unit::Reset(const std::vector<uint8_t>& p) {
  static constexpr uint8_t kTag[] = {0x52, 0x45, 0x53, 0x54, 0xA8};
  Expect(std::equal(std::begin(kTag), std::end(kTag), p.begin() + 1),
         "reset packet: header bytes 1-5 are not the tag");
  Expect(Get16(&p[6]) == 2 && p[8] == 0 && p[9] == 0, "reset packet: payload is not 00 00");
  // 0x86 is only checked; everything below belongs to 0x8A. Neither code is answered from here.
  if (p[0] != 0x8A) return;
  // An upgrade under way claims the 0x8A first, so the same packet does not also start stand-alone
  // work.
  if (fw_next_block_ >= 0) {
    FinishUpgrade();
    return;
  }
  // The first 0x8A after a download sets the unit to work on its own; the monitor's
  // 0x8A that may follow changes nothing.
  if (!stored_cfg_.valid || stand_alone_) return;
  stand_alone_ = true;
  pending_cycles_ += std::max(options.cycles, 0);
}

// Changes the chip memory itself, so the damage outlasts the verify that triggered it. The fault
// stays switched on, and each further verify spoils the memory again.
void Unit::SpoilChip() {
  const uint32_t size = std::min<uint32_t>(chip_size_, static_cast<uint32_t>(memory_.size()));
  // Also guards the modulo below against a zero size.
  if (size == 0) return;
  // A byte at the middle of the chip whose bits allow the fault.
  auto find = [&](auto fits) -> uint8_t* {
    // The search starts at the middle and wraps: for size 8 it visits 4, 5, 6, 7, 0, 1, 2, 3. When
    // no byte fits, the chip is left unchanged, as with StuckBit on a blank chip.
    for (uint32_t i = 0; i < size; ++i) {
      uint8_t& b = memory_[(size / 2 + i) % size];
      if (fits(b)) return &b;
    }
    return nullptr;
  };
  switch (faults.chip_fault) {
    case ChipFault::None:
      return;
    case ChipFault::StuckBit:
      if (auto* b = find([](uint8_t x) { return x != 0xFF; })) {
        // A value ANDed with its negative leaves the lowest set bit. For 0xF3, zeros is 0x0C, 0x0C
        // & 0xF4 is 0x04, and the byte becomes 0xF7.
        const auto zeros = static_cast<uint8_t>(~*b);
        *b = static_cast<uint8_t>(*b | (zeros & (0x100 - zeros)));  // its lowest 0 bit
      }
      return;
    case ChipFault::Unerased:
      if (auto* b = find([](uint8_t x) { return x != 0x00; })) {
        *b = static_cast<uint8_t>(*b & (*b - 1));  // its lowest 1 bit
      }
      return;
    case ChipFault::BlocksLeftErased: {
      // A 6000-byte chip loses bytes 4096 to 5999; a 4096-byte chip is blanked entirely.
      const uint32_t first = size > 4096 ? 4096 : 0;
      std::fill(memory_.begin() + first, memory_.begin() + std::min(size, first + 4096), 0xFF);
      return;
    }
    case ChipFault::Mixed:
      // Bits 7 and 0 must differ, so that flipping both turns one on and the other off: 0x80
      // becomes 0x01.
      if (auto* b = find([](uint8_t x) { return ((x >> 7) ^ x) & 1; })) *b ^= 0x81;
      return;
  }
}

void Unit::ChipCommand(const std::vector<uint8_t>& p) {
  const uint16_t sub = Get16(&p[1]);
  const uint16_t len = Get16(&p[6]);
  const bool address_write = sub == 0xA9;
  if (!address_write && sub != 0x03 && sub != 0x33 && sub != 0x35 && sub != 0x60) {
    Expect(false, "packet 0x93: unknown sub-operation " + std::to_string(sub));
    ReplyCode(p, kUnknownCommand);
    return;
  }
  // Only 0xA9 has a variable length. Requiring more than 52 bytes first keeps the subtraction in
  // its branch below from wrapping around.
  const bool sized = address_write ? Expect(len > kPrefix + 4, "packet 0x93/0xA9 too short") &&
                                         CheckHeader(p, len, 0)
                                   : CheckHeader(p, kPrefix, 0);
  if (!sized) {
    ReplyCode(p, kPacketError);
    return;
  }
  CheckPrefix(p, 8, "packet 0x93");
  Configure(ReadConfig(&p[8]));
  // Taken after Configure, which sets up the memory for this chip. It is a view, not a copy, so it
  // shows later changes made in place.
  const auto chip = std::span<const uint8_t>(memory_).first(chip_size_);
  switch (sub) {
    case 0x03:
      std::fill(memory_.begin(), memory_.end(), 0xFF);
      std::fill(spare_.begin(), spare_.end(), 0xFF);
      ChipResult(p, options.ok_code);
      return;
    case 0x35: {
      const bool blank = std::all_of(chip.begin(), chip.end(), [](uint8_t b) { return b == 0xFF; });
      ChipResult(p, blank ? options.ok_code : kNotBlank);
      return;
    }
    case 0x33: {
      // Must come before the sums: they read the same memory through `chip` and so see the damage.
      SpoilChip();
      // Verify compares no data, only sums against the configuration: the 32-bit sum, its low 16
      // bits and the Check16 value must all match. A sum of 0x00012345 needs acc16 to be 0x2345.
      const uint32_t acc32 = Sum32(chip);
      const bool same =
          acc32 == chip_.acc32 && (acc32 & 0xFFFF) == chip_.acc16 && Check16(chip) == chip_.crc16;
      ChipResult(p, same ? options.ok_code : kVerifyFailed);
      return;
    }
    case 0x60: {
      std::vector<uint8_t> id;
      // Family 176 gets 130 bytes: status first, a zero, then 0 to 127 counting up. Other families
      // get six bytes with the status at 4 and 5.
      if (chip_.family == 176) {
        id.assign(130, 0);
        id[0] = options.status;
        for (size_t i = 2; i < id.size(); ++i) id[i] = static_cast<uint8_t>(i - 2);
      } else {
        id = {options.chip_id[0], options.chip_id[1], 0, 0, options.status, options.status2};
      }
      Reply(p, id, sub);
      return;
    }
    default: {
      const uint16_t address = Get16(&p[8 + 48]);
      const uint16_t count = Get16(&p[8 + 50]);
      Expect(count >= 1 && len == kPrefix + 4 + count, "packet 0x93/0xA9: data length " +
                                                           std::to_string(count) + " in " +
                                                           std::to_string(len) + " bytes");
      // A count larger than the packet is cut to what arrived: count 300 with len 100 copies 48
      // bytes.
      const size_t n = std::min<size_t>(count, len - kPrefix - 4);
      Grow(uint64_t{address} + n);
      std::copy_n(p.begin() + 8 + 52, n, memory_.begin() + address);
      ChipResult(p, options.ok_code);
    }
  }
}

void Unit::ProgramBlock(const std::vector<uint8_t>& p) {
  // The family is read before the header check because the expected length depends on it: 4272
  // bytes for family 32, otherwise 4144. A packet too short to hold it counts as family 0.
  const uint8_t family = p.size() > 8 + 4 ? p[8 + 4] : 0;
  const size_t data = family == 32 ? kPages * (kPageData + kPageSpare) : kBlock;
  if (!CheckHeader(p, static_cast<uint16_t>(kPrefix + data), 0)) {
    ReplyCode(p, kPacketError);
    return;
  }
  CheckPrefix(p, 8, "packet 0x95");
  Configure(ReadConfig(&p[8]));
  CheckPosition(p, next_program_block_);
  const uint16_t kb = Get16(&p[1]);
  Expect(kb < std::max<uint32_t>(chip_.size_kb, 1), "packet 0x95 beyond the chip");
  const uint64_t adr = uint64_t{kb} * 1024;
  Grow(adr + kBlock);
  const uint8_t* d = &p[8 + kPrefix];
  if (family == 32) {
    for (size_t i = 0; i < kPages; ++i) {
      const uint8_t* page = d + i * (kPageData + kPageSpare);
      std::copy_n(page, kPageData, memory_.begin() + static_cast<ptrdiff_t>(adr + i * kPageData));
      // Spare bytes live apart from the main area, 16 per 512 data bytes, so 32 per KiB. For kb 8
      // and page 3 they start at 8 * 32 + 48 = 304.
      std::copy_n(page + kPageData, kPageSpare,
                  spare_.begin() + static_cast<ptrdiff_t>(kb * 32 + i * kPageSpare));
    }
  } else {
    std::copy_n(d, kBlock, memory_.begin() + static_cast<ptrdiff_t>(adr));
  }
  ReplyOk(p);
}

void Unit::BulkProgram(const std::vector<uint8_t>& p) {
  uint64_t total = 0;
  // The payload length tells the two forms apart. The 64-byte form brings a configuration and a
  // byte count; the short one gives 64 KiB units and leaves the chip configuration as it is.
  if (Get16(&p[6]) == 64) {
    if (!CheckHeader(p, 64, 0x20)) return void(ReplyCode(p, kPacketError));
    CheckPrefix(p, 8, "packet 0x96");
    CheckBulkRange(p);
    Configure(ReadConfig(&p[8]));
    const uint64_t burst = 32 * 1024;
    // Rounded up to whole 32 KiB bursts: 40000 bytes make the unit expect 65536 raw bytes.
    total = (uint64_t{Get32(&p[8 + 48])} + burst - 1) / burst * burst;
  } else {
    if (!CheckHeader(p, 16, 0)) return void(ReplyCode(p, kPacketError));
    CheckBulkStart(p, 0);
    total = uint64_t{Get16(&p[8])} * 64 * 1024;
  }
  Expect(Get16(&p[1]) == 0, "packet 0x96: index is not 0");
  if (!ReplyOk(p) || total == 0) return;
  raw_kind_ = RawKind::Program;
  raw_armed_ = true;
  raw_total_ = std::min<uint64_t>(total, kMaxMemory);
  raw_pos_ = 0;
}

void Unit::BulkRead(const std::vector<uint8_t>& p) {
  if (!CheckHeader(p, 64, 0x20)) return void(ReplyCode(p, kPacketError));
  Expect(Get16(&p[1]) == 0, "packet 0x9A: index is not 0");
  CheckPrefix(p, 8, "packet 0x9A");
  CheckBulkRange(p);
  Configure(ReadConfig(&p[8]));
  // The cap bounds the allocation below, whatever length the packet asks for.
  const uint64_t size = std::min<uint64_t>(Get32(&p[8 + 48]), kMaxMemory);
  if (!ReplyOk(p)) return;
  std::vector<uint8_t> stream(size);
  // Addresses past the chip memory read as 0xFF, so the stream always has the full length.
  for (uint64_t i = 0; i < size; ++i) stream[i] = MemoryAt(i);
  EmitRaw(std::move(stream));
}

void Unit::ReadBlock(const std::vector<uint8_t>& p) {
  if (!CheckHeader(p, kPrefix, 0)) return void(ReplyCode(p, kPacketError));
  CheckPrefix(p, 8, "packet 0x9B");
  Configure(ReadConfig(&p[8]));
  CheckPosition(p, next_read_block_);
  const uint16_t kb = Get16(&p[1]);
  const uint64_t adr = uint64_t{kb} * 1024;
  std::vector<uint8_t> block;
  // Rebuilds the interleaved page layout that ProgramBlock takes apart, with 0xFF where no spare
  // byte exists.
  if (chip_.family == 32) {
    block.reserve(kPages * (kPageData + kPageSpare));
    for (size_t i = 0; i < kPages; ++i) {
      for (size_t j = 0; j < kPageData; ++j) block.push_back(MemoryAt(adr + i * kPageData + j));
      const uint64_t sp = uint64_t{kb} * 32 + i * kPageSpare;
      for (size_t j = 0; j < kPageSpare; ++j) {
        block.push_back(sp + j < spare_.size() ? spare_[sp + j] : 0xFF);
      }
    }
  } else {
    block.resize(kBlock);
    for (size_t j = 0; j < kBlock; ++j) block[j] = MemoryAt(adr + j);
    if (chip_.family == 208) {
      // The protection bytes replace offsets 512, 514, 516 and 518 in the reply only; the chip
      // memory keeps its own values.
      for (size_t i = 0; i < 4; ++i) block[512 + 2 * i] = options.protection[i];
    }
  }
  Reply(p, block, kb);
}

void Unit::MemoryRead(const std::vector<uint8_t>& p) {
  if (!CheckHeader(p, 2, 0x20)) return void(ReplyCode(p, kPacketError));
  Expect(Get16(&p[1]) == 0, "packet 0x39: index is not 0");
  if (!stored_cfg_.valid) {
    ReplyCode(p, kNoImage);
    return;
  }
  // One request brings a reply per 4 KiB block, at least one. For size_kb 10 that is 3 replies,
  // with indexes 0, 4 and 8 in KiB.
  const uint32_t blocks = std::max<uint32_t>(1, (stored_cfg_.size_kb + 3) / 4);
  std::vector<uint8_t> block(kBlock);
  for (uint32_t b = 0; b < blocks; ++b) {
    const uint64_t adr = uint64_t{b} * kBlock;
    for (size_t j = 0; j < kBlock; ++j) {
      block[j] = adr + j < stored_.size() ? stored_[adr + j] : 0xFF;
    }
    Reply(p, block, static_cast<uint16_t>(b * 4));
  }
}

}  // namespace nx::sim
