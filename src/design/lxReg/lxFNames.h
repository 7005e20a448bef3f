#pragma once

// The controller's four-line field list and its dialog.

#include "design/lxReg/lxEditsForm.h"
#include "design/lxReg/lxREdit.h"

namespace lexhound {

// Lines: 0 "Contents", 1 "DatabaseName;size", 2 "Location", 3 "TableName;size".
class TFieldNamesForm : public TEditsForm {
 public:
  explicit TFieldNamesForm(QWidget* parent = nullptr);

  // Raises the list's index error for a list of fewer than four lines.
  void ListToEdits(const TStrings& list) override;
  void EditsToList(TStrings& list) const override;
  void DefaultLines(TStrings& list) const override;

  QLineEdit* edContents;
  QLineEdit* edDatabaseName;
  QLineEdit* edDatabaseNameSize;
  QLineEdit* edLocation;
  QLineEdit* edTableName;
  QLineEdit* edTableNameSize;
};

class TlxControllerFieldNamesProperty : public TlxFieldNamesProperty {
 public:
  using TlxFieldNamesProperty::TlxFieldNamesProperty;
  void Edit() override;
};

}  // namespace lexhound
