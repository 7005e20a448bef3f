#pragma once

// A designed form: the components and visual controls placed on it, with their positions, and its
// stored form in the tagged value encoding.
//
// Stored form (tags of the tagged value encoding; never change the layout of version 1):
//   text "LXFORM", integer 1 (the version)
//   list of items, each:
//     text class name, text name, integer x, integer y,
//     list of properties, each: text property name, then the value by the property's type:
//       integer, character, enumeration, set   integer (above the 32-bit range: its decimal text)
//       boolean                                false or true
//       text                                   text
//       string list                            list of texts
//       reference                              text: the name of the referred item ("" for none)
// Read-only properties are not stored. References are resolved after every item is created, so an
// item may refer to one stored after it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "design/lxDesign.h"

class QWidget;

namespace lexhound {

class TStream;

struct TFormItem {
  const TDesignClass* Class = nullptr;
  TDesignObject Object;
  int X = 0;
  int Y = 0;
};

class TDesignForm {
 public:
  using TFindClass = std::function<const TDesignClass*(const std::string& name)>;

  // Visual controls become children of `surface` (which must outlive the form), or have no parent.
  explicit TDesignForm(QWidget* surface = nullptr);
  ~TDesignForm();
  TDesignForm(const TDesignForm&) = delete;
  TDesignForm& operator=(const TDesignForm&) = delete;

  // The owner of the form's components.
  TComponent& Root() { return *root_; }
  const std::vector<TFormItem>& Items() const { return items_; }

  // Creates an instance of `cls` at (x, y) named `name`, or the class name without its T and the
  // first free number ("lxMake1"). Raises Exception for a class that cannot be created or a name
  // in use.
  TFormItem& Add(const TDesignClass& cls, int x, int y, const std::string& name = {});
  // Frees the item's instance; references to it are cleared by free notification.
  void Remove(const TDesignObject& object);
  void Clear();
  TFormItem* Find(const std::string& name);
  const TFormItem* Find(const std::string& name) const;
  TFormItem* Find(const TDesignObject& object);
  // The components that a reference to `cls` may point to, in form order.
  std::vector<TComponent*> ComponentsOf(const TClass& cls) const;

  void SaveToStream(TStream& stream) const;
  // Replaces the form's contents by the stored form; classes are looked up through `find_class`.
  // A stored form that does not read (a wrong tag, a truncated stream, an unknown class, a name used
  // twice, a reference to no item) raises, naming the item, and leaves the form as it was.
  void LoadFromStream(TStream& stream, const TFindClass& find_class);
  void SaveToFile(const std::string& path) const;
  void LoadFromFile(const std::string& path, const TFindClass& find_class);

 private:
  std::string FreeName(const TDesignClass& cls) const;
  void Swap(TDesignForm& other);

  QWidget* surface_;
  std::unique_ptr<TComponent> root_;
  std::vector<TFormItem> items_;
};

}  // namespace lexhound
