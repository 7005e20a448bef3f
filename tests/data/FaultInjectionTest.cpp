// The data layer's fault injection, on every backend: a fault strikes once, at the operation it was
// set for, with the engine's own error, and leaves the connection able to roll back and go on.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Contexts.h"
#include "data/Faults.h"
#include "data/Query.h"

namespace lexhound::test {
namespace {

class FaultInjection : public ::testing::TestWithParam<ContextFactory> {
 protected:
  void SetUp() override {
    ctx_ = GetParam().make();
    if (!ctx_->Available()) {
      if (std::getenv("LEXHOUND_REQUIRE_PG") != nullptr) FAIL() << ctx_->Name() << " is required";
      GTEST_SKIP() << ctx_->Name() << " not configured";
    }
    ctx_->CreateRowsTable();
  }

  void Add(TDataSet& ds, std::int64_t id) {
    ds.Append();
    ds.FieldByName("id")->SetAsLargeInt(id);
    ds.Post();
  }

  std::int64_t RowCount() {
    auto ds = ctx_->RowsDataSet(16);
    ds->Open();
    std::int64_t n = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) ++n;
    return n;
  }

  std::unique_ptr<TBackendContext> ctx_;
};

// The error of `kind`: SQLite's result code or PostgreSQL's SQLSTATE, whichever the backend gives.
void ExpectKind(const EDatabaseError& e, TFaultKind kind) {
  const int primary = e.NativeError() & 0xFF;
  EXPECT_EQ(e.Busy(), kind == TFaultKind::fkBusy) << e.what();
  switch (kind) {
    case TFaultKind::fkDiskFull: EXPECT_TRUE(primary == 13 || e.SQLState() == "53100") << e.what(); break;
    case TFaultKind::fkIOError: EXPECT_TRUE(primary == 10 || e.SQLState() == "58030") << e.what(); break;
    case TFaultKind::fkBusy: break;
  }
}

constexpr TFaultKind kKinds[] = {TFaultKind::fkDiskFull, TFaultKind::fkBusy, TFaultKind::fkIOError};

TEST_P(FaultInjection, EachPointFailsOnceWithTheEnginesError) {
  auto ds = ctx_->RowsDataSet(8);
  ds->Open();
  Add(*ds, 1);
  TCustomConnection& conn = ctx_->Connection();
  std::int64_t id = 10;
  for (const TFaultKind kind : kKinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    // A step: the post fails, writes nothing, and the next one works.
    {
      TFaultInjection fault(TFaultPoint::fpStep, 1, kind);
      ds->Append();
      ds->FieldByName("id")->SetAsLargeInt(++id);
      try {
        ds->Post();
        ADD_FAILURE() << "the post did not fail";
      } catch (const EDatabaseError& e) {
        ExpectKind(e, kind);
      }
      EXPECT_TRUE(fault.Fired());
      ds->Cancel();
      Add(*ds, ++id);
      EXPECT_GE(fault.Count(TFaultPoint::fpStep), 2);
    }
    // A prepare.
    {
      TFaultInjection fault(TFaultPoint::fpPrepare, 1, kind);
      try {
        conn.PrepareStatement("SELECT " + std::to_string(id) + " AS n", 0);
        ADD_FAILURE() << "the prepare did not fail";
      } catch (const EDatabaseError& e) {
        ExpectKind(e, kind);
      }
      EXPECT_TRUE(fault.Fired());
    }
    // A commit: its rows are gone once the transaction is rolled back (SQLite keeps it open for
    // that; a server ends it with the failed commit).
    {
      const std::int64_t rows = RowCount();
      conn.StartTransaction();
      Add(*ds, ++id);
      TFaultInjection fault(TFaultPoint::fpCommit, 1, kind);
      try {
        conn.Commit();
        ADD_FAILURE() << "the commit did not fail";
      } catch (const EDatabaseError& e) {
        ExpectKind(e, kind);
      }
      if (conn.InTransaction()) conn.Rollback();
      EXPECT_EQ(RowCount(), rows);
    }
  }
  // Without a fault armed nothing fails, and a second injection may follow the first.
  TFaultInjection counting;
  Add(*ds, ++id);
  EXPECT_GT(counting.Count(TFaultPoint::fpStep), 0);
  EXPECT_FALSE(counting.Fired());
}

INSTANTIATE_TEST_SUITE_P(Backends, FaultInjection, ::testing::ValuesIn(AllBackends()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace lexhound::test
