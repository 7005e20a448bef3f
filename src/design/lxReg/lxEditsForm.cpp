/*
 * Implements a base modal dialog that edits a string list through line edits. Subclasses build
 * their widgets with AddLabel and AddEdit and supply ListToEdits, EditsToList and DefaultLines.
 * Each edit's textChanged sets the public Modified flag, and eventFilter can close the window or
 * clear the flag. EditList reads Modified after the modal show to decide whether to write back.
 */
#include "design/lxReg/lxEditsForm.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "design/lxDesignIntf.h"
#include "platform/Strings.h"

namespace lexhound {

TEditsForm::TEditsForm(QWidget* parent) : QDialog(parent), popup_menu_(new QMenu(this)) {
  popup_menu_->setObjectName("pmMain");
  popup_menu_->addAction("Defaults", this, [this] { LoadDefaults(); });
  setContextMenuPolicy(Qt::CustomContextMenu);
  // The position arrives in dialog coordinates, so it is mapped to global ones for the popup.
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { popup_menu_->popup(mapToGlobal(pos)); });
  installEventFilter(this);
}

bool TEditsForm::EditList(TStrings& list) {
  ListToEdits(list);
  // This must follow ListToEdits, because its setText calls emit textChanged and would otherwise
  // leave Modified set.
  Modified = false;
  ShowModal(*this);
  if (Modified) EditsToList(list);
  return Modified;
}

// Edits whose text changes set Modified, so closing with Enter keeps the defaults.
void TEditsForm::LoadDefaults() {
  TStringList lines;
  DefaultLines(lines);
  ListToEdits(lines);
}

QLineEdit* TEditsForm::AddEdit(const char* name, QLabel* label, bool digits_only) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(name);
  edit->installEventFilter(this);
  connect(edit, &QLineEdit::textChanged, this, [this] { Modified = true; });
  // The edit is stored as a QObject* so that eventFilter can find `watched` in the set.
  if (digits_only) digit_edits_.insert(edit);
  if (label != nullptr) label->setBuddy(edit);
  return edit;
}

QLabel* TEditsForm::AddLabel(const char* caption, QLineEdit* buddy) {
  auto* label = new QLabel(caption, this);
  if (buddy != nullptr) label->setBuddy(buddy);
  label->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(label, &QWidget::customContextMenuRequested, this,
          [this, label](const QPoint& pos) { popup_menu_->popup(label->mapToGlobal(pos)); });
  return label;
}

bool TEditsForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      close();
      return true;
    case Qt::Key_Escape:
      Modified = false;
      close();
      return true;
    case Qt::Key_Backspace:
      // Backspace returns before the digit check, so digit-only edits can still erase.
      return false;
    default:
      break;
  }
  const QString text = key->text();
  if (text == " ") return true;
  // Keys with empty text, such as arrows or Delete, pass. In a size edit "7" passes and "a" is
  // swallowed.
  if (digit_edits_.count(watched) != 0 && !text.isEmpty() && !(text.size() == 1 && text[0].isDigit())) return true;
  return QDialog::eventFilter(watched, event);
}

}  // namespace lexhound
