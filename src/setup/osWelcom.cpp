/*
 * Draws the welcome picture and builds the first page of an installation, whose Next button checks
 * before moving on. The picture is painted once, at the size of the page's picture panel, and the
 * main window copies it to other pages. Next leads to the Failure page when no archives were
 * found, does nothing while an IDE is running, and otherwise moves to the next page.
 */
#include "setup/osWelcom.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/SetupProgram.h"
#include "setup/osFail.h"
#include "setup/osMain.h"

namespace lexhound {

namespace {

// A night-blue panel with a magnifying glass over lines of text and the product's name.
QPixmap WelcomePicture(QSize size) {
  QPixmap picture(size);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, QColor(0x0b, 0x25, 0x45));
  sky.setColorAt(1, QColor(0x1d, 0x6f, 0x8c));
  painter.fillRect(picture.rect(), sky);
  painter.setPen(QPen(QColor(255, 255, 255, 60), 3, Qt::SolidLine, Qt::RoundCap));
  // Text lines every 14 pixels, each right end shortened by 0, 12 or 24 pixels after y modulo 3.
  // The line at y 150 spans the full width less the margins, and the one at 164 ends 24 pixels
  // earlier.
  for (int y = 150; y < 250; y += 14) painter.drawLine(22, y, size.width() - 22 - (y % 3) * 12, y);
  painter.setPen(QPen(QColor(0xf2, 0xc1, 0x4e), 7, Qt::SolidLine, Qt::RoundCap));
  painter.drawEllipse(QPointF(68, 178), 30, 30);
  painter.drawLine(QPointF(90, 200), QPointF(118, 230));
  QFont font = ArialFont(24);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 40, size.width(), 30), Qt::AlignCenter, "Lexhound");
  font.setPixelSize(44);
  painter.setFont(font);
  painter.drawText(QRect(0, 72, size.width(), 50), Qt::AlignCenter, "2");
  return picture;
}

}  // namespace

TfmWelcome::TfmWelcome(TfmMain& main) : TSetupPage(main, "Welcome", 0, true) {
  setObjectName("fmWelcome");
  Picture()->setPixmap(WelcomePicture(Picture()->size()));
  AddText("This program will install Lexhound 2 on your computer.");
  AddText(
      "It is strongly recommended that you exit all Windows programs before running this setup. If you need "
      "to close any programs, click Cancel to quit the setup and then close the programs.");
  AddText("Click Next to continue with the installation.");
  Text().addStretch();
  next_ = AddButton("Next >>", 296, [this] { NextClick(); });
  next_->setDefault(true);
  AddCancel(376);
}

void TfmWelcome::NextClick() {
  // Missing archives are checked before the IDE, so they lead to the Failure page even while an
  // IDE runs.
  if (Program().Steps().ZipFiles.empty()) {
    main_.Failure().SetMessage(kZipFilesMissing);
    main_.ShowFailure();
  } else if (!Program().IDERunning()) {
    main_.NextPage();
  }
}

}  // namespace lexhound
