#pragma once

#include <QDialog>
#include <functional>
#include <string_view>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace lexhound {

class TfmMain;
class TSetupProgram;
struct TSetupBox;

// A page of the wizard: a fixed-size window, by default 470 by 370 pixels with the picture panel
// (153 by 320) along its left edge, the text area beside it and the 50-pixel button bar along the
// bottom. Navigation goes by Tag alone: a page's Tag is its position in the wizard.
class TSetupPage : public QDialog {
 public:
  TSetupPage(TfmMain& main, const char* caption, int tag, bool stays_on_top);

  int Tag() const { return tag_; }
  // The picture panel; none on a page built without one.
  QLabel* Picture() const { return picture_; }
  // The check box of that name ("cbD7", "cbIBO"); none for another name.
  QCheckBox* Box(std::string_view name) const;
  // The bar's buttons; none where the page has no such button.
  QPushButton* PriorButton() const { return prior_; }
  QPushButton* NextButton() const { return next_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  // A page without the picture panel and the button bar, of its own size.
  TSetupPage(TfmMain& main, const char* caption, int tag, bool stays_on_top, QSize size);

  TSetupProgram& Program() const;
  // The text area's layout: texts and controls are added top to bottom.
  QVBoxLayout& Text() const { return *text_; }
  // A check box that shows and edits one of the program's boxes; the caller places it.
  QCheckBox* NewBox(TSetupBox& box, const QString& caption);
  // A wrapped label in the text area.
  QLabel* AddText(const QString& text);
  // A button of the bar at `x`. A handler's error is shown in an error box: none crosses the event
  // loop.
  QPushButton* AddButton(const QString& caption, int x, std::function<void()> click);
  // Prior, Next and Cancel: Prior goes to the page before, Cancel to the Failure page, Next does
  // `next` (by default, goes to the page after). Next is the default button.
  void AddNavigation(std::function<void()> next = nullptr, const QString& next_caption = "Next >>");
  // Cancel alone, at `x`, leading to the Failure page.
  QPushButton* AddCancel(int x);
  // The button that Escape and closing the window press (Cancel, or Finish where there is none).
  void SetEscapeButton(QPushButton* button) { escape_ = button; }

  void reject() override;
  void closeEvent(QCloseEvent* event) override;

  TfmMain& main_;
  QPushButton* prior_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* cancel_ = nullptr;

 private:
  int tag_;
  QLabel* picture_ = nullptr;
  QVBoxLayout* text_ = nullptr;
  QPushButton* escape_ = nullptr;
};

// Arial in `pixels`, or the nearest sans-serif face the machine has.
QFont ArialFont(int pixels);

// Runs `work` under the hourglass cursor, restored however it ends.
void WithHourglass(const std::function<void()>& work);

// Runs `work`, showing its error in the program's error box instead of letting it leave a Qt handler.
void ReportErrors(TSetupProgram& program, const std::function<void()>& work);

}  // namespace lexhound
