/*
 * Turns a property's value into text and back according to its TTypeKind, for the generic editor
 * and the string and char editors. Reads come from the first selected object; writes go to every
 * selected object, followed by one Modified call to the designer. Registration calls reach the
 * registry through a static pointer that a Loading object sets for its lifetime, so registering
 * outside a load throws. Editor lookup prefers the newest matching registration and otherwise
 * falls back to a built-in editor. The file also keeps the list of packages, draws palette
 * pictures, and provides hooks for error boxes and modal dialogs.
 */
#include "design/lxDesignIntf.h"

#include <charconv>
#include <cstdio>

#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace lexhound {

void RaiseInvalidPropertyValue() { throw EPropertyError(kInvalidPropertyValue); }

namespace {

// from_chars takes an optional minus sign but no plus sign and no spaces, so callers trim first.
// The whole text must be consumed, so "12a" fails, as do an empty text and an out-of-range value.
bool ParseInteger(const std::string& text, std::int64_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

int NameIndex(const std::vector<std::string>& names, const std::string& text) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (SameName(names[i], text)) return static_cast<int>(i);
  }
  return -1;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // Only the space character is trimmed, not tabs or newlines: "  ab " gives "ab".
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string CharText(std::int64_t code) {
  // Printable ASCII above space is shown as itself; anything else is shown as '#' and the code.
  // Example: 65 gives "A", 32 gives "#32".
  if (code > 32 && code < 127) return std::string(1, static_cast<char>(code));
  return "#" + std::to_string(code);
}

// Lines of a string list in a plain text editor: the standard editor of string-list properties.
bool EditLines(TStringList& list, const std::string& caption) {
  QDialog dialog;
  dialog.setWindowTitle(QString::fromStdString(caption));
  auto* edit = new QPlainTextEdit(&dialog);
  edit->setObjectName("Memo");
  QStringList lines;
  for (int i = 0; i < list.Count(); ++i) lines << QString::fromStdString(list.Get(i));
  edit->setPlainText(lines.join('\n'));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(edit);
  layout->addWidget(buttons);
  dialog.resize(320, 240);
  ShowModal(dialog);
  // On cancel the list is left untouched and false is returned.
  if (dialog.result() != QDialog::Accepted) return false;
  list.Clear();
  const QString text = edit->toPlainText();
  // Splitting an empty text would give one empty line, so an empty editor yields an empty list
  // instead.
  if (!text.isEmpty()) {
    for (const QString& line : text.split('\n')) list.Add(line.toStdString());
  }
  return true;
}

}  // namespace

TPropertyEditor::TPropertyEditor(IDesigner& designer, std::vector<TDesignObject> selection, const TPropInfo& prop)
    : designer_(designer), selection_(std::move(selection)), prop_(prop) {
  // Every read uses the first selected object, so an empty selection is refused here.
  if (selection_.empty()) throw Exception("A property editor needs a selection");
}

void TPropertyEditor::Edit() {
  // Only a writable string-list property opens the dialog. Every other kind does nothing.
  if (prop_.Kind != TTypeKind::tkStrings || !prop_.Set) return;
  TStringList list;
  GetStrings(list);
  // The caption is "Object.Property" when the first object is a component, otherwise just the
  // property name.
  if (EditLines(list, GetComponent(0) != nullptr ? GetObject(0).Name() + "." + GetName() : GetName())) {
    SetStrings(list);
  }
}

TPropertyAttributes TPropertyEditor::GetAttributes() {
  TPropertyAttributes attributes;
  switch (prop_.Kind) {
    case TTypeKind::tkEnumeration:
      attributes.Include(TPropertyAttribute::paValueList);
      break;
    case TTypeKind::tkClass:
      attributes.Include(TPropertyAttribute::paValueList).Include(TPropertyAttribute::paSortList);
      break;
    case TTypeKind::tkStrings:
      attributes.Include(TPropertyAttribute::paDialog);
      break;
    default:
      break;
  }
  attributes.Include(TPropertyAttribute::paMultiSelect);
  if (!prop_.Set) attributes.Include(TPropertyAttribute::paReadOnly);
  return attributes;
}

std::string TPropertyEditor::GetValue() {
  const TPropertyValue value = GetPropValue();
  switch (prop_.Kind) {
    case TTypeKind::tkInteger:
      return std::to_string(std::get<std::int64_t>(value));
    case TTypeKind::tkChar:
      return CharText(std::get<std::int64_t>(value));
    case TTypeKind::tkEnumeration: {
      // A Boolean property holds a bool rather than an integer, so 0 or 1 picks "False" or "True".
      // An ordinal past the names is shown as a number.
      const std::size_t ord = prop_.Boolean ? std::get<bool>(value) : std::get<std::int64_t>(value);
      return ord < prop_.Names.size() ? prop_.Names[ord] : std::to_string(ord);
    }
    case TTypeKind::tkFloat: {
      char text[32];
      // %g keeps six significant digits: 0.1 prints "0.1" and 1234567.0 prints "1.23457e+06".
      std::snprintf(text, sizeof text, "%g", std::get<double>(value));
      return text;
    }
    case TTypeKind::tkString:
      return std::get<std::string>(value);
    case TTypeKind::tkSet: {
      const auto mask = static_cast<std::uint64_t>(std::get<std::int64_t>(value));
      std::string text = "[";
      for (std::size_t i = 0; i < prop_.Names.size(); ++i) {
        // Bit i stands for Names[i]. Example: mask 5 with names {a,b,c} gives "[a,c]". Bits beyond
        // the names are not shown.
        if ((mask >> i) & 1) text += (text.size() > 1 ? "," : "") + prop_.Names[i];
      }
      return text + "]";
    }
    case TTypeKind::tkClass: {
      TComponent* component = std::get<TComponent*>(value);
      return component != nullptr ? component->Name() : std::string();
    }
    case TTypeKind::tkStrings:
      return "(TStrings)";
  }
  return {};
}

std::vector<std::string> TPropertyEditor::GetValues() {
  std::vector<std::string> values;
  // An enumeration offers its names. A class property offers the names of the designer's
  // components of RefClass. Every other kind offers nothing.
  if (prop_.Kind == TTypeKind::tkEnumeration) return prop_.Names;
  if (prop_.Kind == TTypeKind::tkClass && prop_.RefClass != nullptr) {
    for (TComponent* component : designer_.ComponentsOf(*prop_.RefClass)) values.push_back(component->Name());
  }
  return values;
}

void TPropertyEditor::SetValue(const std::string& text) {
  if (!prop_.Set) RaiseInvalidPropertyValue();
  switch (prop_.Kind) {
    case TTypeKind::tkInteger: {
      std::int64_t value = 0;
      if (!ParseInteger(Trimmed(text), value)) RaiseInvalidPropertyValue();
      SetPropValue(value);
      return;
    }
    case TTypeKind::tkChar: {
      // Delegates to TCharProperty so the "#n" form and its range check are the same as in the
      // char editor.
      TCharProperty editor(designer_, selection_, prop_);
      editor.SetValue(text);
      return;
    }
    case TTypeKind::tkEnumeration: {
      const int ord = NameIndex(prop_.Names, Trimmed(text));
      if (ord < 0) RaiseInvalidPropertyValue();
      // Boolean names are {"False","True"}, so ordinal 1 stores true.
      SetPropValue(prop_.Boolean ? TPropertyValue(ord == 1) : TPropertyValue(std::int64_t{ord}));
      return;
    }
    case TTypeKind::tkString:
      SetPropValue(text);
      return;
    case TTypeKind::tkSet: {
      std::string inner = Trimmed(text);
      if (inner.size() < 2 || inner.front() != '[' || inner.back() != ']') RaiseInvalidPropertyValue();
      inner = inner.substr(1, inner.size() - 2);
      std::int64_t mask = 0;
      // Looping while start <= size parses the item after the last comma. Empty items are skipped.
      // Trace for "[a, c]": inner is "a, c"; the comma at 1 gives "a" and start 2; no further
      // comma, so the end at 4 gives "c" and start 5 ends the loop; the mask is 1|4 = 5.
      for (std::size_t start = 0; start <= inner.size();) {
        const std::size_t comma = std::min(inner.find(',', start), inner.size());
        const std::string name = Trimmed(inner.substr(start, comma - start));
        if (!name.empty()) {
          const int ord = NameIndex(prop_.Names, name);
          if (ord < 0) RaiseInvalidPropertyValue();
          mask |= std::int64_t{1} << ord;
        }
        start = comma + 1;
      }
      SetPropValue(mask);
      return;
    }
    case TTypeKind::tkClass: {
      const std::string name = Trimmed(text);
      // Empty text clears the reference.
      if (name.empty()) {
        SetPropValue(static_cast<TComponent*>(nullptr));
        return;
      }
      // Only a component the designer lists for RefClass can be chosen, matched by name ignoring
      // case.
      for (TComponent* component : designer_.ComponentsOf(*prop_.RefClass)) {
        if (SameName(component->Name(), name)) {
          SetPropValue(component);
          return;
        }
      }
      RaiseInvalidPropertyValue();
    }
    // Floats and string lists are not set from text. String lists go through Edit instead.
    case TTypeKind::tkFloat:
    case TTypeKind::tkStrings:
      RaiseInvalidPropertyValue();
  }
}

TComponent* TPropertyEditor::GetComponent(int index) const { return GetObject(index).Component; }

const TDesignObject& TPropertyEditor::GetObject(int index) const {
  return selection_.at(static_cast<std::size_t>(index));
}

// For a multiple selection, the value shown is that of the first object.
TPropertyValue TPropertyEditor::GetPropValue() const { return prop_.Get(selection_.front()); }

void TPropertyEditor::SetPropValue(const TPropertyValue& value) {
  // Each selected object is written in turn. If a setter throws, earlier objects keep the new
  // value and Modified is not called.
  for (const TDesignObject& object : selection_) prop_.Set(object, value);
  designer_.Modified();
}

std::int64_t TPropertyEditor::GetOrdValue() const {
  const TPropertyValue value = GetPropValue();
  // A bool becomes 0 or 1, so every enumeration yields an ordinal.
  if (const bool* flag = std::get_if<bool>(&value)) return *flag ? 1 : 0;
  return std::get<std::int64_t>(value);
}

std::string TPropertyEditor::GetStrValue() const { return std::get<std::string>(GetPropValue()); }

void TPropertyEditor::GetStrings(TStrings& list) const {
  const TPropertyValue value = GetPropValue();
  list.Clear();
  for (const std::string& line : std::get<std::vector<std::string>>(value)) list.Add(line);
}

void TPropertyEditor::SetStrings(const TStrings& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Get(i));
  SetPropValue(std::move(lines));
}

TPropertyAttributes TStringProperty::GetAttributes() {
  // Adds paRevertable to what the base editor offers strings.
  TPropertyAttributes attributes{TPropertyAttribute::paMultiSelect, TPropertyAttribute::paRevertable};
  if (!Prop().Set) attributes.Include(TPropertyAttribute::paReadOnly);
  return attributes;
}

std::string TStringProperty::GetValue() { return GetStrValue(); }

void TStringProperty::SetValue(const std::string& value) {
  if (!Prop().Set) RaiseInvalidPropertyValue();
  SetPropValue(value);
}

TPropertyAttributes TCharProperty::GetAttributes() {
  return {TPropertyAttribute::paMultiSelect, TPropertyAttribute::paRevertable};
}

std::string TCharProperty::GetValue() { return CharText(GetOrdValue()); }

void TCharProperty::SetValue(const std::string& value) {
  std::int64_t code = 0;
  // A single character is taken as itself, even '#' (code 35). Otherwise the text must be "#n"
  // with n from 0 to 255: "#9" gives 9, while "#256" and "AB" are refused.
  if (value.size() == 1) {
    code = static_cast<unsigned char>(value[0]);
  } else if (value.size() < 2 || value[0] != '#' || !ParseInteger(value.substr(1), code) || code < 0 || code > 255) {
    RaiseInvalidPropertyValue();
  }
  SetPropValue(code);
}

// --- Registry.

namespace {
// The registry being loaded, or null outside any load.
TDesignRegistry*& LoadingRegistry() {
  static TDesignRegistry* registry = nullptr;
  return registry;
}
}  // namespace

// Saving the previous pointer lets loads nest: when an inner load ends, the outer registry becomes
// current again.
TDesignRegistry::Loading::Loading(TDesignRegistry& registry) : previous_(LoadingRegistry()) {
  LoadingRegistry() = &registry;
}

TDesignRegistry::Loading::~Loading() { LoadingRegistry() = previous_; }

std::vector<const TDesignClass*> TDesignRegistry::Classes() const {
  std::vector<const TDesignClass*> classes;
  // Pages come in the order they were first added, each with its classes in registration order.
  // Duplicates are kept.
  for (const TPaletteEntry& page : pages_) classes.insert(classes.end(), page.Classes.begin(), page.Classes.end());
  return classes;
}

const TDesignClass* TDesignRegistry::FindClass(const std::string& name) const {
  for (const TDesignClass* cls : Classes()) {
    if (SameName(cls->Name(), name)) return cls;
  }
  return nullptr;
}

void TDesignRegistry::AddComponents(const std::string& page, const std::vector<const TDesignClass*>& classes) {
  for (TPaletteEntry& entry : pages_) {
    // Page names compare exactly. A known page gets the classes appended.
    if (entry.Page == page) {
      entry.Classes.insert(entry.Classes.end(), classes.begin(), classes.end());
      return;
    }
  }
  pages_.push_back({page, classes});
}

void TDesignRegistry::AddEditor(TEditorRegistration registration) { editors_.push_back(std::move(registration)); }

TPropertyEditorClass TDesignRegistry::EditorFor(const TDesignClass& cls, const TPropInfo& prop) const {
  // Searching newest first lets a later registration override an earlier one. A match needs the
  // same kind, a class inheriting the registered class, and a name that is either empty (any
  // property of that kind) or equal ignoring case.
  for (auto it = editors_.rbegin(); it != editors_.rend(); ++it) {
    if (it->Type == prop.Kind && cls.InheritsFrom(*it->Class) && (it->Name.empty() || SameName(it->Name, prop.Name))) {
      return it->Editor;
    }
  }
  switch (prop.Kind) {
    case TTypeKind::tkString:
      return EditorClass<TStringProperty>("TStringProperty");
    case TTypeKind::tkChar:
      return EditorClass<TCharProperty>("TCharProperty");
    default:
      return EditorClass<TPropertyEditor>("TPropertyEditor");
  }
}

TDesignRegistry& CurrentRegistry() {
  // Registration is only possible while a Loading object is alive.
  if (LoadingRegistry() == nullptr) throw Exception("No design registry is being loaded");
  return *LoadingRegistry();
}

void RegisterComponents(const std::string& page, const std::vector<const TDesignClass*>& classes) {
  CurrentRegistry().AddComponents(page, classes);
}

void RegisterPropertyEditor(TTypeKind type, const TClass& cls, const std::string& name, TPropertyEditorClass editor) {
  CurrentRegistry().AddEditor({type, &cls, name, std::move(editor)});
}

// --- Packages.

namespace {
std::vector<const TDesignPackage*>& Packages() {
  static std::vector<const TDesignPackage*> packages;
  return packages;
}
}  // namespace

const std::vector<const TDesignPackage*>& DesignPackages() { return Packages(); }

TDesignPackageEntry::TDesignPackageEntry(const TDesignPackage& package) : package_(package) {
  // The package stays listed while its entry lives.
  Packages().push_back(&package);
}

// Removes every occurrence of this package's address.
TDesignPackageEntry::~TDesignPackageEntry() { std::erase(Packages(), &package_); }

QImage PalettePicture(const std::string& glyph, unsigned colour) {
  // Draws a 24x24 light grey picture with a two-pixel frame and the centred bold glyph. Glyphs of
  // more than two characters get the smaller font.
  QImage image(24, 24, QImage::Format_RGB32);
  image.fill(Qt::lightGray);
  QPainter painter(&image);
  // The colour is taken as 0xRRGGBB and forced opaque.
  const QColor ink = QColor::fromRgb(QRgb(0xff000000u | colour));
  painter.setPen(QPen(ink, 2));
  painter.drawRect(1, 1, 21, 21);
  QFont font = painter.font();
  font.setPixelSize(glyph.size() > 2 ? 8 : 11);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(2, 2, 20, 20), Qt::AlignCenter, QString::fromStdString(glyph));
  painter.end();
  // 16 colours: the classic system palette.
  static const QList<QRgb> palette = {0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080,
                                      0xff008080, 0xffc0c0c0, 0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
                                      0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};
  // Converts to 8-bit indexed against the 16-colour palette, with threshold dithering.
  return image.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
}

std::map<std::string, QImage> PalettePictures(const std::vector<TClassGlyph>& glyphs, unsigned colour) {
  std::map<std::string, QImage> pictures;
  for (const TClassGlyph& glyph : glyphs) {
    // Keyed by the class name in upper case. A later glyph for the same name replaces the earlier
    // one.
    pictures[QString::fromStdString(glyph.ClassName).toUpper().toStdString()] = PalettePicture(glyph.Glyph, colour);
  }
  return pictures;
}

// Both callbacks capture this, so they read this object's items_ whenever the designer calls them.
TPalettePackage::TPalettePackage(std::string name, std::string description, std::string page,
                                 std::vector<TPaletteItem> items, unsigned colour)
    : items_(std::move(items)),
      package_{std::move(name), std::move(description),
               [this, page] {
                 std::vector<const TDesignClass*> classes;
                 for (const TPaletteItem& item : items_) {
                   // An item with a TClass uses its design class. Any other item is declared by
                   // name alone, with no creator, so it can be shown but never created.
                   classes.push_back(item.Class != nullptr ? &DesignClassOf(*item.Class)
                                                           : &DeclareDesignClass(item.Name, nullptr, {}));
                 }
                 RegisterComponents(page, classes);
               },
               [this, colour] {
                 std::vector<TClassGlyph> glyphs;
                 for (const TPaletteItem& item : items_) {
                   // Only items with Picture set get a glyph.
                   if (item.Picture) glyphs.push_back({item.Name, item.Glyph});
                 }
                 return PalettePictures(glyphs, colour);
               }},
      entry_(package_) {}

// --- Hooks.

namespace {
TErrorBoxHook& ErrorBoxHook() {
  static TErrorBoxHook hook;
  return hook;
}
TModalHook& ModalHook() {
  static TModalHook hook;
  return hook;
}
}  // namespace

void SetErrorBoxHook(TErrorBoxHook hook) { ErrorBoxHook() = std::move(hook); }
void SetModalHook(TModalHook hook) { ModalHook() = std::move(hook); }

void ShowErrorBox(const std::string& text) {
  // A set hook takes the place of the message box entirely.
  if (ErrorBoxHook()) {
    ErrorBoxHook()(text);
    return;
  }
  QMessageBox::critical(nullptr, "Error", QString::fromStdString(text), QMessageBox::Ok);
}

void ShowModal(QDialog& dialog) {
  if (ModalHook()) {
    ModalHook()(dialog);
    return;
  }
  // exec blocks until the dialog closes; EditLines reads result() afterwards. When a hook is set,
  // the hook decides that result.
  dialog.exec();
}

}  // namespace lexhound
