/*
 * Builds the fixed-size extraction page with absolute geometry: a caption, a 0 to 100 progress
 * bar, a file label and Cancel. ShowFile and ShowProgress are the page's side of the view
 * callbacks that the main window wires to the installation.
 */
#include "setup/osExtrct.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "setup/osFail.h"
#include "setup/osMain.h"

namespace lexhound {

TfmExtract::TfmExtract(TfmMain& main) : TSetupPage(main, "Installing Files", 60, true, QSize(240, 123)) {
  setObjectName("fmExtract");
  auto* caption = new QLabel("Install Progress", this);
  caption->setGeometry(12, 8, 216, 16);
  progress_ = new QProgressBar(this);
  progress_->setObjectName("pbProgress");
  progress_->setGeometry(12, 28, 216, 16);
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  file_ = new QLabel(this);
  file_->setObjectName("lblFile");
  file_->setGeometry(12, 50, 216, 16);
  cancel_ = AddButton("Cancel", 0, [this] {
    // Prior is hidden so the failure page reached from here offers only Finish.
    main_.Failure().PriorButton()->hide();
    main_.ShowFailure();
  });
  cancel_->setGeometry(82, 86, 75, 25);
  SetEscapeButton(cancel_);
}

void TfmExtract::ShowFile(const std::string& file) { file_->setText(QString::fromStdString(file)); }

void TfmExtract::ShowProgress(int percent) { progress_->setValue(percent); }

void TfmExtract::showEvent(QShowEvent* event) {
  // Qt stacks override cursors, so the flag keeps one set per show and lets hideEvent restore
  // exactly that one.
  if (!busy_cursor_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  busy_cursor_ = true;
  TSetupPage::showEvent(event);
}

void TfmExtract::hideEvent(QHideEvent* event) {
  if (busy_cursor_) QGuiApplication::restoreOverrideCursor();
  busy_cursor_ = false;
  TSetupPage::hideEvent(event);
}

}  // namespace lexhound
