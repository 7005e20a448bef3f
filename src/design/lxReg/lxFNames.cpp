/*
 * Builds the dialog for the controller's four-line field-name list, and the property editor that
 * opens it. The constructor lays out a grid with bold headings in row 0 and four labelled rows;
 * the database and table rows get narrow digit-only size edits in column 2. ListToEdits splits the
 * "name;size" lines into name and size edits, and EditsToList joins them back. Edit reads the
 * property strings, runs EditList and writes back only when it reports a change.
 */
#include "design/lxReg/lxFNames.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "search/lxCntrlr.h"

namespace lexhound {
namespace {

// "name;size" split at the first ";".
std::pair<std::string, std::string> SplitEntry(const std::string& line) {
  // For example, "Customers;20" gives {"Customers", "20"} and "Customers" gives an empty size.
  // Only the first ";" splits, so "a;b;c" gives {"a", "b;c"}.
  const std::size_t semicolon = line.find(';');
  if (semicolon == std::string::npos) return {line, {}};
  return {line.substr(0, semicolon), line.substr(semicolon + 1)};
}

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }
void SetText(QLineEdit* edit, const std::string& text) { edit->setText(QString::fromStdString(text)); }

}  // namespace

TFieldNamesForm::TFieldNamesForm(QWidget* parent) : TEditsForm(parent) {
  setWindowTitle("FieldNames");
  setFixedSize(256, 132);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 6, 8, 6);
  grid->setVerticalSpacing(3);
  QFont bold = font();
  bold.setBold(true);
  QLabel* heading_name = AddLabel("FieldName");
  heading_name->setFont(bold);
  QLabel* heading_size = AddLabel("Size");
  heading_size->setFont(bold);
  grid->addWidget(heading_name, 0, 1);
  grid->addWidget(heading_size, 0, 2);

  QLabel* contents = AddLabel("&Contents");
  // Passing the label makes it the buddy, so its & mnemonic focuses the edit.
  edContents = AddEdit("edContents", contents);
  QLabel* database = AddLabel("&DatabaseName");
  edDatabaseName = AddEdit("edDatabaseName", database);
  // The size edits have no label and are digit-only.
  edDatabaseNameSize = AddEdit("edDatabaseNameSize", nullptr, true);
  QLabel* location = AddLabel("&Location");
  edLocation = AddEdit("edLocation", location);
  QLabel* table = AddLabel("&TableName");
  edTableName = AddEdit("edTableName", table);
  edTableNameSize = AddEdit("edTableNameSize", nullptr, true);
  edDatabaseNameSize->setFixedWidth(36);
  edTableNameSize->setFixedWidth(36);

  grid->addWidget(contents, 1, 0);
  grid->addWidget(edContents, 1, 1);
  grid->addWidget(database, 2, 0);
  grid->addWidget(edDatabaseName, 2, 1);
  grid->addWidget(edDatabaseNameSize, 2, 2);
  grid->addWidget(location, 3, 0);
  grid->addWidget(edLocation, 3, 1);
  grid->addWidget(table, 4, 0);
  grid->addWidget(edTableName, 4, 1);
  grid->addWidget(edTableNameSize, 4, 2);
}

void TFieldNamesForm::ListToEdits(const TStrings& list) {
  SetText(edContents, list.Get(0));
  const auto [database, database_size] = SplitEntry(list.Get(1));
  SetText(edDatabaseName, database);
  SetText(edDatabaseNameSize, database_size);
  SetText(edLocation, list.Get(2));
  const auto [table, table_size] = SplitEntry(list.Get(3));
  SetText(edTableName, table);
  SetText(edTableNameSize, table_size);
}

void TFieldNamesForm::EditsToList(TStrings& list) const {
  // The list is cleared and then filled, so it always ends with exactly four lines.
  list.Clear();
  list.Add(Text(edContents));
  // The ";" is written even for an empty size. "Db;" reads back through SplitEntry as {"Db", ""}.
  list.Add(Text(edDatabaseName) + ";" + Text(edDatabaseNameSize));
  list.Add(Text(edLocation));
  list.Add(Text(edTableName) + ";" + Text(edTableNameSize));
}

void TFieldNamesForm::DefaultLines(TStrings& list) const { DefaultFieldNames(list); }

void TlxControllerFieldNamesProperty::Edit() {
  TFieldNamesForm form;
  TStringList list;
  GetStrings(list);
  // SetStrings runs only when the dialog reports Modified, so Esc leaves the property untouched.
  if (form.EditList(list)) SetStrings(list);
}

}  // namespace lexhound
