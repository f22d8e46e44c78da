/*
 * Brings errno values and exceptions into the one HRESULT scheme the program reports. An errno
 * value is first mapped to a Win32 code and then given the Win32 facility, so ENOENT becomes 2 and
 * then 0x80070002.
 */
#include "pet/base/hresult.h"

#include <cerrno>
#include <cstdio>
#include <new>

std::int32_t Win32CodeFromErrno(int err) {
  switch (err) {
    // Zero stays zero through HResultFromWin32 as well and ends up as S_OK.
    case 0: return 0;
    case ENOENT: return 2;         // ERROR_FILE_NOT_FOUND
    case ENOTDIR: return 3;        // ERROR_PATH_NOT_FOUND
    case EMFILE: return 4;         // ERROR_TOO_MANY_OPEN_FILES
    case EACCES:
    case EPERM: return 5;          // ERROR_ACCESS_DENIED
    case EBADF: return 6;          // ERROR_INVALID_HANDLE
    case ENOMEM: return 8;         // ERROR_NOT_ENOUGH_MEMORY
    case EROFS: return 19;         // ERROR_WRITE_PROTECT
    case EAGAIN: return 33;        // ERROR_LOCK_VIOLATION
    case EEXIST: return 183;       // ERROR_ALREADY_EXISTS
    case EINVAL: return 87;        // ERROR_INVALID_PARAMETER
    case EPIPE: return 109;        // ERROR_BROKEN_PIPE
    case ENOSPC: return 112;       // ERROR_DISK_FULL
    case ENOTEMPTY: return 145;    // ERROR_DIR_NOT_EMPTY
    case EBUSY: return 170;        // ERROR_BUSY
    case ENAMETOOLONG: return 206; // ERROR_FILENAME_EXCED_RANGE
    case ETIMEDOUT: return 1460;   // ERROR_TIMEOUT
    case EIO: return 1117;         // ERROR_IO_DEVICE
    case ENOSYS:
    case EOPNOTSUPP: return 50;    // ERROR_NOT_SUPPORTED
    default: return 31;            // ERROR_GEN_FAILURE
  }
}

HRESULT HResultFromErrno(int err) { return HResultFromWin32(Win32CodeFromErrno(err)); }

// Call it straight after the failing call, since later library calls may overwrite errno.
HRESULT HResultFromErrno() { return HResultFromErrno(errno); }

HRESULT HResultFromException(std::exception_ptr error) {
  // Rethrowing is how the type behind an exception_ptr is found. The pointer must not be null.
  try {
    std::rethrow_exception(error);
  } catch (const HResultError& e) {
    return e.code();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

std::string FormatFailureMessage(HRESULT hr) {
  // The text takes 18 characters and a terminator, so 32 bytes suffice.
  char text[32];
  std::snprintf(text, sizeof text, "Purrkey 0x%08X", static_cast<unsigned>(hr));
  return text;
}
