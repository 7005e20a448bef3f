#pragma once

// What a design package and a designer share: palette registration, property editors with their
// registration, and the designer's side that the editors talk to.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "design/lxDesign.h"
#include "platform/Strings.h"

namespace lexhound {

enum class TPropertyAttribute : std::uint8_t {
  paValueList,
  paSubProperties,
  paDialog,
  paMultiSelect,
  paAutoUpdate,
  paSortList,
  paReadOnly,
  paRevertable,
};
using TPropertyAttributes = TSet<TPropertyAttribute>;

// A value the property does not take; the inspector shows the message and keeps the old value.
class EPropertyError : public Exception {
 public:
  using Exception::Exception;
};
// The platform's standard message for a value a property does not take.
inline constexpr const char* kInvalidPropertyValue = "Invalid property value";
[[noreturn]] void RaiseInvalidPropertyValue();

// The designer as property editors see it.
class IDesigner {
 public:
  virtual ~IDesigner() = default;
  // The "value changed" notice: a property of the selection was changed by an editor.
  virtual void Modified() = 0;
  // The components of the form that a class property of `cls` may refer to, in form order.
  virtual std::vector<TComponent*> ComponentsOf(const TClass& cls) const = 0;
};

// An editor of one property of the selected objects. The operations that editors override are, in
// slot order, Edit, GetAttributes, GetValue, GetValues and SetValue; this general editor handles every
// type by its kind. Editors are made for one use by the inspector and freed afterwards.
class TPropertyEditor {
 public:
  TPropertyEditor(IDesigner& designer, std::vector<TDesignObject> selection, const TPropInfo& prop);
  virtual ~TPropertyEditor() = default;
  TPropertyEditor(const TPropertyEditor&) = delete;
  TPropertyEditor& operator=(const TPropertyEditor&) = delete;

  virtual void Edit();
  virtual TPropertyAttributes GetAttributes();
  virtual std::string GetValue();
  virtual std::vector<std::string> GetValues();
  // Raises EPropertyError for a text the property does not take.
  virtual void SetValue(const std::string& value);

  // The first selected object's component (index 0), or null for a visual control.
  TComponent* GetComponent(int index) const;
  const TDesignObject& GetObject(int index) const;
  const std::string& GetName() const { return prop_.Name; }
  const TPropInfo& Prop() const { return prop_; }
  IDesigner& Designer() const { return designer_; }

  // The value of the first selected object.
  TPropertyValue GetPropValue() const;
  // Sets the value on every selected object, then tells the designer.
  void SetPropValue(const TPropertyValue& value);
  std::int64_t GetOrdValue() const;
  std::string GetStrValue() const;
  // The string-list value into `list`.
  void GetStrings(TStrings& list) const;
  void SetStrings(const TStrings& list);

 private:
  IDesigner& designer_;
  std::vector<TDesignObject> selection_;
  const TPropInfo& prop_;
};

// The string property editor: the text as it stands.
class TStringProperty : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void SetValue(const std::string& value) override;
};

// The character property editor: a printable character as itself, any other as #code; takes one
// character or #code (0 to 255).
class TCharProperty : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void SetValue(const std::string& value) override;
};

// An editor class: its name and how to make an editor of it.
struct TPropertyEditorClass {
  std::string Name;
  std::function<std::unique_ptr<TPropertyEditor>(IDesigner&, std::vector<TDesignObject>, const TPropInfo&)> Create;
};
template <typename Editor>
TPropertyEditorClass EditorClass(std::string name) {
  return {std::move(name), [](IDesigner& designer, std::vector<TDesignObject> selection, const TPropInfo& prop) {
            return std::unique_ptr<TPropertyEditor>(std::make_unique<Editor>(designer, std::move(selection), prop));
          }};
}

struct TPaletteEntry {
  std::string Page;
  std::vector<const TDesignClass*> Classes;
};

struct TEditorRegistration {
  TTypeKind Type;
  const TClass* Class;
  std::string Name;
  TPropertyEditorClass Editor;
};

// What the design packages registered: palette pages with their classes in registration order, and
// property editors. The registration functions below go to the registry being loaded.
class TDesignRegistry {
 public:
  // Makes this registry the one RegisterComponents and RegisterPropertyEditor fill while it lives.
  class Loading {
   public:
    explicit Loading(TDesignRegistry& registry);
    ~Loading();
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;

   private:
    TDesignRegistry* previous_;
  };

  const std::vector<TPaletteEntry>& Pages() const { return pages_; }
  const std::vector<TEditorRegistration>& Editors() const { return editors_; }
  // Every registered class, in registration order.
  std::vector<const TDesignClass*> Classes() const;
  const TDesignClass* FindClass(const std::string& name) const;

  void AddComponents(const std::string& page, const std::vector<const TDesignClass*>& classes);
  void AddEditor(TEditorRegistration registration);
  // The editor of `prop` for the class `cls`: the last registration whose type, class (or an
  // ancestor of it) and name (or an empty one) match, else the standard editor of the type.
  TPropertyEditorClass EditorFor(const TDesignClass& cls, const TPropInfo& prop) const;

 private:
  std::vector<TPaletteEntry> pages_;
  std::vector<TEditorRegistration> editors_;
};

// The registry being loaded; raises Exception outside a Loading scope.
TDesignRegistry& CurrentRegistry();
void RegisterComponents(const std::string& page, const std::vector<const TDesignClass*>& classes);
void RegisterPropertyEditor(TTypeKind type, const TClass& cls, const std::string& name, TPropertyEditorClass editor);

// A design package: a library that registers classes and editors when its Register runs, and holds
// a 24 by 24 palette picture per class it registers, named after the class in capitals.
struct TDesignPackage {
  std::string Name;
  std::string Description;
  std::function<void()> Register;
  std::function<std::map<std::string, QImage>()> Pictures;
};

// The packages of the libraries loaded in this process, in load order. A package library adds its
// package when it is loaded (a static TDesignPackageEntry) and takes it out when it is unloaded.
const std::vector<const TDesignPackage*>& DesignPackages();
class TDesignPackageEntry {
 public:
  explicit TDesignPackageEntry(const TDesignPackage& package);
  ~TDesignPackageEntry();
  TDesignPackageEntry(const TDesignPackageEntry&) = delete;
  TDesignPackageEntry& operator=(const TDesignPackageEntry&) = delete;

 private:
  const TDesignPackage& package_;
};

// A class of a palette package with the letters of its picture: a component class, or a class known
// by name alone (its library is not part of the system), optionally without a picture.
struct TPaletteItem {
  TPaletteItem(const TClass& cls, std::string glyph) : Class(&cls), Name(cls.Name()), Glyph(std::move(glyph)) {}
  TPaletteItem(std::string name, std::string glyph, bool picture = true)
      : Name(std::move(name)), Glyph(std::move(glyph)), Picture(picture) {}
  const TClass* Class = nullptr;
  std::string Name;
  std::string Glyph;
  bool Picture = true;
};

// A package that only puts classes on one palette page, as a driver's package does. Declare one as
// a static object in the package's library:
//   const TPalettePackage package("lxRegFF", "... FlashFiler Drivers", "FlashFiler Client", {...}, colour);
class TPalettePackage {
 public:
  TPalettePackage(std::string name, std::string description, std::string page, std::vector<TPaletteItem> items,
                  unsigned colour);
  const TDesignPackage& Package() const { return package_; }

 private:
  std::vector<TPaletteItem> items_;
  TDesignPackage package_;
  TDesignPackageEntry entry_;
};

// A 24 by 24 palette picture in 16 colours: a frame in `colour` (0xRRGGBB) around the letters `glyph`.
QImage PalettePicture(const std::string& glyph, unsigned colour);
// The pictures of a package: one per class, named after the class in capitals.
struct TClassGlyph {
  std::string ClassName;
  std::string Glyph;
};
std::map<std::string, QImage> PalettePictures(const std::vector<TClassGlyph>& glyphs, unsigned colour);

// Error boxes and modal dialogs of the editors go through these hooks, so that a test can answer
// them; by default a message box with an OK button and QDialog::exec.
using TErrorBoxHook = std::function<void(const std::string& text)>;
using TModalHook = std::function<void(QDialog& dialog)>;
void SetErrorBoxHook(TErrorBoxHook hook);
void SetModalHook(TModalHook hook);
void ShowErrorBox(const std::string& text);
void ShowModal(QDialog& dialog);

}  // namespace lexhound
