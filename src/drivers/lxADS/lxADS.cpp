/*
 * Configures the Advantage driver. Its words links share one set of traits. Before each set is
 * saved, the length of its blob part is announced to the table. Text links upper-case index field
 * names. Clear deletes the table's files, and Create makes an ADT table. These procedures form the
 * registry entry, which is registered when the library loads.
 */
#include "drivers/lxADS/lxADS.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace lexhound {

TKeyedTableTraits ADSTableTraits() {
  TKeyedTableTraits traits;
  traits.word_index = TKeyedTableTraits::TWordIndex::wiAdd;
  traits.side_index = TKeyedTableTraits::TSideIndex::siAdd;
  traits.like_check = TKeyedTableTraits::TLikeCheck::lcNameWhenLikeField;
  traits.use_index_names = true;
  traits.transactions = false;
  return traits;
}

TlxMakeWordsADSLink::TlxMakeWordsADSLink(TComponent* owner) : TlxCustomWordsADSLink(owner) {
  make_link_ = true;
  // Build links store sets in blob and bytes fields as well.
  capabilities_ += TCapabilities{TCapability::cpBlob, TCapability::cpBytes};
  SetBytesFieldSize(kDefaultBytesFieldSize);
}

void TlxCustomWordsADSLink::SaveData(const void* image) {
  // The blob holds what the bytes field cannot: a 100-byte set with BytesFieldSize 28 announces
  // 72, and a 20-byte set announces 0 rather than a negative length.
  BeforeBlobWrite(std::max(0, StoredSet(image).length - BytesFieldSize()));
  // The announcement comes first so that the table's next write, made by the base save, is checked
  // against it.
  TlxWordsKeyedTableLink::SaveData(image);
}

void TlxCustomWordsADSLink::BeforeBlobWrite(std::int64_t length) {
  // Without a TAdsTable as dataset, nothing is announced.
  if (TAdsTable* table = AdsTable()) table->SetBinaryLength(length);
}

void TlxCustomTextADSLink::SetIndexFieldName(const std::string& name) {
  std::string upper = name;
  // The cast to unsigned char keeps toupper defined for bytes above 127.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  TlxTextKeyedTableLink::SetIndexFieldName(upper);
}

std::string TlxCustomTextADSLink::FirstIndexField() { return SafeTable().IndexFieldNames(); }

std::string TlxCustomTextADSLink::IndexDirection() { return "A"; }

void ADSClear(TDataSet& data_set, bool delete_table) {
  keyed_table::ClearWith(data_set, delete_table, [](TCustomTable& table) {
    auto* ads = dynamic_cast<TAdsTable*>(&table);
    if (ads == nullptr) return;
    // The stem of the table's file, cut in the file name (a folder's name may hold a dot too).
    std::filesystem::path file = ads->FullFileName();
    const std::string name = file.filename().string();
    // For example, "docs.adt" becomes "docs", and each of the three extensions is then appended to
    // it.
    file.replace_filename(name.substr(0, name.find('.')));
    // Tables still open on the file let go of it first: none may go on writing a deleted file.
    ads->Connection()->Close();
    for (const char* extension : {".adt", ".adm", ".adi"}) {
      std::error_code ignored;
      // The stem is extended on a copy, so each extension is added to the bare stem; errors such
      // as a missing file are ignored.
      std::filesystem::remove(std::filesystem::path(file).concat(extension), ignored);
    }
  });
}

void ADSCreate(TDataSet& data_set) {
  // The reference cast throws std::bad_cast when the dataset is not a TAdsTable.
  auto& table = dynamic_cast<TAdsTable&>(keyed_table::AsTable(data_set));
  // Forcing ADT makes the type check in DoCreateTable pass.
  table.SetTableType(TAdsTableType::ttAdsADT);
  table.CreateTable();
}

namespace {

TDriverInfo MakeDriverInfo() {
  TDriverInfo info = keyed_table::DriverInfo<TAdsTable, TlxMakeTextADSLink, TlxMakeWordsADSLink, TlxTextADSLink,
                                             TlxWordsADSLink>("Advantage TAdsTable");
  info.ClearProc = &ADSClear;
  info.CreateProc = &ADSCreate;
  // Without transactions the registry entry has no transaction procedure.
  info.TransactionProc = nullptr;
  return info;
}

// Registered once, when the library is loaded.
const TDriverInfo& registered = RegisterDriver(MakeDriverInfo());

}  // namespace

const TDriverInfo& ADSDriverInfo() { return registered; }

}  // namespace lexhound
