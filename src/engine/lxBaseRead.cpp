// TlxReadEngine: loads the index's own settings, reads a word's set, flushes and purges the cache.

#include "engine/lxBase.h"

#include "engine/lxConst.h"
#include "platform/Filer.h"
#include "platform/Streams.h"

namespace lexhound {

namespace {

// Size of the reader's buffer for the properties record.
constexpr int kPropertiesReadBufferSize = 1024;
// Record versions that changed the layout: 200 carries a Boolean after the field names (read by
// the text link); from 2040 on the record ends with WordPairs.
constexpr std::int32_t kFirstVersionWithWordPairs = 2040;

}  // namespace

TlxReadEngine::TlxReadEngine(TComponent* owner) : TlxEngine(owner) {}

void TlxReadEngine::BeforeState(TlxEngine& engine, TEngineState state) { TlxEngine::BeforeState(engine, state); }

void TlxReadEngine::Reset() {
  FlushCache();
  TlxEngine::Reset();
}

void TlxReadEngine::FlushCache() {
  if (cache_ == nullptr) return;
  cache_->Iterate([this](const std::string& w, void* b, bool& d) { return iFlush(w, b, d); }, false, true);
}

void TlxReadEngine::PurgeCache() {
  if (cache_ == nullptr) return;
  cache_->Iterate([this](const std::string& w, void* b, bool& d) { return iPurge(w, b, d); }, false, false);
}

void TlxReadEngine::ReadProperties() {
  if (text_link_ == nullptr || words_link_ == nullptr || words_link_->PropertiesLoaded()) return;
  TMemoryStream stream;
  words_link_->ReadProperties(stream);
  stream.SetPosition(0);
  // A link without a stored record leaves the engine's own settings in force.
  if (stream.Size() == 0) return;
  ReadPropertiesRecord(stream);
}

void TlxReadEngine::ReadPropertiesRecord(TStream& stream) {
  CheckNil(text_link_, kErrTextLinkNotAssigned);
  CheckNil(words_link_, kErrWordsLinkNotAssigned);
  TReader reader(stream, kPropertiesReadBufferSize);
  index_version_ = reader.ReadInteger("IndexVersion");
  reader.ReadInteger("Header");
  text_link_->ReadStream(*this, reader);
  words_link_->ReadStream(*this, reader);
  SetMinWordLen(reader.ReadInteger("MinWordLen"));
  omit_list_.Clear();
  reader.ReadListBegin("OmitList");
  while (!reader.EndOfList()) omit_list_.Add(reader.ReadString("OmitList"));
  reader.ReadListEnd("OmitList");
  SetSegmentSize(reader.ReadInteger("SegmentSize"));
  SetWordDelims(reader.ReadString("WordDelims"));
  if (reader.NextValue() == TValueType::vaTrue || reader.NextValue() == TValueType::vaFalse) {
    ApplyUnicode(false);
    ansi_ = reader.ReadBoolean("Ansi");
  } else {
    const std::int32_t form = reader.ReadInteger("Ansi");
    if (form != kUnicodeTextForm)
      throw EReadError("Error reading Ansi: the index keeps its words in text form " + std::to_string(form) +
                       ", which this version does not know");
    ApplyUnicode(true);
  }
  // An index older than word pairs holds no pair tokens: looking them up would find nothing.
  word_pairs_ = index_version_ >= kFirstVersionWithWordPairs ? reader.ReadBoolean("WordPairs") : false;
}

void TlxReadEngine::ReadBits() {
  CheckNil(words_link_, kErrWordsLinkNotAssigned);
  CheckNil(bits_, kErrInvalidParameter);
  if (BufferSize() < bits_->CompressBufferSize()) ResizeBuffer(bits_->CompressBufferSize());
  if (!words_link_->Segmented()) {
    words_link_->ReadData(Buffer(), BufferSize());
    bits_->Decompress(Buffer(), 0, 0);
    return;
  }
  // The rows of one word come in ascending segment order; each row's set lands at bit
  // segment * SegmentSize.
  bits_->Clear();
  const std::string word = words_link_->GetWord();
  do {
    words_link_->ReadData(Buffer(), BufferSize());
    bits_->Decompress(Buffer(), words_link_->GetSegment(), segment_size_);
    words_link_->Next();
  } while (!words_link_->Eof() && words_link_->GetWord() == word);
}

}  // namespace lexhound
