// The test run's PostgreSQL server answers; every data-layer PostgreSQL test relies on it.
#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <memory>

#include "support/TestSupport.h"

TEST(PgServer, AnswersSelectOne) {
  LEXHOUND_REQUIRE_PG(conninfo);
  std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(conninfo.c_str()), &PQfinish);
  ASSERT_EQ(PQstatus(conn.get()), CONNECTION_OK) << PQerrorMessage(conn.get());
  std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn.get(), "SELECT 1"), &PQclear);
  ASSERT_EQ(PQresultStatus(result.get()), PGRES_TUPLES_OK) << PQerrorMessage(conn.get());
  EXPECT_STREQ(PQgetvalue(result.get(), 0, 0), "1");
}
