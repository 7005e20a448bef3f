/*
 * Builds the installation directory page: an edit seeded from the steps' InstallDir, a Browse
 * button and the navigation buttons. Next stores the edit's text back into InstallDir before the
 * program checks the directories, and advances only when that check passes. Browse converts paths
 * through the platform object, so the picker works on local paths while the edit keeps machine
 * paths.
 */
#include "setup/osDirect.h"

#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "setup/SetupProgram.h"
#include "setup/osMain.h"

namespace lexhound {

namespace fs = std::filesystem;

TfmDirectory::TfmDirectory(TfmMain& main) : TSetupPage(main, "Directory", 50, false) {
  setObjectName("fmDirectory");
  AddText("Setup will install Lexhound in the following directory.");
  AddText("To install to this directory, click Next.");
  AddText("To install to a different directory, click Browse and select another directory.");
  AddText("You can choose to quit the installation by clicking Cancel.");
  Text().addStretch();
  auto* group = new QGroupBox("Destination Directory");
  auto* row = new QHBoxLayout(group);
  path_ = new QLineEdit(QString::fromStdString(Program().Steps().InstallDir));
  path_->setObjectName("edPath");
  browse_ = new QPushButton("Browse");
  browse_->setObjectName("btnBrowse");
  browse_->setAutoDefault(false);
  browse_->setFixedSize(75, 25);
  connect(browse_, &QPushButton::clicked, this, [this] { ReportErrors(Program(), [this] { Browse(); }); });
  row->addWidget(path_, 1);
  row->addWidget(browse_);
  Text().addWidget(group);
  AddNavigation([this] { NextClick(); });
}

void TfmDirectory::NextClick() {
  // Stored before the check, so a failing check still leaves the typed path in InstallDir.
  Program().Steps().InstallDir = path_->text().toStdString();
  if (Program().CheckDirectories()) {
    main_.NextPage();
  } else {
    path_->setFocus();
  }
}

void TfmDirectory::Browse() {
  TSetupPlatform& platform = Program().Steps().Platform();
  fs::path root = platform.LocalPath(path_->text().toStdString());
  std::error_code error;
  // Without an existing folder to start in, the picker starts at the machine's drive c:.
  if (path_->text().isEmpty() || !fs::is_directory(root, error)) root = platform.LocalPath("c:\\");
  const QString root_text = QString::fromStdString(root.lexically_normal().string());
  QFileDialog picker(this, "Select Directory", root_text);
  picker.setFileMode(QFileDialog::Directory);
  picker.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  picker.setWindowFlag(Qt::WindowStaysOnTopHint);
  // Keeps the picker inside the starting folder: with a base of X/app, entering X/apps is sent
  // back because the prefix test requires X/app/, and entering X itself is sent back too.
  connect(&picker, &QFileDialog::directoryEntered, &picker, [&picker, root_text](const QString& folder) {
    const QString inside = QDir::cleanPath(folder);
    const QString base = QDir::cleanPath(root_text);
    if (inside != base && !inside.startsWith(base + "/")) picker.setDirectory(base);
  });
  if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty()) return;
  // MachinePath yields an optional; when it gives nothing the edit keeps its text, as it does when
  // the picker is cancelled or returns no selection.
  if (const auto chosen = platform.MachinePath(picker.selectedFiles().front().toStdString())) {
    path_->setText(QString::fromStdString(*chosen));
  }
}

}  // namespace lexhound
