#include "design/lxReg/lxTokens.h"

#include <array>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "search/lxLogic.h"

namespace lexhound {

TTokensForm::TTokensForm(QWidget* parent) : TEditsForm(parent) {
  setWindowTitle("Tokens");
  auto* form = new QFormLayout(this);
  form->setContentsMargins(6, 6, 6, 6);
  form->setVerticalSpacing(3);
  form->setHorizontalSpacing(4);
  const std::array<std::pair<const char*, const char*>, 5> rows = {
      {{"&And", "edAnd"}, {"&Or", "edOr"}, {"&Not", "edNot"}, {"&Like", "edLike"}, {"N&ear", "edNear"}}};
  // Indexed in step with rows, so row i's label and the member that receives its edit stay paired;
  // reordering one array without the other would swap keywords.
  std::array<QLineEdit**, 5> edits = {&edAnd, &edOr, &edNot, &edLike, &edNear};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    QLabel* label = AddLabel(rows[i].first);
    *edits[i] = AddEdit(rows[i].second, label);
    form->addRow(label, *edits[i]);
  }
  adjustSize();
  // adjustSize fixes the height first; the width is then forced to 100 whatever the labels need.
  resize(100, height());
}

void TTokensForm::ListToEdits(const TStrings& list) {
  const std::array<QLineEdit*, 5> edits = {edAnd, edOr, edNot, edLike, edNear};
  for (std::size_t i = 0; i < edits.size(); ++i) edits[i]->setText(QString::fromStdString(list.Get(static_cast<int>(i))));
}

void TTokensForm::EditsToList(TStrings& list) const {
  list.Clear();
  // Clearing first makes the result exactly five lines, whatever the list held before.
  for (const QLineEdit* edit : {edAnd, edOr, edNot, edLike, edNear}) list.Add(edit->text().toStdString());
}

void TTokensForm::DefaultLines(TStrings& list) const { DefaultTokens(list); }

void TlxTokensProperty::Edit() {
  TTokensForm form;
  TStringList list;
  GetStrings(list);
  if (form.EditList(list)) SetStrings(list);
}

}  // namespace lexhound
