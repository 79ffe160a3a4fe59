// Putting text on the X clipboard exactly as given. raylib's own SetClipboardText hands other
// programs the text with a NUL byte after it, which lands in whatever the text is pasted into;
// this offers the bytes of the text alone.
#ifndef QUORVEL_EDITOR_CLIPBOARD_X11_H
#define QUORVEL_EDITOR_CLIPBOARD_X11_H

#include <string>

// Makes text the clipboard's content (the CLIPBOARD selection) until something else is
// copied. The first call opens a connection of its own to the display and a thread that
// answers other programs' requests for the text; it lives until the program ends (or
// close_clipboard). Returns false when the display cannot be opened.
bool set_clipboard_text(const std::string& text);

// Stops answering requests for the text and closes the connection.
void close_clipboard();

#endif  // QUORVEL_EDITOR_CLIPBOARD_X11_H
