// Connection strings: both of libpq's forms, where a password may come from, and that
// it never shows.
#include "records/connection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QSettings>
#include <cstring>
#include <fstream>

#include "records/record_settings.h"
#include "support/temp_dir.h"

namespace nxtest {
namespace {

using nx::records::PgConnection;

struct ParseCase {
  const char* text;
  const char* host;
  const char* port;
  const char* dbname;
  const char* user;
  const char* password;
  const char* redacted;
};

class Parsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parsing, FindsEveryPartAndShowsNoPassword) {
  const auto& c = GetParam();
  PgConnection out;
  std::string error;
  ASSERT_TRUE(nx::records::ParseConnectionString(c.text, out, error)) << error;
  EXPECT_EQ(out.host, c.host);
  EXPECT_EQ(out.port, c.port);
  EXPECT_EQ(out.dbname, c.dbname);
  EXPECT_EQ(out.user, c.user);
  EXPECT_EQ(out.password, c.password);
  EXPECT_EQ(nx::records::Redacted(out), c.redacted);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Parsing,
    ::testing::Values(
        ParseCase{"host=db1 port=5433 dbname=line user=prog", "db1", "5433", "line", "prog", "",
                  "postgresql://prog@db1:5433/line"},
        ParseCase{"host = db1  dbname='my line' ", "db1", "", "my line", "", "",
                  "postgresql://db1/my line"},
        ParseCase{"dbname=x password='a b\\'c' sslmode=require", "", "", "x", "", "a b'c",
                  "postgresql://localhost/x?sslmode=require"},
        ParseCase{"postgresql://prog:s%40cret@db1:5433/line?sslmode=verify-full", "db1", "5433",
                  "line", "prog", "s@cret", "postgresql://prog@db1:5433/line?sslmode=verify-full"},
        ParseCase{"postgres://[::1]:6000/d", "::1", "6000", "d", "", "", "postgresql://::1:6000/d"},
        ParseCase{"postgresql://u@h/", "h", "", "", "u", "", "postgresql://u@h/"},
        // The SSL key's passphrase is a secret too.
        ParseCase{"host=h sslpassword=keypass sslmode=require", "h", "", "", "", "",
                  "postgresql://h/?sslpassword=***&sslmode=require"}),
    [](const auto& param_info) { return "Case" + std::to_string(param_info.index); });

TEST(ConnectionStrings, BadOnesAreRefusedWithAReason) {
  using namespace std::string_literals;
  // A NUL, raw or escaped, would cut the value short for the driver and for the scrub.
  for (const std::string& text :
       {""s, "host"s, "host=h 'x'"s, "dbname='open"s, "postgresql://h/%zz"s,
        "postgresql://s:%00t@h"s, "host=h password=a\0b"s}) {
    PgConnection out;
    std::string error;
    EXPECT_FALSE(nx::records::ParseConnectionString(text, out, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(ConnectionStrings, APasswordIsScrubbedFromDriverMessages) {
  PgConnection c;
  c.password = "hunter2";
  EXPECT_EQ(nx::records::WithoutPassword("bad password hunter2 for hunter2x", c),
            "bad password *** for ***x");
  c.options.emplace_back("sslpassword", "k3ypass");
  EXPECT_EQ(nx::records::WithoutPassword("key k3ypass, password hunter2", c),
            "key ***, password ***");

  // Secrets made of the stars that replace them: each star is replaced once, not again
  // by the next secret (which made the text grow threefold per secret).
  PgConnection stars;
  stars.password = "*";
  for (int i = 0; i < 30; ++i) stars.options.emplace_back("sslpassword", "*");
  EXPECT_EQ(nx::records::WithoutPassword("a*b", stars), "a***b");
}

class Sources : public ::testing::Test {
 protected:
  std::string File(const char* name, const std::string& text, mode_t mode) {
    const std::string path = dir.path() + "/" + name;
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
    return path;
  }
  TempDir dir;
};

TEST_F(Sources, APasswordOnTheCommandLineIsRefusedWithAPointer) {
  std::optional<PgConnection> out;
  std::string error;
  EXPECT_FALSE(nx::records::ResolveRecordsOption("postgresql://u:pw@h/d", "--records", out, error));
  EXPECT_NE(error.find("--records"), std::string::npos);
  EXPECT_NE(error.find("chmod 600"), std::string::npos);
  EXPECT_NE(error.find("~/.pgpass"), std::string::npos);
  EXPECT_EQ(error.find("pw@"), std::string::npos);
  EXPECT_FALSE(nx::records::ResolveRecordsOption("host=h password=pw", "--records", out, error));
  EXPECT_FALSE(out);
  EXPECT_FALSE(nx::records::ResolveRecordsOption("postgresql://u@h/d?sslpassword=kp", "--records",
                                                 out, error));
  EXPECT_NE(error.find("~/.pgpass"), std::string::npos);
}

TEST_F(Sources, AStringWithoutPasswordOrLocalIsTaken) {
  std::optional<PgConnection> out;
  std::string error;
  ASSERT_TRUE(nx::records::ResolveRecordsOption("host=db1 dbname=line", "--records", out, error));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->host, "db1");
  ASSERT_TRUE(nx::records::ResolveRecordsOption("local", "--records", out, error));
  EXPECT_FALSE(out);
}

TEST_F(Sources, AFileOnlyItsOwnerReadsMayHoldThePassword) {
  const auto good =
      File("line.conn", "# the line's database\n\npostgresql://u:pw@h:5/d\n", S_IRUSR | S_IWUSR);
  std::optional<PgConnection> out;
  std::string error;
  ASSERT_TRUE(nx::records::ResolveRecordsOption(good, "--records", out, error)) << error;
  EXPECT_EQ(out->password, "pw");

  const auto open = File("open.conn", "postgresql://u:pw@h/d\n", 0644);
  EXPECT_FALSE(nx::records::ResolveRecordsOption(open, "--records", out, error));
  EXPECT_NE(error.find("mode 0644"), std::string::npos) << error;
  EXPECT_NE(error.find("chmod 600"), std::string::npos) << error;
  EXPECT_EQ(error.find("pw"), std::string::npos) << error;

  const auto empty = File("empty.conn", "# nothing\n", S_IRUSR);
  EXPECT_FALSE(nx::records::ResolveRecordsOption(empty, "--records", out, error));
  EXPECT_FALSE(nx::records::ResolveRecordsOption(dir.path() + "/missing", "--records", out, error));
  EXPECT_FALSE(nx::records::ResolveRecordsOption(dir.path(), "--records", out, error));
}

TEST_F(Sources, TheChoiceLastsAndNeverHoldsAPassword) {
  QSettings settings(QString::fromStdString(dir.path() + "/nxprog.conf"), QSettings::IniFormat);
  nx::records::RecordTarget target;
  std::string error;
  ASSERT_TRUE(nx::records::ChooseRecordTarget(settings, std::nullopt, dir.path(), target, error));
  EXPECT_EQ(target.local_path, dir.path() + "/ProductionRecords.db");
  EXPECT_FALSE(target.line);

  const auto file = File("line.conn", "host=h dbname=d password=pw", S_IRUSR | S_IWUSR);
  // Given relative to where this run started; kept by its full path.
  const QString here = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(dir.path()));
  const bool taken = nx::records::ChooseRecordTarget(settings, std::string("line.conn"), dir.path(),
                                                     target, error);
  QDir::setCurrent(here);
  ASSERT_TRUE(taken) << error;
  ASSERT_TRUE(target.line);
  // The next run, without the option, takes the same database.
  ASSERT_TRUE(nx::records::ChooseRecordTarget(settings, std::nullopt, dir.path(), target, error));
  ASSERT_TRUE(target.line);
  EXPECT_EQ(target.line->password, "pw");

  // A refused option changes nothing that lasts, and rows still have the local file.
  EXPECT_FALSE(nx::records::ChooseRecordTarget(settings, std::string("host=h password=x"),
                                               dir.path(), target, error));
  EXPECT_EQ(target.local_path, dir.path() + "/ProductionRecords.db");
  EXPECT_EQ(settings.value(nx::records::kSettingKey).toString().toStdString(), file);

  // Once the file becomes readable by others, it is no longer taken.
  ::chmod(file.c_str(), 0640);
  EXPECT_FALSE(nx::records::ChooseRecordTarget(settings, std::nullopt, dir.path(), target, error));
  EXPECT_NE(error.find("the setting records/database"), std::string::npos);
}

TEST(Arguments, APasswordLeavesTheProcessListAtOnce) {
  char prog[] = "nxprog";
  char flag[] = "--records";
  char uri[] = "postgresql://u:s3cret@h/d";
  char other[] = "--records=host=h password=topsecret dbname=d";
  char plain[] = "--port";
  char path[] = "/dev/ttyUSB0";
  char* argv[] = {prog, flag, uri, other, plain, path};
  EXPECT_TRUE(nx::records::ScrubPasswordArguments(6, argv));
  EXPECT_STREQ(uri, "postgresql://u:******@h/d");
  EXPECT_STREQ(other, "--records=host=h password=********* dbname=d");
  EXPECT_STREQ(path, "/dev/ttyUSB0");

  // A short password that also spells part of the host or user; one made of the blanking
  // character itself; an SSL key's passphrase.
  char shared[] = "host=db user=d password=d";
  char stars[] = "host=h password=**";
  char key[] = "--records=postgresql://u@h/d?sslpassword=k3y";
  char* argv3[] = {prog, flag, shared, flag, stars, key};
  EXPECT_TRUE(nx::records::ScrubPasswordArguments(6, argv3));
  EXPECT_STREQ(shared, std::string(std::strlen(shared), '*').c_str());
  EXPECT_STREQ(stars, "host=h password=**");
  EXPECT_STREQ(key, "--records=postgresql://u@h/d?sslpassword=***");

  char safe[] = "host=h dbname=d";
  char* argv2[] = {prog, flag, safe};
  EXPECT_FALSE(nx::records::ScrubPasswordArguments(3, argv2));
  EXPECT_STREQ(safe, "host=h dbname=d");
}

}  // namespace
}  // namespace nxtest
