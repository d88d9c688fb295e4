// The read-size and address-write dialogs: what their showing and their OK do.
#pragma once

#include "base/text.h"
#include "session/session.h"

namespace nx::app {

inline constexpr base::Text kRadioBtnRCP = NX_TR("app", "按芯片实际大小读取数据");
inline constexpr base::Text kRadioBtnRFIL = NX_TR("app", "按加载的数据文件大小读取数据");
inline constexpr const char* kAddressBeyondRange =
    "'%.100s' is beyond the address range 0x0000 to 0xFFFF";
inline constexpr const char* kAddressWriteTooLong =
    "Data to Write: at most %zu characters fit into one packet.";

// TRdSetForm
void RdSetFormShow(session::Session& s);
// The operator chose one of the two sizes (true: the loaded file's).
void RdSetChoose(session::Session& s, bool file_size);
void RdSetBitBtn1Click(session::Session& s);

// TSetAdrForm. False when the values were refused (the error box has been shown) and
// the dialog stays open.
bool SetAdrBitBtn1Click(session::Session& s);

}  // namespace nx::app
