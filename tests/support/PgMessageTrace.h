#pragma once

#include <libpq-fe.h>

#include <cstdio>
#include <string>

#include "data/pg/Connection.h"

namespace lexhound::test {

// Reads libpq's trace of the messages a connection sends. Each Sync (extended protocol) and each
// Query (simple protocol) makes the client wait for the server: one exchange.
class MessageTrace {
 public:
  explicit MessageTrace(TPGConnection& conn) : conn_(conn.Handle()), file_(std::tmpfile()) {
    PQtrace(conn_, file_);
    PQsetTraceFlags(conn_, PQTRACE_SUPPRESS_TIMESTAMPS);
  }
  ~MessageTrace() {
    PQuntrace(conn_);
    std::fclose(file_);
  }
  MessageTrace(const MessageTrace&) = delete;
  MessageTrace& operator=(const MessageTrace&) = delete;

  // Client messages of kind `kind` ("Parse", "Execute", ...) sent since the trace began.
  int Sent(const std::string& kind) {
    std::fflush(file_);
    std::rewind(file_);
    int count = 0;
    char line[4096];
    const std::string tab_kind = "\t" + kind;
    while (std::fgets(line, sizeof line, file_) != nullptr) {
      const std::string text = line;
      // "F\t<length>\t<kind>..." for a message from the client
      if (text.rfind("F\t", 0) != 0) continue;
      const std::size_t second_tab = text.find('\t', 2);
      if (second_tab != std::string::npos && text.compare(second_tab, tab_kind.size(), tab_kind) == 0 &&
          (text.size() == second_tab + tab_kind.size() || text[second_tab + tab_kind.size()] == '\t' ||
           text[second_tab + tab_kind.size()] == '\n'))
        ++count;
    }
    std::fseek(file_, 0, SEEK_END);
    return count;
  }
  int Exchanges() { return Sent("Sync") + Sent("Query"); }

 private:
  PGconn* conn_;
  std::FILE* file_;
};

}  // namespace lexhound::test
