// Where nxsim tells the faults it injects at a rate: one line each on standard error and,
// given a file, the same lines there; at exit each unit's count by kind, so that a soak can
// set what was injected beside what the program recorded.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/fault_draw.h"

namespace nx::sim {

class FaultLog {
 public:
  FaultLog();
  ~FaultLog();
  FaultLog(const FaultLog&) = delete;
  FaultLog& operator=(const FaultLog&) = delete;

  // False when the file cannot be written.
  bool Open(const std::string& path);
  void Fault(int unit, const InjectedFault& fault);
  // Something a fault led to, e.g. the unit back on a new port.
  void Note(int unit, const std::string& text);
  void Summary(int unit, uint64_t seed, const std::vector<InjectedFault>& injected);

 private:
  void Line(const std::string& text);
  std::string Since() const;

  std::chrono::steady_clock::time_point start_;
  std::FILE* file_ = nullptr;
};

}  // namespace nx::sim
