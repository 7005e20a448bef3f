#include "platform/Classes.h"

#include <strings.h>

#include <algorithm>

#include "platform/Exception.h"

namespace lexhound {

bool TClass::InheritsFrom(const TClass& other) const {
  for (const TClass* cls = this; cls != nullptr; cls = cls->parent_) {
    if (cls == &other) return true;
  }
  return false;
}

TComponent* TClass::Create(TComponent* owner) const {
  if (factory_ == nullptr) throw Exception("Cannot create an instance of abstract class " + name_);
  return factory_(owner);
}

const TClass& TObject::StaticClass() {
  static const TClass cls("TObject", nullptr);
  return cls;
}

const TClass& TComponent::StaticClass() {
  static const TClass cls("TComponent", &TObject::StaticClass(), detail::FactoryFor<TComponent>());
  return cls;
}

TComponent::TComponent(TComponent* owner) {
  if (owner != nullptr) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Reached with the protocol undone only by a component in automatic storage (or a base-class
  // subobject left behind by a constructor that raised): tell the others now.
  if (!removal_done_) RunRemovalProtocol();
}

void TComponent::operator delete(TComponent* component, std::destroying_delete_t) {
  // The allocation starts at the most-derived object, which need not be the TComponent subobject.
  void* memory = dynamic_cast<void*>(component);
  component->RunRemovalProtocol();
  component->~TComponent();
  ::operator delete(memory);
}

void TComponent::RunRemovalProtocol() {
  removal_done_ = true;
  Destroying();
  // A client may unlink others while it is told; unlinking it here too ends the loop even when its
  // Notification skips the base.
  while (!free_notifies_.empty()) {
    TComponent* client = free_notifies_.back();
    client->Notification(this, TOperation::opRemove);
    RemoveFreeNotification(client);
  }
  DestroyComponents();
  if (owner_ != nullptr) owner_->RemoveComponent(this);
}

void TComponent::Destroying() {
  if (IsDestroying()) return;
  state_.Include(TComponentStateFlag::csDestroying);
  for (TComponent* component : components_) component->Destroying();
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* component = components_.back();
    // Owner and siblings hear of each departure, so references between siblings are cleared even
    // though all of them are going.
    RemoveComponent(component);
    delete component;
  }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* component : components_) {
    if (strcasecmp(component->name_.c_str(), name.c_str()) == 0) return component;
  }
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (component == nullptr || component->owner_ == this) return;
  if (component->owner_ != nullptr) component->owner_->RemoveComponent(component);
  components_.push_back(component);
  component->owner_ = this;
  if (Designing()) component->SetDesigning(true);
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (component == nullptr || component->owner_ != this) return;
  Notification(component, TOperation::opRemove);
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it != components_.end()) components_.erase(it);
  component->owner_ = nullptr;
}

void TComponent::SetDesigning(bool value, bool owned_too) {
  SetComponentStateFlag(TComponentStateFlag::csDesigning, value);
  if (owned_too) {
    for (TComponent* component : components_) component->SetDesigning(value, true);
  }
}

void TComponent::SetComponentStateFlag(TComponentStateFlag flag, bool value) {
  if (value) {
    state_.Include(flag);
  } else {
    state_.Exclude(flag);
  }
}

void TComponent::FreeNotification(TComponent* component) {
  if (component == nullptr || component == this) return;
  component->AddNotifier(this);
  AddNotifier(component);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (component == nullptr) return;
  RemoveNotifier(component);
  component->RemoveNotifier(this);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == TOperation::opRemove && component != nullptr) RemoveFreeNotification(component);
  // By index: a receiver may insert or remove components of this owner while it is told.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    components_[i]->Notification(component, operation);
  }
}

void TComponent::AddNotifier(TComponent* component) {
  if (std::find(free_notifies_.begin(), free_notifies_.end(), component) == free_notifies_.end()) {
    free_notifies_.push_back(component);
  }
}

void TComponent::RemoveNotifier(TComponent* component) {
  auto it = std::find(free_notifies_.begin(), free_notifies_.end(), component);
  if (it != free_notifies_.end()) free_notifies_.erase(it);
}

}  // namespace lexhound
