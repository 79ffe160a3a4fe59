// The window's clipboard: reading its text for a paste, putting text on it for a copy.
//
// One implementation per system: X11 (clipboard_posix.cpp) and Win32 (clipboard_windows.cpp).
// raylib's own GetClipboardText and SetClipboardText are not used: for text another program
// owns, its X11 back end writes one byte past the buffer it allocates and discards the window's
// input events while it waits for the owner's answer; its SetClipboardText hands other X11
// programs the text with a NUL byte after it; its Win32 back end converts through the C
// library's locale (changing it for the whole program) and cuts the last character when writing.
#ifndef QUORVEL_EDITOR_CLIPBOARD_H
#define QUORVEL_EDITOR_CLIPBOARD_H

#include <cstddef>
#include <string>

// The text on the clipboard (UTF-8), or "" when there is none or it cannot be had within two
// seconds (an X11 owner that does not answer, a Windows clipboard another program keeps open).
// A text of more than max_bytes bytes is read only so far that it comes back longer than
// max_bytes, which tells the caller it is too long (a text is never cut to max_bytes or less).
// May run on any thread (the frame runs it on one of its own and goes on drawing). On X11 it
// asks the owner over a connection of its own; text the window put there itself is answered by
// the window's own clipboard owner, which answers on a thread of its own.
std::string read_clipboard_text(size_t max_bytes);

// Makes text the clipboard's content until something else is copied; called on the frame's
// thread. On X11 the first call opens a connection of its own to the display and a thread that
// answers other programs' requests for the text; it lives until the program ends (or
// close_clipboard). Returns false when the clipboard cannot be had (no display; on Windows, the
// clipboard held open by another program).
bool set_clipboard_text(const std::string& text);

// Stops answering requests for the text and closes the connection (nothing to do on Windows,
// where the system keeps a copy).
void close_clipboard();

#endif  // QUORVEL_EDITOR_CLIPBOARD_H
