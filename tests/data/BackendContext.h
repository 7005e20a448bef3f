#pragma once

#include <memory>
#include <string>

#include "data/Connection.h"
#include "data/DataSet.h"

namespace lexhound::test {

// One backend under the shared dataset suite: it creates the suite's table
//   rows (id INTEGER unique, word VARCHAR(20), n INTEGER, data BLOB)
// and an editable dataset over it in id order. Differences between backends are flags here.
class TBackendContext {
 public:
  virtual ~TBackendContext() = default;
  virtual std::string Name() const = 0;
  // Skips the test (returns false) when the backend's engine is not available.
  virtual bool Available() = 0;
  virtual void CreateRowsTable() = 0;
  // An editable dataset over `rows` in id order that reads `block` rows at a time, on Connection()
  // or on `connection`, one that NewConnection made.
  std::unique_ptr<TDataSet> RowsDataSet(int block) { return RowsDataSetOn(Connection(), block); }
  virtual std::unique_ptr<TDataSet> RowsDataSetOn(TCustomConnection& connection, int block) = 0;
  virtual TCustomConnection& Connection() = 0;
  // A further connection to the database of `rows`, as another part of the application would open.
  virtual std::unique_ptr<TCustomConnection> NewConnection() = 0;
  virtual void Exec(const std::string& sql) { Connection().ExecuteDirect(sql); }

  // Keyed tables: inserted rows take their place in key order at once; query results show
  // inserted rows after the last row of the result until they are read again.
  bool inserts_in_order = true;
};

}  // namespace lexhound::test
