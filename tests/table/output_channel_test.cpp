// The output channel: names resolved to the null device, printer ports and
// disk files; the bytes each receives; and the codes of its failures.
#include "table/output_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/file_names.h"
#include "catalogue/io_fixtures.h"
#include "console/headless.h"
#include "console/text_console.h"
#include "errors/error_codes.h"
#include "support/test_support.h"
#include "table/channel_io.h"

namespace tovak {
namespace {

namespace fs = std::filesystem;
using filetest::raisedCode;
using filetest::ScopedEnv;
using test::readFile;

// A channel working in a directory of its own, with no printer devices.
class OutputChannelTest : public testing::Test {
 protected:
  OutputChannelTest() { channel.printerDevices = devices.path(); }

  // The code raised by opening the channel on `name`, 0 when it opens.
  int openOn(const std::string& name) {
    channel.channelName = name;
    return raisedCode([&] { channel.open(); });
  }

  test::WorkDir work;
  test::TempDir devices;
  OutputChannel channel;
};

TEST_F(OutputChannelTest, ADiskFileReceivesExactlyTheChannelBytes) {
  work.write("COPY.TXT", std::string(500, 'o'));  // emptied on opening
  ASSERT_EQ(openOn("COPY.TXT"), 0);
  EXPECT_FALSE(channel.discards());
  EXPECT_EQ(readFile(work.path() / "COPY.TXT"), "");
  channel.write("\f");
  channel.writeLine("\n\n\n\n\n");
  channel.writeLine(std::string(100, 'w'));  // no line width on a disk file
  channel.write("|  1 :");
  // Every row is in the file before the channel is closed.
  EXPECT_EQ(readFile(work.path() / "COPY.TXT"),
            "\f\n\n\n\n\n\r\n" + std::string(100, 'w') + "\r\n|  1 :");
  channel.writeLine("");
  channel.close();
  EXPECT_FALSE(channel.isOpen());
  EXPECT_EQ(readFile(work.path() / "COPY.TXT"),
            "\f\n\n\n\n\n\r\n" + std::string(100, 'w') + "\r\n|  1 :\r\n");
}

TEST_F(OutputChannelTest, ADiskFileIsCreatedWithTheUsualRights) {
  const mode_t old = ::umask(027);
  const int code = openOn("sub.txt");
  ::umask(old);
  ASSERT_EQ(code, 0);
  channel.close();
  struct stat status {};
  ASSERT_EQ(::stat((work.path() / "sub.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST_F(OutputChannelTest, TheNullDeviceSwallowsEverythingInEitherCase) {
  for (const std::string name : {"NUL", "nul", "Nul"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(openOn(name), 0);
    EXPECT_TRUE(channel.isOpen());
    EXPECT_TRUE(channel.discards());
    channel.writeLine("row");
    channel.close();
    EXPECT_FALSE(channel.isOpen());
    EXPECT_FALSE(channel.discards());
  }
  EXPECT_TRUE(fs::is_empty(work.path()));
}

TEST_F(OutputChannelTest, OpeningAgainClosesTheFileBefore) {
  ASSERT_EQ(openOn("first"), 0);
  channel.writeLine("one");
  ASSERT_EQ(openOn("second"), 0);
  channel.writeLine("two");
  channel.closeQuietly();
  EXPECT_EQ(readFile(work.path() / "first"), "one\r\n");
  EXPECT_EQ(readFile(work.path() / "second"), "two\r\n");
  EXPECT_NO_THROW(channel.close());  // nothing happens when it is not open
}

TEST_F(OutputChannelTest, WritingAClosedChannelIsBadFileNumber) {
  EXPECT_EQ(raisedCode([&] { channel.writeLine("x"); }), ErrorCode::BadFileNameOrNumber);
}

TEST_F(OutputChannelTest, NamesAreCheckedBeforeAnythingIsOpened) {
  struct Case {
    std::string name;
    int code;
  };
  std::vector<Case> cases = {
      {"", ErrorCode::BadFileNameOrNumber},
      {"LPT25:", ErrorCode::BadFileName},
      {"LPT0:", ErrorCode::BadFileName},
      {"NUL:", ErrorCode::BadFileName},
      {"C:a:b", ErrorCode::BadFileName},
      {"C:x", ErrorCode::PathNotFound},  // there are no drives here
      {"c:\\copy.txt", ErrorCode::PathNotFound},
      {"bell\a", ErrorCode::BadFileName},
      {"\x7f", ErrorCode::BadFileName},
      {"caf\x82", ErrorCode::BadFileName},
      {std::string(300, 'n'), ErrorCode::BadFileName},
  };
  for (char c : std::string("\"+,:;<=>[]|")) {
    cases.push_back({std::string("ab") + c + "d", ErrorCode::BadFileName});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name.substr(0, 20)));
    EXPECT_EQ(openOn(c.name), c.code);
    EXPECT_FALSE(channel.isOpen());
  }
  EXPECT_TRUE(fs::is_empty(work.path()));
}

// A disk file's name typed in code page 437 is created in the locale's
// encoding: in UTF-8, caf and é (code 130) make the bytes of "café".
TEST_F(OutputChannelTest, ATypedNameIsCreatedInTheLocalesEncoding) {
  {
    filetest::CtypeLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.ok());
    ASSERT_EQ(openOn("caf\x82.txt"), 0);
    channel.writeLine("x");
    channel.close();
    EXPECT_EQ(readFile(work.path() / "caf\xc3\xa9.txt"), "x\r\n");
    EXPECT_EQ(openOn("\x82;"), ErrorCode::BadFileName);
  }
  filetest::CtypeLocale ascii("C");
  ASSERT_TRUE(ascii.ok());
  EXPECT_EQ(openOn("caf\x82.txt"), ErrorCode::BadFileName);  // no way to write it
}

TEST_F(OutputChannelTest, FailuresOfTheFileSystemGetTheirCodes) {
  fs::create_directory(work.path() / "folder");
  work.write("plain", "p");
  struct Case {
    std::string name;
    int code;
  };
  const std::vector<Case> cases = {
      {"missing/copy.txt", ErrorCode::PathNotFound},
      {"missing\\copy.txt", ErrorCode::PathNotFound},
      {"plain/copy.txt", ErrorCode::PathNotFound},
      {"folder", ErrorCode::PathFileAccessError},
      {(work.path() / "folder").string() + "/", ErrorCode::PathFileAccessError},
      // A final slash names a directory: neither the file "plain" nor a
      // new file "fresh" is written.
      {"plain/", ErrorCode::PathFileAccessError},
      {"PLAIN/", ErrorCode::PathFileAccessError},
      {"fresh/", ErrorCode::PathFileAccessError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(openOn(c.name), c.code);
    EXPECT_FALSE(channel.isOpen());
  }
  EXPECT_EQ(readFile(work.path() / "plain"), "p");
  EXPECT_FALSE(fs::exists(work.path() / "fresh"));
}

TEST_F(OutputChannelTest, ADirectoryWithABackslashPathWorks) {
  fs::create_directory(work.path() / "out");
  ASSERT_EQ(openOn("out\\copy.txt"), 0);
  channel.writeLine("x");
  channel.close();
  EXPECT_EQ(readFile(work.path() / "out" / "copy.txt"), "x\r\n");
}

TEST_F(OutputChannelTest, RefusedWritesGetTheirCodes) {
  fs::permissions(work.path(), fs::perms::all);
  const fs::path locked = work.write("locked.txt", "keep");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_directory(work.path() / "shut");
  fs::permissions(work.path() / "shut", fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
  // A read-only file may not be written: 75; a directory that refuses a new file: 70.
  const auto openAs = [&](const fs::path& path) {
    return filetest::raisedCodeUnprivileged([path] {
      OutputChannel own;
      own.channelName = path.string();
      own.open();
    });
  };
  EXPECT_EQ(openAs(locked), ErrorCode::PathFileAccessError);
  EXPECT_EQ(openAs(work.path() / "shut" / "new.txt"), ErrorCode::PermissionDenied);
  EXPECT_EQ(readFile(locked), "keep");
}

TEST_F(OutputChannelTest, AFullDiskIsCode61AndTheChannelCanStillBeClosed) {
  // A child that may write no byte to any file: the first write meets a
  // full disk. The child reports which step went wrong, 0 for none.
  const fs::path path = work.path() / "full.txt";
  const int step = filetest::raisedCodeInChild(
      [] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{0, 0};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(255);
      },
      [&] {
        OutputChannel own;
        own.channelName = path.string();
        if (raisedCode([&] { own.open(); }) != 0) ::_exit(1);
        if (raisedCode([&] { own.writeLine("row"); }) != ErrorCode::DiskFull) ::_exit(2);
        if (!own.isOpen()) ::_exit(3);
        if (raisedCode([&] { own.close(); }) != 0) ::_exit(4);
        if (own.isOpen()) ::_exit(5);
      });
  EXPECT_EQ(step, 0);
  EXPECT_EQ(readFile(path), "");
}

TEST_F(OutputChannelTest, RowsWrittenBeforeTheDiskFillsStayInTheFile) {
  const fs::path path = work.path() / "limited.txt";
  // The child may write 11 bytes to any file: the first row fills them.
  const int code = filetest::raisedCodeInChild(
      [] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{11, 11};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(255);
      },
      [&] {
        OutputChannel own;
        own.channelName = path.string();
        own.open();
        own.writeLine("first row");
        own.writeLine("second row");
      });
  EXPECT_EQ(code, ErrorCode::DiskFull);
  EXPECT_EQ(readFile(path), "first row\r\n");
}

// The identity of a file, as the catalogue keeps that of its file.
FileIdentity identityOf(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino), true};
}

TEST_F(OutputChannelTest, NoNameReachesTheProtectedFile) {
  const std::string bytes = "LENGTH, m\r\nmetre, m, 1\r\n///\r\n";
  const fs::path catalogue = work.write("ZARADUZ", bytes);
  fs::create_directory(work.path() / "Data");
  fs::create_symlink(catalogue, work.path() / "Data" / "link");
  fs::create_hard_link(catalogue, work.path() / "Data" / "hard");
  channel.protectedFile = identityOf(catalogue);
  const std::vector<std::string> names = {"ZARADUZ",         "./ZARADUZ",
                                          "Data/../ZARADUZ", "DATA/link",
                                          "data\\hard",      (work.path() / "ZARADUZ").string()};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(openOn(name), ErrorCode::PermissionDenied);  // the cannot-write branch
    EXPECT_FALSE(channel.isOpen());
    EXPECT_EQ(readFile(catalogue), bytes);
  }
  // Another file, and a new name beside it, take the copy.
  work.write("OTHER", "old");
  for (const std::string name : {"OTHER", "zaraduz"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(openOn(name), 0);
    channel.writeLine("copy");
    channel.close();
    EXPECT_EQ(readFile(work.path() / name), "copy\r\n");
  }
  EXPECT_EQ(readFile(catalogue), bytes);
}

TEST_F(OutputChannelTest, OnlyARegularFileOrANewNameTakesACopy) {
  fs::create_directory(work.path() / "folder");
  ASSERT_EQ(::mkfifo((work.path() / "pipe").c_str(), 0600), 0);
  const fs::path socketPath = work.path() / "socket";
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  fs::create_symlink("/dev/zero", work.path() / "zero-link");
  fs::create_symlink("/proc/self/comm", work.path() / "comm-link");
  struct Case {
    std::string name;
    int code;
  };
  const std::vector<Case> cases = {
      {"folder", ErrorCode::PathFileAccessError},    {"pipe", ErrorCode::PathFileAccessError},
      {"socket", ErrorCode::PathFileAccessError},    {"/dev/zero", ErrorCode::PathFileAccessError},
      {"/dev/full", ErrorCode::PathFileAccessError}, {"/dev/tty", ErrorCode::PathFileAccessError},
      {"zero-link", ErrorCode::PathFileAccessError}, {"/dev/loop0", ErrorCode::PathFileAccessError},
      // The kernel's files look like regular ones, but are interfaces.
      {"/proc/self/mem", ErrorCode::PathFileAccessError},
      {"/proc/self/comm", ErrorCode::PathFileAccessError},
      {"comm-link", ErrorCode::PathFileAccessError},
      {"/proc/self/oom_score_adj", ErrorCode::PathFileAccessError},
  };
  const std::string comm = readFile("/proc/self/comm");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.name.starts_with("/") && !fs::exists(c.name)) continue;  // no such device here
    EXPECT_EQ(openOn(c.name), c.code);
    EXPECT_FALSE(channel.isOpen());
  }
  ::close(sock);
  EXPECT_EQ(readFile("/proc/self/comm"), comm);  // never written
  // The null device takes a copy and keeps nothing, as "NUL" does.
  ASSERT_EQ(openOn("/dev/null"), 0);
  EXPECT_TRUE(channel.discards());
  channel.writeLine("row");
  channel.close();
  // A new name and a regular file.
  ASSERT_EQ(openOn("folder/new.txt"), 0);
  channel.writeLine("row");
  channel.close();
  EXPECT_EQ(readFile(work.path() / "folder" / "new.txt"), "row\r\n");
}

// The rule for links in shared directories, as Linux applies it with
// fs.protected_symlinks: only in a sticky directory writable by all, and
// there only for a link of neither the follower nor the directory's owner.
TEST(PlantedLinks, OnlyAStrangersLinkInASharedDirectoryIsRefused) {
  const uid_t me = 1000, owner = 2000, stranger = 3000;
  struct Case {
    uid_t linkOwner;
    mode_t directoryMode;
    bool follows;
  };
  const Case cases[] = {
      {stranger, 01777, false}, {me, 01777, true},       {owner, 01777, true},
      {stranger, 01770, true},  {stranger, 00777, true}, {stranger, 0755, true},
      {stranger, 01757, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.linkOwner << " " << std::oct << c.directoryMode);
    EXPECT_EQ(linkMayBeFollowed(c.linkOwner, c.directoryMode, owner, me), c.follows);
  }
  EXPECT_EQ(directoryOf("SHARED/report.txt"), "SHARED");
  EXPECT_EQ(directoryOf("report.txt"), ".");
  EXPECT_EQ(directoryOf("/report.txt"), "/");
}

// A link that another user planted in a shared directory (SHARED/report.txt
// to the user's precious file) is the wrong file: nothing is written through
// it, whether or not this system protects such links itself. The same link
// of the directory's owner, or outside a shared directory, is followed.
TEST_F(OutputChannelTest, APlantedLinkInASharedDirectoryIsTheWrongFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  const uid_t owner = 4321, stranger = 5678;
  const fs::path shared = work.path() / "SHARED";
  fs::create_directory(shared);
  ASSERT_EQ(::chown(shared.c_str(), owner, owner), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const fs::path precious = work.write("precious", "keep");
  const fs::path link = shared / "report.txt";
  fs::create_symlink(precious, link);
  ASSERT_EQ(::lchown(link.c_str(), stranger, stranger), 0);
  EXPECT_EQ(openOn("SHARED/report.txt"), ErrorCode::PathFileAccessError);
  EXPECT_FALSE(channel.isOpen());
  EXPECT_EQ(readFile(precious), "keep");
  struct Case {
    const char* what;
    uid_t linkOwner;
    mode_t directoryMode;
  };
  const Case followed[] = {
      {"the directory owner's link", owner, 01777},
      {"the user's own link", ::geteuid(), 01777},
      {"a stranger's link in a directory that is not sticky", stranger, 0777},
  };
  for (const Case& c : followed) {
    SCOPED_TRACE(c.what);
    work.write("precious", "keep");
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.directoryMode), 0);
    ASSERT_EQ(openOn("SHARED/report.txt"), 0);
    channel.writeLine("row");
    channel.close();
    EXPECT_EQ(readFile(precious), "row\r\n");
  }
}

TEST_F(OutputChannelTest, ANameFlippedBetweenAFileAndAPipeIsACopyOrTheWrongFile) {
  // A thread swaps the name between a regular file and a symlink to a named
  // pipe without a reader, as fast as it can, while the channel opens it:
  // an open can meet the pipe after the name was looked at.
  ASSERT_EQ(::mkfifo((work.path() / "pipe").c_str(), 0600), 0);
  const fs::path name = work.path() / "copy";
  std::atomic<bool> stop{false};
  std::atomic<long> flips{0};
  // Both forms stand ready and trade names in one step each time (where
  // the file system can exchange names; else they are made anew each time).
  work.write("other", "");
  fs::create_symlink("pipe", name);
  std::thread flipper([&] {
    std::error_code ignored;
    const fs::path file = work.path() / "next-file", link = work.path() / "next-link";
    const fs::path other = work.path() / "other";
    for (; !stop; ++flips) {
      if (::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0)
        continue;
      std::ofstream(file).put('x');
      fs::rename(file, name, ignored);
      fs::create_symlink("pipe", link, ignored);
      fs::rename(link, name, ignored);
    }
  });
  int copies = 0, refused = 0;
  std::vector<int> others;
  while (flips == 0) std::this_thread::yield();
  // A few hundred attempts, more until both forms were met (so that the race
  // was run), but not for ever.
  for (int attempt = 0; attempt < 400 || ((copies == 0 || refused == 0) && attempt < 20000);
       ++attempt) {
    const int code = raisedCode([&] {
      channel.channelName = "copy";
      channel.open();
      channel.writeLine("row");
      channel.close();
    });
    if (code == 0) {
      ++copies;
    } else if (code == ErrorCode::PathFileAccessError) {
      ++refused;
    } else {
      others.push_back(code);
    }
  }
  stop = true;
  flipper.join();
  EXPECT_EQ(others, std::vector<int>()) << "other ends of an open";
  EXPECT_GT(copies, 0);
  EXPECT_GT(refused, 0);
}

TEST_F(OutputChannelTest, DirectoriesMatchInAnyCaseButTheFileKeepsItsName) {
  fs::create_directories(work.path() / "Out" / "tables");
  work.write("Out/tables/copy.txt", "old");
  fs::create_directory(work.path() / "twin");
  fs::create_directory(work.path() / "TWIN");
  ASSERT_EQ(openOn("out/TABLES/COPY.TXT"), 0);
  channel.writeLine("new");
  channel.close();
  EXPECT_EQ(readFile(work.path() / "Out" / "tables" / "COPY.TXT"), "new\r\n");
  EXPECT_EQ(readFile(work.path() / "Out" / "tables" / "copy.txt"), "old");
  ASSERT_EQ(openOn("OUT\\Tables\\copy.txt"), 0);
  channel.close();
  EXPECT_EQ(readFile(work.path() / "Out" / "tables" / "copy.txt"), "");
  // Two directories match and neither is spelled as typed: no path.
  EXPECT_EQ(openOn("Twin/copy.txt"), ErrorCode::PathNotFound);
  ASSERT_EQ(openOn("TWIN/copy.txt"), 0);
  channel.close();
  EXPECT_TRUE(fs::exists(work.path() / "TWIN" / "copy.txt"));
}

// A console that keeps the screen it was last asked to show.
class ShownScreen : public HeadlessBackend {
 public:
  void present(const Screen& screen) override { shown = snapshot(screen); }
  std::string shown;
};

TEST_F(OutputChannelTest, TheScreenIsSentBeforeDiskWritesOncePerFrameInterval) {
  // A slow disk may keep a write for long: the screen is current before it,
  // but a fast one gets no frame for every row.
  ShownScreen backend;
  TextConsole console(backend);
  channel.console = &console;
  WaitClock::time_point now = WaitClock::now();
  channel.clock = [&now] { return now; };
  using std::chrono::milliseconds;
  struct Step {
    const char* row;
    milliseconds after;  // since the row before
    bool shown;
  };
  const Step steps[] = {
      {"first row", milliseconds(0), true},    {"second row", milliseconds(10), false},
      {"third row", milliseconds(89), false},  {"fourth row", milliseconds(1), true},
      {"fifth row", milliseconds(50), false},  {"sixth row", milliseconds(50), true},
  };
  static_assert(DiskFrameInterval == milliseconds(100));
  ASSERT_EQ(openOn("copy.txt"), 0);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.row);
    now += step.after;
    console.printLine(step.row);
    channel.writeLine(step.row);
    EXPECT_EQ(backend.shown.find(step.row) != std::string::npos, step.shown);
  }
  channel.close();
  // The first row of the next printout is shown at once.
  now += milliseconds(1);
  ASSERT_EQ(openOn("copy.txt"), 0);
  console.printLine("again");
  channel.writeLine("again");
  EXPECT_NE(backend.shown.find("again"), std::string::npos);
  channel.close();
}

// A printer device in the test's devices directory, written as a plain file.
class PrinterPortTest : public OutputChannelTest {
 protected:
  fs::path device(const std::string& name) {
    fs::create_directories((devices.path() / name).parent_path());
    return devices.write(name, "");
  }
};

TEST_F(PrinterPortTest, PortsWriteToTheirDevicesInEitherCase) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"LPT1:", "lp0"}, {"lpt2:", "lp1"}, {"Lpt3:", "usb/lp2"}};
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    const fs::path path = device(file);
    ASSERT_EQ(openOn(name), 0);
    channel.write("\f");
    channel.writeLine("row");
    EXPECT_EQ(readFile(path), "\frow\r\n");  // written through, not held back
    channel.close();
  }
}

TEST_F(PrinterPortTest, RowsBreakAtTheLineWidthOfEighty) {
  const fs::path path = device("lp0");
  ASSERT_EQ(openOn("LPT1:"), 0);
  const std::string eighty(80, 'a');
  channel.writeLine(eighty);                     // exactly full: no break
  channel.writeLine(eighty + "bcd");             // broken before the 81st
  channel.write(std::string(40, 'c'));           // a row written in pieces
  channel.write("\f\n" + std::string(40, 'd'));  // control bytes take no room
  channel.writeLine("e");
  channel.writeLine(std::string(161, 'f'));
  channel.close();
  EXPECT_EQ(readFile(path), eighty + "\r\n" + eighty + "\r\nbcd\r\n" + std::string(40, 'c') +
                                "\f\n" + std::string(40, 'd') + "\r\ne\r\n" + std::string(80, 'f') +
                                "\r\n" + std::string(80, 'f') + "\r\nf\r\n");
}

TEST_F(PrinterPortTest, ADeviceOutOfPaperIsCode27) {
  fs::create_symlink("/dev/full", devices.path() / "lp1");
  ASSERT_EQ(openOn("LPT2:"), 0);
  EXPECT_EQ(raisedCode([&] { channel.writeLine("row"); }), ErrorCode::OutOfPaper);
}

TEST_F(PrinterPortTest, PortsWithoutADeviceAreUnavailable) {
  test::TempDir emptyPath;
  ScopedEnv path("PATH", emptyPath.path().string());
  for (const std::string name : {"LPT1:", "LPT2:", "LPT3:"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(openOn(name), ErrorCode::DeviceUnavailable);
    EXPECT_FALSE(channel.isOpen());
  }
}

// A stand-in print spooler first on PATH that keeps what it receives.
class SpoolerTest : public PrinterPortTest {
 protected:
  SpoolerTest() : path("PATH", bin.path().string() + ":/usr/bin:/bin") {}

  void installSpooler(const std::string& body) {
    const fs::path script = bin.write("lp", "#!/bin/sh\n" + body);
    fs::permissions(script, fs::perms::owner_all);
  }
  void installRecordingSpooler(int status = 0) {
    installSpooler("printf '%s\\n' \"$@\" > '" + (bin.path() / "args").string() + "'\ncat > '" +
                   (bin.path() / "received").string() + "'\nexit " + std::to_string(status) + "\n");
  }
  std::string received() const { return readFile(bin.path() / "received"); }

  test::TempDir bin;
  ScopedEnv path;
};

TEST_F(SpoolerTest, LptOneWithoutADeviceGoesToTheSpoolerAtClose) {
  installRecordingSpooler();
  ASSERT_EQ(openOn("lpt1:"), 0);
  channel.write("\f");
  channel.writeLine(std::string(85, 'x'));
  EXPECT_FALSE(fs::exists(bin.path() / "received"));  // held until the table's end
  channel.close();
  EXPECT_EQ(received(), "\f" + std::string(80, 'x') + "\r\nxxxxx\r\n");
  EXPECT_EQ(readFile(bin.path() / "args"), "-s\n");
}

TEST_F(SpoolerTest, AQuietCloseStillPrintsWhatWasWritten) {
  installRecordingSpooler();
  {
    OutputChannel dying;
    dying.printerDevices = devices.path();
    dying.channelName = "LPT1:";
    dying.open();
    dying.writeLine("half a table");
  }
  EXPECT_EQ(received(), "half a table\r\n");
}

TEST_F(SpoolerTest, AFailingSpoolerIsDeviceIoError) {
  installRecordingSpooler(3);
  ASSERT_EQ(openOn("LPT1:"), 0);
  channel.writeLine("row");
  EXPECT_EQ(raisedCode([&] { channel.close(); }), ErrorCode::DeviceIoError);
  EXPECT_FALSE(channel.isOpen());
  EXPECT_EQ(received(), "row\r\n");

  // A spooler that takes nothing: the bytes meet a closed pipe, and the
  // program carries on to report it.
  installSpooler("exit 0\n");
  ASSERT_EQ(openOn("LPT1:"), 0);
  channel.write(std::string(1 << 20, 'z'));
  EXPECT_EQ(raisedCode([&] { channel.close(); }), ErrorCode::DeviceIoError);
  EXPECT_NO_THROW(channel.closeQuietly());
}

TEST(PrinterDeadline, TheEnvironmentSetsItWithinItsLimits) {
  struct Case {
    const char* text;  // nullptr: not set
    std::chrono::milliseconds deadline;
  };
  using std::chrono::milliseconds;
  const Case cases[] = {
      {nullptr, DefaultPrinterDeadline}, {"", DefaultPrinterDeadline},
      {"2.5", milliseconds(2500)},       {"0.2", milliseconds(200)},
      {"30", milliseconds(30000)},       {"100", LongestPrinterDeadline},
      {"0", DefaultPrinterDeadline},     {"-1", DefaultPrinterDeadline},
      {"5s", DefaultPrinterDeadline},    {"nan", DefaultPrinterDeadline},
      {"007", milliseconds(7000)},       {"1.25", milliseconds(1250)},
      {"0.0001", milliseconds(1)},       {"0.0", DefaultPrinterDeadline},
      // Only a plain decimal number: no hex, blank, sign, exponent or
      // half-written point.
      {"0x3", DefaultPrinterDeadline},   {" 2", DefaultPrinterDeadline},
      {"2 ", DefaultPrinterDeadline},    {"+2", DefaultPrinterDeadline},
      {"1e1", DefaultPrinterDeadline},   {"inf", DefaultPrinterDeadline},
      {".5", DefaultPrinterDeadline},    {"5.", DefaultPrinterDeadline},
      {"2,5", DefaultPrinterDeadline},   {"1.2.3", DefaultPrinterDeadline},
  };
  EXPECT_EQ(DefaultPrinterDeadline, milliseconds(15000));
  const std::string manyDigits(400, '9');  // beyond a double: still "larger than 30"
  {
    ScopedEnv many(PrinterDeadlineVariable, manyDigits);
    EXPECT_EQ(printerDeadlineFromEnvironment(), LongestPrinterDeadline);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text == nullptr ? "not set" : c.text);
    ScopedEnv keep(PrinterDeadlineVariable, "");
    if (c.text == nullptr) {
      ::unsetenv(PrinterDeadlineVariable);
    } else {
      ::setenv(PrinterDeadlineVariable, c.text, 1);
    }
    EXPECT_EQ(printerDeadlineFromEnvironment(), c.deadline);
    EXPECT_EQ(OutputChannel().printerDeadline, c.deadline);
  }
}

// True while a process of that id is alive (not ended, not a zombie).
bool processAlive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Reads a process id that a stand-in spooler wrote into a file.
pid_t pidIn(const fs::path& path) {
  std::ifstream in(path);
  long pid = 0;
  in >> pid;
  return static_cast<pid_t>(pid);
}

TEST_F(SpoolerTest, ASpoolerPastTheDeadlineIsEndedWithCode24) {
  channel.printerDeadline = std::chrono::milliseconds(200);
  const std::string pids = bin.path().string();
  struct Case {
    const char* what;
    std::string body;
    size_t bytes;
  };
  const Case cases[] = {
      {"takes the copy, then hangs",
       "echo $$ > '" + pids + "/spooler'\ncat > /dev/null\nsleep 30 &\necho $! > '" + pids +
           "/child'\nwait\n",
       1000},
      {"never reads a copy larger than the pipe",
       "echo $$ > '" + pids + "/spooler'\nsleep 30 &\necho $! > '" + pids + "/child'\nwait\n",
       1u << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    installSpooler(c.body);
    ASSERT_EQ(openOn("LPT1:"), 0);
    channel.write(std::string(c.bytes, 'x'));
    EXPECT_EQ(raisedCode([&] { channel.close(); }), ErrorCode::DeviceTimeout);
    EXPECT_FALSE(channel.isOpen());
    // The spooler and what it started are gone.
    EXPECT_FALSE(processAlive(pidIn(bin.path() / "spooler")));
    for (int wait = 0; wait < 100 && processAlive(pidIn(bin.path() / "child")); ++wait)
      ::usleep(10000);  // the child goes when the signal reaches it
    EXPECT_FALSE(processAlive(pidIn(bin.path() / "child")));
  }
}

// The fields of /proc/PID/stat after the command's name: state, parent,
// process group, session, terminal.
std::vector<long> statFields(const std::string& stat) {
  std::istringstream in(stat.substr(stat.rfind(')') + 2));
  std::string state;
  in >> state;
  std::vector<long> fields;
  for (long field = 0; fields.size() < 4 && in >> field;) fields.push_back(field);
  return fields;
}

TEST_F(SpoolerTest, TheSpoolerHasASessionOfItsOwnAndNoTerminal) {
  const std::string dir = bin.path().string();
  installSpooler("cat > /dev/null\necho $$ > '" + dir + "/spooler'\ncat /proc/$$/stat > '" + dir +
                 "/stat'\n");
  ASSERT_EQ(openOn("LPT1:"), 0);
  channel.writeLine("row");
  channel.close();
  const long spooler = pidIn(bin.path() / "spooler");
  const std::vector<long> fields = statFields(readFile(bin.path() / "stat"));
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[1], spooler);  // the leader of its process group
  EXPECT_EQ(fields[2], spooler);  // and of its session
  EXPECT_EQ(fields[3], 0);        // no controlling terminal
}

// The failure that `action` raises; code 0 when none.
TovakError raisedError(const std::function<void()>& action) {
  try {
    action();
  } catch (const TovakError& error) {
    return error;
  }
  return TovakError(0, "");
}

TEST_F(SpoolerTest, AFailingSpoolerHasTheFirstLineOfWhatItSaidInTheReport) {
  struct Case {
    std::string says;
    std::string where;
  };
  const std::string where = "handing the printout to the print spooler";
  const Case cases[] = {
      {"", where},
      {"echo 'request refused'", where + ", which said: request refused"},
      {"echo; echo '  lp: no printer  ' >&2; echo more >&2",
       where + ", which said: lp: no printer"},
      // Control bytes become blanks; UTF-8 becomes code page 437 (é is 0x82).
      {"printf 'lp: \\033]0;title\\007 caf\\303\\251\\n' >&2",
       where + ", which said: lp:  ]0;title  caf\x82"},
      {"head -c 5000 /dev/zero | tr '\\0' 'w' >&2",
       where + ", which said: " + std::string(160, 'w')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    installSpooler("cat > /dev/null\n" + c.says + "\nexit 1\n");
    ASSERT_EQ(openOn("LPT1:"), 0);
    channel.writeLine("row");
    const TovakError error = raisedError([&] { channel.close(); });
    EXPECT_EQ(error.code(), ErrorCode::DeviceIoError);
    EXPECT_EQ(error.where(), c.where);
  }
}

TEST_F(SpoolerTest, NothingTheSpoolerStartedOutlivesItsWait) {
  // The spooler starts a child in a session of its own (beyond the reach of
  // its process group) and ends, fails or hangs past the deadline.
  channel.printerDeadline = std::chrono::milliseconds(300);
  const std::string dir = bin.path().string();
  const std::string child = "setsid sleep 30 &\necho $! > '" + dir + "/child'\n";
  struct Case {
    const char* what;
    std::string after;
    int code;
  };
  const Case cases[] = {
      {"prints", "exit 0\n", 0},
      {"fails", "exit 1\n", ErrorCode::DeviceIoError},
      {"hangs", "exec sleep 30\n", ErrorCode::DeviceTimeout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(bin.path() / "child");
    installSpooler("cat > /dev/null\n" + child + c.after);
    ASSERT_EQ(openOn("LPT1:"), 0);
    channel.writeLine("row");
    EXPECT_EQ(raisedCode([&] { channel.close(); }), c.code);
    const pid_t started = pidIn(bin.path() / "child");
    ASSERT_GT(started, 0);
    EXPECT_FALSE(processAlive(started));
  }
}

TEST_F(SpoolerTest, NoDescriptorLeftForThePipesIsTooManyFiles) {
  installRecordingSpooler();
  // The lowest free descriptor: every one below it is taken.
  const int lowest = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(lowest, 0);
  ::close(lowest);
  for (const int room : {0, 2}) {  // none for the copy's pipe, or none for the output's
    SCOPED_TRACE(room);
    const int code = filetest::raisedCodeInChild(
        [&] {
          // The failure is met once before the limit, so that a sanitizer's
          // first check of its type (which needs a pipe) is done already.
          raisedCode([] { raiseError(ErrorCode::TooManyFiles, ""); });
          const rlimit limit{static_cast<rlim_t>(lowest + room), static_cast<rlim_t>(lowest + room)};
          if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(255);
        },
        [&] {
          OutputChannel own;
          own.printerDevices = devices.path();
          own.channelName = "LPT1:";
          own.open();
          own.writeLine("row");
          own.close();
        });
    EXPECT_EQ(code, ErrorCode::TooManyFiles);
  }
  EXPECT_FALSE(fs::exists(bin.path() / "received"));
}

// A console whose keyboard gives Ctrl+C once `mark` holds something (the
// spooler has started its work); it remembers the screen it was asked to
// show while it waited.
class BreakWhenMarked : public HeadlessBackend {
 public:
  explicit BreakWhenMarked(fs::path mark) : mark_(std::move(mark)) {}
  bool waitDevices(const Screen& screen, std::span<pollfd> fds,
                   WaitClock::time_point& until) override {
    shown = snapshot(screen);
    if (fs::exists(mark_) && !fs::is_empty(mark_)) return true;
    WaitClock::time_point soon = std::min(until, WaitClock::now() + std::chrono::milliseconds(10));
    HeadlessBackend::waitDevices(screen, fds, soon);
    return false;
  }
  std::string shown;

 private:
  fs::path mark_;
};

TEST_F(SpoolerTest, CtrlCWhileTheSpoolerWorksIsABreakThatEndsIt) {
  const std::string dir = bin.path().string();
  installSpooler("echo $$ > '" + dir + "/spooler'\ncat > /dev/null\nsetsid sleep 30 &\necho $! > '" +
                 dir + "/child'\nexec sleep 30\n");
  BreakWhenMarked backend(bin.path() / "child");
  TextConsole console(backend);
  channel.console = &console;
  ASSERT_EQ(openOn("LPT1:"), 0);
  console.printLine("the table's last row");
  channel.writeLine("row");
  try {
    channel.close();
    ADD_FAILURE() << "the wait went on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, ExitStatus::Break);
    EXPECT_EQ(end.report, std::vector<std::string>{"*Break*"});
  }
  EXPECT_NE(backend.shown.find("the table's last row"), std::string::npos);
  EXPECT_NE(snapshot(console).find("*Break*"), std::string::npos);
  EXPECT_FALSE(channel.isOpen());
  EXPECT_FALSE(processAlive(pidIn(bin.path() / "spooler")));
  EXPECT_FALSE(processAlive(pidIn(bin.path() / "child")));
}

TEST_F(SpoolerTest, ASlowSpoolerWithinTheDeadlinePrints) {
  channel.printerDeadline = std::chrono::milliseconds(5000);
  installSpooler("sleep 0.3\ncat > '" + (bin.path() / "received").string() + "'\n");
  ASSERT_EQ(openOn("LPT1:"), 0);
  channel.writeLine("row");
  EXPECT_EQ(raisedCode([&] { channel.close(); }), 0);
  EXPECT_EQ(received(), "row\r\n");
}

// A printer port that is a named pipe with a small buffer: a reader that
// takes nothing blocks the printout, a slow one only slows it.
class BlockingPortTest : public PrinterPortTest {
 protected:
  BlockingPortTest() {
    const fs::path pipe = devices.path() / "lp0";
    if (::mkfifo(pipe.c_str(), 0600) != 0) return;
    reader_ = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    if (reader_ >= 0) ::fcntl(reader_, F_SETPIPE_SZ, 4096);
  }
  ~BlockingPortTest() override {
    if (reader_ >= 0) ::close(reader_);
  }
  int reader_ = -1;
};

TEST_F(BlockingPortTest, APortThatTakesNothingPastTheDeadlineIsCode24) {
  ASSERT_GE(reader_, 0);
  channel.printerDeadline = std::chrono::milliseconds(200);
  ASSERT_EQ(openOn("LPT1:"), 0);
  const std::string row(78, 'r');
  int code = 0;
  for (int n = 0; n < 200 && code == 0; ++n) code = raisedCode([&] { channel.writeLine(row); });
  EXPECT_EQ(code, ErrorCode::DeviceTimeout);
  EXPECT_NO_THROW(channel.closeQuietly());
}

TEST_F(BlockingPortTest, CtrlCWhileAPortTakesNothingIsABreak) {
  ASSERT_GE(reader_, 0);
  const fs::path mark = devices.write("typed", "Ctrl+C");
  BreakWhenMarked backend(mark);
  TextConsole console(backend);
  channel.console = &console;
  channel.printerDeadline = std::chrono::milliseconds(5000);
  ASSERT_EQ(openOn("LPT1:"), 0);
  console.printLine("the row being printed");
  int status = 0;
  try {
    for (int n = 0; n < 200; ++n) channel.writeLine(std::string(78, 'r'));
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  EXPECT_EQ(status, ExitStatus::Break);
  EXPECT_NE(backend.shown.find("the row being printed"), std::string::npos);
}

// Reads `fd` as a slow printer does, 1 KiB every 50 ms, until `expected`
// bytes came or it stayed empty for two seconds; returns what it read.
std::string readSlowly(int fd, size_t expected) {
  std::string got;
  char buffer[1024];
  for (int quiet = 0; quiet < 40 && got.size() < expected;) {
    ::usleep(50000);
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      got.append(buffer, static_cast<size_t>(n));
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  return got;
}

TEST_F(BlockingPortTest, APortThatKeepsTakingBytesNeverTimesOut) {
  ASSERT_GE(reader_, 0);
  channel.printerDeadline = std::chrono::milliseconds(300);
  ASSERT_EQ(openOn("LPT1:"), 0);
  // The 200 rows (16000 bytes, four times the pipe's buffer) take longer
  // than the deadline at the reader's pace, but no write waits long.
  std::string rows;
  for (int n = 0; n < 200; ++n) rows += std::string(78, 's') + "\r\n";
  std::string got;
  std::thread slow([&] { got = readSlowly(reader_, rows.size()); });
  int code = 0;
  for (int n = 0; n < 200 && code == 0; ++n) {
    code = raisedCode([&] { channel.writeLine(std::string(78, 's')); });
  }
  slow.join();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(got, rows);
}

TEST_F(BlockingPortTest, OneLargeWriteToAPortThatKeepsTakingBytesNeverTimesOut) {
  // The same 16000 bytes in one write: the printer's deadline counts from the
  // last byte it took, not from the start of the write, so the write goes on
  // as long as the printer keeps taking bytes.
  ASSERT_GE(reader_, 0);
  channel.printerDeadline = std::chrono::milliseconds(300);
  ASSERT_EQ(openOn("LPT1:"), 0);
  std::string rows;
  for (int n = 0; n < 200; ++n) rows += std::string(78, 'w') + "\r\n";
  std::string got;
  std::thread slow([&] { got = readSlowly(reader_, rows.size()); });
  const int code = raisedCode([&] { channel.write(rows); });
  slow.join();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(got, rows);
}

TEST_F(BlockingPortTest, APipeWithoutAReaderIsNoPrinter) {
  ASSERT_GE(reader_, 0);
  ::close(reader_);
  reader_ = -1;
  test::TempDir emptyPath;
  ScopedEnv path("PATH", emptyPath.path().string());
  EXPECT_EQ(openOn("LPT1:"), ErrorCode::DeviceUnavailable);  // and did not wait for one
}

}  // namespace
}  // namespace tovak
