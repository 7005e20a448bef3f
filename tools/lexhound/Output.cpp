/*
 * Formats results for the terminal and for JSON, working on UTF-8 text counted in characters
 * rather than bytes. JsonString escapes byte by byte, using SequenceLength to pass whole multibyte
 * characters through. Utf8Length and Utf8Prefix count and cut by lead bytes, and serve
 * TTextTable's column widths and MarkText's window. MarkText turns byte spans into one folded
 * line, and TProgressBar redraws a single line on standard error, keeping its label, counts and
 * last draw time between calls.
 */
#include "Output.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/Clock.h"

namespace lexhound::cli {

namespace {

// Length of the valid UTF-8 sequence at `i`, or 0.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  if (c < 0x80) return 1;
  // Lead bytes C0 and C1 could only start overlong forms and lead bytes above F4 lie past
  // U+10FFFF, so both give 0; each following byte must be a 10xxxxxx continuation.
  if ((c & 0xE0) == 0xC0 && c >= 0xC2) n = 2;
  else if ((c & 0xF0) == 0xE0) n = 3;
  else if ((c & 0xF8) == 0xF0 && c <= 0xF4) n = 4;
  else return 0;
  // A sequence cut by the end of the text is invalid.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const std::size_t n = SequenceLength(text, i);
    // Each invalid byte is replaced on its own: a truncated E2 82 gives two U+FFFD, and scanning
    // resumes at the next byte.
    if (n == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    if (n > 1) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
          out += buffer;
        } else {
          out += c;
        }
    }
    ++i;
  }
  return out + "\"";
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  // Counts one per byte that is not a 10xxxxxx continuation, so each lead byte and each stray
  // invalid byte counts as one character.
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

std::string Utf8Prefix(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < text.size(); ++i) {
    // Breaks at the lead byte of character count+1, so i ends where that character starts; "héllo"
    // with count 2 gives "hé" (3 bytes), and a shorter text is kept whole.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count) break;
  }
  return std::string(text.substr(0, i));
}

std::string TTextTable::Render(std::size_t max_width) const {
  auto fit = [max_width](const std::string& cell) {
    // A cut cell is max_width-3 characters plus "...", exactly max_width characters.
    return Utf8Length(cell) <= max_width ? cell : Utf8Prefix(cell, max_width - 3) + "...";
  };
  std::vector<std::size_t> widths(headers_.size(), 0);
  for (std::size_t c = 0; c < headers_.size(); ++c) widths[c] = Utf8Length(fit(headers_[c]));
  // Cells past the header count are never shown; rows shorter than the headers leave their last
  // columns blank.
  for (const auto& row : rows_)
    for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c)
      widths[c] = std::max(widths[c], Utf8Length(fit(row[c])));
  std::ostringstream out;
  auto line = [&](const std::vector<std::string>& cells) {
    std::string text;
    for (std::size_t c = 0; c < widths.size(); ++c) {
      const std::string cell = c < cells.size() ? fit(cells[c]) : std::string();
      text += cell;
      // Columns are separated by two blanks; the last column gets no padding, so lines end without
      // trailing blanks.
      if (c + 1 < widths.size()) text += std::string(widths[c] - Utf8Length(cell) + 2, ' ');
    }
    out << text << "\n";
  };
  line(headers_);
  std::vector<std::string> rule;
  for (std::size_t w : widths) rule.push_back(std::string(w, '-'));
  line(rule);
  for (const auto& row : rows_) line(row);
  return out.str();
}

std::string MarkText(std::string_view text, const std::vector<TSpan>& spans, std::string_view open,
                     std::string_view close, std::size_t width) {
  // Pieces of the text with blanks folded, and the character position where the first mark starts.
  std::string out;
  std::size_t first_mark = std::string::npos;
  std::size_t next = 0;
  // blank starts true so that leading whitespace is dropped.
  bool blank = true;
  auto copy = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      if (IsBlank(text[i])) {
        if (!blank) out += ' ';
        blank = true;
      } else {
        out += text[i];
        blank = false;
      }
    }
  };
  for (const TSpan& span : spans) {
    // Spans must come sorted and not overlapping: one that starts before the previous span's end,
    // or runs past the text, is skipped.
    if (span.offset < next || span.offset + span.length > text.size()) continue;
    copy(next, span.offset);
    // Measured in characters of the folded output, which is what the window below counts.
    if (first_mark == std::string::npos) first_mark = Utf8Length(out);
    out.append(open);
    out.append(text.substr(span.offset, span.length));
    out.append(close);
    // After a mark, a following whitespace run folds to one blank instead of vanishing.
    blank = false;
    next = span.offset + span.length;
  }
  copy(next, text.size());
  while (!out.empty() && out.back() == ' ') out.pop_back();
  const std::size_t length = Utf8Length(out);
  if (width == 0 || length <= width) return out;
  // Example: width 40, 100 characters, first mark at 50: start is 30 and room 34, giving "..."
  // plus 34 characters plus "...", 40 in all; a mark at 10 gives start 0 and room 37. Near the
  // end, start moves back so the window still fills the width.
  std::size_t start = first_mark == std::string::npos || first_mark < 20 ? 0 : first_mark - 20;
  if (start + width > length) start = length > width ? length - width : 0;
  const std::size_t room = width > 6 ? width - (start > 0 ? 6 : 3) : width;
  // Utf8Prefix(out, start).size() turns the character start into a byte offset.
  std::string window = Utf8Prefix(std::string_view(out).substr(Utf8Prefix(out, start).size()), room);
  return (start > 0 ? "..." + window : window) + "...";
}

// Decided once: when standard error is piped or redirected, no bar is ever drawn.
TProgressBar::TProgressBar() : enabled_(isatty(STDERR_FILENO) != 0) {}

// Clears the bar even when a command leaves through an exception.
TProgressBar::~TProgressBar() { Finish(); }

void TProgressBar::Phase(const std::string& label, std::int64_t total) {
  label_ = label;
  total_ = total;
  done_ = 0;
  Draw(true);
}

void TProgressBar::Update(std::int64_t done) {
  done_ = done;
  Draw(false);
}

void TProgressBar::Draw(bool force) {
  if (!enabled_) return;
  const std::uint32_t now = GetTickCount();
  // Unsigned subtraction keeps the 100 ms throttle working when the 32-bit tick count wraps; Phase
  // forces a draw so a new label shows at once.
  if (!force && now - last_draw_ < 100) return;
  last_draw_ = now;
  constexpr int kBarWidth = 30;
  // With a total of 0 the bar stays empty at 0% while the raw count still advances.
  const double fraction = total_ > 0 ? std::clamp(static_cast<double>(done_) / static_cast<double>(total_), 0.0, 1.0) : 0;
  const int filled = static_cast<int>(fraction * kBarWidth);
  std::fprintf(stderr, "\r%-16s [%s%s] %3d%%  %lld", label_.c_str(), std::string(filled, '#').c_str(),
               std::string(kBarWidth - filled, '.').c_str(), static_cast<int>(fraction * 100),
               static_cast<long long>(done_));
  std::fflush(stderr);
  drawn_ = true;
}

void TProgressBar::Finish() {
  if (!drawn_) return;
  // "\r" returns to the start of the line and ESC[K erases to its end, so later output begins on a
  // blank line.
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  drawn_ = false;
}

}  // namespace lexhound::cli
