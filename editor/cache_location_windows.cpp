// Kept in its own file: <windows.h> names clash with raylib's.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "cache_location.h"
#include "saved_work.h"

namespace fs = std::filesystem;

bool can_create_files_in(const fs::path& dir) {
  // A new file of a name not taken yet, gone again as soon as its handle is closed.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const fs::path probe = dir / (".quorvel-write-test-" + std::to_string(GetCurrentProcessId()) +
                                  "-" + std::to_string(GetTickCount() + attempt));
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

bool directory_is_users(const fs::path&) {
  return true;
}

namespace {

// %LOCALAPPDATA%\quorvel, or empty. Read from the system's UTF-16 environment, so a user name
// outside the ANSI code page survives (the C runtime's _wgetenv() may copy its wide environment
// from the ANSI one).
fs::path local_app_data_dir() {
  std::wstring value(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetEnvironmentVariableW(L"LOCALAPPDATA", value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) return {};
    if (length < value.size()) {
      value.resize(length);
      return windows_cache_dir(fs::path(value));
    }
    value.resize(length);  // the size it needs, its terminator included
  }
}

}  // namespace

fs::path user_cache_dir() {
  return local_app_data_dir();
}

// The saved work lives beside the tables' fallback, in %LOCALAPPDATA%\quorvel.
fs::path user_state_dir() {
  return local_app_data_dir();
}
