/*
 * Checks how a setup script becomes a tree of groups and entries, how an entry's settings merge
 * with those of its enclosing groups, and how the Zip, Src and Dst settings compose archive and
 * destination paths. Each case loads its text with TStringList::SetText and TScriptTree::Load,
 * then compares the tree through Dump or the path helpers.
 */
#include <gtest/gtest.h>

#include "setup/SetupScript.h"

namespace lexhound {
namespace {

// The tree as one line per node: depth dots, the text and the own settings' comma text.
std::string Dump(const TScriptTree& tree) {
  // Depth is the number of Parent links up to a top-level node. For example, b.bpl sits under Sub
  // under Top, so it gets depth 2 and prints as "..b.bpl".
  std::string out;
  tree.ForEach([&](TScriptNode& node) {
    int depth = 0;
    for (const TScriptNode* at = node.Parent; at != nullptr; at = at->Parent) ++depth;
    out += std::string(static_cast<std::size_t>(depth), '.') + node.Text;
    // A bare "|" gives an entry an empty list rather than none, so " {}" tells it apart from an
    // entry that has no settings at all.
    if (node.Settings) out += " {" + node.Settings->CommaText() + "}";
    out += "\n";
  });
  return out;
}

TEST(SetupScriptTest, ParsesGroupsEntriesSettingsAndComments) {
  const struct {
    const char* script;
    const char* tree;
  } cases[] = {
      {"+Top | ZipRoot=x\n  a.pas\n  +Sub | Compiler=d7, Driver=f\n    b.bpl | Requires=vcl70\n  -\n  "
       "c.txt\n-\nd.txt\n",
       "Top {ZipRoot=x}\n.a.pas\n.Sub {Compiler=d7,Driver=f}\n..b.bpl {Requires=vcl70}\n.c.txt\nd.txt\n"},
      {"; comment\n\n   \n  e.txt  \n", "e.txt\n"},
      {"-\n-\nf.txt\n", "f.txt\n"},          // "-" at the top level changes nothing
      {"+Open\ng.txt\n", "Open\n.g.txt\n"},  // a group never closed runs to the end
      {"+Empty\n", "Empty\n"},               // an opener on the last line: an empty group
      {"h.txt | \"DstPath=Program Files\\x\",Int=yes\n", "h.txt {\"DstPath=Program Files\\x\",Int=yes}\n"},
      {"i.txt |\n", "i.txt {}\n"},  // "|" alone gives an empty settings list
      {"- ignored rest\nj.txt\n", "j.txt\n"},
  };
  for (const auto& [script, tree] : cases) {
    TStringList lines;
    lines.SetText(script);
    // A fresh tree for each case, so no nodes carry over from the case before.
    TScriptTree parsed;
    parsed.Load(lines);
    EXPECT_EQ(Dump(parsed), tree) << script;
  }
}

TEST(SetupScriptTest, MergedSettingsTakeTheNearestNonEmptyValue) {
  TStringList lines;
  lines.SetText(
      "+Top | ZipRoot=r, SrcPath=top, Driver=f\n"
      "  +Mid | Driver=, ZipPath=mid\n"
      "    plain.txt\n"
      "    own.txt | ZipPath=own, Compiler=d7\n"
      "  -\n"
      "-\n");
  TScriptTree tree;
  tree.Load(lines);
  // First() is Top and its first child is Mid; Mid's children are plain.txt and then own.txt.
  const TScriptNode& mid = *tree.First()->Children[0];
  TStringList merged;
  // plain.txt has no settings of its own, so the merged list starts with Mid's entries and then
  // Top's, nearest group first. Duplicate names such as Driver are kept.
  MergedSettings(*mid.Children[0], merged);
  EXPECT_EQ(merged.CommaText(), "Driver=,ZipPath=mid,ZipRoot=r,SrcPath=top,Driver=f");
  // The lookup ignores case, and the first match in the list wins.
  EXPECT_EQ(merged.Values("driver"), "");  // the nearer empty value hides the group's
  MergedSettings(*mid.Children[1], merged);
  // The second call replaces the list's contents; nothing from plain.txt's merge is left in it.
  EXPECT_EQ(merged.CommaText(), "ZipPath=own,Compiler=d7,Driver=,ZipRoot=r,SrcPath=top,Driver=f");
  EXPECT_EQ(merged.Values("ZipPath"), "own");
}

TEST(SetupScriptTest, PathCompositionFallsBackAndDropsNoFolderMarks) {
  const TReplacements replacements = {{"<system>", "c:\\windows\\system32"}, {"<windows>", "c:\\windows"}};
  const struct {
    const char* settings;
    const char* zip_rel;
    const char* dst_rel;
    const char* zip_file;
    const char* dst_file;
  } cases[] = {
      {"ZipRoot=c:\\lh,ZipPath=d7", "d7\\x.bpl", "d7\\x.bpl", "c:\\lh\\d7\\x.bpl", "c:\\lh\\d7\\x.bpl"},
      {"SrcRoot=c:\\lh,SrcPath=src", "src\\x.bpl", "src\\x.bpl", "c:\\lh\\src\\x.bpl", "c:\\lh\\src\\x.bpl"},
      {"ZipRoot=c:\\lh,ZipPath=d7,DstRoot=<system>,DstPath=!", "d7\\x.bpl", "x.bpl", "c:\\lh\\d7\\x.bpl",
       "c:\\windows\\system32\\x.bpl"},
      {"ZipRoot=c:\\lh,ZipName=y.bpl,DstRoot=<windows>", "y.bpl", "y.bpl", "c:\\lh\\y.bpl",
       "c:\\windows\\y.bpl"},
      {"ZipRoot=!,ZipPath=!", "x.bpl", "x.bpl", "x.bpl", "x.bpl"},
      {"", "x.bpl", "x.bpl", "\\x.bpl", "\\x.bpl"},  // no root: the path starts at the drive's top
      {"ZipRoot=c:\\lh,ZipPath=a,DstPath=b\\c", "a\\x.bpl", "b\\c\\x.bpl", "c:\\lh\\a\\x.bpl",
       "c:\\lh\\b\\c\\x.bpl"},
  };
  // Dst falls back to Zip when unset, as in case one. Src stands in for Zip when no Zip settings
  // are given. "!" drops a level. ZipName renames both paths. Roots such as <system> go through
  // the replacements.
  for (const auto& c : cases) {
    TStringList settings;
    settings.SetCommaText(c.settings);
    EXPECT_EQ(ZipRelPath("x.bpl", settings), c.zip_rel) << c.settings;
    EXPECT_EQ(DstRelPath("x.bpl", settings), c.dst_rel) << c.settings;
    EXPECT_EQ(ZipFilePath("x.bpl", settings, replacements), c.zip_file) << c.settings;
    EXPECT_EQ(DstFilePath("x.bpl", settings, replacements), c.dst_file) << c.settings;
  }
}

}  // namespace
}  // namespace lexhound
