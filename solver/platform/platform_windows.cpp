// Windows side of platform.h. Files are opened with the Win32 calls (so that they can be shared
// for deletion, locked and identified) and handed to the C runtime as binary-mode descriptors.
// Paths arrive in UTF-8 and go to the wide-character ("W") calls in UTF-16: the "A" calls would
// read them in the ANSI code page, which cannot hold every name.
#include <fcntl.h>
#include <io.h>
#include <quorvel/system.h>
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
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: errno = EACCES; break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    case ERROR_FILENAME_EXCED_RANGE: errno = ENAMETOOLONG; break;
    case ERROR_SHARING_VIOLATION: errno = EBUSY; break;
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

std::wstring wide(const char* path) {
  return utf16_from_utf8(path);
}

// Random letters for new file names, as mkstemp chooses them.
uint64_t nameSeed(const void* salt) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<uint64_t>(now.QuadPart) ^
         (static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^ reinterpret_cast<uintptr_t>(salt);
}

void fillLetters(char* at, size_t count, uint64_t& state) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (size_t i = 0; i < count; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    at[i] = kLetters[(state >> 33) % (sizeof kLetters - 1)];
  }
}

// Replaces the file at to, which Windows refused to replace in place (it is open or mapped), in
// two renames: the old file to to + ".old-XXXXXX", then from to to. Renaming an open or mapped
// file is allowed when every handle on it shares it for deletion, as this program's readers do.
// The old file is deleted when nothing maps it any more (remove_stale_temporaries() of a later
// start deletes it otherwise); when from cannot take the name, the old file is moved back, so
// the name keeps a whole table. False with the last error set when the table was not replaced.
bool replaceAside(const std::wstring& from, const std::wstring& to) {
  uint64_t state = nameSeed(&to);
  std::wstring aside;
  for (int attempt = 0;; ++attempt) {
    char letters[6];
    fillLetters(letters, sizeof letters, state);
    aside = to + L".old-" + utf16_from_utf8(std::string(letters, sizeof letters));
    if (MoveFileExW(to.c_str(), aside.c_str(), 0)) break;
    const DWORD error = GetLastError();
    if (attempt == 100 || (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)) {
      SetLastError(error);
      return false;
    }
  }
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(aside.c_str());  // refused while a process still maps it
    return true;
  }
  const DWORD error = GetLastError();
  // Back under its name, unless another writer's new file has taken it meanwhile.
  MoveFileExW(aside.c_str(), to.c_str(), 0);
  SetLastError(error);
  return false;
}

std::string joinPath(const char* dir, const char* name) {
  return std::string(dir) + "/" + name;
}

}  // namespace

int open_for_reading(const char* path) {
  // Never inherited (no security attributes); shared for deletion and replacement, so that a
  // reader does not keep a writer from renaming a new file over this one.
  const HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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
  DeleteFileW(wide(path).c_str());
}

bool can_read(const char* path) {
  return _waccess(wide(path).c_str(), 4) == 0;
}

const void* map_file(int fd, size_t size) {
  const HANDLE mapping = CreateFileMappingW(handleOf(fd), nullptr, PAGE_READONLY, 0, 0, nullptr);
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
  const size_t length = strlen(path_template);
  if (length < 6 || std::string(path_template + length - 6) != "XXXXXX") {
    errno = EINVAL;
    return -1;
  }
  uint64_t state = nameSeed(path_template);
  for (int attempt = 0; attempt < 100; ++attempt) {
    fillLetters(path_template + length - 6, 6, state);
    const HANDLE handle =
        CreateFileW(wide(path_template).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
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
  // rename() of the C runtime cannot replace an existing file; MoveFileEx can, in one step, but
  // not while another handle has the old file open or a process has it mapped (the window, a
  // batch): then the old file is moved aside. A program that holds it open without sharing it
  // for deletion (a virus scanner, a backup) may do so only for a moment, so both are tried
  // again for up to a second.
  const std::wstring source = wide(from), target = wide(to);
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    error = GetLastError();
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
      if (replaceAside(source, target)) return true;
      // (No old file to move: the first error says why the name cannot be given.)
      const DWORD asideError = GetLastError();
      if (asideError != ERROR_FILE_NOT_FOUND && asideError != ERROR_PATH_NOT_FOUND)
        error = asideError;
    }
    if (attempt == 50 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) break;
    Sleep(20);
  }
  SetLastError(error);
  setErrno();
  return false;
}

// No lock here yet: writers of the identities file still merge what it holds, so only writes
// at the very same moment can lose a line (which costs a full check of that file later).
int lock_directory(const char* /*dir*/) {
  return -1;
}

void unlock_directory(int /*lock*/) {}

int try_lock_file(const char* /*path*/, bool* busy) {
  *busy = false;
  return -1;
}

void unlock_file(int /*lock*/) {}

int make_directory(const char* path) {
  if (CreateDirectoryW(wide(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
    return 0;
  setErrno();
  return -1;
}

std::vector<std::string> directory_names(const char* dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileW(wide(joinPath(dir, "*").c_str()).c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = utf8_from_utf16(entry.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return names;
}

void remove_if_abandoned(const char* dir, const char* name, long long stale_seconds) {
  // Opened with the right to delete, so that the file is removed through this very handle:
  // the one checked and locked, whatever happens to the name meanwhile.
  const HANDLE handle =
      CreateFileW(wide(joinPath(dir, name).c_str()).c_str(), GENERIC_READ | DELETE, kShareAll,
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
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void free_large(void* buffer) {
  VirtualFree(buffer, 0, MEM_RELEASE);
}

std::wstring utf16_from_utf8(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring utf16(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, utf16.data(), length);
  return utf16;
}

std::string utf8_from_utf16(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

unsigned usable_processors() {
  // The processors of the process's affinity mask (those of its processor group).
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    return static_cast<unsigned>(__builtin_popcountll(static_cast<unsigned long long>(process)));
  }
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? static_cast<unsigned>(info.dwNumberOfProcessors) : 1u;
}

}  // namespace platform
