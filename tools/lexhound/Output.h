#pragma once

// Output helpers of the command-line program: JSON text, plain tables, marked words and the
// progress bar on standard error.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lexhound::cli {

// `text` (UTF-8) as a JSON string literal, quotes included. Bytes that are not valid UTF-8 become
// U+FFFD so that the output always parses.
std::string JsonString(std::string_view text);

// Columns of text printed with aligned widths; cells are cut to `max_width` characters (UTF-8
// aware, "..." marking the cut).
class TTextTable {
 public:
  explicit TTextTable(std::vector<std::string> headers) : headers_(std::move(headers)) {}
  void AddRow(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
  std::string Render(std::size_t max_width) const;

 private:
  std::vector<std::string> headers_;
  std::vector<std::vector<std::string>> rows_;
};

// Number of characters of a UTF-8 text.
std::size_t Utf8Length(std::string_view text);
// The first `count` characters of a UTF-8 text.
std::string Utf8Prefix(std::string_view text, std::size_t count);

// Where a text's marked words lie, in bytes.
struct TSpan {
  std::size_t offset = 0;
  std::size_t length = 0;
};

// `text` with every span wrapped in `open` and `close`, whitespace runs folded to one blank, and,
// when longer than `width` characters, cut to a window that starts a little before the first span.
std::string MarkText(std::string_view text, const std::vector<TSpan>& spans, std::string_view open,
                     std::string_view close, std::size_t width);

// A one-line progress bar on standard error, drawn only when standard error is a terminal and at
// most ten times a second.
class TProgressBar {
 public:
  TProgressBar();
  ~TProgressBar();
  bool Enabled() const { return enabled_; }
  // Starts a phase measured in `total` units.
  void Phase(const std::string& label, std::int64_t total);
  void Update(std::int64_t done);
  // Clears the bar's line.
  void Finish();

 private:
  void Draw(bool force);

  bool enabled_ = false;
  bool drawn_ = false;
  std::string label_;
  std::int64_t total_ = 0;
  std::int64_t done_ = 0;
  std::uint32_t last_draw_ = 0;
};

}  // namespace lexhound::cli
