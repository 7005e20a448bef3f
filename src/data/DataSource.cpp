/*
 * Links a dataset to the controls that show it, through a chain of three kinds of objects:
 * TDataSet to TDataSource to TDataLink. A source adds itself to its dataset's `sources_` list and
 * asks to be told when that dataset is freed. `NotifyDataEvent` first fires the source's own
 * handlers, then hands the event to each link's `Dispatch`. A link adds itself to its source's
 * `links_` list. It keeps cached active and editing flags, which change only on deUpdateState;
 * every other event reaches its virtual handlers only while it is active.
 */
#include "data/DataSource.h"

#include <algorithm>

namespace lexhound {

TDataSource::~TDataSource() {
  SetDataSet(nullptr);
  // Each link's `data_source_` is cleared here, so a link destroyed later finds no source and
  // leaves the freed `links_` list alone.
  for (TDataLink* link : links_) link->data_source_ = nullptr;
}

void TDataSource::SetDataSet(TDataSet* data_set) {
  if (data_set == data_set_) return;
  if (data_set_ != nullptr) {
    auto& list = data_set_->sources_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    RemoveFreeNotification(data_set_);
  }
  data_set_ = data_set;
  if (data_set_ != nullptr) {
    data_set_->sources_.push_back(this);
    FreeNotification(data_set_);
  }
  // Both events are sent so that each link can re-evaluate its Active state against the new
  // dataset and then redraw from it.
  NotifyDataEvent(TDataEvent::deUpdateState, nullptr);
  NotifyDataEvent(TDataEvent::deDataSetChange, nullptr);
}

void TDataSource::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  NotifyDataEvent(TDataEvent::deUpdateState, nullptr);
}

TDataSetState TDataSource::State() const {
  return data_set_ != nullptr && enabled_ ? data_set_->State() : TDataSetState::dsInactive;
}

void TDataSource::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == data_set_) {
    data_set_ = nullptr;
    // Only deUpdateState is sent, because with `data_set_` null no data event could reach
    // `OnDataChange` anyway.
    NotifyDataEvent(TDataEvent::deUpdateState, nullptr);
  }
}

void TDataSource::NotifyDataEvent(TDataEvent event, TField* field) {
  if (event == TDataEvent::deUpdateState) {
    if (OnStateChange) OnStateChange(*this);
  } else if (enabled_ && data_set_ != nullptr && data_set_->Active() &&
             (event == TDataEvent::deFieldChange || event == TDataEvent::deRecordChange ||
              event == TDataEvent::deDataSetChange || event == TDataEvent::deDataSetScroll)) {
    if (OnDataChange) OnDataChange(*this, event == TDataEvent::deFieldChange ? field : nullptr);
  }
  // The loop walks a copy, because a handler may attach or detach links, and that would invalidate
  // iteration over `links_` itself.
  const std::vector<TDataLink*> links = links_;
  for (TDataLink* link : links) link->Dispatch(event, field);
}

TDataLink::~TDataLink() { SetDataSource(nullptr); }

void TDataLink::SetDataSource(TDataSource* source) {
  if (source == data_source_) return;
  if (data_source_ != nullptr) {
    auto& list = data_source_->links_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  data_source_ = source;
  if (data_source_ != nullptr) data_source_->links_.push_back(this);
  // The link re-checks its flags at once, so `Active` and `Editing` match the new source before
  // any data event arrives.
  Dispatch(TDataEvent::deUpdateState, nullptr);
}

bool TDataLink::Active() const {
  return data_source_ != nullptr && data_source_->Enabled() && DataSet() != nullptr && DataSet()->Active();
}

bool TDataLink::Editing() const { return editing_; }

void TDataLink::Dispatch(TDataEvent event, TField* field) {
  if (event == TDataEvent::deUpdateState) {
    const bool active = Active();
    if (active != active_) {
      active_ = active;
      ActiveChanged();
    }
    const TDataSetState state = active ? DataSet()->State() : TDataSetState::dsInactive;
    const bool editing = state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
    if (editing != editing_) {
      editing_ = editing;
      EditingChanged();
    }
    return;
  }
  // This tests the cached `active_` flag. A dataset opened without a deUpdateState therefore
  // delivers nothing here.
  if (!active_) return;
  switch (event) {
    case TDataEvent::deFieldChange:
    case TDataEvent::deRecordChange: RecordChanged(field); break;
    case TDataEvent::deDataSetChange: DataSetChanged(); break;
    case TDataEvent::deDataSetScroll: DataSetScrolled(); break;
    default: break;
  }
}

}  // namespace lexhound
