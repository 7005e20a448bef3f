#pragma once

// The pattern of the small list dialogs: a few edits, each holding one line (or part of a line) of a
// string-list property, with a popup menu that loads the defaults.

#include <set>
#include <string>

#include <QDialog>

class QLabel;
class QLineEdit;
class QMenu;

namespace lexhound {

class TStrings;

// Every key passes the window first: a blank is ignored in any edit, digit-only edits take digits
// and Backspace alone, Enter closes the window keeping Modified and Esc closes it with Modified
// cleared. Any change of an edit sets Modified; the right mouse button on the window or a label
// opens the popup menu, whose "Defaults" loads the default lines.
class TEditsForm : public QDialog {
 public:
  explicit TEditsForm(QWidget* parent = nullptr);

  // Fills the edits from `list`, clears Modified, shows the window modally and, when Modified is
  // then set, writes the edits back into `list`. Returns Modified.
  bool EditList(TStrings& list);

  virtual void ListToEdits(const TStrings& list) = 0;
  virtual void EditsToList(TStrings& list) const = 0;
  // The lines "Defaults" loads.
  virtual void DefaultLines(TStrings& list) const = 0;
  void LoadDefaults();

  QMenu* PopupMenu() const { return popup_menu_; }
  bool Modified = false;

 protected:
  // A labelled edit at row `row` of the window; `digits_only` for a size edit.
  QLineEdit* AddEdit(const char* name, QLabel* label, bool digits_only = false);
  QLabel* AddLabel(const char* caption, QLineEdit* buddy = nullptr);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMenu* popup_menu_;
  std::set<QObject*> digit_edits_;
};

}  // namespace lexhound
