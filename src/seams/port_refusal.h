// Why a candidate serial port would not open. The platform gathers what the system tells
// (PortFacts) and judges it here; the log and nxcli put the verdict into words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nx::seams {

// A process that has the port open.
struct PortHolder {
  int Pid = 0;
  std::string Name;
  bool operator==(const PortHolder&) const = default;
};

struct PortFacts {
  // errno of open(2) on the port; 0 when open(2) itself succeeded.
  int OpenErrno = 0;
  // open(2) succeeded, yet the serial library refused the port as locked by another program.
  bool Locked = false;
  // The system's own words for the refusal.
  std::string SystemText;
  // stat(2) of the port; Exists false when it failed.
  bool Exists = true;
  uint32_t OwnerUid = 0;
  uint32_t GroupGid = 0;
  std::string GroupName;  // the group's name, or its number when it has none
  uint32_t Mode = 0;      // the permission bits
  // Who asks: the effective user, the groups this process runs with, and the groups the
  // account has now (which a login begun before a change has not).
  uint32_t Uid = 0;
  std::vector<uint32_t> ProcessGroups;
  std::vector<uint32_t> AccountGroups;
  // The processes whose open files show the port, as far as this user may look.
  std::vector<PortHolder> Holders;
};

enum class RefusalKind { NoPermission, Busy, Gone, Other };

struct PortRefusal {
  RefusalKind Kind = RefusalKind::Other;
  // NoPermission: the group whose members may read and write the port; empty when joining
  // no group would help (the mode then says why).
  std::string Group;
  // NoPermission: the account is in Group already; only this login is not.
  bool InGroupAlready = false;
  uint32_t Mode = 0;
  // Busy: who holds the port, when the system shows it.
  std::vector<PortHolder> Holders;
  std::string SystemText;
  bool operator==(const PortRefusal&) const = default;
};

PortRefusal JudgeRefusal(const PortFacts& facts);

// Permission bits as ls shows them, e.g. "rw-rw----".
std::string ModeText(uint32_t mode);

// A port the platform offers for the search.
struct CandidatePort {
  std::string Path;
  // Why it would not open; empty when it opened and closed again.
  std::optional<PortRefusal> Refusal;
  // The USB serial number the system gives the port, or else its /dev/serial/by-id name;
  // empty when it has neither.
  std::string Serial;
};

}  // namespace nx::seams
