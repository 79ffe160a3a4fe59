// The clipboard on Windows (clipboard.h), through the Win32 clipboard as Unicode text. Kept in its
// own file: <windows.h> names (CloseWindow, DrawText, Rectangle...) clash with raylib's.
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "clipboard.h"

// raylib's handle of the window (an HWND on Windows); declared here rather than through
// raylib.h, whose names clash with <windows.h>.
extern "C" void* GetWindowHandle(void);

namespace {

using namespace std::chrono_literals;

// Another program may hold the clipboard open for a moment: try again for a while. A read runs
// off the frame and may wait as long as an X11 owner's answer; a copy runs on the frame.
constexpr auto kReadWait = 2s;
constexpr auto kCopyWait = 200ms;
constexpr auto kOpenRetry = 20ms;

// Opens the clipboard for owner (nullptr: for reading only); false when it stays held longer
// than wait.
bool open_clipboard(HWND owner, std::chrono::milliseconds wait) {
  const auto end = std::chrono::steady_clock::now() + wait;
  while (OpenClipboard(owner) == 0) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(kOpenRetry);
  }
  return true;
}

std::string to_utf8(const wchar_t* text, size_t units) {
  if (units == 0) return std::string();
  const int n = static_cast<int>(units);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, n, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, n, out.data(), bytes, nullptr, nullptr);
  return out;
}

std::wstring to_utf16(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int n = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), n, nullptr, 0);
  if (units <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), n, out.data(), units);
  return out;
}

}  // namespace

std::string read_clipboard_text(size_t max_bytes) {
  if (!open_clipboard(nullptr, kReadWait)) return std::string();
  std::string text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data)); units != nullptr) {
      // The text ends at its NUL or at the end of the memory block, whichever comes first.
      // Each unit takes at least one byte in UTF-8: max_bytes + 1 units are too many already.
      const size_t room = GlobalSize(data) / sizeof(wchar_t);
      size_t n = 0;
      while (n < room && n <= max_bytes && units[n] != L'\0') ++n;
      text = to_utf8(units, n);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

bool set_clipboard_text(const std::string& text) {
  const std::wstring units = to_utf16(text);
  // The system takes the memory once SetClipboardData succeeds; the text with its NUL.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (units.size() + 1) * sizeof(wchar_t));
  if (memory == nullptr) return false;
  auto* copy = static_cast<wchar_t*>(GlobalLock(memory));
  if (copy == nullptr) {
    GlobalFree(memory);
    return false;
  }
  units.copy(copy, units.size());
  copy[units.size()] = L'\0';
  GlobalUnlock(memory);
  // Owned by the window, whose thread (this one) handles the clipboard's messages.
  if (!open_clipboard(static_cast<HWND>(GetWindowHandle()), kCopyWait)) {
    GlobalFree(memory);
    return false;
  }
  EmptyClipboard();
  const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  if (!placed) GlobalFree(memory);
  return placed;
}

void close_clipboard() {}
