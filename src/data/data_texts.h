// The texts of the data subsystem: dialogs, messages and log lines, in one place.
#pragma once

#include "base/text.h"

namespace nx::data::text {

// Pairs of a shown name and its patterns, split by '|'; the patterns of one pair are split by ';'.
// Adding or moving a pair shifts the positions that kOpenFilterIndex counts.
inline constexpr const char* kOpenFilter =
    "All Files (*.*)|*.*|All Binary Files (*.Bin)|*.Bin|All Intel Hex Files (*.Hex)|*.Hex|"
    "All Motorola Hex Files(*.S19,*.Sxx)|*.S19;*.Sx|"
    "All Hex/Binary Files (*.Hex,*.S1*,*.Bin)|*.Hex;*.S1*;*.Bin";
// Counted from 1 as file dialogs do, so 5 picks the last pair, hex and binary files together.
inline constexpr int kOpenFilterIndex = 5;
inline constexpr const char* kOpenDefaultExt = "*.Hex;*.S1*;*.Bin";
inline constexpr const char* kSaveFilter = "All Binary Files(*.BIN)|*.BIN";
inline constexpr const char* kSaveDefaultExt = "bin";
inline constexpr const char* kSaveHexFilter = "All Intel Hex Files(*.HEX)|*.HEX";
inline constexpr const char* kSaveHexDefaultExt = "hex";

inline constexpr const char* kLoadObjectFile = "Load object file : %s";
inline constexpr const char* kReadFileDataError = "Read File Data Error!";
// A data file that is not wholly read is not loaded: the file, its line and why.
inline constexpr base::Text kLoadRefused = NX_TR("data", "文件\"%s\"第%llu行%s，文件未加载！");
inline constexpr base::Text kLoadEmpty = NX_TR("data", "文件\"%s\"中没有数据，文件未加载！");
inline constexpr base::Text kLoadCutShort =
    NX_TR("data", "文件\"%s\"没有结束记录，文件可能不完整，文件未加载！");
inline constexpr base::Text kNoEndRecord =
    NX_TR("data", "警告：文件\"%s\"没有结束记录（S7/S8/S9），请确认文件是否完整！");
// The lowest address of the file's data, and the chip's last address.
inline constexpr base::Text kLoadNothingForChip = NX_TR(
    "data", "文件\"%s\"中没有本芯片的数据（数据从地址0x%.6x起，芯片尾地址0x%.6x），文件未加载！");
inline constexpr base::Text kRefusedNoMark = NX_TR("data", "不是以\"%c\"开头的记录");
inline constexpr base::Text kRefusedBadExtended = NX_TR("data", "扩展地址记录的地址域不为0");
inline constexpr base::Text kRefusedBadSum = NX_TR("data", "校验和错误");
inline constexpr base::Text kRefusedBadType = NX_TR("data", "记录类型不正确");
inline constexpr base::Text kRefusedBeyondBuffer = NX_TR("data", "地址超出数据缓冲区");
inline constexpr base::Text kRefusedShort = NX_TR("data", "记录不完整");
inline constexpr base::Text kRefusedBadDigit = NX_TR("data", "含有非十六进制字符");
inline constexpr base::Text kRefusedOddDigits = NX_TR("data", "有不成对的十六进制字符");
inline constexpr base::Text kRefusedLongLine = NX_TR("data", "超过255个字符");
// Data the chip range leaves out of a load: how many bytes, from which address.
inline constexpr base::Text kBeyondChip =
    NX_TR("data", "警告：文件中有%llu字节数据超出芯片容量（从地址0x%.6x起），不会写入芯片！");
inline constexpr base::Text kFileStart = NX_TR("data", "目标文件首地址 = 0x%.6x.");
inline constexpr base::Text kFileEnd = NX_TR("data", "目标文件尾地址 = 0x%.6x.");
inline constexpr const char* kFileAccSum = "File ACC CheckSum  = 0x%.8x.";
inline constexpr base::Text kChipStart = NX_TR("data", "目标芯片首地址 = 0x%.6x.");
inline constexpr base::Text kChipEnd = NX_TR("data", "目标芯片尾地址 = 0x%.6x.");
inline constexpr const char* kActualStart = "Actual Data Start Address = 0x%.6x.";
inline constexpr const char* kActualEnd = "Actual Data End Address   = 0x%.6x.";
inline constexpr const char* kActualSize = "Actual Data Size in Byte  = %u B.";

// Four digits are a minimum, not a cut: only a value already reduced to 16 bits keeps the panel's
// width.
inline constexpr const char* kAccPanel = "ACC CheckSum : 0x%.4x";
inline constexpr const char* kCrcPanel = "CRC CheckSum : 0x%.4x";
inline constexpr const char* kChipAcc32 = "Chip ACC32 CheckSum  = 0x%.8x.";
inline constexpr const char* kChipAccCrc = "Chip ACC/CRC CheckSum  = 0x%.4x/0x%.4x.";
inline constexpr const char* kReadEnd = "Read Data End Address : 0x%.8x.";
inline constexpr const char* kReadAcc32 = "Read Chip ACC32 CheckSum  = 0x%.8x.";

inline constexpr base::Text kNothingToSave = NX_TR("data", "没有数据需要保存!");
inline constexpr base::Text kSaved = NX_TR("data", "文件\"%s\"已保存！");
// First the last address asked for, then the limit it exceeds; swapped, the message would
// contradict itself.
inline constexpr base::Text kSaveBeyondBuffer =
    NX_TR("data", "保存范围超出数据缓冲区：尾地址 0x%.8x > 0x%.8x，文件未保存！");

inline constexpr const char* kPrjSaveFilter = "All Quorix Project Files(*.QRP)|*.QRP";
inline constexpr const char* kPrjOpenFilter = "All Quorix Project Files (*.QRP)|*.QRP";
inline constexpr const char* kPrjDefaultExt = "QRP";
inline constexpr const char* kPrjSaved = "Quorix Project file of %s has been saved!";
inline constexpr const char* kPrjLoad = "Load Project file \"%s\"";
inline constexpr const char* kPrjBadHeader = "> Invalid File format for Quorix Project file!";
inline constexpr const char* kPrjBadSignature = "> File is not the Quorix_NX Project file!";
inline constexpr const char* kPrjBadSection = "> Data is Corrupted 2!";
inline constexpr const char* kPrjOutsideBuffer =
    "> Project data 0x%llx..0x%llx lie outside the data buffer: no data loaded!";
inline constexpr const char* kPrjTruncated = "%s: Read beyond end of file";
// A project whose fields cannot be, or whose data are not those its sums were taken of.
inline constexpr base::Text kPrjDamaged = NX_TR("data", "工程文件已损坏（%s），文件未加载！");
inline constexpr base::Text kPrjNoSize = NX_TR("data", "芯片容量为0");
inline constexpr base::Text kPrjWrongFamily = NX_TR("data", "芯片类型代码%u不是芯片%s的代码%u");
inline constexpr base::Text kPrjSizeBeyondChip = NX_TR("data", "芯片容量%u字节大于芯片的%u字节");
inline constexpr base::Text kPrjRangeBeyondChip =
    NX_TR("data", "芯片范围0x%.6x..0x%.6x超出芯片的%u字节");
inline constexpr base::Text kPrjSumsDiffer =
    NX_TR("data",
          "数据与文件中的校验和不符：文件ACC32/ACC/CRC = 0x%.8x/0x%.4x/0x%.4x，"
          "数据 = 0x%.8x/0x%.4x/0x%.4x");

// The data view's search and in-place edits.
inline constexpr base::Text kViewCursor = NX_TR("data", "光标地址：0x%.8x");
// Goes through DataViewForm::MoveCursor like kViewCursor, which supplies one address and nothing
// else, so a further placeholder would have no value.
inline constexpr base::Text kViewFound = NX_TR("data", "找到：0x%.8x");
inline constexpr base::Text kFindNothingTyped = NX_TR("data", "请输入要查找的内容！");
inline constexpr base::Text kFindNotFound = NX_TR("data", "在芯片范围内没有找到\"%s\"！");
inline constexpr base::Text kNotHexBytes = NX_TR("data", "\"%s\"不是十六进制字节（如 A5 5A 00）！");
inline constexpr base::Text kEditNothingTyped = NX_TR("data", "请输入要写入的十六进制字节！");
// Takes the first address, the last address and the highest one allowed, in that order.
inline constexpr base::Text kEditBeyondChip =
    NX_TR("data", "写入范围0x%.8x..0x%.8x超出芯片尾地址0x%.8x，数据未修改！");
inline constexpr base::Text kEdited = NX_TR("data", "地址0x%.8x起修改%u字节数据.");
inline constexpr base::Text kEditUndone = NX_TR("data", "撤销地址0x%.8x起%u字节数据的修改.");
inline constexpr base::Text kNothingToUndo = NX_TR("data", "没有可撤销的修改！");
// Added once to the data's source in production rows once the operator has changed bytes;
// a record value, so it keeps its words in every language.
inline constexpr const char* kEditedSource = "（已修改）";

// Each digit stands over the first digit of its byte: a row opens with eleven characters of
// address, then a byte takes four, a blank, two digits and a blank. A change to the formats in
// ScreenLines has to be followed here.
inline constexpr const char* kDataViewHeader =
    "            0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F";

}  // namespace nx::data::text
