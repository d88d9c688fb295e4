// nxsim: one or two programmer units on pseudo-terminals.
#include <getopt.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "nxsim/fault_log.h"
#include "nxsim/make_image.h"
#include "nxsim/pty_unit.h"

namespace {

using nx::sim::PtyUnit;

// Carries orders from the signal handler to the poll loop in main: OnSignal writes to end 1, the
// loop reads from end 0. A pipe is used because poll can wait on it together with the units'
// ports.
int g_signal_pipe[2] = {-1, -1};

// One byte is sent per signal. The values start at 1, so the 0 that main puts in its variable
// before reading matches none of them.
enum SignalOrder : char { kEnd = 1, kOneMoreCycle = 2, kDumpNow = 3 };

// A handler may call only async-signal-safe functions, and write is one. Dumping, adding chips and
// stopping are therefore left to the loop in main. SIGTERM and SIGINT share the last case, kEnd.
void OnSignal(int sig) {
  const char c = sig == SIGUSR1 ? kOneMoreCycle : sig == SIGUSR2 ? kDumpNow : kEnd;
  [[maybe_unused]] auto n = write(g_signal_pipe[1], &c, 1);
}

const char kUsage[] =
    "Usage: nxsim [options]\n"
    "       nxsim make-image [--version V] [--payload FILE] [--out FILE]\n"
    "Serves programmer units on pseudo-terminals, as the hardware answers on its\n"
    "USB serial port. Each unit's port path is printed as 'unit N: PATH'.\n"
    "\n"
    "  --units N            number of units, 1 or 2 (default 1)\n"
    "  --link PATH          make a symlink PATH to the unit's port; %d in PATH\n"
    "                       becomes the unit number (needed for two units)\n"
    "  --version V          firmware version in the identification (default 3.05)\n"
    "  --model TEXT         model text of the identification (default VarnixNX-Plus)\n"
    "  --ok-code C          success code of the replies, 0 or 6 (default 0)\n"
    "  --load FILE          chip memory of the unit at start (%d: unit number)\n"
    "  --load-spare FILE    spare bytes of a 528-byte-page chip at start, 16 a page\n"
    "  --dump FILE          write the unit's chip memory to FILE at exit (%d: unit number)\n"
    "  --dump-spare FILE    write the spare bytes of a 528-byte-page chip to FILE at exit\n"
    "  --line-rate          pace both directions as a 2,000,000-baud 8N2 line does\n"
    "\n"
    "Stand-alone work (after a download, when the program sends 0x8A):\n"
    "  --cycles N           program N chips on its own, each followed by its reports\n"
    "  --cycle-fail-at K    chip K (counted from 0) fails (default: none)\n"
    "  --cycle-code C       the failure code of that chip (default 0x31)\n"
    "  --cycle-ms MS        pause before each chip (default 200)\n"
    "  SIGUSR1              one more chip on every unit that works on its own\n"
    "\n"
    "A firmware upgrade (blocks 0xB7, then 0x8A) changes the version the unit reports;\n"
    "'nxsim make-image' writes the image file the program sends (see its --help).\n"
    "\n"
    "Misbehaviour (replies are counted from 0, the identification included):\n"
    "  --fault-unit N       apply the options below to unit N only (default: every unit)\n"
    "  --silent-from K      send nothing from reply K on\n"
    "  --error-at K         reply K is a result reply with the code of --error-code\n"
    "  --error-code C       the code for --error-at (default 0x2D)\n"
    "  --bad-check-at K     reply K carries a wrong check value\n"
    "  --noise-at K         noise bytes go out just before reply K\n"
    "  --split N            send replies in chunks of at most N bytes\n"
    "  --merge              send pending replies together in one chunk\n"
    "  --raw-stop-after N   end a raw chip stream after N bytes\n"
    "  --bad-sum-at K       acknowledge burst pair K of a bulk download with a wrong sum\n"
    "  --status-register S  the chip's status register, as its chip-ID read returns it\n"
    "                       (default 0x00; 0x0C sets block protection BP1 and BP0)\n"
    "  --chip-fault KIND    the chip programmed wrongly, found by each verify: stuck-bit\n"
    "                       (a 0 bit stays 1), unerased (a 1 bit reads 0), blocks-erased\n"
    "                       (a 4 KiB block stays 0xFF) or mixed (bits wrong both ways)\n"
    "\n"
    "Faults at a rate (a chance P from 0 to 1), drawn from one seed: the same seed and\n"
    "the same traffic give the same faults. Each reply carries at most one, the first\n"
    "of this list; raw chip streams are not replies. --fault-unit applies here too.\n"
    "  --fault-seed N       the seed (default 1); each unit draws a stream of its own\n"
    "  --hangup-rate P      per reply: the unit closes its port instead, as a pulled\n"
    "                       cable, and comes back on a new one; --link follows it\n"
    "  --hangup-ms MS       how long it stays away (default 1000)\n"
    "  --silent-rate P      per reply: the unit stops answering from it on, until its\n"
    "                       next hang-up\n"
    "  --silent-replies N   a silence ends by itself after N swallowed replies\n"
    "  --ng-rate P          per passing result of a chip operation (erase, blank check,\n"
    "                       verify, address write, a stand-alone chip): it fails\n"
    "  --ng-code C          the code of such a failure (default 0x34, verify failed)\n"
    "  --corrupt-rate P     per reply: one byte spoilt or, for half of them, the packet\n"
    "                       cut short in a whole frame; either fails the frame check\n"
    "  --slow-rate P        per reply: it is held back by --slow-ms\n"
    "  --slow-ms MS|LO-HI   the delay, or a range to draw it from (default 1000)\n"
    "  --fault-log FILE     the fault lines in FILE as well, and the counts at exit\n"
    "Each fault is told on standard error as 'fault unit=U reply=N kind=K ... t=SECONDS';\n"
    "at exit 'faults unit=U seed=S hangup=N silent=N ng=N corrupt=N truncated=N slow=N'.\n"
    "\n"
    "  SIGUSR2              write the --dump and --dump-spare files now; the units go\n"
    "                       on. Each file is written under a temporary name and renamed,\n"
    "                       so a reader never sees half of one.\n"
    "Ends cleanly on SIGTERM or SIGINT: memory dumped, links removed.\n"
    "  -h, --help           this text\n";

// Only the first %d is replaced: "nx%d.bin" for unit 2 gives "nx2.bin". A pattern without %d comes
// back unchanged, which means the same path for every unit.
std::string ForUnit(std::string pattern, int unit) {
  auto at = pattern.find("%d");
  if (at != std::string::npos) pattern.replace(at, 2, std::to_string(unit));
  return pattern;
}

// Ends the process with status 2 on bad text, so callers use the result without a check. Base 0
// lets the prefix choose the notation: 45 and 0x2D are the same number, while 010 is octal and
// gives 8.
long Number(const char* text, const char* option) {
  char* end = nullptr;
  // strtol tells an overflow through errno but does not clear it on success, so an old error would
  // look like a new one. The other two tests below catch text without digits and trailing
  // characters, as in "12x".
  errno = 0;
  long v = std::strtol(text, &end, 0);
  if (errno != 0 || end == text || *end != '\0') {
    std::fprintf(stderr, "nxsim: %s needs a number, not '%s'\n", option, text);
    std::exit(2);
  }
  return v;
}

uint64_t Seed(const char* text, const char* option) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text, &end, 0);
  // strtoull takes a minus sign and wraps the value, which would turn -1 into 2^64 - 1 without an
  // error. Text that begins with a minus is therefore refused separately.
  if (errno != 0 || end == text || *end != '\0' || text[0] == '-') {
    std::fprintf(stderr, "nxsim: %s needs a number, not '%s'\n", option, text);
    std::exit(2);
  }
  return v;
}

double Rate(const char* text, const char* option) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text, &end);
  // The range test is written as a negation because strtod also accepts "nan". Every comparison
  // with NaN is false, so this form refuses it, where v < 0 || v > 1 would let it through.
  if (errno != 0 || end == text || *end != '\0' || !(v >= 0 && v <= 1)) {
    std::fprintf(stderr, "nxsim: %s needs a chance from 0 to 1, not '%s'\n", option, text);
    std::exit(2);
  }
  return v;
}

// MS, or LO-HI.
void Delay(const char* text, const char* option, int& lo, int& hi) {
  const std::string s(text);
  // The search skips the first character so that a leading minus remains a sign: "-5" is read as
  // one number and refused below as negative. "100-300" gives lo 100 and hi 300; "500" has no dash
  // and sets both to 500.
  const auto dash = s.find('-', 1);
  lo = static_cast<int>(Number(s.substr(0, dash).c_str(), option));
  hi = dash == std::string::npos ? lo : static_cast<int>(Number(s.c_str() + dash + 1, option));
  // Equal ends are allowed and mean a fixed delay; a reversed range such as 300-100 is refused.
  if (lo < 0 || hi < lo) {
    std::fprintf(stderr, "nxsim: %s needs MS or LO-HI, not '%s'\n", option, text);
    std::exit(2);
  }
}

bool LoadMemory(nx::sim::Unit& unit, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  // A file longer than kMaxMemory is cut here without a message. The length that remains is also
  // the size given to SetChip, so the loaded file decides how large the chip is.
  bytes.resize(std::min<size_t>(bytes.size(), nx::sim::Unit::kMaxMemory));
  unit.SetChip(0, static_cast<uint32_t>(bytes.size()));
  // std::copy checks no bounds, so Memory() must hold at least bytes.size() bytes at this point.
  std::copy(bytes.begin(), bytes.end(), unit.Memory().begin());
  return true;
}

bool LoadSpare(nx::sim::Unit& unit, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto& spare = unit.Spare();
  // The shorter of file and buffer decides: a short file leaves the remaining spare bytes as they
  // were, and the surplus of a long one is dropped.
  std::copy_n(bytes.begin(), std::min(bytes.size(), spare.size()), spare.begin());
  return true;
}

// A reader (a test waiting for the file to appear) must never see half of it.
bool WriteWhole(const std::string& path, const uint8_t* data, size_t n) {
  // The temporary file lies beside the target so that both are on one file system; rename cannot
  // move a file across two.
  const std::string part = path + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
    // Closing flushes what is still buffered, so a full disk shows in the stream state tested
    // next, before the rename. A file that could not be opened fails the same test.
    out.close();
    if (!out) {
      unlink(part.c_str());
      return false;
    }
  }
  // rename replaces an existing target in one step. If it fails, the old target keeps its content
  // and the temporary file is removed.
  if (std::rename(part.c_str(), path.c_str()) == 0) return true;
  unlink(part.c_str());
  return false;
}

bool DumpSpare(const nx::sim::Unit& unit, const std::string& path) {
  const auto& spare = unit.Spare();
  // There are 16 spare bytes for each 512 bytes of memory, hence the division by 32: a chip size
  // of 1048576 gives 32768 bytes. With a chip size of 0 the whole buffer is written.
  const size_t n =
      std::min<size_t>(spare.size(), unit.ChipSize() ? unit.ChipSize() / 32 : spare.size());
  return WriteWhole(path, spare.data(), n);
}

bool DumpMemory(const nx::sim::Unit& unit, const std::string& path) {
  const auto& m = unit.Memory();
  // The dump ends at the chip's size, or at the end of the memory if that comes first. A chip size
  // of 0 gives nothing to cut by, so the entire memory is written.
  const size_t n = std::min<size_t>(m.size(), unit.ChipSize() ? unit.ChipSize() : m.size());
  return WriteWhole(path, m.data(), n);
}

// Each unit's --dump and --dump-spare files; false when one could not be written.
bool DumpAll(const std::vector<std::unique_ptr<PtyUnit>>& served, const std::string& memory,
             const std::string& spare) {
  // A failed write is noted here and the loop continues, so one bad path does not cost the
  // remaining dumps.
  bool ok = true;
  for (size_t i = 0; i < served.size(); ++i) {
    const int u = static_cast<int>(i + 1);
    using Dump = bool (*)(const nx::sim::Unit&, const std::string&);
    // Pairing each pattern with its function lets both dumps share the code below. DumpMemory and
    // DumpSpare must keep the same signature for this.
    const std::pair<const std::string*, Dump> dumps[] = {{&memory, DumpMemory},
                                                         {&spare, DumpSpare}};
    for (const auto& [pattern, dump] : dumps) {
      // An empty pattern means that the option was not given.
      if (pattern->empty()) continue;
      const std::string path = ForUnit(*pattern, u);
      if (!dump(served[i]->unit(), path)) {
        std::fprintf(stderr, "nxsim: cannot write %s\n", path.c_str());
        ok = false;
      }
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "make-image") == 0) {
    return nx::sim::MakeImageMain(argc - 1, argv + 1);
  }
  int units = 1;
  bool line_rate = false;
  int fault_unit = 0;
  std::string link_pattern, load_pattern, spare_pattern, dump_pattern, dump_spare_pattern;
  std::string fault_log_path;
  nx::sim::UnitOptions options;
  nx::sim::UnitFaults faults;

  enum {
    kUnits = 256,
    kLink,
    kVersion,
    kModel,
    kOkCode,
    kLoad,
    kLoadSpare,
    kDump,
    kDumpSpare,
    kLineRate,
    kFaultUnit,
    kSilentFrom,
    kErrorAt,
    kErrorCode,
    kBadCheckAt,
    kNoiseAt,
    kSplit,
    kMerge,
    kRawStop,
    kBadSum,
    kChipFault,
    kStatusRegister,
    kFaultSeed,
    kHangupRate,
    kHangupMs,
    kSilentRate,
    kSilentReplies,
    kNgRate,
    kNgCode,
    kCorruptRate,
    kSlowRate,
    kSlowMs,
    kFaultLog,
    kCycles,
    kCycleFailAt,
    kCycleCode,
    kCycleMs
  };
  const option long_options[] = {{"units", required_argument, nullptr, kUnits},
                                 {"link", required_argument, nullptr, kLink},
                                 {"version", required_argument, nullptr, kVersion},
                                 {"model", required_argument, nullptr, kModel},
                                 {"ok-code", required_argument, nullptr, kOkCode},
                                 {"load", required_argument, nullptr, kLoad},
                                 {"load-spare", required_argument, nullptr, kLoadSpare},
                                 {"dump", required_argument, nullptr, kDump},
                                 {"dump-spare", required_argument, nullptr, kDumpSpare},
                                 {"line-rate", no_argument, nullptr, kLineRate},
                                 {"fault-unit", required_argument, nullptr, kFaultUnit},
                                 {"silent-from", required_argument, nullptr, kSilentFrom},
                                 {"error-at", required_argument, nullptr, kErrorAt},
                                 {"error-code", required_argument, nullptr, kErrorCode},
                                 {"bad-check-at", required_argument, nullptr, kBadCheckAt},
                                 {"noise-at", required_argument, nullptr, kNoiseAt},
                                 {"split", required_argument, nullptr, kSplit},
                                 {"merge", no_argument, nullptr, kMerge},
                                 {"raw-stop-after", required_argument, nullptr, kRawStop},
                                 {"bad-sum-at", required_argument, nullptr, kBadSum},
                                 {"chip-fault", required_argument, nullptr, kChipFault},
                                 {"status-register", required_argument, nullptr, kStatusRegister},
                                 {"fault-seed", required_argument, nullptr, kFaultSeed},
                                 {"hangup-rate", required_argument, nullptr, kHangupRate},
                                 {"hangup-ms", required_argument, nullptr, kHangupMs},
                                 {"silent-rate", required_argument, nullptr, kSilentRate},
                                 {"silent-replies", required_argument, nullptr, kSilentReplies},
                                 {"ng-rate", required_argument, nullptr, kNgRate},
                                 {"ng-code", required_argument, nullptr, kNgCode},
                                 {"corrupt-rate", required_argument, nullptr, kCorruptRate},
                                 {"slow-rate", required_argument, nullptr, kSlowRate},
                                 {"slow-ms", required_argument, nullptr, kSlowMs},
                                 {"fault-log", required_argument, nullptr, kFaultLog},
                                 {"cycles", required_argument, nullptr, kCycles},
                                 {"cycle-fail-at", required_argument, nullptr, kCycleFailAt},
                                 {"cycle-code", required_argument, nullptr, kCycleCode},
                                 {"cycle-ms", required_argument, nullptr, kCycleMs},
                                 {"help", no_argument, nullptr, 'h'},
                                 {nullptr, 0, nullptr, 0}};
  int index = -1;
  for (int c; (c = getopt_long(argc, argv, "h", long_options, &index)) != -1; index = -1) {
    // The option's own name: after "--units x" argv[optind - 1] is the value.
    const std::string name = index >= 0 ? std::string("--") + long_options[index].name : "option";
    switch (c) {
      case kUnits:
        units = static_cast<int>(Number(optarg, name.c_str()));
        break;
      case kLink:
        link_pattern = optarg;
        break;
      case kVersion:
        options.version = optarg;
        break;
      case kModel:
        options.model = optarg;
        break;
      case kOkCode:
        options.ok_code = static_cast<uint8_t>(Number(optarg, name.c_str()));
        break;
      case kLoad:
        load_pattern = optarg;
        break;
      case kLoadSpare:
        spare_pattern = optarg;
        break;
      case kDump:
        dump_pattern = optarg;
        break;
      case kDumpSpare:
        dump_spare_pattern = optarg;
        break;
      case kLineRate:
        line_rate = true;
        break;
      case kFaultUnit:
        fault_unit = static_cast<int>(Number(optarg, name.c_str()));
        break;
      case kSilentFrom:
        faults.silent_from = static_cast<int>(Number(optarg, name.c_str()));
        break;
      case kErrorAt:
        faults.error_at = static_cast<int>(Number(optarg, name.c_str()));
        break;
      case kErrorCode:
        faults.error_code = static_cast<uint8_t>(Number(optarg, name.c_str()));
        break;
      case kBadCheckAt:
        faults.bad_check_at = static_cast<int>(Number(optarg, name.c_str()));
        break;
      case kNoiseAt:
        faults.noise_at = static_cast<int>(Number(optarg, name.c_str()));
        break;
      case kSplit:
        faults.split = static_cast<size_t>(Number(optarg, name.c_str()));
        break;
      case kMerge:
        faults.merge = true;
        break;
      case kRawStop:
        faults.raw_stop_after = Number(optarg, name.c_str());
        break;
      case kBadSum:
        faults.bad_sum_at = static_cast<int>(Number(optarg, name.c_str()));
        break;
      case kChipFault: {
        const std::string kind = optarg;
        using F = nx::sim::ChipFault;
        const std::pair<const char*, F> kinds[] = {{"stuck-bit", F::StuckBit},
                                                   {"unerased", F::Unerased},
                                                   {"blocks-erased", F::BlocksLeftErased},
                                                   {"mixed", F::Mixed}};
        const auto* k = std::find_if(std::begin(kinds), std::end(kinds),
                                     [&](const auto& e) { return kind == e.first; });
        if (k == std::end(kinds)) {
          std::fprintf(stderr,
                       "nxsim: --chip-fault takes stuck-bit, unerased, blocks-erased or mixed\n");
          return 2;
        }
        faults.chip_fault = k->second;
        break;
      }
      case kStatusRegister:
        options.status = static_cast<uint8_t>(Number(optarg, name.c_str()));
        break;
      case kFaultSeed:
        faults.rates.seed = Seed(optarg, name.c_str());
        break;
      case kHangupRate:
        faults.rates.hangup = Rate(optarg, name.c_str());
        break;
      case kHangupMs:
        faults.rates.hangup_ms = static_cast<int>(Number(optarg, name.c_str()));
        break;
      case kSilentRate:
        faults.rates.silent = Rate(optarg, name.c_str());
        break;
      case kSilentReplies:
        faults.rates.silent_replies = static_cast<int>(Number(optarg, name.c_str()));
        break;
      case kNgRate:
        faults.rates.ng = Rate(optarg, name.c_str());
        break;
      case kNgCode:
        faults.rates.ng_code = static_cast<uint8_t>(Number(optarg, name.c_str()));
        break;
      case kCorruptRate:
        faults.rates.corrupt = Rate(optarg, name.c_str());
        break;
      case kSlowRate:
        faults.rates.slow = Rate(optarg, name.c_str());
        break;
      case kSlowMs:
        Delay(optarg, name.c_str(), faults.rates.slow_min_ms, faults.rates.slow_max_ms);
        break;
      case kFaultLog:
        fault_log_path = optarg;
        break;
      case kCycles:
        options.cycles = static_cast<int>(Number(optarg, name.c_str()));
        break;
      case kCycleFailAt:
        options.cycle_fail_at = static_cast<int>(Number(optarg, name.c_str()));
        break;
      case kCycleCode:
        options.cycle_fail_code = static_cast<uint8_t>(Number(optarg, name.c_str()));
        break;
      case kCycleMs:
        options.cycle_ms = static_cast<int>(Number(optarg, name.c_str()));
        break;
      case 'h':
        std::fputs(kUsage, stdout);
        return 0;
      default:
        std::fputs(kUsage, stderr);
        return 2;
    }
  }
  if (units < 1 || units > 2) {
    std::fprintf(stderr, "nxsim: --units is 1 or 2\n");
    return 2;
  }
  if (units == 2 && !link_pattern.empty() && link_pattern.find("%d") == std::string::npos) {
    std::fprintf(stderr, "nxsim: with two units --link needs %%d in its path\n");
    return 2;
  }

  if (pipe(g_signal_pipe) != 0) return 1;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGUSR1, &sa, nullptr);
  sigaction(SIGUSR2, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);

  nx::sim::FaultLog fault_log;
  if (!fault_log_path.empty() && !fault_log.Open(fault_log_path)) {
    std::fprintf(stderr, "nxsim: cannot write %s\n", fault_log_path.c_str());
    return 1;
  }
  std::vector<std::unique_ptr<PtyUnit>> served;
  std::vector<std::string> links;
  for (int u = 1; u <= units; ++u) {
    const bool faulty = fault_unit == 0 || fault_unit == u;
    nx::sim::UnitFaults unit_faults = faulty ? faults : nx::sim::UnitFaults{};
    unit_faults.rates.unit = u;
    auto unit = std::make_unique<PtyUnit>(u, options, unit_faults, line_rate, &fault_log);
    if (!unit->ok()) {
      std::fprintf(stderr, "nxsim: %s\n", unit->error().c_str());
      return 1;
    }
    if (!load_pattern.empty() && !LoadMemory(unit->unit(), ForUnit(load_pattern, u))) {
      std::fprintf(stderr, "nxsim: cannot read %s\n", ForUnit(load_pattern, u).c_str());
      return 1;
    }
    if (!spare_pattern.empty() && !LoadSpare(unit->unit(), ForUnit(spare_pattern, u))) {
      std::fprintf(stderr, "nxsim: cannot read %s\n", ForUnit(spare_pattern, u).c_str());
      return 1;
    }
    if (!link_pattern.empty()) {
      std::string link = ForUnit(link_pattern, u), error;
      if (!unit->Link(link, error)) {
        std::fprintf(stderr, "nxsim: %s\n", error.c_str());
        return 1;
      }
      links.push_back(link);
    }
    std::printf("unit %d: %s\n", u, unit->path().c_str());
    served.push_back(std::move(unit));
  }
  std::fflush(stdout);

  for (bool running = true; running;) {
    auto now = PtyUnit::Clock::now();
    auto wake = now + std::chrono::seconds(1);
    std::vector<pollfd> fds{{g_signal_pipe[0], POLLIN, 0}};
    for (auto& u : served) {
      wake = std::min(wake, u->WakeAt(now));
      // A master without a program on the far side reports a hang-up at every poll.
      fds.push_back({u->peer() ? u->fd() : -1, u->Events(), 0});
    }
    // To the nanosecond: a time-out cut to whole milliseconds wakes before a held reply
    // is due and spins out the rest.
    const auto ns = std::clamp<long long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(wake - now).count(), 0,
        1'000'000'000LL);
    const timespec timeout{static_cast<time_t>(ns / 1'000'000'000LL),
                           static_cast<long>(ns % 1'000'000'000LL)};
    ppoll(fds.data(), fds.size(), &timeout, nullptr);
    if (fds[0].revents & POLLIN) {
      char c = 0;
      const bool got = read(g_signal_pipe[0], &c, 1) == 1;
      if (got && c == kOneMoreCycle) {
        for (auto& u : served) u->unit().AddCycles(1);
      } else if (got && c == kDumpNow) {
        DumpAll(served, dump_pattern, dump_spare_pattern);
      } else {
        running = false;
      }
    }
    now = PtyUnit::Clock::now();
    for (size_t i = 0; i < served.size(); ++i) {
      auto& u = *served[i];
      short revents = fds[i + 1].revents;
      if (!u.peer()) {
        pollfd probe{u.fd(), POLLIN, 0};
        poll(&probe, 1, 0);
        revents = probe.revents;
      }
      u.Service(revents, now);
    }
  }

  for (size_t i = 0; i < served.size(); ++i) {
    const auto& rates = served[i]->unit().faults.rates;
    if (rates.Any()) {
      fault_log.Summary(static_cast<int>(i + 1), rates.seed, served[i]->unit().Injected());
    }
  }
  const int status = DumpAll(served, dump_pattern, dump_spare_pattern) ? 0 : 1;
  for (const auto& link : links) unlink(link.c_str());
  return status;
}
