// Reading the clipboard's text for the window (writing it: clipboard_x11.h).
//
// raylib's GetClipboardText is not used: for text another program owns, its X11 back end writes
// one byte past the buffer it allocates and discards the window's input events while it waits
// for the owner's answer.
#ifndef QUORVEL_EDITOR_CLIPBOARD_H
#define QUORVEL_EDITOR_CLIPBOARD_H

#include <string>

// The text on the clipboard, or "" when there is none or its owner does not answer within two
// seconds. Asks the owner over a connection of its own, so it may run on any thread (the frame
// runs it on one of its own and goes on drawing). Text the window put there itself is answered
// through the window's own clipboard owner (clipboard_x11.h), which answers on a thread of
// its own.
std::string read_clipboard_text();

#endif  // QUORVEL_EDITOR_CLIPBOARD_H
