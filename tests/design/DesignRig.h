#pragma once

// What the design tests share: a registry loaded from every design package linked into the test, a
// designer that counts its "value changed" notices, editors made as the inspector makes them, and
// hooks that answer the editors' error boxes and modal dialogs.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "design/lxDesignIntf.h"

namespace lexhound::test {

// The registry of every package in DesignPackages(), registered in load order.
TDesignRegistry& LoadedRegistry();

class CountingDesigner : public IDesigner {
 public:
  explicit CountingDesigner(TComponent& form) : form_(form) {}
  void Modified() override { ++modified; }
  std::vector<TComponent*> ComponentsOf(const TClass& cls) const override;
  int modified = 0;

 private:
  TComponent& form_;
};

// The registered editor of `property` of `object` (a component).
std::unique_ptr<TPropertyEditor> EditorOf(IDesigner& designer, TComponent& object, const std::string& property);

// Collects error box texts and answers modal dialogs with `answer` while it lives.
class DialogHooks {
 public:
  explicit DialogHooks(std::function<void(QDialog&)> answer = [](QDialog&) {});
  ~DialogHooks();
  std::vector<std::string> errors;
  int dialogs = 0;
};

// Sends one key press (and its text) to `target`, as typing would.
void Type(QWidget& target, int key, const QString& text = {});
void TypeText(QWidget& target, const QString& text);

}  // namespace lexhound::test
