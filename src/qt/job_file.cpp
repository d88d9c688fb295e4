/*
 * Writes a released job file and takes one back into a session. WriteJobFile builds the project in
 * memory, hashes it, puts its size and hash into the header line and writes header and project as
 * one file. OpenJob goes the other way: CheckHead judges the header, the size and the expiry, then
 * a thread hashes the file while data::ReadProjectFile reads the project, and the sums_match
 * callback brings the two together. The session's record fields are set last, once the project was
 * taken.
 */
#include "qt/job_file.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "base/file_io.h"
#include "data/project_file.h"

namespace nx::qt {

namespace {

// A header longer than this is not one this program wrote.
constexpr qint64 kMaxHeader = 64 * 1024;
// SumFrom reads this much at a time, 1 MiB. SumJob runs two of them at once, so hashing holds
// about 2 MiB however large the job is.
constexpr qint64 kHashBlock = 1 << 20;

// SHA-256 by libcrypto, which uses the processor's SHA instructions where it has them.
class Sha256 {
 public:
  Sha256() : ctx_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr); }
  ~Sha256() { EVP_MD_CTX_free(ctx_); }
  // The context is freed in the destructor; a copy would free it a second time.
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void Add(const void* data, size_t n) { EVP_DigestUpdate(ctx_, data, n); }
  // Finalising ends the digest, so this is called once, after the last Add. The 32 bytes become 64
  // lower-case hex digits, and OpenJob compares them as text.
  std::string Hex() {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx_, out, &n);
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(n))
        .toHex()
        .toStdString();
  }

 private:
  EVP_MD_CTX* ctx_;
};

// Gives an invalid QDateTime for anything but a UTC time. "2027-03-31T00:00:00" parses as local
// time and "...+08:00" as an offset, so both are turned down: an expiry must mean the same moment
// at every station.
QDateTime ParseUtc(const std::string& text) {
  QDateTime t = QDateTime::fromString(QString::fromStdString(text), Qt::ISODate);
  return t.isValid() && t.timeSpec() == Qt::UTC ? t : QDateTime();
}

QByteArray HeaderOf(const JobFacts& f, int64_t project_bytes, const std::string& project_sha) {
  QJsonObject o;
  o["product"] = QString::fromStdString(f.Product);
  o["quantity"] = static_cast<qint64>(f.Quantity);
  o["released_by"] = QString::fromStdString(f.ReleasedBy);
  o["released_at"] = QString::fromStdString(f.ReleasedAt);
  o["expires"] = QString::fromStdString(f.Expires);
  o["note"] = QString::fromStdString(f.Note);
  o["project_bytes"] = static_cast<qint64>(project_bytes);
  o["project_sha256"] = QString::fromStdString(project_sha);
  // Compact JSON has no line breaks of its own, and one typed into the note is escaped as \n. The
  // header thus stays a single line, which CheckHead's readLine relies on to find where the
  // project starts.
  return QByteArray(kJobMagic) + "\n" + QJsonDocument(o).toJson(QJsonDocument::Compact) + "\n";
}

bool Refuse(std::string& error, const std::string& path, const std::string& why) {
  error = path + ": " + why + "; nothing of the job was taken";
  return false;
}

}  // namespace

bool WriteJobFile(session::Session& s, const JobFacts& facts, const std::string& path,
                  std::string& id, std::string& error) {
  if (!s.ChipSelected || !s.DataLoaded) {
    error = "nothing to release: choose the chip and load its data first";
    return false;
  }
  if (facts.Quantity < 0) {
    error = "the quantity cannot be negative";
    return false;
  }
  if (!facts.Expires.empty() && !ParseUtc(facts.Expires).isValid()) {
    error = "the expiry " + facts.Expires + " is not a UTC time (2027-03-31T00:00:00Z)";
    return false;
  }
  data::PrjSink project;
  data::BuildProjectFile(s, project);
  Sha256 project_sum;
  project_sum.Add(project.data(), project.size());
  const QByteArray head = HeaderOf(facts, static_cast<int64_t>(project.size()), project_sum.Hex());
  // Fed with the same two pieces, in the same order, as the file gets below, so `id` equals the
  // SHA-256 that OpenJob later takes from the file.
  Sha256 whole;
  whole.Add(head.constData(), static_cast<size_t>(head.size()));
  whole.Add(project.data(), project.size());
  int part = 0;
  if (!base::WriteFileAtomically(
          path,
          [&](std::span<const uint8_t>& piece) {
            // Called again for each piece: first the header, then the project, then false for the
            // end. The pieces are views, so `head` and `project` must outlive the write.
            if (part == 0) {
              piece = {reinterpret_cast<const uint8_t*>(head.constData()),
                       static_cast<size_t>(head.size())};
            } else if (part == 1) {
              piece = project;
            } else {
              return false;
            }
            ++part;
            return true;
          },
          error)) {
    return false;
  }
  id = whole.Hex();
  return true;
}

namespace {

struct JobSums {
  std::string whole, project, error;
};

// The SHA-256 of the file from `at` to its end; empty with `error` where it cannot be read.
std::string SumFrom(const std::string& path, int64_t at, std::string& error) {
  const int fd = base::OpenForReading(path, error);
  if (fd < 0) return {};
  Sha256 sum;
  std::vector<uint8_t> block(kHashBlock);
  for (off_t from = at;;) {
    // pread takes its offset from `from` and leaves the descriptor's position alone. A short read
    // is fine, since `from` moves by what really came; 0 is the end of the file.
    const ssize_t n = ::pread(fd, block.data(), block.size(), from);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = path + ": " + std::strerror(errno);
      ::close(fd);
      return {};
    }
    if (n == 0) break;
    sum.Add(block.data(), static_cast<size_t>(n));
    from += n;
  }
  ::close(fd);
  return sum.Hex();
}

// Both sums at once, each on a thread of its own: the whole file, and its project.
JobSums SumJob(const std::string& path, int64_t at) {
  JobSums sums;
  // The thread gets an error string of its own, because both sums run at once and must not write
  // to the same one. It is read only after the join.
  std::string project_error;
  std::thread project([&] { sums.project = SumFrom(path, at, project_error); });
  sums.whole = SumFrom(path, 0, sums.error);
  project.join();
  if (sums.error.empty()) sums.error = project_error;
  return sums;
}

struct JobHead {
  JobFacts facts;
  int64_t project_at = 0;
  std::string project_sha;
};

// The job's first two lines and what they promise of the rest, without reading the rest.
bool CheckHead(const std::string& path, const QDateTime& now, JobHead& head, std::string& error) {
  const int fd = base::OpenForReading(path, error);
  if (fd < 0) return false;
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    error = path + ": " + file.errorString().toStdString();
    return false;
  }
  // The limit of 64 keeps a file without line breaks from being read far. "NXPROG-JOB " is 11
  // characters, so for "NXPROG-JOB 2" the message below names format "2".
  const QByteArray magic = file.readLine(64);
  if (magic != QByteArray(kJobMagic) + "\n") {
    if (magic.startsWith("NXPROG-JOB ")) {
      return Refuse(
          error, path,
          "its format " + magic.trimmed().mid(11).toStdString() + " is newer than this program's");
    }
    return Refuse(error, path, "not a job file");
  }
  // A line longer than kMaxHeader comes back without its '\n', as does one where the file ends
  // early.
  const QByteArray header = file.readLine(kMaxHeader);
  if (!header.endsWith('\n')) return Refuse(error, path, "its header is cut short or too long");
  QJsonParseError parse{};
  const QJsonDocument doc = QJsonDocument::fromJson(header, &parse);
  if (!doc.isObject()) {
    return Refuse(error, path, "its header is not valid: " + parse.errorString().toStdString());
  }
  const QJsonObject o = doc.object();
  for (const char* key :
       {"product", "released_by", "released_at", "expires", "note", "project_sha256"}) {
    if (!o.value(key).isString()) {
      return Refuse(error, path, std::string("its header lacks the text \"") + key + "\"");
    }
  }
  for (const char* key : {"quantity", "project_bytes"}) {
    const QJsonValue v = o.value(key);
    // Refuses negative and fractional counts: for 1.5 the integer form differs from the double.
    if (!v.isDouble() || v.toDouble() < 0 || v.toDouble() != static_cast<double>(v.toInteger())) {
      return Refuse(error, path, std::string("its header lacks the count \"") + key + "\"");
    }
  }
  JobFacts& f = head.facts;
  f.Product = o.value("product").toString().toStdString();
  f.Quantity = o.value("quantity").toInteger();
  f.ReleasedBy = o.value("released_by").toString().toStdString();
  f.ReleasedAt = o.value("released_at").toString().toStdString();
  f.Expires = o.value("expires").toString().toStdString();
  f.Note = o.value("note").toString().toStdString();
  head.project_sha = o.value("project_sha256").toString().toStdString();
  // The project begins right after the header's '\n'. With 13 bytes of magic line and 300 of
  // header this is 313, and a file of 1313 bytes must promise project_bytes 1000.
  head.project_at = file.pos();
  const int64_t want_bytes = o.value("project_bytes").toInteger();
  const int64_t have_bytes = file.size() - head.project_at;
  if (have_bytes != want_bytes) {
    return Refuse(error, path,
                  "the project inside has " + std::to_string(have_bytes) +
                      " bytes, the released one " + std::to_string(want_bytes));
  }
  if (!f.Expires.empty()) {
    const QDateTime expires = ParseUtc(f.Expires);
    if (!expires.isValid()) return Refuse(error, path, "its expiry " + f.Expires + " is no time");
    // The expiry moment itself already counts as expired.
    if (now >= expires) return Refuse(error, path, "it expired at " + f.Expires);
  }
  return true;
}

}  // namespace

bool OpenJob(session::Session& s, const std::string& path, const std::string& lot,
             const std::string& operator_name, CheckedJob& job, std::string& error) {
  job = {};
  if (lot.empty() || operator_name.empty()) {
    error = "a job runs only with its lot and its operator named";
    return false;
  }
  JobHead head;
  if (!CheckHead(path, QDateTime::currentDateTimeUtc(), head, error)) return false;
  // The sums are taken while the project checks its own fields and sums, and both are
  // in before anything of the job is applied.
  JobSums sums;
  std::thread summing([&] { sums = SumJob(path, head.project_at); });
  bool joined = false;
  auto sums_match = [&] {
    // Joining twice would throw, and this can run twice: from ReadProjectFile and again below when
    // that fails. `sums` may be read only after the join.
    if (!joined) summing.join();
    joined = true;
    if (!sums.error.empty()) {
      error = sums.error;
      return false;
    }
    if (sums.project != head.project_sha) {
      return Refuse(error, path, "the project inside differs from the released one (its SHA-256)");
    }
    return true;
  };
  const bool taken = data::ReadProjectFile(s, path, head.project_at, sums_match);
  if (!taken) {
    // Also joins the thread if the reader gave up before asking for the sums. When the sums are at
    // fault, `error` already says so and is kept; otherwise the project itself was refused.
    if (sums_match()) {
      Refuse(error, path, "the project inside was refused (see above)");
    }
    return false;
  }
  job.Id = sums.whole;
  job.Facts = head.facts;
  job.ProjectAt = head.project_at;
  // The file name without its directories: "/jobs/a.job" is recorded as "a.job".
  s.Rec.DataSource = std::filesystem::path(path).filename().string();
  s.Data.FileStartAdr = s.Data.ChipStartAdr;
  s.Data.FileEndAdr = s.Data.ChipEndAdr;
  s.Rec.JobId = job.Id;
  s.Rec.Lot = lot;
  s.Rec.Operator = operator_name;
  s.ui.Changed();
  return true;
}

}  // namespace nx::qt
