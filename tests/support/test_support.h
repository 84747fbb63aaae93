// Helpers shared by the tests: a headless session with scripted keys, runs
// of a screen until the keys run out, the text of screen cells, and small
// fixtures on disk.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/session.h"
#include "console/headless.h"
#include "console/screen.h"
#include "console/text_console.h"
#include "script/command_line.h"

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

// Runs `body` until the scripted keys run out: true when they did, false
// when `body` returned first.
bool runsDry(const std::function<void()>& body);

// Success when `body` raises a TovakError with `code`; otherwise a failure
// that says what happened instead (it returned, the keys ran out, or it
// raised another code).
::testing::AssertionResult raisesCode(const std::function<void()>& body, int code);

// A glyph (UTF-8 text) written `count` times.
std::string repeated(const std::string& glyph, int count);

// `length` cells of a row from `column` on, as UTF-8 text.
std::string cellsText(const Screen& screen, int row, int column, size_t length);

// A fresh temporary directory, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes a file (bytes as given) and returns its path.
  std::filesystem::path write(const std::string& name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// Makes a directory the current one, and the one before current again when
// it goes.
class CurrentDir {
 public:
  explicit CurrentDir(const std::filesystem::path& dir);
  ~CurrentDir();
  CurrentDir(const CurrentDir&) = delete;
  CurrentDir& operator=(const CurrentDir&) = delete;

 private:
  std::filesystem::path previous_;
};

// A fresh temporary directory that is the current one while the object
// lives.
class WorkDir : public TempDir {
 private:
  CurrentDir inside_{path()};
};

// Reads a whole file as bytes.
std::string readFile(const std::filesystem::path& path);

// The source tree and the build tree.
std::filesystem::path sourceDir();
std::filesystem::path binaryDir();

// The command line of `tovak WORDS...`, as the parser reads it.
CommandLine parseWords(std::vector<std::string> words);

}  // namespace tovak::test
