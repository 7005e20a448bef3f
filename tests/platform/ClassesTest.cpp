// Ownership, free notification and class references of the component model.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Exception.h"

namespace lexhound {
namespace {

using Journal = std::vector<std::string>;

// A component that refers to another one and clears the reference when told of its removal.
class TProbe : public TComponent {
  LEXHOUND_CLASS(TProbe, TComponent)

 public:
  // Without a journal the probe records nothing when destroyed, and unlike the three-argument form
  // it gets no name.
  explicit TProbe(TComponent* owner = nullptr) : TComponent(owner) {}
  TProbe(TComponent* owner, const std::string& name, Journal* journal)
      : TComponent(owner), journal_(journal) {
    SetName(name);
  }
  // Records "~" plus the name, so OwnerFreesOwnedLastInsertedFirst can read the order in which
  // components were destroyed.
  ~TProbe() override {
    if (journal_ != nullptr) journal_->push_back("~" + Name());
  }

  // With `ask`, asks to be told of the target's removal; siblings are told through their owner.
  void SetTarget(TComponent* target, bool ask) {
    target_ = target;
    // Only with `ask` does the probe register with the target; a null target just clears the
    // reference.
    if (target != nullptr && ask) FreeNotification(target);
  }
  TComponent* Target() const { return target_; }
  // The departing target's class as seen when told; "TProbe" proves the target was still whole.
  const std::string& SeenClass() const { return seen_class_; }
  bool SawDestroying() const { return saw_destroying_; }
  int Inserts() const { return inserts_; }
  // Tests read a heap target's class while it is told; an automatic one must not be called.
  bool call_target = true;

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    // Base handling runs first; the probe then counts insertions into itself and reacts only to
    // the removal of its own target.
    TComponent::Notification(component, operation);
    if (operation == TOperation::opInsert) ++inserts_;
    if (operation == TOperation::opRemove && component == target_) {
      if (call_target) {
        seen_class_ = component->ClassName();
        saw_destroying_ = component->IsDestroying();
      }
      // Cleared so that Target() reads null afterwards, which the tests check instead of touching
      // freed memory.
      target_ = nullptr;
      // Entries of the form "first lost second" are what lost_before looks for.
      if (journal_ != nullptr) journal_->push_back(Name() + " lost " + component->Name());
    }
  }

 private:
  Journal* journal_ = nullptr;
  TComponent* target_ = nullptr;
  std::string seen_class_;
  bool saw_destroying_ = false;
  int inserts_ = 0;
};

// The pure virtual Work makes this class abstract, so its class reference reports CanCreate false
// and Create raises.
class TAbstractProbe : public TComponent {
  LEXHOUND_CLASS(TAbstractProbe, TComponent)

 public:
  using TComponent::TComponent;
  virtual void Work() = 0;
};

class TThrowingProbe : public TProbe {
  LEXHOUND_CLASS(TThrowingProbe, TProbe)

 public:
  // The TProbe and TComponent parts, built with the owner, are already constructed when this
  // throws; the test expects the owner to keep no component afterwards.
  explicit TThrowingProbe(TComponent* owner) : TProbe(owner) { throw Exception("refused"); }
};

TEST(Component, OwnerFreesOwnedLastInsertedFirst) {
  Journal journal;
  auto owner = std::make_unique<TProbe>(nullptr, "owner", &journal);
  // MakeOwned passes the owner first and then the name and journal to the constructor; the owner,
  // not the test, frees these children.
  for (const char* name : {"a", "b", "c"}) MakeOwned<TProbe>(*owner, name, &journal);
  ASSERT_EQ(owner->ComponentCount(), 3);
  // The children's destructors must all run, newest first, before the owner's own destructor body
  // records "~owner".
  owner.reset();
  EXPECT_EQ(journal, (Journal{"~c", "~b", "~a", "~owner"}));
}

TEST(Component, FreeNotificationClearsReferenceWhileTargetIsWhole) {
  auto client = std::make_unique<TProbe>();
  auto target = std::make_unique<TProbe>();
  // Registration is needed here because client and target share no owner.
  client->SetTarget(target.get(), true);
  // The client must be told while the target still reports its own class and IsDestroying is true.
  target.reset();
  EXPECT_EQ(client->Target(), nullptr);
  EXPECT_EQ(client->SeenClass(), "TProbe");
  EXPECT_TRUE(client->SawDestroying());
}

TEST(Component, ClientGoingFirstLeavesNoDanglingLink) {
  // Freed in the other order, the target must not tell a client that is gone (the sanitizer build
  // catches a stale link).
  auto target = std::make_unique<TProbe>();
  // Each round creates and frees a client on the same target, leaving a link that the target must
  // drop.
  for (int round = 0; round < 2; ++round) {
    auto client = std::make_unique<TProbe>();
    client->SetTarget(target.get(), true);
  }
  target.reset();
  // Success means reaching this point with no invalid access.
  SUCCEED();
}

TEST(Component, ComponentFreedByItsOwnerClearsEveryReference) {
  Journal journal;
  auto outsider = std::make_unique<TProbe>(nullptr, "outsider", &journal);
  auto owner = std::make_unique<TProbe>(nullptr, "owner", &journal);
  // `first` refers to `second`, a sibling freed before it; no FreeNotification between them.
  auto* first = MakeOwned<TProbe>(*owner, "first", &journal);
  auto* second = MakeOwned<TProbe>(*owner, "second", &journal);
  // `first` and the owner refer to second without asking; only the outsider registers.
  first->SetTarget(second, false);
  outsider->SetTarget(second, true);
  owner->SetTarget(second, false);

  // Freeing the owner frees both children, so afterwards only the outsider can be checked
  // directly.
  owner.reset();
  EXPECT_EQ(outsider->Target(), nullptr);
  EXPECT_EQ(outsider->SeenClass(), "TProbe");
  // Told before any of them was freed: first, the owner and the outsider each lost second.
  const auto lost_before = [&](const std::string& line) {
    for (const auto& entry : journal) {
      if (entry == line) return true;
      if (entry == "~second") return false;
    }
    return false;
  };
  EXPECT_TRUE(lost_before("first lost second"));
  EXPECT_TRUE(lost_before("owner lost second"));
  EXPECT_TRUE(lost_before("outsider lost second"));
}

TEST(Component, DeletingAnOwnedComponentTellsSiblingsAndLeavesTheOwner) {
  TProbe owner;
  auto* first = MakeOwned<TProbe>(owner);
  auto* second = MakeOwned<TProbe>(owner);
  first->SetTarget(second, false);
  // Deleting an owned child directly must notify its sibling and also take the child out of the
  // owner's list.
  delete second;
  EXPECT_EQ(first->Target(), nullptr);
  ASSERT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), first);
}

TEST(Component, AutomaticComponentsTellOthersFromTheirDestructor) {
  auto client = std::make_unique<TProbe>();
  client->call_target = false;
  {
    // Locals are destroyed in reverse order, so `child` goes before `owner`, and the owner then
    // frees only heap_child.
    TProbe owner;
    TProbe child(&owner);  // freed first, leaving its owner
    auto* heap_child = MakeOwned<TProbe>(owner);
    client->SetTarget(&child, true);
    // The automatic child and the heap child both count as owned.
    EXPECT_EQ(owner.ComponentCount(), 2);
    // The cast only avoids an unused-variable warning for the heap child.
    static_cast<void>(heap_child);
  }
  EXPECT_EQ(client->Target(), nullptr);
}

TEST(Component, InsertRemoveAndFind) {
  TProbe first_owner;
  TProbe second_owner;
  auto* child = MakeOwned<TProbe>(first_owner);
  child->SetName("Engine1");
  EXPECT_EQ(first_owner.Inserts(), 1);
  // The search ignores case, and an empty name finds nothing here.
  EXPECT_EQ(first_owner.FindComponent("ENGINE1"), child);
  EXPECT_EQ(first_owner.FindComponent(""), nullptr);

  // Inserting into a second owner moves the child: the first owner loses it and the second is told
  // with opInsert.
  second_owner.InsertComponent(child);
  EXPECT_EQ(child->Owner(), &second_owner);
  EXPECT_EQ(first_owner.ComponentCount(), 0);
  EXPECT_EQ(second_owner.Inserts(), 1);

  // After removal nobody owns the child, so the test takes it over to free it.
  second_owner.RemoveComponent(child);
  EXPECT_EQ(child->Owner(), nullptr);
  std::unique_ptr<TComponent> released(child);
  EXPECT_EQ(second_owner.ComponentCount(), 0);
}

TEST(Component, DesigningReachesOwnedAndLaterInsertedComponents) {
  TProbe owner;
  auto* before = MakeOwned<TProbe>(owner);
  // Design mode reaches the children already owned and also those added later.
  owner.SetDesigning(true);
  auto* after = MakeOwned<TProbe>(owner);
  EXPECT_TRUE(before->Designing());
  EXPECT_TRUE(after->Designing());
  // With false as the second argument only the owner leaves design mode; its children keep it.
  owner.SetDesigning(false, false);
  EXPECT_FALSE(owner.Designing());
  EXPECT_TRUE(before->Designing());
  EXPECT_TRUE(owner.ComponentState().Empty());
}

TEST(Component, ConstructorThatRaisesLeavesNothingBehind) {
  TProbe owner;
  // The new-expression frees the memory when the constructor throws, and the owner must not keep a
  // pointer to it.
  EXPECT_THROW(new TThrowingProbe(&owner), Exception);
  EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(ClassReference, InheritsFrom) {
  struct Case {
    const TClass& cls;
    const TClass& ancestor;
    bool expected;
  };
  // Each class inherits from itself and from its ancestors, but never from a descendant or a
  // sibling.
  const Case cases[] = {
      {TProbe::StaticClass(), TProbe::StaticClass(), true},
      {TProbe::StaticClass(), TComponent::StaticClass(), true},
      {TThrowingProbe::StaticClass(), TObject::StaticClass(), true},
      {TComponent::StaticClass(), TProbe::StaticClass(), false},
      {TAbstractProbe::StaticClass(), TProbe::StaticClass(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.cls.InheritsFrom(c.ancestor), c.expected) << c.cls.Name() << " / " << c.ancestor.Name();
  }
  TProbe probe;
  // ClassName is asked through a TObject reference and still names the most derived class.
  const TObject& as_object = probe;
  EXPECT_EQ(as_object.ClassName(), "TProbe");
  EXPECT_EQ(TThrowingProbe::StaticClass().Parent(), &TProbe::StaticClass());
}

TEST(ClassReference, CreateMakesOwnedInstancesOfTheClass) {
  TProbe owner;
  // Create builds a TProbe owned by `owner`, which frees it at the end of the test.
  TComponent* created = TProbe::StaticClass().Create(&owner);
  EXPECT_EQ(created->ClassName(), "TProbe");
  EXPECT_EQ(created->Owner(), &owner);
  EXPECT_EQ(owner.ComponentCount(), 1);

  // CanCreate is true for TComponent and false both for an abstract component class and for
  // TObject; Create on an abstract class raises instead of returning.
  EXPECT_TRUE(TComponent::StaticClass().CanCreate());
  EXPECT_FALSE(TAbstractProbe::StaticClass().CanCreate());
  EXPECT_FALSE(TObject::StaticClass().CanCreate());
  EXPECT_THROW(TAbstractProbe::StaticClass().Create(&owner), Exception);
}

}  // namespace
}  // namespace lexhound
