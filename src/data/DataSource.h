#pragma once

#include <functional>
#include <vector>

#include "data/DataSet.h"
#include "platform/Classes.h"

namespace lexhound {


// Connects data-aware controls to a dataset. It refers to the dataset without owning it and
// forgets it when the dataset is freed.
class TDataSource : public TComponent {
  LEXHOUND_CLASS(TDataSource, TComponent)

 public:
  explicit TDataSource(TComponent* owner = nullptr) : TComponent(owner) {}
  ~TDataSource() override;

  TDataSet* DataSet() const { return data_set_; }
  void SetDataSet(TDataSet* data_set);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  TDataSetState State() const;

  std::function<void(TDataSource&, TField*)> OnDataChange;
  std::function<void(TDataSource&)> OnStateChange;

  // Called by the dataset.
  void NotifyDataEvent(TDataEvent event, TField* field);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TDataLink;
  friend class TDataSet;
  TDataSet* data_set_ = nullptr;
  bool enabled_ = true;
  std::vector<TDataLink*> links_;
};

// A control's connection to a data source: override the virtual operations to hear of changes.
class TDataLink {
 public:
  TDataLink() = default;
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;
  virtual ~TDataLink();

  TDataSource* DataSource() const { return data_source_; }
  void SetDataSource(TDataSource* source);
  TDataSet* DataSet() const { return data_source_ != nullptr ? data_source_->DataSet() : nullptr; }
  // The source is set, enabled, and its dataset is open.
  bool Active() const;
  bool Editing() const;

 protected:
  friend class TDataSource;
  virtual void ActiveChanged() {}
  virtual void EditingChanged() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled() { DataSetChanged(); }
  // `field` is the assigned field, or null when the whole record changed.
  virtual void RecordChanged(TField*) {}

 private:
  void Dispatch(TDataEvent event, TField* field);
  TDataSource* data_source_ = nullptr;
  bool active_ = false;
  bool editing_ = false;
};

}  // namespace lexhound
