// Opening the catalogue file: finding it by name on a case-sensitive file
// system, reading it whole, and turning every failure into a code of the
// error trap's wrong-file branch.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "catalogue/catalogue_reader.h"
#include "catalogue/file_names.h"
#include "errors/error_codes.h"
#include "text/strings.h"

namespace tovak {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view DefaultName = "ZARADUZ";
const char* const OpenWhere = "opening the catalogue file";

// The bytes of a file, or the code of the failure that kept them back.
struct ReadResult {
  int16_t code = 0;
  std::string bytes;
};

// The code for a failed open(2) or read(2) of the catalogue.
int16_t readFailureCode(int error) {
  switch (error) {
    case ENOENT: return ErrorCode::FileNotFound;
    case ENOTDIR:
    case ELOOP: return ErrorCode::PathNotFound;
    case ENAMETOOLONG: return ErrorCode::BadFileName;
    case EIO: return ErrorCode::DiskMediaError;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ETIMEDOUT:
    case EAGAIN: return ErrorCode::DiskNotReady;
    default: return ErrorCode::PathFileAccessError;  // EACCES, EPERM, EISDIR, ...
  }
}

// Reads an open descriptor to its end.
ReadResult readAll(int fd) {
  ReadResult result;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return result;
    if (got > 0) {
      result.bytes.append(buffer, static_cast<size_t>(got));
    } else if (errno != EINTR) {
      return {readFailureCode(errno), {}};
    }
  }
}

// Opens and reads one regular file; directories and devices are refused.
ReadResult readRegularFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return {readFailureCode(errno), {}};
  struct stat status {};
  ReadResult result{ErrorCode::PathFileAccessError, {}};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) result = readAll(fd);
  ::close(fd);
  return result;
}

// The directory that holds `path`, "." for a bare name.
fs::path directoryOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The one entry of the directory whose name equals `path`'s name in another
// case, or an empty path when none or several do.
fs::path uniqueCaseMatch(const fs::path& path) {
  const std::string wanted = upperCase(path.filename().string());
  fs::path match;
  int matches = 0;
  std::error_code ec;
  for (fs::directory_iterator it(directoryOf(path), ec), end; !ec && it != end; it.increment(ec)) {
    if (upperCase(it->path().filename().string()) != wanted) continue;
    match = it->path();
    ++matches;
  }
  return matches == 1 ? match : fs::path();
}

// Reads the file as named, or else the one file of its directory that has
// the name in another case. A missing directory is code 76.
ReadResult readNamedFile(const fs::path& path) {
  ReadResult result = readRegularFile(path);
  if (result.code != ErrorCode::FileNotFound) return result;
  std::error_code ec;
  if (!fs::is_directory(directoryOf(path), ec)) return {ErrorCode::PathNotFound, {}};
  const fs::path match = uniqueCaseMatch(path);
  return match.empty() ? result : readRegularFile(match);
}

// True for the standard catalogue's name, in any case, without a directory.
bool isDefaultName(const std::string& name) { return upperCase(name) == DefaultName; }

}  // namespace

// Checks the name, finds the file (the standard one also in the fallback
// directories) and reads it whole into `file`.
void openCatalogue(CatalogueFile& file, const std::string& name,
                   const std::vector<fs::path>& fallbackDirs) {
  file.close();
  if (name.empty() || isForbiddenFileName(name)) raiseError(ErrorCode::BadFileName, OpenWhere);
  if (hasDriveLetter(name)) raiseError(ErrorCode::PathNotFound, OpenWhere);
  if (isNullDeviceName(name)) return file.openBytes({});
  const fs::path path = hostPath(name);
  ReadResult result = readNamedFile(path);
  if (result.code == ErrorCode::FileNotFound && isDefaultName(name)) {
    for (const fs::path& dir : fallbackDirs) {
      ReadResult found = readNamedFile(dir / path);
      if (found.code != ErrorCode::FileNotFound && found.code != ErrorCode::PathNotFound) {
        result = std::move(found);
        break;
      }
    }
  }
  if (result.code != 0) raiseError(result.code, OpenWhere);
  file.openBytes(std::move(result.bytes));
}

}  // namespace tovak
