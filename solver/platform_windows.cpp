// Windows side of platform.h. Files are opened with the Win32 calls (so that they can be shared
// for deletion, locked and identified) and handed to the C runtime as binary-mode descriptors.
// Paths are in the ANSI code page, as the program's arguments and environment are.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform.h"

namespace platform {
namespace {

// The byte locked by create_locked_temporary(): far beyond any data, since Windows locks keep
// other handles from reading or writing the bytes they cover.
constexpr DWORD kLockOffsetHigh = 0x40000000;

// Sets errno from the last Win32 error, for the callers' strerror messages.
void setErrno() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: errno = ENOENT; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: errno = EACCES; break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    case ERROR_FILENAME_EXCED_RANGE: errno = ENAMETOOLONG; break;
    default: errno = EIO;
  }
}

HANDLE handleOf(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// A C runtime descriptor owning handle, or -1 (and the handle is closed).
int toDescriptor(HANDLE handle, int flags) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) CloseHandle(handle);
  return fd;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

unsigned long long join(DWORD high, DWORD low) {
  return (static_cast<unsigned long long>(high) << 32) | low;
}

// 100-nanosecond ticks to nanoseconds.
unsigned long long nanoseconds(LARGE_INTEGER ticks) {
  return static_cast<unsigned long long>(ticks.QuadPart) * 100ULL;
}

bool isRegular(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
  return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
         (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

std::string joinPath(const char* dir, const char* name) {
  return std::string(dir) + "/" + name;
}

}  // namespace

int open_for_reading(const char* path) {
  // Never inherited (no security attributes); shared for deletion and replacement, so that a
  // reader does not keep a writer from renaming a new file over this one.
  const HANDLE handle = CreateFileA(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    setErrno();
    return -1;
  }
  return toDescriptor(handle, _O_RDONLY);
}

bool file_status(int fd, FileStatus& status) {
  const HANDLE handle = handleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO times;
  if (!isRegular(handle, info)) {
    status = {};
    return true;
  }
  if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times)) return false;
  status = {true,
            info.dwVolumeSerialNumber,
            join(info.nFileIndexHigh, info.nFileIndexLow),
            join(info.nFileSizeHigh, info.nFileSizeLow),
            nanoseconds(times.LastWriteTime),
            nanoseconds(times.ChangeTime)};
  return true;
}

long read_some(int fd, void* buffer, size_t size) {
  return _read(fd, buffer, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
}

long write_some(int fd, const void* buffer, size_t size) {
  return _write(fd, buffer, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
}

int close_file(int fd) {
  return _close(fd);
}

void drop_cached_pages(int /*fd*/) {}

bool start_writing_out(int /*fd*/) {
  return false;
}

void remove_file(const char* path) {
  DeleteFileA(path);
}

bool can_read(const char* path) {
  return _access(path, 4) == 0;
}

const void* map_file(int fd, size_t size) {
  const HANDLE mapping = CreateFileMappingA(handleOf(fd), nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping == nullptr) return nullptr;
  // The view keeps the mapping (and the file) open until it is unmapped.
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, size);
  CloseHandle(mapping);
  return view;
}

void unmap_file(const void* data, size_t) {
  UnmapViewOfFile(data);
}

int create_locked_temporary(char* path_template) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const size_t length = strlen(path_template);
  if (length < 6 || std::string(path_template + length - 6) != "XXXXXX") {
    errno = EINVAL;
    return -1;
  }
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  uint64_t state = static_cast<uint64_t>(now.QuadPart) ^
                   (static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^
                   reinterpret_cast<uintptr_t>(path_template);
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (size_t i = length - 6; i < length; ++i) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      path_template[i] = kLetters[(state >> 33) % (sizeof kLetters - 1)];
    }
    const HANDLE handle = CreateFileA(path_template, GENERIC_READ | GENERIC_WRITE, kShareAll,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      setErrno();
      return -1;
    }
    OVERLAPPED at{};
    at.OffsetHigh = kLockOffsetHigh;
    LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at);
    return toDescriptor(handle, _O_RDWR);
  }
  errno = EEXIST;
  return -1;
}

bool replace_file(const char* from, const char* to) {
  // rename() of the C runtime cannot replace an existing file; MoveFileEx can, in one step.
  // A reader that has the old file open only for a moment (sharing it for deletion) may still
  // make it fail for that moment, so it is tried again for up to a second.
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING)) return true;
    const DWORD error = GetLastError();
    if (attempt == 50 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) break;
    Sleep(20);
  }
  setErrno();
  return false;
}

int make_directory(const char* path) {
  if (CreateDirectoryA(path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return 0;
  setErrno();
  return -1;
}

std::vector<std::string> directory_names(const char* dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA entry;
  const HANDLE find = FindFirstFileA(joinPath(dir, "*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = entry.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(find, &entry));
  FindClose(find);
  return names;
}

void remove_if_abandoned(const char* dir, const char* name, long long stale_seconds) {
  // Opened with the right to delete, so that the file is removed through this very handle:
  // the one checked and locked, whatever happens to the name meanwhile.
  const HANDLE handle = CreateFileA(joinPath(dir, name).c_str(), GENERIC_READ | DELETE, kShareAll,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION info;
  if (isRegular(handle, info)) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const unsigned long long age =
        join(now.dwHighDateTime, now.dwLowDateTime) -
        join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
    OVERLAPPED at{};
    at.OffsetHigh = kLockOffsetHigh;
    // A writer holds the lock from just after it creates its file until the file is renamed
    // or removed; a file written to less than stale_seconds ago may be one whose writer has
    // not locked it yet.
    if (static_cast<long long>(age / 10000000ULL) > stale_seconds &&
        LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      FILE_DISPOSITION_INFO remove{TRUE};
      SetFileInformationByHandle(handle, FileDispositionInfo, &remove, sizeof remove);
      UnlockFileEx(handle, 0, 1, 0, &at);
    }
  }
  CloseHandle(handle);
}

void* allocate_large(size_t bytes) {
  // Whole pages, committed at once; large pages would need a privilege ordinary users lack.
  void* p = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (p == nullptr) std::abort();
  return p;
}

void free_large(void* buffer) {
  VirtualFree(buffer, 0, MEM_RELEASE);
}

}  // namespace platform
