#pragma once

#include <libpq-fe.h>

#include <memory>
#include <string>

namespace lexhound::detail {

struct TPGResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
// An owned libpq result.
using TPGResultPtr = std::unique_ptr<PGresult, TPGResultDeleter>;

// Raises EDatabaseError with the server's message and SQLSTATE unless `result` has one of the two
// accepted statuses; returns the result otherwise.
TPGResultPtr CheckResult(PGconn* conn, PGresult* result, ExecStatusType ok = PGRES_COMMAND_OK,
                         ExecStatusType ok2 = PGRES_TUPLES_OK);

}  // namespace lexhound::detail
