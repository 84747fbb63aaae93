#include "errors/errno_codes.h"

#include <cerrno>

#include "errors/error_codes.h"

namespace tovak {

// A missing directory 76; a directory, a read-only file or anything else
// that is no file to write (a named pipe without a reader, a socket, a
// device without a driver) 75; a refusal 70.
int16_t fileOpenFailureCode(int error, bool exists) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP: return ErrorCode::PathNotFound;
    case EISDIR:
    case ENXIO:
    case ENODEV:
    case EOPNOTSUPP:
    case EINVAL: return ErrorCode::PathFileAccessError;
    case EACCES: return exists ? ErrorCode::PathFileAccessError : ErrorCode::PermissionDenied;
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
    case EAGAIN: return ErrorCode::PermissionDenied;  // a lease held by another program
    case ENOSPC:
    case EDQUOT: return ErrorCode::DiskFull;
    case EMFILE:
    case ENFILE: return ErrorCode::TooManyFiles;
    case ENAMETOOLONG: return ErrorCode::BadFileName;
    case ENOMEDIUM: return ErrorCode::DiskNotReady;
    default: return ErrorCode::DeviceIoError;
  }
}

// No room 61; any other failure of the disk 57.
int16_t fileWriteFailureCode(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ErrorCode::DiskFull;
    default: return ErrorCode::DeviceIoError;
  }
}

// Out of paper 27, no answer 24, a fault 25, anything else 57.
int16_t printerFailureCode(int error) {
  switch (error) {
    case ENOSPC: return ErrorCode::OutOfPaper;
    case EAGAIN:
    case ETIMEDOUT:
    case EBUSY: return ErrorCode::DeviceTimeout;
    case EIO: return ErrorCode::DeviceFault;
    case EMFILE:
    case ENFILE: return ErrorCode::TooManyFiles;
    default: return ErrorCode::DeviceIoError;
  }
}

// Lack of descriptors 67; the rest (no memory, no processes, no program) 57.
int16_t spoolerStartFailureCode(int error) {
  switch (error) {
    case EMFILE:
    case ENFILE: return ErrorCode::TooManyFiles;
    default: return ErrorCode::DeviceIoError;
  }
}

}  // namespace tovak
