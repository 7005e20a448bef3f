// The engine's property editors over a real SQLite text table docs(id, title, body).

#include <QListWidget>
#include <QMenu>

#include "DesignRig.h"
#include "design/lxReg/lxREdit.h"
#include "engine/lxUtils.h"
#include "search/lxMatch.h"
#include "visual/VisualRig.h"

namespace lexhound::test {
namespace {

// Puts ';' between lines only, so an empty list gives "" and one line gives just that line.
std::string Joined(const TStrings& list) {
  std::string text;
  for (int i = 0; i < list.Count(); ++i) text += (i > 0 ? ";" : "") + list.Get(i);
  return text;
}

void SetLines(TlxTextDataSetLink& link, std::vector<std::string> lines, bool sub = false) {
  TStringList list;
  for (const std::string& line : lines) list.Add(line);
  // The sub flag chooses which of the link's two lists receives the lines.
  sub ? link.SetSubFieldNames(list) : link.SetFieldNames(list);
}

class FieldNamesEditor : public ::testing::Test {
 protected:
  // rig_ is declared before designer_, so its root exists when the designer is built from it.
  FieldNamesEditor() : rig_(VisualRig::Generated(3)), designer_(rig_.Root()) {}

  TFieldsForm& Form(QDialog& dialog) { return dynamic_cast<TFieldsForm&>(dialog); }
  // Exact, case-sensitive match on the column name as the picker shows it.
  int Row(TFieldsForm& form, const char* name) {
    return form.lbFieldNames->row(form.lbFieldNames->findItems(name, Qt::MatchExactly).value(0));
  }

  VisualRig rig_;
  CountingDesigner designer_;
};

TEST_F(FieldNamesEditor, ValueIsTheLinesJoinedInListOrder) {
  const std::pair<std::vector<std::string>, const char*> rows[] = {
      {{}, ""}, {{"title"}, "title"}, {{"title", "body"}, "title;body"}, {{"body", "id", "title"}, "body;id;title"}};
  for (const auto& [lines, text] : rows) {
    SetLines(rig_.Text(), lines);
    auto editor = EditorOf(designer_, rig_.Text(), "FieldNames");
    EXPECT_EQ(editor->GetValue(), text);
    // The attributes are exactly paDialog, with no value list and no read-only flag.
    EXPECT_EQ(editor->GetAttributes(), TPropertyAttributes{TPropertyAttribute::paDialog});
  }
}

TEST_F(FieldNamesEditor, PickerListsTheFieldsSortedWithTheCurrentOnesChosen) {
  // Mixed-case names are stored on purpose: the picker shows lower-case columns and must still
  // mark title and body as chosen.
  SetLines(rig_.Text(), {"TITLE", "Body"});
  DialogHooks hooks([&](QDialog& dialog) {
    TFieldsForm& form = Form(dialog);
    EXPECT_EQ(form.windowTitle(), "FieldNames");
    EXPECT_EQ(form.size(), QSize(161, 204));
    ASSERT_EQ(form.lbFieldNames->count(), 3);
    EXPECT_EQ(form.lbFieldNames->item(0)->text(), "body");
    EXPECT_EQ(form.lbFieldNames->item(1)->text(), "id");
    EXPECT_EQ(form.lbFieldNames->item(2)->text(), "title");
    EXPECT_TRUE(form.Chosen(0));
    EXPECT_FALSE(form.Chosen(1));
    EXPECT_TRUE(form.Chosen(2));
    EXPECT_EQ(form.lbFieldNames->sizeHintForRow(0), 16);
    Screenshot(form, "fields-form");
  });
  EditorOf(designer_, rig_.Text(), "FieldNames")->Edit();
  EXPECT_EQ(hooks.dialogs, 1);
  // Nothing toggled: the property keeps its order and nothing is reported.
  EXPECT_EQ(Joined(rig_.Text().FieldNames()), "TITLE;Body");
  EXPECT_EQ(designer_.modified, 0);
}

TEST_F(FieldNamesEditor, AnyChangeGivesTheChoiceInAlphabeticalOrder) {
  struct Case {
    const char* what;
    std::function<void(TFieldsForm&)> act;
    const char* result;
    int notices;
  };
  // Any change writes the chosen fields in picker order: "title;body" comes back as "body;title"
  // even when id is toggled twice, because the dialog still ends modified. Popup actions are Clear
  // All, Set All, Toggle All in that order, so Toggle All turns body and title off and id on. Esc
  // leaves the property as set.
  const Case cases[] = {
      {"toggled twice", [&](TFieldsForm& f) { f.Toggle(Row(f, "id")), f.Toggle(Row(f, "id")); }, "body;title", 1},
      {"double-click", [&](TFieldsForm& f) { emit f.lbFieldNames->itemDoubleClicked(f.lbFieldNames->item(Row(f, "id"))); },
       "body;id;title", 1},
      {"Set All", [](TFieldsForm& f) { f.pmMain->actions()[1]->trigger(); }, "body;id;title", 1},
      {"Clear All", [](TFieldsForm& f) { f.pmMain->actions()[0]->trigger(); }, "", 1},
      {"Toggle All", [](TFieldsForm& f) { f.pmMain->actions()[2]->trigger(); }, "id", 1},
      {"Esc after a toggle",
       [&](TFieldsForm& f) {
         f.Toggle(Row(f, "id"));
         Type(*f.lbFieldNames, Qt::Key_Escape);
         // Esc clears Modified, so the toggle just made is dropped.
         EXPECT_FALSE(f.Modified);
       },
       "title;body", 0},
      {"Esc on the window itself",
       [&](TFieldsForm& f) {
         f.Toggle(Row(f, "id"));
         Type(f, Qt::Key_Escape);
       },
       "title;body", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset on every pass, because the previous case has rewritten the list.
    SetLines(rig_.Text(), {"title", "body"});
    designer_.modified = 0;
    DialogHooks hooks([&](QDialog& dialog) { c.act(Form(dialog)); });
    EditorOf(designer_, rig_.Text(), "FieldNames")->Edit();
    EXPECT_EQ(Joined(rig_.Text().FieldNames()), c.result);
    EXPECT_EQ(designer_.modified, c.notices);
  }
}

TEST_F(FieldNamesEditor, MenuItemsAndSubsetCaption) {
  SetLines(rig_.Text(), {"title", "body"});
  // Setting the sub list only changes the caption and the list being edited; FieldNames stays as
  // set.
  SetLines(rig_.Text(), {"title"}, true);
  DialogHooks hooks([&](QDialog& dialog) {
    TFieldsForm& form = Form(dialog);
    EXPECT_EQ(form.windowTitle(), "SubFieldNames");
    QStringList items;
    for (QAction* action : form.pmMain->actions()) items << action->text();
    EXPECT_EQ(items, QStringList({"&Clear All", "&Set All", "&Toggle All"}));
    form.Toggle(Row(form, "body"));
  });
  // The picker marks title from the sub list; toggling body adds it, and the result is written in
  // picker order.
  EditorOf(designer_, rig_.Text(), "SubFieldNames")->Edit();
  EXPECT_EQ(Joined(rig_.Text().SubFieldNames()), "body;title");
  EXPECT_EQ(Joined(rig_.Text().FieldNames()), "title;body");
}

TEST_F(FieldNamesEditor, LinkWithoutDataSetShowsAnErrorBoxInsteadOfThePicker) {
  // A newly made link has no dataset, so neither field-list editor can list columns.
  auto* link = MakeOwned<TlxMakeTextSQLiteLink>(rig_.Root());
  // No callback is given: only error boxes and opened dialogs are counted.
  DialogHooks hooks;
  EditorOf(designer_, *link, "FieldNames")->Edit();
  EditorOf(designer_, *link, "SubFieldNames")->Edit();
  EXPECT_EQ(hooks.errors, std::vector<std::string>({"DataSet is nil", "DataSet is nil"}));
  EXPECT_EQ(hooks.dialogs, 0);
  EXPECT_EQ(designer_.modified, 0);
}

TEST_F(FieldNamesEditor, MatchMakerChecksItsSearcherInOrder) {
  auto* match_maker = MakeOwned<TlxMatchMaker>(rig_.Root());
  auto* search = MakeOwned<TlxSearch>(rig_.Root());
  auto* link = MakeOwned<TlxTextSQLiteLink>(rig_.Root());
  struct Step {
    std::function<void()> arrange;
    const char* error;  // null: the picker opens
  };
  // Arrangements add up across steps, and each run reports the first missing piece: the searcher,
  // then its text link, then that link's dataset. Only the last step opens the picker.
  const Step steps[] = {
      {[] {}, "Searcher is nil"},
      {[&] { match_maker->SetSearcher(search); }, "TextLink is nil"},
      {[&] { search->SetTextLink(link); }, "TextLink.DataSet is nil"},
      {[&] { link->SetDataSet(rig_.Text().DataSet()); }, nullptr},
  };
  for (const Step& step : steps) {
    step.arrange();
    DialogHooks hooks([&](QDialog& dialog) {
      TFieldsForm& form = Form(dialog);
      EXPECT_EQ(form.windowTitle(), "Match FieldNames");
      form.Toggle(Row(form, "title"));
      form.Toggle(Row(form, "id"));
    });
    EditorOf(designer_, *match_maker, "FieldNames")->Edit();
    if (step.error != nullptr) {
      EXPECT_EQ(hooks.errors, std::vector<std::string>{step.error});
      EXPECT_EQ(hooks.dialogs, 0);
    } else {
      EXPECT_TRUE(hooks.errors.empty());
      // Chosen fields are written in picker order, whatever order they were toggled in.
      EXPECT_EQ(Joined(match_maker->FieldNames()), "id;title");
      // designer_ is not reset between steps, so a count of 1 also shows that the three refused
      // steps sent no notice.
      EXPECT_EQ(designer_.modified, 1);
    }
  }
}

TEST_F(FieldNamesEditor, IndexFieldNameOffersTheIntegerIndexes) {
  // Two indexes are added: one on an integer column and one on a text column, which must not be
  // offered.
  rig_.Exec("ALTER TABLE docs ADD COLUMN rank INTEGER");
  rig_.Exec("CREATE INDEX docs_rank ON docs(rank)");
  rig_.Exec("CREATE INDEX docs_title ON docs(title)");
  auto editor = EditorOf(designer_, rig_.Text(), "IndexFieldName");
  EXPECT_TRUE(editor->GetAttributes().Contains(TPropertyAttribute::paValueList));
  const auto values = editor->GetValues();
  EXPECT_NE(std::find(values.begin(), values.end(), "rank"), values.end());
  EXPECT_EQ(std::find(values.begin(), values.end(), "title"), values.end());
  // The chosen name is stored as given, without checks beyond the value list.
  editor->SetValue("rank");
  EXPECT_EQ(rig_.Text().IndexFieldName(), "rank");
}

TEST(WildCardEditor, ThirteenValuesAndNoCharacterForBoth) {
  TComponent form;
  auto* search = MakeOwned<TlxSearch>(form);
  CountingDesigner designer(form);
  auto any = EditorOf(designer, *search, "AnyChar");
  auto one = EditorOf(designer, *search, "OneChar");
  // The same thirteen characters serve both properties.
  EXPECT_EQ(any->GetValues(), std::vector<std::string>({"*", "?", "!", "@", "#", "$", "%", "&", "/", "\\", "+", "|", "-"}));
  EXPECT_TRUE(one->GetAttributes().Contains(TPropertyAttribute::paValueList));
  EXPECT_EQ(any->GetValue(), "*");
  EXPECT_EQ(one->GetValue(), "?");
  struct Row {
    TPropertyEditor* editor;
    const char* text;
    bool accepted;
  };
  // Rows run in order on one search, and neither property may take the other's character. One
  // cannot take "*" while AnyChar holds it, and it refuses empty text. After OneChar becomes "-",
  // AnyChar cannot take "-" but can take "?". OneChar then cannot take "?" until AnyChar moves to
  // "%".
  const Row rows[] = {
      {one.get(), "*", false},  // AnyChar is "*"
      {one.get(), "", false},   {one.get(), "-", true}, {any.get(), "-", false},
      {any.get(), "?", true},   {one.get(), "?", false}, {any.get(), "%", true}, {one.get(), "?", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.editor->GetName() + " <- '" + row.text + "'");
    const std::string before = row.editor->GetValue();
    if (row.accepted) {
      row.editor->SetValue(row.text);
      EXPECT_EQ(row.editor->GetValue(), row.text);
    } else {
      EXPECT_THROW(row.editor->SetValue(row.text), EPropertyError);
      EXPECT_EQ(row.editor->GetValue(), before);
    }
  }
  // The component stores single chars, and these match the last accepted rows.
  EXPECT_EQ(search->AnyChar(), '%');
  EXPECT_EQ(search->OneChar(), '?');
}

// A stored zero character (a search never takes one itself) shows as each property's default.
TEST(WildCardEditor, ZeroCharacterShowsTheDefaultOfEachProperty) {
  TComponent form;
  auto* search = MakeOwned<TlxSearch>(form);
  CountingDesigner designer(form);
  TDesignObject object;
  object.Component = search;
  // The property table entry is built by hand with only a getter that returns 0, so the editor
  // must pick the default shown from the property name.
  for (const auto& [name, shown] : {std::pair{"AnyChar", "*"}, std::pair{"OneChar", "?"}}) {
    TPropInfo zero;
    zero.Name = name;
    zero.Kind = TTypeKind::tkChar;
    zero.Get = [](const TDesignObject&) { return TPropertyValue(std::int64_t{0}); };
    TlxWildCardProperty editor(designer, {object}, zero);
    EXPECT_EQ(editor.GetValue(), shown);
  }
}

TEST(WordDelimsEditor, EmptyShowsTheDefaultDelimitersWhileTheStoredValueStaysEmpty) {
  TComponent form;
  auto* search = MakeOwned<TlxSearch>(form);
  CountingDesigner designer(form);
  auto editor = EditorOf(designer, *search, "WordDelims");
  // GetStrValue gives the raw stored text, which starts empty.
  EXPECT_EQ(editor->GetStrValue(), "");
  const std::string shown = editor->GetValue();
  // Compared as written, with the length pinned at 40 characters.
  EXPECT_EQ(shown, " ,.;:?![]{}()<>/+-*=\\|_&#%$@^^~`\"'^M^J^I");
  EXPECT_EQ(shown.size(), 40u);
  editor->SetValue(" ,.");
  EXPECT_EQ(editor->GetValue(), " ,.");
  // Storing empty text again keeps the stored value empty, while the shown value goes back to the
  // default.
  editor->SetValue("");
  EXPECT_EQ(editor->GetStrValue(), "");
  EXPECT_EQ(editor->GetValue(), shown);
}

}  // namespace
}  // namespace lexhound::test
