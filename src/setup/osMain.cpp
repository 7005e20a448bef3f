/*
 * Runs the setup's full-screen background window and its page navigation. The constructor gives
 * the program its message boxes, starts it and builds every page. It then connects the steps' view
 * callbacks to the extraction page and shows either the uninstall or the welcome page. ChangePage
 * moves to the nearest page tag in the chosen direction, and reaching the extraction page runs the
 * installation before moving on. ShowFailure and ResumePage detour to the failure page and back.
 */
#include "setup/osMain.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdlib>

#include "setup/SetupProgram.h"
#include "setup/osComplr.h"
#include "setup/osDirect.h"
#include "setup/osDone.h"
#include "setup/osDriver.h"
#include "setup/osExtrct.h"
#include "setup/osFail.h"
#include "setup/osLicnse.h"
#include "setup/osPkgIDE.h"
#include "setup/osRemove.h"
#include "setup/osWelcom.h"

namespace lexhound {

namespace {

// A message box above the pages, which stay on top of other windows.
int MessageBox(QMessageBox::Icon icon, const std::string& caption, const std::string& text,
               QMessageBox::StandardButtons buttons, QMessageBox::StandardButton default_button) {
  QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), buttons);
  box.setDefaultButton(default_button);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  return box.exec();
}

}  // namespace

bool DisplayAvailable() {
  // A set but empty variable counts as absent; either variable being non-empty is enough.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

TfmMain::TfmMain(TSetupProgram& program) : program_(program) {
  setObjectName("fmMain");
  setWindowTitle("Background");
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  setAutoFillBackground(true);

  title_ = new QLabel("Corvale Labs Lexhound 2.20", this);
  title_->setObjectName("lblTitle");
  title_->setGeometry(24, 24, 600, 32);
  QFont title_font = ArialFont(27);
  title_font.setBold(true);
  title_font.setItalic(true);
  title_->setFont(title_font);
  title_->setStyleSheet("color: white");
  auto* notice = new QLabel("Lexhound is a product of Corvale Labs.  All rights reserved.");
  notice->setObjectName("lblNotice");
  notice->setFont(ArialFont(9));
  notice->setStyleSheet("color: grey");
  notice->setAlignment(Qt::AlignRight | Qt::AlignBottom);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 4);
  layout->addStretch();
  layout->addWidget(notice);
  setEnabled(false);

  program_.ShowError = [](const std::string& text) {
    MessageBox(QMessageBox::Critical, "Error", text, QMessageBox::Ok, QMessageBox::Ok);
  };
  program_.AskYesNo = [](const std::string& caption, const std::string& text) {
    // No is the default button, so pressing Enter answers no.
    return MessageBox(QMessageBox::Warning, caption, text, QMessageBox::Yes | QMessageBox::No,
                      QMessageBox::No) == QMessageBox::Yes;
  };
  // Start runs after the error and question callbacks are set and before any page is built.
  program_.Start();
  setGeometry(screen()->availableGeometry());
  showMaximized();

  // The pages in this order: navigation looks at them in it.
  extract_ = std::make_unique<TfmExtract>(*this);
  license_ = std::make_unique<TfmLicense>(*this);
  compilers_ = std::make_unique<TfmCompilers>(*this);
  directory_ = std::make_unique<TfmDirectory>(*this);
  complete_ = std::make_unique<TfmComplete>(*this);
  failure_ = std::make_unique<TfmFailure>(*this);
  drivers_ = std::make_unique<TfmDrivers>(*this);
  packages_ = std::make_unique<TfmPackages>(*this);
  welcome_ = std::make_unique<TfmWelcome>(*this);
  uninstall_ = std::make_unique<TfmUninstall>(*this);
  pages_ = {extract_.get(), license_.get(), compilers_.get(), directory_.get(), complete_.get(),
            failure_.get(), drivers_.get(), packages_.get(),  welcome_.get(),   uninstall_.get()};

  TSetupView& view = program_.Steps().View();
  view.ExtractionVisible = [this] { return extract_->isVisible(); };
  view.ShowFile = [this](const std::string& file) { extract_->ShowFile(file); };
  view.ShowProgress = [this](int percent) { extract_->ShowProgress(percent); };
  // Lets queued events, such as a Cancel click, run while the installation works inside
  // ChangePage.
  view.ProcessMessages = [] { QCoreApplication::processEvents(); };

  if (program_.Uninstall()) {
    // The uninstall page is shown directly rather than through ChangePage, so it needs its own
    // copy of the welcome picture.
    CopyPicture(*uninstall_);
    ShowPage(*uninstall_);
  } else {
    ShowPage(*welcome_);
  }
}

TfmMain::~TfmMain() {
  // The view is cleared first, so Finish runs with no callbacks into this window or its pages.
  program_.Steps().View() = TSetupView();
  ReportErrors(program_, [this] { program_.Finish(); });
}

void TfmMain::ShowPage(TSetupPage& page) {
  page.show();
  page.raise();
  page.activateWindow();
  active_ = &page;
}

void TfmMain::HidePage(TSetupPage& page) {
  // active_ is cleared only when it is this page, so hiding another page leaves the current one
  // recorded.
  if (active_ == &page) active_ = nullptr;
  page.hide();
}

void TfmMain::ChangePage(bool forward) {
  if (active_ == nullptr) return;
  const int tag = active_->Tag();
  TSetupPage* target = nullptr;
  for (TSetupPage* page : pages_) {
    // From the directory page's 50, pages tagged 50 or less are skipped, and of 60 and 100 the
    // smaller wins, so the extraction page follows; going back from 30 takes 20. The comparisons
    // are strict, so with equal tags the earlier page in pages_ wins.
    if (forward ? page->Tag() <= tag : page->Tag() >= tag) continue;
    if (target == nullptr || (forward ? page->Tag() < target->Tag() : page->Tag() > target->Tag())) {
      target = page;
    }
  }
  if (target == nullptr) return;
  HidePage(*active_);
  if (target != welcome_.get()) CopyPicture(*target);
  ShowPage(*target);
  if (target == extract_.get()) {
    // An error ends the sequence with the extraction page up: its Cancel leads to the Failure page.
    WithHourglass([this] { program_.RunInstall(); });
    // The forward step starts from whatever page is active when RunInstall returns: after Cancel
    // that is the failure page, not the extraction page.
    ChangePage(true);
  }
}

void TfmMain::ShowFailure() {
  return_page_ = active_;
  if (active_ != nullptr) HidePage(*active_);
  CopyPicture(*failure_);
  ShowPage(*failure_);
}

void TfmMain::ResumePage() {
  if (return_page_ == nullptr) return;
  if (active_ != nullptr) HidePage(*active_);
  ShowPage(*return_page_);
  return_page_ = nullptr;
}

void TfmMain::CopyPicture(TSetupPage& page) {
  // Pages without a picture label are skipped, and the welcome page is never copied onto itself.
  if (QLabel* picture = page.Picture(); picture != nullptr && &page != welcome_.get()) {
    picture->setPixmap(welcome_->Picture()->pixmap());
  }
}

void TfmMain::Terminate(bool completed) {
  ended_ = true;
  completed_ = completed;
  for (TSetupPage* page : pages_) page->hide();
  active_ = nullptr;
  hide();
  QCoreApplication::quit();
}

}  // namespace lexhound
