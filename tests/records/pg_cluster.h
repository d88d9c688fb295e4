// A throwaway PostgreSQL server for one test: its own cluster in a temporary folder, on
// a free port of 127.0.0.1, with a password for its one user. Postgres refuses to run
// as root, so under root the server runs as the postgres (or nobody) user.
#pragma once

#include <string>

#include "records/connection.h"

namespace nxtest {

class PgCluster {
 public:
  PgCluster();
  ~PgCluster();
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  // False, with the reason, when no server could be started here.
  bool Running() const { return running_; }
  const std::string& Why() const { return why_; }

  bool Stop();
  bool Start();

  nx::records::PgConnection Connection() const;
  const std::string& Password() const { return password_; }
  const std::string& Folder() const { return dir_; }

 private:
  bool Run(const std::string& command, const char* what);

  std::string bin_;
  std::string dir_;
  std::string run_as_;  // a "runuser -u USER --" prefix under root
  std::string password_;
  int port_ = 0;
  bool running_ = false;
  std::string why_;
};

}  // namespace nxtest
