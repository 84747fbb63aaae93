// Channel 1 for the table copies: resolving its name to the null device, a
// printer port or a disk file, and writing the rows through to it.
#include "table/output_channel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "catalogue/file_names.h"
#include "errors/error_codes.h"
#include "table/channel_io.h"
#include "table/printer_port.h"

namespace tovak {

namespace {

enum class Sink { Null, File, Device, Spool };

const char* const OpenWhere = "opening the output channel";
const char* const WriteWhere = "writing the table to the output channel";
const char* const CloseWhere = "closing the output channel";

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

// A disk file, created anew or emptied. Opening does not wait for the
// reader of a named pipe; writing later does.
OpenSink openDiskFile(const std::string& path) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    struct stat status {};
    const bool exists = ::lstat(path.c_str(), &status) == 0;
    raiseError(fileOpenFailureCode(error, exists), OpenWhere);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  struct stat status {};
  const bool plainFile = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  return makeSink(Sink::File, fd, !plainFile);
}

// Resolves a channel name: empty 52, printer ports, bad names 64, the null
// device, drive letters 76 (there are no drives), and disk files.
OpenSink openSink(const std::string& name, const std::filesystem::path& devices) {
  if (name.empty()) raiseError(ErrorCode::BadFileNameOrNumber, OpenWhere);
  if (const int port = printerPortNumber(name); port != 0) return openPort(port, devices);
  if (isForbiddenFileName(name)) raiseError(ErrorCode::BadFileName, OpenWhere);
  if (isNullDeviceName(name)) return makeSink(Sink::Null);
  if (hasDriveLetter(name)) raiseError(ErrorCode::PathNotFound, OpenWhere);
  return openDiskFile(hostPath(name));
}

// Closes a descriptor; the code of a failure that close(2) reports, or 0.
int closeDescriptor(int fd) {
  if (::close(fd) == 0 || errno == EINTR) return 0;
  return errno;
}

}  // namespace

struct OutputChannel::Impl {
  OpenSink open;
};

// A closed channel named "NUL".
OutputChannel::OutputChannel() = default;

// Closes quietly: a spooled copy is still printed.
OutputChannel::~OutputChannel() { closeQuietly(); }

// Closes the channel if open, then opens it on channelName.
void OutputChannel::open() {
  close();
  impl_ = std::make_unique<Impl>(Impl{openSink(channelName, printerDevices)});
}

// Sends text to the open channel; a disk file or device gets it at once.
void OutputChannel::write(std::string_view text) {
  if (!impl_) raiseError(ErrorCode::BadFileNameOrNumber, WriteWhere);
  OpenSink& channel = impl_->open;
  switch (channel.sink) {
    case Sink::Null: return;
    case Sink::File:
      if (const int error = writeAll(channel.fd, text, channel.guardPipe); error != 0)
        raiseError(fileWriteFailureCode(error), WriteWhere);
      return;
    case Sink::Device:
      if (const int error = writeAll(channel.fd, channel.column.fit(text), true); error != 0)
        raiseError(printerFailureCode(error), WriteWhere);
      return;
    case Sink::Spool: channel.spooled += channel.column.fit(text); return;
  }
}

// The text and CR LF, in one write.
void OutputChannel::writeLine(std::string_view text) {
  std::string row(text);
  row += "\r\n";
  write(row);
}

// Closes the channel; a failure is raised after the channel is closed.
void OutputChannel::close() {
  if (!impl_) return;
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
    case Sink::Spool: sendToSpooler(channel.spooled); return;
  }
}

// Like close, with every failure swallowed.
void OutputChannel::closeQuietly() {
  try {
    close();
  } catch (...) {
    // The channel is closed all the same; nothing is reported from here.
  }
}

// True from open to close.
bool OutputChannel::isOpen() const { return impl_ != nullptr; }

}  // namespace tovak
