#include "data/Connection.h"

#include <algorithm>

#include "data/DataSet.h"

namespace lexhound {

// A backend's destructor has disconnected already, which let its datasets go; whatever is still
// tied only forgets this connection.
TCustomConnection::~TCustomConnection() {
  for (TDataSet* data_set : data_sets_) data_set->connection_ = nullptr;
}

void TCustomConnection::CloseDataSets() {
  // A dataset's handlers may close or free other datasets of the list meanwhile.
  const std::vector<TDataSet*> tied = data_sets_;
  for (TDataSet* data_set : tied)
    if (std::find(data_sets_.begin(), data_sets_.end(), data_set) != data_sets_.end())
      data_set->ConnectionClosing();
}

std::string QuoteIdentifier(const std::string& name) {
  std::string quoted;
  quoted.reserve(name.size() + 2);
  quoted += '"';
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

}  // namespace lexhound
