// The serial-number claims of a station: on the line's PostgreSQL database when one is
// named (every station of the line claims there), else in the local file. A connection of
// its own on the caller's thread, opened when first needed and again after a failure.
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "records/connection.h"
#include "seams/serial_claims.h"

namespace nx::records {

class RecordDb;

class ClaimStore : public seams::SerialClaims {
 public:
  // `timeout_ms` bounds each statement and the wait for a lock or a connection.
  explicit ClaimStore(RecordTarget target, int timeout_ms = 5000);
  ~ClaimStore() override;
  ClaimStore(const ClaimStore&) = delete;
  ClaimStore& operator=(const ClaimStore&) = delete;

  seams::ClaimAnswer Claim(const seams::ClaimRequest& request) override;
  bool Settle(const std::string& product, uint32_t number, const char* state,
              std::string& error) override;
  seams::HighestAnswer Highest(const std::string& product) override;

  // The database the claims go to, as it may be shown.
  std::string Where() const;

 private:
  bool Ready(std::string& error);
  std::string Scrubbed(const QString& text) const;

  RecordTarget target_;
  int timeout_ms_;
  std::unique_ptr<RecordDb> db_;
};

}  // namespace nx::records
