// How the program's file names map onto this system's paths: the characters
// that no name may hold, the null device and the drive letters.
#pragma once

#include <string>
#include <string_view>

namespace tovak {

// True when the name holds a control character, a byte of 127 or more, or
// one of "+,:;<=>[]| and the double quote (a colon directly after a drive
// letter at the start excepted): such a name fails with code 64.
bool isForbiddenFileName(std::string_view name);

// True when the name starts with a drive letter and a colon, as in "A:X".
// This system has no drives, so such a path is never found.
bool hasDriveLetter(std::string_view name);

// True for "NUL" in any case: the null device.
bool isNullDeviceName(std::string_view name);

// The name as a path of this system: backslashes separate directories too.
std::string hostPath(std::string_view name);


}  // namespace tovak
