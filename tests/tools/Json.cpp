/*
 * Parses JSON text by recursive descent. TJsonParser keeps a reference to the text and an offset;
 * each method skips or consumes characters from that offset, and any failure throws with the
 * offset reached. Document parses one value, then demands that only blanks remain. Because the
 * parser refers to the caller's string, it must not outlive it, and ParseJson uses it within a
 * single call.
 */
#include "Json.h"

#include <cstdlib>

namespace lexhound::test {

namespace {

class TJsonParser {
 public:
  explicit TJsonParser(const std::string& text) : s_(text) {}

  TJson Document() {
    TJson value = Value();
    Blanks();
    // Without this check, "[1] 2" would parse as [1] and the rest would be ignored.
    if (i_ != s_.size()) Fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(i_));
  }
  void Blanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
  }
  void Expect(char c) {
    Blanks();
    if (i_ >= s_.size() || s_[i_] != c) Fail(std::string("expected '") + c + "'");
    ++i_;
  }
  // There is no word boundary check: "nullx" reads as null here and leaves x to fail the caller's
  // next check.
  bool Literal(const char* word) {
    const std::string w = word;
    if (s_.compare(i_, w.size(), w) != 0) return false;
    i_ += w.size();
    return true;
  }

  TJson Value() {
    Blanks();
    if (i_ >= s_.size()) Fail("missing value");
    TJson v;
    const char c = s_[i_];
    if (c == '{') {
      v.kind = TJson::Kind::Object;
      ++i_;
      Blanks();
      if (i_ < s_.size() && s_[i_] == '}') return ++i_, v;
      for (;;) {
        Blanks();
        const std::string key = String();
        Expect(':');
        // Members go into a map, so a duplicate key fails and the member order is not kept.
        if (!v.members.emplace(key, Value()).second) Fail("duplicate key " + key);
        Blanks();
        if (i_ < s_.size() && s_[i_] == ',') {
          ++i_;
          continue;
        }
        Expect('}');
        return v;
      }
    }
    if (c == '[') {
      v.kind = TJson::Kind::Array;
      ++i_;
      Blanks();
      if (i_ < s_.size() && s_[i_] == ']') return ++i_, v;
      for (;;) {
        v.items.push_back(Value());
        Blanks();
        if (i_ < s_.size() && s_[i_] == ',') {
          ++i_;
          continue;
        }
        Expect(']');
        return v;
      }
    }
    if (c == '"') {
      v.kind = TJson::Kind::String;
      v.text = String();
      return v;
    }
    if (Literal("null")) return v;
    if (Literal("true") || Literal("false")) {
      v.kind = TJson::Kind::Boolean;
      // Only "true" ends in "ue"; "false" ends in "se".
      v.boolean = s_[i_ - 1] == 'e' && s_[i_ - 2] == 'u';
      return v;
    }
    const char* start = s_.c_str() + i_;
    char* end = nullptr;
    v.number = std::strtod(start, &end);
    // On its own, strtod would accept forms such as +1 or .5, so requiring a leading minus or
    // digit rejects them. For "-12.5", the cursor advances five characters.
    if (end == start || (c != '-' && (c < '0' || c > '9'))) Fail("bad value");
    v.kind = TJson::Kind::Number;
    i_ += static_cast<std::size_t>(end - start);
    return v;
  }

  std::string String() {
    // The caller must stand on the opening quote, because no blanks are skipped here.
    if (i_ >= s_.size() || s_[i_] != '"') Fail("expected a string");
    ++i_;
    std::string out;
    while (i_ < s_.size() && s_[i_] != '"') {
      const auto c = static_cast<unsigned char>(s_[i_++]);
      // Raw control bytes are refused, while bytes of 0x80 and above are copied unchanged.
      if (c < 0x20) Fail("control character in a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (i_ >= s_.size()) Fail("unfinished escape");
      const char e = s_[i_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          if (i_ + 4 > s_.size()) Fail("short \\u escape");
          const unsigned code = static_cast<unsigned>(std::stoul(s_.substr(i_, 4), nullptr, 16));
          i_ += 4;
          if (code < 0x80) {
            out += static_cast<char>(code);
          } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
          } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
          }
          break;
        }
        default: Fail("bad escape");
      }
    }
    if (i_ >= s_.size()) Fail("unterminated string");
    ++i_;
    return out;
  }

  const std::string& s_;
  std::size_t i_ = 0;
};

}  // namespace

TJson ParseJson(const std::string& text) { return TJsonParser(text).Document(); }

}  // namespace lexhound::test
