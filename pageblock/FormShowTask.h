#pragma once
// "Таблица контекстов (укрупненный вид)": a context table in a large, resizable grid with a line
// editor laid over the chosen search or replacement cell (or docked as a long line at the bottom of
// the grid), and the table commands of the context tables. The opener copies its table in, shows
// the window modally and takes the table back when the window is closed by its title bar (the
// result Cancel; the window has no buttons); it then closes the window with Abort, which frees it.
// OpenEnlargedContextTable does all of that.
#include <QDialog>
#include <functional>
#include <string>

#include "context/ContextTable.h"

class QAction;
class QLineEdit;
class QMenu;
class QStatusBar;
class QTableWidget;

// Where the line editor lies, for the whole program: -1 before the first window, 0 over its
// cell, 1 docked at the bottom of the grid.
extern int TaskEditPlacement;
// The search, replacement and name cells of the last clicked row, as three lines joined by CR LF
// ("Восстановить текущую строку"); the page block's own table shares it.
extern std::string SavedContextRow;
// The page block's indicator "Индикатор несоответствия Файла запроса и Таблицы контекстов":
// shown when the table changes here, hidden when it is cleared. Set by the page block.
extern std::function<void(bool visible)> ShowTableMismatch;
// The file editor opening a file with the request 802. Set by the file editor; while it is
// unset, "Просмотреть в редакторе" shows the file in the text viewer.
extern std::function<bool(const std::string& fileName)> OpenTaskFileInEditor;

// A context grid (row 0 the titles, column 0 the numbers) as the engine's table, and back.
ContextTable ReadContextGrid(const QTableWidget* grid);
void WriteContextGrid(QTableWidget* grid, const ContextTable& table);

class TFormShowTask : public QDialog {
  Q_OBJECT
 public:
  explicit TFormShowTask(QWidget* parent = nullptr);
  ~TFormShowTask() override;

  QTableWidget* sgTask = nullptr;
  QLineEdit* edTask = nullptr;
  QStatusBar* sbMesg = nullptr;
  QMenu* pmTask = nullptr;
  QAction* pmTask_12 = nullptr;  // "Просмотреть в редакторе"
  QAction* pmTask_2 = nullptr;   // "Спецсимволы контекста поиска"
  QAction* pmTask_3 = nullptr;   // "Спецсимволы контекста замены"
  QAction* pmTask_4 = nullptr;   // "Групповые выражения в контексте замены"
  QAction* hmTask_15 = nullptr;  // "Блок-функции для Таблицы контекстов"
  QAction* pmTask_1 = nullptr;   // "Очистить таблицу"
  QAction* pm_Task_6 = nullptr;  // "Добавить строку в таблицу"
  QAction* pmTask_7 = nullptr;   // "Удалить строку из таблицы"
  QAction* pmTask_8 = nullptr;   // "Вставить строку в таблицу"
  QAction* pmTask_10 = nullptr;  // "Копировать строку в буфер"
  QAction* pmTask_11 = nullptr;  // "Записать строку из буфера"
  QAction* pmTask_14 = nullptr;  // "Восстановить текущую строку"

  void SetTable(const ContextTable& table);
  ContextTable Table() const;
  // Makes a cell current as a click on it does (the title row and the number column give way to
  // the first row and the search column).
  void ChooseCell(int row, int col);

  // The remembered cell of the line editor (column 1 or 2).
  int EditCol() const { return editCol_; }
  int EditRow() const { return editRow_; }
  // Puts the line editor back to the grid's top left corner, invisible.
  void HideTaskLineEdit();
  // Over its cell becomes docked and back; from -1 it only becomes 0.
  void ToggleEditPlacement();

  // Abort frees the window; other results hide it. The title bar and Esc close with Cancel.
  void done(int result) override;
  void reject() override;

 public slots:
  void pmTask_12Click();
  void pmTask_2Click();
  void pmTask_3Click();
  void pmTask_4Click();
  void hmTask_15Click();
  void pmTask_1Click();
  void pm_Task_6Click();
  void pmTask_7Click();
  void pmTask_8Click();
  void pmTask_10Click();
  void pmTask_11Click();
  void pmTask_14Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void SelectCell(int row, int col);
  // A key typed while the grid has the keyboard: the grid's own cell editor takes it, in the
  // current cell (the row's search cell for its number).
  QWidget* TypeIntoGrid();
  void PlaceEditor();
  // The editor shows its cell's text again (without writing it back).
  void ReloadEditor();
  void GridClick(int row, int col);
  void SizeColumns();
  // A row command of the shared grid keys; true when it changed something.
  bool RowCommand(int key, Qt::KeyboardModifiers mods, bool byMenu = false);
  void TableChanged();
  void ShowHint(const QPoint& viewportPos);
  int editCol_ = 1;
  int editRow_ = 1;
  bool editorActive_ = false;
  QRect savedEditorPlace_;
};

extern TFormShowTask* FormShowTask;
TFormShowTask* GetFormShowTask();

// Shows the table in the window, the cell (row, col) of the grid it was opened from current there
// (a search or replacement cell with its editor open; none chosen for row 0, the grid's first
// cell current with no editor), so that what is typed goes into that cell;
// when the window is closed by its title bar (Cancel) the table receives the rows edited there
// and the result is true. The window is freed afterwards. While it stands, a signal's end of the
// program gives the rows edited there to takeBack (which puts them where the window was opened
// from) before that window's work is kept.
bool OpenEnlargedContextTable(ContextTable& table, int row = 0, int col = 0,
                              const std::function<void(const ContextTable&)>& takeBack = {});
