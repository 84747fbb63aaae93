// Channel 1 for the table copies: resolving its name to the null device, a
// printer port or a disk file, and writing the rows through to it.
#include "table/output_channel.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "catalogue/file_names.h"
#include "catalogue/path_match.h"
#include "errors/errno_codes.h"
#include "errors/error_codes.h"
#include "table/channel_io.h"
#include "table/print_spooler.h"
#include "table/printer_port.h"

namespace tovak {

namespace {

enum class Sink { Null, File, Device, Spool };

const char* const OpenWhere = "opening the output channel";
const char* const WriteWhere = "writing the table to the output channel";
const char* const CloseWhere = "closing the output channel";
const char* const NotAFileWhere = "opening the output channel: the name is not that of a file";
const char* const CatalogueWhere =
    "opening the output channel: the name is that of the catalogue file in use";
const char* const PlantedLinkWhere =
    "opening the output channel: the name is a link that another user left in a shared directory";
const char* const BecameLinkWhere =
    "opening the output channel: the name became a link while it was opened";

// What an open channel writes to.
struct OpenSink {
  Sink sink = Sink::Null;
  int fd = -1;
  bool guardPipe = false;  // the descriptor may be a pipe (not a plain file)
  PrinterColumn column;
  std::string spooled;
};

// An open channel of the given kind.
OpenSink makeSink(Sink sink, int fd = -1, bool guardPipe = false) {
  OpenSink open;
  open.sink = sink;
  open.fd = fd;
  open.guardPipe = guardPipe;
  return open;
}

// Port n: its device, else for port 1 the spooler, else code 68.
OpenSink openPort(int port, const std::filesystem::path& devices) {
  const int fd = openPrinterDevice(devices, port);
  if (fd >= 0) return makeSink(Sink::Device, fd, true);
  if (port == 1 && spoolerAvailable()) return makeSink(Sink::Spool);
  raiseError(ErrorCode::DeviceUnavailable, OpenWhere);
}

// True for a status of this system's null device.
bool isNullDevice(const struct stat& status) {
  struct stat null {};
  return S_ISCHR(status.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
         status.st_rdev == null.st_rdev;
}

// True when the status is that of the protected file.
bool isProtected(const struct stat& status, const FileIdentity& protectedFile) {
  const FileIdentity file{static_cast<uint64_t>(status.st_dev),
                          static_cast<uint64_t>(status.st_ino), true};
  return file.sameFileAs(protectedFile);
}

// True for a file system whose files are the kernel's interfaces (process
// memory, settings), not files that hold what is written to them.
bool isKernelFileSystem(const struct statfs& system) {
  switch (static_cast<unsigned long>(system.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case EFIVARFS_MAGIC:
    case PSTOREFS_MAGIC:
    case 0x62656570:  // configfs
    case 0x65735543:  // fusectl
      return true;
    default: return false;
  }
}

// What an existing name may receive: true for the null device (nothing),
// false for a regular file (the printout), unless it is the protected file
// (code 70); anything else (a directory, a pipe, a socket, a device, a file
// of the kernel's such as /proc/self/mem) is refused with code 75.
bool isNullTarget(const struct stat& status, const struct statfs& system,
                  const FileIdentity& protectedFile) {
  if (isNullDevice(status)) return true;
  if (!S_ISREG(status.st_mode) || isKernelFileSystem(system))
    raiseError(ErrorCode::PathFileAccessError, NotAFileWhere);
  if (isProtected(status, protectedFile)) raiseError(ErrorCode::PermissionDenied, CatalogueWhere);
  return false;
}

// True when the path's last part is a link that the kernel's rule for
// shared directories would not follow (whether or not this system applies
// it): the printout refuses it, so that a link planted in /tmp by another
// user cannot make it overwrite a file of this user's.
bool isPlantedLink(const std::string& path) {
  struct stat link {};
  struct stat directory {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return false;
  if (::stat(directoryOf(path).c_str(), &directory) != 0) return false;
  return !linkMayBeFollowed(link.st_uid, directory.st_mode, directory.st_uid, ::geteuid());
}

// True when the path's last part is a link.
bool isLink(const std::string& path) {
  struct stat link {};
  return ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
}

// A disk file, created anew or emptied. The name is looked at before it is
// opened and the file again after (the name may have changed in between);
// only then is it emptied, so a refused name loses nothing. A link planted
// in a shared directory is refused, and so is a name that became a link
// while it was opened. The directories of the path are matched without
// regard to case; the file keeps the name as typed.
OpenSink openDiskFile(const std::string& name, const FileIdentity& protectedFile) {
  const PathMatch match = matchPathParts(name, false);
  if (match.code != 0) raiseError(match.code, OpenWhere);
  const std::string& path = match.path;
  if (isPlantedLink(path)) raiseError(ErrorCode::PathFileAccessError, PlantedLinkWhere);
  const bool followsLink = isLink(path);
  struct stat status {};
  struct statfs system {};
  if (::stat(path.c_str(), &status) == 0 && ::statfs(path.c_str(), &system) == 0 &&
      isNullTarget(status, system, protectedFile))
    return makeSink(Sink::Null);
  const int flags =
      O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (followsLink ? 0 : O_NOFOLLOW);
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    // Refused as a link: the last part, unless the directories loop.
    struct stat directory {};
    if (error == ELOOP && !followsLink && ::stat(directoryOf(path).c_str(), &directory) == 0)
      raiseError(ErrorCode::PathFileAccessError, BecameLinkWhere);
    const bool exists = ::lstat(path.c_str(), &status) == 0;
    raiseError(fileOpenFailureCode(error, exists), OpenWhere);
  }
  try {
    if (::fstat(fd, &status) != 0 || ::fstatfs(fd, &system) != 0)
      raiseError(fileOpenFailureCode(errno, true), OpenWhere);
    if (isNullTarget(status, system, protectedFile)) {
      ::close(fd);
      return makeSink(Sink::Null);
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::ftruncate(fd, 0) != 0) {
    const int error = errno;
    ::close(fd);
    raiseError(fileOpenFailureCode(error, true), OpenWhere);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return makeSink(Sink::File, fd, false);
}

// Resolves a channel name: empty 52, printer ports, bad names 64, the null
// device, drive letters 76 (there are no drives), and disk files.
OpenSink openSink(const std::string& name, const std::filesystem::path& devices,
                  const FileIdentity& protectedFile) {
  if (name.empty()) raiseError(ErrorCode::BadFileNameOrNumber, OpenWhere);
  if (const int port = printerPortNumber(name); port != 0) return openPort(port, devices);
  if (isForbiddenFileName(name)) raiseError(ErrorCode::BadFileName, OpenWhere);
  if (isNullDeviceName(name)) return makeSink(Sink::Null);
  if (hasDriveLetter(name)) raiseError(ErrorCode::PathNotFound, OpenWhere);
  return openDiskFile(hostPath(name), protectedFile);
}

// Closes a descriptor; the code of a failure that close(2) reports, or 0.
int closeDescriptor(int fd) {
  if (::close(fd) == 0 || errno == EINTR) return 0;
  return errno;
}

}  // namespace

struct OutputChannel::Impl {
  OpenSink open;
  bool framed = false;  // a frame was sent since the channel opened
  WaitClock::time_point lastFrame{};
};

// A closed channel named "NUL".
OutputChannel::OutputChannel() = default;

// Closes quietly: a spooled copy is still printed.
OutputChannel::~OutputChannel() {
  try {
    closeQuietly();
  } catch (...) {
    // The program is ending anyway; a destructor lets nothing out.
  }
}

// The console's wait, which keeps the screen and the keyboard alive, or
// the plain one.
DeviceWait OutputChannel::deviceWait() {
  if (console == nullptr)
    return [](std::span<pollfd> fds, WaitClock::time_point& until) { pollDevices(fds, until); };
  TextConsole* shown = console;
  return [shown](std::span<pollfd> fds, WaitClock::time_point& until) {
    shown->waitForDevices(fds, until);
  };
}

// Closes the channel if open, then opens it on channelName. Opening a
// printer device may block: the screen is sent first.
void OutputChannel::open() {
  close();
  if (console != nullptr && printerPortNumber(channelName) != 0) console->showNow();
  impl_ = std::make_unique<Impl>(Impl{openSink(channelName, printerDevices, protectedFile)});
}

// Sends text to the open channel; a disk file or device gets it at once.
void OutputChannel::write(std::string_view text) {
  if (!isOpen()) raiseError(ErrorCode::BadFileNameOrNumber, WriteWhere);
  OpenSink& channel = impl_->open;
  switch (channel.sink) {
    case Sink::Null: return;
    case Sink::File:
      if (console != nullptr) showBeforeDiskWrite();  // a slow disk may keep the write
      if (const int error = writeAll(channel.fd, text, channel.guardPipe); error != 0)
        raiseError(fileWriteFailureCode(error), WriteWhere);
      break;
    case Sink::Device:
      if (const int error = writeAllBefore(channel.fd, channel.column.fit(text), true,
                                           std::chrono::steady_clock::now() + printerDeadline,
                                           deviceWait(), printerDeadline);
          error != 0)
        raiseError(printerFailureCode(error), WriteWhere);
      break;
    case Sink::Spool: channel.spooled += channel.column.fit(text); return;
  }
  if (afterWrite) afterWrite();
}

// Sends the screen unless a frame went less than DiskFrameInterval ago.
void OutputChannel::showBeforeDiskWrite() {
  const WaitClock::time_point now = clock();
  if (impl_->framed && now - impl_->lastFrame < DiskFrameInterval) return;
  console->showNow();
  impl_->framed = true;
  impl_->lastFrame = now;
}

// The text and CR LF, in one write; nothing is built for the null device.
void OutputChannel::writeLine(std::string_view text) {
  if (discards()) return;
  std::string row;
  row.reserve(text.size() + 2);
  row.append(text);
  row += "\r\n";
  write(row);
}

// Closes the channel; a failure is raised after the channel is closed.
void OutputChannel::close() {
  if (!isOpen()) return;
  const std::unique_ptr<Impl> closing = std::move(impl_);  // closed from here on, whatever follows
  const OpenSink& channel = closing->open;
  switch (channel.sink) {
    case Sink::Null: return;
    case Sink::File:
      if (const int error = closeDescriptor(channel.fd); error != 0)
        raiseError(fileWriteFailureCode(error), CloseWhere);
      return;
    case Sink::Device:
      if (const int error = closeDescriptor(channel.fd); error != 0)
        raiseError(printerFailureCode(error), CloseWhere);
      return;
    case Sink::Spool: sendToSpooler(channel.spooled, printerDeadline, deviceWait()); return;
  }
}

// Like close, with every failure swallowed.
void OutputChannel::closeQuietly() {
  try {
    close();
  } catch (const TovakError&) {
    // The channel is closed all the same; nothing is reported from here.
  }
}

// True from open to close.
bool OutputChannel::isOpen() const { return impl_ != nullptr; }

// True while open on the null device.
bool OutputChannel::discards() const { return impl_ && impl_->open.sink == Sink::Null; }

}  // namespace tovak
