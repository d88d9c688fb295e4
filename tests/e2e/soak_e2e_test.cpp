// A production day under faults: Auto cycles with serial numbers on two units that hang
// up, fall silent, fail chips, spoil and delay replies, through nxcli (a process per chip
// pair, as a test station runs it) and through one window for the whole day. After every
// cycle the production record must hold exactly the operations the channels reported,
// every OK chip its own number, and no number twice. The counts come from the environment
// (NX_SOAK_CLI_CYCLES, NX_SOAK_WINDOW_CYCLES, NX_SOAK_SEED, NX_SOAK_REPORT, NX_SOAK_NXSIM);
// scripts/soak.sh runs the long day.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "link/serial_numbers.h"
#include "production_fixture.h"
#include "records/record_writer.h"
#include "seams/serial_claims.h"
#include "support/chains.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

constexpr const char* kChip = "24xx32";
constexpr uint32_t kChipSize = 4096;
constexpr uint32_t kSnAddress = 0x100;
// Auto on a 4 KB chip, a search before it and the program's 5 s time-outs for the few
// steps between: a cycle that takes longer hangs.
constexpr int kCycleBoundMs = 40000;
// How long a unit that hung up stays away.
constexpr int kHangupMs = 1500;

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

uint64_t Seed() {
  const char* v = std::getenv("NX_SOAK_SEED");
  return v && *v ? std::strtoull(v, nullptr, 0) : 22;
}

// Every kind of fault nxsim draws, at rates a production line might meet on a bad day.
QStringList FaultOptions(uint64_t seed, const std::string& log) {
  return QStringList{"--fault-seed",     QString::number(seed),
                     "--fault-log",      QString::fromStdString(log),
                     "--hangup-rate",    "0.01",
                     "--hangup-ms",      QString::number(kHangupMs),
                     "--silent-rate",    "0.005",
                     "--silent-replies", "4",
                     "--ng-rate",        "0.04",
                     "--corrupt-rate",   "0.01",
                     "--slow-rate",      "0.02",
                     "--slow-ms",        "100-6000"} +
         // Later options win: NX_SOAK_NXSIM="--slow-rate 0.2" hunts one kind of fault.
         QString::fromLocal8Bit(qgetenv("NX_SOAK_NXSIM")).split(' ', Qt::SkipEmptyParts);
}

struct Row {
  int64_t id = 0;
  int channel = 0;
  std::string port, operation, result, message;
  bool has_code = false;
  bool has_serial = false;
  uint32_t serial = 0;
  std::optional<std::string> claim;  // the state of the number's claim; none: never claimed
};

// The production record as another program reads it while the station works.
class RecordReader {
 public:
  explicit RecordReader(const std::string& path) : name_("soak-" + QString::number(++count_)) {
    auto db = QSqlDatabase::addDatabase("QSQLITE", name_);
    db.setDatabaseName(QString::fromStdString(path));
    db.setConnectOptions("QSQLITE_OPEN_READONLY");
  }
  ~RecordReader() {
    { QSqlDatabase::database(name_, false).close(); }
    QSqlDatabase::removeDatabase(name_);
  }
  // The rows added since the last call.
  std::vector<Row> Added() {
    std::vector<Row> rows;
    auto db = QSqlDatabase::database(name_, false);
    if (!db.isOpen() && !db.open()) return rows;  // no row written yet: no file yet
    QSqlQuery q(db);
    q.prepare(
        "SELECT id, channel, port, operation, result, result_code, message, serial_number "
        "FROM production_rows WHERE id > ? ORDER BY id");
    q.addBindValue(static_cast<qlonglong>(last_));
    if (!q.exec()) return rows;
    while (q.next()) {
      Row r;
      r.id = q.value(0).toLongLong();
      r.channel = q.value(1).toInt();
      r.port = q.value(2).toString().toStdString();
      r.operation = q.value(3).toString().toStdString();
      r.result = q.value(4).toString().toStdString();
      r.has_code = !q.value(5).isNull();
      r.message = q.value(6).toString().toStdString();
      r.has_serial = !q.value(7).isNull();
      r.serial = static_cast<uint32_t>(q.value(7).toLongLong());
      last_ = r.id;
      rows.push_back(r);
    }
    // The station settles a claim before it hands the row on, so the state is final here.
    QSqlQuery claim(db);
    claim.prepare("SELECT state FROM serial_claims WHERE serial_number = ?");
    for (auto& r : rows) {
      if (!r.has_serial) continue;
      claim.addBindValue(static_cast<qlonglong>(r.serial));
      if (claim.exec() && claim.next()) r.claim = claim.value(0).toString().toStdString();
    }
    return rows;
  }

 private:
  QString name_;
  int64_t last_ = 0;
  static inline int count_ = 0;
};

// The fault lines nxsim has written since the last call.
class FaultLogTail {
 public:
  explicit FaultLogTail(std::string path) : path_(std::move(path)) {}
  std::vector<std::string> New() {
    std::ifstream in(path_);
    in.seekg(static_cast<std::streamoff>(offset_));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
      if (in.eof()) break;  // a line still being written
      offset_ += line.size() + 1;
      lines.push_back(line);
    }
    return lines;
  }

 private:
  std::string path_;
  size_t offset_ = 0;
};

std::string Field(const std::string& line, const std::string& key) {
  const auto at = line.find(" " + key + "=");
  if (at == std::string::npos) return {};
  const auto from = at + key.size() + 2;
  return line.substr(from, line.find(' ', from) - from);
}

struct Footprint {
  long rss_kb = 0;
  long fds = 0;
};

// Qt's shared thread pool grows up to one thread per core and lets idle threads go after
// half a minute, each with a wake-up descriptor of its own: on a machine of many cores
// they come and go with the timing of the day. They are not the program's open files.
long PoolThreads(const std::string& pid) {
  long n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/" + pid + "/task", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::ifstream comm(it->path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name == "Thread (pooled)") ++n;
  }
  return n;
}

Footprint FootprintOf(const std::string& pid) {
  Footprint f;
  std::ifstream status("/proc/" + pid + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) f.rss_kb = std::atol(line.c_str() + 6);
  }
  std::error_code ec;
  long wakeups = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/" + pid + "/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    ++f.fds;
    std::error_code link_ec;
    if (std::filesystem::read_symlink(it->path(), link_ec).string() == "anon_inode:[eventfd]") {
      ++wakeups;
    }
  }
  f.fds -= std::min(wakeups, PoolThreads(pid));
  return f;
}

// What a day came to, and what it must not hold.
class Day {
 public:
  Day(std::string front_end, uint64_t seed, std::array<std::string, 2> links,
      std::array<std::string, 2> dumps, Bytes image)
      : front_end_(std::move(front_end)),
        seed_(seed),
        links_(std::move(links)),
        dumps_(std::move(dumps)),
        image_(std::move(image)) {
    std::cout << "soak " << front_end_ << ": seed " << seed_ << " (NX_SOAK_SEED=" << seed_
              << " replays this day)\n";
  }

  int UnitOf(const std::string& port) const {
    for (int u = 0; u < 2; ++u) {
      if (port == links_[u]) return u;
    }
    return -1;
  }

  // One cycle: the result lines the channels logged (OK and NG per channel), the rows it
  // added, the faults drawn meanwhile, its wall time; the chips are dumped from `sim`.
  void Cycle(int cycle, const std::array<std::array<int, 2>, 2>& lines,
             const std::vector<Row>& rows, const std::vector<std::string>& faults, int64_t ms,
             nxtest::SimProcess& sim) {
    ++cycles_;
    wall_ms_.push_back(ms);
    const std::string at =
        front_end_ + " cycle " + std::to_string(cycle) + " (seed " + std::to_string(seed_) + ")";
    EXPECT_LE(ms, kCycleBoundMs) << at << " ran past the program's time-outs";
    over_bound_ += ms > kCycleBoundMs;

    std::array<std::array<int, 2>, 2> recorded{};  // [channel][ok, ng]
    for (const auto& r : rows) {
      all_rows_.push_back(r);
      EXPECT_EQ(r.operation, "auto") << at;
      const int unit = UnitOf(r.port);
      EXPECT_GE(unit, 0) << at << ": row on port " << r.port;
      if (r.channel < 1 || r.channel > 2) {
        ADD_FAILURE() << at << ": row on channel " << r.channel;
        continue;
      }
      if (unit >= 0 && pending_found_[unit]) {
        pending_found_[unit] = false;
        ++found_again_;
      }
      const bool ok = r.result == "OK";
      ++recorded[r.channel - 1][ok ? 0 : 1];
      CheckClaim(at, r, ok);
      if (!ok) {
        ++(r.has_code ? ng_coded_ : ng_lost_);
        continue;
      }
      ++ok_;
      EXPECT_TRUE(r.has_serial) << at << ": OK row without its serial number";
      if (!serials_.insert(r.serial).second) {
        ++duplicates_;
        ADD_FAILURE() << at << ": serial number " << r.serial << " in two OK rows";
      }
    }
    for (int ch = 0; ch < 2; ++ch) {
      for (int k = 0; k < 2; ++k) {
        const int missing = lines[ch][k] - recorded[ch][k];
        (missing > 0 ? lost_rows_ : orphan_rows_) += std::abs(missing);
        EXPECT_EQ(recorded[ch][k], lines[ch][k])
            << at << ": channel " << ch + 1 << (k == 0 ? " OK" : " NG")
            << " operations against rows";
      }
    }

    CheckChips(at, rows, sim);

    for (const auto& f : faults) {
      const std::string kind = Field(f, "kind");
      if (f.rfind("fault ", 0) != 0 || kind.empty()) continue;
      ++faults_[kind];
      const int unit = std::atoi(Field(f, "unit").c_str()) - 1;
      if (kind == "hangup" && unit >= 0 && unit < 2) {
        ++hangups_;
        pending_found_[unit] = true;
      }
    }
  }

  // The hang-ups no later cycle has met the unit after.
  std::vector<int> Pending() const {
    std::vector<int> units;
    for (int u = 0; u < 2; ++u) {
      if (pending_found_[u]) units.push_back(u);
    }
    return units;
  }
  void FoundAgain(int unit) {
    pending_found_[unit] = false;
    ++found_again_;
  }
  void SearchedAgain() { ++searches_; }
  const std::vector<Row>& AllRows() const { return all_rows_; }
  int Cycles() const { return cycles_; }
  // 50, or in a short day the first cycle, so that its figures are reported too.
  static int ReferenceCycle(int cycles) { return cycles > 50 ? 50 : 1; }

  // Memory and open files at the end against those after cycle ReferenceCycle().
  void Footprints(const std::string& what, Footprint reference, Footprint at_end) {
    footprints_.push_back({what, reference, at_end});
    if (cycles_ <= 100) return;
    EXPECT_LE(at_end.rss_kb, reference.rss_kb * 105 / 100) << what << " resident memory grew";
    EXPECT_LE(at_end.fds, reference.fds + reference.fds * 5 / 100) << what << " open files grew";
  }

  // nxsim's own counts at its end must match the fault lines it wrote.
  void Summaries(const std::vector<std::string>& lines) {
    std::map<std::string, int> counted;
    for (const auto& line : lines) {
      if (line.rfind("faults ", 0) != 0) continue;
      for (const char* kind : {"hangup", "silent", "ng", "corrupt", "truncated", "slow"}) {
        counted[kind] += std::atoi(Field(line, kind).c_str());
      }
    }
    for (const auto& [kind, n] : counted) {
      EXPECT_EQ(faults_[kind], n) << front_end_ << ": fault lines against nxsim's count of "
                                  << kind;
    }
  }

  void Report() const {
    std::ostringstream out;
    std::vector<int64_t> ms = wall_ms_;
    std::sort(ms.begin(), ms.end());
    int64_t sum = 0;
    for (auto m : ms) sum += m;
    out << "soak " << front_end_ << ": seed=" << seed_ << " cycles=" << cycles_ << "\n"
        << "  faults:";
    for (const auto& [kind, n] : faults_) out << " " << kind << "=" << n;
    out << "\n  rows=" << all_rows_.size() << " ok=" << ok_ << " ng=" << ng_coded_
        << " lost(no code: time-out or port lost)=" << ng_lost_ << " hangups=" << hangups_
        << " found_again=" << found_again_ << " searches_after_loss=" << searches_
        << "\n  duplicates=" << duplicates_ << " lost_rows=" << lost_rows_
        << " rows_without_operation=" << orphan_rows_ << " chips_wrong=" << chips_wrong_
        << " cycles_over_bound=" << over_bound_
        << "\n  claims: burnt (failed chips' numbers)=" << burnt_ << " unclaimed=" << unclaimed_
        << " wrongly_settled=" << claims_wrong_ << "\n";
    if (!ms.empty()) {
      out << "  wall per cycle: mean=" << sum / static_cast<int64_t>(ms.size())
          << " ms median=" << ms[ms.size() / 2] << " ms max=" << ms.back()
          << " ms total=" << sum / 1000 << " s\n";
    }
    for (const auto& f : footprints_) {
      out << "  " << f.what << ": after cycle " << ReferenceCycle(cycles_)
          << " rss=" << f.reference.rss_kb << " kB fds=" << f.reference.fds
          << "; at the end rss=" << f.at_end.rss_kb << " kB fds=" << f.at_end.fds
          << (cycles_ > 100 ? "" : " (not checked: 100 cycles or fewer)") << "\n";
    }
    std::cout << out.str() << std::flush;
    if (const char* path = std::getenv("NX_SOAK_REPORT"); path && *path) {
      std::ofstream(path, std::ios::app) << out.str();
    }
  }

 private:
  // A number that went to a chip stays claimed: settled OK with the chip, burnt with a
  // failed one (or left open when the record could not be told, which the log says).
  void CheckClaim(const std::string& at, const Row& r, bool ok) {
    if (!r.has_serial) return;
    if (!r.claim) {
      ++unclaimed_;
      ADD_FAILURE() << at << ": serial number " << r.serial << " was never claimed";
      return;
    }
    const bool settled = ok ? *r.claim == nx::seams::kClaimOk
                            : *r.claim == nx::seams::kClaimNg || *r.claim == nx::seams::kClaimed;
    if (!settled) {
      ++claims_wrong_;
      ADD_FAILURE() << at << ": serial number " << r.serial << " of a " << r.result
                    << " row has its claim " << *r.claim;
    }
    if (!ok) ++burnt_;
  }

  // Every OK chip of the cycle holds the image with its own number at the address.
  void CheckChips(const std::string& at, const std::vector<Row>& rows, nxtest::SimProcess& sim) {
    bool any = false;
    for (const auto& r : rows) any = any || r.result == "OK";
    if (!any) return;
    ASSERT_TRUE(sim.DumpNow({dumps_[0], dumps_[1]})) << at << ": nxsim wrote no dump";
    for (const auto& r : rows) {
      const int unit = UnitOf(r.port);
      if (r.result != "OK" || unit < 0) continue;
      Bytes want = image_;
      const auto sn = nx::link::BytesOf(r.serial, false);
      std::copy(sn.begin(), sn.end(), want.begin() + kSnAddress);
      Bytes chip = nxtest::ReadFile(dumps_[unit]);
      chip.resize(std::min<size_t>(chip.size(), kChipSize));
      if (chip != want) {
        ++chips_wrong_;
        ADD_FAILURE() << at << ": unit " << unit + 1 << "'s chip does not hold the data with "
                      << "serial number " << r.serial;
      }
    }
  }

  struct Snapshot {
    std::string what;
    Footprint reference, at_end;
  };

  std::string front_end_;
  uint64_t seed_;
  std::array<std::string, 2> links_, dumps_;
  Bytes image_;
  int cycles_ = 0, ok_ = 0, ng_coded_ = 0, ng_lost_ = 0, hangups_ = 0, found_again_ = 0,
      searches_ = 0;
  int duplicates_ = 0, lost_rows_ = 0, orphan_rows_ = 0, chips_wrong_ = 0, over_bound_ = 0;
  int unclaimed_ = 0, claims_wrong_ = 0, burnt_ = 0;
  std::array<bool, 2> pending_found_{};
  std::vector<Row> all_rows_;
  std::set<uint32_t> serials_;
  std::map<std::string, int> faults_;
  std::vector<int64_t> wall_ms_;
  std::vector<Snapshot> footprints_;
};

// [channel][ok, ng]: the result lines an information log holds.
std::array<std::array<int, 2>, 2> ResultLines(const std::vector<std::string>& lines) {
  std::array<std::array<int, 2>, 2> n{};
  for (const auto& line : lines) {
    for (int ch = 0; ch < 2; ++ch) {
      const std::string tag = " C" + std::to_string(ch + 1) + ": ";
      n[ch][0] += line.find(tag + "操作成功！") != std::string::npos;
      n[ch][1] += line.find(tag + "操作失败！") != std::string::npos;
    }
  }
  return n;
}

bool LinksExist(const std::array<std::string, 2>& links, int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    std::error_code ec;
    if (std::filesystem::exists(links[0], ec) && std::filesystem::exists(links[1], ec)) {
      return true;
    }
    if (Clock::now() > end) return false;
    nxtest::Until([] { return false; }, 20);
  }
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int64_t MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

class SoakCli : public nxtest::Cli {};

TEST_F(SoakCli, ADayOfNxcliRunsUnderFaultsKeepsEveryChipOnRecord) {
  const int cycles = EnvInt("NX_SOAK_CLI_CYCLES", 25);
  const uint64_t seed = Seed();
  const std::array<std::string, 2> links{Path("nx1"), Path("nx2")};
  const std::array<std::string, 2> dumps{Path("unit1.bin"), Path("unit2.bin")};
  const std::string fault_log = Path("faults.txt");
  const Bytes image = Random(kChipSize, static_cast<unsigned>(seed));
  WriteFile("image.bin", image);
  nxtest::SimProcess sim(QStringList{"--units", "2", "--link", QString::fromStdString(Path("nx%d")),
                                     "--dump", QString::fromStdString(Path("unit%d.bin"))} +
                         FaultOptions(seed, fault_log));
  ASSERT_TRUE(sim.ok());
  // The station's own file, in the folder it runs in.
  const std::string db = Path("ProductionRecords.db");
  RecordReader reader(db);
  FaultLogTail faults(fault_log);
  Day day("nxcli", seed, links, dumps, image);
  const std::string sim_pid = std::to_string(sim.Pid());
  Footprint reference;

  for (int cycle = 1; cycle <= cycles; ++cycle) {
    const auto start = Clock::now();
    QStringList args{"--records", "local",
                     "--port",    QString::fromStdString(links[0]),
                     "--port",    QString::fromStdString(links[1]),
                     "chip",      kChip,
                     "load",      "image.bin"};
    const auto set = [&args](const char* control, const QString& value) {
      args << "set" << control << value;
    };
    set("CheckBoxSN", "1");
    set("ChkBoxPCSN", "1");
    set("GainEdit", "0x01");
    set("AddrEdit", QString("0x%1").arg(kSnAddress, 0, 16));
    // The day's first number is given; after that each run takes the next from the numbers
    // the record holds as claimed, as a station restarted for every chip does.
    if (cycle == 1) set("SNEdit", "0x00000001");
    args << "auto";
    const nxtest::Result r = Run(args, kCycleBoundMs * 2);
    const int64_t ms = MsSince(start);
    ASSERT_NE(r.status, 2) << r.err;
    day.Cycle(cycle, ResultLines(SplitLines(r.out)), reader.Added(), faults.New(), ms, sim);
    if (::testing::Test::HasFatalFailure()) break;
    if (cycle == Day::ReferenceCycle(cycles)) reference = FootprintOf(sim_pid);
  }

  // A unit that hung up at the day's end is found by the next run.
  for (int unit : day.Pending()) {
    ASSERT_TRUE(LinksExist(links, kHangupMs + 5000));
    const nxtest::Result list = Run({"--port", QString::fromStdString(links[0]), "--port",
                                     QString::fromStdString(links[1]), "list-ports"});
    if (nxtest::Holds(list.out, links[unit])) day.FoundAgain(unit);
  }
  EXPECT_TRUE(day.Pending().empty()) << "a unit that hung up was not found again";

  day.Footprints("nxsim", reference, FootprintOf(sim_pid));
  sim.Terminate();
  day.Summaries(faults.New());
  day.Report();
}

class SoakWindow : public nxtest::Production {
 protected:
  // The unit lost is searched again, as the operator does once it is plugged in.
  // True when it searched.
  bool SearchAgainIfLost(const std::array<std::string, 2>& links) {
    if (S().Ch[0].Connected && S().Ch[1].Connected) return false;
    EXPECT_TRUE(LinksExist(links, kHangupMs + 5000)) << "a unit that hung up stayed away";
    ConfirmBoxes();
    Click("BitBtnFindCOM");
    // The hello's own time-out is 5 s; a unit still silent stays lost for this cycle.
    Until([&] { return S().Ch[0].Connected && S().Ch[1].Connected; }, 6000);
    return true;
  }
  bool Idle() {
    for (const auto& ch : S().Ch) {
      if (ch.Busy || ch.RawPush) return false;
    }
    return !S().RawRead;
  }
};

TEST_F(SoakWindow, ADayAtOneWindowUnderFaultsKeepsEveryChipOnRecord) {
  const int cycles = EnvInt("NX_SOAK_WINDOW_CYCLES", 25);
  const uint64_t seed = Seed();
  const std::array<std::string, 2> links{Dir() + "/nx1", Dir() + "/nx2"};
  const std::array<std::string, 2> dumps{Dir() + "/unit1.bin", Dir() + "/unit2.bin"};
  const std::string fault_log = Dir() + "/faults.txt";
  sim_ = std::make_unique<nxtest::SimProcess>(
      QStringList{"--units", "2", "--link", QString::fromStdString(Dir() + "/nx%d"), "--dump",
                  QString::fromStdString(Dir() + "/unit%d.bin")} +
      FaultOptions(seed, fault_log));
  ASSERT_TRUE(sim_->ok());
  old_dir_ = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(Dir()));
  shell_ = std::make_unique<nx::gui::Shell>(
      nx::gui::ShellOptions{std::vector<std::string>(links.begin(), links.end())});
  W().show();
  Until([&] { return S().Ch[0].Connected && S().Ch[1].Connected; }, 6000);
  nxtest::ChooseChip(S(), kChip);
  nxtest::LoadPattern(S(), kChipSize, static_cast<uint32_t>(seed));
  const Bytes image = Buffer(kChipSize);
  ASSERT_TRUE(Operable());
  const std::string address = QString("0x%1").arg(kSnAddress, 8, 16, QChar('0')).toStdString();
  SerialNumbersOn("0x00000001", "0x01", address.c_str(), false);
  auto* writer = dynamic_cast<nx::records::RecordWriter*>(S().Rec.Sink);
  ASSERT_NE(writer, nullptr);

  RecordReader reader(Dir() + "/ProductionRecords.db");
  FaultLogTail faults(fault_log);
  Day day("window", seed, links, dumps, image);
  const std::string sim_pid = std::to_string(sim_->Pid());
  Footprint window_reference, sim_reference;

  for (int cycle = 1; cycle <= cycles; ++cycle) {
    const auto start = Clock::now();
    if (SearchAgainIfLost(links)) day.SearchedAgain();
    const size_t first_line = S().Log.Lines().size();
    ConfirmBoxes();
    Click("SpdBtnAutoP");
    std::array<bool, 2> started{};
    for (int n = 0; n < 2; ++n) started[n] = S().Ch[n].Busy || S().Ch[n].RawPush;
    const auto lines_now = [&] {
      const auto& all = S().Log.Lines();
      return ResultLines(
          std::vector<std::string>(all.begin() + static_cast<long>(first_line), all.end()));
    };
    Until(
        [&] {
          const auto n = lines_now();
          for (int ch = 0; ch < 2; ++ch) {
            if (started[ch] && n[ch][0] + n[ch][1] == 0) return false;
          }
          return Idle();
        },
        kCycleBoundMs);
    ASSERT_TRUE(writer->WaitIdle(5000)) << "rows still waiting for the record";
    const int64_t ms = MsSince(start);
    day.Cycle(cycle, lines_now(), reader.Added(), faults.New(), ms, *sim_);
    if (::testing::Test::HasFatalFailure()) break;
    if (cycle == Day::ReferenceCycle(cycles)) {
      window_reference = FootprintOf("self");
      sim_reference = FootprintOf(sim_pid);
    }
  }
  // A unit that hung up at the day's end is found by one more search.
  if (SearchAgainIfLost(links)) day.SearchedAgain();
  for (int unit : day.Pending()) {
    if (S().Ch[0].Connected && S().Ch[1].Connected) day.FoundAgain(unit);
  }
  EXPECT_TRUE(day.Pending().empty()) << "a unit that hung up was not found again";

  day.Footprints("window (test process)", window_reference, FootprintOf("self"));
  day.Footprints("nxsim", sim_reference, FootprintOf(sim_pid));
  sim_->Terminate();
  day.Summaries(faults.New());
  day.Report();
}

}  // namespace
