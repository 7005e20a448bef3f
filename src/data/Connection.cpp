/*
 * Keeps the list of datasets tied to a connection, reads column and index names through the
 * backend's catalog query, and quotes SQL names and text. Datasets add and remove themselves
 * through TDataSet::TieToConnection; the connection only clears their back pointer when it dies
 * and asks the still-tied ones to let go when it closes. A catalog read binds the table as the
 * only parameter and collects the first column in blocks.
 */
#include "data/Connection.h"

#include <algorithm>
#include <cctype>

#include "data/DataSet.h"
#include "platform/Strings.h"

namespace lexhound {

// A backend's destructor has disconnected already, which let its datasets go; whatever is still
// tied only forgets this connection.
TCustomConnection::~TCustomConnection() {
  // With connection_ cleared, a dataset freed later finds nothing to untie and leaves this freed
  // list alone.
  for (TDataSet* data_set : data_sets_) data_set->connection_ = nullptr;
}

void TCustomConnection::CloseDataSets() {
  // A dataset's handlers may close or free other datasets of the list meanwhile.
  const std::vector<TDataSet*> tied = data_sets_;
  // The membership test skips a dataset that an earlier one's handler already untied or freed.
  for (TDataSet* data_set : tied)
    if (std::find(data_sets_.begin(), data_sets_.end(), data_set) != data_sets_.end())
      data_set->ConnectionClosing();
}

namespace {
void ReadCatalog(TCustomConnection& connection, const std::string& sql, const std::string& table,
                 TStrings& list) {
  list.Clear();
  auto statement = connection.PrepareStatement(sql, 1);
  statement->Bind(0, TValue(table), TFieldType::ftString);
  auto rows = statement->Open(TCursorLocation::clUseClient);
  const std::size_t width = rows->Columns().size();
  constexpr int kBlock = 256;
  std::vector<TValue> cells;
  for (std::int64_t first = 0;; first += kBlock) {
    const int got = rows->Fetch(first, kBlock, cells);
    // Rows lie one after another in `cells`, `width` values each: with 3 columns, row 2's first
    // column is cells[6].
    for (int i = 0; i < got; ++i) list.Add(cells[static_cast<std::size_t>(i) * width].ToString());
    // A short block marks the end; a result of exactly 256 rows costs one more fetch that returns
    // 0.
    if (got < kBlock) break;
  }
}
}  // namespace

void TCustomConnection::GetFieldNames(const std::string& table, TStrings& list) {
  ReadCatalog(*this, CatalogSQL(TCatalogList::clFields), table, list);
}

void TCustomConnection::GetIndexNames(const std::string& table, TStrings& list) {
  ReadCatalog(*this, CatalogSQL(TCatalogList::clIndexes), table, list);
}

namespace {
std::string Quoted(const std::string& text, char quote) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += quote;
  for (char c : text) {
    // Doubling escapes the quote: a"b with '"' becomes "a""b".
    if (c == quote) quoted += quote;
    quoted += c;
  }
  quoted += quote;
  return quoted;
}
}  // namespace

std::string QuoteIdentifier(const std::string& name) { return Quoted(name, '"'); }

bool IsPlainIdentifier(const std::string& name) {
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) return false;
  return true;
}

std::string QuoteLiteral(const std::string& text, char quote) {
  if (text.find('\0') != std::string::npos) DatabaseError("A text literal cannot hold a NUL character");
  return Quoted(text, quote);
}

}  // namespace lexhound
