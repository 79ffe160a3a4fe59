// Input lines of quorvel-solve: a byte stream split into lines and trimmed as it arrives, with
// bounded memory however long a line is.
#ifndef QUORVEL_CLI_INPUT_LINES_H
#define QUORVEL_CLI_INPUT_LINES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel_cli {

// Space, tab, CR, VT and FF; NUL and every other byte count as content.
bool is_blank_byte(char c);
std::string_view trim(std::string_view text);

// One input line after trimming. Only the first kKeptBytes bytes of a longer line are kept
// (that is enough to tell it is not a cube), so a huge line costs no memory.
struct InputLine {
  static constexpr std::size_t kKeptBytes = 64;
  std::uint64_t number = 0;  // 1-based, counting blank lines too
  std::string text;          // the first min(length, kKeptBytes) bytes of the trimmed line
  std::size_t length = 0;    // the length of the trimmed line
};

// Splits a byte stream into '\n'-terminated lines, trimming each as it goes.
class LineAssembler {
 public:
  // Takes the next byte; returns true when it completes a line, which line() then holds until
  // the next call.
  bool push(char c);
  // Ends the stream; returns true when an unterminated last line is left, then in line().
  bool finish();
  const InputLine& line() const { return done_; }

 private:
  InputLine building_;
  InputLine done_;
  std::uint64_t count_ = 0;
  std::size_t content_ = 0;  // bytes since the first non-blank byte of the line
  bool started_ = false;     // a non-blank byte has been seen on this line
  bool pending_ = false;     // bytes were taken since the last '\n'
  void complete();
};

}  // namespace quorvel_cli

#endif  // QUORVEL_CLI_INPUT_LINES_H
