#pragma once
// The start menu: the main window when no configuration is given. It describes the complex in
// Russian or English, switches the interface language and opens one of the five configurations;
// it hides itself while the window it opened is shown.
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

class QGroupBox;
class QLabel;
class QPushButton;
class QTextEdit;
class QToolButton;
class QUrl;

class TFormMenu : public QWidget {
  Q_OBJECT
 public:
  explicit TFormMenu(QWidget* parent = nullptr);
  ~TFormMenu() override;

  QLabel* imLogot = nullptr;
  QToolButton* sbRus = nullptr;
  QToolButton* sbEng = nullptr;
  QGroupBox* gbMenu = nullptr;
  QLabel* lbMenu = nullptr;
  QPushButton* bbRun1 = nullptr;
  QPushButton* bbRun2 = nullptr;
  QPushButton* bbRun4 = nullptr;
  QPushButton* bbRun5 = nullptr;
  QPushButton* bbRun6 = nullptr;
  QLabel* lbMenu1 = nullptr;
  QLabel* lbMenu2 = nullptr;
  QLabel* lbMenu4 = nullptr;
  QLabel* lbMenu5 = nullptr;
  QLabel* lbMenu6 = nullptr;
  QTextEdit* reMenu = nullptr;
  QLabel* lbLogot = nullptr;
  QLabel* lbLogot1 = nullptr;

  // Puts the description of the current language into reMenu, presses its language button and
  // marks the links of the last two lines.
  void ShowMenuDescription();

 public slots:
  void bbRun1Click();
  void bbRun2Click();
  void bbRun4Click();
  void bbRun5Click();
  void bbRun6Click();
  void sbRusClick();
  void sbEngClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RunConfiguration(const char* word);
  void SetLanguage(bool english);
  void reMenuKeyPress(int key);
  void reMenuMouseMove(const QPoint& pos);
  void reMenuMouseDown(const QPoint& pos);
  void MarkLastLines(int count);
  bool logoLoaded_ = false;
};

// The menu if it exists.
extern TFormMenu* FormMenu;
TFormMenu* GetFormMenu();
// Called when the window a configuration button opened closes: shows the menu again, or closes it
// (which ends the program) when [Options] InstalConfig is on. Nothing without a menu.
void ReturnToStartMenu();
// A window opened in place of another (the file editor from the page block): `hidden` is hidden
// and comes back when `standIn` closes (ReturnFromWindow). The stand-in is already shown.
void StandInFor(QWidget* hidden, QWidget* standIn);
// The window standIn stands in for, when it still exists.
QWidget* StoodInFor(const QWidget* standIn);
// Called when a window that may have stood in for another closes: shows the window it stood in
// for when that one still exists, otherwise returns to the start menu as ReturnToStartMenu does.
void ReturnFromWindow(QWidget* closing);

// Link marking in a description, as typed: caret stands just after the blank, tab or line end
// typed after a word. Marks the word before it blue and underlined when it is a web address
// ("http:" or "https:") or holds "@" inside it; true when it marked.
bool MarkLinkBeforeCaret(QTextEdit* edit, int caret);
// The whole link (the run of marked characters) around a document position; empty when the
// character there is not marked.
QString LinkTextAt(QTextEdit* edit, int position);
// The address a link opens: "mailto:" is put before a mail address; empty unless the address is
// http, https or mailto.
QString LinkTarget(const QString& linkText);
// Opens an address: QDesktopServices by default; tests put their own in.
extern std::function<void(const QUrl&)> OpenLinkUrl;
