/*
 * Builds and runs a private PostgreSQL server by calling initdb and pg_ctl through the shell. The
 * constructor works in a fixed order: find the binaries, make the folder, write the password file,
 * hand both to another user under root, pick a port, run initdb, then Start. A step that fails
 * leaves its reason in why_ and running_ false, so callers ask Running() first. Run puts run_as_
 * before each command and logs into dir_, so both must be set before its first call. Stop and
 * Start then work on the same data and port.
 */
#include "pg_cluster.h"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace nxtest {

namespace {

namespace fs = std::filesystem;

// When the folder is absent, ec takes the error and the loop has no entries, so the result is
// empty and the constructor stops there.
std::string FindBinaries() {
  std::string best;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    const fs::path bin = entry.path() / "bin";
    if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl")) {
      // The highest version: "15" sorts after "13"; versions below 10 are long gone.
      if (best.empty() || bin.string() > best) best = bin.string();
    }
  }
  return best;
}

// The zeroed sin_port asks the kernel to choose a port, and getsockname reads the choice back. A
// failure gives 0.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    port = ntohs(a.sin_port);
  }
  ::close(fd);
  return port;
}

std::string RandomPassword() {
  std::random_device rd;
  const char* chars = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string p = "Pw-";
  // 57 is the length of chars; change the two together.
  for (int i = 0; i < 20; ++i) p += chars[rd() % 57];
  return p;
}

}  // namespace

PgCluster::PgCluster() {
  bin_ = FindBinaries();
  if (bin_.empty()) {
    why_ = "no PostgreSQL server binaries under /usr/lib/postgresql (package postgresql)";
    return;
  }
  std::string tmpl = (fs::temp_directory_path() / "nxpg-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    why_ = "cannot make a temporary folder";
    return;
  }
  dir_ = tmpl;
  password_ = RandomPassword();
  {
    std::ofstream pw(dir_ + "/pw");
    pw << password_ << "\n";
  }
  fs::permissions(dir_ + "/pw", fs::perms::owner_read | fs::perms::owner_write);
  if (::geteuid() == 0) {
    const char* user = ::getpwnam("postgres") ? "postgres" : "nobody";
    const passwd* pw = ::getpwnam(user);
    if (!pw) {
      why_ = "running as root, and neither a postgres nor a nobody user exists to run the server";
      return;
    }
    if (::chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0 ||
        ::chown((dir_ + "/pw").c_str(), pw->pw_uid, pw->pw_gid) != 0) {
      why_ = "cannot hand the temporary folder to the server's user";
      return;
    }
    run_as_ = std::string("runuser -u ") + user + " -- ";
  }
  port_ = FreePort();
  if (!Run(bin_ + "/initdb -D " + dir_ + "/data -U nxrec -E UTF8 --no-sync --auth-local=trust " +
               "--auth-host=scram-sha-256 --pwfile=" + dir_ + "/pw",
           "initdb")) {
    return;
  }
  running_ = Start();
}

// After a successful Stop, pg_ctl is not run again. The immediate mode skips the shutdown
// checkpoint, as the data is deleted next.
PgCluster::~PgCluster() {
  if (!dir_.empty()) {
    if (running_) Run(bin_ + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop", "pg_ctl stop");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
}

bool PgCluster::Run(const std::string& command, const char* what) {
  const std::string line = run_as_ + command + " >>" + dir_ + "/out.log 2>&1";
  if (std::system(line.c_str()) == 0) return true;
  std::ifstream log(dir_ + "/out.log");
  std::string text((std::istreambuf_iterator<char>(log)), {});
  // Keeps the end of the log, where the latest error is: a log of 1000 bytes is cut from byte 400,
  // one of 500 is kept whole.
  why_ = std::string(what) + " failed: " + text.substr(text.size() > 600 ? text.size() - 600 : 0);
  return false;
}

bool PgCluster::Start() {
  const std::string options =
      "-p " + std::to_string(port_) + " -k " + dir_ + " -c listen_addresses=127.0.0.1 -c fsync=off";
  running_ = Run(bin_ + "/pg_ctl -D " + dir_ + "/data -l " + dir_ + "/server.log -o '" + options +
                     "' -w -t 60 start",
                 "pg_ctl start");
  return running_;
}

// A failed stop leaves running_ true, so the destructor tries once more.
bool PgCluster::Stop() {
  const bool ok = Run(bin_ + "/pg_ctl -D " + dir_ + "/data -m fast -w stop", "pg_ctl stop");
  if (ok) running_ = false;
  return ok;
}

nx::records::PgConnection PgCluster::Connection() const {
  nx::records::PgConnection c;
  // TCP, not the socket in dir_: initdb was told to trust local sockets, so a password is checked
  // on this path only.
  c.host = "127.0.0.1";
  c.port = std::to_string(port_);
  c.dbname = "postgres";
  c.user = "nxrec";
  c.password = password_;
  c.options = {{"connect_timeout", "2"}};
  return c;
}

}  // namespace nxtest
