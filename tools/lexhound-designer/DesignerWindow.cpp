/*
 * Hosts a form designer over the design packages that are already loaded: the constructor
 * registers them once into its own registry, so LoadDesignLibraries must run before the window is
 * constructed. A palette button arms a class, and the event filter on the surface places it on the
 * next mouse press. handles_ maps every icon and control back to its design object, so a press on
 * one selects it. Selecting rebuilds the inspector. The inspector's widgets write back through
 * SetPropertyText, which defers the rebuild through ScheduleRefresh. selected_, modified_ and
 * path_ are shared by the menus, the filter and the inspector.
 */
#include "DesignerWindow.h"

#include <dlfcn.h>

#include <algorithm>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include "engine/lxMake.h"
#include "search/lxSearch.h"

namespace lexhound {

// Duplicate names are dropped by canonical path, so a symlink chain such as lib.so, lib.so.1 and
// lib.so.1.2 loads one file. A folder with no match, or one that does not exist, yields an empty
// result.
std::vector<std::string> LoadDesignLibraries(const std::string& folder) {
  std::vector<std::string> failures;
  // A runtime installation holds the versioned names only; each library is loaded once, whatever
  // names lead to it.
  const QDir dir(QString::fromStdString(folder));
  QStringList paths;
  for (const QFileInfo& file : dir.entryInfoList({"liblxReg*.so", "liblxReg*.so.*"}, QDir::Files, QDir::Name)) {
    if (!paths.contains(file.canonicalFilePath())) paths << file.canonicalFilePath();
  }
  for (const QString& file : paths) {
    const std::string path = file.toStdString();
    // Kept loaded for the life of the process: the registry refers to the package's classes.
    if (dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL) == nullptr) failures.push_back(path + ": " + dlerror());
  }
  return failures;
}

std::string DesignLibraryFolder() {
  // dladdr names the shared object that defines DesignPackages; when the lookup fails, the current
  // directory is used.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&DesignPackages), &info) == 0 || info.dli_fname == nullptr) return ".";
  return QFileInfo(QString::fromUtf8(info.dli_fname)).absolutePath().toStdString();
}

TDesignerWindow::TDesignerWindow(QWidget* parent)
    : QMainWindow(parent),
      palette_(new QTabWidget(this)),
      surface_(new QWidget),
      inspector_(new QTableWidget(0, 2)),
      status_(new QLabel) {
  setWindowTitle("Lexhound Designer");
  {
    // By name, whatever order the libraries were loaded in: the engine's package comes first.
    std::vector<const TDesignPackage*> packages = DesignPackages();
    // The sort gives a fixed registration order however the libraries were loaded.
    std::sort(packages.begin(), packages.end(), [](auto* a, auto* b) { return a->Name < b->Name; });
    // The Loading object lives only for this block, so it has ended before the form is created.
    TDesignRegistry::Loading loading(registry_);
    for (const TDesignPackage* package : packages) {
      package->Register();
      // emplace keeps the first picture for a name, so with the sort above the earliest package by
      // name wins a clash.
      for (auto& [name, image] : package->Pictures()) pictures_.emplace(name, image);
    }
  }
  form_ = std::make_unique<TDesignForm>(surface_);

  surface_->setObjectName("Form");
  surface_->setMinimumSize(520, 360);
  surface_->setAutoFillBackground(true);
  QPalette colours = surface_->palette();
  colours.setColor(QPalette::Window, Qt::white);
  surface_->setPalette(colours);
  // The filter routes presses on the surface to eventFilter for placing and deselecting.
  surface_->installEventFilter(this);

  inspector_->setObjectName("Inspector");
  inspector_->setHorizontalHeaderLabels({"Property", "Value"});
  inspector_->verticalHeader()->hide();
  inspector_->horizontalHeader()->setStretchLastSection(true);
  inspector_->setColumnWidth(0, 120);
  inspector_->setMinimumWidth(280);

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(inspector_);
  auto* scroll = new QScrollArea;
  scroll->setWidget(surface_);
  scroll->setWidgetResizable(true);
  splitter->addWidget(scroll);
  splitter->setStretchFactor(1, 1);

  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(4, 4, 4, 4);
  palette_->setObjectName("Palette");
  palette_->setFixedHeight(64);
  layout->addWidget(palette_);
  layout->addWidget(splitter, 1);
  setCentralWidget(central);
  statusBar()->addWidget(status_, 1);

  // The palette is built after registration because it reads the registry's pages.
  BuildPalette();
  BuildMenus();
  resize(900, 560);
  // The first refresh sets the title to untitled, with nothing selected.
  RefreshInspector();
}

TDesignerWindow::~TDesignerWindow() {
  // The handle map is cleared before the form is destroyed. Icon buttons are children of the
  // surface and are deleted with it.
  handles_.clear();
  form_.reset();
}

void TDesignerWindow::BuildPalette() {
  // Builds one tab per registry page and one checkable button per class; a class that cannot be
  // created gets a disabled button.
  for (const TPaletteEntry& page : registry_.Pages()) {
    auto* tab = new QWidget;
    auto* row = new QHBoxLayout(tab);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(1);
    for (const TDesignClass* cls : page.Classes) {
      auto* button = new QToolButton;
      button->setObjectName(QString::fromStdString(cls->Name()));
      button->setToolTip(QString::fromStdString(cls->Name()));
      button->setCheckable(true);
      button->setAutoRaise(true);
      button->setIconSize({24, 24});
      // Pictures are keyed by upper-case class name, e.g. a class TlxMake is looked up as TLXMAKE.
      const auto picture = pictures_.find(QString::fromStdString(cls->Name()).toUpper().toStdString());
      if (picture != pictures_.end()) button->setIcon(QPixmap::fromImage(picture->second));
      button->setEnabled(cls->CanCreate());
      connect(button, &QToolButton::clicked, this, [this, cls, button](bool checked) {
        // Unchecking every other button keeps at most one class armed; unchecking the armed button
        // disarms it.
        for (QToolButton* other : palette_->findChildren<QToolButton*>()) {
          if (other != button) other->setChecked(false);
        }
        Arm(checked ? cls : nullptr);
      });
      row->addWidget(button);
    }
    row->addStretch(1);
    palette_->addTab(tab, QString::fromStdString(page.Page));
  }
}

void TDesignerWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->addAction("&New", QKeySequence::New, this, [this] { NewForm(); });
  file->addAction("&Open...", QKeySequence::Open, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, "Open form", {}, "Lexhound forms (*.lxf)");
    if (!path.isEmpty()) OpenForm(path.toStdString());
  });
  file->addAction("&Save As...", QKeySequence::SaveAs, this, [this] {
    // Save As opens at the current path; Save below does nothing until a path exists, so an
    // untitled form can only be saved through Save As.
    const QString path = QFileDialog::getSaveFileName(this, "Save form", QString::fromStdString(path_), "Lexhound forms (*.lxf)");
    if (!path.isEmpty()) SaveForm(path.toStdString());
  });
  file->addAction("&Save", QKeySequence::Save, this, [this] {
    if (!path_.empty()) SaveForm(path_);
  });
  file->addSeparator();
  file->addAction("E&xit", this, [this] { close(); });
  QMenu* edit = menuBar()->addMenu("&Edit");
  edit->addAction("&Delete", QKeySequence::Delete, this, [this] { DeleteSelected(); });
  QMenu* run = menuBar()->addMenu("&Run");
  run->addAction("&Run selected", QKeySequence(Qt::Key_F9), this, [this] { RunSelected(); });
}

void TDesignerWindow::Modified() {
  // The refresh is deferred because this is called from inside the inspector's own widget signals.
  modified_ = true;
  ScheduleRefresh();
}

std::vector<TComponent*> TDesignerWindow::ComponentsOf(const TClass& cls) const { return form_->ComponentsOf(cls); }

void TDesignerWindow::Arm(const TDesignClass* cls) {
  armed_ = cls;
  status_->setText(cls != nullptr ? QString::fromStdString("Click on the form to place a " + cls->Name()) : QString());
}

// Sets modified_ directly instead of calling Modified because Select rebuilds the inspector at
// once.
TFormItem& TDesignerWindow::Place(const TDesignClass& cls, QPoint position) {
  TFormItem& item = form_->Add(cls, position.x(), position.y());
  AddIcon(item);
  modified_ = true;
  Select(item.Object);
  return item;
}

void TDesignerWindow::AddIcon(const TFormItem& item) {
  // A non-visual object gets a checkable labelled button on the surface at the item's position,
  // while a visual component's own widget is resized to 220 by 120. Both are filtered and recorded
  // in handles_.
  QWidget* handle = item.Object.Widget;
  if (handle == nullptr) {
    auto* icon = new QToolButton(surface_);
    icon->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    icon->setIconSize({24, 24});
    const auto picture = pictures_.find(QString::fromStdString(item.Class->Name()).toUpper().toStdString());
    if (picture != pictures_.end()) icon->setIcon(QPixmap::fromImage(picture->second));
    icon->setText(QString::fromStdString(item.Object.Name()));
    icon->setCheckable(true);
    icon->move(item.X, item.Y);
    icon->show();
    handle = icon;
  } else {
    handle->resize(220, 120);
  }
  handle->installEventFilter(this);
  handles_[handle] = item.Object;
}

void TDesignerWindow::RemoveIcons() {
  for (auto& [handle, object] : handles_) {
    // Only the icon buttons are deleted; the widgets of visual components are left alone.
    if (object.Widget == nullptr) delete handle;
  }
  handles_.clear();
}

void TDesignerWindow::Select(const TDesignObject& object) {
  // An empty object leaves every icon unchecked.
  selected_ = object;
  for (auto& [handle, item] : handles_) {
    if (auto* icon = qobject_cast<QToolButton*>(handle)) icon->setChecked(item == object);
  }
  RefreshInspector();
}

void TDesignerWindow::DeleteSelected() {
  if (!selected_) return;
  for (auto it = handles_.begin(); it != handles_.end(); ++it) {
    if (it->second == selected_) {
      if (selected_.Widget == nullptr) delete it->first;
      // The erase invalidates the iterator, so the loop stops at the first match and removes at
      // most one handle.
      handles_.erase(it);
      break;
    }
  }
  form_->Remove(selected_);
  selected_ = {};
  Modified();
}

bool TDesignerWindow::eventFilter(QObject* watched, QEvent* event) {
  // Handles three cases of a press. On the armed surface it places the class. On the unarmed
  // surface it deselects. On a handle it selects that object and consumes the press for an icon
  // but lets a control have it too. Every other event goes to the base class.
  if (event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == surface_ && armed_ != nullptr) {
      const TDesignClass* cls = armed_;
      // The palette is disarmed before placing, so a Place that throws does not leave the class
      // armed.
      for (QToolButton* button : palette_->findChildren<QToolButton*>()) button->setChecked(false);
      Arm(nullptr);
      try {
        Place(*cls, mouse->position().toPoint());
      } catch (const std::exception& e) {
        ShowErrorBox(e.what());
      }
      return true;
    }
    if (watched == surface_) {
      Select({});
      return true;
    }
    if (auto it = handles_.find(watched); it != handles_.end()) {
      Select(it->second);
      return it->second.Widget == nullptr;  // a control also gets the click
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

std::unique_ptr<TPropertyEditor> TDesignerWindow::EditorOf(const std::string& property) {
  // Throws when nothing is selected or the class has no such property. Each call makes a fresh
  // editor for the selection.
  const TFormItem* item = form_->Find(selected_);
  if (item == nullptr) throw Exception("Nothing is selected");
  const TPropInfo* prop = item->Class->FindProperty(property);
  if (prop == nullptr) throw Exception("No property " + property + " in " + item->Class->Name());
  return registry_.EditorFor(*item->Class, *prop).Create(*this, {selected_}, *prop);
}

std::string TDesignerWindow::PropertyText(const std::string& property) {
  // Name is read from the object itself and never through a property editor.
  if (SameName(property, "Name")) return selected_.Name();
  return EditorOf(property)->GetValue();
}

bool TDesignerWindow::SetPropertyText(const std::string& property, const std::string& text) {
  try {
    if (SameName(property, "Name")) {
      // Renaming to the object's own current name passes. An empty name, or one held by another
      // object, goes to RaiseInvalidPropertyValue.
      if (text.empty() || (form_->Find(text) != nullptr && form_->Find(text)->Object != selected_)) {
        RaiseInvalidPropertyValue();
      }
      selected_.SetName(text);
      for (auto& [handle, object] : handles_) {
        // Only an icon's caption shows the name, so a control is not relabelled.
        if (object == selected_ && object.Widget == nullptr) static_cast<QToolButton*>(handle)->setText(QString::fromStdString(text));
      }
      Modified();
      return true;
    }
    EditorOf(property)->SetValue(text);
    return true;
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
    // After a refused value, the refresh puts the stored value back into the inspector in place of
    // the rejected text.
    ScheduleRefresh();
    return false;
  }
}

void TDesignerWindow::EditProperty(const std::string& property) {
  try {
    EditorOf(property)->Edit();
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
  }
}

void TDesignerWindow::ScheduleRefresh() {
  // The inspector's own widgets report changes: rebuild it once they have returned.
  if (refresh_pending_) return;
  refresh_pending_ = true;
  QTimer::singleShot(0, this, [this] {
    refresh_pending_ = false;
    RefreshInspector();
  });
}

QWidget* TDesignerWindow::ValueWidget(const std::string& property, TPropertyEditor& editor) {
  // Checks the attributes in order: read-only gives a disabled label, dialog a label with a
  // button, value list an editable combo, and anything else a line edit. The text captured at
  // build time is compared later, so leaving a field unchanged writes nothing.
  const TPropertyAttributes attributes = editor.GetAttributes();
  const QString value = QString::fromStdString(editor.GetValue());
  if (attributes.Contains(TPropertyAttribute::paReadOnly)) {
    auto* label = new QLabel(value);
    label->setEnabled(false);
    return label;
  }
  if (attributes.Contains(TPropertyAttribute::paDialog)) {
    auto* cell = new QWidget;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(2, 0, 0, 0);
    row->addWidget(new QLabel(value), 1);
    auto* button = new QPushButton("...");
    button->setFixedWidth(24);
    connect(button, &QPushButton::clicked, this, [this, property] { EditProperty(property); });
    row->addWidget(button);
    return cell;
  }
  if (attributes.Contains(TPropertyAttribute::paValueList)) {
    auto* combo = new QComboBox;
    combo->setEditable(true);
    std::vector<std::string> values;
    try {
      values = editor.GetValues();
    } catch (const std::exception&) {  // a list that cannot be made yet (a link without a table)
    }
    // A class-typed property gets a blank first item so the reference can be cleared.
    if (editor.Prop().Kind == TTypeKind::tkClass) combo->addItem("");
    for (const std::string& v : values) combo->addItem(QString::fromStdString(v));
    combo->setCurrentText(value);
    combo->lineEdit()->setCursorPosition(0);
    connect(combo, &QComboBox::activated, this,
            [this, property, combo] { SetPropertyText(property, combo->currentText().toStdString()); });
    connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, property, combo, value] {
      if (combo->currentText() != value) SetPropertyText(property, combo->currentText().toStdString());
    });
    return combo;
  }
  auto* edit = new QLineEdit(value);
  edit->setCursorPosition(0);
  connect(edit, &QLineEdit::editingFinished, this, [this, property, edit, value] {
    if (edit->text() != value) SetPropertyText(property, edit->text().toStdString());
  });
  return edit;
}

void TDesignerWindow::RefreshInspector() {
  // Clears all rows first. The title gets the path or untitled, plus a star when modified, e.g.
  // "Lexhound Designer - form.lxf *".
  inspector_->setRowCount(0);
  const TFormItem* item = form_->Find(selected_);
  setWindowTitle(QString::fromStdString("Lexhound Designer - " + (path_.empty() ? std::string("untitled") : path_) +
                                        (modified_ ? " *" : "")));
  if (item == nullptr) return;
  auto add_row = [this](const QString& name, QWidget* value) {
    const int row = inspector_->rowCount();
    inspector_->insertRow(row);
    auto* label = new QTableWidgetItem(name);
    label->setFlags(Qt::ItemIsEnabled);
    inspector_->setItem(row, 0, label);
    inspector_->setCellWidget(row, 1, value);
  };
  // The Name row comes first, and it writes only when the text differs from the current name.
  auto* name = new QLineEdit(QString::fromStdString(selected_.Name()));
  connect(name, &QLineEdit::editingFinished, this, [this, name] {
    if (name->text().toStdString() != selected_.Name()) SetPropertyText("Name", name->text().toStdString());
  });
  add_row("Name", name);
  for (const TPropInfo* prop : item->Class->AllProperties()) {
    auto editor = registry_.EditorFor(*item->Class, *prop).Create(*this, {selected_}, *prop);
    add_row(QString::fromStdString(prop->Name), ValueWidget(prop->Name, *editor));
  }
}

void TDesignerWindow::NewForm() {
  // The selection is cleared before the icons and the form go, so nothing keeps referring to
  // removed objects.
  selected_ = {};
  RemoveIcons();
  form_->Clear();
  path_.clear();
  modified_ = false;
  RefreshInspector();
}

bool TDesignerWindow::SaveForm(const std::string& path) {
  try {
    form_->SaveToFile(path);
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
    return false;
  }
  // The path and the modified flag change only after a successful save.
  path_ = path;
  modified_ = false;
  RefreshInspector();
  return true;
}

bool TDesignerWindow::OpenForm(const std::string& path) {
  try {
    // The form stays as it was when the file does not read: the icons go only once it has.
    auto loaded = std::make_unique<TDesignForm>(surface_);
    // Class names in the file are resolved through this window's registry.
    loaded->LoadFromFile(path, [this](const std::string& name) { return registry_.FindClass(name); });
    selected_ = {};
    RemoveIcons();
    form_ = std::move(loaded);
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
    return false;
  }
  // The icons are rebuilt from the new form only once it has replaced the old one.
  for (const TFormItem& item : form_->Items()) AddIcon(item);
  path_ = path;
  modified_ = false;
  RefreshInspector();
  return true;
}

std::string TDesignerWindow::RunSelected() {
  std::string result;
  try {
    // Nothing selected, or any component that is neither a make nor a search, ends in the error
    // box with the status bar left unchanged.
    if (auto* make = dynamic_cast<TlxCustomMake*>(selected_.Component)) {
      make->Execute();
      result = selected_.Name() + ": built the index of " + std::to_string(make->ProcessedCount()) + " records";
    } else if (auto* search = dynamic_cast<TlxBasicSearch*>(selected_.Component)) {
      search->Execute();
      result = selected_.Name() + ": " + std::to_string(search->MatchCount()) + " hits";
    } else {
      throw Exception("Select a make or a search to run");
    }
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
    return {};
  }
  status_->setText(QString::fromStdString(result));
  return result;
}

}  // namespace lexhound
