// Why a port would not open, judged from what the system tells: the errno of open(2), the
// device's owner, group and mode, the groups of the user, and who holds the port.
#include "seams/port_refusal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

namespace {

using namespace nx::seams;

// Feeds JudgeRefusal plain facts about a port, so no device or special rights are needed, and
// checks the kind of refusal and the group that would help. Acm0 builds a baseline in which
// joining dialout is the answer; each case bends one or two facts before the judgement. Two
// further tests cover when holders are passed on and how the mode is written out.
constexpr uint32_t kDialout = 20;
constexpr uint32_t kUser = 1000;

// /dev/ttyACM0 as Debian makes it (root:dialout, rw-rw----), asked about by a user outside
// dialout.
PortFacts Acm0(int open_errno) {
  PortFacts f;
  f.OpenErrno = open_errno;
  f.SystemText = "the system's words";
  f.OwnerUid = 0;
  f.GroupGid = kDialout;
  f.GroupName = "dialout";
  f.Mode = 0660;
  f.Uid = kUser;
  // The process's groups and the account's groups are separate facts: a user added to a group
  // after logging in has it in the second list but not yet in the first.
  f.ProcessGroups = {kUser, 24, 27};
  f.AccountGroups = {kUser, 24, 27};
  return f;
}

struct JudgeCase {
  const char* name;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
  // raw bytes of the struct.
  friend void PrintTo(const JudgeCase& c, std::ostream* os) { *os << c.name; }
  int open_errno;
  // Changes the baseline facts. A nullptr in the table makes an empty function, which must not be
  // called, hence the test before its use.
  std::function<void(PortFacts&)> arrange;
  RefusalKind kind;
  const char* group;  // to join; "" when no group would do
  bool in_group_already = false;
};

class Judge : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(Judge, FindsTheKindAndTheMend) {
  const auto& c = GetParam();
  PortFacts f = Acm0(c.open_errno);
  if (c.arrange) c.arrange(f);
  const PortRefusal r = JudgeRefusal(f);
  EXPECT_EQ(r.Kind, c.kind);
  EXPECT_EQ(r.Group, c.group);
  EXPECT_EQ(r.InGroupAlready, c.in_group_already);
  EXPECT_EQ(r.SystemText, "the system's words");
}

// A group is named only when joining it would help: it must grant both reading and writing, must
// not be root's, and must not already be held by the process. A vanished device outranks EACCES,
// and a lock makes the port busy even with errno 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Judge,
    ::testing::Values(
        JudgeCase{"NotInTheGroup", EACCES, nullptr, RefusalKind::NoPermission, "dialout"},
        JudgeCase{"EpermIsNoPermissionToo", EPERM, nullptr, RefusalKind::NoPermission, "dialout"},
        JudgeCase{"JoinedButThisLoginIsOlder", EACCES,
                  [](PortFacts& f) { f.AccountGroups.push_back(kDialout); },
                  RefusalKind::NoPermission, "dialout", true},
        JudgeCase{"TheGroupMayOnlyRead", EACCES, [](PortFacts& f) { f.Mode = 0640; },
                  RefusalKind::NoPermission, ""},
        JudgeCase{"TheGroupMayOnlyWrite", EACCES, [](PortFacts& f) { f.Mode = 0620; },
                  RefusalKind::NoPermission, ""},
        JudgeCase{"TheOwnersBitsBindTheOwner", EACCES,
                  [](PortFacts& f) {
                    f.OwnerUid = kUser;
                    // The group may read and write, but the system applies the owner's bits to the
                    // owner, and these are empty. Joining the group would change nothing.
                    f.Mode = 0060;
                  },
                  RefusalKind::NoPermission, ""},
        JudgeCase{"AMemberIsRefusedForAnotherReason", EACCES,
                  [](PortFacts& f) { f.ProcessGroups.push_back(kDialout); },
                  RefusalKind::NoPermission, ""},
        JudgeCase{"TheRootGroupIsNoMend", EACCES,
                  [](PortFacts& f) {
                    // Group 0 has the needed bits in this mode, yet it is not offered as a group
                    // to join.
                    f.GroupGid = 0;
                    f.GroupName = "root";
                  },
                  RefusalKind::NoPermission, ""},
        JudgeCase{"Ebusy", EBUSY, nullptr, RefusalKind::Busy, ""},
        JudgeCase{"LockedThoughOpenSucceeded", 0, [](PortFacts& f) { f.Locked = true; },
                  RefusalKind::Busy, ""},
        JudgeCase{"Enoent", ENOENT, [](PortFacts& f) { f.Exists = false; }, RefusalKind::Gone, ""},
        JudgeCase{"Enodev", ENODEV, nullptr, RefusalKind::Gone, ""},
        JudgeCase{"Enxio", ENXIO, nullptr, RefusalKind::Gone, ""},
        JudgeCase{"VanishedBetweenOpenAndStat", EACCES, [](PortFacts& f) { f.Exists = false; },
                  RefusalKind::Gone, ""},
        JudgeCase{"AnotherErrno", EIO, nullptr, RefusalKind::Other, ""},
        JudgeCase{"OpenSucceededButTheSerialLibraryDidNot", 0, nullptr, RefusalKind::Other, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(JudgeHolders, ABusyPortNamesItsHoldersAndOnlyABusyOne) {
  PortFacts f = Acm0(EBUSY);
  f.Holders = {{812, "minicom"}, {900, "screen"}};
  EXPECT_EQ(JudgeRefusal(f).Holders, f.Holders);
  // Holders another user's processes hide leave the list empty: "another program".
  f.Holders.clear();
  EXPECT_TRUE(JudgeRefusal(f).Holders.empty());

  // The same kind of list is dropped when the refusal is about permission, since the holder is not
  // the reason.
  f = Acm0(EACCES);
  f.Holders = {{812, "minicom"}};
  EXPECT_TRUE(JudgeRefusal(f).Holders.empty());
}

// Each octal digit becomes three letters, owner first: 0751 is 7, 5, 1 and reads rwx, r-x, --x.
// Missing bits are dashes.
TEST(JudgeMode, APermissionRefusalKeepsTheModeToShow) {
  PortFacts f = Acm0(EACCES);
  f.Mode = 0600;
  EXPECT_EQ(ModeText(JudgeRefusal(f).Mode), "rw-------");
  EXPECT_EQ(ModeText(0751), "rwxr-x--x");
  EXPECT_EQ(ModeText(0), "---------");
}

}  // namespace
