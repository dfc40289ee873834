#pragma once
// "Параметры отладочного протокола": what the debug trace writes and where it stops — table rows
// traced and breakpoint rows, archive cells, system variables and lists, edit-block lines and file
// lines. It opens on a double click on the context page's protocol choice while that shows
// "Отладочный (DblClick)"; its fields are kept in [ProtDebug] of "Korvix.ini".
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

class TFormProtdebug : public QDialog {
  Q_OBJECT
 public:
  explicit TFormProtdebug(QWidget* parent = nullptr);
  ~TFormProtdebug() override;

  QLineEdit *edNumTC = nullptr, *edNumDP = nullptr, *edNumPA = nullptr, *edNumSV = nullptr;
  QLineEdit *edNumSL = nullptr, *edNumBL = nullptr, *edNumLF = nullptr;
  QPushButton* bbRunOptions = nullptr;    // "Установить"
  QPushButton* bbDelOptions = nullptr;    // "Снять"
  QPushButton* bbClear = nullptr;         // "Очистить форму"
  QPushButton* bbTable = nullptr;         // "Идентификация"
  QPushButton* bbCancelOptions = nullptr; // "Выйти"
  QStatusBar* sbMesg = nullptr;

 public slots:
  void bbRunOptionsClick();
  void bbDelOptionsClick();
  void bbClearClick();
  void bbTableClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void FormActivate();
};

extern TFormProtdebug* FormProtdebug;
TFormProtdebug* GetFormProtdebug();
// Shows the window modally (the page block's double click on its protocol choice).
void ShowProtDebugWindow();
// The trace's slots in the program: the line interpreter's hooks, the stop shown in the text
// viewer with its breakpoint menu, and the menu's reach into the trace values and this window.
void RegisterDebugTraceWindows();
