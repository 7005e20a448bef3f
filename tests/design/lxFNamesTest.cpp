// The controller's field-names dialog and the logic search's keywords dialog.

#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "DesignRig.h"
#include "design/lxReg/lxFNames.h"
#include "design/lxReg/lxTokens.h"
#include "search/lxCntrlr.h"
#include "search/lxRank.h"
#include "visual/VisualRig.h"

namespace lexhound::test {
namespace {

// Copies the list into a vector so whole lists can be compared and printed on failure.
std::vector<std::string> Lines(const TStrings& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Get(i));
  return lines;
}

// Clears first, so a reused list holds only the new lines.
void Fill(TStrings& list, const std::vector<std::string>& lines) {
  list.Clear();
  for (const std::string& line : lines) list.Add(line);
}

// The texts are read in argument order, which must match the order in each row.
std::vector<std::string> Texts(std::initializer_list<QLineEdit*> edits) {
  std::vector<std::string> texts;
  for (QLineEdit* edit : edits) texts.push_back(edit->text().toStdString());
  return texts;
}

TEST(FieldNamesForm, ListToEditsSplitsTheSizesAndEditsToListJoinsThem) {
  EnsureApplication();
  struct Row {
    std::vector<std::string> list;
    std::vector<std::string> edits;  // contents, database, size, location, table, size
    std::vector<std::string> back;
  };
  // Second row: only the first four lines are used and "extra" is dropped; "Db" has no ';' so its
  // size is empty; "Tab;7;8" splits at the first ';', leaving "7;8" as its size. Writing back
  // always puts a ';' after the database and table names, even with an empty size, which gives
  // "Db;" here and ";" in the third row.
  const Row rows[] = {
      {{"Contents", "DBName;20", "Location", "TableName;20"},
       {"Contents", "DBName", "20", "Location", "TableName", "20"},
       {"Contents", "DBName;20", "Location", "TableName;20"}},
      {{"Body", "Db", "Loc", "Tab;7;8", "extra"}, {"Body", "Db", "", "Loc", "Tab", "7;8"}, {"Body", "Db;", "Loc", "Tab;7;8"}},
      {{"", "", "", ""}, {"", "", "", "", "", ""}, {"", ";", "", ";"}},
  };
  for (const Row& row : rows) {
    TFieldNamesForm form;
    TStringList list;
    Fill(list, row.list);
    form.ListToEdits(list);
    EXPECT_EQ(Texts({form.edContents, form.edDatabaseName, form.edDatabaseNameSize, form.edLocation, form.edTableName,
                     form.edTableNameSize}),
              row.edits);
    form.EditsToList(list);
    EXPECT_EQ(Lines(list), row.back);
  }
  TFieldNamesForm form;
  TStringList short_list;
  Fill(short_list, {"Contents", "DBName;20", "Location"});
  // Three lines are one short of the four the form reads, so the form raises EListError; the
  // tokens form below fails the same way with four lines, since it reads five.
  EXPECT_THROW(form.ListToEdits(short_list), EListError);
  TTokensForm tokens;
  Fill(short_list, {"AND", "OR", "NOT", "LIKE"});
  EXPECT_THROW(tokens.ListToEdits(short_list), EListError);
}

TEST(FieldNamesForm, KeysTypedIntoTheEdits) {
  EnsureApplication();
  TFieldNamesForm form;
  EXPECT_EQ(form.windowTitle(), "FieldNames");
  EXPECT_EQ(form.size(), QSize(256, 132));
  // Equal minimum and maximum sizes mean the dialog cannot be resized.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  struct Row {
    QLineEdit* edit;
    QString typed;
    const char* result;
  };
  // Spaces are dropped in every edit; the two size edits also drop anything but digits, so "1a2
  // b3" becomes "123" and "x" leaves the edit empty.
  const Row rows[] = {
      {form.edContents, "ab c", "abc"},     {form.edDatabaseName, "my db", "mydb"}, {form.edLocation, "id 2", "id2"},
      {form.edDatabaseNameSize, "1a2 b3", "123"}, {form.edTableNameSize, "x", ""},          {form.edTableName, " t ", "t"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edit->objectName().toStdString());
    TypeText(*row.edit, row.typed);
    EXPECT_EQ(row.edit->text().toStdString(), row.result);
  }
  // Backspace removes the last digit of "123", giving "12"; typing has already set Modified.
  Type(*form.edDatabaseNameSize, Qt::Key_Backspace);
  EXPECT_EQ(form.edDatabaseNameSize->text(), "12");
  EXPECT_TRUE(form.Modified);

  QStringList labels;
  bool bold_headings = true;
  for (QLabel* label : form.findChildren<QLabel*>()) {
    labels << label->text();
    // The boldness check applies only to the two heading labels, and &= makes one non-bold heading
    // fail it.
    if (label->text() == "FieldName" || label->text() == "Size") bold_headings &= label->font().bold();
  }
  // Labels come back in child order: the two headings first, then the four captions.
  EXPECT_EQ(labels, QStringList({"FieldName", "Size", "&Contents", "&DatabaseName", "&Location", "&TableName"}));
  EXPECT_TRUE(bold_headings);
  Screenshot(form, "field-names-form");
}

class ListDialogs : public ::testing::Test {
 protected:
  // designer_ is built from form_, which works because form_ is declared before designer_ and so
  // is constructed first.
  ListDialogs() : designer_(form_) {
    EnsureApplication();
    controller_ = MakeOwned<TlxController>(form_);
    search_ = MakeOwned<TlxSearch>(form_);
  }
  TComponent form_;
  CountingDesigner designer_;
  TlxController* controller_;
  TlxSearch* search_;
};

TEST_F(ListDialogs, ControllerFieldNamesChangeOnlyWhenTheDialogEndsModified) {
  struct Case {
    const char* what;
    std::function<void(TFieldNamesForm&)> act;
    std::vector<std::string> result;
    int notices;
  };
  // What DefaultFieldNames produces; the first case expects it back unchanged.
  const std::vector<std::string> defaults = {"Contents", "DBName;20", "Location", "TableName;20"};
  const Case cases[] = {
      {"nothing typed", [](TFieldNamesForm& f) { Type(*f.edContents, Qt::Key_Return); }, defaults, 0},
      {"typed, Enter",
       [](TFieldNamesForm& f) {
         // Typing appends to the "20" already shown, so the size becomes "205".
         TypeText(*f.edTableNameSize, "5");
         Type(*f.edTableNameSize, Qt::Key_Return);
         EXPECT_TRUE(f.Modified);
       },
       {"Contents", "DBName;20", "Location", "TableName;205"},
       1},
      {"typed, Esc on the window",
       [](TFieldNamesForm& f) {
         TypeText(*f.edContents, "x");
         Type(f, Qt::Key_Escape);
       },
       defaults,
       0},
      {"typed, Esc",
       [](TFieldNamesForm& f) {
         TypeText(*f.edContents, "x");
         Type(*f.edContents, Qt::Key_Escape);
       },
       defaults,
       0},
      {"Defaults after a change",
       [](TFieldNamesForm& f) {
         f.edLocation->setText("Key");
         f.edContents->setText("Text");
         // The first popup action restores the defaults. The lines end equal to the defaults, yet
         // one notice is still counted because the dialog ended modified.
         f.PopupMenu()->actions()[0]->trigger();
       },
       defaults,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TStringList list;
    DefaultFieldNames(list);
    controller_->SetFieldNames(&list);
    // The counter is reset after SetFieldNames so only the editor's own notices are counted.
    designer_.modified = 0;
    // The hook is called with the dialog Edit opens; the reference dynamic_cast throws
    // std::bad_cast if a different dialog type arrives.
    DialogHooks hooks([&](QDialog& dialog) { c.act(dynamic_cast<TFieldNamesForm&>(dialog)); });
    auto editor = EditorOf(designer_, *controller_, "FieldNames");
    // The shown value joins all lines with ';', so the sizes' own ';' separators are not told
    // apart from line breaks.
    EXPECT_EQ(editor->GetValue(), "Contents;DBName;20;Location;TableName;20");
    editor->Edit();
    EXPECT_EQ(hooks.dialogs, 1);
    EXPECT_EQ(Lines(controller_->FieldNames()), c.result);
    EXPECT_EQ(designer_.modified, c.notices);
  }
  EXPECT_EQ(TFieldNamesForm().PopupMenu()->actions()[0]->text(), "Defaults");
}

TEST_F(ListDialogs, TokensGoToTheFiveEditsAndBack) {
  TStringList defaults;
  DefaultTokens(defaults);
  ASSERT_EQ(defaults.Count(), 5);
  TStringList tokens;
  Fill(tokens, {"UND", "ODER", "NICHT", "WIE", "NAHE"});
  search_->SetTokens(&tokens);
  DialogHooks hooks([&](QDialog& dialog) {
    auto& form = dynamic_cast<TTokensForm&>(dialog);
    EXPECT_EQ(form.windowTitle(), "Tokens");
    EXPECT_EQ(form.width(), 100);
    EXPECT_EQ(Texts({form.edAnd, form.edOr, form.edNot, form.edLike, form.edNear}),
              std::vector<std::string>({"UND", "ODER", "NICHT", "WIE", "NAHE"}));
    Screenshot(form, "tokens-form");
    // Text is appended to "NAHE" and the space is dropped, giving "NAHES"; the keypad Enter key
    // accepts just as Return does.
    TypeText(*form.edNear, " S");
    Type(*form.edNear, Qt::Key_Enter);
  });
  EditorOf(designer_, *search_, "Tokens")->Edit();
  EXPECT_EQ(Lines(search_->Tokens()), std::vector<std::string>({"UND", "ODER", "NICHT", "WIE", "NAHES"}));
  EXPECT_EQ(designer_.modified, 1);

  // The first popup action loads the five defaults; the notice count rises to 2 because the
  // counter was not reset.
  DialogHooks defaults_hooks([](QDialog& dialog) { dynamic_cast<TTokensForm&>(dialog).PopupMenu()->actions()[0]->trigger(); });
  EditorOf(designer_, *search_, "Tokens")->Edit();
  EXPECT_EQ(Lines(search_->Tokens()), Lines(defaults));
  EXPECT_EQ(designer_.modified, 2);
}

TEST_F(ListDialogs, TokensEscKeepsTheKeywords) {
  TStringList before;
  // Assign takes a separate copy, so later changes to Tokens cannot alter the expected lines.
  before.Assign(search_->Tokens());
  DialogHooks hooks([](QDialog& dialog) {
    auto& form = dynamic_cast<TTokensForm&>(dialog);
    TypeText(*form.edAnd, "X");
    // Esc pressed in a different edit from the one typed in still discards the whole dialog.
    Type(*form.edOr, Qt::Key_Escape);
  });
  EditorOf(designer_, *search_, "Tokens")->Edit();
  EXPECT_EQ(Lines(search_->Tokens()), Lines(before));
  EXPECT_EQ(designer_.modified, 0);
}

}  // namespace
}  // namespace lexhound::test
