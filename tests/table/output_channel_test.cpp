// The output channel: names resolved to the null device, printer ports and
// disk files; the bytes each receives; and the codes of its failures.
#include "table/output_channel.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/io_fixtures.h"
#include "errors/error_codes.h"
#include "support/test_support.h"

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
    channel.writeLine("row");
    channel.close();
    EXPECT_FALSE(channel.isOpen());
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(openOn(c.name), c.code);
    EXPECT_FALSE(channel.isOpen());
  }
  EXPECT_EQ(readFile(work.path() / "plain"), "p");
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

}  // namespace
}  // namespace tovak
