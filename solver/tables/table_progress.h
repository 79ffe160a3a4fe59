// How a table build is followed: the reports of the builders (each table's part done) for an
// observer, and the progress lines printed around the corner pruning table's computation.
#ifndef QUORVEL_TABLE_PROGRESS_H
#define QUORVEL_TABLE_PROGRESS_H

#include <quorvel/tables.h>

// The observer (set_table_progress_observer()) and the stream (set_table_progress_stream()) are
// set through <quorvel/tables.h>.

// For the table builders: hands a report to the observer, if there is one.
void report_table_progress(const char* name, double done);

// For the table lifecycle: writes one progress line where set_table_progress_stream() says.
void table_progress_line(const char* line);

#endif  // QUORVEL_TABLE_PROGRESS_H
