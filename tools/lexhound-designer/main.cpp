// lexhound-designer [package-folder...]: the design-time host over the design packages found beside
// the design library, or in the folders given.

#include <QApplication>
#include <QMessageBox>

#include "DesignerWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList folders = app.arguments().mid(1);
  if (folders.isEmpty()) folders << QString::fromStdString(lexhound::DesignLibraryFolder());
  std::string failures;
  for (const QString& folder : folders) {
    for (const std::string& failure : lexhound::LoadDesignLibraries(folder.toStdString())) failures += failure + "\n";
  }
  lexhound::TDesignerWindow window;
  window.show();
  if (!failures.empty()) QMessageBox::warning(&window, "Design packages", QString::fromStdString(failures));
  return app.exec();
}
