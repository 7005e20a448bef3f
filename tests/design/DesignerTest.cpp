// The designer end to end: components dropped on a form and wired in the inspector, the form saved,
// loaded and run over a real SQLite database; and the stored form itself.

#include <QApplication>
#include <filesystem>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "DesignRig.h"
#include "DesignerWindow.h"
#include "design/lxReg/lxREdit.h"
#include "platform/Streams.h"
#include "support/TestSupport.h"
#include "visual/VisualRig.h"

namespace lexhound::test {
namespace {

// Throws instead of returning null, so a test stops at once on a class that no linked package
// registered.
const TDesignClass& ClassNamed(const std::string& name) {
  const TDesignClass* cls = LoadedRegistry().FindClass(name);
  if (cls == nullptr) throw Exception("Not registered: " + name);
  return *cls;
}

// Every stored property of every item, references by name.
std::map<std::string, std::string> Snapshot(const TDesignForm& form) {
  std::map<std::string, std::string> values;
  // A designer is built here because TPropertyEditor needs one. Keys are the item name plus '@'
  // for its class and position, and the item name plus '.' plus the property name for each value,
  // so two snapshots are equal only if every item, class, position and property text matches.
  CountingDesigner designer(const_cast<TDesignForm&>(form).Root());
  for (const TFormItem& item : form.Items()) {
    values[item.Object.Name() + "@"] = item.Class->Name() + " " + std::to_string(item.X) + "," + std::to_string(item.Y);
    for (const TPropInfo* prop : item.Class->AllProperties()) {
      TPropertyEditor editor(designer, {item.Object}, *prop);
      std::string text = editor.GetValue();
      // For a string-list property, the text becomes its lines joined by Text() so their contents
      // are compared too. For example, OmitList gives "the\nand\n".
      if (prop->Kind == TTypeKind::tkStrings) {
        TStringList lines;
        editor.GetStrings(lines);
        text = lines.Text();
      }
      values[item.Object.Name() + "." + prop->Name] = text;
    }
  }
  return values;
}

// Used by LoadFromStream to turn stored class names into classes. An unregistered name yields
// null, as ClassNamed shows.
const TDesignForm::TFindClass kFind = [](const std::string& name) { return LoadedRegistry().FindClass(name); };

// A form with one item of every class that can be created, settings changed away from their
// defaults and references between the items.
void FillForm(TDesignForm& form) {
  // Adds one item per creatable class in registry order, stepping 10 along x and half that along
  // y, so the third item lands at (30, 15). The calls below rely on the item names the form gives,
  // such as lxSearch1.
  int x = 0;
  for (const TDesignClass* cls : LoadedRegistry().Classes()) {
    if (cls->CanCreate()) {
      x += 10;
      form.Add(*cls, x, x / 2);
    }
  }
  CountingDesigner designer(form.Root());
  // An ASSERT inside the lambda returns only from the lambda, so a missing item or property fails
  // the test while FillForm goes on with the next call.
  auto set = [&](const std::string& item, const std::string& prop, const std::string& text) {
    TFormItem* found = form.Find(item);
    ASSERT_NE(found, nullptr) << item;
    const TPropInfo* info = found->Class->FindProperty(prop);
    ASSERT_NE(info, nullptr) << prop;
    LoadedRegistry().EditorFor(*found->Class, *info).Create(designer, {found->Object}, *info)->SetValue(text);
  };
  set("lxSearch1", "SearchFor", "apple pie");
  set("lxSearch1", "SearchLogic", "slOr");
  set("lxSearch1", "SearchOptions", "[soLazyPhrase,soNavReverse]");
  set("lxSearch1", "AnyChar", "%");
  set("lxSearch1", "RankLimit", "4000000000");
  set("lxSearch1", "TextLink", "lxTextSQLiteLink1");
  set("lxSearch1", "Cache", "lxCache1");
  set("lxSearch1", "WordDelims", " ,.");
  set("lxMake1", "WordsLink", "lxMakeWordsSQLiteLink1");
  set("lxMake1", "WordPairs", "True");
  set("lxMake1", "MinWordLen", "3");
  set("lxCache1", "MemoryLimit", "2048");
  set("lxController1", "Conformity", "[cnAnyChar,cnTokens]");
  set("lxUpdateDialog1", "Panels", "[upMemory,upCounter]");
  set("lxMatchMaker1", "Searcher", "lxSearch1");
  set("lxMatchMaker1", "RankFieldName", "Score");
  set("lxRichEdit1", "Searcher", "lxSearch1");
  set("lxRichEdit1", "DataField", "body");
  set("lxHints1", "MaxWidth", "300");
  set("SQLiteTable1", "Database", "SQLiteDatabase1");
  set("SQLiteTable1", "TableName", "docs");
  set("SQLiteDatabase1", "DatabaseName", "caf\xE9.db");
  set("lxTextSQLiteLink1", "IndexFieldName", "id");
  // FieldNames and OmitList are set on the components directly, not through an editor.
  TStringList fields;
  fields.Add("title");
  fields.Add("body");
  dynamic_cast<TlxTextDataSetLink*>(form.Find("lxMakeTextSQLiteLink1")->Object.Component)->SetFieldNames(fields);
  TStringList omit;
  omit.Add("the");
  omit.Add("and");
  dynamic_cast<TlxEngine*>(form.Find("lxMake1")->Object.Component)->SetOmitList(&omit);
}

TEST(StoredForm, GivesBackEveryPublishedProperty) {
  EnsureApplication();
  TDesignForm form;
  FillForm(form);
  const auto before = Snapshot(form);
  EXPECT_EQ(before.at("lxSearch1.TextLink"), "lxTextSQLiteLink1");
  EXPECT_EQ(before.at("lxMake1.OmitList"), "the\nand\n");
  TMemoryStream stream;
  // Writing leaves the stream at its end, so it is rewound before the load.
  form.SaveToStream(stream);

  TDesignForm loaded;
  stream.SetPosition(0);
  loaded.LoadFromStream(stream, kFind);
  EXPECT_EQ(Snapshot(loaded), before);
  // The references point into the loaded form.
  auto* search = dynamic_cast<TlxSearch*>(loaded.Find("lxSearch1")->Object.Component);
  // Pointers are compared here, so the reference must be the loaded form's own item and not just
  // one with an equal name.
  EXPECT_EQ(search->TextLink(), loaded.Find("lxTextSQLiteLink1")->Object.Component);
}

TEST(StoredForm, ABrokenStoredFormRaisesAndLeavesTheFormAsItWas) {
  EnsureApplication();
  TDesignForm source;
  source.Add(ClassNamed("TlxSearch"), 1, 2);
  source.Add(ClassNamed("TlxCache"), 3, 4);
  CountingDesigner designer(source.Root());
  TDesignObject search = source.Find("lxSearch1")->Object;
  const TDesignClass& cls = ClassNamed("TlxSearch");
  // Sets the reference on the property directly, with no editor, so the stored bytes hold a
  // reference between two items.
  cls.FindProperty("Cache")->Set(search, source.Find("lxCache1")->Object.Component);
  TMemoryStream stream;
  source.SaveToStream(stream);
  // The saved bytes are copied into a string so they can be cut and edited below.
  const std::string bytes(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));

  TDesignForm target;
  // The target already holds an item, so any partial change made by a failed load would show in
  // its snapshot.
  target.Add(ClassNamed("TlxMake"), 0, 0);
  const auto kept = Snapshot(target);
  auto load = [&](const std::string& data) {
    TMemoryStream in;
    in.Write(data.data(), static_cast<std::int64_t>(data.size()));
    in.SetPosition(0);
    target.LoadFromStream(in, kFind);
  };
  // Every strict prefix, from empty to one byte short, must throw and leave the target as it was.
  // The ASSERT ends the test at the first prefix that changes it.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    EXPECT_THROW(load(bytes.substr(0, length)), Exception) << "length " << length;
    ASSERT_EQ(Snapshot(target), kept) << "length " << length;
  }
  struct Mutation {
    const char* what;
    std::string from;
    std::string to;
  };
  // Each mutation replaces only the first occurrence of its text with one of the same length, so
  // every other byte keeps its offset.
  const Mutation mutations[] = {
      {"signature", "LXFORM", "LXFORX"},
      {"unknown class", "TlxCache", "TlxCachX"},
      {"reference to no item", "lxCache1", "lxCache2"},  // the search's Cache, stored before the cache
  };
  for (const Mutation& m : mutations) {
    std::string mutated = bytes;
    const std::size_t at = mutated.find(m.from);
    ASSERT_NE(at, std::string::npos) << m.what;
    mutated.replace(at, m.from.size(), m.to);
    EXPECT_THROW(load(mutated), Exception) << m.what;
    EXPECT_EQ(Snapshot(target), kept) << m.what;
  }
  // The intact bytes still load after all the failures, and the result matches the source.
  load(bytes);
  EXPECT_EQ(Snapshot(target), Snapshot(source));
}

class Designer : public ::testing::Test {
 protected:
  // Both rigs generate the same 60 records: code_ is searched directly in code, and database_
  // supplies the file that the form's database opens.
  Designer() : code_(VisualRig::Generated(60)), database_(VisualRig::Generated(60)) {
    window_.resize(1000, 600);
    window_.show();
  }

  void Place(const char* cls) {
    // Places four items per row, 165 apart across and 64 down. For example, the sixth item
    // (placed_ 5) goes to (185, 84).
    window_.Place(ClassNamed(cls), {20 + 165 * (placed_ % 4), 20 + 64 * (placed_ / 4)});
    ++placed_;
  }
  void Set(const char* item, const char* prop, const std::string& text) {
    // SetPropertyText names no item, so the item is selected first.
    window_.Select(window_.Form().Find(item)->Object);
    ASSERT_TRUE(window_.SetPropertyText(prop, text)) << item << "." << prop;
  }
  std::vector<std::int32_t> CodeHits(const std::string& query, TSearchLogic logic) {
    std::vector<std::int32_t> hits;
    code_.Search(query, logic).MatchingLocations(&hits);
    return hits;
  }

  VisualRig code_;
  VisualRig database_;  // the form's own copy of the same records
  TDesignerWindow window_;
  TempDir dir_;
  int placed_ = 0;
};

TEST_F(Designer, AFormSavedLoadedAndRunFindsWhatTheSameComponentsInCodeFind) {
  // The repeated classes give SQLiteTable1 to SQLiteTable4 in placement order. The first two feed
  // the make's links and the last two feed the search's links.
  for (const char* cls : {"TSQLiteDatabase", "TSQLiteTable", "TSQLiteTable", "TlxMakeTextSQLiteLink",
                          "TlxMakeWordsSQLiteLink", "TlxCache", "TlxMake", "TSQLiteTable", "TSQLiteTable",
                          "TlxTextSQLiteLink", "TlxWordsSQLiteLink", "TlxSearch", "TlxProgressDialog", "TlxRichEdit"}) {
    Place(cls);
  }
  Set("SQLiteDatabase1", "DatabaseName", database_.Path());
  const std::pair<const char*, const char*> tables[] = {
      {"SQLiteTable1", "docs"}, {"SQLiteTable2", "docs_words"}, {"SQLiteTable3", "docs"}, {"SQLiteTable4", "docs_words"}};
  for (const auto& [table, name] : tables) {
    Set(table, "Database", "SQLiteDatabase1");
    Set(table, "TableName", name);
  }
  Set("lxMakeTextSQLiteLink1", "DataSet", "SQLiteTable1");
  // The field names through their picker, as the inspector's button opens it.
  {
    DialogHooks hooks([](QDialog& dialog) {
      auto& form = dynamic_cast<TFieldsForm&>(dialog);
      // Toggles title and then body in the picker. The expected text below is body;title, which is
      // not the toggle order.
      form.Toggle(form.lbFieldNames->row(form.lbFieldNames->findItems("title", Qt::MatchExactly).value(0)));
      form.Toggle(form.lbFieldNames->row(form.lbFieldNames->findItems("body", Qt::MatchExactly).value(0)));
    });
    window_.Select(window_.Form().Find("lxMakeTextSQLiteLink1")->Object);
    window_.EditProperty("FieldNames");
    // Exactly one modal dialog ran, and the hooks are cleared when this block ends.
    EXPECT_EQ(hooks.dialogs, 1);
  }
  EXPECT_EQ(window_.PropertyText("FieldNames"), "body;title");
  Set("lxMakeTextSQLiteLink1", "IndexFieldName", "id");
  Set("lxMakeWordsSQLiteLink1", "DataSet", "SQLiteTable2");
  Set("lxMake1", "TextLink", "lxMakeTextSQLiteLink1");
  Set("lxMake1", "WordsLink", "lxMakeWordsSQLiteLink1");
  Set("lxMake1", "Cache", "lxCache1");
  Set("lxProgressDialog1", "Engine", "lxMake1");
  Set("lxTextSQLiteLink1", "DataSet", "SQLiteTable3");
  Set("lxWordsSQLiteLink1", "DataSet", "SQLiteTable4");
  Set("lxSearch1", "TextLink", "lxTextSQLiteLink1");
  Set("lxSearch1", "WordsLink", "lxWordsSQLiteLink1");
  Set("lxSearch1", "Cache", "lxCache1");
  // A wrong reference is refused with the inspector's error box and changes nothing.
  {
    DialogHooks hooks;
    window_.Select(window_.Form().Find("lxSearch1")->Object);
    EXPECT_FALSE(window_.SetPropertyText("TextLink", "lxCache1"));
    EXPECT_EQ(hooks.errors, std::vector<std::string>{"Invalid property value"});
    EXPECT_EQ(window_.PropertyText("TextLink"), "lxTextSQLiteLink1");
  }
  Set("lxProgressDialog1", "AutoClose", "True");
  Set("lxRichEdit1", "Searcher", "lxSearch1");
  ProcessEvents();
  Screenshot(window_, "designer-form");

  const std::string path = dir_.File("search.lxf");
  // A successful save clears the modified flag. NewForm then empties the form, so the open below
  // must restore everything from the file alone.
  ASSERT_TRUE(window_.SaveForm(path));
  EXPECT_FALSE(window_.IsModified());
  window_.NewForm();
  EXPECT_TRUE(window_.Form().Items().empty());
  ASSERT_TRUE(window_.OpenForm(path));
  // All 14 placed items come back.
  ASSERT_EQ(window_.Form().Items().size(), 14u);
  window_.Select(window_.Form().Find("lxRichEdit1")->Object);
  EXPECT_EQ(window_.PropertyText("Searcher"), "lxSearch1");

  // The progress window would wait for its Close button: the engine runs without it here.
  window_.Select(window_.Form().Find("lxProgressDialog1")->Object);
  ASSERT_TRUE(window_.SetPropertyText("Engine", ""));
  window_.Select(window_.Form().Find("lxMake1")->Object);
  EXPECT_EQ(window_.RunSelected(), "lxMake1: built the index of 60 records");
  // code_ builds its own index, from which the expected hits are read.
  code_.Make().Execute();

  struct Query {
    const char* text;
    const char* logic;
    TSearchLogic code_logic;
  };
  // Each query runs through the form's lxSearch1, set by text, and on code_ with the matching
  // enum. The hit count in the run's message and the location list must both agree, and no query
  // may come back empty.
  const Query queries[] = {{"apple", "slAnd", TSearchLogic::slAnd},
                           {"apple pie", "slAnd", TSearchLogic::slAnd},
                           {"sea river", "slOr", TSearchLogic::slOr},
                           {"app*", "slAnd", TSearchLogic::slAnd},
                           {"fresh water", "slPhrase", TSearchLogic::slPhrase},
                           {"word17", "slAnd", TSearchLogic::slAnd}};
  for (const Query& q : queries) {
    SCOPED_TRACE(q.text);
    Set("lxSearch1", "SearchFor", q.text);
    Set("lxSearch1", "SearchLogic", q.logic);
    const std::vector<std::int32_t> expected = CodeHits(q.text, q.code_logic);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(window_.RunSelected(), "lxSearch1: " + std::to_string(expected.size()) + " hits");
    std::vector<std::int32_t> hits;
    // Reads the locations straight from the live component behind the selection.
    dynamic_cast<TlxSearch*>(window_.Selected().Component)->MatchingLocations(&hits);
    EXPECT_EQ(hits, expected);
  }
  ProcessEvents();
  Screenshot(window_, "designer-loaded");
}

TEST_F(Designer, PaletteShowsEveryPageAndAClickOnTheFormPlacesTheArmedClass) {
  QStringList pages;
  // Collects every tab title of the palette so that each page can be checked by name.
  for (int i = 0; i < window_.Palette()->count(); ++i) pages << window_.Palette()->tabText(i);
  for (const char* page : {"Lexhound2", "SQLite", "PostgreSQL", "Data Access", "LH2 Drivers", "SSI", "Apollo", "ODBCExpress"}) {
    EXPECT_TRUE(pages.contains(page)) << page;
  }
  auto* make_button = window_.Palette()->findChild<QToolButton*>("TlxMake");
  ASSERT_NE(make_button, nullptr);
  EXPECT_FALSE(make_button->icon().isNull());
  EXPECT_FALSE(window_.Palette()->findChild<QToolButton*>("TlxTable")->isEnabled());  // known by name only

  make_button->click();
  EXPECT_EQ(window_.Armed(), &ClassNamed("TlxMake"));
  // A left press at (120, 80) on the surface places the armed class there. The test then checks
  // the item's X, that the new item is selected and that the armed class is cleared.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(120, 80), window_.Surface()->mapToGlobal(QPointF(120, 80)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.Surface(), &press);
  ASSERT_EQ(window_.Form().Items().size(), 1u);
  EXPECT_EQ(window_.Form().Items()[0].X, 120);
  EXPECT_EQ(window_.Selected().Name(), "lxMake1");
  EXPECT_EQ(window_.Armed(), nullptr);
  // The inspector lists the make's properties with their texts.
  ProcessEvents();
  QStringList rows;
  for (int row = 0; row < window_.Inspector()->rowCount(); ++row) rows << window_.Inspector()->item(row, 0)->text();
  EXPECT_EQ(rows.front(), "Name");
  EXPECT_TRUE(rows.contains("WordDelims"));
  // These are the default delimiters as the inspector shows them.
  EXPECT_EQ(window_.PropertyText("WordDelims"), " ,.;:?![]{}()<>/+-*=\\|_&#%$@^^~`\"'^M^J^I");

  // A visual class gets a widget parented to the surface. Deleting it leaves only the make.
  window_.Place(ClassNamed("TlxRichEdit"), {200, 40});
  EXPECT_NE(window_.Selected().Widget, nullptr);
  EXPECT_EQ(window_.Selected().Widget->parentWidget(), window_.Surface());
  window_.DeleteSelected();
  EXPECT_EQ(window_.Form().Items().size(), 1u);
}

TEST(DesignLibraries, LoadsEveryPackageLibraryOfAFolderAndReportsTheOnesThatFail) {
  // Loads the registry first, so the count below is taken after every linked package has
  // registered.
  LoadedRegistry();
  const std::size_t packages = DesignPackages().size();
  // The packages beside the design library are the ones this test links: loading them adds none twice.
  EXPECT_EQ(LoadDesignLibraries(DesignLibraryFolder()), std::vector<std::string>{});
  EXPECT_EQ(DesignPackages().size(), packages);
  TempDir dir;
  {
    // A file with a library's name but no library contents. It is closed when this scope ends.
    TFileStream junk(dir.File("liblxRegBroken.so.2.2"), TFileMode::fmCreate);
    junk.Write("not a library", 13);
  }
  // A library is tried once, under its versioned name or through the link to it.
  std::filesystem::create_symlink("liblxRegBroken.so.2.2", dir.File("liblxRegBroken.so"));
  const auto failures = LoadDesignLibraries(dir.Path().string());
  // There is one failure, not two, and its text names the library. The failed file adds no
  // package.
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("liblxRegBroken.so"), std::string::npos);
  EXPECT_EQ(DesignPackages().size(), packages);
}

}  // namespace
}  // namespace lexhound::test
