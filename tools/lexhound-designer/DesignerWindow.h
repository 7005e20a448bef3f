#pragma once

// The design-time host: a palette of the loaded design packages by page, a form on which components
// are dropped (the non-visual ones as icons, the visual ones as themselves), an inspector that edits
// the selected object's properties through the registered property editors, and saving, loading and
// running the form.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QMainWindow>

#include "design/lxDesignIntf.h"
#include "design/lxForm.h"

class QLabel;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace lexhound {

// Loads every design package library (lib<unit>.so, or its versioned name, of a registration unit
// lxReg...) in `folder`;
// returns the files that failed to load with their reasons.
std::vector<std::string> LoadDesignLibraries(const std::string& folder);
// The folder of the design interfaces library, where the packages are installed beside it.
std::string DesignLibraryFolder();

class TDesignerWindow : public QMainWindow, public IDesigner {
 public:
  // Registers every package of DesignPackages() into the window's registry.
  explicit TDesignerWindow(QWidget* parent = nullptr);
  ~TDesignerWindow() override;

  void Modified() override;
  std::vector<TComponent*> ComponentsOf(const TClass& cls) const override;

  const TDesignRegistry& Registry() const { return registry_; }
  TDesignForm& Form() { return *form_; }
  QTabWidget* Palette() const { return palette_; }
  QTableWidget* Inspector() const { return inspector_; }
  QWidget* Surface() const { return surface_; }
  bool IsModified() const { return modified_; }

  // The palette's class to place with the next click on the form (null: clicks select).
  void Arm(const TDesignClass* cls);
  const TDesignClass* Armed() const { return armed_; }
  TFormItem& Place(const TDesignClass& cls, QPoint position);
  void Select(const TDesignObject& object);
  const TDesignObject& Selected() const { return selected_; }
  void DeleteSelected();

  // The inspector's text of a property of the selection, and a text typed into it: false (after an
  // error box) when the editor refuses it. "Name" renames the selection.
  std::string PropertyText(const std::string& property);
  bool SetPropertyText(const std::string& property, const std::string& text);
  // The inspector's dialog button of a property.
  void EditProperty(const std::string& property);

  void NewForm();
  // False after an error box.
  bool SaveForm(const std::string& path);
  bool OpenForm(const std::string& path);
  // Runs the selection: a make builds, a search searches; the result text goes to the status bar
  // and is returned ("" after an error box).
  std::string RunSelected();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPalette();
  void BuildMenus();
  void AddIcon(const TFormItem& item);
  void RemoveIcons();
  void RefreshInspector();
  void ScheduleRefresh();
  std::unique_ptr<TPropertyEditor> EditorOf(const std::string& property);
  QWidget* ValueWidget(const std::string& property, TPropertyEditor& editor);

  TDesignRegistry registry_;
  std::map<std::string, QImage> pictures_;
  QTabWidget* palette_;
  QWidget* surface_;
  QTableWidget* inspector_;
  QLabel* status_;
  std::unique_ptr<TDesignForm> form_;
  std::map<QObject*, TDesignObject> handles_;  // icon buttons and controls -> their object
  const TDesignClass* armed_ = nullptr;
  TDesignObject selected_;
  bool modified_ = false;
  bool refresh_pending_ = false;
  std::string path_;
};

}  // namespace lexhound
