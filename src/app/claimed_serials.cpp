/*
 * Keeps the serial counter ahead of the numbers already claimed for a product, and claims numbers
 * for chips before they are started. ReadHighest asks the record, After works out the next usable
 * number, and the counter box is raised when it stands too low. CounterProduct in the session
 * remembers which product the counter was last checked against, and CounterAtTop that no number
 * was left for it; clearing CounterProduct forces a fresh look. Refused claims are collected first
 * and told by TellTaken, once the counter has been moved past the claims that succeeded.
 */
#include "app/claimed_serials.h"

#include <algorithm>

#include "app/commands_texts.h"
#include "base/number_text.h"
#include "base/text_format.h"
#include "data/project_file.h"
#include "link/serial_numbers.h"
#include "session/log_lines.h"
#include "session/production_record.h"

namespace nx::app {

namespace {

// Reads the box and not s.SnValue, because checks also run between commands, before
// PrepareOperation has copied the box into the session. Callers leave the counter alone when the
// text is no number.
std::optional<uint32_t> Counter(const session::Session& s) {
  const auto v = base::ParseNumberField(s.Ctl.SNEdit.Text, base::NumberField::Unsigned32);
  if (!v) return std::nullopt;
  return static_cast<uint32_t>(*v);
}

// Cut to 16 bits exactly as PrepareOperation cuts SnIncrement, so that both work with the same
// step: 65537 gives 1. Text that is no number counts as 1 here, while PrepareOperation stops the
// command for it.
uint32_t Step(const session::Session& s) {
  const auto v = base::ParseNumberField(s.Ctl.GainEdit.Text, base::NumberField::Unsigned32);
  return v ? static_cast<uint32_t>(*v & 0xFFFF) : 1;
}

// The first number a counter may take after `highest` (a step of 0 still moves past it),
// when a chip numbered with it still leaves the next number within 32 bits.
std::optional<uint32_t> After(const session::Session& s, uint32_t highest) {
  const auto next = link::NumberAfter(highest, std::max<uint32_t>(Step(s), 1));
  // With a step of 0x10, a highest of 0xFFFFFFD0 gives 0xFFFFFFE0, as 0xFFFFFFF0 still fits behind
  // it; a highest of 0xFFFFFFE0 gives nothing, because the number after 0xFFFFFFF0 would pass 32
  // bits.
  if (!next || !link::NumberAfter(*next, Step(s))) return std::nullopt;
  return next;
}

// Only forward: a counter already past (another channel's higher number) stays.
void MoveCounterTo(session::Session& s, uint32_t next) {
  if (next > s.SnValue) link::SetSerialCounter(s, next);
}

std::string NoneLeft(const std::string& product, uint32_t highest, uint32_t counter) {
  return base::Format(text::kClaimNoneLeft, product.c_str(), highest, counter);
}

std::string Now(const session::Session& s) {
  return session::UtcIsoTime(s.platform.UtcMs());
}

std::string HighestLine(const std::string& product, const seams::ClaimHolder& h) {
  return base::Format(text::kClaimHighest, product.c_str(), h.Number, h.Station.c_str(), h.Channel,
                      h.TimeUtc.c_str());
}

// An empty result has two meanings: with `ok` false the record could not be asked, which is logged
// here; with `ok` true nothing is claimed yet for the product.
std::optional<seams::ClaimHolder> ReadHighest(session::Session& s, const std::string& product,
                                              bool& ok) {
  const auto a = s.Rec.Claims->Highest(product);
  ok = a.Ok;
  if (!a.Ok) {
    session::AddInfoLine(s,
                         base::Format(text::kClaimHighestUnknown, product.c_str(), a.Error.c_str()),
                         session::LineKind::Warning);
  }
  return a.Highest;
}

// A refusal: the log, and a box that a script reports as the step's failure.
void Refuse(session::Session& s, const std::string& why) {
  session::AddInfoLine(s, why, session::LineKind::Failure);
  s.ui.ErrorBox(why);
}

// False means the channel must not start, but the two causes are told at different times: a failed
// request at once, a number held by another chip later, from its entry in `taken`.
bool ClaimRange(session::Session& s, int n, const seams::ClaimRequest& r, TakenClaims& taken) {
  const auto a = s.Rec.Claims->Claim(r);
  using R = seams::ClaimAnswer::Result;
  if (a.Outcome == R::Claimed) return true;
  if (a.Outcome == R::Failed) {
    Refuse(s, base::Format(text::kClaimUnreachable, n + 1, r.First, a.Error.c_str()));
    return false;
  }
  taken.push_back({n, r.Product, a.Taken});
  return false;
}

}  // namespace

std::string DefaultProduct(const session::Session& s) {
  const std::string& source = s.Rec.DataSource;
  const auto slash = source.find_last_of('/');
  std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
  // Data that came from no file (filled in the buffer) are the chip's own.
  if (name.empty()) name = s.Chip.ChipName;
  if (name.empty()) return {};
  // The address is shown as its 32-bit pattern, so 65520 becomes "@0x0000FFF0" and -16
  // "@0xFFFFFFF0". Text that is no number goes into the name as typed.
  const auto address = base::ParseNumberField(s.Ctl.AddrEdit.Text, base::NumberField::Signed32);
  return name + "@" +
         (address ? base::Format("0x%.8X", static_cast<uint32_t>(*address)) : s.Ctl.AddrEdit.Text);
}

std::string ProductName(const session::Session& s) {
  std::string typed = s.Ctl.ProductEdit.Text;
  // Text of blanks only is erased whole here, as the search gives npos; on the next line npos + 1
  // wraps to 0, which is harmless on an empty string, and the default name is used.
  typed.erase(0, typed.find_first_not_of(" \t"));
  typed.erase(typed.find_last_not_of(" \t") + 1);
  return typed.empty() ? DefaultProduct(s) : typed;
}

bool ClaimsOn(const session::Session& s) {
  return s.Rec.Claims != nullptr && s.Ctl.CheckBoxSN.Checked;
}

// True also covers the cases where nothing could be checked (claims off, no product, record not
// answering, no number in the box), so false has one meaning: no number is left.
bool FollowClaimedCounter(session::Session& s, bool starting) {
  if (!ClaimsOn(s)) return true;
  const std::string product = ProductName(s);
  if (product.empty()) return true;
  const bool followed = product == s.Rec.CounterProduct;
  bool ok = false;
  // Known already, unless the numbers have run out: then every start is refused.
  if (followed && !s.Rec.CounterAtTop) return true;
  const auto highest = ReadHighest(s, product, ok);
  if (!ok) return true;  // asked again before the next chip
  s.Rec.CounterProduct = product;
  // Cleared before the counter is judged again, so that a counter the operator has since set
  // higher lets runs start; it is set anew below if there is still no way forward.
  s.Rec.CounterAtTop = false;
  if (!highest) return true;
  if (!followed) session::AddInfoLine(s, HighestLine(product, *highest));
  const auto counter = Counter(s);
  // With a highest of 41 and a step of 1, a counter of 42 stays, while 41 or 7 becomes 42.
  if (!counter || *counter > highest->Number) return true;
  const auto next = After(s, highest->Number);
  if (!next) {
    s.Rec.CounterAtTop = true;
    const std::string why = NoneLeft(product, highest->Number, *counter);
    // Each refused start gets its box. Outside a start the warning is logged only at the first
    // look at a product, so repeated checks do not fill the log.
    if (starting) {
      Refuse(s, why);
    } else if (!followed) {
      session::AddInfoLine(s, why, session::LineKind::Warning);
    }
    return false;
  }
  session::AddInfoLine(s, base::Format(text::kClaimCounterRaised, *counter, *next),
                       session::LineKind::Warning);
  link::SetSerialCounter(s, *next);
  return true;
}

// Asks the record afresh on each call, without the CounterProduct shortcut, because another
// station may have claimed numbers since.
std::optional<seams::ClaimHolder> CounterAtOrBelowClaimed(session::Session& s) {
  if (!ClaimsOn(s)) return std::nullopt;
  const std::string product = ProductName(s);
  if (product.empty()) return std::nullopt;
  bool ok = false;
  const auto highest = ReadHighest(s, product, ok);
  if (!ok) return std::nullopt;
  s.Rec.CounterProduct = product;
  const auto counter = Counter(s);
  if (!highest || !counter || *counter > highest->Number) return std::nullopt;
  return highest;
}

bool ClaimChipNumber(session::Session& s, int n, uint32_t number, TakenClaims& taken) {
  if (!ClaimsOn(s)) return true;
  seams::ClaimRequest r;
  r.Product = ProductName(s);
  if (r.Product.empty()) {
    Refuse(s, base::Format(text::kClaimNoProduct, n + 1));
    return false;
  }
  r.First = number;
  r.Station = s.Rec.Station;
  r.Channel = n + 1;
  r.TimeUtc = Now(s);
  if (!ClaimRange(s, n, r, taken)) return false;
  // Marked only after the claim succeeded; a refused channel's Serial is not touched here.
  auto& sn = s.Ch[n].Serial;
  sn.Claimed = true;
  sn.Product = r.Product;
  return true;
}

// With last 104 and a step of 2 a counter of 104 goes to 106, while one at 110 stays.
void CounterPast(session::Session& s, uint32_t last) {
  // A run whose next number would pass 0xFFFFFFFF was refused before it started.
  if (const auto next = link::NumberAfter(last, s.SnIncrement)) MoveCounterTo(s, *next);
}

void TellTaken(session::Session& s, const TakenClaims& taken) {
  for (const auto& t : taken) {
    // Past everything claimed, here or elsewhere, so that the next start takes a free number.
    bool ok = false;
    const auto highest = ReadHighest(s, t.Product, ok);
    // The refused number is the floor if the record no longer answers. Refused at 50 with a
    // highest of 57 and a step of 1, the counter goes to 58; without an answer it goes to 51.
    uint32_t top = t.Holder.Number;
    if (highest && highest->Number > top) top = highest->Number;
    const auto& h = t.Holder;
    const auto next = After(s, top);
    if (!next) {
      Refuse(s, base::Format(text::kClaimTakenNoneLeft, t.Channel + 1, h.Number, t.Product.c_str(),
                             h.Station.c_str(), h.Channel, h.TimeUtc.c_str(), top));
      continue;
    }
    // Moved before the message is built, because the text names s.SnValue as the counter now
    // stands.
    MoveCounterTo(s, *next);
    Refuse(s, base::Format(text::kClaimTaken, t.Channel + 1, h.Number, t.Product.c_str(),
                           h.Station.c_str(), h.Channel, h.TimeUtc.c_str(), s.SnValue));
  }
}

DownloadClaims ClaimDownload(session::Session& s, std::array<bool, session::kChannels>& starting) {
  DownloadClaims claims;
  if (!ClaimsOn(s)) return claims;
  if (!FollowClaimedCounter(s, true)) {
    starting.fill(false);
    return claims;
  }
  const std::string product = ProductName(s);
  const uint32_t step = link::DownloadNumbers(s, 0).Step;
  const uint32_t count = link::DownloadNumbers(s, 0).Count;
  // A step of 0 would give every chip of the range the same number.
  if (count > 1 && step == 0) {
    Refuse(s, std::string(text::kClaimZeroStep));
    starting.fill(false);
    return claims;
  }
  auto& last = claims.Last;
  for (int n = 0; n < session::kChannels; ++n) {
    if (!starting[n]) continue;
    seams::ClaimRequest r;
    r.Product = product;
    if (r.Product.empty()) {
      Refuse(s, base::Format(text::kClaimNoProduct, n + 1));
      starting[n] = false;
      continue;
    }
    // As the download block hands them out.
    r.First = link::DownloadNumbers(s, n).First;
    r.Step = step;
    r.Count = count;
    r.Station = s.Rec.Station;
    r.Channel = n + 1;
    r.TimeUtc = Now(s);
    r.State = seams::kClaimOffline;
    if (!ClaimRange(s, n, r, claims.Taken)) {
      starting[n] = false;
      continue;
    }
    if (count > 1) {
      session::AddInfoLine(
          s, base::Format(text::kClaimOfflineRange, n + 1, product.c_str(), r.First, count, step));
    } else {
      session::AddInfoLine(s, base::Format(text::kClaimOfflineOpen, n + 1, r.First),
                           session::LineKind::Warning);
    }
    // First 100, count 5 and step 2 end at 108. Only claimed ranges count towards `Last`, and the
    // largest end wins.
    const uint32_t top = r.First + (count - 1) * step;  // checked to fit before the claims
    if (!last || top > *last) last = top;
  }
  return claims;
}

void AfterDownloadClaims(session::Session& s, const DownloadClaims& claims) {
  // Goes first, so that a refusal told next names a counter already past the claimed ranges.
  if (claims.Last) CounterPast(s, *claims.Last);
  TellTaken(s, claims.Taken);
}

// Checks even a product already followed, since a newly typed number can be too low again.
void SNEditExit(session::Session& s) {
  if (!ClaimsOn(s)) return;
  const std::string product = ProductName(s);
  const auto counter = Counter(s);
  if (product.empty() || !counter) return;
  bool ok = false;
  const auto highest = ReadHighest(s, product, ok);
  if (!ok) return;
  s.Rec.CounterProduct = product;
  if (!highest || *counter > highest->Number) return;
  const auto next = After(s, highest->Number);
  if (!next) {
    // The typed number stays in the box; the flag makes the next FollowClaimedCounter ask again
    // instead of taking the product as checked.
    s.Rec.CounterAtTop = true;
    Refuse(s, NoneLeft(product, highest->Number, *counter));
    return;
  }
  link::SetSerialCounter(s, *next);
  Refuse(s,
         base::Format(text::kClaimCounterRefused, *counter, product.c_str(), highest->Number,
                      highest->Station.c_str(), highest->Channel, highest->TimeUtc.c_str(), *next));
}

void LoadProjectKeepingClaims(session::Session& s) {
  data::LoadFromQuorixProjectClick(s);
  // The project may bring the same product with an older counter, which the shortcut in
  // FollowClaimedCounter would let pass.
  s.Rec.CounterProduct.clear();
  FollowClaimedCounter(s);
}

void ProductEditChange(session::Session& s) {
  s.Rec.CounterProduct.clear();
  // The result can be dropped: when no number is left, CounterAtTop makes the next start check
  // again and refuse.
  FollowClaimedCounter(s);
}

}  // namespace nx::app
