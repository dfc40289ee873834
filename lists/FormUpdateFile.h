#pragma once
// The list window "Просмотр и редактирование файловых списков": the grid sgFileInfo shows the
// two file lists of FileLists.h, its menus run the list commands (ListCommands.h), its keys and
// in-place editor edit the lists with undo and redo (ListEditing.h). The lists do not belong to
// the window: they exist before it is created (a script may have filled them) and survive its
// hiding; only a close with the modal result abort frees them with the window.
#include <QAbstractTableModel>
#include <QDialog>
#include <functional>
#include <string>

class QAction;
class QFontMetrics;
class QLineEdit;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTableView;

// The grid's view of the lists: row r of the view is data row r + 1, the header row is the
// horizontal header.
class TFileListGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // The lists changed: rows added or removed at the end, every cell and the header read again.
  void ListsChanged();
  void CellChanged(int row, int col);

 private:
  int shownRows_ = 0;
};

class TFormUpdateFile : public QDialog {
  Q_OBJECT
 public:
  explicit TFormUpdateFile(QWidget* parent = nullptr);
  ~TFormUpdateFile() override;

  QMenuBar* mnUpdateFile = nullptr;
  QMenu* hmOpt1 = nullptr;  // "&Левый список(файл)"
  QMenu* hmOpt2 = nullptr;  // "&Правый список(файл)"
  QMenu* hmEdit = nullptr;  // "П&равка"
  // The left list's items; the right list's twins are hmOpt2_11, hmOpt2_12, hmOpt2_21 ...
  QAction* hmOpt1_0 = nullptr;   // "Загрузить из файла ..."
  QAction* hmOpt1_1 = nullptr;   // "Загрузить из буфера"
  QMenu* hmOpt1_2 = nullptr;     // "Записать в файл ..."
  QAction* hmOpt1_21 = nullptr;  //   "Все строки"
  QAction* hmOpt1_22 = nullptr;  //   "Строки с '*'"
  QAction* hmOpt1_23 = nullptr;  //   "Строки без '*'"
  QMenu* hmOpt1_3 = nullptr;     // "Записать в буфер"
  QAction* hmOpt1_31 = nullptr;
  QAction* hmOpt1_32 = nullptr;
  QAction* hmOpt1_33 = nullptr;
  QAction* hmOpt1_9 = nullptr;   // "Дублировать"
  QAction* hmOpt1_5 = nullptr;   // "Очистить"
  QAction* hmOpt1_10 = nullptr;  // "Удалить строки ..."
  QAction* hmOpt1_6 = nullptr;   // "Режим дозагрузки"
  QAction* hmOpt1_7 = nullptr;   // "Режим дозаписи"
  QAction* hmOpt2_11 = nullptr;
  QAction* hmOpt2_12 = nullptr;
  QMenu* hmOpt2_2 = nullptr;
  QAction* hmOpt2_21 = nullptr;
  QAction* hmOpt2_22 = nullptr;
  QAction* hmOpt2_23 = nullptr;
  QMenu* hmOpt2_3 = nullptr;
  QAction* hmOpt2_31 = nullptr;
  QAction* hmOpt2_32 = nullptr;
  QAction* hmOpt2_33 = nullptr;
  QAction* hmOpt2_9 = nullptr;
  QAction* hmOpt2_5 = nullptr;
  QAction* hmOpt2_10 = nullptr;
  QAction* hmOpt2_6 = nullptr;
  QAction* hmOpt2_7 = nullptr;
  // Sorting, selecting and the report of each list: hmOpt1_51b .. and hmOpt2_51b, hmOpt2_52b,
  // hmOpt2_53 under "Отсортировать ...", hmOpt1_51a, hmOpt1_52a (hmOpt2_..) under "Выбрать ...".
  QMenu* hmSort1 = nullptr;
  QAction* hmOpt1_51b = nullptr;  // "По алфавиту"
  QAction* hmOpt1_52b = nullptr;  // "По размеру файлов"
  QAction* hmOpt1_53b = nullptr;  // "По дате записи файлов"
  QMenu* hmSelect1 = nullptr;
  QAction* hmOpt1_51a = nullptr;  // "По дате создания файлов"
  QAction* hmOpt1_52a = nullptr;  // "По размеру файлов"
  QAction* hmOpt1_8 = nullptr;    // "Расширенная информация"
  QMenu* hmSort2 = nullptr;
  QAction* hmOpt2_51b = nullptr;
  QAction* hmOpt2_52b = nullptr;
  QAction* hmOpt2_53 = nullptr;
  QMenu* hmSelect2 = nullptr;
  QAction* hmOpt2_51a = nullptr;
  QAction* hmOpt2_52a = nullptr;
  QAction* hmOpt2_8 = nullptr;
  QMenu* hmOpt3 = nullptr;        // "Сравнить списки"
  QAction* hmOpt3_0 = nullptr;    // "Построчно"
  QAction* hmOpt3_1 = nullptr;    // "По именам файлов"
  QAction* hmOpt4 = nullptr;      // "Конвертировать списки"
  QAction* hmOpt5 = nullptr;  // "Помо&щь"
  // The editing actions of "П&равка".
  QAction* ActEnter = nullptr;
  QAction* ActAltIns = nullptr;
  QAction* ActAltDel = nullptr;
  QAction* ActShiftAltIns = nullptr;
  QAction* ActShiftAltDel = nullptr;
  QAction* aRetLst1 = nullptr;  // "Отменить"
  QAction* aRetLst2 = nullptr;  // "Вернуть"

  QTableView* sgFileInfo = nullptr;
  TFileListGridModel* GridModel = nullptr;
  QLineEdit* edFileInfo = nullptr;  // the in-place editor of list cells
  QStatusBar* sbMesg = nullptr;

  // The cell the in-place editor stands on (-1: none) and its text when the editor came.
  int GridEditCol = -1;
  int GridEditRow = -1;
  std::string EditCellOldText;

  // Set by the list-item dialog while it shows this window: a click on a row hands its number
  // over and closes the window.
  std::function<void(int row)> RowPicked;

  // The list commands of the menus (side 0 left, 1 right).
  void Opt_51bClick(int side);  // sort by name
  void Opt_52bClick(int side);  // sort by size
  void Opt_53bClick(int side);  // sort by date
  void Opt_51aClick(int side);  // select by date (the date dialog first)
  void Opt_52aClick(int side);  // select by size (the size dialog first)
  // The extended report in the text viewer, shown modally; in test form (the self-test and the
  // script editor) the left list's report is left in the viewer without showing it.
  void InfoListClick(int side, bool testForm = false);
  void hmOpt3_0Click();  // compare line by line
  void hmOpt3_1Click();  // compare by file names
  void hmOpt4Click();    // exchange the lists

  // Hooks the window to the lists (made when missing) and shows them.
  void AttachLists();
  // Sets the enabled state and the captions of the editing actions.
  void UpdateActions();
  // Puts the in-place editor on a list cell (column 2 or 3), or hides it for any other cell.
  void PlaceEditor(int row, int col);
  // Records the editor's change of its cell (if any) and hides it.
  void LeaveEditor();
  // A key typed while the grid has the keyboard: the editor put on the current list cell (the
  // list of a mark cell, the list being edited for a row's number), null without a row.
  QWidget* OpenEditorForTyping();

  // mrAbort frees the window and the lists; other results hide it.
  void done(int result) override;
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void RunKey(int key);
  void Undo(bool redo);
  void CurrentCellChanged(const QModelIndex& current);
  void SelectionChanged();
  void ShowModelCurrent();
  void FitListColumns();
  void FitMenuBar();
  void PositionEditor();
  bool syncing_ = false;
  bool shiftClick_ = false;
};

// The list window if it exists.
extern TFormUpdateFile* FormUpdateFile;
// Creates the window (hidden) on first use.
TFormUpdateFile* GetFormUpdateFile();
// A list item as its cell shows it in `room` pixels: whole when it fits, else shortened the way
// paths are shortened in messages (ShortenPath), keeping as many trailing parts as fit.
QString ShownListItem(const QString& item, const QFontMetrics& metrics, int room);
