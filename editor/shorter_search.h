// Looking for ever shorter answers to one cube on a thread of its own: one move shorter than
// the answer shown, then one shorter than that, and so on, until none is found, the time runs
// out or the search is cancelled. Each answer is the solver's own for its length (the first
// answer of at most that many moves), so it equals `quorvel-solve -n LENGTH`'s.
#ifndef QUORVEL_EDITOR_SHORTER_SEARCH_H
#define QUORVEL_EDITOR_SHORTER_SEARCH_H

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// How a search for shorter answers ended (or that it is still going).
enum class ShorterEnd {
  Running,
  NoneShorter,  // no answer of the length tried exists
  TimeUp,       // the time for the whole search ran out
  Cancelled,    // the person (or a change of the painting) stopped it
  Refused,      // the solver refused the cube
  // An answer failed its check against the cube: the tables changed under the running window.
  TablesDamaged,
  Solved,  // the cube is the solved cube: the empty answer, shown as the last one found
};

// What the window shows of a search; a copy taken each frame.
struct ShorterProgress {
  bool started = false;
  ShorterEnd end = ShorterEnd::Running;
  int trying = 0;         // the length being tried (or tried last)
  double seconds = 0.0;   // since the search began (frozen when it ends)
  std::string answer;     // the newest answer found, with its phase mark; empty when none yet
  int answers_found = 0;  // how many shorter answers were found so far
};

class ShorterSearch {
 public:
  ShorterSearch() = default;
  ~ShorterSearch() { stop(); }
  ShorterSearch(const ShorterSearch&) = delete;
  ShorterSearch& operator=(const ShorterSearch&) = delete;

  // Begins looking for answers to facelets shorter than shown_length moves, stopping any search
  // still running. The whole search may take time_limit seconds; table_dir is the solver's
  // table cache.
  void start(const std::string& facelets, int shown_length, int time_limit,
             const std::string& table_dir);
  // Stops the search (it ends as Cancelled) and waits for its thread, which the solver lets go
  // within a few milliseconds.
  void cancel();
  // The state of the search now. Ends it as TimeUp when its time is over.
  ShorterProgress progress();
  bool running();

 private:
  void run(std::string facelets, int shown_length, std::string table_dir);
  void stop();

  std::mutex mutex_;
  ShorterProgress progress_;
  std::chrono::steady_clock::time_point began_;
  int time_limit_ = 0;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> time_up_{false};
  std::thread worker_;
};

#endif  // QUORVEL_EDITOR_SHORTER_SEARCH_H
