// Looking for ever shorter answers to one cube, and then for the proof that one is shortest.
// Without the large table: first the two-phase search, one move shorter than the answer shown,
// then one shorter than that, and so on, for at most 30 seconds: it gives shorter answers fast,
// and each is the solver's own for its length (the first answer of at most that many moves, as
// `quorvel-solve -n LENGTH` gives). Then (at once when the large table is there, which makes the
// proof take seconds) the shortest-answer search from the shortest answer found, which either
// finds a shorter one or proves that there is none. It runs on a job's thread (see solve_job.h) and
// reports each change; the window shows the newest report.
#ifndef QUORVEL_EDITOR_SHORTER_SEARCH_H
#define QUORVEL_EDITOR_SHORTER_SEARCH_H

#include <atomic>
#include <functional>
#include <string>

// How a search for shorter answers ended (or that it is still going).
enum class ShorterEnd {
  Running,
  Optimal,    // the answer shown (or the last one found) is proven shortest
  Cancelled,  // the person (or a change of the painting) stopped it; see proven_below
  NoTables,   // the speed tables the proof needs could not be loaded or built
  Refused,    // the solver refused the cube
  // An answer failed its check against the cube: the tables changed under the running window.
  TablesDamaged,
  Solved,  // the cube is the solved cube: the empty answer, shown as the last one found
};

// What the search is doing while it runs.
enum class ShorterStage {
  TwoPhase,  // two-phase answers of ever fewer moves
  Waiting,   // for the speed tables the proof needs (built on a first run)
  Proving,   // the shortest-answer search
};

// What the window shows of a search; a copy taken each frame.
struct ShorterProgress {
  bool started = false;
  ShorterEnd end = ShorterEnd::Running;
  ShorterStage stage = ShorterStage::TwoPhase;
  int trying = 0;         // the length being tried (two-phase) or proven (proving)
  double seconds = 0.0;   // since the search began (frozen when it ends)
  std::string answer;     // the newest answer found, in the window's format; empty when none yet
  int answers_found = 0;  // how many shorter answers were found so far
  int shortest = 0;       // moves of the shortest answer known (at first the one shown)
  int proven_below = 0;   // no answer has fewer moves (0: nothing proven yet)
  // The proof runs without the large lower-bound table (the window offers to build it).
  bool without_large_table = false;
};

// Searches for answers to facelets shorter than shown_answer (an answer text of the window,
// phase mark allowed), then proves the shortest. Calls report with the whole progress at each
// change, on this thread; the last report has its end set. Ends as Cancelled soon after cancel
// is set. table_dir is the solver's table cache.
void search_shorter(const std::string& facelets, const std::string& shown_answer,
                    const std::string& table_dir, const std::atomic<bool>& cancel,
                    const std::function<void(const ShorterProgress&)>& report);

// The status line under the Shorter button for a report.
std::string shorter_status_text(const ShorterProgress& p);

#endif  // QUORVEL_EDITOR_SHORTER_SEARCH_H
