// Files held open under record locks are never opened by another part of the program:
// every name that reaches one of them is refused, as is every name of what is no regular
// file; everything else passes, and a saved file or a loaded one that names them leaves them
// untouched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "data/data_file.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace {

using nx::base::HoldLockedFile;
using nx::base::MayOpen;
using nx::base::ReleaseLockedFile;

class HeldFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"rec.db", "rec.db-wal", "rec.db-shm", "image.bin"}) {
      std::ofstream(Path(name)) << name;
    }
    ASSERT_EQ(symlink(Path("rec.db").c_str(), Path("link.db").c_str()), 0);
    ASSERT_EQ(link(Path("rec.db-wal").c_str(), Path("hard-wal").c_str()), 0);
    HoldLockedFile(Path("rec.db"));
  }
  void TearDown() override { ReleaseLockedFile(Path("rec.db")); }
  std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }
  std::string Contents(const std::string& name) const {
    std::ifstream in(Path(name));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  nxtest::TempDir dir_;
};

TEST_F(HeldFiles, EveryNameOfAHeldFileOrItsSiblingsIsRefused) {
  struct Case {
    const char* name;
    bool may_open;
  };
  const Case cases[] = {
      {"rec.db", false},   {"rec.db-wal", false},     {"rec.db-shm", false},
      {"link.db", false},  {"hard-wal", false},       {"image.bin", true},
      {"not-there", true}, {"rec.db-journal", false},  // not made yet, but it would be one
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(MayOpen(Path(c.name), error), c.may_open) << c.name;
    if (!c.may_open) {
      EXPECT_EQ(error, Path(c.name) +
                           ": the production record, which this program holds open, is not "
                           "opened as another file");
    }
  }
}

TEST_F(HeldFiles, AReleasedFileMayBeOpenedAgainOnceEveryHoldIsReleased) {
  std::string error;
  HoldLockedFile(Path("rec.db"));  // a second connection to the same file
  ReleaseLockedFile(Path("rec.db"));
  EXPECT_FALSE(MayOpen(Path("rec.db"), error));
  ReleaseLockedFile(Path("rec.db"));
  EXPECT_TRUE(MayOpen(Path("rec.db"), error));
  HoldLockedFile(Path("rec.db"));  // for TearDown
}

TEST_F(HeldFiles, ASaveOverAHeldFileIsRefusedAndLeavesItWhole) {
  std::string error;
  EXPECT_FALSE(nx::base::WriteFileAtomically(Path("link.db"), std::string_view("junk"), error));
  EXPECT_NE(error.find("the production record"), std::string::npos) << error;
  EXPECT_EQ(Contents("rec.db"), "rec.db");
  EXPECT_TRUE(nx::base::WriteFileAtomically(Path("image.bin"), std::string_view("new"), error));
  EXPECT_EQ(Contents("image.bin"), "new");
}

TEST_F(HeldFiles, LoadingAHeldFileIsRefusedWithTheReason) {
  auto h = std::make_unique<nxtest::Harness>();
  EXPECT_FALSE(nx::data::LoadDataFile(h->s, Path("rec.db-shm")));
  ASSERT_FALSE(h->ui.error_boxes.empty());
  EXPECT_NE(h->ui.error_boxes.back().find("the production record"), std::string::npos)
      << h->ui.error_boxes.back();
}

// A FIFO would block the open (and its reads never end), a device or a folder holds no file:
// only a regular file is opened, a name that does not exist yet may be created.
TEST_F(HeldFiles, NamesThatAreNoRegularFileAreRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink(Path("fifo").c_str(), Path("link-to-fifo").c_str()), 0);
  ASSERT_EQ(mkdir(Path("folder").c_str(), 0700), 0);
  struct Case {
    std::string path;
    bool regular;
  };
  const Case cases[] = {
      {Path("fifo"), false}, {Path("link-to-fifo"), false}, {Path("folder"), false},
      {"/dev/null", false},  {Path("image.bin"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_EQ(MayOpen(c.path, error), c.regular);
    const int fd = nx::base::OpenForReading(c.path, error);
    EXPECT_EQ(fd >= 0, c.regular);
    if (fd >= 0) close(fd);
    if (!c.regular) {
      EXPECT_TRUE(error.starts_with(c.path + ": 不是普通文件")) << error;
    }
  }
  std::string error;
  EXPECT_TRUE(MayOpen(Path("not-there"), error));
  EXPECT_LT(nx::base::OpenForReading(Path("not-there"), error), 0);
  EXPECT_EQ(error, Path("not-there") + ": No such file or directory");
}

}  // namespace
