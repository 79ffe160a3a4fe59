// The window's worker threads (solves, the search for shorter answers) run below the frame loop's
// priority, so the window keeps drawing, and closes at once, however hard the solver works.
// One implementation per system: worker_priority_posix.cpp, worker_priority_win32.cpp.
#ifndef QUORVEL_EDITOR_WORKER_PRIORITY_H
#define QUORVEL_EDITOR_WORKER_PRIORITY_H

// Lowers the calling thread's priority (which needs no rights). On Linux the threads it starts
// afterwards (the solver's table builders) inherit the lower priority; on Windows they do not.
void lower_this_thread_priority();

#endif  // QUORVEL_EDITOR_WORKER_PRIORITY_H
