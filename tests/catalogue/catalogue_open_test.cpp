// Opening the catalogue file by name: case-insensitive matching, the
// fallback directories of the standard file, and the codes of failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "catalogue/io_fixtures.h"
#include "errors/error_codes.h"
#include "support/test_support.h"

namespace tovak {
namespace {

namespace fs = std::filesystem;
using filetest::raisedCode;
using namespace std::string_literals;

// A working directory of its own, and two fallback directories.
class OpenCatalogue : public testing::Test {
 protected:
  // The code raised by opening `name`, 0 when it opens.
  int open(const std::string& name, const std::vector<fs::path>& fallbacks = {}) {
    return raisedCode([&] { openCatalogue(file, name, fallbacks); });
  }

  test::WorkDir work;
  test::TempDir installed;
  test::TempDir beside;
  CatalogueFile file;
};

TEST_F(OpenCatalogue, ReadsTheWholeFileAsBytes) {
  const std::string bytes = "A, a\r\n\0\x1a tail\n"s + std::string(200000, 'x');
  work.write("UNITS", bytes);
  ASSERT_EQ(open("UNITS"), 0);
  EXPECT_TRUE(file.isOpen());
  EXPECT_EQ(file.bytes(), bytes);
}

TEST_F(OpenCatalogue, NamesMatchInAnyCaseWhenOnlyOneFileDoes) {
  work.write("Units.Dat", "units");
  work.write("abc", "lower");
  work.write("ABC", "upper");
  fs::create_directory(work.path() / "Sub");
  work.write("Sub/Inner", "inner");
  struct Case {
    std::string name;
    int code;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"UNITS.DAT", 0, "units"},
      {"units.dat", 0, "units"},
      {"abc", 0, "lower"},
      {"ABC", 0, "upper"},
      {"Abc", ErrorCode::FileNotFound, ""},
      {"Sub/INNER", 0, "inner"},
      {"Sub\\inner", 0, "inner"},
      {"MISSING", ErrorCode::FileNotFound, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(open(c.name), c.code);
    if (c.code == 0) {
      EXPECT_EQ(file.bytes(), c.bytes);
    }
  }
}

TEST_F(OpenCatalogue, OnlyTheStandardNameIsLookedForInTheFallbackDirectories) {
  const std::vector<fs::path> fallbacks = {work.path() / "absent", installed.path(), beside.path()};
  installed.write("ZARADUZ", "installed");
  beside.write("ZARADUZ", "beside");
  beside.write("OTHER", "other");
  ASSERT_EQ(open("ZARADUZ", fallbacks), 0);
  EXPECT_EQ(file.bytes(), "installed");
  ASSERT_EQ(open("Zaraduz", fallbacks), 0);  // typed: first key upper-cased
  EXPECT_EQ(file.bytes(), "installed");
  EXPECT_EQ(open("OTHER", fallbacks), ErrorCode::FileNotFound);

  fs::remove(installed.path() / "ZARADUZ");
  beside.write("zaraduz", "small");  // the exact name wins over a case variant
  EXPECT_EQ(open("ZARADUZ", fallbacks), 0);
  EXPECT_EQ(file.bytes(), "beside");

  work.write("zaraduz", "current");
  ASSERT_EQ(open("ZARADUZ", fallbacks), 0);
  EXPECT_EQ(file.bytes(), "current");
  EXPECT_EQ(open("ZARADUZ", {}), 0);
}

TEST_F(OpenCatalogue, EveryFailureGivesAWrongFileCode) {
  fs::create_directory(work.path() / "folder");
  work.write("plain", "x");
  struct Case {
    std::string name;
    int code;
  };
  const std::vector<Case> cases = {
      {"nowhere", ErrorCode::FileNotFound},
      {"missing/ZARADUZ", ErrorCode::PathNotFound},
      {"plain/inside", ErrorCode::PathNotFound},
      {"folder", ErrorCode::PathFileAccessError},
      {"FOLDER", ErrorCode::PathFileAccessError},
      {"/dev/null", ErrorCode::PathFileAccessError},  // not a plain file
      {"a;b", ErrorCode::BadFileName},
      {"LPT1:", ErrorCode::BadFileName},
      {"tab\tname", ErrorCode::BadFileName},
      {"", ErrorCode::BadFileName},
      {std::string(5000, 'n'), ErrorCode::BadFileName},
      {"C:ZARADUZ", ErrorCode::PathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 40));
    EXPECT_EQ(open(c.name), c.code);
    EXPECT_FALSE(file.isOpen());
  }
}

TEST_F(OpenCatalogue, AFileThatMayNotBeReadIsAnAccessError) {
  fs::permissions(work.path(), fs::perms::all);
  const fs::path secret = work.write("SECRET", "x");
  fs::permissions(secret, fs::perms::owner_write);
  const int code = filetest::raisedCodeUnprivileged([&] {
    CatalogueFile own;
    openCatalogue(own, (work.path() / "SECRET").string(), {});
  });
  EXPECT_EQ(code, ErrorCode::PathFileAccessError);
}

TEST_F(OpenCatalogue, TheNullDeviceReadsAsAnEmptyFile) {
  for (const std::string name : {"NUL", "nul"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(open(name), 0);
    EXPECT_TRUE(file.isOpen());
    EXPECT_EQ(file.bytes(), "");
  }
}

}  // namespace
}  // namespace tovak
