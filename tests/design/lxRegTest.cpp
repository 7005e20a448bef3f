// What each design package registers: its page, its classes in order, its pictures; and the engine
// package's property editors.

#include <algorithm>
#include <set>

#include "DesignRig.h"
#include "visual/VisualRig.h"
#include "engine/lxMake.h"
#include "links/lxDS.h"
#include "search/lxCntrlr.h"
#include "search/lxMatch.h"
#include "search/lxRank.h"

namespace lexhound::test {
namespace {

// Linear search by exact name; a package that is not found gives nullptr, which callers assert
// against.
const TDesignPackage* Package(const std::string& name) {
  for (const TDesignPackage* package : DesignPackages()) {
    if (package->Name == name) return package;
  }
  return nullptr;
}

// Registers one package alone into a fresh registry (drawing its pictures needs the application).
struct PackageRegistration {
  // The Loading guard lives only to the end of the constructor body, around the one Register call.
  // The registry member is already built at that point, because members are initialized before the
  // body runs.
  explicit PackageRegistration(const TDesignPackage& package) {
    EnsureApplication();
    TDesignRegistry::Loading loading(registry);
    package.Register();
  }
  TDesignRegistry registry;
};

struct PackageCase {
  const char* name;
  const char* description;
  const char* page;
  std::vector<std::string> classes;
  // Pictures beyond one per class.
  std::vector<std::string> extra_pictures;
};

// Built once on first call and returned by reference, so the table is shared by every test that
// calls this.
const std::vector<PackageCase>& PackageCases() {
  static const std::vector<PackageCase> cases = {
      {"lxReg",
       "Corvale Labs Lexhound 2",
       "Lexhound2",
       {"TlxMake", "TlxUpdate", "TlxSearch", "TlxCache", "TlxMatchMaker", "TlxProgressDialog", "TlxAccept", "TlxRichEdit",
        "TlxHints", "TlxClientUpdate", "TlxServerUpdate", "TlxController", "TlxConvert", "TlxAppend", "TlxUpdateDialog"},
       {"TLXBITS", "TLXTABLE"}},
      {"lxRegSQLite",
       "Corvale Labs Lexhound 2 SQLite Drivers",
       "SQLite",
       {"TlxMakeTextSQLiteLink", "TlxMakeWordsSQLiteLink", "TlxTextSQLiteLink", "TlxWordsSQLiteLink", "TlxSQLiteTable"},
       {}},
      {"lxRegFF",
       "Corvale Labs Lexhound 2 FlashFiler Drivers",
       "FlashFiler Client",
       {"TlxMakeTextFFLink", "TlxMakeWordsFFLink", "TlxTextFFLink", "TlxWordsFFLink", "TlxffTable"},
       {}},
      {"lxRegDBI",
       "Corvale Labs Lexhound 2 DBISAM Drivers",
       "DBISAM",
       {"TlxMakeTextDBISAMLink", "TlxMakeWordsDBISAMLink", "TlxTextDBISAMLink", "TlxWordsDBISAMLink", "TlxDBISAMTable"},
       {}},
      {"lxRegADS",
       "Corvale Labs Lexhound 2 Advantage Drivers",
       "Advantage",
       {"TlxMakeTextADSLink", "TlxMakeWordsADSLink", "TlxTextADSLink", "TlxWordsADSLink", "TlxAdsTable"},
       {}},
      {"lxRegSQLiteSQL",
       "Corvale Labs Lexhound 2 SQLite SQL Drivers",
       "SQLite",
       {"TlxMakeTextSQLiteSQLLink", "TlxMakeWordsSQLiteSQLLink", "TlxTextSQLiteSQLLink", "TlxWordsSQLiteSQLLink"},
       {}},
      {"lxRegPG",
       "Corvale Labs Lexhound 2 PostgreSQL Drivers",
       "PostgreSQL",
       {"TlxMakeTextPGLink", "TlxMakeWordsPGLink", "TlxTextPGLink", "TlxWordsPGLink", "TlxPGQuery"},
       {}},
      {"lxRegIBX",
       "Corvale Labs Lexhound 2 IBX Drivers",
       "InterBase",
       {"TlxMakeTextIBXLink", "TlxMakeWordsIBXLink", "TlxTextIBXLink", "TlxWordsIBXLink"},
       {}},
      {"lxRegADO",
       "Corvale Labs Lexhound 2 ADO Drivers",
       "ADO",
       {"TlxMakeTextADOLink", "TlxMakeWordsADOLink", "TlxTextADOLink", "TlxWordsADOLink"},
       {}},
      {"lxRegDBX",
       "Corvale Labs Lexhound 2 DBX Drivers",
       "DBExpress",
       {"TlxMakeTextDBXLink", "TlxMakeWordsDBXLink", "TlxTextDBXLink", "TlxWordsDBXLink"},
       {}},
      {"lxRegDOA",
       "Corvale Labs Lexhound 2 DOA Drivers",
       "LH2 Drivers",
       {"TlxMakeTextDOALink", "TlxMakeWordsDOALink", "TlxTextDOALink", "TlxWordsDOALink", "TlxOracleDataSet"},
       {}},
      {"lxRegData", "SQLite data access", "Data Access", {"TSQLiteDatabase", "TSQLiteTable", "TSQLiteQuery", "TDataSource"}, {}},
      {"lxRegTpz",
       "Corvale Labs Lexhound 2 Topaz Drivers",
       "SSI",
       {"TlxMakeTextTopazLink", "TlxMakeWordsTopazLink", "TlxTextTopazLink", "TlxWordsTopazLink", "TlxTzDbf"},
       {}},
      {"lxRegApo",
       "Corvale Labs Lexhound 2 Apollo Drivers",
       "Apollo",
       {"TlxMakeTextApolloLink", "TlxMakeWordsApolloLink", "TlxTextApolloLink", "TlxWordsApolloLink", "TlxApolloTable"},
       {}},
      {"lxRegOE",
       "Corvale Labs Lexhound 2 ODBC Express Drivers",
       "ODBCExpress",
       {"TlxMakeTextOELink", "TlxMakeWordsOELink", "TlxTextOELink", "TlxWordsOELink", "TlxOEDataSet"},
       {}},
  };
  return cases;
}

TEST(DesignPackages, EachRegistersItsPageAndClassesInOrderWithAPicturePerClass) {
  LoadedRegistry();
  for (const PackageCase& c : PackageCases()) {
    SCOPED_TRACE(c.name);
    const TDesignPackage* package = Package(c.name);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->Description, c.description);
    PackageRegistration loaded(*package);
    // One package registers one palette page.
    ASSERT_EQ(loaded.registry.Pages().size(), 1u);
    EXPECT_EQ(loaded.registry.Pages()[0].Page, c.page);
    std::vector<std::string> names;
    for (const TDesignClass* cls : loaded.registry.Pages()[0].Classes) names.push_back(cls->Name());
    EXPECT_EQ(names, c.classes);

    std::set<std::string> expected(c.extra_pictures.begin(), c.extra_pictures.end());
    for (std::string name : c.classes) {
      // Expected picture names are class names in upper case; the cast to unsigned char keeps
      // std::toupper defined for negative char values.
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      expected.insert(name);
    }
    std::set<std::string> pictures;
    // Names go into a set, so picture order does not matter. Each picture must be 24 by 24 with
    // between 2 and 16 colours.
    for (const auto& [name, image] : package->Pictures()) {
      pictures.insert(name);
      EXPECT_EQ(image.size(), QSize(24, 24)) << name;
      EXPECT_LE(image.colorCount(), 16) << name;
      EXPECT_GT(image.colorCount(), 1) << name;
    }
    EXPECT_EQ(pictures, expected);
  }
}

// The BDE package's classes are known by name alone, and TlxTable, which the engine's package
// pictures, has no picture here.
TEST(DesignPackages, BorlandDriversAreRegisteredByNameWithoutATableClassPicture) {
  const TDesignPackage* package = Package("lxRegBor");
  ASSERT_NE(package, nullptr);
  EXPECT_EQ(package->Description, "Corvale Labs Lexhound 2 Borland Drivers");
  PackageRegistration loaded(*package);
  ASSERT_EQ(loaded.registry.Pages().size(), 1u);
  EXPECT_EQ(loaded.registry.Pages()[0].Page, "LH2 Drivers");
  std::vector<std::string> names;
  // Every class in this package is a name without a class behind it, so none can be created.
  for (const TDesignClass* cls : loaded.registry.Pages()[0].Classes) {
    names.push_back(cls->Name());
    EXPECT_FALSE(cls->CanCreate());
    EXPECT_EQ(cls->Class(), nullptr);
  }
  const std::vector<std::string> expected = {
      "TlxMakeTextTableLink", "TlxMakeWordsTableLink", "TlxTextTableLink",   "TlxWordsTableLink",  "TlxMakeTextBDELink",
      "TlxMakeWordsBDELink",  "TlxTextBDELink",        "TlxWordsBDELink",    "TlxMakeTextQueryLink", "TlxMakeWordsQueryLink",
      "TlxTextQueryLink",     "TlxWordsQueryLink",     "TlxTable"};
  EXPECT_EQ(names, expected);
  const auto pictures = package->Pictures();
  // Twelve pictures for thirteen classes: every class but TlxTable has one.
  EXPECT_EQ(pictures.size(), 12u);
  EXPECT_EQ(pictures.count("TLXTABLE"), 0u);
  EXPECT_EQ(pictures.count("TLXWORDSQUERYLINK"), 1u);
  TComponent form;
  // Creating the name-only class throws instead of returning an empty object.
  EXPECT_THROW(loaded.registry.FindClass("TlxTable")->Create(&form, nullptr), Exception);
}

// Packages that share a page add to it instead of making a second one.
// A driver publishes the settings its library has: Advantage has no transactions.
TEST(DesignPackages, TransactionsArePublishedWhereTheLibraryHasThem) {
  LoadedRegistry();
  const struct {
    const char* link;
    bool published;
  } cases[] = {{"TlxWordsSQLiteLink", true}, {"TlxWordsFFLink", true}, {"TlxMakeWordsDBISAMLink", true},
               {"TlxWordsADSLink", false}, {"TlxMakeWordsADSLink", false},
               {"TlxWordsDOALink", false}, {"TlxMakeWordsDBXLink", true}};
  // Both lookups must agree: scanning the full property list by exact name, and FindProperty with
  // a lower-case name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const TDesignClass* cls = FindDesignClass(c.link);
    ASSERT_NE(cls, nullptr);
    const auto props = cls->AllProperties();
    const bool listed = std::any_of(props.begin(), props.end(),
                                    [](const TPropInfo* p) { return p->Name == "Transactions"; });
    EXPECT_EQ(listed, c.published);
    EXPECT_EQ(cls->FindProperty("transactions") != nullptr, c.published);
  }
}

TEST(DesignPackages, AllPackagesTogetherMakeOnePagePerName) {
  std::set<std::string> pages;
  for (const TPaletteEntry& entry : LoadedRegistry().Pages()) {
    // insert returns false in .second when the page is already in the set, which flags a page
    // listed twice.
    EXPECT_TRUE(pages.insert(entry.Page).second) << entry.Page;
  }
  EXPECT_EQ(pages, (std::set<std::string>{"Lexhound2", "SQLite", "FlashFiler Client", "DBISAM", "Advantage",
                                          "DBExpress", "PostgreSQL", "InterBase", "Data Access", "LH2 Drivers",
                                          "SSI", "Apollo", "ODBCExpress", "ADO"}));
  for (const TPaletteEntry& entry : LoadedRegistry().Pages()) {
    if (entry.Page == "SQLite") {
      // Nine is the five classes of lxRegSQLite plus the four of lxRegSQLiteSQL, both on the
      // "SQLite" page.
      EXPECT_EQ(entry.Classes.size(), 9u);  // both SQLite drivers
    }
  }
}

TEST(DesignPackages, EngineRegistersTheNineEditorsInOrder) {
  PackageRegistration loaded(*Package("lxReg"));
  struct Row {
    const char* property;
    const char* cls;
    TTypeKind type;
    const char* editor;
  };
  // Registration order, not grouped by class: OneChar comes sixth, apart from AnyChar.
  const Row expected[] = {
      {"AnyChar", "TlxWildSearch", TTypeKind::tkChar, "TlxWildCardProperty"},
      {"FieldNames", "TlxTextDataSetLink", TTypeKind::tkStrings, "TlxFieldNamesProperty"},
      {"IndexFieldName", "TlxTextDataSetLink", TTypeKind::tkString, "TlxIndexFieldNameProperty"},
      {"FieldNames", "TlxMatchMaker", TTypeKind::tkStrings, "TlxMatchMakerFieldNamesProperty"},
      {"Tokens", "TlxLogicSearch", TTypeKind::tkStrings, "TlxTokensProperty"},
      {"OneChar", "TlxWildSearch", TTypeKind::tkChar, "TlxWildCardProperty"},
      {"SubFieldNames", "TlxTextDataSetLink", TTypeKind::tkStrings, "TlxSubFieldNamesProperty"},
      {"WordDelims", "TlxEngine", TTypeKind::tkString, "TlxWordDelimsProperty"},
      {"FieldNames", "TlxController", TTypeKind::tkStrings, "TlxControllerFieldNamesProperty"},
  };
  const auto& editors = loaded.registry.Editors();
  ASSERT_EQ(editors.size(), std::size(expected));
  for (std::size_t i = 0; i < editors.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(editors[i].Name, expected[i].property);
    EXPECT_EQ(editors[i].Class->Name(), expected[i].cls);
    EXPECT_EQ(editors[i].Type, expected[i].type);
    EXPECT_EQ(editors[i].Editor.Name, expected[i].editor);
    // Each registered property exists with the registered type on the registered class.
    const TDesignClass* cls = FindDesignClass(expected[i].cls);
    ASSERT_NE(cls, nullptr);
    // Each registered editor must name a property that the class really has, with the registered
    // type kind.
    const TPropInfo* prop = cls->FindProperty(expected[i].property);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->Kind, expected[i].type);
  }
}

TEST(DesignPackages, AnEditorServesTheRegisteredClassAndItsDescendantsOnly) {
  TDesignRegistry& registry = LoadedRegistry();
  struct Row {
    const TClass& cls;
    const char* property;
    const char* editor;
  };
  // A TlxSearch is served by editors registered on other classes, such as TlxWildSearch for
  // AnyChar and TlxEngine for WordDelims. SearchFor has no registered editor and gets
  // TStringProperty; OmitList gets TPropertyEditor. TlxMake shares the WordDelims editor.
  const Row rows[] = {
      {TlxSearch::StaticClass(), "AnyChar", "TlxWildCardProperty"},
      {TlxSearch::StaticClass(), "Tokens", "TlxTokensProperty"},
      {TlxSearch::StaticClass(), "WordDelims", "TlxWordDelimsProperty"},
      {TlxSearch::StaticClass(), "SearchFor", "TStringProperty"},
      {TlxMake::StaticClass(), "WordDelims", "TlxWordDelimsProperty"},
      {TlxMake::StaticClass(), "OmitList", "TPropertyEditor"},
      {TlxMatchMaker::StaticClass(), "FieldNames", "TlxMatchMakerFieldNamesProperty"},
      {TlxController::StaticClass(), "FieldNames", "TlxControllerFieldNamesProperty"},
      {TlxTextDataSetLink::StaticClass(), "FieldNames", "TlxFieldNamesProperty"},
      {TlxTextDataSetLink::StaticClass(), "SubFieldNames", "TlxSubFieldNamesProperty"},
      {TlxTextDataSetLink::StaticClass(), "IndexFieldName", "TlxIndexFieldNameProperty"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.cls.Name() + "." + row.property);
    const TDesignClass& cls = DesignClassOf(row.cls);
    const TPropInfo* prop = cls.FindProperty(row.property);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(registry.EditorFor(cls, *prop).Name, row.editor);
  }
}

}  // namespace
}  // namespace lexhound::test
