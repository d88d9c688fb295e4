#include "link/compare_read.h"

#include "base/text_format.h"
#include "data/buffer_compare.h"
#include "link/channel_ops.h"
#include "link/link_texts.h"
#include "session/log_lines.h"

namespace nx::link {

bool Comparing(const session::Session& s, int n) {
  return s.Cmp.Channel == n;
}

void CompareRaw(session::Session& s, std::span<const uint8_t> chunk) {
  data::CompareWithBuffer(s.Data.DataBuf, s.RawCount, chunk, s.Cmp);
}

std::string CompareSummary(const session::ChipComparison& cmp) {
  using Outcome = session::CompareOutcome;
  switch (cmp.Outcome) {
    case Outcome::Same:
      return base::Format(text::kCompareSame, cmp.Length);
    case Outcome::Different: {
      const auto& d = cmp.First.front();
      return base::Format(text::kCompareDifferent, static_cast<unsigned long long>(cmp.Differing),
                          cmp.Length, d.Address, d.Chip, d.Buffer);
    }
    case Outcome::Failed:
      return std::string(text::kCompareFailed);
    case Outcome::None:
      break;
  }
  return {};
}

void EndComparison(session::Session& s, int n, bool failed) {
  auto& cmp = s.Cmp;
  if (cmp.Channel != n) return;
  cmp.Channel = -1;
  s.ReadLen = cmp.KeptReadLen;
  using Outcome = session::CompareOutcome;
  cmp.Outcome = failed ? Outcome::Failed : cmp.Differing ? Outcome::Different : Outcome::Same;
  cmp.EndedChannel = n;
  ++cmp.Ended;
  const auto kind = cmp.Outcome == Outcome::Same ? session::LineKind::Info
                    : failed                     ? session::LineKind::Failure
                                                 : session::LineKind::Warning;
  const std::string summary = CompareSummary(cmp);
  session::AddChannelLine(s, n, summary, kind);
  // Differing bytes are a bad chip as much as a failed read: its panel and bar say so.
  const bool same = cmp.Outcome == Outcome::Same;
  auto& last = s.Ch[n].Last;
  last.Result = same ? session::ChannelOutcome::Kind::Ok : session::ChannelOutcome::Kind::Ng;
  last.Failure = same ? std::string() : summary;
  GaugeOf(s, n).Red = !same;
  s.ui.Changed();
}

}  // namespace nx::link
