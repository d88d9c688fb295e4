#include "base/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <utility>

#include "base/text.h"
#include "base/text_format.h"

namespace nx::base {

namespace {

namespace fs = std::filesystem;

std::string Reason(const std::string& path, int err) {
  return path + ": " + std::strerror(err);
}

// The file a save lands in: a symbolic link is followed to its target (relative
// targets against the link's folder), so the link stays a link. ELOOP past 40 links.
bool FinalTarget(const std::string& path, fs::path& out, int& err) {
  fs::path p(path);
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      out = p;
      return true;
    }
    std::error_code ec;
    fs::path next = fs::read_symlink(p, ec);
    if (ec) {
      err = ec.value();
      return false;
    }
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  err = ELOOP;
  return false;
}

// An exclusive new file beside `target`. The kernel applies the umask to `mode`,
// so the process-wide umask is never read or changed.
int CreateTemporary(const fs::path& target, mode_t mode, std::string& name) {
  const fs::path dir = target.has_parent_path() ? target.parent_path() : ".";
  std::random_device rd;
  std::mt19937 gen(rd());
  constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uniform_int_distribution<size_t> pick(0, sizeof(kChars) - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix(6, 'X');
    for (char& c : suffix) c = kChars[pick(gen)];
    name = (dir / ("." + target.filename().string() + "." + suffix)).string();
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

int WriteAll(int fd, std::span<const uint8_t> bytes) {
  const uint8_t* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

std::mutex& HeldMutex() {
  static std::mutex mu;
  return mu;
}

std::map<std::string, int>& HeldFiles() {
  static std::map<std::string, int> held;
  return held;
}

// Links resolved as far as the path exists; empty where the system cannot tell.
fs::path FullName(const std::string& path) {
  std::error_code ec;
  fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? fs::path() : full;
}

constexpr const char* kLockedSiblings[] = {"", "-wal", "-shm", "-journal"};

inline constexpr Text kNotARegularFile =
    NX_TR("base", "%s: 不是普通文件（管道、设备或目录），不能打开！");

bool RefuseUnlessRegular(const std::string& path, const struct stat& st, std::string& error) {
  if (S_ISREG(st.st_mode)) return true;
  error = Format(kNotARegularFile, path.c_str());
  return false;
}

}  // namespace

void HoldLockedFile(const std::string& path) {
  std::lock_guard lock(HeldMutex());
  ++HeldFiles()[path];
}

void ReleaseLockedFile(const std::string& path) {
  std::lock_guard lock(HeldMutex());
  auto it = HeldFiles().find(path);
  if (it != HeldFiles().end() && --it->second <= 0) HeldFiles().erase(it);
}

bool IsRegularOrAbsent(const std::string& path, std::string& error) {
  struct stat st {};
  return stat(path.c_str(), &st) != 0 || RefuseUnlessRegular(path, st, error);
}

bool MayOpen(const std::string& path, std::string& error) {
  struct stat wanted {};
  const bool exists = stat(path.c_str(), &wanted) == 0;
  const fs::path name = FullName(path);
  const bool named = !name.empty();
  if (exists && !RefuseUnlessRegular(path, wanted, error)) return false;
  std::lock_guard lock(HeldMutex());
  for (const auto& [held, count] : HeldFiles()) {
    for (const char* sibling : kLockedSiblings) {
      const std::string other = held + sibling;
      struct stat st {};
      bool same = false;
      if (exists && stat(other.c_str(), &st) == 0) {
        // Hard links and bind mounts reach a file under other names.
        same = st.st_dev == wanted.st_dev && st.st_ino == wanted.st_ino;
      } else if (named) {
        // A file not made yet would become the held one, or its journal, once written.
        same = FullName(other) == name;
      }
      if (same) {
        error = path +
                ": the production record, which this program holds open, is not "
                "opened as another file";
        return false;
      }
    }
  }
  return true;
}

int OpenForReading(const std::string& path, std::string& error) {
  if (!MayOpen(path, error)) return -1;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = Reason(path, errno);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    error = Reason(path, errno);
  } else if (RefuseUnlessRegular(path, st, error)) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) return fd;
    error = Reason(path, errno);
  }
  close(fd);
  return -1;
}

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                         std::string& error) {
  bool given = false;
  return WriteFileAtomically(
      path,
      [&](std::span<const uint8_t>& piece) {
        piece = bytes;
        return !std::exchange(given, true);
      },
      error);
}

bool WriteFileAtomically(const std::string& path, const FilePieces& next, std::string& error) {
  // Renaming over the record would also cut the writer off from its file.
  if (!MayOpen(path, error)) return false;
  fs::path target;
  int err = 0;
  if (!FinalTarget(path, target, err)) {
    error = Reason(path, err);
    return false;
  }
  // An existing file keeps its mode; the temporary never has more rights than it.
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  const mode_t mode = exists ? (old.st_mode & 0777) : 0666;
  std::string tmp;
  int fd = CreateTemporary(target, mode, tmp);
  if (fd < 0) {
    error = Reason(path, errno);
    return false;
  }
  std::span<const uint8_t> piece;
  while (err == 0 && next(piece)) err = WriteAll(fd, piece);
  if (err == 0 && exists && fchmod(fd, old.st_mode & 07777) != 0) err = errno;
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && rename(tmp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    unlink(tmp.c_str());
    error = Reason(path, err);
    return false;
  }
  return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view text, std::string& error) {
  return WriteFileAtomically(
      path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

bool WriteNewFile(const std::string& path, std::string_view text, bool& existed,
                  std::string& error) {
  existed = false;
  const fs::path target(path);
  std::string tmp;
  int fd = CreateTemporary(target, 0666, tmp);
  if (fd < 0) {
    error = Reason(path, errno);
    return false;
  }
  int err = WriteAll(fd, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  // link() never replaces: the name is claimed whole or not at all.
  if (err == 0 && link(tmp.c_str(), target.c_str()) != 0) err = errno;
  unlink(tmp.c_str());
  if (err == EPERM || err == EOPNOTSUPP || err == ENOTSUP) {
    // A file system without hard links (FAT on a stick): the name is still claimed
    // exclusively, and a write that fails takes its file away again.
    fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    err = fd < 0 ? errno : 0;
    if (fd >= 0) {
      err = WriteAll(fd, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
      if (err == 0 && fsync(fd) != 0) err = errno;
      if (close(fd) != 0 && err == 0) err = errno;
      if (err != 0) unlink(target.c_str());
    }
  }
  if (err == EEXIST) {
    existed = true;
    return false;
  }
  if (err != 0) {
    error = Reason(path, err);
    return false;
  }
  return true;
}

}  // namespace nx::base
