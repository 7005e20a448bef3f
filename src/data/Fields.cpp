/*
 * Gives each TField typed access to one column of its dataset by index: reads go through
 * `FieldValue` and writes through `SetFieldValue`. Typed setters pass through `ToStored`, which
 * coerces a value to the field's type. For translated fields it also converts ANSI bytes to UTF-8,
 * while the getters convert back. TFieldDefs and TIndexDefs are lists keyed by names that compare
 * without case. Their `Update` defers to the owning dataset's virtual refresh. `SplitFieldNames`
 * parses the ";"-separated name lists used by index lookup.
 */
#include "data/Fields.h"

#include <strings.h>

#include "data/DataSet.h"
#include "platform/Encoding.h"

namespace lexhound {

namespace {
// `strcasecmp` compares byte by byte, so only the case of single-byte letters is ignored.
bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }
}  // namespace

TField::TField(TDataSet* data_set, int index, std::string name, TFieldType type, int size, bool required)
    : data_set_(data_set),
      index_(index),
      field_name_(std::move(name)),
      data_type_(type),
      size_(size),
      required_(required),
      alignment_(IsIntegerType(type) || IsFloatType(type) ? TAlignment::taRightJustify
                                                            : TAlignment::taLeftJustify) {
  SetName(field_name_);
}

const TValue& TField::Value() const { return data_set_->FieldValue(index_); }
bool TField::IsNull() const { return Value().IsNull(); }
void TField::Clear() { Store(TValue()); }

void TField::Store(TValue value) {
  // Read-only fields still accept values in dsSetKey, so a search key can be set on them.
  if (read_only_ && data_set_->State() != TDataSetState::dsSetKey)
    DatabaseError("Field '" + field_name_ + "' cannot be modified");
  data_set_->SetFieldValue(index_, std::move(value));
}

TValue TField::ToStored(const TValue& value) const {
  // Translated fields receive bytes in application text form; converting them to UTF-8 before
  // coercion keeps the stored form in UTF-8.
  if (value.IsBytes() && Translates()) return CoerceValue(data_type_, TValue(AnsiToUtf8(value.Bytes())));
  try {
    return CoerceValue(data_type_, value);
  } catch (const EConvertError& e) {
    // The message is rethrown with the field name appended, e.g. "... for field 'Age'".
    throw EConvertError(e.Message() + " for field '" + field_name_ + "'");
  }
}

std::string TField::AsString() const {
  const TValue& v = Value();
  // This is the inverse of `ToStored`: translated text comes back in application form, and
  // untranslated bytes come back as they are stored.
  if (v.IsBytes()) return Translates() ? Utf8ToAnsi(v.Bytes()) : v.Bytes();
  if (IsDateTimeType(data_type_) && !v.IsNull()) return DateTimeToText(data_type_, v.ToFloat());
  return v.ToString();
}
void TField::SetAsString(const std::string& value) {
  // An empty text clears a non-text field, the way an emptied edit control does.
  if (value.empty() && !IsTextType(data_type_) && !IsBinaryType(data_type_)) return Clear();
  Store(ToStored(TValue(value)));
}

std::int32_t TField::AsInteger() const { return static_cast<std::int32_t>(Value().ToInteger()); }
void TField::SetAsInteger(std::int32_t value) { Store(ToStored(TValue(std::int64_t{value}))); }
std::int64_t TField::AsLargeInt() const { return Value().ToInteger(); }
void TField::SetAsLargeInt(std::int64_t value) { Store(ToStored(TValue(value))); }
double TField::AsFloat() const { return Value().ToFloat(); }
void TField::SetAsFloat(double value) { Store(ToStored(TValue(value))); }
bool TField::AsBoolean() const { return Value().ToBoolean(); }
void TField::SetAsBoolean(bool value) { Store(ToStored(TValue(value))); }
TDateTime TField::AsDateTime() const {
  const TValue& v = Value();
  // A date held as text is parsed. Any other value is read as the numeric date-time.
  return v.IsBytes() ? TextToDateTime(v.Bytes()) : v.ToFloat();
}
void TField::SetAsDateTime(TDateTime value) { Store(ToStored(TValue(value))); }
std::string TField::AsBytes() const { return Value().ToString(); }
void TField::SetAsBytes(const std::string& value) {
  // Text and binary fields take the bytes raw, with no ANSI translation, unlike `SetAsString`.
  Store(IsTextType(data_type_) || IsBinaryType(data_type_) ? TValue(value) : ToStored(TValue(value)));
}
void TField::SetValue(const TValue& value) {
  // Byte values skip both translation and coercion for text and binary fields. Everything else is
  // coerced without the field-name message.
  if (value.IsBytes() && (IsTextType(data_type_) || IsBinaryType(data_type_))) return Store(value);
  Store(CoerceValue(data_type_, value));
}

std::string TField::DisplayText() const {
  // Blob, memo and bytes fields show placeholders instead of their content.
  if (data_type_ == TFieldType::ftBlob) return "(BLOB)";
  if (data_type_ == TFieldType::ftMemo || data_type_ == TFieldType::ftFmtMemo)
    return IsNull() ? "(memo)" : "(MEMO)";
  if (data_type_ == TFieldType::ftBytes) return IsNull() ? "" : "(Bytes)";
  return AsString();
}

int TField::DisplayWidth() const {
  if (display_width_ > 0) return display_width_;
  switch (data_type_) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    // A sized text field uses its size as its width; an unsized one defaults to 20.
    case TFieldType::ftWideString: return size_ > 0 ? size_ : 20;
    case TFieldType::ftSmallint: return 6;
    case TFieldType::ftWord: return 5;
    case TFieldType::ftBoolean: return 5;
    case TFieldType::ftDate: return 10;
    case TFieldType::ftTime: return 8;
    case TFieldType::ftDateTime: return 19;
    case TFieldType::ftLargeint: return 15;
    default: return 10;
  }
}

void TFieldDefs::Add(const std::string& name, TFieldType type, int size, bool required) {
  if (name.empty()) DatabaseError("Field name missing");
  if (type == TFieldType::ftUnknown) DatabaseError("Field '" + name + "' is of an unknown type");
  // The name check ignores case, so "Name" and "NAME" count as duplicates.
  if (IndexOf(name) >= 0) DatabaseError("Duplicate field name '" + name + "'");
  items_.push_back(TFieldDef{name, type, size, required});
}

int TFieldDefs::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (SameText(items_[i].Name, name)) return static_cast<int>(i);
  return -1;
}

const TFieldDef* TFieldDefs::Find(const std::string& name) const {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : &items_[static_cast<std::size_t>(i)];
}

void TFieldDefs::Update() { data_set_->UpdateFieldDefs(); }

void TIndexDefs::Add(const std::string& name, const std::string& fields, TIndexOptions options) {
  if (IndexOf(name) >= 0) DatabaseError("Duplicate index name '" + name + "'");
  TIndexDef def{name, fields, options, {}};
  // An expression index keeps its `fields` text as the expression. `GetIndexForFields` skips such
  // indexes.
  if (options.Contains(TIndexOption::ixExpression)) def.Expression = fields;
  items_.push_back(std::move(def));
}

int TIndexDefs::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (SameText(items_[i].Name, name)) return static_cast<int>(i);
  return -1;
}

const TIndexDef* TIndexDefs::Find(const std::string& name) const {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : &items_[static_cast<std::size_t>(i)];
}

// An exact match wins over a prefix match. For `wanted` "A;B" with the indexes "A;B;C" and then
// "A;B", the second is returned. Without an exact match, the first prefix match in list order is
// returned.
const TIndexDef* TIndexDefs::GetIndexForFields(const std::string& fields) const {
  const std::vector<std::string> wanted = SplitFieldNames(fields);
  if (wanted.empty()) return nullptr;
  const TIndexDef* prefix_match = nullptr;
  for (const TIndexDef& def : items_) {
    if (def.Options.Contains(TIndexOption::ixExpression)) continue;
    const std::vector<std::string> have = SplitFieldNames(def.Fields);
    if (have.size() < wanted.size()) continue;
    bool match = true;
    for (std::size_t i = 0; i < wanted.size() && match; ++i) match = SameText(have[i], wanted[i]);
    if (!match) continue;
    if (have.size() == wanted.size()) return &def;
    if (prefix_match == nullptr) prefix_match = &def;
  }
  return prefix_match;
}

const TIndexDef& TIndexDefs::FindIndexForFields(const std::string& fields) const {
  const TIndexDef* def = GetIndexForFields(fields);
  if (def == nullptr) DatabaseError("No index for fields '" + fields + "'");
  return *def;
}

void TIndexDefs::Update() { data_set_->UpdateIndexDefs(); }

std::vector<std::string> SplitFieldNames(const std::string& names) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The `<=` lets the segment after the last ';' be read. For example, "A; B ;;C" gives A, B and
  // C: spaces are trimmed and empty segments are dropped. An empty string gives an empty list.
  while (start <= names.size()) {
    std::size_t end = names.find(';', start);
    if (end == std::string::npos) end = names.size();
    std::size_t a = start, b = end;
    while (a < b && names[a] == ' ') ++a;
    while (b > a && names[b - 1] == ' ') --b;
    if (b > a) out.push_back(names.substr(a, b - a));
    start = end + 1;
  }
  return out;
}

}  // namespace lexhound
