// How the program's file names map onto this system's paths: the characters
// that no name may hold, the null device, the drive letters, and the
// encoding a typed name takes on the way to the file system.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace tovak {

// Where a file name comes from, which decides how it becomes a path.
enum class NameOrigin : uint8_t {
  Typed,  // typed on a screen: code page 437, under the program's rules for names
  Shell,  // given on the command line: the system's own bytes, used as they are
};

// True when a typed name holds a control character, the byte 127, one of
// "+,:;<=>[]| and the double quote (a colon directly after a drive letter
// at the start excepted), or a character that the locale's encoding cannot
// write: such a name fails with code 64.
bool isForbiddenFileName(std::string_view name);

// True when the name starts with a drive letter and a colon, as in "A:X".
// This system has no drives, so such a path is never found.
bool hasDriveLetter(std::string_view name);

// True for "NUL" in any case: the null device.
bool isNullDeviceName(std::string_view name);

// A typed name as a path of this system: backslashes separate directories
// too, and the characters past ASCII are written in the locale's encoding
// (in UTF-8, é is the two bytes of U+00E9). A character the encoding cannot
// write becomes '?' (isForbiddenFileName refuses such a name first).
std::string hostPath(std::string_view name);

// The directory part of a path, "." for a bare name and "/" for a name
// directly under the root.
std::string directoryOf(const std::string& path);

// Whether `follower` may follow a link owned by `linkOwner` that stands in
// a directory of `directoryMode` owned by `directoryOwner`, by the rule that
// Linux applies with fs.protected_symlinks: in a directory that is sticky
// and writable by all (such as /tmp), only a link of the follower's own or
// of the directory's owner is followed, since anyone may have planted any
// other there.
bool linkMayBeFollowed(uid_t linkOwner, mode_t directoryMode, uid_t directoryOwner,
                       uid_t follower);

}  // namespace tovak
