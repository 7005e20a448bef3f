#pragma once

// The drivers the conformance suite runs over. Each context owns a database of its engine and makes
// the links of a build and of a search over its tables; the suite reads the tables back through the
// data layer's queries, independently of the links under test. A driver joins the suite by adding one
// entry to DriverEntries().

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Connection.h"
#include "data/Query.h"
#include "engine/lxMake.h"
#include "engine/lxUpdate.h"
#include "links/lxDS.h"

namespace lexhound::test {

class TDriverContext {
 public:
  virtual ~TDriverContext() = default;

  virtual TCustomConnection& Connection() = 0;
  // The column type of long texts in this engine's SQL.
  virtual std::string TextType() const { return "TEXT"; }
  // A query on the context's database, owned by `owner`.
  virtual TCustomQuery* NewQuery(TComponent& owner) = 0;
  // Links over `table`, owned by `owner`: the build's (`make`) or the search's.
  virtual TlxTextDataSetLink* NewTextLink(TComponent& owner, const std::string& table, bool make) = 0;
  virtual TlxWordsDataSetLink* NewWordsLink(TComponent& owner, const std::string& table, bool make) = 0;
  // The driver's updater-aware dataset over `table`, owned by `owner` and telling `updater` of its
  // record changes; null for a driver that has none.
  virtual TDataSet* NewUpdaterAwareTable(TComponent& /*owner*/, const std::string& /*table*/,
                                         TlxBaseUpdate& /*updater*/) {
    return nullptr;
  }
};

struct TDriverEntry {
  std::string name;
  std::function<std::unique_ptr<TDriverContext>()> open;
};

// Every driver of the suite; the first is the reference the others are compared with.
const std::vector<TDriverEntry>& DriverEntries();

// ODBC connection strings of the ADO contexts: the driver named by the path of its library, so that
// no driver needs to be registered with the system's driver manager. Raise when the driver is not
// installed.
std::string ADOSQLiteConnectionString(const std::string& database_file);
// `pg` is a libpq connection string of the form scripts/pg-cluster prints; `options` go to the
// server as libpq's options do ("-c search_path=x").
std::string ADOPostgreSQLConnectionString(const std::string& pg, const std::string& options = "");

// A build of the suite's table docs (fields title and body, key `key_field`) into `words`, through
// `context`'s text link, with a cache; not run yet.
TlxMake& NewDocsMake(TComponent& owner, TDriverContext& context, TlxWordsDataSetLink& words,
                     const std::string& key_field = "id");
// The update object of an application's query over the suite's table docs (id, title, body).
TUpdateSQL* NewDocsUpdateSQL(TComponent& owner);
// An updater over `text` and `words`, with a cache, initialised.
TlxUpdate* NewUpdater(TComponent& owner, TlxTextDataSetLink* text, TlxWordsDataSetLink* words);
// The changes an application makes through the updater-aware `docs` over the suite's table, positioned
// by `text`: record 2 retitled `title`, record `new_id` inserted ("Zebra crossing", "A zebra and a
// horse"), record 3 deleted.
void EditInsertDelete(TDataSet& docs, TlxTextDataSetLink& text, const std::string& title, std::int32_t new_id);

}  // namespace lexhound::test
