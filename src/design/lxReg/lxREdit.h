#pragma once

// The engine's property editors: the field-names picker and its string-list editors, the index field
// value list, the guarded wild-card characters and the readable word delimiters.

#include <functional>
#include <string>

#include <QDialog>

#include "design/lxDesignIntf.h"

class QListWidget;
class QMenu;

namespace lexhound {

class TlxTextDataSetLink;

// The check-list of a text link's fields. Each item's data (Qt::UserRole) is 1 when the field is
// chosen and 0 when not. Esc leaves without the changes; closing it any other way keeps them.
class TFieldsForm : public QDialog {
 public:
  explicit TFieldsForm(QWidget* parent = nullptr);

  // Fills the list with the link's fields, those in `current` (any letter case) chosen. Raises
  // Exception "Could not update field names" when the link yields none.
  void FieldNamesSetup(const TStrings& current);
  // Only when Modified: `list` becomes the chosen names in the list's alphabetical order.
  void AssignFields(TStrings& list) const;

  bool Chosen(int row) const;
  void Toggle(int row);
  // "&Clear All", "&Set All" and "&Toggle All".
  void ClearAll();
  void SetAll();
  void ToggleAll();

  QListWidget* lbFieldNames = nullptr;
  QMenu* pmMain = nullptr;
  TlxTextDataSetLink* Link = nullptr;
  bool Modified = false;

 protected:
  // The window sees every key before its controls.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MarkAll(const std::function<bool(bool)>& mark);
};

// The string-list editor of a text link's field names: a dialog property whose text is the list's
// lines joined with ";".
class TlxFieldNamesProperty : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  // Picks from the link's fields into the property's list; true when the list changed.
  using TPicker = std::function<bool(TlxTextDataSetLink& link, TStrings& list)>;

  void Edit() override;
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;

 protected:
  // "DataSet is nil" in an error box when the first selected link has no dataset; otherwise runs
  // `pick` over the property's list and tells the designer when it returns true.
  void EditPrim(const TPicker& pick);
};

// The picker over a text link: a TFieldsForm (with `caption`, unless empty) shows the link's fields
// with `list` chosen; after the dialog `list` takes the choice. True when something was changed.
bool PickFieldNames(TlxTextDataSetLink& link, TStrings& list, const std::string& caption);

class TlxSubFieldNamesProperty : public TlxFieldNamesProperty {
 public:
  using TlxFieldNamesProperty::TlxFieldNamesProperty;
  void Edit() override;
};

// The match maker's field names, picked from the fields of its searcher's text link.
class TlxMatchMakerFieldNamesProperty : public TlxFieldNamesProperty {
 public:
  using TlxFieldNamesProperty::TlxFieldNamesProperty;
  void Edit() override;
};

// The index field: a value list of the link's single-field integer indexes.
class TlxIndexFieldNameProperty : public TStringProperty {
 public:
  using TStringProperty::TStringProperty;
  TPropertyAttributes GetAttributes() override;
  std::vector<std::string> GetValues() override;
};

// AnyChar and OneChar of a wild-card search: thirteen characters to choose from, and neither may
// take the other's character.
class TlxWildCardProperty : public TCharProperty {
 public:
  using TCharProperty::TCharProperty;
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  std::vector<std::string> GetValues() override;
  void SetValue(const std::string& value) override;
};

// The word delimiters: the default delimiters' encoded text while none are set.
class TlxWordDelimsProperty : public TStringProperty {
 public:
  using TStringProperty::TStringProperty;
  std::string GetValue() override;
};

}  // namespace lexhound
