#pragma once

// The design-time interfaces: classes that a design package puts on the palette, the published
// properties of those classes (name, type, getter, setter), property editors and their registration,
// and the designer's side that the editors talk to.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/Classes.h"
#include "platform/Exception.h"
#include "platform/Set.h"

class QDialog;
class QImage;
class QWidget;

namespace lexhound {

class TStrings;

// The type of a published property. Enumerations and sets carry their member names; class
// properties refer to another component of the form.
enum class TTypeKind : std::uint8_t {
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkStrings,
};

// Names of classes and properties compare without regard to letter case.
bool SameName(const std::string& a, const std::string& b);

// A property's value: integers, characters (their code), enumerations (the ordinal) and sets (the
// mask) as an integer; floats; booleans; texts; string lists as their lines; references to another
// component (null for none).
using TPropertyValue =
    std::variant<std::int64_t, double, bool, std::string, std::vector<std::string>, TComponent*>;

// An object placed on a form: a component, or a visual control that the form holds as itself.
struct TDesignObject {
  TComponent* Component = nullptr;
  QWidget* Widget = nullptr;
  std::string Name() const;
  void SetName(const std::string& name) const;
  explicit operator bool() const { return Component != nullptr || Widget != nullptr; }
  bool operator==(const TDesignObject&) const = default;
};

struct TPropInfo {
  std::string Name;
  TTypeKind Kind = TTypeKind::tkInteger;
  // Booleans are enumerations with the names "False" and "True".
  bool Boolean = false;
  std::vector<std::string> Names;        // members of an enumeration or a set, by ordinal
  const TClass* RefClass = nullptr;      // what a class property accepts
  std::function<TPropertyValue(const TDesignObject& object)> Get;
  // Null for a read-only property, which is shown but neither edited nor stored.
  std::function<void(const TDesignObject& object, const TPropertyValue& value)> Set;
};

class TDesignClass;

// The published properties a class adds to those of its parent, in the order the inspector shows them.
class TPropertyTable {
 public:
  TPropertyTable() = default;
  TPropertyTable(const TPropertyTable&) = delete;
  TPropertyTable& operator=(const TPropertyTable&) = delete;
  const std::vector<TPropInfo>& Own() const { return own_; }
  void Add(TPropInfo info) { own_.push_back(std::move(info)); }
  TPropInfo& Last() { return own_.back(); }
  // An inherited property this class does not publish (a setting its library lacks).
  void Hide(std::string name) { hidden_.push_back(std::move(name)); }
  bool Hides(const std::string& name) const;

 private:
  std::vector<TPropInfo> own_;
  std::vector<std::string> hidden_;
};

// A class as the designer knows it: its name, its parent, how to create an instance and its published
// properties. A component class is tied to its TClass; a visual control class creates a widget; a
// class known by name alone (its library is not part of the system) can be registered and shown,
// never created.
class TDesignClass {
 public:
  using Creator = std::function<TDesignObject(TComponent* owner, QWidget* parent)>;

  TDesignClass(std::string name, const TDesignClass* parent, const TClass* cls, Creator creator);

  const std::string& Name() const { return name_; }
  const TDesignClass* Parent() const { return parent_; }
  const TClass* Class() const { return class_; }
  bool IsVisual() const { return visual_; }
  bool CanCreate() const { return static_cast<bool>(creator_); }
  // Raises Exception for a class that cannot be created.
  TDesignObject Create(TComponent* owner, QWidget* parent) const;
  bool InheritsFrom(const TDesignClass& other) const;
  // Whether an instance of this class descends from `cls` (by its TClass chain, or by name).
  bool InheritsFrom(const TClass& cls) const;

  TPropertyTable& Properties() { return properties_; }
  // Every published property, the parent's first, without those this class hides.
  std::vector<const TPropInfo*> AllProperties() const;
  const TPropInfo* FindProperty(const std::string& name) const;

  void SetVisual(bool value) { visual_ = value; }

 private:
  std::string name_;
  const TDesignClass* parent_;
  const TClass* class_;
  Creator creator_;
  bool visual_ = false;
  TPropertyTable properties_;
};

// The design classes of every component class of the system, built once per class on first use:
// `cls` must descend from a class whose table was declared (see lxProps.cpp and the driver
// packages); a class without a table of its own gets an empty one under its parent's.
const TDesignClass& DesignClassOf(const TClass& cls);
// The design class of a class known by name: a registered component or control class, or null.
const TDesignClass* FindDesignClass(const std::string& name);
// Declares the design class of a component class (once; later calls return the first).
TDesignClass& DeclareDesignClass(const TClass& cls);
// Declares a visual control class or a class known by name alone (`creator` empty).
TDesignClass& DeclareDesignClass(const std::string& name, const TDesignClass* parent, TDesignClass::Creator creator);

// Typed helpers that fill a property table: the instance is cast to T.
template <typename T>
class TPropertyBuilder {
 public:
  explicit TPropertyBuilder(TDesignClass& cls) : table_(cls.Properties()) {}

  template <typename Get, typename Set>
  TPropertyBuilder& Integer(const char* name, Get get, Set set) {
    return Add(name, TTypeKind::tkInteger, [get](T& o) { return TPropertyValue(std::int64_t(get(o))); },
               [set](T& o, const TPropertyValue& v) { set(o, std::get<std::int64_t>(v)); });
  }
  template <typename Get, typename Set>
  TPropertyBuilder& Boolean(const char* name, Get get, Set set) {
    Add(name, TTypeKind::tkEnumeration, [get](T& o) { return TPropertyValue(bool(get(o))); },
        [set](T& o, const TPropertyValue& v) { set(o, std::get<bool>(v)); });
    last().Boolean = true;
    last().Names = {"False", "True"};
    return *this;
  }
  template <typename Get, typename Set>
  TPropertyBuilder& Char(const char* name, Get get, Set set) {
    return Add(name, TTypeKind::tkChar,
               [get](T& o) { return TPropertyValue(std::int64_t(static_cast<unsigned char>(get(o)))); },
               [set](T& o, const TPropertyValue& v) { set(o, static_cast<char>(std::get<std::int64_t>(v))); });
  }
  template <typename Get, typename Set>
  TPropertyBuilder& String(const char* name, Get get, Set set) {
    return Add(name, TTypeKind::tkString, [get](T& o) { return TPropertyValue(std::string(get(o))); },
               [set](T& o, const TPropertyValue& v) { set(o, std::get<std::string>(v)); });
  }
  // A string list: `get` returns the list's lines, `set` takes them.
  template <typename Get, typename Set>
  TPropertyBuilder& Strings(const char* name, Get get, Set set) {
    return Add(name, TTypeKind::tkStrings, [get](T& o) { return TPropertyValue(get(o)); },
               [set](T& o, const TPropertyValue& v) { set(o, std::get<std::vector<std::string>>(v)); });
  }
  template <typename Get>
  TPropertyBuilder& ReadOnlyFloat(const char* name, Get get) {
    return Add(name, TTypeKind::tkFloat, [get](T& o) { return TPropertyValue(double(get(o))); }, nullptr);
  }
  template <typename E, typename Get, typename Set>
  TPropertyBuilder& Enumeration(const char* name, std::vector<std::string> names, Get get, Set set) {
    Add(name, TTypeKind::tkEnumeration, [get](T& o) { return TPropertyValue(std::int64_t(get(o))); },
        [set](T& o, const TPropertyValue& v) { set(o, static_cast<E>(std::get<std::int64_t>(v))); });
    last().Names = std::move(names);
    return *this;
  }
  template <typename E, typename Get, typename Set>
  TPropertyBuilder& SetOf(const char* name, std::vector<std::string> names, Get get, Set set) {
    Add(name, TTypeKind::tkSet, [get](T& o) { return TPropertyValue(std::int64_t(get(o).ToMask())); },
        [set](T& o, const TPropertyValue& v) {
          set(o, TSet<E>::FromMask(static_cast<std::uint64_t>(std::get<std::int64_t>(v))));
        });
    last().Names = std::move(names);
    return *this;
  }
  // A reference to a component of class R (or a descendant).
  template <typename R, typename Get, typename Set>
  TPropertyBuilder& Reference(const char* name, Get get, Set set) {
    Add(name, TTypeKind::tkClass, [get](T& o) { return TPropertyValue(static_cast<TComponent*>(get(o))); },
        [set](T& o, const TPropertyValue& v) { set(o, dynamic_cast<R*>(std::get<TComponent*>(v))); });
    last().RefClass = &R::StaticClass();
    return *this;
  }

 private:
  template <typename G, typename S>
  TPropertyBuilder& Add(const char* name, TTypeKind kind, G get, S set) {
    TPropInfo info;
    info.Name = name;
    info.Kind = kind;
    info.Get = [get](const TDesignObject& object) { return get(Cast(object)); };
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      info.Set = [set](const TDesignObject& object, const TPropertyValue& v) { set(Cast(object), v); };
    }
    table_.Add(std::move(info));
    return *this;
  }
  TPropInfo& last() { return table_.Last(); }
  static T& Cast(const TDesignObject& object) {
    T* instance = nullptr;
    if constexpr (std::is_base_of_v<TComponent, T>) {
      instance = dynamic_cast<T*>(object.Component);
    } else {
      instance = dynamic_cast<T*>(object.Widget);
    }
    if (instance == nullptr) throw Exception("Property of another class");
    return *instance;
  }

  TPropertyTable& table_;
};

}  // namespace lexhound
