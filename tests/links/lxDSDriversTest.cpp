/*
 * Tests the driver registry and two dataset helpers. Registrations last for the life of the
 * program, so RegisterOnce adds its four entries once per process and SetUp empties the shared
 * call log before each test. Each registered procedure appends "entry:operation:argument" to
 * Calls(), so a test learns which entry a dataset reached by reading the log. The registry tests
 * check how names are listed, how classes match, which operation fails when no procedure is
 * present, and that a procedure's exception reaches the caller. The DataSetHelpers tests check
 * ClearDataSet and CheckDataSet against a real SQLite table.
 */
#include <gtest/gtest.h>

#include "data/sqlite/Query.h"
#include "links/LinksFixture.h"

namespace lexhound::test {
namespace {

// Dataset classes of their own, so that registrations made here (which stay for the life of the
// program) match nothing else.
class TRegQueryA : public TSQLiteQuery {
  // Declares TRegQueryA with TSQLiteQuery as its parent, which is what lets the registry match a
  // class against its ancestors.
  LEXHOUND_CLASS(TRegQueryA, TSQLiteQuery)
 public:
  using TSQLiteQuery::TSQLiteQuery;
};
// B derives from A, so a B dataset is related to both the A and the B entry, and the order of
// registration decides which one it reaches.
class TRegQueryB : public TRegQueryA {
  LEXHOUND_CLASS(TRegQueryB, TRegQueryA)
 public:
  using TRegQueryA::TRegQueryA;
};
// C is registered without procedures and is used for the not-supported cases.
class TRegQueryC : public TSQLiteQuery {
  LEXHOUND_CLASS(TRegQueryC, TSQLiteQuery)
 public:
  using TSQLiteQuery::TSQLiteQuery;
};
// D is never registered.
class TRegQueryD : public TSQLiteQuery {
  LEXHOUND_CLASS(TRegQueryD, TSQLiteQuery)
 public:
  using TSQLiteQuery::TSQLiteQuery;
};
// E is registered under a name longer than 35 characters, to check the cut made by DriversList.
class TRegQueryE : public TSQLiteQuery {
  LEXHOUND_CLASS(TRegQueryE, TSQLiteQuery)
 public:
  using TSQLiteQuery::TSQLiteQuery;
};

// Every call a registered procedure receives, as "entry:operation:argument".
std::vector<std::string>& Calls() {
  // A function-local static, so the log exists on first use and is shared by every registered
  // procedure and every test.
  static std::vector<std::string> calls;
  return calls;
}

// With `with_procs` false, all four procedure members stay empty, which is what makes clear and
// create unsupported for C. Each lambda captures `name` by value, so it stays valid after this
// call returns.
TDriverInfo Entry(const std::string& name, const TClass& cls, bool with_procs) {
  TDriverInfo info;
  info.Name = name;
  info.DataSetClass = &cls;
  if (with_procs) {
    info.ClearProc = [name](TDataSet&, bool del) { Calls().push_back(name + ":clear:" + (del ? "1" : "0")); };
    info.CreateProc = [name](TDataSet&) { Calls().push_back(name + ":create"); };
    info.ExclusiveProc = [name](TDataSet&, bool on) { Calls().push_back(name + ":exclusive:" + (on ? "1" : "0")); };
    // The transaction argument is logged as a number, so kTransactionCommit appears as "2" in the
    // matching test.
    info.TransactionProc = [name](TDataSet&, std::int32_t a) { Calls().push_back(name + ":transaction:" + std::to_string(a)); };
  }
  return info;
}

// Registrations for the whole suite, made once in this order: B before its ancestor A, so that a B
// dataset meets the B entry first and an A dataset only the A entry; C without procedures.
void RegisterOnce() {
  // Registrations cannot be undone, so this guard makes them once per process however many tests
  // run.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterDriver(Entry("B", TRegQueryB::StaticClass(), true));
  RegisterDriver(Entry("A", TRegQueryA::StaticClass(), true));
  RegisterDriver(Entry("C", TRegQueryC::StaticClass(), false));
  RegisterDriver(Entry("A name that is longer than thirty-five characters", TRegQueryE::StaticClass(), true));
}

class DriverRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterOnce();
    // Drops calls logged by earlier tests, so each test sees only its own.
    Calls().clear();
  }
};

TEST_F(DriverRegistry, ListsNamesInRegistrationOrderCutTo35Characters) {
  TStringList list;
  list.Add("stale");
  DriversList(list);
  // The count equals the registry's size, so the "stale" line was replaced, not added to.
  ASSERT_EQ(list.Count(), static_cast<int>(lxDrivers().size()));
  // Other registrations may come before B, so positions are checked relative to B.
  const int b = list.IndexOf("B");
  ASSERT_GE(b, 0);
  EXPECT_EQ(list[b + 1], "A");
  EXPECT_EQ(list[b + 2], "C");
  // The first 35 characters of E's name.
  EXPECT_EQ(list[b + 3], "A name that is longer than thirty-f");
  EXPECT_EQ(list[b + 3].size(), 35u);
  EXPECT_EQ(list.IndexOf("stale"), -1);
}

// Which entry a dataset of each class reaches: its own class or the nearest registered ancestor,
// the earliest registered entry winning among related classes.
TEST_F(DriverRegistry, MatchesClassOrAncestorFirstRegisteredWins) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<TDataSet>()> make;
    const char* entry;
  };
  // A local class that is never registered; its nearest registered ancestor is B.
  class TRegQueryBB : public TRegQueryB {
    LEXHOUND_CLASS(TRegQueryBB, TRegQueryB)
   public:
    using TRegQueryB::TRegQueryB;
  };
  const Case cases[] = {
      {"own class", [] { return std::make_unique<TRegQueryA>(); }, "A"},
      {"derived class registered before its ancestor", [] { return std::make_unique<TRegQueryB>(); }, "B"},
      {"grandchild of B", [] { return std::make_unique<TRegQueryBB>(); }, "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Calls().clear();
    std::unique_ptr<TDataSet> data_set = c.make();
    ASSERT_NE(FindDriver(*data_set), nullptr);
    EXPECT_EQ(FindDriver(*data_set)->Name, c.entry);
    // Each of the four dispatchers calls the matched entry's procedure once, and the log records
    // them in call order.
    DriverClear(*data_set, true);
    DriverCreate(*data_set);
    DriverExclusive(*data_set, true);
    DriverTransaction(*data_set, kTransactionCommit);
    const std::string e = c.entry;
    EXPECT_EQ(Calls(), (std::vector<std::string>{e + ":clear:1", e + ":create", e + ":exclusive:1",
                                                 e + ":transaction:2"}));
  }
}

// Clear and create fail when no procedure is found. Exclusive fails only for an unregistered
// dataset, and a transaction never fails. The empty log shows that C and D, which derive directly
// from TSQLiteQuery, reach no other entry's procedure.
TEST_F(DriverRegistry, FailuresByOperation) {
  TRegQueryC without_procs;  // registered, no procedures
  TRegQueryD unregistered;
  // A plain TSQLiteQuery matches no entry, because every registered class derives from it and not
  // the other way round.
  TSQLiteQuery sql_library;  // no entry: SQL datasets do not register
  EXPECT_LEXHOUND(DriverClear(without_procs, false), kErrDataSetNotSupported);
  EXPECT_LEXHOUND(DriverCreate(without_procs), kErrDataSetNotSupported);
  EXPECT_NO_THROW(DriverExclusive(without_procs, true));
  EXPECT_NO_THROW(DriverTransaction(without_procs, kTransactionStart));

  EXPECT_LEXHOUND(DriverClear(unregistered, true), kErrDataSetNotSupported);
  EXPECT_LEXHOUND(DriverCreate(unregistered), kErrDataSetNotSupported);
  EXPECT_LEXHOUND(DriverExclusive(unregistered, false), kErrDataSetNotSupported);
  EXPECT_NO_THROW(DriverTransaction(unregistered, kTransactionRollback));
  EXPECT_NO_THROW(DriverTransaction(sql_library, kTransactionCommit));
  EXPECT_TRUE(Calls().empty());
}

TEST_F(DriverRegistry, ErrorsOfAProcedurePassThrough) {
  class TRegQueryF : public TSQLiteQuery {
    LEXHOUND_CLASS(TRegQueryF, TSQLiteQuery)
   public:
    using TSQLiteQuery::TSQLiteQuery;
  };
  TDriverInfo info;
  info.Name = "F";
  info.DataSetClass = &TRegQueryF::StaticClass();
  info.CreateProc = [](TDataSet&) { throw EDatabaseError("disk full"); };
  // F stays registered for the rest of the program, which is why it uses a class local to this
  // test.
  RegisterDriver(std::move(info));
  TRegQueryF data_set;
  // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the exception's
  // type.
  EXPECT_THROW(
      {
        try {
          DriverCreate(data_set);
        } catch (const EDatabaseError& e) {
          EXPECT_STREQ(e.what(), "disk full");
          throw;
        }
      },
      EDatabaseError);
}

class DataSetHelpers : public TDatabaseFixture {};

TEST_F(DataSetHelpers, ClearDataSetClosesAndForgetsDefinitions) {
  Exec("CREATE TABLE t (id INTEGER, name VARCHAR(10))");
  std::unique_ptr<TSQLiteTable> table = NewTable("t");
  table->Open();
  ASSERT_EQ(table->FieldDefs().Count(), 2);
  // Closes the table and empties its field definitions, while the stored table keeps both columns.
  ClearDataSet(*table);
  EXPECT_FALSE(table->Active());
  EXPECT_EQ(table->FieldDefs().Count(), 0);
  EXPECT_EQ(Columns("t").size(), 2u) << "the stored table stays";
}

TEST_F(DataSetHelpers, CheckDataSetComparesOpenState) {
  Exec("CREATE TABLE t (id INTEGER)");
  std::unique_ptr<TSQLiteTable> table = NewTable("t");
  // A null dataset raises the given code. Otherwise the code is raised when the open state differs
  // from the expected one, shown both closed and open.
  EXPECT_LEXHOUND(CheckDataSet(nullptr, false, kErrInvalidNetDataSet), kErrInvalidNetDataSet);
  EXPECT_NO_THROW(CheckDataSet(table.get(), false, kErrInvalidNetDataSet));
  EXPECT_LEXHOUND(CheckDataSet(table.get(), true, kErrTextDataSetClosed), kErrTextDataSetClosed);
  table->Open();
  EXPECT_NO_THROW(CheckDataSet(table.get(), true, kErrTextDataSetClosed));
  EXPECT_LEXHOUND(CheckDataSet(table.get(), false, kErrInvalidNetDataSet), kErrInvalidNetDataSet);
}

}  // namespace
}  // namespace lexhound::test
