#include "seams/port_refusal.h"

#include <algorithm>
#include <cerrno>

namespace nx::seams {

namespace {

constexpr uint32_t kGroupReadWrite = 060;

bool Holds(const std::vector<uint32_t>& ids, uint32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The group to join, when joining it is what opens the port: the owner's bits bind the
// owner whatever the groups, a member's group bits bind it, and the root group is no mend.
void FindGroupMend(const PortFacts& f, PortRefusal& r) {
  if (f.Uid == f.OwnerUid || Holds(f.ProcessGroups, f.GroupGid)) return;
  if ((f.Mode & kGroupReadWrite) != kGroupReadWrite || f.GroupGid == 0) return;
  r.Group = f.GroupName;
  r.InGroupAlready = Holds(f.AccountGroups, f.GroupGid);
}

}  // namespace

PortRefusal JudgeRefusal(const PortFacts& f) {
  PortRefusal r;
  r.SystemText = f.SystemText;
  const int e = f.OpenErrno;
  if (!f.Exists || e == ENOENT || e == ENODEV || e == ENXIO) {
    r.Kind = RefusalKind::Gone;
  } else if (e == EBUSY || f.Locked) {
    r.Kind = RefusalKind::Busy;
    r.Holders = f.Holders;
  } else if (e == EACCES || e == EPERM) {
    r.Kind = RefusalKind::NoPermission;
    r.Mode = f.Mode;
    FindGroupMend(f, r);
  } else {
    r.Kind = RefusalKind::Other;
  }
  return r;
}

std::string ModeText(uint32_t mode) {
  std::string text = "rwxrwxrwx";
  for (int i = 0; i < 9; ++i) {
    if ((mode & (0400u >> i)) == 0) text[i] = '-';
  }
  return text;
}

}  // namespace nx::seams
