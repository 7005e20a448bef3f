/*
 * Holds query parameters and turns SQL with named parameters into backend text. Each TParam sets
 * its declared type from the first setter that runs while the type is still unknown, and keeps its
 * value as a TValue. TParams keeps an ordered list whose names are unique without regard to letter
 * case, and looks entries up by position or by name, raising on a miss. ParseSQL makes one pass
 * over the SQL text. It copies quoted text, comments and double colons unchanged, and replaces
 * each :name with the text the placeholder callback returns for that name's index.
 */
#include <strings.h>

#include <cctype>

#include "data/Query.h"
#include "platform/Streams.h"

namespace lexhound {

namespace {
// Maps a value's alternative to a parameter type: integers become ftLargeint, and text and bytes
// both become ftString, because TValue keeps them in one alternative.
TFieldType TypeOf(const TValue& v) {
  if (v.IsInteger()) return TFieldType::ftLargeint;
  if (v.IsFloat()) return TFieldType::ftFloat;
  if (v.IsBoolean()) return TFieldType::ftBoolean;
  return TFieldType::ftString;
}
}  // namespace

// Each SetAs setter sets the declared type only while it is still ftUnknown; later setters replace
// the value but keep the type, so SetAsInteger after SetAsString leaves an ftString parameter
// holding an integer.
void TParam::SetAsString(const std::string& value) {
  if (data_type_ == TFieldType::ftUnknown) data_type_ = TFieldType::ftString;
  value_ = TValue(value);
}
void TParam::SetAsInteger(std::int32_t value) {
  if (data_type_ == TFieldType::ftUnknown) data_type_ = TFieldType::ftInteger;
  // Widened to 64 bits, the only integer form TValue holds.
  value_ = TValue(std::int64_t{value});
}
void TParam::SetAsSmallInt(std::int16_t value) {
  if (data_type_ == TFieldType::ftUnknown) data_type_ = TFieldType::ftSmallint;
  value_ = TValue(std::int64_t{value});
}
void TParam::SetAsLargeInt(std::int64_t value) {
  if (data_type_ == TFieldType::ftUnknown) data_type_ = TFieldType::ftLargeint;
  value_ = TValue(value);
}
void TParam::SetAsFloat(double value) {
  if (data_type_ == TFieldType::ftUnknown) data_type_ = TFieldType::ftFloat;
  value_ = TValue(value);
}
void TParam::SetAsBoolean(bool value) {
  if (data_type_ == TFieldType::ftUnknown) data_type_ = TFieldType::ftBoolean;
  value_ = TValue(value);
}
void TParam::SetAsBlob(const std::string& bytes) {
  if (data_type_ == TFieldType::ftUnknown) data_type_ = TFieldType::ftBlob;
  value_ = TValue(bytes);
}
void TParam::SetBlobData(const void* data, std::size_t size) {
  if (data_type_ == TFieldType::ftUnknown) data_type_ = TFieldType::ftBlob;
  value_.SetBytes(data, size);
}
void TParam::LoadFromStream(TStream& stream) {
  std::string bytes;
  char buffer[8192];
  // Reads 8192-byte chunks until Read returns zero or a negative count, then stores the whole
  // stream as one blob.
  for (std::int64_t n; (n = stream.Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
  SetAsBlob(bytes);
}
void TParam::SetValue(const TValue& value) {
  // A null value leaves an unknown type unknown, so a later typed setter can still set it.
  if (data_type_ == TFieldType::ftUnknown && !value.IsNull()) data_type_ = TypeOf(value);
  value_ = value;
}

TParam& TParams::Items(int index) {
  // DatabaseError always throws, so the indexing below never runs out of range.
  if (index < 0 || index >= Count()) DatabaseError("Parameter index out of range");
  return *items_[static_cast<std::size_t>(index)];
}

int TParams::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (strcasecmp(items_[i]->Name().c_str(), name.c_str()) == 0) return static_cast<int>(i);
  return -1;
}

TParam* TParams::FindParam(const std::string& name) {
  const int index = IndexOf(name);
  return index >= 0 ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

TParam& TParams::ParamByName(const std::string& name) {
  TParam* p = FindParam(name);
  if (p == nullptr) DatabaseError("Parameter '" + name + "' not found");
  return *p;
}

int TParams::Add(const std::string& name) {
  // Adding a name already present, in any letter case, returns the existing parameter's index
  // instead of making a second entry.
  if (const int index = IndexOf(name); index >= 0) return index;
  items_.push_back(std::make_unique<TParam>(name));
  return Count() - 1;
}

namespace detail {

TParsedSQL ParseSQL(const std::string& sql, const std::function<std::string(int)>& placeholder) {
  TParsedSQL out;
  const auto is_name_start = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
  const auto is_name_char = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
  };
  std::size_t i = 0;
  const std::size_t n = sql.size();
  while (i < n) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      // A quoted string or identifier; a doubled quote stays inside it.
      std::size_t j = i + 1;
      while (j < n && !(sql[j] == c && (j + 1 >= n || sql[j + 1] != c))) j += sql[j] == c ? 2 : 1;
      // The scan stops at a quote that is not doubled and steps over doubled ones, so for 'it''s'
      // the pair '' is skipped. An unterminated quote is copied to the end of the text, and i then
      // passes n, which ends the loop.
      out.text.append(sql, i, std::min(j + 1, n) - i);
      i = j + 1;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      // A line comment runs up to the newline (not included) or to the end of the text; colons
      // inside it are not parameters.
      const std::size_t j = sql.find('\n', i);
      const std::size_t end = j == std::string::npos ? n : j;
      out.text.append(sql, i, end - i);
      i = end;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const std::size_t j = sql.find("*/", i + 2);
      const std::size_t end = j == std::string::npos ? n : j + 2;
      out.text.append(sql, i, end - i);
      i = end;
    } else if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
      // A double colon, such as a type cast, is copied as it stands and is not read as a
      // parameter.
      out.text += "::";
      i += 2;
    } else if (c == ':') {
      std::size_t j = i + 1;
      // A name must start with a letter or underscore; later characters may also be digits or any
      // byte at or above 0x80. Positions in the message count from 1.
      if (j >= n || !is_name_start(sql[j]))
        throw EDatabaseError("Malformed parameter name at position " + std::to_string(i + 1) + " of the SQL text");
      while (j < n && is_name_char(sql[j])) ++j;
      const std::string name = sql.substr(i + 1, j - i - 1);
      // Names match without regard to case, so :Id and :ID share one index, counted from 0 in
      // first-seen order: ':a, :b, :A' gives names {a, b} and placeholders for 0, 1 and 0.
      std::size_t index = 0;
      while (index < out.names.size() && strcasecmp(out.names[index].c_str(), name.c_str()) != 0) ++index;
      if (index == out.names.size()) out.names.push_back(name);
      out.text += placeholder(static_cast<int>(index));
      i = j;
    } else {
      out.text += c;
      ++i;
    }
  }
  return out;
}

}  // namespace detail

}  // namespace lexhound
