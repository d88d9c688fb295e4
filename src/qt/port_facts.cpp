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
  std::vector<uint32_t> ids{getegid()};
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
  std::getline(in, name);
  return name;
}

bool HasOpen(const fs::path& process, const fs::path& target) {
  std::error_code ec;
  // Another user's descriptors are hidden from all but root: such a holder stays unnamed.
  for (fs::directory_iterator fd(process / "fd", ec), end; !ec && fd != end; fd.increment(ec)) {
    std::error_code link_ec;
    if (fs::read_symlink(fd->path(), link_ec) == target) return true;
  }
  return false;
}

}  // namespace

std::vector<seams::PortHolder> PortHolders(const std::string& path) {
  std::error_code ec;
  const fs::path target = fs::canonical(path, ec);
  if (ec) return {};
  std::vector<seams::PortHolder> holders;
  for (fs::directory_iterator p("/proc", ec), end; !ec && p != end; p.increment(ec)) {
    const std::string pid = p->path().filename();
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
  f.OpenErrno = fd < 0 ? errno : 0;
  if (fd >= 0) ::close(fd);
  f.Locked = f.OpenErrno == 0 && locked_or_denied;
  f.SystemText = f.OpenErrno != 0 ? std::strerror(f.OpenErrno) : serial_text;
  struct stat st {};
  f.Exists = ::stat(path.c_str(), &st) == 0;
  if (f.Exists) {
    f.OwnerUid = st.st_uid;
    f.GroupGid = st.st_gid;
    f.GroupName = GroupName(st.st_gid);
    f.Mode = st.st_mode & 0777;
  }
  f.Uid = geteuid();
  f.ProcessGroups = ProcessGroups();
  f.AccountGroups = AccountGroups();
  f.Holders = PortHolders(path);
  return f;
}

}  // namespace nx::qt
