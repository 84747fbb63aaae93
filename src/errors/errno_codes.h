// The numbered codes that the failures of system calls on disk files,
// printer devices and the print spooler read as.
#pragma once

#include <cstdint>

namespace tovak {

// Codes for a disk file: its open(2) (`exists`: the name was already there),
// its write(2) and its close(2).
int16_t fileOpenFailureCode(int error, bool exists);
int16_t fileWriteFailureCode(int error);

// Codes for a printer device's open, write and close.
int16_t printerFailureCode(int error);

// The code for a failure to start the print spooler (its pipes, the
// process): too many files 67, anything else 57.
int16_t spoolerStartFailureCode(int error);

}  // namespace tovak
