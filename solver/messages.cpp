#include <quorvel/messages.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace {

// Guards the sink, and keeps the messages of several threads from interleaving. Never
// destroyed: a table build in the background may still report after main() has returned, while
// the process ends.
std::mutex& sinkMutex = *new std::mutex;
MessageSink& installed = *new MessageSink;

}  // namespace

void set_message_sink(MessageSink sink) {
  std::lock_guard<std::mutex> lock(sinkMutex);
  installed = std::move(sink);
}

void library_message(std::string_view bytes) {
  // The lock is held while the sink runs, so a sink must not send a message or install another
  // sink itself.
  std::lock_guard<std::mutex> lock(sinkMutex);
  if (installed) {
    installed(bytes);
    return;
  }
  fwrite(bytes.data(), 1, bytes.size(), stderr);
  fflush(stderr);
}

void library_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring call uses up args, so the second pass needs its own copy.
  va_list again;
  va_copy(again, args);
  const int length = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  library_message(text);
}
