/*
 * Implements a list of strings with an object pointer per line. TStrings builds appending, moving,
 * searching, name=value access and comma and line-break text on the eight storage methods a
 * subclass supplies. TStringList supplies them over a vector that can be kept sorted. Every change
 * runs through Changing and Changed, which fire OnChanging and OnChange; BeginUpdate and EndUpdate
 * nest, so changes made between them raise OnChanging once and OnChange once at the final
 * EndUpdate. Most multi-step operations wrap themselves in such an update and end it on an
 * exception too, so the count stays balanced.
 */
#include "platform/Strings.h"

#include <algorithm>
#include <numeric>

#include "platform/Exception.h"

namespace lexhound {

namespace {

// Windows-1252 upper case: ASCII letters, the accented letters 0xE0..0xFE (except the division sign
// 0xF7) and the four lower-case letters in 0x80..0x9F.
unsigned char UpperAnsi(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  // 0xFF is left out here because its capital, 0x9F, lies outside this block; the switch below
  // maps it.
  if (c >= 0xE0 && c != 0xF7 && c != 0xFF) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    // Each of these lower-case letters sits 0x10 above its capital, e.g. 0x9A becomes 0x8A; every
    // other byte comes back unchanged.
    case 0x9A:
      return 0x8A;
    case 0x9C:
      return 0x8C;
    case 0x9E:
      return 0x8E;
    case 0xFF:
      return 0x9F;
    default:
      return c;
  }
}

// True when the item holds a blank, a control character, a double quote or a comma; such items are
// written quoted, and an empty item is not.
bool NeedsQuotes(std::string_view s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == ','; });
}

// Blanks and control characters (NUL included) separate comma-text items.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

// Inserting at Count() appends; TStringList routes only its unsorted case here.
int TStrings::Add(const std::string& value) {
  const int index = Count();
  Insert(index, value);
  return index;
}

// Add returns the index where the line actually landed (its sorted place, or an existing
// duplicate's index when duplicates are ignored), so the object goes to that line.
int TStrings::AddObject(const std::string& value, void* object) {
  const int index = Add(value);
  PutObject(index, object);
  return index;
}

void TStrings::InsertObject(int index, const std::string& value, void* object) {
  Insert(index, value);
  PutObject(index, object);
}

// One update around the copy makes OnChange fire once instead of once per line; the catch ends the
// update before rethrowing so the nesting count stays balanced.
void TStrings::AddStrings(const TStrings& other) {
  BeginUpdate();
  try {
    const int count = other.Count();
    for (int i = 0; i < count; ++i) AddObject(other.Get(i), other.GetObject(i));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Assign(const TStrings& other) {
  // Assigning a list to itself would clear the source before copying it, leaving it empty.
  if (&other == this) return;
  BeginUpdate();
  try {
    Clear();
    AddStrings(other);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// The line and object are read first because Delete removes them; `to` is then an index into the
// shorter list. Example: [a,b,c] with Move(0,2) deletes a, giving [b,c], then inserts at 2, giving
// [b,c,a].
void TStrings::Move(int from, int to) {
  if (from == to) return;
  const std::string value = Get(from);
  void* object = GetObject(from);
  BeginUpdate();
  try {
    Delete(from);
    InsertObject(to, value, object);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Exchange(int a, int b) {
  // Line a's text and object are saved before Put overwrites them with b's.
  const std::string value_a = Get(a);
  void* object_a = GetObject(a);
  BeginUpdate();
  try {
    Put(a, Get(b));
    PutObject(a, GetObject(b));
    Put(b, value_a);
    PutObject(b, object_a);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Linear scan with this list's comparison, so case is ignored unless CaseSensitive is set; returns
// the first match or -1.
int TStrings::IndexOf(const std::string& value) const {
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    if (CompareStrings(Get(i), value) == 0) return i;
  }
  return -1;
}

// Only the part before the first '=' is compared, so a line without '=' never matches, even one
// equal to `name`.
int TStrings::IndexOfName(const std::string& name) const {
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    const std::string line = Get(i);
    const auto eq = line.find('=');
    if (eq != std::string::npos && CompareStrings(std::string_view(line).substr(0, eq), name) == 0) {
      return i;
    }
  }
  return -1;
}

int TStrings::IndexOfObject(const void* object) const {
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    if (GetObject(i) == object) return i;
  }
  return -1;
}

// Both this and ValueFromIndex split at the first '=': "key=a=b" gives name "key" and value "a=b".
std::string TStrings::Names(int index) const {
  const std::string line = Get(index);
  const auto eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string TStrings::ValueFromIndex(int index) const {
  const std::string line = Get(index);
  const auto eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

std::string TStrings::Values(const std::string& name) const {
  const int index = IndexOfName(name);
  return index < 0 ? std::string() : ValueFromIndex(index);
}

// An empty value means delete, so this method never stores a name with an empty value.
void TStrings::SetValues(const std::string& name, const std::string& value) {
  const int index = IndexOfName(name);
  if (value.empty()) {
    if (index >= 0) Delete(index);
    return;
  }
  const std::string line = name + "=" + value;
  if (index < 0) {
    Add(line);
    return;
  }
  // A sorted list places lines itself: replace by delete and add, keeping the line's object.
  if (auto* list = dynamic_cast<TStringList*>(this); list != nullptr && list->Sorted()) {
    void* object = GetObject(index);
    BeginUpdate();
    try {
      Delete(index);
      AddObject(line, object);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  // An unsorted list overwrites the line in place, and its object stays.
  Put(index, line);
}

std::string TStrings::CommaText() const {
  const int count = Count();
  // A lone empty line is written as a quoted empty item, because an empty text reads back as no
  // lines at all.
  if (count == 1 && Get(0).empty()) return "\"\"";
  std::string result;
  for (int i = 0; i < count; ++i) {
    if (i > 0) result += ',';
    const std::string item = Get(i);
    // Unquoted items, the empty one included, are copied as they are; ["a", ""] gives "a,", which
    // SetCommaText reads back as two items through its trailing-comma rule.
    if (!NeedsQuotes(item)) {
      result += item;
      continue;
    }
    result += '"';
    for (char c : item) {
      // Inner quotes are doubled: a"b is written as "a""b".
      if (c == '"') result += '"';
      result += c;
    }
    result += '"';
  }
  return result;
}

void TStrings::SetCommaText(std::string_view text) {
  BeginUpdate();
  try {
    Clear();
    std::size_t p = 0;
    const std::size_t n = text.size();
    auto skip_blanks = [&] {
      while (p < n && IsBlank(text[p])) ++p;
    };
    skip_blanks();
    while (p < n) {
      std::string item;
      if (text[p] == '"') {
        // Quoted: doubled quotes stand for one; an unclosed item runs to the end.
        ++p;
        while (p < n) {
          if (text[p] == '"') {
            if (p + 1 < n && text[p + 1] == '"') {
              item += '"';
              p += 2;
              continue;
            }
            ++p;
            break;
          }
          item += text[p++];
        }
      } else {
        // An unquoted item ends at the first blank, control character or comma, so a quote inside
        // it is kept as an ordinary character.
        const std::size_t start = p;
        while (p<n&& static_cast<unsigned char>(text[p])> ' ' && text[p] != ',') ++p;
        item.assign(text.substr(start, p - start));
      }
      Add(item);
      skip_blanks();
      // One comma after an item is consumed; consecutive commas give empty items because the
      // unquoted scan stops at once on a comma, so "a,,b" gives a, an empty item, b.
      if (p < n && text[p] == ',') {
        // Only a comma that is the very last character adds an empty final item: "a," gives a and
        // an empty item, but "a, " gives just a.
        if (p + 1 == n) Add(std::string());
        ++p;
        skip_blanks();
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Every line, the last included, is followed by '\n', so SetText(Text()) gives back the same lines
// when none holds a line break; an empty list gives an empty string.
std::string TStrings::Text() const {
  std::string result;
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    result += Get(i);
    result += '\n';
  }
  return result;
}

void TStrings::SetText(std::string_view text) {
  BeginUpdate();
  try {
    Clear();
    std::size_t p = 0;
    const std::size_t n = text.size();
    while (p < n) {
      // Each run up to a break is one line, and a break is "\r\n", a lone "\r" or a lone "\n":
      // "a\r\n\nb" gives a, an empty line, b, and a final break adds no extra line.
      const std::size_t start = p;
      while (p < n && text[p] != '\n' && text[p] != '\r') ++p;
      Add(std::string(text.substr(start, p - start)));
      if (p < n && text[p] == '\r') ++p;
      if (p < n && text[p] == '\n') ++p;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Byte-wise comparison after optional upper-casing that returns only -1, 0 or 1; when one string
// is a prefix of the other, the shorter sorts first, so ignoring case "ab" against "ABC" returns
// -1.
int TStrings::CompareStrings(std::string_view a, std::string_view b) const {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (!case_sensitive_) {
      ca = UpperAnsi(ca);
      cb = UpperAnsi(cb);
    }
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void TStrings::BeginUpdate() {
  if (update_count_ == 0) changed_while_updating_ = false;
  ++update_count_;
}

void TStrings::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored rather than driving the count negative.
  if (update_count_ == 0) return;
  if (--update_count_ == 0 && changed_while_updating_) {
    changed_while_updating_ = false;
    if (OnChange) OnChange(*this);
  }
}

void TStrings::Changing() {
  // Inside an update only the first change raises OnChanging; outside one, every change does.
  if (update_count_ > 0) {
    if (changed_while_updating_) return;
    changed_while_updating_ = true;
  }
  if (OnChanging) OnChanging(*this);
}

void TStrings::Changed() {
  // Inside an update, OnChange is left to the final EndUpdate.
  if (update_count_ == 0 && OnChange) OnChange(*this);
}

// TStringList

TStringList::TStringList(std::initializer_list<std::string> lines) {
  for (const std::string& line : lines) Add(line);
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
}

std::string TStringList::Get(int index) const {
  CheckIndex(index);
  return items_[static_cast<std::size_t>(index)].text;
}

void TStringList::Put(int index, const std::string& value) {
  // Put and Insert are refused on a sorted list because they would place a line by hand; PutObject
  // and Delete keep the order and are allowed.
  if (sorted_) throw EListError("Operation not allowed on sorted list");
  CheckIndex(index);
  Changing();
  items_[static_cast<std::size_t>(index)].text = value;
  Changed();
}

void* TStringList::GetObject(int index) const {
  CheckIndex(index);
  return items_[static_cast<std::size_t>(index)].object;
}

void TStringList::PutObject(int index, void* object) {
  CheckIndex(index);
  Changing();
  items_[static_cast<std::size_t>(index)].object = object;
  Changed();
}

void TStringList::Insert(int index, const std::string& value) {
  if (sorted_) throw EListError("Operation not allowed on sorted list");
  // Unlike in CheckIndex, Count() itself is valid here, because inserting there appends.
  if (index < 0 || index > Count()) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  Changing();
  // Changing runs before the vector changes and Changed after, so OnChanging handlers still see
  // the old contents.
  items_.insert(items_.begin() + index, Item{value, nullptr});
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  items_.erase(items_.begin() + index);
  Changed();
}

void TStringList::Clear() {
  if (items_.empty()) return;
  Changing();
  items_.clear();
  Changed();
}

int TStringList::Add(const std::string& value) {
  if (!sorted_) return TStrings::Add(value);
  int index = 0;
  // Find leaves `index` at the lower bound whether or not it finds the value: in [a,c], Add("b")
  // inserts at 1, and with dupAccept a duplicate goes before its existing copies.
  if (Find(value, index)) {
    switch (duplicates_) {
      case TDuplicates::dupIgnore:
        return index;
      case TDuplicates::dupError:
        throw EListError("String list does not allow duplicates");
      case TDuplicates::dupAccept:
        break;
    }
  }
  // Inserts directly because Insert refuses sorted lists.
  Changing();
  items_.insert(items_.begin() + index, Item{value, nullptr});
  Changed();
  return index;
}

int TStringList::IndexOf(const std::string& value) const {
  if (!sorted_) return TStrings::IndexOf(value);
  int index = 0;
  return Find(value, index) ? index : -1;
}

bool TStringList::Find(const std::string& value, int& index) const {
  if (!sorted_) {
    index = TStrings::IndexOf(value);
    if (index >= 0) return true;
    index = Count();
    return false;
  }
  // Lower bound: the first line not below `value`, so duplicates are found at their first copy.
  int lo = 0;
  int hi = Count();
  // Example: in [a,b,b,c], searching b gives mid 2 so hi 2, mid 1 so hi 1, mid 0 so lo 1; index 1,
  // the first b.
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (CompareStrings(items_[static_cast<std::size_t>(mid)].text, value) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  index = lo;
  return lo < Count() && CompareStrings(items_[static_cast<std::size_t>(lo)].text, value) == 0;
}

void TStringList::SetSorted(bool value) {
  if (value == sorted_) return;
  // The items are sorted before the flag is set, and turning sorting off keeps the current order.
  if (value) Sort();
  sorted_ = value;
}

void TStringList::Sort() {
  if (items_.size() < 2) return;
  Changing();
  // stable_sort keeps lines that compare equal, such as ones differing only in case when case is
  // ignored, in their existing order.
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const Item& a, const Item& b) { return CompareStrings(a.text, b.text) < 0; });
  Changed();
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
  // A sorted list is left as it is, since CompareStrings fixes its order.
  if (sorted_ || items_.size() < 2) return;
  // Order a permutation first so that `compare` sees the list unchanged while it sorts.
  std::vector<int> order(items_.size());
  std::iota(order.begin(), order.end(), 0);
  // `compare` receives the list and two original indexes and returns below zero when the first
  // should come first.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
  Changing();
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (int i : order) sorted.push_back(std::move(items_[static_cast<std::size_t>(i)]));
  items_ = std::move(sorted);
  Changed();
}

void TStringList::SetCaseSensitive(bool value) {
  if (value == CaseSensitive()) return;
  TStrings::SetCaseSensitive(value);
  // A sorted order depends on the case rule, so a sorted list is sorted again under the new one.
  if (sorted_) Sort();
}

}  // namespace lexhound
