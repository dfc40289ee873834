#pragma once
// The window "Реестр идентификаторов кодовых страниц": the reference page
// "SSHTML/ListCodePage.htm" of the program folder, where the user looks up the number of a code
// page for the page block's item "CP_..._". It hands nothing back. The page block shows it
// modally and closes it with mrAbort, which frees it.
#include <QDialog>
#include <string>

class QStatusBar;
class QTextBrowser;

class TFormDemoCodeBrowser : public QDialog {
  Q_OBJECT
 public:
  explicit TFormDemoCodeBrowser(QWidget* parent = nullptr);
  ~TFormDemoCodeBrowser() override;

  QTextBrowser* WebBrowser1 = nullptr;
  QStatusBar* sbMesg = nullptr;

  // Shows the page (translated h2 and th in a non-Russian interface) and the example in the
  // status bar; a missing page is reported and the view stays empty.
  void FormShow();

  // mrAbort frees the window; other results hide it.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
};

extern TFormDemoCodeBrowser* FormDemoCodeBrowser;
TFormDemoCodeBrowser* GetFormDemoCodeBrowser();
