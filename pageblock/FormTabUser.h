#pragma once
// "Создание таблицы перекодировки": the user code table of the code page. The user makes a
// template for a pair of code pages, edits the replacements in the memo, loads and saves such
// texts from and to files, and "Продолжить работу" compiles the memo into "_tabdec.tab" of the
// program folder (UserCodeTable.h). The page block opens it from "Задать таблицу перекодировки"
// (OpenTabUser): OK when the table is written, Retry to be shown again, Cancel.
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class TUnsavedWorkEntry;
class THeldFile;

class TFormTabUser : public QDialog {
  Q_OBJECT
 public:
  explicit TFormTabUser(QWidget* parent = nullptr);
  ~TFormTabUser() override;

  QPlainTextEdit* mmTabuser = nullptr;
  QGroupBox* gbMaketab = nullptr;
  QLabel* lbInpcode = nullptr;
  QComboBox* cmbInpcode = nullptr;
  QLabel* lbOutcode = nullptr;
  QComboBox* cmbOutcode = nullptr;
  QPushButton* bbMakeTab = nullptr;
  QGroupBox* gbTabtrans = nullptr;
  QLabel* lbTabtrans = nullptr;
  QComboBox* cmbTabtrans = nullptr;
  QPushButton* bbLoadTab = nullptr;
  QPushButton* bbSaveTab = nullptr;
  QMenu* ppmTabTrans = nullptr;
  QAction* pmTabTrans1 = nullptr;  // "Добавить файл "
  QAction* pmTabTrans2 = nullptr;  // "Удалить файл "
  QLabel* lbTabuserName = nullptr;
  QStatusBar* sbMesg = nullptr;
  QPushButton* bbRunTabuse = nullptr;
  QPushButton* bbCancel = nullptr;

  // The memo's lines, and the memo set from lines.
  std::vector<std::string> TableLines() const;
  void SetTableLines(const std::vector<std::string>& lines);
  std::string StatusText() const;

  // Abort frees the window; any other result hides it.
  void done(int result) override;
  void reject() override;

 public slots:
  void bbMakeTabClick();
  void bbLoadTabClick();
  void bbSaveTabClick();
  void bbRunTabuseClick();
  void cmbTabtransChange(int index);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetStatus(const std::string& text);
  void WriteSettings();
  // The memo written into the file (CR LF lines), said in the status line; false when it could
  // not be written (said in a box).
  bool WriteTableText(const std::string& file);
  // The close's question about a table typed and not saved (nothing without one): true when it
  // was saved or the user let it go, false on "Отмена" or a save not made.
  bool AskToKeepTable();
  // A signal ends the program: the typed table kept in a recovery file, the console told.
  void KeepTable();
  bool wheelReady_ = false;  // the memo was clicked since the window was shown
  // A typed table is asked about, or kept, at every end of the program.
  std::unique_ptr<TUnsavedWorkEntry> unsavedWork_;
  // The table file loaded or saved last, known to the door as a file in use.
  std::unique_ptr<THeldFile> heldFile_;
};

extern TFormTabUser* FormTabUser;
TFormTabUser* GetFormTabUser();

// "Задать таблицу перекодировки": shows the window modally, again while it answers Retry; on OK
// fileText receives the text of its file box (what a recorded run names as the user table).
// After OK or Cancel the window is freed. Returns the modal result.
int OpenTabUser(std::string& fileText);
