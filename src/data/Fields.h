#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Value.h"
#include "platform/Classes.h"
#include "platform/Set.h"

namespace lexhound {

class TDataSet;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// One field of an open dataset: a view of one column of the dataset's current record (or of its
// edit or key buffer, depending on the dataset's state). Fields are created by the dataset when it
// opens, owned by it, and freed when it closes; pointers to them are valid while it stays open.
//
// Transliteration: for text fields (string, wide string, fixed char, memo, formatted memo) with
// Transliterate on (the default), AsString, DisplayText and read-mode blob streams give the stored
// UTF-8 converted to Windows-1252, and SetAsString / write-mode blob streams convert Windows-1252
// text back to UTF-8. With it off, and for Value / SetValue / AsBytes always, the stored bytes pass
// unchanged; copying Value from one field to another copies the stored value.
class TField : public TComponent {
  LEXHOUND_CLASS(TField, TComponent)

 public:
  TField(TDataSet* data_set, int index, std::string name, TFieldType type, int size, bool required);

  TDataSet* DataSet() const { return data_set_; }
  const std::string& FieldName() const { return field_name_; }
  TFieldType DataType() const { return data_type_; }
  int Size() const { return size_; }
  bool Required() const { return required_; }
  // Position among the dataset's fields, from 0; FieldNo counts from 1.
  int Index() const { return index_; }
  int FieldNo() const { return index_ + 1; }
  bool IsBlob() const { return IsBlobType(data_type_); }

  bool IsNull() const;
  void Clear();

  std::string AsString() const;
  void SetAsString(const std::string& value);
  std::int32_t AsInteger() const;
  void SetAsInteger(std::int32_t value);
  std::int64_t AsLargeInt() const;
  void SetAsLargeInt(std::int64_t value);
  double AsFloat() const;
  void SetAsFloat(double value);
  bool AsBoolean() const;
  void SetAsBoolean(bool value);
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime value);
  // The stored bytes, without transliteration.
  std::string AsBytes() const;
  void SetAsBytes(const std::string& value);
  // The stored value; assigning it coerces to this field's type but never transliterates.
  const TValue& Value() const;
  void SetValue(const TValue& value);

  // AsString for display: dates and numbers in their text form, "(BLOB)"/"(MEMO)" for blobs.
  std::string DisplayText() const;
  const std::string& DisplayLabel() const { return display_label_.empty() ? field_name_ : display_label_; }
  void SetDisplayLabel(const std::string& value) { display_label_ = value; }
  int DisplayWidth() const;
  void SetDisplayWidth(int value) { display_width_ = value; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value) { alignment_ = value; }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool value) { read_only_ = value; }
  bool Visible() const { return visible_; }
  void SetVisible(bool value) { visible_ = value; }
  bool Transliterate() const { return transliterate_; }
  void SetTransliterate(bool value) { transliterate_ = value; }
  // True for text fields with Transliterate on.
  bool Translates() const { return transliterate_ && IsTextType(data_type_); }

  // A value given in the application's text form converted to the stored form: Windows-1252 text
  // to UTF-8 when the field translates, then coerced to the field's type.
  TValue ToStored(const TValue& value) const;

 private:
  void Store(TValue value);

  TDataSet* data_set_;
  int index_;
  std::string field_name_;
  TFieldType data_type_;
  int size_;
  bool required_;
  std::string display_label_;
  int display_width_ = 0;
  TAlignment alignment_;
  bool read_only_ = false;
  bool visible_ = true;
  bool transliterate_ = true;
};

// Definition of one column: what a dataset's fields are created from and what CreateTable creates.
struct TFieldDef {
  std::string Name;
  TFieldType DataType = TFieldType::ftUnknown;
  int Size = 0;
  bool Required = false;
};

// Field definitions of a dataset, in column order. Names compare without regard to case.
class TFieldDefs {
 public:
  explicit TFieldDefs(TDataSet* data_set) : data_set_(data_set) {}

  int Count() const { return static_cast<int>(items_.size()); }
  const TFieldDef& Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  const TFieldDef& operator[](int index) const { return Items(index); }
  // Raises EDatabaseError on a duplicate name, an empty name or an unknown type.
  void Add(const std::string& name, TFieldType type, int size = 0, bool required = false);
  void Clear() { items_.clear(); }
  int IndexOf(const std::string& name) const;
  const TFieldDef* Find(const std::string& name) const;
  // Reads the definitions of the stored table or query result through the dataset.
  void Update();
  void Assign(const std::vector<TFieldDef>& defs) { items_ = defs; }
  const std::vector<TFieldDef>& List() const { return items_; }

 private:
  TDataSet* data_set_;
  std::vector<TFieldDef> items_;
};

enum class TIndexOption { ixPrimary, ixUnique, ixDescending, ixCaseInsensitive, ixExpression };
using TIndexOptions = TSet<TIndexOption>;

// Definition of an index: its name, its fields separated by ";" (or, with ixExpression, the
// expression text in Expression), and its options. ixDescending applies to every field.
struct TIndexDef {
  std::string Name;
  std::string Fields;
  TIndexOptions Options;
  std::string Expression;
};

class TIndexDefs {
 public:
  explicit TIndexDefs(TDataSet* data_set) : data_set_(data_set) {}

  int Count() const { return static_cast<int>(items_.size()); }
  const TIndexDef& Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  const TIndexDef& operator[](int index) const { return Items(index); }
  void Add(const std::string& name, const std::string& fields, TIndexOptions options);
  void Clear() { items_.clear(); }
  // Position of the index named `name` (case-insensitive), or -1.
  int IndexOf(const std::string& name) const;
  const TIndexDef* Find(const std::string& name) const;
  // The first index whose leading fields are `fields` (";"-separated, case-insensitive), or null;
  // an index with exactly those fields is preferred.
  const TIndexDef* GetIndexForFields(const std::string& fields) const;
  // As GetIndexForFields, raising EDatabaseError when there is none.
  const TIndexDef& FindIndexForFields(const std::string& fields) const;
  // Reads the indexes of the stored table through the dataset.
  void Update();
  void Assign(const std::vector<TIndexDef>& defs) { items_ = defs; }
  const std::vector<TIndexDef>& List() const { return items_; }

 private:
  TDataSet* data_set_;
  std::vector<TIndexDef> items_;
};

// Splits "a;b;c" into its names, trimming blanks; empty parts are dropped.
std::vector<std::string> SplitFieldNames(const std::string& names);

}  // namespace lexhound
