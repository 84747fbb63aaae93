// Opening the catalogue file: finding it by name on a case-sensitive file
// system, reading it whole (up to its bound), and turning every failure into
// a code of the error trap's wrong-file branch.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>
#include <optional>
#include <string>

#include "catalogue/catalogue_open.h"
#include "catalogue/file_names.h"
#include "catalogue/path_match.h"
#include "errors/error_codes.h"
#include "text/strings.h"

namespace tovak {
namespace {

namespace fs = std::filesystem;

const char* const OpenWhere = "opening the catalogue file";

const char* const TooLargeWhere = CatalogueTooLargeWhere;
const char* const OutOfMemoryWhere = "opening the catalogue file: not enough memory to hold it";

// The bytes of a file and its identity, or the code of the failure that kept
// them back.
struct ReadResult {
  int16_t code = 0;
  std::string bytes;
  FileIdentity identity;
  const char* where = OpenWhere;
};

// The result of a failure with its code.
ReadResult failed(int16_t code, const char* where = OpenWhere) {
  ReadResult result;
  result.code = code;
  result.where = where;
  return result;
}

// The code for a failed open(2) or read(2) of the catalogue.
int16_t readFailureCode(int error) {
  switch (error) {
    case ENOENT: return ErrorCode::FileNotFound;
    case ENOTDIR:
    case ELOOP: return ErrorCode::PathNotFound;
    case ENAMETOOLONG: return ErrorCode::BadFileName;
    case EMFILE:
    case ENFILE: return ErrorCode::TooManyFiles;
    case EIO: return ErrorCode::DiskMediaError;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ETIMEDOUT:
    case EAGAIN: return ErrorCode::DiskNotReady;
    default: return ErrorCode::PathFileAccessError;  // EACCES, EPERM, EISDIR, ...
  }
}

// Reads an open descriptor to its end, refusing more than the bound even
// when the file grows while it is read. The bytes go straight into the
// result, which has room for the expected size and one byte more (so that
// the end is seen without growing it), and grows only for a growing file.
ReadResult readAll(int fd, std::uintmax_t expected) {
  ReadResult result;
  std::string& bytes = result.bytes;
  bytes.resize(static_cast<size_t>(expected) + 1);
  size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) bytes.resize(std::min(2 * bytes.size(), MaxCatalogueFileBytes + 1));
    const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got == 0) {
      bytes.resize(filled);
      return result;
    }
    if (got > 0) {
      filled += static_cast<size_t>(got);
      if (filled > MaxCatalogueFileBytes) return failed(ErrorCode::PathFileAccessError, TooLargeWhere);
    } else if (errno != EINTR) {
      return failed(readFailureCode(errno));
    }
  }
}

// Opens and reads one regular file; directories and devices are refused,
// and so is a file larger than the bound, before anything of it is read.
ReadResult readRegularFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    // A socket cannot be opened (ENXIO, as for a missing device), but it
    // is no disk that is not ready: it is a name that is not a file, like
    // a directory or a pipe.
    struct stat status {};
    if (error == ENXIO && ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode))
      return failed(ErrorCode::PathFileAccessError);
    return failed(readFailureCode(error));
  }
  struct stat status {};
  ReadResult result = failed(ErrorCode::PathFileAccessError);
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    if (size > MaxCatalogueFileBytes) {
      result.where = TooLargeWhere;
    } else {
      try {
        result = readAll(fd, size);
      } catch (const std::bad_alloc&) {
        result = failed(ErrorCode::PathFileAccessError, OutOfMemoryWhere);
      }
      result.identity = {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
                         true};
    }
  }
  ::close(fd);
  return result;
}

// Reads the file as named, each part of the name matched without regard to
// case where the spelling typed does not exist. A missing directory is code
// 76.
ReadResult readNamedFile(const std::string& name) {
  const PathMatch match = matchPathParts(name, true);
  if (match.code != 0) return failed(match.code);
  ReadResult result = readRegularFile(match.path);
  if (result.code != ErrorCode::FileNotFound) return result;
  struct stat status {};
  const std::string directory = directoryOf(match.path);
  if (::stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    return failed(ErrorCode::PathNotFound);
  return result;
}

// The path a name stands for: a typed name under the program's rules (the
// null device gives nothing), a name from the shell as it is.
std::optional<std::string> catalogueHostPath(const std::string& name, NameOrigin origin) {
  if (name.empty()) raiseError(ErrorCode::BadFileName, OpenWhere);
  if (origin == NameOrigin::Shell) return name;
  if (isForbiddenFileName(name)) raiseError(ErrorCode::BadFileName, OpenWhere);
  if (hasDriveLetter(name)) raiseError(ErrorCode::PathNotFound, OpenWhere);
  if (isNullDeviceName(name)) return std::nullopt;
  return hostPath(name);
}

}  // namespace

// True for the name of a shipped catalogue, in any case, without a directory.
bool isShippedCatalogueName(std::string_view name) {
  const std::string upper = upperCase(name);
  return std::find(std::begin(ShippedCatalogues), std::end(ShippedCatalogues), upper) !=
         std::end(ShippedCatalogues);
}

// Checks the name, finds the file (a shipped one also in the fallback
// directories) and reads it whole into `file`.
void openCatalogue(CatalogueFile& file, const std::string& name, const FallbackDirs& fallbackDirs,
                   NameOrigin origin) {
  file.close();
  const std::optional<std::string> path = catalogueHostPath(name, origin);
  if (!path) return file.openBytes({});
  ReadResult result = readNamedFile(*path);
  if (result.code == ErrorCode::FileNotFound && isShippedCatalogueName(name)) {
    for (const fs::path& dir : fallbackDirs.get()) {
      ReadResult found = readNamedFile((dir / *path).string());
      if (found.code != ErrorCode::FileNotFound && found.code != ErrorCode::PathNotFound) {
        result = std::move(found);
        break;
      }
    }
  }
  if (result.code != 0) raiseError(result.code, result.where);
  file.openBytes(std::move(result.bytes), result.identity);
}

}  // namespace tovak
