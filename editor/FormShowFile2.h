#pragma once
// The file editor window. It is the main window of the configuration "ED" and is opened by the
// start menu; its views and commands are built around the editor engine.
#include <QMainWindow>

class QStatusBar;

class TFormShowFile2 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFormShowFile2(QWidget* parent = nullptr);
  ~TFormShowFile2() override;

  QStatusBar* sbMesg = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
};

// The file editor if it exists.
extern TFormShowFile2* FormShowFile2;
// The file editor, created on first use.
TFormShowFile2* EnsureFormShowFile2();
