#pragma once

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DBError.h"
#include "data/Faults.h"
#include "data/Fields.h"

namespace lexhound::detail {

struct TPGResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
// An owned libpq result.
using TPGResultPtr = std::unique_ptr<PGresult, TPGResultDeleter>;

// The failure that `result` reports (the connection's, when there is no result), with the server's
// message and SQLSTATE.
EDatabaseError ServerError(PGconn* conn, const PGresult* result);

// Raises ServerError unless `result` has one of the two accepted statuses; returns the result
// otherwise.
TPGResultPtr CheckResult(PGconn* conn, PGresult* result, ExecStatusType ok = PGRES_COMMAND_OK,
                         ExecStatusType ok2 = PGRES_TUPLES_OK);

// Raises the server's error for an injected fault of `kind`.
[[noreturn]] void PGFault(TFaultKind kind);
// Raises an injected fault when one is due at `point`.
inline void PGFaultPoint(TFaultPoint point) {
  if (const std::optional<TFaultKind> fault = FaultDue(point)) [[unlikely]]
    PGFault(*fault);
}

// A statement prepared on the server under `name`: one per statement text and connection, shared by
// the queries that run that text. The server prepares it with its first use, in the same exchange.
struct TPGPrepared {
  std::string name;
  std::string sql;
  int param_count = 0;
  bool on_server = false;
  std::optional<std::vector<TFieldDef>> columns;  // once described
};

// Parameter values in libpq's form: text for everything but blobs, which travel as binary.
struct TPGParams {
  std::vector<std::string> text;
  std::vector<const char*> values;
  std::vector<int> lengths, formats;

  void Resize(std::size_t n);
  // Raises for text holding a NUL byte, which the server's text cannot carry.
  void Set(std::size_t i, const TValue& v, TFieldType type);
  int Count() const { return static_cast<int>(values.size()); }
};

}  // namespace lexhound::detail
