/*
 * Builds the fixtures the design tests share: a registry that every design package fills once, a
 * designer that lists a form's components by class, property editors created through that
 * registry, hooks that record error texts and answer modal dialogs, and synthetic key typing.
 * EditorOf and DialogHooks both start the application first, and EditorOf loads the registry on
 * its first use.
 */
#include "DesignRig.h"

#include <QApplication>
#include <QKeyEvent>

#include "visual/VisualRig.h"

namespace lexhound::test {

TDesignRegistry& LoadedRegistry() {
  // The lambda runs on the first call only, and the registry is never deleted, so the reference
  // stays valid until exit.
  static TDesignRegistry* registry = [] {
    EnsureApplication();
    auto* loaded = new TDesignRegistry;
    TDesignRegistry::Loading loading(*loaded);
    for (const TDesignPackage* package : DesignPackages()) package->Register();
    return loaded;
  }();
  return *registry;
}

std::vector<TComponent*> CountingDesigner::ComponentsOf(const TClass& cls) const {
  std::vector<TComponent*> found;
  for (int i = 0; i < form_.ComponentCount(); ++i) {
    if (form_.Components(i)->InheritsFrom(cls)) found.push_back(form_.Components(i));
  }
  return found;
}

std::unique_ptr<TPropertyEditor> EditorOf(IDesigner& designer, TComponent& object, const std::string& property) {
  const TDesignClass& cls = DesignClassOf(object.ClassType());
  const TPropInfo* prop = cls.FindProperty(property);
  if (prop == nullptr) throw Exception("No property " + property + " in " + cls.Name());
  TDesignObject selected;
  selected.Component = &object;
  return LoadedRegistry().EditorFor(cls, *prop).Create(designer, {selected}, *prop);
}

DialogHooks::DialogHooks(std::function<void(QDialog&)> answer) {
  EnsureApplication();
  SetErrorBoxHook([this](const std::string& text) { errors.push_back(text); });
  // The lambdas capture this, so the destructor must clear both hooks before the object is gone.
  SetModalHook([this, answer](QDialog& dialog) {
    ++dialogs;
    answer(dialog);
  });
}

DialogHooks::~DialogHooks() {
  SetErrorBoxHook(nullptr);
  SetModalHook(nullptr);
}

void Type(QWidget& target, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(&target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(&target, &release);
}

void TypeText(QWidget& target, const QString& text) {
  for (QChar c : text) {
    // Digits map to Key_0 plus their value, a space to Key_Space, and anything else to Key_A plus
    // its upper-case offset from 'A'. For example, 'c' gives Key_A + 2.
    const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : c == ' ' ? Qt::Key_Space : Qt::Key_A + (c.toUpper().unicode() - 'A');
    Type(target, key, QString(c));
  }
}

}  // namespace lexhound::test
