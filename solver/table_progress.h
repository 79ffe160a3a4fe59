// How a table build is followed: the reports of the builders (each table's part done) for an
// observer, and the progress lines printed around the corner pruning table's computation.
#ifndef QUORVEL_TABLE_PROGRESS_H
#define QUORVEL_TABLE_PROGRESS_H

#include <cstdio>

// Where the progress lines printed around the corner pruning table's computation go
// (standard output unless changed; null silences them; stderr hands them to the message sink,
// messages.h, like the library's other texts for standard error).
void set_table_progress_stream(FILE* stream);

// Follows the computation of the tables (the twelve search tables and the extra speed tables):
// called with a table's name and the part of it that is done, from 0 when its computation
// starts to 1 once it is in place (computed and saved, or loaded from the cache), with values
// between after each breadth-first depth. Calls come from the threads that build the tables,
// the background build included, so an observer must be quick and thread-safe. Null (the
// default): no calls.
using TableProgressObserver = void (*)(const char* name, double done);
void set_table_progress_observer(TableProgressObserver observer);
// For the table builders: hands a report to the observer, if there is one.
void report_table_progress(const char* name, double done);

// For the table lifecycle: writes one progress line where set_table_progress_stream() says.
void table_progress_line(const char* line);

#endif  // QUORVEL_TABLE_PROGRESS_H
