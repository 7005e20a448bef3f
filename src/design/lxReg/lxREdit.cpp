/*
 * Provides design-time property editors for field-name lists, index names, wildcard characters and
 * word delimiters, plus a checklist dialog that picks field names. The dialog lists the names the
 * Link reports and keeps a 1/0 chosen flag in each item's kChosen data, which the delegate draws
 * as a crossed box. A double-click, the popup menu actions or Esc change that flag or Modified.
 * PickFieldNames fixes the call order: set Link, FieldNamesSetup, show the dialog, then
 * AssignFields. The field-name properties reach it through EditPrim, and the match-maker property
 * reaches it through its own chain of checks.
 */
#include "design/lxReg/lxREdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "engine/lxUtils.h"
#include "links/lxDS.h"
#include "search/lxMatch.h"
#include "search/lxRank.h"

namespace lexhound {
namespace {

// The item data role holding 1 when the field is chosen, else 0.
constexpr int kChosen = Qt::UserRole;

// A row: a small square box in the font colour, crossed when the field is chosen, then the name.
class FieldItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette& palette = option.palette;
    painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
    const QColor ink = selected ? palette.highlightedText().color() : palette.text().color();
    // For a 100x16 row at (0,0), adjusting gives (4,4)-(95,11), height 8, and the shift moves it
    // to (2,2). Setting the width gives an 8x8 square ending at x 9, so the text starts at x 12.
    QRect box = option.rect.adjusted(4, 4, -4, -4).translated(-2, -2);
    box.setWidth(box.height());
    painter->setPen(ink);
    painter->drawRect(box);
    if (index.data(kChosen).toInt() == 1) {
      painter->drawLine(box.topLeft(), box.bottomRight());
      painter->drawLine(box.bottomLeft(), box.topRight());
    }
    const QRect text(box.right() + 3, option.rect.top(), option.rect.right() - box.right() - 3, option.rect.height());
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, index.data(Qt::DisplayRole).toString());
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Rows are 16 pixels high, and 16 extra pixels of width leave room for the box.
    return {QStyledItemDelegate::sizeHint(option, index).width() + 16, 16};
  }
};

// This yields null when component 0 is not a TlxWildSearch.
TlxWildSearch* WildSearchOf(const TPropertyEditor& editor) { return dynamic_cast<TlxWildSearch*>(editor.GetComponent(0)); }

}  // namespace

TFieldsForm::TFieldsForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("FieldNames");
  resize(161, 204);
  lbFieldNames = new QListWidget(this);
  lbFieldNames->setObjectName("lbFieldNames");
  // With sorting on, AssignFields writes names in the list's sorted order, not the Link's order.
  lbFieldNames->setSortingEnabled(true);
  lbFieldNames->setItemDelegate(new FieldItemDelegate(lbFieldNames));
  lbFieldNames->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(lbFieldNames);

  pmMain = new QMenu(this);
  pmMain->setObjectName("pmMain");
  pmMain->addAction("&Clear All", this, [this] { ClearAll(); });
  pmMain->addAction("&Set All", this, [this] { SetAll(); });
  pmMain->addAction("&Toggle All", this, [this] { ToggleAll(); });
  connect(lbFieldNames, &QListWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { pmMain->popup(lbFieldNames->viewport()->mapToGlobal(pos)); });
  connect(lbFieldNames, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { Toggle(lbFieldNames->row(item)); });
  // Filtering both the list and the dialog lets Esc cancel wherever the focus is.
  lbFieldNames->installEventFilter(this);
  installEventFilter(this);
}

void TFieldsForm::FieldNamesSetup(const TStrings& current) {
  TStringList names;
  Link->GetFieldNames(names);
  // An empty name list aborts the setup before the dialog is shown.
  if (names.Count() == 0) throw Exception("Could not update field names");
  for (int i = 0; i < names.Count(); ++i) {
    auto* item = new QListWidgetItem(QString::fromStdString(names.Get(i)));
    bool chosen = false;
    // The search stops at the first match by SameName.
    for (int j = 0; j < current.Count() && !chosen; ++j) chosen = SameName(current.Get(j), names.Get(i));
    item->setData(kChosen, chosen ? 1 : 0);
    lbFieldNames->addItem(item);
  }
}

void TFieldsForm::AssignFields(TStrings& list) const {
  // On cancel, or when nothing was touched, `list` keeps its incoming lines.
  if (!Modified) return;
  list.Clear();
  for (int row = 0; row < lbFieldNames->count(); ++row) {
    if (Chosen(row)) list.Add(lbFieldNames->item(row)->text().toStdString());
  }
}

bool TFieldsForm::Chosen(int row) const { return lbFieldNames->item(row)->data(kChosen).toInt() == 1; }

void TFieldsForm::Toggle(int row) {
  QListWidgetItem* item = lbFieldNames->item(row);
  // A row out of range gives a null item and is ignored.
  if (item == nullptr) return;
  item->setData(kChosen, Chosen(row) ? 0 : 1);
  Modified = true;
  lbFieldNames->viewport()->update();
}

void TFieldsForm::MarkAll(const std::function<bool(bool)>& mark) {
  // Modified is set even when no flag actually changes, for example Clear All on a list where
  // nothing is chosen.
  for (int row = 0; row < lbFieldNames->count(); ++row) lbFieldNames->item(row)->setData(kChosen, mark(Chosen(row)) ? 1 : 0);
  Modified = true;
  lbFieldNames->viewport()->update();
}

void TFieldsForm::ClearAll() {
  MarkAll([](bool) { return false; });
}
void TFieldsForm::SetAll() {
  MarkAll([](bool) { return true; });
}
void TFieldsForm::ToggleAll() {
  MarkAll([](bool chosen) { return !chosen; });
}

bool TFieldsForm::eventFilter(QObject* watched, QEvent* event) {
  // Only Esc is handled here; it cancels by clearing Modified before closing.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    Modified = false;
    close();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool PickFieldNames(TlxTextDataSetLink& link, TStrings& list, const std::string& caption) {
  TFieldsForm form;
  // An empty caption keeps the "FieldNames" title set by the constructor.
  if (!caption.empty()) form.setWindowTitle(QString::fromStdString(caption));
  form.Link = &link;
  form.FieldNamesSetup(list);
  ShowModal(form);
  form.AssignFields(list);
  return form.Modified;
}

void TlxFieldNamesProperty::Edit() {
  EditPrim([](TlxTextDataSetLink& link, TStrings& list) { return PickFieldNames(link, list, ""); });
}

TPropertyAttributes TlxFieldNamesProperty::GetAttributes() { return {TPropertyAttribute::paDialog}; }

std::string TlxFieldNamesProperty::GetValue() {
  TStringList list;
  GetStrings(list);
  std::string text;
  // For example, ["Name", "City"] shows as "Name;City".
  for (int i = 0; i < list.Count(); ++i) text += (i > 0 ? ";" : "") + list.Get(i);
  return text;
}

void TlxFieldNamesProperty::EditPrim(const TPicker& pick) {
  auto* link = dynamic_cast<TlxTextDataSetLink*>(GetComponent(0));
  // The component must be a TlxTextDataSetLink with a dataset, because PickFieldNames asks it for
  // field names.
  if (link == nullptr || link->DataSet() == nullptr) {
    ShowErrorBox("DataSet is nil");
    return;
  }
  TStringList list;
  GetStrings(list);
  if (pick(*link, list)) SetStrings(list);
}

void TlxSubFieldNamesProperty::Edit() {
  EditPrim([](TlxTextDataSetLink& link, TStrings& list) { return PickFieldNames(link, list, "SubFieldNames"); });
}

void TlxMatchMakerFieldNamesProperty::Edit() {
  auto* match_maker = dynamic_cast<TlxMatchMaker*>(GetComponent(0));
  TlxRankSearch* searcher = match_maker != nullptr ? match_maker->Searcher() : nullptr;
  // Each link in the chain is checked in turn, with its own message.
  if (searcher == nullptr) return ShowErrorBox("Searcher is nil");
  if (searcher->TextLink() == nullptr) return ShowErrorBox("TextLink is nil");
  auto* link = dynamic_cast<TlxTextDataSetLink*>(searcher->TextLink());
  if (link == nullptr) return ShowErrorBox("TextLink is not a TlxTextDataSetLink");
  if (link->DataSet() == nullptr) return ShowErrorBox("TextLink.DataSet is nil");
  TStringList list;
  GetStrings(list);
  if (PickFieldNames(*link, list, "Match FieldNames")) SetStrings(list);
}

TPropertyAttributes TlxIndexFieldNameProperty::GetAttributes() {
  return TStringProperty::GetAttributes().Include(TPropertyAttribute::paValueList);
}

std::vector<std::string> TlxIndexFieldNameProperty::GetValues() {
  std::vector<std::string> values;
  auto* link = dynamic_cast<TlxTextDataSetLink*>(GetComponent(0));
  if (link == nullptr) return values;
  TStringList list;
  link->GetIndexNames(list, false);
  for (int i = 0; i < list.Count(); ++i) values.push_back(list.Get(i));
  return values;
}

TPropertyAttributes TlxWildCardProperty::GetAttributes() {
  return TCharProperty::GetAttributes().Include(TPropertyAttribute::paValueList);
}

std::string TlxWildCardProperty::GetValue() {
  // A zero character shows as "*" for the AnyChar property and as "?" for any other.
  if (GetOrdValue() == 0) return SameName(GetName(), "AnyChar") ? "*" : "?";
  return TCharProperty::GetValue();
}

std::vector<std::string> TlxWildCardProperty::GetValues() {
  return {"*", "?", "!", "@", "#", "$", "%", "&", "/", "\\", "+", "|", "-"};
}

void TlxWildCardProperty::SetValue(const std::string& value) {
  // An empty value is rejected before value[0] is read.
  if (value.empty()) RaiseInvalidPropertyValue();
  if (const TlxWildSearch* search = WildSearchOf(*this)) {
    // For AnyChar it compares against OneChar, and otherwise against AnyChar, so the two can never
    // hold the same character. For example, setting AnyChar to "?" while OneChar is '?' raises.
    const char other = SameName(GetName(), "AnyChar") ? search->OneChar() : search->AnyChar();
    if (value[0] == other) RaiseInvalidPropertyValue();
  }
  TCharProperty::SetValue(value);
}

std::string TlxWordDelimsProperty::GetValue() {
  std::string text = TStringProperty::GetValue();
  // An empty stored string displays as the default delimiters.
  return text.empty() ? std::string(kDefaultEncodedWordDelims) : text;
}

}  // namespace lexhound
