/*
 * Converts TValue between its null, integer, float, boolean and bytes alternatives, groups field
 * types into categories, and coerces a value to a field type's storage form. Text is parsed
 * strictly by local helpers that trim blanks and tabs and require the whole text to match, raising
 * EConvertError otherwise. Dates move as TDateTime day counts. DaysFromCivil and CivilFromDays
 * convert between calendar dates and days from 1970-01-01, and kDateTimeEpoch shifts those counts
 * for DateTimeToText and TextToDateTime. DatabaseError is the shared helper that raises
 * EDatabaseError.
 */
#include "data/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/DBError.h"

namespace lexhound {

void DatabaseError(const std::string& message) { throw EDatabaseError(message); }

void TValue::SetBytes(const void* data, std::size_t size) {
  // Assigning into the existing string keeps its capacity; any other alternative is replaced by a
  // new string.
  if (auto* s = std::get_if<std::string>(&v_)) {
    s->assign(static_cast<const char*>(data), size);
  } else {
    v_ = std::string(static_cast<const char*>(data), size);
  }
}

namespace {

// Only blanks and tabs are trimmed; newlines and other whitespace stay, and parsing then fails on
// them.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::int64_t ParseInteger(std::string_view text) {
  std::string_view t = Trim(text);
  // std::from_chars accepts a leading minus but not a plus, so a plus is removed first: "+7" gives
  // 7.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole trimmed text must be consumed and must fit in 64 bits, so "12abc", "12.0" and
  // out-of-range numbers raise; the message quotes the untrimmed text.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size())
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  return v;
}

double ParseFloat(std::string_view text) {
  std::string_view t = Trim(text);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size())
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  return v;
}

// Case folding covers ASCII letters only; every other byte must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool ParseBoolean(std::string_view text) {
  std::string_view t = Trim(text);
  // Accepts true, t and yes, or false, f and no, in any letter case, and exactly "1" or "0";
  // ToString's "True" and "False" parse back.
  if (EqualNoCase(t, "true") || EqualNoCase(t, "t") || t == "1" || EqualNoCase(t, "yes")) return true;
  if (EqualNoCase(t, "false") || EqualNoCase(t, "f") || t == "0" || EqualNoCase(t, "no")) return false;
  throw EConvertError("'" + std::string(text) + "' is not a valid boolean value");
}

std::string FloatText(double v) {
  // Whole numbers below 1e15 in magnitude are printed through the integer path, so 1e14 gives
  // "100000000000000" rather than to_chars's shorter "1e+14". Other values get the shortest text
  // that reads back to the same double, such as "2.5". NaN fails the floor test and takes the
  // second path, and a failed to_chars gives empty text.
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<std::int64_t>(v));
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? end : buf);
}

// Days from 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Months are shifted so each year starts in March and the leap day falls at its end; January and
  // February count in the previous year. For 1970-01-01: y=1969, era=4, yoe=369, doy=306,
  // doe=135080, and 4*146097+135080-719468 = 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  // The era division rounds toward minus infinity, so negative day counts still land in the
  // earlier era.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  // This undoes the March-based year: January and February belong to the next calendar year.
  y += m <= 2;
}

// 1899-12-30, day 0 of TDateTime, counted from 1970-01-01.
constexpr std::int64_t kDateTimeEpoch = -25569;

}  // namespace

std::int64_t TValue::ToInteger() const {
  switch (v_.index()) {
    // Null gives 0, floats round half away from zero (2.5 gives 3, -2.5 gives -3), and text must
    // be a plain integer.
    case 0: return 0;
    case 1: return std::get<1>(v_);
    case 2: return static_cast<std::int64_t>(std::llround(std::get<2>(v_)));
    case 3: return std::get<3>(v_) ? 1 : 0;
    default: return ParseInteger(std::get<4>(v_));
  }
}

double TValue::ToFloat() const {
  switch (v_.index()) {
    case 0: return 0.0;
    case 1: return static_cast<double>(std::get<1>(v_));
    case 2: return std::get<2>(v_);
    case 3: return std::get<3>(v_) ? 1.0 : 0.0;
    default: return ParseFloat(std::get<4>(v_));
  }
}

bool TValue::ToBoolean() const {
  switch (v_.index()) {
    case 0: return false;
    case 1: return std::get<1>(v_) != 0;
    case 2: return std::get<2>(v_) != 0.0;
    case 3: return std::get<3>(v_);
    // Any nonzero number is true; text goes through ParseBoolean's word list.
    default: return ParseBoolean(std::get<4>(v_));
  }
}

std::string TValue::ToString() const {
  switch (v_.index()) {
    case 0: return {};
    case 1: return std::to_string(std::get<1>(v_));
    case 2: return FloatText(std::get<2>(v_));
    case 3: return std::get<3>(v_) ? "True" : "False";
    default: return std::get<4>(v_);
  }
}

const std::string& TValue::Bytes() const {
  // The static empty string gives the other alternatives a reference that stays valid after the
  // call.
  static const std::string empty;
  const auto* s = std::get_if<std::string>(&v_);
  return s != nullptr ? *s : empty;
}

bool IsIntegerType(TFieldType t) {
  return t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftWord ||
         t == TFieldType::ftLargeint || t == TFieldType::ftAutoInc;
}
bool IsFloatType(TFieldType t) {
  return t == TFieldType::ftFloat || t == TFieldType::ftCurrency || t == TFieldType::ftBCD;
}
bool IsDateTimeType(TFieldType t) {
  return t == TFieldType::ftDate || t == TFieldType::ftTime || t == TFieldType::ftDateTime;
}
bool IsTextType(TFieldType t) {
  return t == TFieldType::ftString || t == TFieldType::ftWideString || t == TFieldType::ftFixedChar ||
         t == TFieldType::ftMemo || t == TFieldType::ftFmtMemo;
}
bool IsBlobType(TFieldType t) {
  return t == TFieldType::ftBlob || t == TFieldType::ftMemo || t == TFieldType::ftFmtMemo;
}
bool IsBinaryType(TFieldType t) { return t == TFieldType::ftBytes || t == TFieldType::ftBlob; }

TValue CoerceValue(TFieldType type, TValue value) {
  if (value.IsNull()) return value;
  // Each numeric target keeps a value already in its alternative and converts the others through
  // the To methods, so text that does not parse raises EConvertError.
  if (IsIntegerType(type)) return value.IsInteger() ? std::move(value) : TValue(value.ToInteger());
  if (IsFloatType(type)) return value.IsFloat() ? std::move(value) : TValue(value.ToFloat());
  if (type == TFieldType::ftBoolean) return value.IsBoolean() ? std::move(value) : TValue(value.ToBoolean());
  // Date-time fields keep floats and parse text as date text, so "1970-01-01" becomes 25569.0;
  // integers and booleans become a day count through ToFloat.
  if (IsDateTimeType(type)) {
    if (value.IsFloat()) return value;
    if (value.IsBytes()) return TValue(TextToDateTime(value.Bytes()));
    return TValue(value.ToFloat());
  }
  // Every other type, whether text, blob, bytes or unknown, stores bytes: 42 becomes "42" and true
  // becomes "True".
  return value.IsBytes() ? std::move(value) : TValue(value.ToString());
}

std::string DateTimeToText(TFieldType type, TDateTime value) {
  const double whole = std::floor(value);
  // Milliseconds are rounded from the day fraction, and floor keeps that fraction non-negative for
  // negative values. For 25569.5 this gives day 25569 and 43200000 ms, printed as 1970-01-01
  // 12:00:00.
  std::int64_t ms = std::llround((value - whole) * 86400000.0);
  std::int64_t days = static_cast<std::int64_t>(whole);
  // Rounding can reach a full day, for example with a fraction of 0.9999999999; the carry moves to
  // the next date at 00:00:00 instead of printing 24:00:00.
  if (ms >= 86400000) {
    ms -= 86400000;
    ++days;
  }
  std::int64_t y;
  unsigned m, d;
  CivilFromDays(days + kDateTimeEpoch, y, m, d);
  char date[32], time[32];
  std::snprintf(date, sizeof date, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
  const int hh = static_cast<int>(ms / 3600000), mm = static_cast<int>(ms / 60000 % 60),
            ss = static_cast<int>(ms / 1000 % 60), mmm = static_cast<int>(ms % 1000);
  if (mmm != 0)
    std::snprintf(time, sizeof time, "%02d:%02d:%02d.%03d", hh, mm, ss, mmm);
  else
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", hh, mm, ss);
  if (type == TFieldType::ftDate) return date;
  if (type == TFieldType::ftTime) return time;
  return std::string(date) + " " + time;
}

TDateTime TextToDateTime(std::string_view text) {
  const std::string s(Trim(text));
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, n = 0;
  double sec = 0;
  double days = 0;
  const char* p = s.c_str();
  const auto bad = [&]() { return EConvertError("'" + s + "' is not a valid date and time"); };
  // The date part is optional: "12:30" fails this match after its first number, so the text is
  // read as a time from its start and gives a fraction on day 0. Months must be 1 to 12 and days 1
  // to 31.
  if (std::sscanf(p, "%d-%d-%d%n", &y, &mo, &d, &n) == 3) {
    if (mo < 1 || mo > 12 || d < 1 || d > 31) throw bad();
    days = static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) -
                               kDateTimeEpoch);
    p += n;
    if (*p == ' ' || *p == 'T') ++p;
    if (*p == '\0') return days;
  }
  // %n stores how many characters were consumed, so p moves past exactly the text that was
  // matched.
  n = 0;
  if (std::sscanf(p, "%d:%d%n", &h, &mi, &n) != 2) throw bad();
  p += n;
  if (*p == ':') {
    ++p;
    char* end = nullptr;
    // Seconds may carry a fraction, as in 12:30:05.250.
    sec = std::strtod(p, &end);
    p = end;
  }
  while (*p == ' ') ++p;
  // A time zone offset of a server's time stamp is ignored: the value is read as local time.
  if (*p != '\0' && *p != '+' && *p != '-') throw bad();
  // Hour 24 and seconds below 61 are accepted. "1970-01-01 12:00" gives 25569 + 43200/86400 =
  // 25569.5.
  if (h < 0 || h > 24 || mi < 0 || mi > 59 || sec < 0 || sec >= 61) throw bad();
  return days + (h * 3600.0 + mi * 60.0 + sec) / 86400.0;
}

const char* FieldTypeName(TFieldType type) {
  static const char* const names[] = {"Unknown", "String",   "Smallint", "Integer",  "Word",
                                      "Boolean", "Float",    "Currency", "BCD",      "Date",
                                      "Time",    "DateTime", "Bytes",    "AutoInc",  "Blob",
                                      "Memo",    "FmtMemo",  "FixedChar", "WideString", "Largeint"};
  // The array is indexed by the enumerator's value, so its names must stay in TFieldType's
  // declaration order.
  return names[static_cast<int>(type)];
}

}  // namespace lexhound
