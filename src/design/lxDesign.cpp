/*
 * Keeps the designer's registry of classes and answers lookups along a design class's parent
 * chain. A component class is declared from its TClass, and each ancestor is declared first so the
 * parent pointer refers to a stored entry. These classes sit in a process-wide map keyed by
 * TClass, while classes declared by name go in a separate list. Property lookup walks from a class
 * toward its root, and a name the class hides ends the search. Names of classes and properties
 * compare without regard to letter case.
 */
#include "design/lxDesign.h"

#include <strings.h>

#include <algorithm>
#include <map>

#include <QWidget>


namespace lexhound {

// strcasecmp folds only ASCII letters, so "Caption" matches "CAPTION".
bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string TDesignObject::Name() const {
  if (Component != nullptr) return Component->Name();
  // When both are set, the component's name wins. An object with neither gives an empty name.
  return Widget != nullptr ? Widget->objectName().toStdString() : std::string();
}

void TDesignObject::SetName(const std::string& name) const {
  if (Component != nullptr) Component->SetName(name);
  // Unlike Name, this writes to both the component and the widget when both are present.
  if (Widget != nullptr) Widget->setObjectName(QString::fromStdString(name));
}

TDesignClass::TDesignClass(std::string name, const TDesignClass* parent, const TClass* cls, Creator creator)
    : name_(std::move(name)), parent_(parent), class_(cls), creator_(std::move(creator)),
      visual_(parent != nullptr && parent->visual_) {}

TDesignObject TDesignClass::Create(TComponent* owner, QWidget* parent) const {
  if (!creator_) throw Exception("Cannot create an instance of " + name_);
  return creator_(owner, parent);
}

bool TDesignClass::InheritsFrom(const TDesignClass& other) const {
  for (const TDesignClass* c = this; c != nullptr; c = c->parent_) {
    if (c == &other) return true;
  }
  return false;
}

bool TDesignClass::InheritsFrom(const TClass& cls) const {
  for (const TDesignClass* c = this; c != nullptr; c = c->parent_) {
    // A link with a TClass matches only that exact TClass. A link known by name alone matches when
    // its name equals cls's name, ignoring case.
    if (c->class_ != nullptr ? c->class_ == &cls : SameName(c->name_, cls.Name())) return true;
  }
  return false;
}

bool TPropertyTable::Hides(const std::string& name) const {
  return std::any_of(hidden_.begin(), hidden_.end(), [&name](const std::string& h) { return SameName(h, name); });
}

std::vector<const TPropInfo*> TDesignClass::AllProperties() const {
  // The list is built parent-first, down from the root. At each level the class drops what it
  // hides and then appends its own. Example: a parent gives [A,B]; the child hides A and adds C,
  // which gives [B,C].
  std::vector<const TPropInfo*> all = parent_ != nullptr ? parent_->AllProperties() : std::vector<const TPropInfo*>{};
  std::erase_if(all, [this](const TPropInfo* info) { return properties_.Hides(info->Name); });
  for (const TPropInfo& info : properties_.Own()) all.push_back(&info);
  return all;
}

const TPropInfo* TDesignClass::FindProperty(const std::string& name) const {
  for (const TDesignClass* c = this; c != nullptr; c = c->parent_) {
    // Hiding is tested before this level's own properties. A hidden name therefore returns null
    // before any ancestor's property of that name is reached.
    if (c->properties_.Hides(name)) return nullptr;
    for (const TPropInfo& info : c->properties_.Own()) {
      if (SameName(info.Name, name)) return &info;
    }
  }
  return nullptr;
}

namespace {

struct Classes {
  std::map<const TClass*, std::unique_ptr<TDesignClass>> by_class;
  std::vector<std::unique_ptr<TDesignClass>> by_name;
};

Classes& AllClasses() {
  // Built on first call, so it exists whenever a declaration runs, whatever the order of static
  // initialization.
  static Classes classes;
  return classes;
}

TDesignObject CreateComponent(const TClass& cls, TComponent* owner) {
  TDesignObject object;
  object.Component = cls.Create(owner);
  return object;
}

}  // namespace

TDesignClass& DeclareDesignClass(const TClass& cls) {
  auto& by_class = AllClasses().by_class;
  // A repeat declaration returns the stored object. Each entry is held by unique_ptr, so
  // references handed out earlier stay valid as the map grows.
  if (auto it = by_class.find(&cls); it != by_class.end()) return *it->second;
  // Recurses up the TClass chain, so every ancestor is stored before its descendant.
  const TDesignClass* parent = cls.Parent() != nullptr ? &DeclareDesignClass(*cls.Parent()) : nullptr;
  TDesignClass::Creator creator;
  // Only a creatable TClass gets a creator. Without one, Create throws.
  if (cls.CanCreate()) creator = [&cls](TComponent* owner, QWidget*) { return CreateComponent(cls, owner); };
  auto entry = std::make_unique<TDesignClass>(cls.Name(), parent, &cls, std::move(creator));
  return *by_class.emplace(&cls, std::move(entry)).first->second;
}

TDesignClass& DeclareDesignClass(const std::string& name, const TDesignClass* parent, TDesignClass::Creator creator) {
  auto& by_name = AllClasses().by_name;
  for (auto& entry : by_name) {
    // Names compare exactly here. An existing entry is returned whatever parent and creator are
    // passed now.
    if (entry->Name() == name) return *entry;
  }
  by_name.push_back(std::make_unique<TDesignClass>(name, parent, nullptr, std::move(creator)));
  return *by_name.back();
}

const TDesignClass& DesignClassOf(const TClass& cls) { return DeclareDesignClass(cls); }

const TDesignClass* FindDesignClass(const std::string& name) {
  // Component classes are searched before classes declared by name, and the first match ignoring
  // case wins.
  for (auto& [cls, entry] : AllClasses().by_class) {
    if (SameName(entry->Name(), name)) return entry.get();
  }
  for (auto& entry : AllClasses().by_name) {
    if (SameName(entry->Name(), name)) return entry.get();
  }
  return nullptr;
}

}  // namespace lexhound
