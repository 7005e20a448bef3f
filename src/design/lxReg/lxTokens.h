#pragma once

// The logic search's five keywords and their dialog.

#include "design/lxReg/lxEditsForm.h"
#include "design/lxReg/lxREdit.h"

namespace lexhound {

// Lines 0 to 4: the keywords for and, or, not, like and near.
class TTokensForm : public TEditsForm {
 public:
  explicit TTokensForm(QWidget* parent = nullptr);

  // Raises the list's index error for a list of fewer than five lines.
  void ListToEdits(const TStrings& list) override;
  void EditsToList(TStrings& list) const override;
  void DefaultLines(TStrings& list) const override;

  QLineEdit* edAnd;
  QLineEdit* edOr;
  QLineEdit* edNot;
  QLineEdit* edLike;
  QLineEdit* edNear;
};

class TlxTokensProperty : public TlxFieldNamesProperty {
 public:
  using TlxFieldNamesProperty::TlxFieldNamesProperty;
  void Edit() override;
};

}  // namespace lexhound
