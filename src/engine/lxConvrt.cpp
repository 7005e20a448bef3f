#include "engine/lxConvrt.h"

#include "engine/lxBits.h"
#include "engine/lxConst.h"
#include "platform/Cleanup.h"

namespace lexhound {

using enum TEngineState;

namespace {

// The set of a bit-set holder that is a TlxBits, or null.
TcvBits* SetOf(TlxBaseBits* bits) {
  auto* holder = dynamic_cast<TlxBits*>(bits);
  return holder != nullptr ? &holder->Bits() : nullptr;
}

}  // namespace

TlxCustomConvert::TlxCustomConvert(TComponent* owner) : TlxCustomMake(owner) {}

TlxCustomConvert::~TlxCustomConvert() = default;

void TlxCustomConvert::SetEngine(TlxReadEngine* value) {
  if (value == engine_) return;
  if (engine_ != nullptr) RemoveFreeNotification(engine_);
  engine_ = value;
  if (engine_ != nullptr) engine_->FreeNotification(this);
}

void TlxCustomConvert::Notification(TComponent* component, TOperation operation) {
  TlxCustomMake::Notification(component, operation);
  if (operation == TOperation::opRemove && component != nullptr && component == engine_) engine_ = nullptr;
}

void TlxCustomConvert::CheckConvertWiring() const {
  const bool converter_wired = text_link_ != nullptr && words_link_ != nullptr && SetOf(bits_) != nullptr;
  const bool source_wired = engine_ != nullptr && engine_->TextLink() != nullptr &&
                            engine_->WordsLink() != nullptr && SetOf(engine_->Bits()) != nullptr;
  // One location range for both sets; and a target that is the source's own link would be re-created
  // under the words being read.
  if (!converter_wired || !source_wired || engine_->TextLink() != text_link_ || engine_->WordsLink() == words_link_)
    RaiseLexhoundError(kErrInvalidParameter);
}

void TlxCustomConvert::BeforeState(TlxEngine& engine, TEngineState state) {
  if (state == esMake) {
    CheckConvertWiring();
    Params().SetValues("CacheRequired", "0");
  }
  TlxCustomMake::BeforeState(engine, state);
}

void TlxCustomConvert::CopyStoredProperties(TlxReadEngine& source) {
  source.ReadProperties();
  SetWordPairs(source.WordPairs());
  SetMinWordLen(source.MinWordLen());
  SetOmitList(&source.OmitList());
  SetWordDelims(source.GetWordDelims());
  // The words are copied as the source link hands them over: stored under another Ansi setting, the
  // target link would transliterate them a second time.
  ansi_ = source.Ansi();
  ApplyUnicode(source.Unicode());
}

void TlxCustomConvert::Execute() {
  // Checked before either engine changes its state, so that bad wiring leaves both idle.
  CheckConvertWiring();
  TlxReadEngine& source = *engine_;
  // Declared first, run last: the target's properties record, indexes and commit come after the
  // source's reading has ended.
  TFinally leave_make([this] { SetState(State() - TEngineStates{esMake, esWriting}); });
  TFinally leave_search([&source] { source.SetState(source.State() - esSearch); });
  source.SetState(TEngineStates{esSearch});
  SetState(TEngineStates{esMake});
  CopyStoredProperties(source);
  TlxWordsLink& source_words = *source.WordsLink();
  source_words.ResetCounters();
  source_words.PrepareScan("*", '*', '?');
  {
    // The rows go in the words link's transaction batches, committed also when a row fails. Entering
    // the phase also hands the copied settings (Ansi) to the link.
    TFinally end_writing([this] { SetState(State() - esWriting); });
    SetState(State() + esWriting);
    ProcessWords();
  }
  if (source_words.Eof() && !Aborted()) CopyLocations();
}

void TlxCustomConvert::ProcessWords() {
  TlxWordsLink& source_words = *engine_->WordsLink();
  const TcvBits& source = *SetOf(engine_->Bits());
  const TcvBits& target = *SetOf(bits_);
  while (!source_words.Eof() && !Aborted() && (CounterLimit() <= 0 || processed_count_ < CounterLimit())) {
    const std::string word = source_words.GetWord();
    const std::string like = source_words.GetLike();
    // A segmented source also moves past the word's rows here.
    ReadElements(source);
    processed_count_ = source_words.Reads();
    WriteRecord(word, like, target);
    if (!source_words.Segmented()) source_words.Next();
    Busy();
  }
}

void TlxCustomConvert::ReadElements(const TcvBits& source) {
  TlxWordsLink& source_words = *engine_->WordsLink();
  elements_.clear();
  if (!source_words.Segmented()) {
    // The row's image lists the elements itself: no set of the whole range is filled and walked.
    if (BufferSize() < source.CompressBufferSize()) ResizeBuffer(source.CompressBufferSize());
    source_words.ReadData(Buffer(), BufferSize());
    TcvBits::ElementsOf(Buffer(), source.Max(), elements_);
    return;
  }
  engine_->ReadBits();
  // The walk stops at the last bit instead of scanning the rest of the range.
  const auto count = static_cast<std::size_t>(source.Count());
  for (std::int32_t bit = source.FirstSet(); bit >= 0; bit = elements_.size() < count ? source.NextSet(bit) : -1)
    elements_.push_back(bit);
}

void TlxCustomConvert::WriteRecord(const std::string& word, const std::string& like, const TcvBits& target) {
  const std::string stored_like = like.empty() ? like_key_(word) : like;
  const std::int64_t size = segment_size_;
  // Every segment's set has the target's capacity (the whole range when not segmented), which
  // decides the compressed form.
  const std::int32_t byte_size = target.ByteSize();
  if (BufferSize() < byte_size + image::kCompressedHeader) ResizeBuffer(byte_size + image::kCompressedHeader);
  for (std::size_t first = 0; first < elements_.size();) {
    // Segment `a` holds the bits a * size .. (a + 1) * size - 1; empty segments get no row.
    const std::int64_t a = elements_[first] / size;
    const std::int64_t base = a * size;
    std::size_t end = first;
    for (; end < elements_.size() && elements_[end] - base < size; ++end)
      elements_[end] = static_cast<std::int32_t>(elements_[end] - base);
    const std::int32_t* segment = elements_.data() + first;
    const auto n = static_cast<std::int32_t>(end - first);
    InsertImage(word, stored_like, static_cast<std::int32_t>(a), [this, segment, n, byte_size] {
      TcvBits::CompressList(segment, n, byte_size, Buffer());
      words_link_->SaveData(Buffer());
    });
    first = end;
  }
}

void TlxCustomConvert::CopyLocations() {
  const std::int32_t lowest = text_link_->GetMinIndex();
  const std::int32_t highest = text_link_->GetMaxIndex();
  if (lowest == TlxTextLink::kUnknownIndex || highest < lowest) return;
  TcvBits locations(highest - lowest);
  if (engine_->WordsLink()->LoadLocations(lowest, highest, locations))
    words_link_->SaveLocations(lowest, highest, locations);
}

}  // namespace lexhound
