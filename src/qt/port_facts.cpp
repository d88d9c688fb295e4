/*
 * Finds out why a serial port will not open, and decides the order in which ports are given to
 * channels. GatherPortFacts probes the device itself and collects the error, ownership, mode,
 * groups and holders into one record, leaving the verdict to its caller. ByIdNames maps device
 * paths to stable names, and ChannelOrder sorts by that map. Paths are made canonical before they
 * are matched, so a symlink and its device count as one.
 */
#include "qt/port_facts.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace nx::qt {

namespace {

namespace fs = std::filesystem;

// A group id without an entry in the group database comes back as its number in text, so the
// result can still be shown.
std::string GroupName(gid_t gid) {
  std::vector<char> buf(16384);
  group entry{};
  group* found = nullptr;
  if (getgrgid_r(gid, &entry, buf.data(), buf.size(), &found) == 0 && found) {
    return found->gr_name;
  }
  return std::to_string(gid);
}

std::vector<uint32_t> ProcessGroups() {
  // The effective group goes in first because POSIX lets getgroups leave it out; it may therefore
  // appear twice.
  std::vector<uint32_t> ids{getegid()};
  // A call with size 0 only counts the groups. A failure gives -1, which max turns into an empty
  // list.
  std::vector<gid_t> groups(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
  const int n = getgroups(static_cast<int>(groups.size()), groups.data());
  for (int i = 0; i < n; ++i) ids.push_back(groups[static_cast<size_t>(i)]);
  return ids;
}

// The groups /etc/group gives the account now, which a login begun earlier may lack.
std::vector<uint32_t> AccountGroups() {
  std::vector<char> buf(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buf.data(), buf.size(), &found) != 0 || !found) return {};
  int count = 64;
  std::vector<gid_t> groups;
  // On a short buffer getgrouplist returns -1 and puts the number needed in count: with 70 groups
  // the first pass offers 64, the second 70. If count did not grow, another pass would gain
  // nothing, so the loop ends.
  do {
    groups.resize(static_cast<size_t>(count));
  } while (getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) == -1 &&
           static_cast<size_t>(count) > groups.size());
  groups.resize(static_cast<size_t>(std::max(count, 0)));
  return {groups.begin(), groups.end()};
}

std::string ProcessName(const fs::path& process) {
  std::ifstream in(process / "comm");
  std::string name;
  // A process that has ended meanwhile leaves the name empty.
  std::getline(in, name);
  return name;
}

bool HasOpen(const fs::path& process, const fs::path& target) {
  std::error_code ec;
  // Another user's descriptors are hidden from all but root: such a holder stays unnamed.
  for (fs::directory_iterator fd(process / "fd", ec), end; !ec && fd != end; fd.increment(ec)) {
    std::error_code link_ec;
    // A descriptor closed since the listing gives an empty path, which cannot equal the canonical
    // target, so it is passed over.
    if (fs::read_symlink(fd->path(), link_ec) == target) return true;
  }
  return false;
}

// Digits compare as numbers: ttyUSB2 before ttyUSB10.
bool PathBefore(const std::string& a, const std::string& b) {
  size_t i = 0;
  size_t j = 0;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      size_t ei = i;
      size_t ej = j;
      while (ei < a.size() && a[ei] == '0') ++ei;
      while (ej < b.size() && b[ej] == '0') ++ej;
      size_t di = ei;
      size_t dj = ej;
      while (di < a.size() && digit(a[di])) ++di;
      while (dj < b.size() && digit(b[dj])) ++dj;
      // With leading zeros skipped, the longer run of digits is the larger number: 2 has one digit
      // and 10 has two, so 2 comes first. Nothing is converted, so a long run cannot overflow.
      if (di - ei != dj - ej) return di - ei < dj - ej;
      const int c = a.compare(ei, di - ei, b, ej, dj - ej);
      if (c != 0) return c < 0;
      i = di;
      j = dj;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // One text is used up here, and the shorter comes first: ttyUSB before ttyUSB1. ttyUSB01 and
  // ttyUSB1 tie.
  return a.size() - i < b.size() - j;
}

}  // namespace

std::map<std::string, std::string> ByIdNames(const std::string& dir) {
  std::map<std::string, std::string> names;
  std::error_code ec;
  for (fs::directory_iterator e(dir, ec), end; !ec && e != end; e.increment(ec)) {
    std::error_code target_ec;
    const fs::path target = fs::canonical(e->path(), target_ec);
    if (target_ec) continue;  // a link left behind by a unit that is gone
    // Two names for one device: the first by name, so the key does not depend on the listing.
    const std::string name = e->path().filename().string();
    auto [it, added] = names.emplace(target.string(), name);
    if (!added && name < it->second) it->second = name;
  }
  return names;
}

std::vector<seams::CandidatePort> ChannelOrder(const std::vector<FoundPort>& found,
                                               const std::map<std::string, std::string>& by_id) {
  struct Ranked {
    int group;  // 0 by-id, 1 other USB, 2 named on the command line
    std::string key;
    size_t listed;
    seams::CandidatePort port;
  };
  std::vector<Ranked> ranked;
  for (size_t i = 0; i < found.size(); ++i) {
    const FoundPort& f = found[i];
    std::error_code ec;
    const fs::path target = fs::canonical(f.Path, ec);
    // A path that does not resolve has no by-id name and keeps the group set from Named.
    const auto it = ec ? by_id.end() : by_id.find(target.string());
    Ranked r{f.Named ? 2 : 1, f.Path, i, {f.Path, std::nullopt, f.UsbSerial}};
    if (it != by_id.end()) {
      // This holds for a port named on the command line too: with a by-id name it leaves group 2
      // and is sorted among the stable units.
      r.group = 0;
      r.key = it->second;
      if (r.port.Serial.empty()) r.port.Serial = it->second;
    }
    ranked.push_back(std::move(r));
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    if (a.group != b.group) return a.group < b.group;
    if (a.group == 2) return a.listed < b.listed;
    if (a.group == 0) return a.key < b.key;
    return PathBefore(a.key, b.key);
  });
  std::vector<seams::CandidatePort> ports;
  for (auto& r : ranked) ports.push_back(std::move(r.port));
  return ports;
}

std::vector<seams::PortHolder> PortHolders(const std::string& path) {
  std::error_code ec;
  const fs::path target = fs::canonical(path, ec);
  if (ec) return {};
  std::vector<seams::PortHolder> holders;
  for (fs::directory_iterator p("/proc", ec), end; !ec && p != end; p.increment(ec)) {
    const std::string pid = p->path().filename();
    // /proc also lists entries that are not processes; the digits-only test passes them over and
    // gives stoi a number to read.
    if (pid.empty() ||
        !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    if (HasOpen(p->path(), target)) holders.push_back({std::stoi(pid), ProcessName(p->path())});
  }
  return holders;
}

seams::PortFacts GatherPortFacts(const std::string& path, bool locked_or_denied,
                                 const std::string& serial_text) {
  seams::PortFacts f;
  // QSerialPort keeps open(2)'s errno to itself: ask the system directly.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // errno is taken before close, which could overwrite it.
  f.OpenErrno = fd < 0 ? errno : 0;
  if (fd >= 0) ::close(fd);
  // The system opens the port although QSerialPort was denied: that combination is read as a lock
  // held by another program.
  f.Locked = f.OpenErrno == 0 && locked_or_denied;
  f.SystemText = f.OpenErrno != 0 ? std::strerror(f.OpenErrno) : serial_text;
  struct stat st {};
  // When stat fails, the owner, group and mode keep their initial values, so they mean something
  // only with Exists set.
  f.Exists = ::stat(path.c_str(), &st) == 0;
  if (f.Exists) {
    f.OwnerUid = st.st_uid;
    f.GroupGid = st.st_gid;
    f.GroupName = GroupName(st.st_gid);
    // Only the permission bits stay: a character device with mode 020660 gives 0660.
    f.Mode = st.st_mode & 0777;
  }
  f.Uid = geteuid();
  f.ProcessGroups = ProcessGroups();
  f.AccountGroups = AccountGroups();
  f.Holders = PortHolders(path);
  return f;
}

}  // namespace nx::qt
