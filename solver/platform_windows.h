// UTF-8 and UTF-16 text for the Windows code: platform_windows.cpp and quorvel-solve's wmain().
#ifndef QUORVEL_PLATFORM_WINDOWS_H
#define QUORVEL_PLATFORM_WINDOWS_H

#include <string>

namespace platform {

// UTF-8 and UTF-16 text, converted for the wide-character Win32 calls (and from them: the
// command line, the environment, names in a directory).
std::wstring utf16_from_utf8(const std::string& text);
std::string utf8_from_utf16(const std::wstring& text);

}  // namespace platform

#endif  // QUORVEL_PLATFORM_WINDOWS_H
