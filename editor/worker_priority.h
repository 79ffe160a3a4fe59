// The window's background work (the search for shorter answers, building the speed tables) runs
// below the priority of the frame loop and of the solves a person waits for, so the window keeps
// drawing and a first answer comes as fast as it can, however hard the background works.
// One implementation per system: worker_priority_posix.cpp, worker_priority_windows.cpp.
#ifndef QUORVEL_EDITOR_WORKER_PRIORITY_H
#define QUORVEL_EDITOR_WORKER_PRIORITY_H

// Lowers the calling thread's priority (which needs no rights). On Linux the threads it starts
// afterwards (the solver's table builders) inherit the lower priority; on Windows they do not.
void lower_this_thread_priority();

#endif  // QUORVEL_EDITOR_WORKER_PRIORITY_H
