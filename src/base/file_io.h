// Whole-file writes that never leave a truncated file behind, and the files the program
// must not open behind the back of the one that holds them.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace nx::base {

// Writes to a temporary file beside `path`, then renames it over `path`. A symbolic
// link is written through (it stays a link); an existing file keeps its mode, a new
// one gets 0666 less the umask.
// On failure `error` holds the system's reason and `path` is untouched.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                         std::string& error);
bool WriteFileAtomically(const std::string& path, std::string_view text, std::string& error);
// The same for a file handed over piece by piece: `next` sets `piece` and returns false
// once there is no more. A large file never has to be in memory as a whole.
using FilePieces = std::function<bool(std::span<const uint8_t>& piece)>;
bool WriteFileAtomically(const std::string& path, const FilePieces& next, std::string& error);

// Writes a file that must not replace another: complete under a temporary name, then
// linked in as `path` only when no file of that name exists (checked by the kernel, so a
// second process writing at the same moment cannot slip in between). `existed` is set when
// the name was taken; then nothing was written and `error` stays empty.
bool WriteNewFile(const std::string& path, std::string_view text, bool& existed,
                  std::string& error);

// Files held open under POSIX record locks (the production record and its -wal, -shm and
// -journal siblings). The kernel drops every such lock the process holds on a file as soon
// as any descriptor of it is closed, so a load, save or check that opened one of them would
// leave the database unlocked for other readers, who then delete its write-ahead log. Every
// open of a path the operator names asks here first. Counted: each hold needs its release.
void HoldLockedFile(const std::string& path);
void ReleaseLockedFile(const std::string& path);
// False, with `error` saying why, when `path` is (a link to) a held file or its sibling,
// also one not made yet, or names something that is not a regular file: a FIFO or a device
// would block the open or the reads with no end, a directory holds no data. A path that
// does not exist passes. Only stat()s, never opens.
bool MayOpen(const std::string& path, std::string& error);
// The part of MayOpen for a file that the program holds itself (the production record).
bool IsRegularOrAbsent(const std::string& path, std::string& error);
// Every open of a named file for reading: MayOpen, then an open that never waits, and the
// same test on what was opened, so a FIFO put in its place meanwhile is refused as well.
// The descriptor (reads on it block as usual), or -1 with `error` set.
int OpenForReading(const std::string& path, std::string& error);

}  // namespace nx::base
