#include "data/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/file_io.h"

#if defined(__x86_64__) && defined(__SSE2__)
#include <immintrin.h>
#define NX_LINES_X86 1
#endif

namespace nx::data {

namespace {

std::string Reason(const std::string& path, int err) {
  return path + ": " + std::strerror(err);
}

}  // namespace

#if defined(NX_LINES_X86)
namespace {

__attribute__((target("avx2"))) const char* FindLineEndAvx2(const char* p, const char* end) {
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  while (end - p >= 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const auto m = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(v, cr), _mm256_cmpeq_epi8(v, lf))));
    // Bit i of the mask stands for byte i, so the lowest set bit is the first terminator: mask
    // 0x28 gives p + 3.
    if (m != 0) return p + __builtin_ctz(m);
    p += 32;
  }
  // No match so far, and fewer than 32 bytes remain; the caller must search them, since another
  // load would pass `end`.
  return p;
}

const char* FindLineEndSse2(const char* p, const char* end) {
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
    if (m != 0) return p + __builtin_ctz(static_cast<unsigned>(m));
    p += 16;
  }
  return p;
}

}  // namespace
#endif

const char* FindLineEnd(const char* p, const char* end) {
#if defined(NX_LINES_X86)
  // The AVX2 routine may run only where the processor supports it; the answer is looked up once.
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  p = has_avx2 ? FindLineEndAvx2(p, end) : FindLineEndSse2(p, end);
#endif
  while (p < end && *p != '\r' && *p != '\n') ++p;
  return p;
}

FileSource::~FileSource() {
  if (fd_ >= 0) close(fd_);
}

bool FileSource::Open(const std::string& path, std::string& error) {
  path_ = path;
  fd_ = base::OpenForReading(path, error);
  if (fd_ < 0) return false;
  posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  return true;
}

long FileSource::Read(char* out, size_t size, std::string& error) {
  for (;;) {
    const ssize_t n = read(fd_, out, size);
    if (n >= 0) return static_cast<long>(n);
    // A signal that interrupts the read before any data arrive is no failure, so it is retried.
    if (errno == EINTR) continue;
    error = Reason(path_, errno);
    return -1;
  }
}

int64_t FileSource::Length() const {
  struct stat st {};
  if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

}  // namespace nx::data
