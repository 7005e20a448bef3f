#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Classes.h"

namespace lexhound {

enum class TDuplicates { dupIgnore, dupAccept, dupError };

// A list of strings, each with an associated object slot (a pointer, or an integer stored in it).
// Lines of the form name=value are read through Names / Values / ValueFromIndex. Comparisons are
// case-insensitive unless CaseSensitive is set. Indexes out of range raise EListError.
class TStrings : public TObject {
  LEXHOUND_CLASS(TStrings, TObject)

 public:
  // Storage, supplied by the concrete list.
  virtual int Count() const = 0;
  virtual std::string Get(int index) const = 0;
  virtual void Put(int index, const std::string& value) = 0;
  virtual void* GetObject(int index) const = 0;
  virtual void PutObject(int index, void* object) = 0;
  virtual void Insert(int index, const std::string& value) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;

  std::string operator[](int index) const { return Get(index); }
  // Appends (or, in a sorted list, inserts in order) and returns the new line's index.
  virtual int Add(const std::string& value);
  int AddObject(const std::string& value, void* object);
  void InsertObject(int index, const std::string& value, void* object);
  void Append(const std::string& value) { Add(value); }
  void AddStrings(const TStrings& other);
  // Replaces the contents (lines and objects) with those of `other`.
  virtual void Assign(const TStrings& other);
  void Move(int from, int to);
  void Exchange(int a, int b);

  virtual int IndexOf(const std::string& value) const;
  int IndexOfName(const std::string& name) const;
  int IndexOfObject(const void* object) const;

  std::intptr_t IntegerObject(int index) const { return reinterpret_cast<std::intptr_t>(GetObject(index)); }
  void SetIntegerObject(int index, std::intptr_t value) { PutObject(index, reinterpret_cast<void*>(value)); }

  // name=value lines. Names(i) is the part before the first '=' (empty when there is none).
  std::string Names(int index) const;
  std::string ValueFromIndex(int index) const;
  // Empty when no line has that name. Setting an empty value deletes the line; setting a value for
  // a new name appends a line.
  std::string Values(const std::string& name) const;
  void SetValues(const std::string& name, const std::string& value);

  // Items separated by commas or blanks (characters up to ' '). An item holding a comma, a blank, a
  // control character or a double quote is written in double quotes with inner quotes doubled;
  // reading accepts the same form.
  std::string CommaText() const;
  void SetCommaText(std::string_view text);
  // Lines each ended by a line break ("\r\n" on Windows, "\n" here) when read; setting splits on
  // "\r\n", "\n" or "\r".
  std::string Text() const;
  void SetText(std::string_view text);

  bool CaseSensitive() const { return case_sensitive_; }
  virtual void SetCaseSensitive(bool value) { case_sensitive_ = value; }
  // Compares two strings the way this list compares lines.
  int CompareStrings(std::string_view a, std::string_view b) const;

  // Changes between BeginUpdate and the matching EndUpdate fire one OnChange at the end.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return update_count_; }
  std::function<void(TStrings&)> OnChange;
  std::function<void(TStrings&)> OnChanging;

 protected:
  void Changing();
  void Changed();

 private:
  bool case_sensitive_ = false;
  int update_count_ = 0;
  bool changed_while_updating_ = false;
};

// The string list: lines and objects in a vector, optionally kept sorted with a duplicate policy.
class TStringList : public TStrings {
  LEXHOUND_CLASS(TStringList, TStrings)

 public:
  TStringList() = default;
  explicit TStringList(std::initializer_list<std::string> lines);

  int Count() const override { return static_cast<int>(items_.size()); }
  std::string Get(int index) const override;
  // Raises EListError on a sorted list (a line cannot be placed by hand there).
  void Put(int index, const std::string& value) override;
  void* GetObject(int index) const override;
  void PutObject(int index, void* object) override;
  // Raises EListError on a sorted list.
  void Insert(int index, const std::string& value) override;
  void Delete(int index) override;
  void Clear() override;

  // On a sorted list: finds the place of `value` by binary search; duplicates are ignored, accepted
  // or rejected with EListError as Duplicates says. Returns the line's index (of the existing line
  // for an ignored duplicate).
  int Add(const std::string& value) override;
  int IndexOf(const std::string& value) const override;
  // Binary search of a sorted list: true when found; `index` receives the line's index (the first
  // of equal lines) or the place where it would be inserted. An unsorted list is searched line by
  // line and `index` is Count() when nothing matches.
  bool Find(const std::string& value, int& index) const;

  bool Sorted() const { return sorted_; }
  void SetSorted(bool value);
  void Sort();
  void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates value) { duplicates_ = value; }
  void SetCaseSensitive(bool value) override;

 private:
  struct Item {
    std::string text;
    void* object = nullptr;
  };
  void CheckIndex(int index) const;

  std::vector<Item> items_;
  bool sorted_ = false;
  TDuplicates duplicates_ = TDuplicates::dupIgnore;
};

}  // namespace lexhound
