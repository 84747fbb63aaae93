// Opening the catalogue file by name: case-insensitive matching, the
// fallback directories of the shipped files, and the codes of failures.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <clocale>
#include <cstring>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue_open.h"
#include "catalogue/io_fixtures.h"
#include "errors/error_codes.h"
#include "support/test_support.h"

namespace tovak {
namespace {

namespace fs = std::filesystem;
using filetest::CtypeLocale;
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

TEST_F(OpenCatalogue, OnlyTheShippedNamesAreLookedForInTheFallbackDirectories) {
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

TEST_F(OpenCatalogue, CompanionCataloguesAreFoundByNameInTheFallbackDirectories) {
  const std::vector<fs::path> fallbacks = {installed.path()};
  for (const std::string_view name : ShippedCatalogues) installed.write(std::string(name), std::string(name));
  fs::create_directory(work.path() / "sub");
  struct Case {
    std::string name;
    int code;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"SCIENCE", 0, "SCIENCE"},
      {"Historic", 0, "HISTORIC"},
      {"trade", 0, "TRADE"},
      {"sub/TRADE", ErrorCode::FileNotFound, ""},  // a directory named: only there
      {"SCIENCES", ErrorCode::FileNotFound, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(open(c.name, fallbacks), c.code);
    if (c.code == 0) {
      EXPECT_EQ(file.bytes(), c.bytes);
    }
  }
  EXPECT_TRUE(isShippedCatalogueName("science"));
  EXPECT_FALSE(isShippedCatalogueName("data/SCIENCE"));
}

// A list worked out by a function is asked for only when the standard name
// is not found as it stands, and then searched like a list.
TEST_F(OpenCatalogue, FallbackDirectoriesAreWorkedOutOnlyWhenNeeded) {
  int asked = 0;
  const FallbackDirs lazy([&] {
    ++asked;
    return FallbackDirs::Dirs{installed.path()};
  });
  installed.write("ZARADUZ", "installed");
  ASSERT_EQ(raisedCode([&] { openCatalogue(file, "ZARADUZ", lazy); }), 0);
  EXPECT_EQ(file.bytes(), "installed");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(raisedCode([&] { openCatalogue(file, "OTHER", lazy); }), ErrorCode::FileNotFound);
  EXPECT_EQ(asked, 1);

  work.write("ZARADUZ", "current");
  ASSERT_EQ(raisedCode([&] { openCatalogue(file, "ZARADUZ", lazy); }), 0);
  EXPECT_EQ(file.bytes(), "current");
  EXPECT_EQ(asked, 1);
}

TEST_F(OpenCatalogue, EveryFailureGivesAWrongFileCode) {
  fs::create_directory(work.path() / "folder");
  work.write("plain", "x");
  ASSERT_EQ(::mkfifo((work.path() / "fifo").c_str(), 0600), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "socket");  // in the working directory
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(sock);
  struct Case {
    std::string name;
    int code;
  };
  const std::vector<Case> cases = {
      {"nowhere", ErrorCode::FileNotFound},
      {"missing/ZARADUZ", ErrorCode::PathNotFound},
      {"plain/inside", ErrorCode::PathNotFound},
      // A final slash names a directory: the file "plain" is not opened.
      {"plain/", ErrorCode::PathNotFound},
      {"PLAIN/", ErrorCode::PathNotFound},
      {"folder", ErrorCode::PathFileAccessError},
      {"FOLDER", ErrorCode::PathFileAccessError},
      // Not plain files; none of them a failing device.
      {"/dev/null", ErrorCode::PathFileAccessError},
      {"/dev/zero", ErrorCode::PathFileAccessError},
      {"fifo", ErrorCode::PathFileAccessError},
      {"socket", ErrorCode::PathFileAccessError},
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

TEST_F(OpenCatalogue, EveryPartOfAPathMatchesInAnyCase) {
  fs::create_directories(work.path() / "sub" / "Deeper");
  work.write("sub/Deeper/inner", "inner");
  fs::create_directory(work.path() / "Twin");
  fs::create_directory(work.path() / "TWIN");
  work.write("Twin/x", "first twin");
  work.write("TWIN/x", "second twin");
  work.write("mixed", "lower");
  work.write("MIXED", "upper");
  struct Case {
    std::string name;
    int code;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"sub/Deeper/inner", 0, "inner"},
      {"Sub/inner", ErrorCode::FileNotFound, ""},  // not in that directory
      {"Sub/Deep/inner", ErrorCode::PathNotFound, ""},
      {"Sub/deeper/INNER", 0, "inner"},  // the first key upper-cased
      {"SUB\\DEEPER\\Inner", 0, "inner"},
      {"./Sub/./DEEPER/../Deeper/inner", 0, "inner"},
      {(work.path() / "SUB" / "deeper" / "inner").string(), 0, "inner"},
      // The exact spelling wins; without one, two matches are no match.
      {"Twin/x", 0, "first twin"},
      {"TWIN/X", 0, "second twin"},
      {"twin/x", ErrorCode::PathNotFound, ""},
      {"mixed", 0, "lower"},
      {"MIXED", 0, "upper"},
      {"Mixed", ErrorCode::FileNotFound, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(open(c.name), c.code);
    if (c.code == 0) {
      EXPECT_EQ(file.bytes(), c.bytes);
    }
  }
}

TEST_F(OpenCatalogue, TheFileKeepsItsIdentity) {
  const fs::path path = work.write("UNITS", "A, a\r\n");
  fs::create_symlink(path, work.path() / "link");
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  for (const std::string name : {"UNITS", "units", "link"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(open(name), 0);
    EXPECT_TRUE(file.identity().known);
    EXPECT_EQ(file.identity().device, static_cast<uint64_t>(status.st_dev));
    EXPECT_EQ(file.identity().inode, static_cast<uint64_t>(status.st_ino));
  }
  ASSERT_EQ(open("NUL"), 0);
  EXPECT_FALSE(file.identity().known);
}

// A name from the shell is the path it gives, whatever its bytes: none of
// the typed names' rules applies, but the matching of case still does.
TEST_F(OpenCatalogue, ANameFromTheShellIsOpenedAsGiven) {
  work.write("a,b", "comma");
  work.write("bad:name", "colon");
  work.write("cat\xc3\xa9", "utf-8");
  work.write("\xe9t\xe9", "latin-1");
  work.write("back\\slash", "backslash");
  work.write("Mixed+Case", "mixed");
  work.write("plain", "x");
  struct Case {
    std::string name;
    int code;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"a,b", 0, "comma"},
      {"A,B", 0, "comma"},
      {"bad:name", 0, "colon"},
      {"cat\xc3\xa9", 0, "utf-8"},
      {"\xe9t\xe9", 0, "latin-1"},
      {"back\\slash", 0, "backslash"},
      {"mixed+case", 0, "mixed"},
      {"NUL", ErrorCode::FileNotFound, ""},  // a file of that name, not the null device
      {"C:ZARADUZ", ErrorCode::FileNotFound, ""},
      {"plain/", ErrorCode::PathNotFound, ""},  // the file, not a directory
      {"", ErrorCode::BadFileName, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(raisedCode([&] { openCatalogue(file, c.name, {}, NameOrigin::Shell); }), c.code);
    if (c.code == 0) {
      EXPECT_EQ(file.bytes(), c.bytes);
      // Typed, the same names break the rules or name no file.
      EXPECT_NE(open(c.name), 0);
    }
  }
  EXPECT_EQ(open("plain/"), ErrorCode::PathNotFound);
}

// A typed name holds code page 437 characters; on the way to the file
// system those past ASCII take the locale's encoding (é, code 130, is the
// two bytes of U+00E9 in UTF-8). A locale that cannot write one makes the
// name a bad one; the forbidden characters stay forbidden.
TEST_F(OpenCatalogue, ATypedNameReachesTheFileSystemInTheLocalesEncoding) {
  work.write("\xc3\xa9X", "e acute");
  work.write("\xcf\x80\xe2\x95\x90", "pi and a double rule");
  fs::create_directory(work.path() / "sub\xc3\xa9");
  work.write("sub\xc3\xa9/inner", "in the directory");
  {
    CtypeLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.ok());
    EXPECT_EQ(open("\x82X"), 0);
    EXPECT_EQ(file.bytes(), "e acute");
    EXPECT_EQ(open("\x82x"), 0);  // x in the other case
    EXPECT_EQ(file.bytes(), "e acute");
    EXPECT_EQ(open("\xe3\xcd"), 0);
    EXPECT_EQ(file.bytes(), "pi and a double rule");
    EXPECT_EQ(open("SUB\x82\\inner"), 0);
    EXPECT_EQ(file.bytes(), "in the directory");
    EXPECT_EQ(open("\x90X"), ErrorCode::FileNotFound);  // capital E acute is another letter
    EXPECT_EQ(open("\x82;X"), ErrorCode::BadFileName);
    EXPECT_EQ(open("\x7fX"), ErrorCode::BadFileName);
  }
  CtypeLocale ascii("C");
  ASSERT_TRUE(ascii.ok());
  EXPECT_EQ(open("\x82X"), ErrorCode::BadFileName);
}

// When the process may open no more files, the load fails with code 67
// (Too many files), not with the wrong-file message's codes. The sanitizers'
// check of a call on an object with virtual functions needs a pipe of its
// own, which it cannot have then (and the error's constructor is such a
// call), so a sanitizer build leaves this out.
TEST_F(OpenCatalogue, TooManyOpenFilesIsCode67) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers need free descriptors of their own";
#endif
  work.write("UNITS", "A, a\r\n");
  const int lowestFree = ::dup(0);
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit none = saved;
  none.rlim_cur = static_cast<rlim_t>(lowestFree);  // every descriptor below it is in use
  CatalogueFile limited;
  std::vector<int> codes;
  for (const char* name : {"UNITS", "units"}) {
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    try {
      openCatalogue(limited, name, {});
      ::setrlimit(RLIMIT_NOFILE, &saved);
      codes.push_back(0);
    } catch (const TovakError& error) {
      ::setrlimit(RLIMIT_NOFILE, &saved);
      codes.push_back(error.code());
    }
  }
  EXPECT_EQ(codes, (std::vector<int>{ErrorCode::TooManyFiles, ErrorCode::TooManyFiles}));
  EXPECT_EQ(open("UNITS"), 0);
}

// Makes a file of `size` bytes without writing them (a sparse file).
fs::path sparseFile(const test::TempDir& dir, const std::string& name, std::uintmax_t size) {
  const fs::path path = dir.write(name, "");
  fs::resize_file(path, size);
  return path;
}

TEST_F(OpenCatalogue, AFileAboveTheBoundIsRefusedBeforeItIsRead) {
  // 2 GiB: read whole, it would take seconds and twice its size in memory.
  sparseFile(work, "HUGE", std::uintmax_t{2} << 30);
  sparseFile(work, "JUSTOVER", MaxCatalogueFileBytes + 1);
  sparseFile(work, "ATBOUND", MaxCatalogueFileBytes);
  for (const std::string name : {"HUGE", "JUSTOVER"}) {
    SCOPED_TRACE(name);
    try {
      openCatalogue(file, name, {});
      ADD_FAILURE() << "opened";
    } catch (const TovakError& error) {
      EXPECT_EQ(error.code(), ErrorCode::PathFileAccessError);  // the wrong-file branch
      EXPECT_NE(error.where().find("16 MiB"), std::string::npos) << error.where();
    }
    EXPECT_FALSE(file.isOpen());
  }
  ASSERT_EQ(open("ATBOUND"), 0);
  EXPECT_EQ(file.bytes().size(), MaxCatalogueFileBytes);
}

}  // namespace
}  // namespace tovak
