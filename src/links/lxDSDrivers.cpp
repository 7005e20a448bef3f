/*
 * Keeps a process-wide list of data-set drivers and hands clear, create, exclusive and transaction
 * requests to the first registered driver whose data-set class the given data set inherits from.
 * Drivers are appended, so an earlier registration wins when classes overlap. Clear and create
 * raise when no driver matches or the match lacks the procedure. Exclusive raises only when
 * nothing matches, and transaction then does nothing. The rest are helpers that empty a data set,
 * check its state and list index names.
 */
#include "links/lxDS.h"

#include <cctype>

#include "engine/lxConst.h"
#include "links/lxDSInt.h"

namespace lexhound {

namespace detail {

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Casting to unsigned char keeps bytes above 127 from reaching tolower as negative values;
    // strings of different length fail before any byte is compared.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace detail

namespace {

// Created on first use, so that a driver library may register from its own static initialisation
// whatever the order in which libraries start. A deque keeps references to entries valid.
std::deque<TDriverInfo>& Registry() {
  static std::deque<TDriverInfo> drivers;
  return drivers;
}

const TDriverInfo& MatchOrRaise(const TDataSet& data_set) {
  const TDriverInfo* info = FindDriver(data_set);
  if (info == nullptr) RaiseLexhoundError(kErrDataSetNotSupported);
  return *info;
}

}  // namespace

const std::deque<TDriverInfo>& lxDrivers() { return Registry(); }

const TDriverInfo& RegisterDriver(TDriverInfo info) {
  // Names longer than kDriverNameLength are cut to that length rather than refused.
  if (info.Name.size() > kDriverNameLength) info.Name.resize(kDriverNameLength);
  Registry().push_back(std::move(info));
  return Registry().back();
}

const TDriverInfo* FindDriver(const TDataSet& data_set) {
  for (const TDriverInfo& info : Registry()) {
    // Entries without a class are skipped, and the scan stops at the first match in registration
    // order.
    if (info.DataSetClass != nullptr && data_set.InheritsFrom(*info.DataSetClass)) return &info;
  }
  return nullptr;
}

void DriversList(TStrings& list) {
  list.BeginUpdate();
  // EndUpdate runs even if Clear or Add raises, so the list is never left locked.
  TFinally end([&list] { list.EndUpdate(); });
  list.Clear();
  for (const TDriverInfo& info : Registry()) list.Add(info.Name);
}

void DriverClear(TDataSet& data_set, bool delete_table) {
  const TDriverInfo& info = MatchOrRaise(data_set);
  if (!info.ClearProc) RaiseLexhoundError(kErrDataSetNotSupported);
  info.ClearProc(data_set, delete_table);
}

void DriverCreate(TDataSet& data_set) {
  const TDriverInfo& info = MatchOrRaise(data_set);
  if (!info.CreateProc) RaiseLexhoundError(kErrDataSetNotSupported);
  info.CreateProc(data_set);
}

void DriverExclusive(TDataSet& data_set, bool exclusive) {
  const TDriverInfo& info = MatchOrRaise(data_set);
  // A matching driver without an exclusive procedure is accepted silently, unlike clear and
  // create.
  if (info.ExclusiveProc) info.ExclusiveProc(data_set, exclusive);
}

void DriverTransaction(TDataSet& data_set, std::int32_t action) {
  const TDriverInfo* info = FindDriver(data_set);
  // No match and no procedure are both ignored, so data sets without a driver can pass through
  // transaction calls.
  if (info != nullptr && info->TransactionProc) info->TransactionProc(data_set, action);
}

void ClearDataSet(TDataSet& data_set) {
  data_set.Close();
  data_set.FieldDefs().Clear();
  FreeFields(data_set);
}

void FreeFields(TDataSet& data_set) {
  // Walking from the end keeps the indices not yet visited valid if deleting a field shrinks the
  // component list.
  for (int i = data_set.ComponentCount() - 1; i >= 0; --i) {
    TComponent* component = data_set.Components(i);
    if (component->InheritsFrom(TField::StaticClass())) delete component;
  }
}

void CheckDataSet(const TDataSet* data_set, bool active, std::int32_t message_id) {
  if (data_set == nullptr || data_set->Active() != active) RaiseLexhoundError(message_id);
}

void ListIndexNames(const TIndexDefs& defs, const std::function<TFieldType(const std::string&)>& field_type,
                    bool all, TStrings& list) {
  for (int i = 0; i < defs.Count(); ++i) {
    const TIndexDef& def = defs[i];
    bool listed = all;
    // Unless all is set, only single-field, non-expression indexes on a smallint, integer, word or
    // autoinc field qualify; for example "ID" on an integer field is listed, while "Name;ID" is
    // not.
    if (!listed && def.Fields.find(';') == std::string::npos && !def.Options.Contains(TIndexOption::ixExpression)) {
      const TFieldType type = field_type(def.Fields);
      listed = type == TFieldType::ftSmallint || type == TFieldType::ftInteger || type == TFieldType::ftWord ||
               type == TFieldType::ftAutoInc;
    }
    // The object slot carries the index's position in defs, not a pointer.
    if (listed) list.AddObject(def.Fields, reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
  }
}

}  // namespace lexhound
