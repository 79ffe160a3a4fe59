/*
 * Turns the command line into an Options value or a single error text, and writes the help from
 * the same table of options. parse_arguments() finds each option's row in kSpecs, settles where
 * its value comes from and hands both to apply(), which checks the value and stores it. The first
 * error ends the parsing. Only after every argument has been read are the combinations checked, so
 * the order of options does not matter to those tests. Arguments that are not options, and the
 * cubes made by --scramble, gather in one list in the order given.
 */
#include "options.h"

#include <quorvel/choice.h>
#include <quorvel/cube.h>
#include <quorvel/moves.h>
#include <quorvel/partial.h>
#include <quorvel/search.h>
#include <quorvel/system.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "batch.h"

namespace quorvel_cli {

namespace {

// A decimal integer in [low, high], digits only (no sign, no blanks).
std::optional<int> parse_int(std::string_view text, int low, int high) {
  // Twelve digits fit easily in a long long, so the conversion below cannot overflow. Leading
  // zeros count towards the limit: thirteen digits are refused even if their value is small.
  if (text.empty() || text.size() > 12) return std::nullopt;
  // from_chars would accept a leading minus sign by itself, so the digits are tested first.
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  // Compared while still a long long. Cast to a 32-bit int first, 4294967297 would become 1 and
  // could pass as in range.
  if (value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

// A decimal whole number from 0 to 2^64 - 1, digits only.
std::optional<std::uint64_t> parse_u64(std::string_view text) {
  // 2^64 - 1 has 20 digits, so the length alone does not rule out overflow. 18446744073709551616
  // also has 20 digits and gets past this test; from_chars then reports it as out of range.
  if (text.empty() || text.size() > 20) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Shows an argument in a message: printable ASCII as is, other bytes as \xNN, long ones cut.
std::string shown(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The cut counts bytes of the argument, not of the output: 60 bytes are shown, and a 61st
    // turns into the dots. With every byte escaped, the text can reach 240 characters before them.
    if (i == 60) {
      out += "...";
      break;
    }
    // Where char is signed, a byte such as 0xE9 would be negative, and the shift below would give
    // a negative index into kHex.
    const auto c = static_cast<unsigned char>(text[i]);
    // Newlines, escape characters and DEL fall outside this range, so an argument cannot break the
    // message into lines or send control codes to the terminal. A backslash is printable and is
    // not doubled.
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      // The high four bits come first: byte 0xE9 gives 14 and 9, written as \xE9.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Ties a row of kSpecs to its case in apply(). A new option needs all three: a key here, a row
// there for lookup and help, and a case that stores it.
enum class Key {
  MaxLength,
  TimeLimit,
  NoMark,
  CacheDir,
  Pattern,
  Jobs,
  Plain,
  Optimal,
  AllShortest,
  Mask,
  Moves,
  Metric,
  Extra,
  Count,
  Slices,
  Lengths,
  Quick,
  BuildTables,
  Bench,
  NoProgress,
  Scramble,
  Random,
  Seed,
  Help,
  Version
};

// One row drives both the parser and the help. value_name decides whether the parser takes the
// next argument as a value, so changing it changes how the command line is read, not just the
// help. The help is a std::string because some rows put limits and defaults together from
// constants.
struct OptionSpec {
  Key key;
  char short_name;  // 0: long form only
  const char* long_name;
  const char* value_name;  // nullptr: a flag, which takes no value
  std::string help;        // '\n' starts a continuation line
};

// "1 to 30": a range of whole numbers, for the help and the messages.
std::string range_text(int low, int high) {
  return std::to_string(low) + " to " + std::to_string(high);
}

// Every option, in the order --help lists them.
const OptionSpec kSpecs[] = {
    {Key::MaxLength, 'n', "max-length", "N",
     "longest answer to accept, " + range_text(kMinMaxLength, kMaxMaxLength) + " moves (default " +
         std::to_string(kDefaultMaxLength) + ")"},
    {Key::TimeLimit, 't', "time-limit", "SECS",
     "give up on a cube after this many seconds, counted from\n"
     "its start (default " +
         std::to_string(kDefaultTimeLimit) + "); 0: no search beyond what is\nimmediate"},
    {Key::NoMark, 0, "no-mark", nullptr, "leave out the '.' between the two phases of an answer"},
    {Key::CacheDir, 'c', "cache-dir", "DIR", "where the search tables are kept (default 'cache')"},
    {Key::Pattern, 'p', "pattern", "FACELETS",
     "turn each cube into this pattern instead of solving it"},
    {Key::Scramble, 0, "scramble", "MOVES",
     "solve the cube these moves make from the solved cube,\n"
     "such as \"R U' F2\" (may be given more than once)"},
    {Key::Jobs, 'j', "jobs", "N",
     "solve N cubes at a time; a single cube given as an\nargument is searched on up to N (at "
     "most "
     "2) threads\n(default: the processors it may use)"},
    {Key::Optimal, 'O', "optimal", nullptr,
     "give each cube's shortest answer (fewest face turns),\n"
     "proven; without -t there is no time limit, with it the\n"
     "best answer found in time is given and standard error\n"
     "says what was proven"},
    {Key::AllShortest, 0, "all", nullptr,
     "with --optimal: every shortest answer of each cube, one\n"
     "per line in move order, then an empty line; at most " +
         std::to_string(kMaxShortestAnswers) + "\n(--all=N: at most N, " +
         range_text(1, kMostShortestAnswers) + "), and standard error says\nwhen a list is cut"},
    {Key::Mask, 0, "mask", "NAME",
     "with --optimal: grey each cube down to a named part and\n"
     "give its shortest answer: cross, xcross, f2l-pair,\n"
     "2x2x2, 2x2x3, first-block, f2l, oll, ll, with a face,\n"
     "slot or piece (cross:D, xcross:D:FR, 2x2x2:DLB); NAME:any\n"
     "tries each and gives the best. Facelets with X (grey,\n"
     "any colour) are partial cubes too"},
    {Key::Moves, 0, "moves", "SET",
     "with --optimal: answers use only these faces or turns\n"
     "(\"R U\", \"U D R2 L2 F2 B2\"); a cube they cannot solve\n"
     "is refused at once, saying why"},
    {Key::Metric, 0, "metric", "ftm|qtm",
     "with --optimal: fewest face turns (ftm, the default) or\n"
     "fewest quarter turns (qtm: a half turn counts two)"},
    {Key::Extra, 0, "extra", "K",
     "with --optimal: list every answer up to K (0 to 2) moves\n"
     "longer than the shortest, by length, then in move order,\n"
     "then an empty line; standard error says how many there are"},
    {Key::Count, 0, "count", "N",
     "with --all or --extra: list at most N answers (default " +
         std::to_string(kMaxShortestAnswers) + ")"},
    {Key::Slices, 0, "slices", nullptr,
     "with --optimal or --quick: write turns of opposite faces\n"
     "that turn the middle layer as one slice move (M, E, S)"},
    {Key::Lengths, 0, "lengths", nullptr,
     "with --optimal or --quick: follow each answer with its\n"
     "length in face, quarter and slice turns"},
    {Key::Quick, 0, "quick", "N",
     "the N best two-phase answers found within -t seconds\n"
     "(default 1), shortest first, then an empty line: several\n"
     "short answers without the proof"},
    {Key::BuildTables, 0, "build-tables", nullptr,
     "build and save every table in the cache directory, then\n"
     "exit (the extra speed tables take several seconds)"},
    {Key::Plain, 0, "plain", nullptr,
     "search without the extra speed tables (same answers,\nslower; for comparison)"},
    {Key::Bench, 0, "bench", nullptr, "solve a fixed set of cubes, print timings and a signature"},
    {Key::NoProgress, 0, "no-progress", nullptr,
     "show no progress line on standard error (otherwise\n"
     "shown there, when it is a terminal, for --build-tables,\n"
     "for --optimal, and for cubes read from standard input\n"
     "whose answers go elsewhere)"},
    {Key::Random, 0, "random", "N",
     "print N random solvable cubes as facelet strings, one\nper line, then exit"},
    {Key::Seed, 0, "seed", "S", "with --random: the same seed S gives the same cubes"},
    {Key::Help, 'h', "help", nullptr, "show this help and exit"},
    {Key::Version, 0, "version", nullptr, "show the version and exit"},
};

// Stores one option's value; returns an error text or "".
std::string apply(const OptionSpec& entry, std::string_view name, std::string_view value,
                  Options& o) {
  // There is no default label, so a compiler that checks switches over enums can point out a key
  // without a case.
  switch (entry.key) {
    case Key::MaxLength:
      if (auto v = parse_int(value, kMinMaxLength, kMaxMaxLength)) {
        o.max_length = *v;
        return "";
      }
      return "invalid move limit '" + shown(value) + "' for " + std::string(name) +
             " (expects a whole number from " + range_text(kMinMaxLength, kMaxMaxLength) + ")";
    case Key::TimeLimit:
      if (auto v = parse_int(value, 0, 2147483647)) {
        o.time_limit = *v;
        // Kept apart from the number because -t with the default value must still differ from no
        // -t: choose_answers() has other limits of its own when none was given.
        o.time_limit_given = true;
        return "";
      }
      return "invalid time limit '" + shown(value) + "' for " + std::string(name) +
             " (expects a whole number of seconds, 0 or more)";
    case Key::Jobs:
      if (auto v = parse_int(value, kMinJobs, kMaxJobs)) {
        o.jobs = *v;
        return "";
      }
      return "invalid job count '" + shown(value) + "' for " + std::string(name) +
             " (expects a whole number from " + range_text(kMinJobs, kMaxJobs) + ")";
    case Key::CacheDir:
      if (value.empty()) return "the cache directory given with " + std::string(name) + " is empty";
      // The directory is passed on elsewhere as a C string, which would end at the NUL and name a
      // different directory.
      if (value.find('\0') != std::string_view::npos)
        return "the cache directory given with " + std::string(name) + " contains a NUL byte";
      o.cache_dir = std::string(value);
      return "";
    case Key::Pattern: {
      // The length is tested before check_cube(), so a pattern that is too short or too long is
      // reported with its own length.
      if (value.size() != 54) {
        return "invalid pattern for " + std::string(name) + ": expected exactly 54 letters, got " +
               std::to_string(value.size());
      }
      // Solved here means only that the pattern is a reachable cube; nothing is searched. A
      // pattern is thus refused on the command line, before any table is loaded or cube read.
      const SolveStatus status = check_cube(value);
      if (status != SolveStatus::Solved) {
        return "invalid pattern for " + std::string(name) + ": " +
               describe_refusal(status, value, kFaceNames, o.max_length, o.time_limit);
      }
      o.pattern = std::string(value);
      return "";
    }
    case Key::Scramble: {
      // Text made only of blanks, dots and commas holds no move. It gets this message of its own
      // instead of going on to read_move_text().
      if (value.find_first_not_of(" \t.,") == std::string::npos) {
        return "no moves given with " + std::string(name) +
               ": give at least one move (or the solved cube's facelets to solve it)";
      }
      const MoveTextReading read = read_move_text(value);
      if (!read.ok) {
        return "invalid moves '" + shown(value) + "' for " + std::string(name) + ": character '" +
               shown(value.substr(read.error_pos, 1)) + "' at position " +
               std::to_string(read.error_pos + 1) + " " + read.problem +
               " (a face letter U R F D L B, then nothing, 2 or '; wide, slice and whole-cube "
               "turns, groups and comments are read too)";
      }
      // From here on a scramble is an ordinary facelet string, placed among the facelet arguments
      // in command-line order. This is why the checks on o.cubes further down name --scramble as
      // well.
      o.cubes.push_back(read.facelets);
      return "";
    }
    case Key::Mask: {
      std::string error;
      // Expanded only to test the name; an empty result means it is not valid. The name itself is
      // stored, not the expansion.
      if (expand_mask_name(value, &error).empty())
        return "invalid mask for " + std::string(name) + ": " + error;
      o.mask = std::string(value);
      return "";
    }
    case Key::Moves: {
      std::string error;
      // The parsed set is dropped and the text is kept. choose_answers() parses it again and
      // counts on this check having passed.
      if (!choice::parse_move_set(value, &error))
        return "invalid move set '" + shown(value) + "' for " + std::string(name) + ": " + error;
      o.moves = std::string(value);
      return "";
    }
    case Key::Metric:
      if (value == "qtm" || value == "ftm") {
        // Assigned from the comparison, not just set to true, so a later --metric ftm undoes an
        // earlier qtm.
        o.quarter_turns = value == "qtm";
        return "";
      }
      return "invalid metric '" + shown(value) + "' for " + std::string(name) +
             " (expects ftm, fewest face turns, or qtm, fewest quarter turns)";
    case Key::Extra:
      // 0 is a valid value and asks for a list of the shortest answers only. Later tests therefore
      // use extra >= 0 for "given" and a negative value for "not given".
      if (auto v = parse_int(value, 0, 2)) {
        o.extra = *v;
        return "";
      }
      return "invalid extra length '" + shown(value) + "' for " + std::string(name) +
             " (expects 0, 1 or 2 moves beyond the shortest)";
    case Key::Count:
      if (auto v = parse_int(value, 1, kMaxShortestAnswers)) {
        o.count = *v;
        return "";
      }
      return "invalid answer count '" + shown(value) + "' for " + std::string(name) +
             " (expects a whole number from " + range_text(1, kMaxShortestAnswers) + ")";
    case Key::Quick:
      // The lower bound of 1 matters beyond the message: a quick of 0 is what the later tests take
      // as --quick not being given.
      if (auto v = parse_int(value, 1, kMaxShortestAnswers)) {
        o.quick = *v;
        return "";
      }
      return "invalid answer count '" + shown(value) + "' for " + std::string(name) +
             " (expects a whole number from " + range_text(1, kMaxShortestAnswers) + ")";
    case Key::Slices: o.slices = true; return "";
    case Key::Lengths: o.lengths = true; return "";
    case Key::Random:
      if (auto v = parse_u64(value)) {
        o.random_count = *v;
        return "";
      }
      return "invalid cube count '" + shown(value) + "' for " + std::string(name) +
             " (expects a whole number, 0 or more)";
    case Key::Seed:
      if (auto v = parse_u64(value)) {
        o.seed = *v;
        return "";
      }
      return "invalid seed '" + shown(value) + "' for " + std::string(name) +
             " (expects a whole number from 0 to 18446744073709551615)";
    case Key::NoMark: o.mark_phases = false; return "";
    case Key::Plain: o.plain = true; return "";
    case Key::Optimal: o.optimal = true; return "";
    case Key::AllShortest:
      o.all_shortest = true;
      // An empty value can only be the bare --all here, since parse_arguments() has already
      // refused "--all=" with nothing after it. The cap then keeps its default.
      if (value.empty()) return "";
      if (auto v = parse_int(value, 1, kMostShortestAnswers)) {
        o.all_cap = *v;
        return "";
      }
      return "invalid answer count '" + shown(value) + "' for " + std::string(name) +
             " (expects a whole number from " + range_text(1, kMostShortestAnswers) + ")";
    case Key::BuildTables: o.build_tables = true; return "";
    case Key::Bench: o.bench = true; return "";
    case Key::NoProgress: o.progress = false; return "";
    case Key::Help: o.help = true; return "";
    case Key::Version: o.version = true; return "";
  }
  // Reached only by a key that has no case above. The text is not empty, so the parser reports it
  // as an error instead of ignoring the option.
  return "internal error: unhandled option";
}

}  // namespace

// Makes one pass over the arguments, then checks the combinations. The options are filled in as
// they are read, so after an error they hold whatever came before it: callers must test ok()
// first. A repeated option overwrites its earlier value, except that --scramble adds a cube and a
// second --pattern is refused.
ParseResult parse_arguments(const std::vector<std::string_view>& args) {
  ParseResult result;
  Options& o = result.options;
  // The default is held to the same range that -j accepts, so a machine with more processors than
  // kMaxJobs starts with kMaxJobs. The casts are needed because std::clamp takes three arguments
  // of one type.
  o.jobs =
      static_cast<int>(std::clamp(platform::usable_processors(), static_cast<unsigned>(kMinJobs),
                                  static_cast<unsigned>(kMaxJobs)));
  auto fail = [&result](std::string message) {
    result.error = std::move(message);
    return result;
  };

  int patterns = 0;  // -p given this many times
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Arguments shorter than two characters, a lone "-" and the empty string among them, are taken
    // as cubes and not as options. After "--" everything is, even text that starts with a dash.
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      o.cubes.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }

    const OptionSpec* entry = nullptr;
    std::string name;
    // An optional tells "--cache-dir=" from "--cache-dir". The first has an empty value, which
    // apply() refuses; the second has none and takes the next argument.
    std::optional<std::string_view> value;  // a value attached to the option itself
    if (arg[1] == '-') {
      std::string_view body = arg.substr(2);
      // Only the first '=' separates, so "--cache-dir=a=b" gives the value "a=b".
      const size_t eq = body.find('=');
      if (eq != std::string_view::npos) {
        value = body.substr(eq + 1);
        body = body.substr(0, eq);
      }
      // The whole name must match: "--max" is not accepted for --max-length.
      for (const auto& s : kSpecs)
        if (body == s.long_name) entry = &s;
      name = "--";
      name += shown(body);
      if (entry == nullptr) return fail("unknown option '" + name + "'");
      // --all=N is the one flag that takes a value, attached only (a cube may follow --all).
      if (entry->value_name == nullptr && value && entry->key != Key::AllShortest)
        return fail("option '" + name + "' takes no value");
      if (entry->key == Key::AllShortest && value && value->empty())
        return fail("option '" + name + "' needs a number after '='");
    } else {
      // Rows with only a long form hold 0 here and are skipped, so a NUL byte after the dash
      // cannot match one of them.
      for (const auto& s : kSpecs)
        if (s.short_name != 0 && arg[1] == s.short_name) entry = &s;
      name = "-";
      name += shown(arg.substr(1, 1));
      if (entry == nullptr) return fail("unknown option '" + shown(arg) + "'");
      // The rest of a short option is its value: "-n25" gives "25". There is no '=' form, so
      // "-n=25" gives "=25", which parse_int() refuses. Flags cannot be joined either: "-Oh" is an
      // unknown option.
      if (arg.size() > 2) {
        if (entry->value_name == nullptr) return fail("unknown option '" + shown(arg) + "'");
        value = arg.substr(2);
      }
    }

    std::string_view given;
    if (entry->key == Key::AllShortest && value) given = *value;
    // An attached value wins. Otherwise the next argument is used whatever it looks like, so "-n
    // -t" tries "-t" as the move limit and fails there; ++i keeps it from being read again as an
    // option. Flags leave given empty.
    if (entry->value_name != nullptr) {
      if (value) {
        given = *value;
      } else if (i + 1 < args.size()) {
        given = args[++i];
      } else {
        return fail("option '" + name + "' needs a value");
      }
    }
    std::string error = apply(*entry, name, given, o);
    if (!error.empty()) return fail(std::move(error));
    // Counted after apply(), so a second pattern that is itself invalid gets the message about its
    // contents first.
    if (entry->key == Key::Pattern && ++patterns == 2)
      return fail("the pattern is given twice with " + name + ": give one");
  }
  // Options that would be silently ignored together are refused, naming both.
  if (o.random_count) {
    // With several conflicts at once, only the first in this order is named: --random with both
    // --bench and --optimal complains about --optimal.
    const char* other = o.optimal            ? "--optimal"
                        : o.bench            ? "--bench"
                        : o.build_tables     ? "--build-tables"
                        : !o.pattern.empty() ? "--pattern"
                                             : nullptr;
    if (other != nullptr)
      return fail("--random prints cubes instead of solving them: it takes no " +
                  std::string(other));
  }
  if (o.bench && o.build_tables)
    return fail("--bench and --build-tables do one thing each: run them one after the other");
  if (o.build_tables && !o.cubes.empty())
    return fail("--build-tables builds the tables and solves nothing: give no cubes or --scramble");
  if (o.bench && !o.cubes.empty())
    return fail("--bench solves its own set of cubes: give no cubes or --scramble");
  if (o.random_count && !o.cubes.empty())
    return fail("--random prints cubes instead of solving them: give no cubes or --scramble");
  if (o.seed && !o.random_count) return fail("--seed is only used with --random");
  if (o.all_shortest && !o.optimal) return fail("--all lists shortest answers: give --optimal too");
  if (!o.mask.empty() && !o.optimal)
    return fail("--mask gives shortest answers for a part of the cube: give --optimal too");
  const bool choosing = !o.moves.empty() || o.quarter_turns || o.extra >= 0;
  if (choosing && !o.optimal)
    return fail("--moves, --metric and --extra choose among shortest answers: give --optimal too");
  // count is only a cap, so it needs something that makes a list: --all, or --extra with any
  // value, 0 included.
  if (o.count > 0 && !o.all_shortest && o.extra < 0)
    return fail("--count caps a list of answers: give --all or --extra too");
  if ((o.slices || o.lengths) && !o.optimal && o.quick == 0)
    return fail(
        "--slices and --lengths write shortest or quick answers: give --optimal or --quick");
  // This also keeps --quick apart from --all, --mask, --moves and --extra. Without --optimal those
  // were refused by the tests above, and with it they are refused here.
  if (o.quick > 0 && o.optimal)
    return fail("--quick gives answers without the proof: it takes no --optimal");
  if (o.quick > 0 && !o.pattern.empty()) return fail("--quick solves cubes: it takes no --pattern");
  if (o.optimal && !o.pattern.empty())
    return fail("--optimal gives shortest answers to the solved cube: it takes no --pattern");
  // --help and --version come through the same checks, so a usage error beside them is reported
  // instead of the help or version text.
  return result;
}

// Builds the text from kSpecs, so a new row shows up without a change here. The prose before and
// after the rows is fixed and must be kept in step by hand.
std::string help_text() {
  constexpr std::size_t kHelpColumn = 26;
  std::string text =
      "Usage: quorvel-solve [OPTIONS] [FACELETS...]\n"
      "       quorvel-solve --random N [--seed S]\n"
      "Solves 3x3x3 cubes given as 54-letter facelet strings (faces U, R, F, D, L, B, nine\n"
      "letters each) or as --scramble moves. Without either, reads one cube per line from\n"
      "standard input. Prints one line per cube, in the order given: its answer, or an empty\n"
      "line when it has none (the reason goes to standard error); a blank input line gets an\n"
      "empty line too.\n"
      "\n"
      "Options:\n";
  auto add_row = [&](std::string left, std::string_view help) {
    // Pads the left part to column 26, or by two blanks when it is longer than 24. "  -n,
    // --max-length N" has 20 characters and gets six blanks, while a left part of 30 would push
    // its help text to column 32.
    left.resize(std::max(left.size() + 2, kHelpColumn), ' ');
    text += left;
    for (const char c : help) {
      text += c;
      // Indents a continuation line to the help column. A help text must not end in a newline, or
      // a line of blanks would follow it.
      if (c == '\n') text.append(kHelpColumn, ' ');
    }
    text += '\n';
  };
  for (const OptionSpec& s : kSpecs) {
    // Both beginnings are eight characters wide, so the long names line up whether or not there is
    // a short form.
    std::string left = s.short_name != 0 ? std::string("  -") + s.short_name + ", --" : "      --";
    left += s.long_name;
    if (s.value_name != nullptr) left += std::string(" ") + s.value_name;
    add_row(std::move(left), s.help);
  }
  // Added by hand because "--" has no row in kSpecs: the parser deals with it before looking an
  // option up.
  add_row("  --", "end of options");
  text +=
      "\n"
      "The search tables live in the cache directory. The extra speed tables are used as soon\n"
      "as they are there: cubes read from standard input start building them in the\n"
      "background (answers are the same either way); --build-tables builds them up front.\n"
      "\n"
      "Exit status: 0 when every cube got an answer, 1 when one did not or the answers could\n"
      "not be written, 2 on a usage error.\n";
  return text;
}

}  // namespace quorvel_cli
