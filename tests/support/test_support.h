// Helpers shared by the tests: a headless session with scripted keys, and
// small fixtures on disk.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "console/headless.h"
#include "console/text_console.h"
#include "core/session.h"

namespace tovak::test {

// A headless console and a session over it, ready for a screen to run.
struct HeadlessRun {
  explicit HeadlessRun(std::string_view keys = "");
  HeadlessBackend backend;
  TextConsole console;
  Session session;
  std::string screenText() const { return snapshot(console); }
  std::string row(int r) const { return rowText(console, r); }
};

// A fresh temporary directory, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  // Writes a file (bytes as given) and returns its path.
  std::filesystem::path write(const std::string& name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// Reads a whole file as bytes.
std::string readFile(const std::filesystem::path& path);

// The source tree and the build tree.
std::filesystem::path sourceDir();
std::filesystem::path binaryDir();

}  // namespace tovak::test
