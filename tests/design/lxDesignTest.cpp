// The property tables of the registered classes and the standard editors over them.

#include <QWidget>

#include "DesignRig.h"
#include "engine/lxCache.h"
#include "drivers/lxSQLite/lxSQLite.h"
#include "links/lxDS.h"
#include "search/lxRank.h"
#include "visual/VisualRig.h"

namespace lexhound::test {
namespace {

// Every published property of every class that can be created reads back what it was given.
TEST(PropertyTables, EveryWritablePropertyTakesBackItsOwnValue) {
  // Only the form is passed as owner to each Create call, and it outlives every object made in the
  // loop.
  TComponent form;
  for (const TDesignClass* cls : LoadedRegistry().Classes()) {
    // Classes registered by name alone report CanCreate false; creating one of them, such as
    // TlxTable, throws, so they are skipped.
    if (!cls->CanCreate()) continue;
    SCOPED_TRACE(cls->Name());
    const TDesignObject object = cls->Create(&form, nullptr);
    // Ownership of the created widget is taken before the ASSERT below, so a failing assertion
    // that leaves the test early still frees it.
    std::unique_ptr<QWidget> widget(object.Widget);
    ASSERT_TRUE(object);
    const auto props = cls->AllProperties();
    EXPECT_FALSE(props.empty());
    for (const TPropInfo* prop : props) {
      SCOPED_TRACE(prop->Name);
      // The value is read before the Set check, so read-only properties are still read once and
      // then skipped.
      const TPropertyValue value = prop->Get(object);
      if (!prop->Set) continue;
      // Writes back exactly what was read: a property reading 3 must still read 3 afterwards, so
      // no test value per type is needed.
      prop->Set(object, value);
      EXPECT_EQ(prop->Get(object), value);
    }
  }
}

TEST(PropertyTables, DescendantsListInheritedPropertiesFirstWithoutDuplicates) {
  const TDesignClass& search = DesignClassOf(TlxSearch::StaticClass());
  std::vector<std::string> names;
  for (const TPropInfo* prop : search.AllProperties()) names.push_back(prop->Name);
  // Inherited properties come first, so the first name must be one declared by an ancestor.
  EXPECT_EQ(names.front(), "Params");
  // A sorted copy is checked for equal neighbours, which means a repeated name; the unsorted names
  // stay in list order for the front and find checks.
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  for (const char* name : {"TextLink", "WordsLink", "Cache", "AnyChar", "OneChar", "Tokens", "RankMode", "SearchFor"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  // The lookup is expected to ignore case, giving one entry for both spellings.
  EXPECT_EQ(search.FindProperty("searchfor"), search.FindProperty("SearchFor"));
}

TEST(StandardEditors, TextsByTypeAndTheInvalidValueError) {
  TComponent form;
  auto* search = MakeOwned<TlxSearch>(form);
  auto* link = MakeOwned<TlxTextSQLiteLink>(form);
  // The link and cache are named so the component-reference editors can resolve them from text.
  link->SetName("TextLink1");
  auto* cache = MakeOwned<TlxCache>(form);
  cache->SetName("Cache1");
  CountingDesigner designer(form);
  struct Row {
    const char* property;
    const char* text;
    const char* shown;  // null: refused with the invalid-property-value error, value kept
  };
  // Rows run in order on one search, so refused rows must keep what earlier rows stored: "4x" is
  // refused while MinWordLen is 4 from " 4 ", which was trimmed. Enum and component names match
  // regardless of case ("SLNOT" shows as "slNot", "cache1" finds Cache1). Sets show without
  // spaces. "Cache1" names a component of the wrong type for TextLink. Version is read-only.
  const Row rows[] = {
      {"MinWordLen", "3", "3"},
      {"MinWordLen", " 4 ", "4"},
      {"MinWordLen", "4x", nullptr},
      {"MinWordLen", "", nullptr},
      {"SearchLogic", "slOr", "slOr"},
      {"SearchLogic", "SLNOT", "slNot"},
      {"SearchLogic", "slXor", nullptr},
      {"SearchOptions", "[soLazyPhrase, soNavReverse]", "[soLazyPhrase,soNavReverse]"},
      {"SearchOptions", "[]", "[]"},
      {"SearchOptions", "[soFast]", nullptr},
      {"SearchOptions", "soLazyPhrase", nullptr},
      {"WordPairs", "True", "True"},
      {"WordPairs", "yes", nullptr},
      {"TextLink", "TextLink1", "TextLink1"},
      {"TextLink", "Cache1", nullptr},
      {"TextLink", "", ""},
      {"Cache", "cache1", "Cache1"},
      {"SearchFor", "apple pie", "apple pie"},
      {"Version", "3", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.property) + " <- '" + row.text + "'");
    auto editor = EditorOf(designer, *search, row.property);
    const std::string before = editor->GetValue();
    // Each accepted row must add exactly one modification notice; each refused row must add none.
    const int notices = designer.modified;
    if (row.shown == nullptr) {
      try {
        editor->SetValue(row.text);
        ADD_FAILURE() << "accepted";
      } catch (const EPropertyError& e) {
        EXPECT_STREQ(e.what(), "Invalid property value");
      }
      EXPECT_EQ(editor->GetValue(), before);
      EXPECT_EQ(designer.modified, notices);
    } else {
      editor->SetValue(row.text);
      EXPECT_EQ(editor->GetValue(), row.shown);
      EXPECT_EQ(designer.modified, notices + 1);
    }
  }
  // The final state comes from the last accepted row for each property: "cache1" set Cache, and
  // the empty text cleared TextLink.
  EXPECT_EQ(search->Cache(), cache);
  EXPECT_EQ(search->TextLink(), nullptr);
  // Version still reads its own value after "3" was refused.
  EXPECT_EQ(EditorOf(designer, *search, "Version")->GetValue(), "2.2");
  EXPECT_TRUE(EditorOf(designer, *search, "Version")->GetAttributes().Contains(TPropertyAttribute::paReadOnly));
  // Only components of the link's type are offered, so Cache1 is not listed.
  const auto links = EditorOf(designer, *search, "TextLink")->GetValues();
  EXPECT_EQ(links, std::vector<std::string>{"TextLink1"});
}

}  // namespace
}  // namespace lexhound::test
