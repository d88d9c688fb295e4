#include "session/session.h"

namespace nx::session {

void ResetSession(Session& s) {
  s.Data.ShowFileSum = 0;
  s.BurstHalf = 0;
  s.BulkDownload = 0;
  s.Chip.LargeFlash = false;
  s.RawRead = 0;
  for (auto& ch : s.Ch) ch.RawPush = 0;
  s.Chip.PageEraseChip = false;
  s.DataLoaded = 0;
  s.ChipSelected = 0;

  s.Chip.ChipSize = 2048;
  s.Chip.ChipFamily = 0;
  s.Chip.ChipCode = 0;
  s.Chip.PageSize = 8;
  s.Chip.I2cAddrMode = 0;
  s.Chip.DevAddress = 0xA0;
  s.Chip.ProtectByte = 0;
  s.Chip.SpareByte = 32;
  s.SpareWord = 8192;

  s.Data.ChipStartAdr = 0;
  s.Data.ChipEndAdr = 0;
  s.RawCount = 0;
  s.RawTimeOut = 0;
  s.RawDeferred = 0;
  s.OkTotal = 0;
  s.NgTotal = 0;
  s.OpFlags = 0;
  s.SpareByte2 = 0;
  s.AutoDetect = 0;
  s.RememberedPort.clear();

  s.Ch[0].Comm = s.Ports[0];
  s.Ch[0].Gauge = &s.Ctl.GaugeBar1;
  s.Ch[1].Comm = s.Ports[1];
  s.Ch[1].Gauge = &s.Ctl.GaugeBar2;

  for (int n = 0; n < kChannels; ++n) {
    auto& ch = s.Ch[n];
    ch.Connected = 0;
    ch.AutoSeq = 0;
    ch.Busy = 0;
    ch.GaugeTick = 0;
    ch.CurCmd = session::kCmdIdle;
    ch.EndAdr = 0;
    ch.CurAdr = 0;
    ch.BulkStart = 0;
    ch.Silent = false;
    ch.SearchTicks = 0;
    ch.Last = {};
    s.ChannelNg[n] = 0;
    s.ChannelOk[n] = 0;
  }

  s.Data.DataBuf.FillAll(base::DataBuffer::kErased);
}

void DropLoadedData(Session& s) {
  // The bytes in DataBuf stay as they are; clearing the flag is what takes them out of use.
  s.DataLoaded = 0;
  s.Ctl.ProductEditX.Text.clear();
  s.Ctl.StatusPanels[0] = kAccPanelEmpty;
  s.Ctl.StatusPanels[1] = kCrcPanelEmpty;
}

bool HoldsOwnSerial(const Session& s, int n) {
  const auto& sn = s.Ch[n].Serial;
  return sn.On && sn.BufCrc16 == s.Data.ChipCrc16 && sn.BufAcc32 == s.Data.ChipAcc32;
}

}  // namespace nx::session
