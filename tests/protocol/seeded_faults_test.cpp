// Faults at a rate: drawn from a seed so that a failing soak can be replayed, at the rate
// asked, only on the replies each kind may touch, and each doing on the wire what its name
// says, as the program's own frame decoder and check see it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "core/fault_draw.h"
#include "core/unit.h"
#include "link/codec.h"
#include "link/packets.h"
#include "rig.h"
#include "support/wire_helpers.h"

namespace nxtest {
namespace {

using namespace nx::link;
using sim::FaultKind;
using sim::FaultRates;
using sim::InjectedFault;

const std::vector<uint8_t> kHello{0xC0, 0xA3, 0xA5, 0x35, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// One request and what came back for it.
struct Turn {
  bool hello = false;
  // Empty when the unit sent nothing, which silence and a hang-up have in common; hung_up tells
  // them apart.
  std::optional<std::vector<uint8_t>> chunk;
  int delay_ms = 0;
  bool hung_up = false;
  // Comparing all fields lets whole runs be compared as vectors, delays and hang-ups included.
  bool operator==(const Turn&) const = default;
};

// What the program's decoder and check make of a chunk.
struct Seen {
  uint8_t decode = 0;
  // The initial 0xFF keeps a frame that did not decode from passing for a good reply, whose result
  // is 0x00.
  uint8_t check = 0xFF;  // CheckReply's result when the frame decoded
  size_t length = 0;
};

// Puts a chunk through the same two steps as the program: SLIP decoding, then the reply check. The
// check runs on the bytes cut to the decoded length, and is left out when decoding failed.
Seen Look(const std::vector<uint8_t>& chunk) {
  std::vector<uint8_t> src(chunk);
  auto count = static_cast<uint16_t>(src.size());
  // The decoded length is a 16-bit value, so 65536 bytes hold whatever length it can report.
  std::vector<uint8_t> dst(65536);
  uint16_t length = 0;
  Seen seen;
  seen.decode = SlipDecode(src, count, dst, length);
  dst.resize(length);
  seen.length = length;
  if (seen.decode == kDecodeOk) seen.check = CheckReply(dst);
  return seen;
}

// The match is one-sided: asking for Corrupt also accepts Truncated, while asking for Truncated
// accepts that kind alone.
bool OfKind(const InjectedFault& f, FaultKind kind) {
  // The corrupt rate spoils a byte or cuts the packet short.
  return f.kind == kind || (kind == FaultKind::Corrupt && f.kind == FaultKind::Truncated);
}

// Feeds requests straight into a unit, without the program's receive path or timers in between.
// The harness serves to build one genuine request, and the tests then compare what units with
// different rates send back for the same traffic.
class SeededFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    session::ResetSession(s);
    h.port1.open = true;
    ChooseChip(s, "W25x05xx");
    app::PrepareOperation(s);
    // The program builds the blank check itself and the fake port records it, so the replayed
    // request has the exact bytes the program would send for this chip. The port must be open and
    // the chip chosen before this.
    SendChipCommand(s, 0, kPktChipCommand, kSubBlankCheck);
    blank_check_ = h.port1.written.back();
  }
  static sim::Unit With(const FaultRates& rates) {
    sim::Unit unit;
    unit.faults.rates = rates;
    return unit;
  }
  // Every fifth request asks for the identification, the others for a blank check of the
  // erased chip (a passing result); each is one reply. A unit that hangs up is put back.
  std::vector<Turn> Serve(sim::Unit& unit, int requests) {
    std::vector<Turn> turns;
    for (int i = 0; i < requests; ++i) {
      Turn t;
      // The count starts at 0 in each call, so the first request of any Serve is an
      // identification. Of 40 requests, numbers 0, 5 and so on up to 35 are identifications, which
      // makes 8 of them and 32 blank checks.
      t.hello = i % 5 == 0;
      unit.Receive(t.hello ? kHello : blank_check_);
      // The delay belongs to the reply still waiting, so it is read before NextChunk takes that
      // reply away.
      t.delay_ms = unit.NextDelayMs();
      std::vector<uint8_t> chunk;
      if (unit.NextChunk(chunk)) t.chunk = chunk;
      t.hung_up = unit.HangUpDue();
      // A unit that hung up ignores requests. Putting it back at once keeps one reply for each
      // request, so that a fault's reply number can serve as an index into the turns.
      if (t.hung_up) unit.Restart();
      turns.push_back(t);
    }
    return turns;
  }
  // Gives the five rates one common value and fixes the seed, so that a test can then change a
  // single field and know that the rest is equal.
  static FaultRates Every(double rate) {
    FaultRates r;
    r.seed = 20240611;
    r.hangup = r.silent = r.ng = r.corrupt = r.slow = rate;
    // Two replies for each silence leave plenty of traffic on which the other kinds can still be
    // drawn.
    r.silent_replies = 2;
    r.slow_min_ms = 100;
    r.slow_max_ms = 9000;
    return r;
  }

  Harness h;
  session::Session& s = h.s;
  std::vector<uint8_t> blank_check_;
};

TEST_F(SeededFaults, TheSameSeedAndTrafficGiveTheSameFaults) {
  // Over 600 requests a rate of 0.05 comes to about 30 hits for a kind, before the replies lost to
  // silences are taken off. That is enough for the check below that each kind turns up.
  const FaultRates rates = Every(0.05);
  sim::Unit a = With(rates), b = With(rates);
  const auto turns = Serve(a, 600);
  // The turns show that both units behaved alike on the wire; the comparison of the fault logs
  // then shows that they also recorded the same reasons.
  EXPECT_EQ(Serve(b, 600), turns);
  EXPECT_EQ(b.Injected(), a.Injected());
  // The replay covers every kind.
  for (FaultKind kind : {FaultKind::HangUp, FaultKind::Silent, FaultKind::Ng, FaultKind::Corrupt,
                         FaultKind::Truncated, FaultKind::Slow}) {
    EXPECT_TRUE(std::any_of(a.Injected().begin(), a.Injected().end(), [&](const InjectedFault& f) {
      return f.kind == kind;
    })) << sim::FaultName(kind);
  }

  // Changing either the seed or the unit number alone must change the sequence, so two units that
  // share a seed do not fail in step.
  FaultRates other_seed = rates, other_unit = rates;
  ++other_seed.seed;
  other_unit.unit = 2;
  sim::Unit c = With(other_seed), d = With(other_unit);
  Serve(c, 600);
  Serve(d, 600);
  EXPECT_NE(c.Injected(), a.Injected());
  EXPECT_NE(d.Injected(), a.Injected());
}

// The seed, the delay range and the silence length are still set here. With the rates at zero they
// must have no effect, so the unit matches one that was never configured.
TEST_F(SeededFaults, WithoutRatesTheUnitAnswersAsBefore) {
  sim::Unit plain, zero = With(Every(0));
  EXPECT_FALSE(zero.faults.rates.Any());
  EXPECT_EQ(Serve(zero, 50), Serve(plain, 50));
  EXPECT_TRUE(zero.Injected().empty());
}

struct KindCase {
  const char* name;
  // A pointer to member lets one test body set whichever rate its table row names.
  double FaultRates::*rate;
  FaultKind kind;
  bool on_identification;  // whether the identification reply may carry it
};

class Rates : public SeededFaults, public ::testing::WithParamInterface<KindCase> {};

// Removing one rate must not let its kind in through another. The remaining rates stay at 0.2, so
// faults are still being drawn while the kind under test is absent.
TEST_P(Rates, ZeroDrawsNoneOfTheKindWhileOthersAreDrawn) {
  FaultRates rates = Every(0.2);
  rates.*GetParam().rate = 0;
  sim::Unit unit = With(rates);
  Serve(unit, 300);
  // Without any faults the loop below would pass having checked nothing.
  ASSERT_FALSE(unit.Injected().empty());
  for (const auto& f : unit.Injected()) EXPECT_FALSE(OfKind(f, GetParam().kind)) << f.reply;
}

TEST_P(Rates, OneHitsEveryEligibleReply) {
  FaultRates rates;
  rates.*GetParam().rate = 1;
  rates.silent_replies = 1;  // each silence swallows its own reply only, so the next draws
  sim::Unit unit = With(rates);
  const auto turns = Serve(unit, 40);
  std::vector<int> expected, hit;
  // Builds the list of replies that must be hit. For Ng it leaves out the identifications and
  // holds 32 numbers, 1 to 4, 6 to 9 and so on; for the other rows it holds 0 to 39.
  for (int i = 0; i < 40; ++i) {
    if (!turns[i].hello || GetParam().on_identification) expected.push_back(i);
  }
  for (const auto& f : unit.Injected()) {
    EXPECT_TRUE(OfKind(f, GetParam().kind)) << sim::FaultName(f.kind);
    hit.push_back(f.reply);
  }
  // Comparing the lists in order catches a missed reply, a reply hit twice and a fault on a reply
  // that may not carry it. It also relies on the reply number running on across the restarts after
  // a hang-up.
  EXPECT_EQ(hit, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Rates,
    ::testing::Values(KindCase{"HangUp", &FaultRates::hangup, FaultKind::HangUp, true},
                      KindCase{"Silent", &FaultRates::silent, FaultKind::Silent, true},
                      KindCase{"Ng", &FaultRates::ng, FaultKind::Ng, false},
                      KindCase{"Corrupt", &FaultRates::corrupt, FaultKind::Corrupt, true},
                      KindCase{"Slow", &FaultRates::slow, FaultKind::Slow, true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct WireCase {
  const char* name;
  FaultRates rates;
  // Needed beside the rates because the corrupt rate yields two kinds, and each has its own
  // expectations.
  FaultKind kind;  // the faults whose replies are looked at
  // What the program sees of the faulty reply, given the reply without the fault.
  void (*expect)(const Turn& faulty, const Turn& clean, const InjectedFault& fault);
};

// Sets a single rate to 1 so that each reply allowed to carry the fault does so. The other
// settings matter only to the kind they belong to: the code to Ng, the range to Slow and the count
// to Silent.
FaultRates Rated(double FaultRates::*rate, uint8_t ng_code = 0x34) {
  FaultRates r;
  r.*rate = 1;
  r.ng_code = ng_code;
  r.slow_min_ms = 200;
  r.slow_max_ms = 12000;
  r.silent_replies = 1;
  return r;
}

class OnTheWire : public SeededFaults, public ::testing::WithParamInterface<WireCase> {};

// Serves the same traffic to a faulty and a plain unit and compares them reply by reply. Equal
// positions hold answers to the same request, so a difference comes from the fault.
TEST_P(OnTheWire, EachKindDoesWhatItSays) {
  sim::Unit plain, unit = With(GetParam().rates);
  const auto clean = Serve(plain, 40);
  const auto turns = Serve(unit, 40);
  int looked = 0;
  for (const auto& f : unit.Injected()) {
    // Under the corrupt rate the log mixes spoiled and shortened replies; each table row looks at
    // its own kind and passes over the other.
    if (f.kind != GetParam().kind) continue;
    ++looked;
    SCOPED_TRACE("reply " + std::to_string(f.reply));
    GetParam().expect(turns[f.reply], clean[f.reply], f);
  }
  // Fails the row if its kind never came up, since the expectations would then not have run.
  EXPECT_GT(looked, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OnTheWire,
    ::testing::Values(
        WireCase{"CorruptFailsTheCheck", Rated(&FaultRates::corrupt), FaultKind::Corrupt,
                 [](const Turn& faulty, const Turn& clean, const InjectedFault&) {
                   // A failed assertion leaves just this lambda, which is enough to keep the empty
                   // chunk from being read below.
                   ASSERT_TRUE(faulty.chunk);
                   const Seen seen = Look(*faulty.chunk);
                   EXPECT_EQ(seen.decode, kDecodeOk);
                   EXPECT_EQ(seen.check, kReplyCheckWrong);
                   // An equal length shows that the damage stayed inside the packet and did not
                   // disturb the framing, so the check alone has to catch it.
                   EXPECT_EQ(seen.length, Look(*clean.chunk).length);
                 }},
        WireCase{"TruncatedIsShortAndRefused", Rated(&FaultRates::corrupt), FaultKind::Truncated,
                 [](const Turn& faulty, const Turn& clean, const InjectedFault&) {
                   ASSERT_TRUE(faulty.chunk);
                   const Seen seen = Look(*faulty.chunk);
                   // Too short to be a frame at all, or a frame whose check fails.
                   EXPECT_TRUE(seen.decode == kDecodeBad || seen.check == kReplyCheckWrong);
                   EXPECT_LT(seen.length, Look(*clean.chunk).length);
                 }},
        WireCase{"NgCarriesVerifyFailed", Rated(&FaultRates::ng), FaultKind::Ng,
                 [](const Turn& faulty, const Turn& clean, const InjectedFault&) {
                   ASSERT_TRUE(faulty.chunk);
                   // The reply without the fault passes with 0x00, so the 0x34 seen next can only
                   // come from the injected fault.
                   EXPECT_EQ(Look(*clean.chunk).check, 0x00);
                   EXPECT_EQ(Look(*faulty.chunk).check, 0x34);
                 }},
        WireCase{"NgCarriesTheChosenCode", Rated(&FaultRates::ng, 0x60), FaultKind::Ng,
                 [](const Turn& faulty, const Turn&, const InjectedFault& f) {
                   ASSERT_TRUE(faulty.chunk);
                   EXPECT_EQ(Look(*faulty.chunk).check, 0x60);
                   // The log must name the code that went out, or a replay could not be matched to
                   // what the program reported.
                   EXPECT_EQ(f.code, 0x60);
                 }},
        WireCase{"SlowIsHeldBackUnaltered", Rated(&FaultRates::slow), FaultKind::Slow,
                 [](const Turn& faulty, const Turn& clean, const InjectedFault& f) {
                   // The delay is announced beside the reply and does not change it, so the bytes
                   // must equal those of the plain unit.
                   EXPECT_EQ(faulty.chunk, clean.chunk);
                   EXPECT_EQ(faulty.delay_ms, f.delay_ms);
                   EXPECT_GE(faulty.delay_ms, 200);
                   EXPECT_LE(faulty.delay_ms, 12000);
                   EXPECT_EQ(clean.delay_ms, 0);
                 }},
        WireCase{"SilentSendsNothing", Rated(&FaultRates::silent), FaultKind::Silent,
                 [](const Turn& faulty, const Turn&, const InjectedFault&) {
                   EXPECT_FALSE(faulty.chunk);
                   // This separates silence from a hang-up: nothing is sent in either case, but
                   // here the port stays up.
                   EXPECT_FALSE(faulty.hung_up);
                 }},
        WireCase{"HangUpSendsNothingAndDropsThePort", Rated(&FaultRates::hangup), FaultKind::HangUp,
                 [](const Turn& faulty, const Turn&, const InjectedFault&) {
                   EXPECT_FALSE(faulty.chunk);
                   EXPECT_TRUE(faulty.hung_up);
                 }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The range is 200 to 12000 ms. Roughly a seventh of it lies below 2000 and a sixth above 10000,
// so 200 evenly spread draws reach both ends, while delays bunched in the middle would fail.
TEST_F(SeededFaults, SlowRepliesDrawTheirDelaysFromTheRange) {
  sim::Unit unit = With(Rated(&FaultRates::slow));
  Serve(unit, 200);
  std::vector<int> delays;
  for (const auto& f : unit.Injected()) delays.push_back(f.delay_ms);
  const auto [lo, hi] = std::minmax_element(delays.begin(), delays.end());
  // Both sides of the program's time-outs come up within one range.
  EXPECT_LT(*lo, 2000);
  EXPECT_GT(*hi, 10000);
}

TEST_F(SeededFaults, ASilenceEndsAfterItsReplies) {
  FaultRates rates;
  rates.silent = 1;
  rates.silent_replies = 3;
  sim::Unit unit = With(rates);
  Serve(unit, 1);
  // The silence already under way is kept in the unit, apart from the rates, so clearing the rate
  // does not cut it short.
  unit.faults.rates.silent = 0;  // no fresh silence, and no other draw
  // The reply that drew it and two more are swallowed.
  const auto turns = Serve(unit, 4);
  EXPECT_FALSE(turns[0].chunk);
  EXPECT_FALSE(turns[1].chunk);
  EXPECT_TRUE(turns[2].chunk);
  EXPECT_TRUE(turns[3].chunk);
  // The two replies swallowed afterwards belong to the first fault and add no entries of their
  // own.
  EXPECT_EQ(unit.Injected().size(), 1u);
}

TEST_F(SeededFaults, ASilenceWithoutEndLastsUntilTheUnitIsPutBack) {
  FaultRates rates;
  rates.silent = 1;
  // The silence length is left at its default here, and that default means a silence without end.
  sim::Unit unit = With(rates);
  Serve(unit, 1);
  unit.faults.rates.silent = 0;
  unit.faults.rates.slow = 0.5;  // draws go on, yet nothing is sent
  for (const auto& t : Serve(unit, 30)) EXPECT_FALSE(t.chunk);
  unit.Restart();
  // Restart lifts the silence but keeps the rates, so they are cleared separately to make the next
  // reply free of faults.
  unit.faults.rates = {};
  EXPECT_TRUE(Serve(unit, 1)[0].chunk);
}

TEST_F(SeededFaults, AUnitThatHungUpHearsNothingUntilPutBackWithItsChipIntact) {
  FaultRates rates;
  rates.hangup = 1;
  sim::Unit unit = With(rates);
  unit.SetChip(0, 4096);
  // One byte that is not erased marks the chip, to show later that the restart did not replace its
  // contents.
  unit.Memory()[17] = 0x5A;
  unit.Receive(blank_check_);
  ASSERT_TRUE(unit.HangUpDue());
  // With the rates gone, the missing answer below can only be due to the hang-up.
  unit.faults.rates = {};
  const int replies = unit.RepliesSent();
  unit.Receive(kHello);
  EXPECT_FALSE(unit.HasOutput());
  // A request the unit does not hear must not use up a reply number, or later draws would shift
  // and a replay would no longer match.
  EXPECT_EQ(unit.RepliesSent(), replies);
  unit.Restart();
  EXPECT_FALSE(unit.HangUpDue());
  unit.Receive(kHello);
  std::vector<uint8_t> chunk;
  ASSERT_TRUE(unit.NextChunk(chunk));
  std::string text = "VarnixNX-Plus";
  // A full identification that the program's own check accepts shows that the unit is working
  // again, not merely sending.
  EXPECT_EQ(CheckIdentification(DecodeFrame(chunk), text), 0);
  EXPECT_EQ(unit.Memory()[17], 0x5A);
}

class RateKept : public ::testing::TestWithParam<double> {};

// Asks the draw directly, without a unit, so that 20000 replies cost little and nothing else can
// affect the count.
TEST_P(RateKept, OverManyReplies) {
  FaultRates rates;
  rates.seed = 99;
  rates.hangup = GetParam();
  constexpr int kReplies = 20000;
  int hits = 0;
  for (int n = 0; n < kReplies; ++n) hits += sim::DrawFault(rates, n, false).has_value();
  // At a rate of 0.5 the standard deviation of the share over 20000 draws is about 0.0035, so
  // 0.012 allows a little over three of them. The seed is fixed, so the result is the same on each
  // run.
  EXPECT_NEAR(static_cast<double>(hits) / kReplies, GetParam(), 0.012);
}

INSTANTIATE_TEST_SUITE_P(Table, RateKept, ::testing::Values(0.001, 0.01, 0.1, 0.5, 0.9));

// What the program makes of them, on the channel whose unit misbehaves.
struct ProgramCase {
  const char* name;
  FaultRates rates;
  const char* message;
};

class SeenByTheProgram : public ::testing::TestWithParam<ProgramCase> {};

// Here the replies go through the whole program. Only the first unit misbehaves; the second runs
// the same blank check at the same time and shows that a fault on one channel does not spill over
// to the other.
TEST_P(SeenByTheProgram, EndsTheOperationWithTheMessage) {
  Rig rig;
  session::Session& s = rig.s;
  ChooseChip(s, "W25x05xx");
  rig.unit1.faults.rates = GetParam().rates;
  app::BlankCheck1Click(s);
  // Both channels must have started, or the clean result expected of the second would say nothing.
  ASSERT_TRUE(rig.Busy(0) && rig.Busy(1));
  ASSERT_GE(rig.Run(), 0);
  // Comparing the whole list also demands that the box appears once, although each eligible reply
  // of the unit is faulty.
  EXPECT_EQ(rig.ui.error_boxes, std::vector<std::string>{GetParam().message});
  EXPECT_EQ(rig.ChannelLines(0), (std::vector<std::string>{"操作失败！", GetParam().message}));
  EXPECT_EQ(rig.ChannelLines(1), (std::vector<std::string>{"芯片为空！", "操作成功！"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SeenByTheProgram,
    ::testing::Values(ProgramCase{"Ng", Rated(&FaultRates::ng), "芯片校验和不正确！"},
                      ProgramCase{"NgChosen", Rated(&FaultRates::ng, 0x60),
                                  "接口错误或芯片未连接！"},
                      ProgramCase{"Corrupt", Rated(&FaultRates::corrupt), "数据包校验错误！"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(SeededFaultsOnItsOwn, AChipProgrammedStandAloneFailsWithTheNgCode) {
  Rig rig;
  session::Session& s = rig.s;
  ChooseChip(s, "W25x05xx");
  LoadPattern(s, 64 * 1024, 3);
  // With the first channel left out, the download and the cycles that follow concern the second
  // unit alone.
  rig.LeaveUnidentified(0);
  rig.unit2.options.cycles = 2;
  rig.unit2.faults.rates = Rated(&FaultRates::ng, 0x41);
  app::SpdBtnDownLoadClick(s);
  ASSERT_GE(rig.Run(), 0);
  ASSERT_TRUE(rig.unit2.Injected().empty());  // a download is no chip operation
  while (rig.unit2.RunCycle()) rig.Deliver();
  // Two cycles at a rate of 1 give two faults, and the log must then show two failures with the
  // code 0x41.
  ASSERT_EQ(rig.unit2.Injected().size(), 2u);
  const auto lines = rig.ChannelLines(1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "Channel 2 : Progrmming Completed : Failed : Error=0x41!"),
            2);
}

}  // namespace
}  // namespace nxtest
