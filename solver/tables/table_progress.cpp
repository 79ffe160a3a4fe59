/*
 * Keeps the progress observer and output stream in process-wide atomics, so either can be replaced
 * while table workers report from several threads.
 */
#include "table_progress.h"

#include <quorvel/messages.h>

#include <atomic>

namespace {

std::atomic<FILE*> progressStream{stdout};
std::atomic<TableProgressObserver> progressObserver{nullptr};

}  // namespace

void set_table_progress_stream(FILE* stream) {
  progressStream.store(stream);
}

void set_table_progress_observer(TableProgressObserver observer) {
  progressObserver.store(observer);
}

void report_table_progress(const char* name, double done) {
  // Loaded once, so clearing the observer meanwhile cannot cause a null call.
  if (const TableProgressObserver observer = progressObserver.load()) observer(name, done);
}

void table_progress_line(const char* line) {
  FILE* out = progressStream.load();
  // A null stream silences the lines.
  if (out == stderr) {
    library_message(line);
  } else if (out != nullptr) {
    fputs(line, out);
    // Flushed so a buffered stream shows progress at once.
    fflush(out);
  }
}
