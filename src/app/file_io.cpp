/*
 * Replaces a file in one step: the bytes go to a temporary file beside the target, which is
 * renamed over it only after writing, syncing and closing have succeeded. On failure the temporary
 * file is removed and the old target stays. The span and text overloads both end in the one that
 * pulls pieces.
 */
#include "app/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace nx::app {

namespace {

std::string Reason(const std::string& path, int err) {
  return path + ": " + std::strerror(err);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                         std::string& error) {
  bool given = false;
  return WriteFileAtomically(
      path,
      [&](std::span<const uint8_t>& piece) {
        piece = bytes;
        // The exchange yields false on the first call and true afterwards, so the bytes are handed
        // over exactly once.
        return !std::exchange(given, true);
      },
      error);
}

bool WriteFileAtomically(const std::string& path, const FilePieces& next, std::string& error) {
  std::filesystem::path target(path);
  std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
  // The temporary file shares the target's directory because rename cannot cross file systems;
  // out/a.log is written as out/.a.log. plus six random characters.
  std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = mkstemp(tmpl.data());
  if (fd < 0) {
    error = Reason(path, errno);
    return false;
  }
  int err = 0;
  std::span<const uint8_t> piece;
  while (err == 0 && next(piece)) {
    const uint8_t* p = piece.data();
    size_t left = piece.size();
    // write may take fewer bytes than asked for, so the rest is offered again until the piece is
    // used up.
    while (left > 0) {
      ssize_t n = write(fd, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        err = errno;
        break;
      }
      p += n;
      left -= static_cast<size_t>(n);
    }
  }
  // The data must reach the disk before the rename, or a crash could leave the new name on
  // incomplete contents.
  if (err == 0 && fsync(fd) != 0) err = errno;
  // A new file gets the usual permissions, not mkstemp's owner-only ones.
  if (err == 0) {
    // The umask can only be read by setting it, hence the second call to restore it. With 022 the
    // file gets 0644.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  if (close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && rename(tmpl.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    unlink(tmpl.c_str());
    error = Reason(path, err);
    return false;
  }
  return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view text, std::string& error) {
  return WriteFileAtomically(
      path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

}  // namespace nx::app
