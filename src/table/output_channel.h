// Channel 1 while a table is shown: the null device, a printer port or a
// disk file, receiving a copy of every table row.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "console/device_wait.h"
#include "console/text_console.h"
#include "table/printer_port.h"

namespace tovak {

// During a disk printout the screen is sent before a write only when this
// long has passed since the last frame: the screen stays current while a
// slow disk keeps a write, without a frame for every row of the table.
inline constexpr std::chrono::milliseconds DiskFrameInterval{100};

class OutputChannel {
 public:
  OutputChannel();
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;
  ~OutputChannel();  // closes quietly, never throws

  std::string channelName = "NUL";
  // Where the printer ports' devices lp0..lp2 (and usb/lp0..lp2) are looked
  // for; tests point it at a directory of their own.
  std::filesystem::path printerDevices = "/dev";
  // The file that no disk file name may open for writing (code 70): the
  // loaded catalogue's.
  FileIdentity protectedFile;
  // How long a printer port may take no byte, and how long the spooler may
  // take after the table's end, before the printout fails with code 24.
  std::chrono::milliseconds printerDeadline = printerDeadlineFromEnvironment();
  // Called after each write has reached the destination (for observers).
  std::function<void()> afterWrite;
  // The console whose screen is sent before each write or wait that may
  // block (before the writes to a disk file at most once per
  // DiskFrameInterval), and which answers the keyboard and signals while the
  // channel waits for a printer or the spooler; without one the channel
  // just waits.
  TextConsole* console = nullptr;
  // The clock that spaces the frames of a disk printout (tests set their own).
  std::function<WaitClock::time_point()> clock = [] { return WaitClock::now(); };

  // Closes channel 1 if open, then opens channelName for output. A disk file
  // must be a regular file or a new name (anything else: code 75, the null
  // device excepted), and never the protected file.
  void open();
  // Text without a line end; writeLine adds CR LF.
  void write(std::string_view text);
  void writeLine(std::string_view text);
  // Closes channel 1; nothing happens when it is not open. A spooled printer
  // copy is handed to the spooler here.
  void close();
  // Closes without raising a failure (the error trap and the program's
  // end); the end of the program (ProgramEnd: Ctrl+C or a signal while the
  // spooler is waited for) still passes.
  void closeQuietly();
  bool isOpen() const;
  // True while open on the null device, which receives nothing: a caller
  // may then leave out what it would only have built for the channel.
  bool discards() const;

 private:
  // How the channel waits: through the console when it has one.
  DeviceWait deviceWait();
  void showBeforeDiskWrite();

  struct Impl;
  std::unique_ptr<Impl> impl_;  // set while channel 1 is open
};

}  // namespace tovak
