#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Set.h"

namespace lexhound {

class TComponent;

// A class reference: the class's name, its parent class and, for component classes that can be
// instantiated, a factory. The driver registry and design-time registration match classes by
// InheritsFrom and create them through Create.
class TClass {
 public:
  using Factory = TComponent* (*)(TComponent* owner);

  TClass(const char* name, const TClass* parent, Factory factory = nullptr)
      : name_(name), parent_(parent), factory_(factory) {}
  TClass(const TClass&) = delete;
  TClass& operator=(const TClass&) = delete;

  const std::string& Name() const { return name_; }
  const TClass* Parent() const { return parent_; }
  // True when this class is `other` or descends from it.
  bool InheritsFrom(const TClass& other) const;
  bool CanCreate() const { return factory_ != nullptr; }
  // Creates an instance; with an owner the owner frees it, otherwise the caller does. Raises
  // Exception for an abstract class.
  TComponent* Create(TComponent* owner) const;

 private:
  std::string name_;
  const TClass* parent_;
  Factory factory_;
};

namespace detail {
template <typename T>
TComponent* CreateComponent(TComponent* owner) {
  return new T(owner);
}
template <typename T>
constexpr TClass::Factory FactoryFor() {
  if constexpr (std::is_base_of_v<TComponent, T> && !std::is_abstract_v<T> &&
                std::is_constructible_v<T, TComponent*>) {
    return &CreateComponent<T>;
  } else {
    return nullptr;
  }
}
}  // namespace detail

// Declares the class reference of a class derived from TObject. Put it first in the class body:
//   class TlxCache : public TlxCustomCache { LEXHOUND_CLASS(TlxCache, TlxCustomCache) ... };
// A component class that is not abstract and has a constructor taking its owner gets a factory.
#define LEXHOUND_CLASS(Name, Parent)                                                            \
 public:                                                                                        \
  static const ::lexhound::TClass& StaticClass() {                                              \
    static const ::lexhound::TClass cls(#Name, &Parent::StaticClass(),                          \
                                        ::lexhound::detail::FactoryFor<Name>());                \
    return cls;                                                                                 \
  }                                                                                             \
  const ::lexhound::TClass& ClassType() const override { return StaticClass(); }               \
                                                                                                \
 private:

// A message sent to an object: a number, two parameters and a result (the notify message between
// the update dialog and updater-aware datasets is one).
struct TMessage {
  std::uint32_t Msg = 0;
  std::intptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::intptr_t Result = 0;
};

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  static const TClass& StaticClass();
  virtual const TClass& ClassType() const { return StaticClass(); }
  const std::string& ClassName() const { return ClassType().Name(); }
  bool InheritsFrom(const TClass& cls) const { return ClassType().InheritsFrom(cls); }

  // Message dispatch: the default handler leaves the message unanswered (Result 0).
  virtual void Dispatch(TMessage& message) { DefaultHandler(message); }
  virtual void DefaultHandler(TMessage&) {}
};

enum class TOperation { opInsert, opRemove };

enum class TComponentStateFlag { csLoading, csReading, csWriting, csDestroying, csDesigning };
using TComponentState = TSet<TComponentStateFlag>;

// A component: a name, an owner that frees it, the components it owns, and free notification.
//
// Ownership. A component created with an owner is owned by it: the owner frees its components, last
// inserted first, when it is freed itself. Freeing an owned component earlier removes it from its
// owner. A component without an owner belongs to whoever created it (a std::unique_ptr or a local).
//
// Free notification. Notification(c, opRemove) reaches, before c goes away, every component that
// called c->FreeNotification(this), c's owner and, through the owner's Notification, every component
// the owner holds; each clears its references to c there. Insertion into an owner is announced the
// same way with opInsert.
//
// Components are told while the departing component is still whole when it is freed by `delete`
// (a std::unique_ptr or its owner), through the destroying operator delete below. A component that
// lives in automatic storage tells them from ~TComponent instead, when only its TComponent part is
// left: receivers then may compare the pointer but must not call it. Components that others use while
// they are told (a cache an engine flushes, for example) must therefore live on the heap.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner = nullptr);
  ~TComponent() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // Runs the removal protocol while the whole object is alive, then destroys and frees it.
  void operator delete(TComponent* component, std::destroying_delete_t);

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  TComponent* Owner() const { return owner_; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }
  // Finds an owned component by name (case-insensitive), or null.
  TComponent* FindComponent(const std::string& name) const;
  // Moves `component` into this owner's list (from its previous owner, if any).
  void InsertComponent(TComponent* component);
  // Takes `component` out of this owner's list; the caller then owns it.
  void RemoveComponent(TComponent* component);

  TComponentState ComponentState() const { return state_; }
  bool Designing() const { return state_.Contains(TComponentStateFlag::csDesigning); }
  bool IsDestroying() const { return state_.Contains(TComponentStateFlag::csDestroying); }
  void SetDesigning(bool value, bool owned_too = true);
  void SetComponentStateFlag(TComponentStateFlag flag, bool value);

  // Ask to be told (Notification with opRemove) when `component` goes away.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

 protected:
  // Called for insertions into and removals from this component's owner, and for removals of
  // components this one asked to hear about. Overrides call the base first, then clear their
  // references; the base forwards the notice to every owned component.
  virtual void Notification(TComponent* component, TOperation operation);

 private:
  void Destroying();
  void RunRemovalProtocol();
  void DestroyComponents();
  void AddNotifier(TComponent* component);
  void RemoveNotifier(TComponent* component);

  std::string name_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  // Components to tell when this one goes away, and those that will tell this one; kept in step.
  std::vector<TComponent*> free_notifies_;
  TComponentState state_;
  bool removal_done_ = false;
};

// Creates a component that `owner` owns and frees; the pointer stays valid until then.
template <typename T, typename... Args>
T* MakeOwned(TComponent& owner, Args&&... args) {
  return new T(&owner, std::forward<Args>(args)...);
}

}  // namespace lexhound
