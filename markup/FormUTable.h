#pragma once
// The table editor "Интерактивная файловая Таблица": one modeless window over the table model.
// It keeps the name of the ".tbl" file the table belongs to, saves and opens table files,
// writes the cells as text, fills the table from text files, and offers the editing commands
// of TableCommands.h and the undo history. The model is the truth: the grid, the spin edits
// and the check boxes show it and every change of theirs goes into it.
//
// Closing the window hides it and keeps the table; only a close with the modal result "abort"
// (the file editor closing itself) writes the recent files, asks to save a changed table and
// frees the window. A command that puts another table in place of a changed one asks to save
// it first (MayReplaceTable).
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "markup/TableCommands.h"
#include "markup/TableModel.h"
#include "markup/WebTables.h"

class QAction;
struct TChartOptions;
class TUnsavedWorkEntry;
class THeldFile;
class QActionGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QStatusBar;
class QTableWidget;
class QWidget;
class QString;

class TFormUTable : public QMainWindow {
  Q_OBJECT
 public:
  TFormUTable();
  ~TFormUTable() override;

  // ---- State ----
  TTableModel Table;
  std::string TableFileName;  // empty: the table has no file
  bool TableModified = false;
  TTableRecentFiles TableRecentFiles;
  int RulerLineLength = 70;  // characters marked on the ruler
  TRulerMarkers RulerMarkers;
  // The width of the blank character in pixels, the unit of the margins and the ruler.
  int CharWidth = 8;
  bool WordInstalled = false;
  bool ExcelInstalled = false;

  // ---- Controls (the object names are these names) ----
  QScrollArea* sbLeft = nullptr;  // the column of controls, scrolling on a low screen
  QSpinBox* seCols = nullptr;
  QSpinBox* seRows = nullptr;
  QSpinBox* seFixCols = nullptr;
  QSpinBox* seFixRows = nullptr;
  QSpinBox* seLeft = nullptr;
  QSpinBox* seTop = nullptr;
  QSpinBox* seRight = nullptr;
  QSpinBox* seDown = nullptr;
  // The fourteen option boxes in the order of TableFlag.
  std::array<QCheckBox*, TableFlagCount> cbFlag{};
  QLabel* lbFileTab = nullptr;
  QPushButton* shMark = nullptr;  // the changed-table indicator; a click clears the flag
  QPlainTextEdit* mmStrs = nullptr;
  QPushButton* bbLoad = nullptr;
  QPushButton* bbClear = nullptr;
  QPushButton* bbScale = nullptr;
  QWidget* pbScale = nullptr;  // the ruler
  QPlainTextEdit* mmTitlTab = nullptr;
  QTableWidget* sgTab = nullptr;
  QLineEdit* edTab = nullptr;  // the marker strip
  QSplitter* Splitter2 = nullptr;
  QStatusBar* sbMesg = nullptr;
  QLabel* sbPanel0 = nullptr;  // file messages
  QLabel* sbPanel1 = nullptr;  // the margins text

  // ---- Menu items ----
  QAction *hmOpt1_Load = nullptr, *hmOpt1_Save = nullptr, *hmOpt1_SaveASrtf = nullptr, *hmOpt1_SaveAsHtm = nullptr,
          *hmOpt1_SaveAStbl = nullptr, *hmByCols = nullptr, *hmByRows = nullptr, *hmOpt1_FromFile = nullptr,
          *hmOpt1_FromWEBFile = nullptr, *hmOPT1_FromDOCFile = nullptr, *hmOpt1_DataTab0 = nullptr,
          *hmOpt1_DataTab1 = nullptr, *hmOpt1_ToEXL = nullptr, *hmOpt1_ToEXL0 = nullptr, *hmOpt1_FromEXL = nullptr,
          *hmOpt1_FromEXL0 = nullptr, *hmOpt1_CrtDgrEXL = nullptr, *hmOpt1_Clear = nullptr, *hmOpt1_ClearSep = nullptr;
  std::array<QAction*, TTableRecentFiles::Count> Opf{};
  QActionGroup* DataTabGroup = nullptr;
  QAction *hmOpt2_Redo = nullptr, *hmOpt2_Return = nullptr, *hmOpt2_NewTab = nullptr, *hmOpt2_InsRow = nullptr,
          *hmOpt2_InsCol = nullptr, *hmOpt2_DelRow = nullptr, *hmOpt2_DelCol = nullptr, *hmOpt2_InsFixRow = nullptr,
          *hmOpt2_InsFixCol = nullptr, *hmOpt2_DelFixRow = nullptr, *hmOpt2_DelFixCol = nullptr,
          *hmOpt2_ClrTab = nullptr, *hmOpt2_ClrInfTab = nullptr, *hmOpt2_ClrRow = nullptr,
          *hmOpt2_ClrInfRow = nullptr, *hmOpt2_ClrCol = nullptr, *hmOpt2_ClrFixCol = nullptr,
          *hmSortUpCol = nullptr, *hmSortDnCol = nullptr, *hmSortUpRow = nullptr, *hmSortDnRow = nullptr,
          *hmColLeft = nullptr, *hmColRight = nullptr, *hmColLeft2 = nullptr, *hmColRight2 = nullptr,
          *hmRowUp = nullptr, *hmRowDown = nullptr, *hmRowUp2 = nullptr, *hmRowDown2 = nullptr,
          *hmOpt2_SetMark = nullptr, *hmOpt2_RazmCol = nullptr, *hmOpt2_MarkClear = nullptr,
          *hmOpt2_RazmCell = nullptr, *hmOpt3 = nullptr;
  // Template popup items that open the zoom editor and the formula editor: disabled until the
  // typesetter's windows fill their slots.
  QAction *pmSpecSet = nullptr;

  // ---- File commands ----
  void hmOpt1_LoadClick();
  // Opens a table file as "Открыть Tbl-файл ..." does once the file is chosen; false when it
  // was refused (not ".tbl") or could not be read.
  bool OpenTableFile(const std::string& file);
  void hmOpt1_SaveClick();
  void hmOpt1_SaveAStblClick();
  void hmOpt1_SaveASrtfClick();
  void hmOpt1_SaveAsHtmClick();
  void OpfClick(int index);
  void hmOpt1_ClearClick();
  void hmSaveCellsClick(int mode);
  void hmOpt1_FromFileClick();
  // "Записать Таблицу в Excel ...": a new workbook in "Books" of the program folder, then
  // opened by the desktop. False when nothing was written. With chart the workbook holds the
  // table with its fixed zone, numbers converted, and that chart.
  bool ExportTableToExcel(bool includeFixed, bool numeric, const TChartOptions* chart = nullptr);
  // "Построить диаграмму в Excel по данным Таблицы ...": the chart dialog, then a workbook with
  // the table and the chart.
  void hmOpt1_CrtDgrEXLClick();
  // "Записать Excel в Таблицу ...": the first sheet of a chosen workbook into the grid.
  void ImportTableFromExcel(bool keepFixed);
  // "Записать в Таблицу данные из WEB-файла ..." and "... из DOC-файла ...": the web-table
  // window in its mode, modally; its close with "abort" closes this window too.
  void hmOpt1_FromWEBFileClick();
  void hmOPT1_FromDOCFileClick();
  // The rows of a web page's tables written into the table, as a new table or appended.
  TableLoad WriteWebRows(const TWebRows& rows, bool append);
  void hmOpt2_NewTabClick();
  // Asked by every command that puts another table in place of this one (opening, a recent
  // file, a new table, the loads of text, web pages, documents and workbooks): a changed table
  // is offered for saving. Yes saves it (to its file, or through "Сохранить как Tbl ..."), No
  // drops it; Cancel, a save dialog left without a name and a failed save keep it. True when
  // the command goes on.
  bool MayReplaceTable();
  // "Отменить редакцию" (Ctrl+Z) and "Вернуть редакцию" (Ctrl+Y, Ctrl+Shift+Z): the newest step
  // of the table's history taken back, the newest undone step made again.
  void hmOpt2_RedoClick();
  void hmOpt2_ReturnClick();
  void hmOpt3Click();
  void UpdateTableMruMenu();
  // The numeric-data item of the pair is the selected one.
  bool NumericData() const;

  // ---- Editing commands ----
  void bbLoadClick();
  void bbClearClick();
  void sgTabDblClick();
  void hmOpt2_RazmCellClick();
  void edTabMouseDown(int x);

  // The marked cell (the grid's focused cell).
  int MarkedCol() const;
  int MarkedRow() const;
  void SetMarked(int col, int row);

  // Everything the grid and the controls show, from the model.
  void ShowTable();
  void MarkChanged();
  void ClearChanged();
  // The table as its files take it: without the rows at its end that typing opened (Enter after
  // the last row's value, Tab past its last cell) and left empty.
  TTableModel TableToWrite() const;
  // The margins' status text for the present margins.
  std::string MarginsText() const;

  // Frees the window: writes the recent files, asks to save a changed table, closes the text
  // load and cell-size dialogs for good. False when the table stays: the question answered
  // "Отмена" (or Esc), or the save it asked for not made; the window is then in front.
  bool CloseForGood();
  // The question about a changed table before it goes (nothing without a change, nor for a table
  // the user let go as it stands): "Да" saves it (in its own file, or as the file dialog chooses),
  // "Нет" lets it go; true when it was saved or let go, false when it stays ("Отмена", Esc, a save
  // not made).
  bool AskToKeepTable();
  // A changed table the user has not let go as it stands.
  bool HoldsUnsavedTable() const;
  // A table file a signal kept, put in as the table not saved: its own file (original, empty for
  // none) named, its close asking about it. False when the file could not be read.
  bool LoadKeptTable(const std::string& file, const std::string& original);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  void UpdateActions();
  // Runs a command on the model, then shows the table and marks it changed.
  void Edit(const std::function<void()>& command);
  void ModelChanged(TableItem item);
  void SpreadColumns();
  void ApplyFonts();
  void SetFileName(const std::string& file);
  bool SaveTo(const std::string& file);
  // "Сохранить как Tbl ...": true when the table was written and the file is its own now.
  bool SaveAsTable();
  // The save dialog of the "Сохранить как" items with its overwrite question; the chosen file or
  // empty.
  std::string ChooseSaveTarget(const std::string& filter, const std::string& extension);
  void CellEdited(int row, int col);
  void RowMoved(int from, int to);
  void PaintRuler();
  void Status(const std::string& text);
  // A signal ends the program: a changed table kept in a recovery table file beside its own
  // (or in the program folder), the console told.
  void KeepTable();

  // The table as it stood when the user answered "Нет" about it in an end of the program: not
  // asked again in that end unless changed since.
  std::string letGo_;
  int letGoEnd_ = 0;
  bool showing_ = false;  // the grid is being filled from the model
  bool quiet_ = false;    // changes of the model are not the user's (reading, a new table)
  int entriesFrom_ = -1;  // the first of the rows at the end that typing opened (Enter, Tab), -1: none
  bool openingEntryRow_ = false;
  // A changed table is asked about, or kept, at every end of the program.
  std::unique_ptr<TUnsavedWorkEntry> unsavedWork_;
  // The table file as the window read or wrote it: known to the door as a file in use.
  std::unique_ptr<THeldFile> heldFile_;
};

// Cells and the title keep CR LF line ends; the widgets show LF.
QString TableTextToQt(const std::string& text);
std::string TableTextFromQt(const QString& text);

// What the typesetter's windows lend the table editor, filled when they are in the program.
// The zoom editor for the template ("FormUtable_Patt") or the title ("FormUtable_Titl"); unset:
// the zoom button and the title's double click do nothing.
extern std::function<void(const std::string& target, QPlainTextEdit* memo)> TableZoomEditor;
// "На форму спецнабора": shows the formula editor; unset: the item is disabled.
extern std::function<void()> TableFormulaEditor;
// Opens the formula around a column (from 0) of a template line when the column lies in a
// formula span; false when it does not (the double click then selects the template).
extern std::function<bool(const std::string& line, int col)> OpenTableFormulaAt;
// Opens a written workbook with the desktop's default application; false when none opened it.
extern std::function<bool(const std::string& file)> OpenTableWorkbook;
// The characters of a line of the special-set page, while its window exists; unset: 70.
extern std::function<int()> TableRulerLineLength;

// The window if it exists; cleared when it frees itself.
extern TFormUTable* FormUTable;
TFormUTable* GetFormUTable();
// Closes the window for good when it exists (as the file editor does when it closes itself);
// false when a changed table stays (CloseForGood).
bool CloseFormUTable();
