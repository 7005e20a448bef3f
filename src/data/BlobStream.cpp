#include <algorithm>
#include <cstring>

#include "data/DataSet.h"
#include "platform/Encoding.h"

namespace lexhound {

namespace {

// A stream over a copy of a field's value. In a write mode the content goes back to the field
// when the stream is freed, converted to UTF-8 when the field translates.
class TBlobStream : public TStream {
 public:
  TBlobStream(TField* field, TBlobStreamMode mode) : field_(field), mode_(mode) {
    if (mode != TBlobStreamMode::bmWrite) data_ = field->Translates() ? field->AsString() : field->AsBytes();
  }
  ~TBlobStream() override {
    if (mode_ == TBlobStreamMode::bmRead || !written_) return;
    const TDataSetState state = field_->DataSet()->State();
    if (state != TDataSetState::dsEdit && state != TDataSetState::dsInsert) return;
    try {
      field_->SetAsBytes(field_->Translates() ? AnsiToUtf8(data_) : data_);
    } catch (...) {
      // A destructor must not throw; the only failure left here is running out of memory.
    }
  }

  std::int64_t Read(void* buffer, std::int64_t count) override {
    const auto size = static_cast<std::int64_t>(data_.size());
    const std::int64_t n = std::clamp<std::int64_t>(size - position_, 0, std::max<std::int64_t>(count, 0));
    if (n > 0) std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
  }
  std::int64_t Write(const void* buffer, std::int64_t count) override {
    if (mode_ == TBlobStreamMode::bmRead) throw EStreamError("Cannot write to a read-only blob stream");
    if (count <= 0) return 0;
    const auto end = static_cast<std::size_t>(position_ + count);
    if (data_.size() < end) data_.resize(end);
    std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
    position_ += count;
    written_ = true;
    return count;
  }
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
    std::int64_t base = 0;
    if (origin == TSeekOrigin::soCurrent) base = position_;
    if (origin == TSeekOrigin::soEnd) base = static_cast<std::int64_t>(data_.size());
    position_ = std::max<std::int64_t>(0, base + offset);
    return position_;
  }
  void SetSize(std::int64_t size) override {
    if (mode_ == TBlobStreamMode::bmRead) throw EStreamError("Cannot write to a read-only blob stream");
    data_.resize(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
    position_ = std::min(position_, static_cast<std::int64_t>(data_.size()));
    written_ = true;
  }
  std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }

 private:
  TField* field_;
  TBlobStreamMode mode_;
  std::string data_;
  std::int64_t position_ = 0;
  bool written_ = false;
};

}  // namespace

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField* field, TBlobStreamMode mode) {
  CheckActive();
  if (field == nullptr || field->DataSet() != this) DatabaseError("Field does not belong to this dataset");
  if (mode != TBlobStreamMode::bmRead) {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
      DatabaseError("Dataset not in edit or insert mode");
    if (field->ReadOnly()) DatabaseError("Field '" + field->FieldName() + "' cannot be modified");
  }
  auto stream = std::make_unique<TBlobStream>(field, mode);
  // bmWrite starts from an empty value even when nothing is written.
  if (mode == TBlobStreamMode::bmWrite) stream->SetSize(0);
  return stream;
}

}  // namespace lexhound
