/*
 * Drives sessions from scripted keys and turns how they end into test results, reads screen cells
 * back as text, and gives tests temporary files and command lines. The directory classes undo
 * their change in the destructor, through an error code so that cleanup never throws.
 */
#include "support/test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "errors/error_codes.h"
#include "text/cp437.h"

namespace tovak::test {
namespace {

// The commands for scripts take the character set from the environment the
// first time they have a message to write. The tests run in the C locale
// they start in, whatever the environment of the run says, so that no test
// sees a locale that an earlier one took.
[[maybe_unused]] const bool KeepsTheCLocale = [] { return ::setenv("LC_ALL", "C", 1) == 0; }();

}  // namespace

// Each member is built on the one before, so the class must declare them in this order:
// declaration order, not this list, decides initialisation.
HeadlessRun::HeadlessRun(std::string_view keys) : backend(keys), console(backend), session(console) {}

// True only when the body runs out of keys; a normal return gives false, and other exceptions pass
// through to the test.
bool runsDry(const std::function<void()>& body) {
  try {
    body();
  } catch (const ScriptExhausted&) {
    return true;
  }
  return false;
}

::testing::AssertionResult raisesCode(const std::function<void()>& body, int code) {
  try {
    body();
  } catch (const TovakError& error) {
    if (error.code() == code) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "raised code " << error.code() << ", not " << code;
  } catch (const ScriptExhausted&) {
    return ::testing::AssertionFailure() << "the keys ran out before code " << code << " was raised";
  }
  return ::testing::AssertionFailure() << "returned without raising code " << code;
}

std::string repeated(const std::string& glyph, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glyph;
  return text;
}

std::string cellsText(const Screen& screen, int row, int column, size_t length) {
  // Gathers the CP437 codes first and converts once, so length counts cells, not UTF-8 bytes.
  std::string bytes;
  for (size_t i = 0; i < length; ++i)
    bytes += static_cast<char>(screen.cell(row, column + static_cast<int>(i)).code);
  return cp437StringToUtf8(bytes);
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tovak-test-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so pattern holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Restores the owner's rights first, since a directory a test made read-only could not be
  // emptied.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(const std::string& name, std::string_view bytes) const {
  std::filesystem::path file = path_ / name;
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

CurrentDir::CurrentDir(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

CurrentDir::~CurrentDir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::filesystem::path sourceDir() { return TOVAK_SOURCE_DIR; }
std::filesystem::path binaryDir() { return TOVAK_BINARY_DIR; }

CommandLine parseWords(std::vector<std::string> words) {
  // Insert before taking pointers, as growing the vector would invalidate them. For {"--list"}
  // argc is 2 and argv holds "tovak", "--list" and the null that argc leaves out.
  words.insert(words.begin(), "tovak");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return parseCommandLine(static_cast<int>(words.size()), argv.data());
}

}  // namespace tovak::test
