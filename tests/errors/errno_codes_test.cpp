/*
 * Maps errno values of a failed printer through printerFailureCode and feeds each code to
 * errorMessage, so the number and the text it leads to are checked together.
 */
#include "errors/errno_codes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "errors/error_codes.h"

namespace tovak {
namespace {

// What each failure of a printer device reads as.
TEST(PrinterFailureCode, EachFailureOfTheDeviceHasItsCode) {
  struct Case {
    int error;
    int16_t code;
    const char* message;
  };
  // Several errors share one code: EAGAIN, ETIMEDOUT and EBUSY all become 24, "Device timeout".
  const Case cases[] = {
      {ENOSPC, 27, "Out of paper"},      {EAGAIN, 24, "Device timeout"},
      {ETIMEDOUT, 24, "Device timeout"}, {EBUSY, 24, "Device timeout"},
      {EIO, 25, "Device fault"},         {EMFILE, 67, "Too many files"},
      {ENFILE, 67, "Too many files"},    {EPIPE, 57, "Device I/O error"},
      {EINVAL, 57, "Device I/O error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::strerror(c.error));
    EXPECT_EQ(printerFailureCode(c.error), c.code);
    EXPECT_EQ(errorMessage(printerFailureCode(c.error)), c.message);
  }
}

}  // namespace
}  // namespace tovak
