#pragma once
// "Редактор файлов: контекстный поиск и замена": the modal window in which the user states what to
// search for in the editor's file ("Поиск"), or what to search for and replace ("Замена"), in the
// context language. Each page has its context table with a line editor laid over the chosen
// cell, its query file (loaded and saved as a file, the system file "_tabcnt.tab" or the
// database "KorvixC.db"), its case option and its direction. "Начать" and "Дальше" run the
// search of EditorSearch.h over the editor's text. The window is made on first use, hidden
// when closed, and freed only when closed with Abort, which writes its settings [UpdateFile2].
#include <QDialog>
#include <string>

#include "context/ContextTable.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableWidget;

class TFormUpdateFile2 : public QDialog {
  Q_OBJECT
 public:
  explicit TFormUpdateFile2(QWidget* parent = nullptr);
  ~TFormUpdateFile2() override;

  QTabWidget* pcUpdate = nullptr;
  // Per page (index 0 "Поиск", 1 "Замена").
  QTableWidget* sgTcnt[2] = {};
  QLineEdit* edTcnt[2] = {};
  QComboBox* cmbQuery[2] = {};
  QPushButton* bbLoadcntx[2] = {};
  QPushButton* bbSavecntx[2] = {};
  QCheckBox* cbCase[2] = {};
  QComboBox* cmbDrc[2] = {};
  QMenu* PopupMenu[2] = {};
  QMenu* ppmQuery[2] = {};
  QAction* RestoreRow[2] = {};  // "Восстановить текущую строку"
  QCheckBox* cbStrfile_1 = nullptr;
  QPushButton* bbBegin = nullptr;
  QPushButton* bbNext = nullptr;
  QPushButton* bbCancel = nullptr;
  QGroupBox* gbHelp = nullptr;
  QPushButton* bbSHelp = nullptr;
  QPushButton* bbRHelp = nullptr;
  QStatusBar* sbMesg = nullptr;

  // The page shown, 0 or 1.
  int Page() const;
  void SetPage(int page);
  // The page's table as the grid holds it, and a table put into the grid.
  ContextTable Table(int page) const;
  void SetTable(int page, const ContextTable& table);
  // The selected cell of the grids (shared by both pages) and the row last clicked.
  int GridEditCol = 1, GridEditRow = 1;
  std::string SavedGridRow;

  // "Начать" and "Дальше" (other windows fill row 1 of a table and call them directly); "Дальше"
  // says whether a step ran.
  void bbBeginClick();
  bool bbNextClick();
  void bbLoadcntxClick();
  void bbSavecntxClick();
  void bbSHelpClick();
  void bbRHelpClick();
  void cmbQueryDblClick(int page);
  // "Добавить запрос" and "Удалить запрос" of the page's query history.
  void pmQueryAdd(int page);
  void pmQueryRemove(int page);
  // The table's popup commands.
  void ExpandTable(int page);
  void ClearTable(int page);
  void RestoreCurrentRow(int page);
  void FormShow();
  void pcUpdateChange();
  // F3 released in the editor before any run: the search page's line editor searched.
  void SearchEditedText();
  // The window after the editor opened a file: both tables emptied, "Дальше" off.
  void AfterEditorOpen();
  // The status line's text.
  std::string Status() const;
  // Abort frees the window (its settings written); any other result only hides it.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPage(int page, QWidget* sheet);
  void PlaceEditor(int page);
  // After Alt+Del: the editor over the row moved up into the deleted one's place, the caret after
  // its text, so that what is typed next never writes over a row the user did not choose.
  void EditorAfterDelete(int page);
  void ParkEditor(int page);
  // The columns of a page's table typed into in place: the search, the replacement (on
  // "Замена") and the comment.
  static bool ColumnTyped(int page, int col);
  // The page's table changed under a compiled run: "Дальше" no longer continues it.
  void TableEdited(int page);
  // A key typed while a table has the keyboard: the overlay edit laid over the current cell (the
  // row's search cell for a cell not typed into), null when there is no row to type into.
  QWidget* OpenEditorForTyping(int page);
  void ReadSettings();
  void WriteSettings();
  void SetStatus(const std::string& text);
  void TakePages();
  bool tableTyping_ = false;
};

extern TFormUpdateFile2* FormUpdateFile2;
TFormUpdateFile2* GetFormUpdateFile2();
// The search commands of the editor window: the comparison subsystem's windows register them at
// start-up (RegisterEditorSearchCommands in app/).
void RegisterEditorSearchCommands();
