// The status line's texts and the bytes that redraw it in place.
#include "status_text.h"

#include <cmath>
#include <cstdio>

namespace quorvel_cli {

namespace {

// Rounds down, so 100% appears only once the work is complete: 0.999 gives 99%. Values outside 0
// to 1 are clamped first.
std::string percent(double done) {
  return std::to_string(static_cast<int>(std::floor(std::clamp(done, 0.0, 1.0) * 100))) + "%";
}

}  // namespace

std::string format_duration(double seconds) {
  const auto whole = static_cast<long long>(std::max(seconds, 0.0));
  // For 3723 seconds, h is 1, m is 62 % 60 = 2 and s is 3, which prints as "1:02:03".
  const long long h = whole / 3600, m = whole / 60 % 60, s = whole % 60;
  char text[32];
  if (h > 0) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", h, m, s);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", m, s);
  }
  return text;
}

std::string format_rate(double per_second) {
  char text[32];
  // The switch is at 9.95, not 10, because one decimal would round 9.96 up to "10.0"; it prints as
  // "10" instead.
  std::snprintf(text, sizeof text, per_second < 9.95 ? "%.1f" : "%.0f", std::max(per_second, 0.0));
  return text;
}

// Sizes are counted in bytes, so the result fits width in columns only while each byte takes one
// column, as plain ASCII does.
std::string compose_status(std::optional<double> done, const std::string& fields,
                           std::size_t width) {
  if (done) {
    const double part = std::clamp(*done, 0.0, 1.0);
    const std::string digits = percent(part);
    // "  7%", " 42%", "100%": the bar's end stays in one place.
    const std::string pct = std::string(4 - std::min<std::size_t>(digits.size(), 4), ' ') + digits;
    // A line takes cells + 9 columns besides the fields: 40 columns of fields in a width of 60
    // leave 11 cells. When even 10 cells do not fit, the loop ends and the bar is dropped.
    for (std::size_t cells = 20; cells >= 10; --cells) {
      const auto filled = static_cast<std::size_t>(std::floor(part * static_cast<double>(cells)));
      std::string line = "[";
      line.append(filled, '#').append(cells - filled, '.').append("] ");
      line.append(pct).append("  ").append(fields);
      if (line.size() <= width) return line;
    }
    return (percent(part) + "  " + fields).substr(0, width);
  }
  return fields.substr(0, width);
}

std::string batch_status_line(const BatchStatus& s, std::size_t width) {
  std::string cubes = std::to_string(s.answered) + (s.answered == 1 ? " cube" : " cubes");
  if (s.refused > 0) cubes += " (" + std::to_string(s.refused) + " refused)";
  if (s.final) {
    return compose_status(
        std::nullopt,
        cubes + " in " + format_duration(s.elapsed) + ", " + format_rate(s.rate) + " cubes/s",
        width);
  }
  std::string fields;
  // The preparing text gives way to the counts as soon as one cube is answered, even if
  // loading_tables is still set.
  if (s.loading_tables && s.answered == 0) {
    fields = "preparing the search tables  " + format_duration(s.elapsed) + " elapsed";
  } else {
    fields =
        cubes + "  " + format_rate(s.rate) + " cubes/s  " + format_duration(s.elapsed) + " elapsed";
    // While the speed tables are built the search is many times slower than it will be soon:
    // an estimate from that pace would be far too long.
    if (s.left && !s.speed_tables_building)
      fields += "  about " + format_duration(*s.left) + " left";
  }
  if (s.speed_tables_building) fields += "  (speed tables building)";
  // Without a known input size, done is empty and the line has neither bar nor percentage.
  return compose_status(s.done, fields, width);
}

std::string tables_status_line(const TablesStatus& s, std::size_t width) {
  const std::string count = std::to_string(s.ready) + "/" + std::to_string(s.total) + " tables";
  if (s.final)
    return compose_status(std::nullopt, count + " in " + format_duration(s.elapsed), width);
  std::string fields = count;
  // This percentage is the current table's own; the bar shows s.done, the whole work's.
  if (!s.computing.empty()) fields += "  " + s.computing + " " + percent(s.computing_done);
  fields += "  " + format_duration(s.elapsed) + " elapsed";
  return compose_status(s.done, fields, width);
}

std::string proving_status(int length, double seconds) {
  return "proving " + std::to_string(length) + (length == 1 ? " move: " : " moves: ") +
         std::to_string(static_cast<long long>(std::max(seconds, 0.0))) + " s";
}

std::string StatusLine::show(std::string_view text) {
  std::string out = "\r";
  out += text;
  // columns() still describes the old line here, so shown_ may only change afterwards. Going from
  // 30 columns to 22 writes 8 blanks, then 8 backspaces that put the cursor right after the new
  // text.
  if (text.size() < columns()) {
    const std::size_t rest = columns() - text.size();
    out.append(rest, ' ');
    out.append(rest, '\b');
  }
  shown_ = text.size();
  return out;
}

std::string StatusLine::clear() {
  if (shown_ == 0) return "";
  std::string out = "\r";
  out.append(columns(), ' ');
  out += '\r';
  shown_ = 0;
  return out;
}

std::string StatusLine::finish(std::string_view text) {
  std::string out = show(text);
  out += '\n';
  // Forgetting the line keeps a later clear() or show() from blanking columns on the fresh line
  // below.
  shown_ = 0;
  return out;
}

}  // namespace quorvel_cli
