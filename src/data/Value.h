#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace lexhound {

// Data types of fields, field definitions and query parameters.
enum class TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftFmtMemo,
  ftFixedChar,
  ftWideString,
  ftLargeint
};

// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

// A stored value as the data layer moves it between a backend and a field: null, an integer, a
// floating-point number, a boolean, or bytes (text in UTF-8, blobs and byte fields). Dates and
// times travel as TDateTime in the floating-point alternative.
class TValue {
 public:
  TValue() = default;
  TValue(std::nullptr_t) {}
  TValue(int v) : v_(std::int64_t{v}) {}
  TValue(std::int64_t v) : v_(v) {}
  TValue(double v) : v_(v) {}
  TValue(bool v) : v_(v) {}
  TValue(const char* v) : v_(std::string(v)) {}
  TValue(std::string v) : v_(std::move(v)) {}
  TValue(std::string_view v) : v_(std::string(v)) {}

  bool IsNull() const { return v_.index() == 0; }
  bool IsInteger() const { return v_.index() == 1; }
  bool IsFloat() const { return v_.index() == 2; }
  bool IsBoolean() const { return v_.index() == 3; }
  bool IsBytes() const { return v_.index() == 4; }

  void Clear() { v_ = std::monostate{}; }
  // Assigning bytes reuses the capacity already held, so a buffer refilled row after row stops
  // allocating once it has seen its longest value.
  void SetBytes(const void* data, std::size_t size);
  void SetInteger(std::int64_t v) { v_ = v; }
  void SetFloat(double v) { v_ = v; }
  void SetBoolean(bool v) { v_ = v; }

  // Conversions; each raises EConvertError when the value has no such form. Null gives 0, 0.0,
  // false or "".
  std::int64_t ToInteger() const;
  double ToFloat() const;
  bool ToBoolean() const;
  // The text form: integers and floats as decimal text, booleans as "True"/"False", bytes as is.
  std::string ToString() const;
  // The bytes alternative itself; valid while the value is unchanged. Empty for the others.
  const std::string& Bytes() const;

  bool operator==(const TValue& other) const = default;

 private:
  std::variant<std::monostate, std::int64_t, double, bool, std::string> v_;
};

// Category of a field type: how its values are stored in a TValue.
bool IsIntegerType(TFieldType type);  // small integer, integer, word, large integer, auto-increment
bool IsFloatType(TFieldType type);    // float, currency, BCD
bool IsDateTimeType(TFieldType type); // date, time, date-time
bool IsTextType(TFieldType type);     // string, wide string, fixed char, memo, formatted memo
bool IsBlobType(TFieldType type);     // blob, memo, formatted memo
bool IsBinaryType(TFieldType type);   // bytes, blob

// The value converted to the storage form of `type`: text to a number for numeric types, numbers to
// text for text types, and so on. Null stays null. Raises EConvertError when it cannot convert.
TValue CoerceValue(TFieldType type, TValue value);

// Text form of a date/time value for the given type: "YYYY-MM-DD", "HH:MM:SS" or
// "YYYY-MM-DD HH:MM:SS" (with ".mmm" when there are milliseconds).
std::string DateTimeToText(TFieldType type, TDateTime value);
// Parses the forms above (a date, a time, or both separated by a blank or "T"). Raises
// EConvertError on anything else.
TDateTime TextToDateTime(std::string_view text);

const char* FieldTypeName(TFieldType type);

}  // namespace lexhound
