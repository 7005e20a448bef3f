/*
 * Builds the wizard's page windows on Qt: each is a fixed-size dialog, and the default layout puts
 * a picture label on the left, a vertical text layout beside it and a button bar below a sunken
 * rule. Bar buttons run their handlers through ReportErrors, so a std::exception thrown by a step
 * appears in the program's error box and does not leave the Qt slot. The navigation buttons call
 * back into the owning TfmMain to change pages. Escape and the close box never close a page
 * themselves: both press the page's escape button, so Cancel or Finish decides what happens.
 */
#include "setup/SetupPage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "platform/Cleanup.h"
#include "setup/SetupProgram.h"
#include "setup/osMain.h"

namespace lexhound {

namespace {

// Default page geometry in pixels. The bar takes the bottom kBarHeight, so the picture and the
// text area end at 370 - 50 = 320.
constexpr int kPageWidth = 470;
constexpr int kPageHeight = 370;
constexpr int kPictureWidth = 153;
constexpr int kBarHeight = 50;

}  // namespace

QFont ArialFont(int pixels) {
  QFont font;
  // Qt tries the families in order, so a machine without Arial gets the first listed face it has.
  font.setFamilies({"Arial", "Liberation Sans", "DejaVu Sans"});
  font.setPixelSize(pixels);
  return font;
}

void WithHourglass(const std::function<void()>& work) {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // The cursor is restored as the scope unwinds, including when work throws, so the override
  // cursor is always popped.
  TFinally restore([] { QGuiApplication::restoreOverrideCursor(); });
  work();
}

void ReportErrors(TSetupProgram& program, const std::function<void()>& work) {
  // Only errors derived from std::exception are caught, and their what() text becomes the message.
  try {
    work();
  } catch (const std::exception& error) {
    program.ShowError(error.what());
  }
}

// Sets only the window chrome. picture_ and text_ stay null, so a page built this way lays out its
// own contents.
TSetupPage::TSetupPage(TfmMain& main, const char* caption, int tag, bool stays_on_top, QSize size)
    : main_(main), tag_(tag) {
  setWindowTitle(caption);
  Qt::WindowFlags flags =
      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (stays_on_top) flags |= Qt::WindowStaysOnTopHint;
  setWindowFlags(flags);
  setFixedSize(size);
  setFont(ArialFont(11));
}

TSetupPage::TSetupPage(TfmMain& main, const char* caption, int tag, bool stays_on_top)
    : TSetupPage(main, caption, tag, stays_on_top, QSize(kPageWidth, kPageHeight)) {
  picture_ = new QLabel(this);
  picture_->setObjectName("imgPicture");
  // The picture fills the left column above the bar: 153 by 320.
  picture_->setGeometry(0, 0, kPictureWidth, kPageHeight - kBarHeight);
  auto* area = new QWidget(this);
  // The text area starts 12 pixels right of the picture and 10 down. Its width is 470 - 153 - 24 =
  // 293 and its height is 370 - 50 - 14 = 306.
  area->setGeometry(kPictureWidth + 12, 10, kPageWidth - kPictureWidth - 24, kPageHeight - kBarHeight - 14);
  text_ = new QVBoxLayout(area);
  text_->setContentsMargins(0, 0, 0, 0);
  text_->setSpacing(8);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  // A 2-pixel sunken rule at y = 320 separates the bar from the content.
  line->setGeometry(0, kPageHeight - kBarHeight, kPageWidth, 2);
}

QCheckBox* TSetupPage::Box(std::string_view name) const {
  // Searches every descendant by objectName, which NewBox sets from TSetupBox::Name. Returns null
  // when no check box has that name.
  return findChild<QCheckBox*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

TSetupProgram& TSetupPage::Program() const { return main_.Program(); }

QCheckBox* TSetupPage::NewBox(TSetupBox& box, const QString& caption) {
  auto* check = new QCheckBox(caption);
  check->setObjectName(box.Name);
  check->setChecked(box.Checked);
  check->setEnabled(box.Enabled);
  // The lambda keeps a reference to box, so the TSetupBox must stay at its address while the check
  // box exists.
  connect(check, &QCheckBox::toggled, this, [&box](bool checked) { box.Checked = checked; });
  return check;
}

QLabel* TSetupPage::AddText(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  text_->addWidget(label);
  return label;
}

QPushButton* TSetupPage::AddButton(const QString& caption, int x, std::function<void()> click) {
  auto* button = new QPushButton(caption, this);
  // Buttons are 75 by 25 and sit 16 pixels below the rule. The x positions 216, 296 and 376 leave
  // 5-pixel gaps between them.
  button->setGeometry(x, kPageHeight - kBarHeight + 16, 75, 25);
  // Auto-default is off, so a focused button does not take Enter; only Next is made default.
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this,
          [this, click = std::move(click)] { ReportErrors(Program(), click); });
  return button;
}

void TSetupPage::AddNavigation(std::function<void()> next, const QString& next_caption) {
  prior_ = AddButton("<< Prior", 216, [this] { main_.PriorPage(); });
  // When the caller passes no handler, Next simply moves to the following page.
  if (!next) next = [this] { main_.NextPage(); };
  next_ = AddButton(next_caption, 296, std::move(next));
  next_->setDefault(true);
  AddCancel(376);
}

QPushButton* TSetupPage::AddCancel(int x) {
  cancel_ = AddButton("Cancel", x, [this] { main_.ShowFailure(); });
  // Cancel becomes the button that Escape and the close box press, until SetEscapeButton replaces
  // it.
  SetEscapeButton(cancel_);
  return cancel_;
}

void TSetupPage::reject() {
  // QDialog calls reject on Escape. Instead of hiding, the page clicks its escape button when
  // there is one and it is visible and enabled; otherwise nothing happens.
  if (escape_ != nullptr && escape_->isVisible() && escape_->isEnabled()) escape_->click();
}

void TSetupPage::closeEvent(QCloseEvent* event) {
  // The page stays until its button has decided: Cancel leads to the Failure page, Finish ends.
  event->ignore();
  reject();
}

}  // namespace lexhound
