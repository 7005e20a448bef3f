/*
 * Keeps the items of a designed form and reads and writes them in the tagged value encoding. Add
 * creates an instance of a design class owned by root_ and parented on surface_, and Find, Remove
 * and ComponentsOf work over items_ in form order. SaveToStream writes each item's class, name,
 * position and settable properties through WriteValue. LoadFromStream reads into a separate form
 * and sets plain values as they arrive. It keeps class references as names until every item
 * exists, then checks and sets them, and only after that swaps the result in.
 */
#include "design/lxForm.h"

#include <QWidget>
#include <filesystem>
#include <limits>
#include <utility>

#include "platform/Cleanup.h"
#include "platform/Filer.h"
#include "platform/Streams.h"

namespace lexhound {
namespace {

// Written first on save and checked first on load; a different signature or version raises
// EReadError before any item is created.
constexpr const char* kSignature = "LXFORM";
constexpr std::int32_t kVersion = 1;

// These kinds are held as std::int64_t in TPropertyValue. Booleans are told apart by prop.Boolean,
// which WriteValue and ReadProperty both test before this.
bool StoredAsInteger(TTypeKind kind) {
  return kind == TTypeKind::tkInteger || kind == TTypeKind::tkChar || kind == TTypeKind::tkEnumeration ||
         kind == TTypeKind::tkSet;
}

// Writes the value in the shape ReadProperty expects for the same property. std::get throws
// std::bad_variant_access when the value holds a different alternative than the kind implies.
void WriteValue(TWriter& writer, const TPropInfo& prop, const TPropertyValue& value) {
  if (prop.Boolean) return writer.WriteBoolean(std::get<bool>(value));
  if (StoredAsInteger(prop.Kind)) {
    const std::int64_t number = std::get<std::int64_t>(value);
    // Numbers inside the 32-bit range take an integer tag. 5000000000 is above 2147483647, so it
    // goes out as the text "5000000000", which ReadNumber parses back.
    if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max()) {
      return writer.WriteInteger(static_cast<std::int32_t>(number));
    }
    return writer.WriteString(std::to_string(number));
  }
  switch (prop.Kind) {
    case TTypeKind::tkString:
      return writer.WriteString(std::get<std::string>(value));
    case TTypeKind::tkStrings:
      writer.WriteListBegin();
      for (const std::string& line : std::get<std::vector<std::string>>(value)) writer.WriteString(line);
      return writer.WriteListEnd();
    case TTypeKind::tkClass: {
      const TComponent* component = std::get<TComponent*>(value);
      // No target is stored as empty text, which LoadFromStream turns back into a null reference.
      return writer.WriteString(component != nullptr ? component->Name() : std::string());
    }
    default:
      // SaveToStream calls this for every settable property, so one property of another kind stops
      // the whole save.
      throw Exception("Property " + prop.Name + " cannot be stored");
  }
}

// Takes either shape WriteValue produces. For text, `used` must cover the whole string: "12x"
// stops after 2 of 3 characters and is rejected. Text that std::stoll cannot convert, or that
// overflows, throws; the throw is caught and rejected the same way.
std::int64_t ReadNumber(TReader& reader, const std::string& item) {
  const TValueType tag = reader.NextValue();
  if (tag == TValueType::vaString || tag == TValueType::vaLString) {
    const std::string text = reader.ReadString(item);
    try {
      std::size_t used = 0;
      const std::int64_t number = std::stoll(text, &used);
      if (used == text.size()) return number;
    } catch (const std::exception&) {
    }
    throw EReadError("Invalid number in " + item);
  }
  return reader.ReadInteger(item);
}

// A value as it was read: references by name until every item exists.
struct ReadValue {
  // Kept so the pass after the reading loop can call Set and check RefClass; `reference` is used
  // for class properties only.
  const TPropInfo* prop;
  TPropertyValue value;
  std::string reference;
};

// Class properties are not resolved here. The value is a null component and the name waits in
// `reference`, because the item it names may be stored later.
ReadValue ReadProperty(TReader& reader, const TPropInfo& prop, const std::string& item) {
  ReadValue read{&prop, {}, {}};
  if (prop.Boolean) {
    read.value = reader.ReadBoolean(item);
  } else if (StoredAsInteger(prop.Kind)) {
    read.value = ReadNumber(reader, item);
  } else if (prop.Kind == TTypeKind::tkString) {
    read.value = reader.ReadString(item);
  } else if (prop.Kind == TTypeKind::tkStrings) {
    std::vector<std::string> lines;
    reader.ReadListBegin(item);
    while (!reader.EndOfList()) lines.push_back(reader.ReadString(item));
    reader.ReadListEnd(item);
    read.value = std::move(lines);
  } else if (prop.Kind == TTypeKind::tkClass) {
    read.reference = reader.ReadString(item);
    read.value = static_cast<TComponent*>(nullptr);
  } else {
    throw EReadError("Property " + item + " cannot be read");
  }
  return read;
}

}  // namespace

TDesignForm::TDesignForm(QWidget* surface) : surface_(surface), root_(std::make_unique<TComponent>()) {}

TDesignForm::~TDesignForm() { Clear(); }

TFormItem& TDesignForm::Add(const TDesignClass& cls, int x, int y, const std::string& name) {
  // An empty name asks FreeName for one, e.g. "lxMake1" for class TlxMake.
  const std::string item_name = name.empty() ? FreeName(cls) : name;
  // Checked before Create, so a duplicate name creates nothing; what counts as a match is decided
  // by SameName.
  if (Find(item_name) != nullptr) throw Exception("A component named " + item_name + " already exists");
  TDesignObject object = cls.Create(root_.get(), surface_);
  object.SetName(item_name);
  if (object.Widget != nullptr) {
    object.Widget->move(x, y);
    object.Widget->show();
  }
  items_.push_back({&cls, object, x, y});
  // The reference stays valid only until items_ next changes size, since the vector may move its
  // elements.
  return items_.back();
}

void TDesignForm::Remove(const TDesignObject& object) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](const TFormItem& item) { return item.Object == object; });
  if (it == items_.end()) return;
  // Copied first because erase invalidates `it`; deleting a null widget or component does nothing.
  const TDesignObject removed = it->Object;
  items_.erase(it);
  delete removed.Widget;
  delete removed.Component;
}

void TDesignForm::Clear() {
  // Controls first: they refer to components, not the other way round.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) delete it->Object.Widget;
  items_.clear();
  // The components still belong to the old root; replacing root_ destroys it and gives later Adds
  // a fresh owner.
  root_ = std::make_unique<TComponent>();
}

TFormItem* TDesignForm::Find(const std::string& name) {
  return const_cast<TFormItem*>(std::as_const(*this).Find(name));
}

const TFormItem* TDesignForm::Find(const std::string& name) const {
  for (const TFormItem& item : items_) {
    if (SameName(item.Object.Name(), name)) return &item;
  }
  return nullptr;
}

TFormItem* TDesignForm::Find(const TDesignObject& object) {
  for (TFormItem& item : items_) {
    if (item.Object == object) return &item;
  }
  return nullptr;
}

std::vector<TComponent*> TDesignForm::ComponentsOf(const TClass& cls) const {
  std::vector<TComponent*> found;
  for (const TFormItem& item : items_) {
    if (item.Object.Component != nullptr && item.Object.Component->InheritsFrom(cls)) found.push_back(item.Object.Component);
  }
  return found;
}

std::string TDesignForm::FreeName(const TDesignClass& cls) const {
  std::string base = cls.Name();
  // Drops a leading T or t unless it is the whole name: TlxMake gives lxMake, while a class named
  // T stays T.
  if (base.size() > 1 && (base[0] == 'T' || base[0] == 't')) base.erase(0, 1);
  // Counts up from 1 to the first number no item uses: with lxMake1 and lxMake2 present, the
  // result is lxMake3.
  for (int n = 1;; ++n) {
    std::string name = base + std::to_string(n);
    if (Find(name) == nullptr) return name;
  }
}

void TDesignForm::SaveToStream(TStream& stream) const {
  TWriter writer(stream, 4096);
  writer.WriteString(kSignature);
  writer.WriteInteger(kVersion);
  writer.WriteListBegin();
  for (const TFormItem& item : items_) {
    writer.WriteString(item.Class->Name());
    writer.WriteString(item.Object.Name());
    writer.WriteInteger(item.X);
    writer.WriteInteger(item.Y);
    writer.WriteListBegin();
    for (const TPropInfo* prop : item.Class->AllProperties()) {
      // Properties without a setter are left out; this matches the loader, which skips any stored
      // property it cannot set.
      if (!prop->Set) continue;
      writer.WriteString(prop->Name);
      WriteValue(writer, *prop, prop->Get(item.Object));
    }
    writer.WriteListEnd();
  }
  writer.WriteListEnd();
}

void TDesignForm::LoadFromStream(TStream& stream, const TFindClass& find_class) {
  // Items are built in this scratch form. If anything throws, the scratch form is destroyed with
  // its items and this form stays as it was.
  TDesignForm loaded(surface_);
  TReader reader(stream, 4096);
  if (reader.ReadString("signature") != kSignature) throw EReadError("Not a stored form");
  const std::int32_t version = reader.ReadInteger("version");
  if (version != kVersion) throw EReadError("Stored form of version " + std::to_string(version));
  std::vector<std::pair<TDesignObject, ReadValue>> references;
  reader.ReadListBegin("items");
  while (!reader.EndOfList()) {
    const std::string class_name = reader.ReadString("class");
    const std::string name = reader.ReadString("name of a " + class_name);
    const int x = reader.ReadInteger(name + " x");
    const int y = reader.ReadInteger(name + " y");
    const TDesignClass* cls = find_class(class_name);
    if (cls == nullptr) throw EReadError("Class " + class_name + " of " + name + " is not registered");
    if (name.empty()) throw EReadError("A " + class_name + " without a name");
    // Add raises for a name already read, which covers the "name used twice" case.
    const TFormItem& item = loaded.Add(*cls, x, y, name);
    reader.ReadListBegin(name + " properties");
    while (!reader.EndOfList()) {
      const std::string prop_name = reader.ReadString(name + " property");
      const std::string item_name = name + "." + prop_name;
      const TPropInfo* prop = cls->FindProperty(prop_name);
      if (prop == nullptr || !prop->Set) {
        reader.SkipValue(item_name);  // a property this build does not publish
        continue;
      }
      ReadValue value = ReadProperty(reader, *prop, item_name);
      // Plain values are set at once, in stored order; references wait in `references` with the
      // object they belong to.
      if (prop->Kind == TTypeKind::tkClass) {
        references.emplace_back(item.Object, std::move(value));
      } else {
        prop->Set(item.Object, value.value);
      }
    }
    reader.ReadListEnd(name + " properties");
  }
  reader.ReadListEnd("items");
  // Every item exists by now, so an item may refer to one stored after it.
  for (auto& [object, value] : references) {
    TComponent* target = nullptr;
    if (!value.reference.empty()) {
      const TFormItem* referred = loaded.Find(value.reference);
      // The target must exist, have a component and inherit from the property's RefClass;
      // otherwise the load fails and names the property.
      if (referred == nullptr || referred->Object.Component == nullptr ||
          !referred->Object.Component->InheritsFrom(*value.prop->RefClass)) {
        throw EReadError(object.Name() + "." + value.prop->Name + " refers to no " + value.prop->RefClass->Name() +
                         " named " + value.reference);
      }
      target = referred->Object.Component;
    }
    value.prop->Set(object, target);
  }
  // Exchanges root_ and items_ only. The previous contents leave with `loaded` when it goes out of
  // scope, and surface_ stays with this form.
  Swap(loaded);
}

// Written beside the file and moved over it once complete, so that a failed save leaves the previous
// form whole.
void TDesignForm::SaveToFile(const std::string& path) const {
  const std::string written = path + ".saving";
  // Runs on every exit. After a successful rename the partial name no longer exists, so the remove
  // finds nothing.
  TFinally remove_partial([&] { std::filesystem::remove(written); });
  {
    // The inner block closes the stream before the rename; std::filesystem::rename replaces a file
    // already at `path`.
    TFileStream stream(written, TFileMode::fmCreate);
    SaveToStream(stream);
  }
  std::filesystem::rename(written, path);
}

void TDesignForm::LoadFromFile(const std::string& path, const TFindClass& find_class) {
  TFileStream stream(path, TFileMode::fmOpenRead);
  LoadFromStream(stream, find_class);
}

void TDesignForm::Swap(TDesignForm& other) {
  std::swap(root_, other.root_);
  std::swap(items_, other.items_);
}

}  // namespace lexhound
