/*
 * Trims lines one byte at a time. Leading blanks are dropped on arrival, but trailing ones can't
 * be told from inner ones until more bytes come, so they are stored first and cut when the line
 * completes.
 */
#include "input_lines.h"

#include <utility>

namespace quorvel_cli {

bool is_blank_byte(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank_byte(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank_byte(text.back())) text.remove_suffix(1);
  return text;
}

bool LineAssembler::push(char c) {
  if (c == '\n') {
    complete();
    return true;
  }
  pending_ = true;
  if (!started_ && is_blank_byte(c)) return false;
  started_ = true;
  ++content_;
  if (building_.text.size() < InputLine::kKeptBytes) building_.text.push_back(c);
  // The trimmed line ends after the last non-blank byte.
  if (!is_blank_byte(c)) building_.length = content_;
  return false;
}

bool LineAssembler::finish() {
  if (!pending_) return false;
  complete();
  return true;
}

void LineAssembler::complete() {
  building_.number = ++count_;
  // For "ab" and two blanks, text holds 4 bytes and length is 2, so the blanks go here.
  if (building_.text.size() > building_.length) building_.text.resize(building_.length);
  done_ = std::move(building_);
  building_ = InputLine{};
  content_ = 0;
  started_ = false;
  pending_ = false;
}

}  // namespace quorvel_cli
