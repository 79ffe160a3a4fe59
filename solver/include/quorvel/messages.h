// Where the library's texts for a person go (a cache table rebuilt, a directory that cannot be
// made, damaged speed tables): to a sink the program installs, standard error by default. The
// bytes of each message are handed over whole, in one call, exactly as they would be written.
#ifndef QUORVEL_PUBLIC_MESSAGES_H
#define QUORVEL_PUBLIC_MESSAGES_H

#include <functional>
#include <string_view>

#if defined(__GNUC__)
#define QUORVEL_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#else
#define QUORVEL_PRINTF_FORMAT(f, a)
#endif

// Receives each message (with its final newline). Called from whichever thread writes the
// message, the background table build's included, one message at a time.
using MessageSink = std::function<void(std::string_view bytes)>;

// Installs the sink for the messages from now on; an empty one restores standard error.
void set_message_sink(MessageSink sink);

// Hands one message to the sink: how the library writes its texts, and how a program sends a
// line of its own the same way (so that it goes where the library's go).
void library_message(std::string_view bytes);
void library_printf(const char* format, ...) QUORVEL_PRINTF_FORMAT(1, 2);

#endif  // QUORVEL_PUBLIC_MESSAGES_H
