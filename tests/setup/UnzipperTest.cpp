/*
 * Exercises TUnzipper on an archive written by WriteZip. SetFileName reads the item list,
 * Items(i).Tagged marks what to extract, and SetBaseDirectory sets where ExtractTaggedFiles
 * writes, with item and archive progress callbacks that can abort. Other tests cover extraction of
 * one item to memory by name, refusal of names that escape the base folder, and errors for files
 * that are not archives.
 */
#include <gtest/gtest.h>

#include "setup/SetupRig.h"
#include "setup/Unzipper.h"
#include "support/TestSupport.h"

namespace lexhound {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

class UnzipperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The items include a folder entry and an empty file. The 200000-byte item is large enough to
    // report progress more than once.
    test::WriteZip(archive_, {{"filelist.txt", "+Top\n"},
                              {"d7/", ""},
                              {"d7/lx20r70r.bpl", std::string(200000, 'r')},
                              {"Source/lxBase.int", "unit lxBase;"},
                              {"empty.txt", ""}});
  }

  test::TempDir dir_;
  // Declared after dir_, since it is built from dir_'s path.
  fs::path archive_ = dir_.Path() / "lh220d7.zip";
};

TEST_F(UnzipperTest, ListsItemsAndExtractsOneToMemoryByName) {
  TUnzipper zip;
  zip.SetFileName(archive_);
  // The folder entry "d7/" counts as an item.
  ASSERT_EQ(zip.Count(), 5);
  EXPECT_EQ(zip.Items(2).FileName, "d7/lx20r70r.bpl");
  EXPECT_EQ(zip.Items(2).UncompressedSize, 200000u);
  EXPECT_FALSE(zip.Items(2).Tagged);

  TMemoryStream stream;
  // The name is matched without regard to case.
  ASSERT_TRUE(zip.ExtractToStream("SOURCE/LXBASE.INT", stream));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), stream.Size()), "unit lxBase;");
  TMemoryStream untouched;
  EXPECT_FALSE(zip.ExtractToStream("readme.txt", untouched));
  // A name that is not found leaves the stream empty.
  EXPECT_EQ(untouched.Size(), 0);
  EXPECT_FALSE(TUnzipper().ExtractToStream("filelist.txt", untouched));  // no archive given
}

TEST_F(UnzipperTest, ExtractsTaggedItemsOnlyWithTheirFoldersAndReportsProgress) {
  TUnzipper zip;
  zip.SetFileName(archive_);
  const fs::path base = dir_.Path() / "install";
  // An existing file at the destination is overwritten.
  test::WriteFile(base / "d7" / "lx20r70r.bpl", "old contents");
  zip.Items(2).Tagged = true;
  zip.Items(3).Tagged = true;
  zip.Items(4).Tagged = true;
  zip.SetBaseDirectory(base);
  std::vector<std::string> items;
  std::vector<double> archive_percents;
  zip.OnItemProgress = [&](const TZipItem& item, double, bool& abort) {
    EXPECT_FALSE(abort);
    // An item can report several times; only a change of name is recorded, which gives the order
    // in which items are extracted.
    if (items.empty() || items.back() != item.FileName) items.push_back(item.FileName);
  };
  zip.OnArchiveProgress = [&](double percent, bool&) { archive_percents.push_back(percent); };
  zip.ExtractTaggedFiles();

  // Only the tagged items are reported, in archive order. filelist.txt and the folder entry are
  // never written.
  EXPECT_EQ(items, (std::vector<std::string>{"d7/lx20r70r.bpl", "Source/lxBase.int", "empty.txt"}));
  EXPECT_EQ(ReadFile(base / "d7" / "lx20r70r.bpl"), std::string(200000, 'r'));
  EXPECT_EQ(ReadFile(base / "Source" / "lxBase.int"), "unit lxBase;");
  EXPECT_TRUE(fs::exists(base / "empty.txt"));
  EXPECT_FALSE(fs::exists(base / "filelist.txt"));
  ASSERT_GE(archive_percents.size(), 3u);  // the large item reports more than once
  EXPECT_TRUE(std::is_sorted(archive_percents.begin(), archive_percents.end()));
  EXPECT_DOUBLE_EQ(archive_percents.back(), 100.0);
}

TEST_F(UnzipperTest, AbortFromEitherReportStopsTheExtraction) {
  for (const bool from_item : {true, false}) {
    TUnzipper zip;
    zip.SetFileName(archive_);
    zip.Items(2).Tagged = true;
    zip.Items(3).Tagged = true;
    const fs::path base = dir_.Path() / (from_item ? "item" : "archive");
    zip.SetBaseDirectory(base);
    if (from_item) {
      zip.OnItemProgress = [](const TZipItem&, double, bool& abort) { abort = true; };
    } else {
      zip.OnArchiveProgress = [](double, bool& abort) { abort = true; };
    }
    EXPECT_THROW(zip.ExtractTaggedFiles(), EUnzipAbort) << from_item;
    // The abort comes at the first report, so the second tagged item is never written.
    EXPECT_FALSE(fs::exists(base / "Source" / "lxBase.int")) << from_item;
  }
}

TEST_F(UnzipperTest, RefusesItemsThatWouldLeaveTheBaseDirectory) {
  for (const std::string name : {"../escaped.txt", "a/../../escaped.txt", "/tmp/escaped.txt"}) {
    const fs::path evil = dir_.Path() / "evil.zip";
    // The items are stored rather than deflated, and each name is written exactly as given.
    test::WriteZip(evil, {{name, "x"}}, true);
    TUnzipper zip;
    zip.SetFileName(evil);
    zip.Items(0).Tagged = true;
    // The base folder is two levels deep, so a single "../" or a doubled one would reach a folder
    // that is checked below.
    zip.SetBaseDirectory(dir_.Path() / "base" / "inner");
    EXPECT_THROW(zip.ExtractTaggedFiles(), EUnzipError) << name;
    EXPECT_FALSE(fs::exists(dir_.Path() / "base" / "escaped.txt")) << name;
    EXPECT_FALSE(fs::exists(dir_.Path() / "escaped.txt")) << name;
  }
}

TEST_F(UnzipperTest, SomethingThatIsNoArchiveIsAClearError) {
  test::WriteFile(dir_.Path() / "lh220bad.zip", "not a zip at all");
  TUnzipper zip;
  EXPECT_THROW(zip.SetFileName(dir_.Path() / "lh220bad.zip"), EUnzipError);
  EXPECT_THROW(zip.SetFileName(dir_.Path() / "missing.zip"), EUnzipError);
  // A failed load leaves no items behind.
  EXPECT_EQ(zip.Count(), 0);
}

}  // namespace
}  // namespace lexhound
