#pragma once
// The page block "Korvix - комплексное редактирование каталогов и файлов": the window of the six
// editing pages (contexts, codes, case, lists, file operations, number systems). A configuration
// shows some of the pages by hiding the tabs of the others; the window copes with any
// combination. Every control carries its name as objectName, so the settings, the scripts and the
// block functions find it by name.
//
// The window's own work lives here: the frame (tabs, status bars, clock, hints, hover drop-downs,
// dragging, minimising, Esc, closing), the context grid's in-place editor and menus, the line
// range, page 1's code-page boxes, the states of pages 3 and 4, the number page and the stored
// page settings. The runs, lists and file operations behind the pages' buttons are connected by
// the units that own them.
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "context/ContextTable.h"
#include "pageblock/ComplexEditSettings.h"
#include "pageblock/ListTab.h"
#include "pageblock/NumberPage.h"
#include "pageblock/PageRun.h"
#include "foundation/UnsavedWork.h"

struct TOutdirPage;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;

class TFormComplexEdit : public QWidget {
  Q_OBJECT
 public:
  explicit TFormComplexEdit(QWidget* parent = nullptr);
  ~TFormComplexEdit() override;

  // ---- Frame ----
  QTabWidget* pcComplexEdit = nullptr;
  QWidget* tsConvCntx = nullptr;
  QWidget* tsConvSymb = nullptr;
  QWidget* tsConvCase = nullptr;
  QWidget* tsListFile = nullptr;
  QWidget* tsOperFile = nullptr;
  QWidget* tsNumbSyst = nullptr;
  QStatusBar* sbMesg_0 = nullptr;
  QStatusBar* sbMesg_1 = nullptr;
  QStatusBar* sbMesg_2 = nullptr;
  QStatusBar* sbMesg_3 = nullptr;
  QStatusBar* sbMesg_4 = nullptr;
  QStatusBar* sbMesg_5 = nullptr;
  QPushButton* bbHelp = nullptr;
  QPushButton* bbOptions = nullptr;
  QPushButton* bbCancel = nullptr;
  QPushButton* bbTest = nullptr;
  QPushButton* bbEditFile = nullptr;
  QToolButton* sbScript = nullptr;
  QProgressBar* ggScript = nullptr;
  QProgressBar* ggPgEdit = nullptr;
  QLabel* Image1 = nullptr;
  QTimer* Timer1 = nullptr;  // window drag, 50 ms (the drag helper's timer)
  QTimer* Timer2 = nullptr;  // closes a drop-down opened by hovering
  QTimer* Timer3 = nullptr;  // clock, 1000 ms
  QObject* ApplicationEvents1 = nullptr;

  // ---- Pages 0 to 2: inputs, outputs and options ----
  QLabel *lbInpText_0 = nullptr, *lbInpText_1 = nullptr, *lbInpText_2 = nullptr;
  QComboBox *cmbInpText_0 = nullptr, *cmbInpText_1 = nullptr, *cmbInpText_2 = nullptr;
  QLabel *lbOutText_0 = nullptr, *lbOutText_1 = nullptr, *lbOutText_2 = nullptr;
  QComboBox *cmbOutText_0 = nullptr, *cmbOutText_1 = nullptr, *cmbOutText_2 = nullptr;
  QGroupBox *gbInpParam_0 = nullptr, *gbInpParam_1 = nullptr, *gbInpParam_2 = nullptr;
  QGroupBox *gbOutParam_0 = nullptr, *gbOutParam_1 = nullptr, *gbOutParam_2 = nullptr;
  QLabel *lbInpdir_0 = nullptr, *lbInpdir_1 = nullptr, *lbInpdir_2 = nullptr;
  QLineEdit *edInpdir_0 = nullptr, *edInpdir_1 = nullptr, *edInpdir_2 = nullptr;
  QPushButton *bbInpdir_0 = nullptr, *bbInpdir_1 = nullptr, *bbInpdir_2 = nullptr;
  QLabel *lbInpfile_0 = nullptr, *lbInpfile_1 = nullptr, *lbInpfile_2 = nullptr;
  QComboBox *cmbInpfile_0 = nullptr, *cmbInpfile_1 = nullptr, *cmbInpfile_2 = nullptr;
  QCheckBox *cbSubdir_0 = nullptr, *cbSubdir_1 = nullptr, *cbSubdir_2 = nullptr;
  QLabel *lbRegim_0 = nullptr, *lbRegim_1 = nullptr, *lbRegim_2 = nullptr;
  QComboBox *cmbRegim_0 = nullptr, *cmbRegim_1 = nullptr, *cmbRegim_2 = nullptr;
  QLabel *lbInpcode_0 = nullptr, *lbInpcode_2 = nullptr;
  QComboBox *cmbInpcode_0 = nullptr, *cmbInpcode_2 = nullptr;
  QLabel *lbOutdir_0 = nullptr, *lbOutdir_1 = nullptr, *lbOutdir_2 = nullptr;
  QLineEdit *edOutdir_0 = nullptr, *edOutdir_1 = nullptr, *edOutdir_2 = nullptr;
  QPushButton *bbOutdir_0 = nullptr, *bbOutdir_1 = nullptr, *bbOutdir_2 = nullptr;  // "Параметры"
  QLabel *lbRabdir_0 = nullptr, *lbRabdir_1 = nullptr, *lbRabdir_2 = nullptr;
  QLineEdit *edRabdir_0 = nullptr, *edRabdir_1 = nullptr, *edRabdir_2 = nullptr;
  QCheckBox *cbProtocol_0 = nullptr, *cbProtocol_1 = nullptr, *cbProtocol_2 = nullptr;
  QCheckBox *cbStatistic_0 = nullptr, *cbStatistic_1 = nullptr, *cbStatistic_2 = nullptr;
  QLabel *lbViewprot_0 = nullptr, *lbViewProt_1 = nullptr, *lbViewProt_2 = nullptr;
  QComboBox *cmbViewProt_0 = nullptr, *cmbViewProt_1 = nullptr, *cmbViewProt_2 = nullptr;
  QPushButton *bbBegin_0 = nullptr, *bbBegin_1 = nullptr, *bbBegin_2 = nullptr;
  QPushButton *bbContinue_0 = nullptr, *bbContinue_1 = nullptr, *bbContinue1_2 = nullptr;
  QLabel *lbProtoc_0 = nullptr, *lbProtoc_1 = nullptr, *lbProtoc_2 = nullptr;
  QPushButton *bbProtoc_0 = nullptr, *bbProtoc_1 = nullptr, *bbProtoc_2 = nullptr;  // "Показать"
  QPushButton *bbSaveProt_0 = nullptr, *bbSaveProt_1 = nullptr, *bbSaveProt_2 = nullptr;

  // Page 0: options, the query and the context table.
  QCheckBox* cbCase_0 = nullptr;
  QCheckBox* cbSharfile_0 = nullptr;
  QLabel* lbQuery_0 = nullptr;
  QComboBox* cmbQuery_0 = nullptr;
  QPushButton* bbSavecntx_0 = nullptr;
  QPushButton* bbLoadcntx_0 = nullptr;
  QTableWidget* sgTask_0 = nullptr;
  QLineEdit* edTask_0 = nullptr;
  QFrame* shCol_0 = nullptr;
  QCheckBox* cbDiap_0 = nullptr;
  QLineEdit* edDiap1_0 = nullptr;
  QLineEdit* edDiap2_0 = nullptr;
  QMenu* ppmTask_0 = nullptr;
  QAction *pmTask_0 = nullptr, *pmTask_1 = nullptr, *pmTask_3 = nullptr, *pmTask_4 = nullptr, *pmTask_6 = nullptr,
          *pmTask_7 = nullptr, *pmTask_8 = nullptr, *pmTask_10 = nullptr, *pmTask_11 = nullptr, *pmTask_12 = nullptr,
          *pmTask14 = nullptr;
  QMenu* ppmQuery_0 = nullptr;
  QAction *pmQuery_01 = nullptr, *pmQuery_02 = nullptr;

  // Page 1: code pages and the user code table.
  QCheckBox* cbTabuse_1 = nullptr;
  QPushButton* bbTabuse_1 = nullptr;
  QLabel* lbInpCode_1 = nullptr;
  QComboBox* cmbInpcode_1 = nullptr;
  QLabel* lbOutcode_1 = nullptr;
  QComboBox* cmbOutcode_1 = nullptr;
  QPushButton* bbListCode = nullptr;

  // Page 2: the two case replacements.
  QGroupBox* gbCaseText_2 = nullptr;  // " Замена регистра внутри файла "
  QGroupBox* gbCaseName_2 = nullptr;  // " Замена регистра в имени файла "
  QLabel* lbWork_2 = nullptr;
  QComboBox* cmbWork_2 = nullptr;
  QPushButton* bbBegin2_2 = nullptr;

  // Template menus of the mask boxes ("Добавить шаблон", "Удалить шаблон").
  QMenu *ppmInpfile_0 = nullptr, *ppmInpfile_1 = nullptr, *ppmInpfile_2 = nullptr, *ppmInpfile_3 = nullptr,
        *ppmInpfile_4 = nullptr, *ppmOutfile_4 = nullptr;
  QAction *pmInpfile_01 = nullptr, *pmInpfile_02 = nullptr, *pmInpfile_11 = nullptr, *pmInpfile_12 = nullptr,
          *pmInpfile_21 = nullptr, *pmInpfile_22 = nullptr, *pmInpfile_31 = nullptr, *pmInpfile_32 = nullptr,
          *pmInpfile_41 = nullptr, *pmInpfile42 = nullptr, *pmOutfile_41 = nullptr, *pmOutfile_42 = nullptr;

  // ---- Page 3: building lists ----
  QLabel* lbListSourse_3 = nullptr;
  QComboBox* cmbListSourse_3 = nullptr;
  QLabel* lbInpdir_3 = nullptr;
  QLineEdit* edInpdir_3 = nullptr;
  QPushButton* bbInpdir_3 = nullptr;
  QLabel* lbInpfile_3 = nullptr;
  QComboBox* cmbInpfile_3 = nullptr;
  QLabel* lbListext_3 = nullptr;
  QComboBox* cmbListext_3 = nullptr;
  QLabel* lbLevelDir_3 = nullptr;
  QLineEdit* edLevelDir_3 = nullptr;
  QSpinBox* seLevelDir_3 = nullptr;
  QCheckBox* cbSubDir_3 = nullptr;
  QCheckBox* cbBasePath_3 = nullptr;
  QGroupBox* gbListType_3 = nullptr;
  QRadioButton* rbListType0_3 = nullptr;
  QRadioButton* rbListType1_3 = nullptr;
  QGroupBox* gbListRg_3 = nullptr;
  QRadioButton* rbListRg0_3 = nullptr;
  QRadioButton* rbListRg1_3 = nullptr;
  QPushButton *bb1ListCrte_3 = nullptr, *bb2ListCrte_3 = nullptr, *bb3ListCrte_3 = nullptr, *bb4ListCrte_3 = nullptr,
              *bb5ListCrte_3 = nullptr, *bb6ListCrte_3 = nullptr;
  QPushButton* bbShowProt_3 = nullptr;
  QPushButton* bbUpdateArch_3 = nullptr;
  QPushButton* bbUpdateFile_3 = nullptr;
  QPushButton* bbUpdateFile1_3 = nullptr;

  // ---- Page 4: file operations ----
  QLabel* lbWorkType_4 = nullptr;
  QComboBox* cmbWorkType_4 = nullptr;
  QGroupBox* gbInpParam_4 = nullptr;
  QLabel* lbInpdir_4 = nullptr;
  QLineEdit* edInpdir_4 = nullptr;
  QPushButton* bbInpdir_4 = nullptr;
  QLabel* lbInpfile_4 = nullptr;
  QComboBox* cmbInpfile_4 = nullptr;
  QLabel* lbListext_4 = nullptr;
  QComboBox* cmbListext_4 = nullptr;
  QCheckBox* cbBasePath_4 = nullptr;
  QGroupBox* gbListType_4 = nullptr;
  QRadioButton* rbListType0_4 = nullptr;
  QRadioButton* rbListType1_4 = nullptr;
  QLabel* lbRef1_4 = nullptr;
  QGroupBox* gbOutParam_4 = nullptr;
  QLabel* lbOutdir_4 = nullptr;
  QLineEdit* edOutdir_4 = nullptr;
  QPushButton* bbOutdir_4 = nullptr;
  QCheckBox* cbBaseStrc_4 = nullptr;
  QLabel* lbOutfile_4 = nullptr;
  QComboBox* cmbOutfile_4 = nullptr;
  QLabel* lbSubdir_4 = nullptr;
  QComboBox* cmbSubdir_4 = nullptr;
  QCheckBox* cbReclBin_4 = nullptr;
  QLabel* lbRef_4 = nullptr;
  QGroupBox* gbOneList_4 = nullptr;
  QGroupBox* gbTwoList_4 = nullptr;
  QGroupBox* gbFileOper_4 = nullptr;
  QGroupBox* gbDirOper_4 = nullptr;
  QPushButton *bb1FileOper_4 = nullptr, *bb2FileOper_4 = nullptr, *bb3FileOper_4 = nullptr, *bb4FileOper_4 = nullptr,
              *bb41FileOper_4 = nullptr, *bb42FileOper_4 = nullptr, *bb5FileOper_4 = nullptr, *bb51FileOper_4 = nullptr,
              *bb52FileOper_4 = nullptr, *bb61FileOper_4 = nullptr, *bb62FileOper_4 = nullptr, *bb63FileOper_4 = nullptr,
              *bb64FileOper_4 = nullptr, *bb71FileOper_4 = nullptr, *bb72FileOper_4 = nullptr, *bb73FileOper_4 = nullptr,
              *bb74FileOper_4 = nullptr;
  QPushButton* bbTreeDirFile_4 = nullptr;
  QPushButton* bbWinExec_4 = nullptr;
  QPushButton* bbUpdateFile_4 = nullptr;
  QPushButton* bbUpdateFile1_4 = nullptr;

  // ---- Page 5: number systems; rows 1..12 at their numbers (index 0 unused) ----
  QLabel* lbTitle_5 = nullptr;
  std::array<QLabel*, NumberRowCount + 1> lbTypeTns{};
  std::array<QLineEdit*, NumberRowCount + 1> edInpNum{};  // empty at row 10
  std::array<QLineEdit*, NumberRowCount + 1> edOutNum{};  // empty at row 9
  std::array<QLineEdit*, NumberRowCount + 1> edInpCnst{};
  std::array<QLineEdit*, NumberRowCount + 1> edOutCnst{};
  std::array<QPushButton*, NumberRowCount + 1> bbRunTrns{};
  QSpinBox* seOutNum9 = nullptr;
  QSpinBox* seInpNum10 = nullptr;
  QLabel* lbPattConst = nullptr;
  QLineEdit* edPattConst = nullptr;
  QPushButton* bbPatClear = nullptr;
  QPushButton* bbRet = nullptr;
  QPushButton* bbClear = nullptr;

  // ---- Window state ----
  int LineRangeFirst = 1;
  int LineRangeLast = -1;  // -1: the last line of the file
  TNumberHistory TListRest;

  // Shows every tab but the named ones and makes the first shown tab the active page.
  void ShowTabsOf(const std::vector<std::string>& hiddenTabs);
  // The status bar of page 0..5.
  QStatusBar* PageStatusBar(int page) const;
  // A page's status bar as one simple text (hints, results), or as its two panels (a run's
  // progress on pages 0 to 2).
  void ShowPageStatus(int page, const std::string& text);
  // The script button's own face: the translated "Сценарий", bold Times New Roman, centred and
  // moved down by 2 pixels; drawn at creation and whenever a replay or a recording ends.
  void DrawScriptButton();
  // A run's gauge (ggPgEdit) or a script's (ggScript) shown in the place of "Завершить работу",
  // or taken away: the button is hidden while either gauge stands there and comes back when
  // neither does.
  void ShowGauge(QProgressBar* gauge, bool on);
  // What the pages show, taken now (every control of the six pages, the context table, the flags
  // of changed settings); the function returned puts it back. A self-test or a replay from the
  // script window fills the pages for its own work and gives them back as the user had them.
  std::function<void()> KeepPages();
  // The context table's columns fill the grid's width.
  void FitTaskColumns();
  void ShowPagePanels(int page, const std::string& first, const std::string& second);
  bool PageStatusShowsPanels(int page) const;
  std::string PagePanelText(int page, int panel) const;
  std::string PageStatusText(int page) const;

  // The Russian caption a page gave a label or group box (what the settings store); the control
  // shows it translated.
  void SetCaptionKey(QWidget* control, const std::string& russian);
  // The list tab's controls as values.
  TListTabSettings ListTabValues() const;
  // The base directory of relative list items: the list tab's input directory when that tab is
  // the current one and "Путь доступа от базы" is ticked, the file-operation tab's when it is
  // current and "Базировать путь доступа" is ticked; otherwise empty.
  std::string ListItemsBaseDirectory() const;
  std::string CaptionKey(const QWidget* control) const;

  // The context table as the engine's model and back.
  ContextTable TaskTable() const;
  void SetTaskTable(const ContextTable& table);

  // The context table typed and kept nowhere: more rows than the settings keep, something typed
  // in them, and not the table last saved in or loaded from a query file (nor the one let go with
  // "Нет"). Every end of the program asks about it, or keeps it where nobody can answer.
  bool HoldsUnsavedQuery() const;
  // The close's question about it: "Да" saves it in a query file chosen in the file dialog, "Нет"
  // lets it go, "Отмена" (and Esc) keeps it; false when it stays (a save not made too).
  bool AskAboutUnsavedQuery();
  // Keeps it with nobody asked: a recovery query file beside the query file the page names (or in
  // the program folder), named on the console and offered by the next start.
  void KeepUnsavedQuery();
  // A query file loaded into the table as a table not saved in a query file (a kept table given
  // back); false when it could not be read.
  bool LoadQueryNotSaved(const std::string& file);

  // The settings of the five editing tabs (the window reads and writes its own controls).
  void LoadComplexEditSettings();
  void SaveComplexEditSettings();
  // "Korvix.ini" read back holds the context table's rows as the settings keep them.
  bool SettingsHoldTheRows() const;

  // The number page's texts: pattern, inputs 1..12, outputs 1..12.
  TNumberState NumberState() const;
  void SetNumberState(const TNumberState& state);
  void SaveNumberState();
  void RestoreNumberState();

  // The hint handler: the translated long hint in the status bar of the first visible dialog of
  // the page block's family, else of the active page.
  void ShowLongHint(const std::string& hint);
  // Makes ShowLongHint the application's hint handler for the controls of the listed dialogs.
  void InstallHintHandler();
  // The clock face with the hands of the time of day (fraction of the day).
  void DrawClock(double dayFraction);

 public slots:
  void ActivateComplexEditPage();
  void bbOptionsClick();
  void bbHelpClick();
  void bbCancelClick();
  void bbProtocClick();
  void bbEditFileClick();
  void bbTestClick();
  void bbUpdateFile1Click();
  void bbShowProt_3Click();
  // "Реестр кодов": the code-page registry, to look up the number of a "CP_..._" item.
  void bbListCodeClick();
  void bbRetClick();
  void bbClearClick();
  void bbPatClearClick();
  void bbRunTrnsClick(QPushButton* button);
  void edInpCnstDblClick(QLineEdit* edit);
  void edOutCnstDblClick(QLineEdit* edit);
  void AddComboTemplate(const std::string& name);
  void DeleteComboTemplate(const std::string& name);
  void cbDiap_0Click();
  void cmbViewProt_0Change();
  void cmbInpcode_1CloseUp();
  void cmbOutcode_1CloseUp();
  void cmbListext_3Change();
  void edLevelDir_3Click();
  void cbSubDir_3Click();
  // The list tab: the source adapts the tab; the six builds go to the file lists (ListTabButton);
  // "Выбрать" picks the input directory or the list file; the list window (ShowListWindow).
  void cmbListSourse_3Change();
  void bbListCrte_3Click(int button);
  void bbInpdir_3Click();
  void bbUpdateFile_3Click();
  void bbUpdateArch_3Click();
  void UpdateLevelControls();
  void cmbListext_4Change();
  // The file-operation page: the work type, the base flag and the operation buttons, handled by
  // the file operations through FileOperPageAction (bbWinExec_4 and bbTreeDirFile_4 are not
  // among them). The work type and the base flag mark the page's settings changed.
  // "Выбрать" of the output directory: the picker with its directory tools (and its clipboard
  // button with one list); without lists a chosen folder opens the cleaning masks.
  void bbOutdir_4Click();
  // "Внешний процесс": the launcher window (RunPageWinExec), shown again after a failed start.
  void bbWinExec_4Click();
  void cmbWorkType_4Change();
  void cbBasePath_4Click();
  void bb1FileOper_4Click();
  void bb2FileOper_4Click();
  void bb3FileOper_4Click();
  void bb4FileOper_4Click();
  void bb41FileOper_4Click();
  void bb42FileOper_4Click();
  void bb5FileOper_4Click();
  void bb51FileOper_4Click();
  void bb52FileOper_4Click();
  void bb61FileOper_4Click();
  void bb62FileOper_4Click();
  void bb63FileOper_4Click();
  void bb64FileOper_4Click();
  void bb71FileOper_4Click();
  void bb72FileOper_4Click();
  void bb73FileOper_4Click();
  void bb74FileOper_4Click();
  // One of them by the control's name; scriptArg is a replayed command's argument (a file or
  // folder name; read only while a script runs). The script interpreter calls it directly.
  void FileOperPageClick(const std::string& control, const std::string& scriptArg = {});
  // A group caption of a page drawn black, or greyed as an inactive caption.
  static void SetGroupCaptionBlack(QGroupBox* group, bool black);
  void sgTask_0SelectCell(int row, int col);
  void sgTask_0Click();
  void pmTask14Click();
  void pmTaskClick();
  void pmTask_1Click();
  void pmTask_12Click();
  void Timer2Timer();
  void Timer3Timer();
  // The pages 0 to 2 (FormComplexEditRun.cpp): the input, output and mode choices, the pickers,
  // "Параметры", the query of the context table, saving the protocol, the user code table and
  // the two "Начать" buttons. The script interpreter calls them directly with the page's number.
  void cmbInpTextChange(int page);
  void cmbOutTextChange(int page);
  void cmbRegimChange(int page);
  void cbTabuse_1Click();
  void bbTabuse_1Click();
  // "Выбрать" of the input field of page 0, 1, 2 or 4 (page 3 has bbInpdir_3Click).
  void bbInpdirClick(int page);
  void bbOutdirClick(int page);
  void bbUpdateFile_4Click();
  void bbSavecntx_0Click();
  void bbLoadcntx_0Click();
  void bbSvprotClick(int page);
  void bbBeginClick(int page);
  // The run of "Начать" (also replayed by a script); true when the run started.
  bool bbBegin1Click(int page);
  bool bbBegin2_2Click();
  // "Продолжить" of the pages 0 to 2: the paused run of the page goes on (ContinuePageRun).
  void bbContinue1Click(int page);
  // Its work, also replayed by a script; true when the run went on.
  bool ContinuePage(int page);

 public:
  // Page 0..2 as a run reads it, and what the page shows of a run.
  TPageSnapshot PageSnapshot(int page) const;
  TPageRunHost PageRunHost(int page);
  // What the output-directory window reads of page 0..2.
  TOutdirPage OutdirPage(int page) const;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class TComplexEditAppEvents;
  void FormCreate();
  void BuildFrame();
  void BuildReplacePage(int page);
  void BuildContextTable();
  void BuildListPage();
  void BuildFilePage();
  void BuildNumberPage();
  void ConnectPageChanges();
  void ConnectRunPages();
  void BindPageMembers(int p);
  void MakeTemplateMenu(QComboBox* box, QMenu*& menu, QAction*& add, const char* addName, QAction*& del,
                        const char* delName, int page);
  QWidget* PageSheet(int page) const;
  int ActivePage() const;
  // Closing: the protocol question; false when the user keeps the window open.
  bool FormCloseQuery();
  // A run that waits for a decision in the run-step dialog ends as the user's stop, and the
  // dialog is freed: no run goes on over a page block that is closing.
  void EndWaitingRun();
  void FreeOnClose();
  // A handler that may wait in a modal window of a run (the run-step dialog, the self-test)
  // holds the window: closed meanwhile, it is freed only when the last such handler returns.
  class THeld {
   public:
    explicit THeld(TFormComplexEdit* w);
    ~THeld();
    THeld(const THeld&) = delete;
    THeld& operator=(const THeld&) = delete;

   private:
    TFormComplexEdit* w_;
  };
  void FormKeyDown(QKeyEvent* key);
  bool ApplicationEvents1Message(QObject* receiver, QKeyEvent* key);
  bool ApplicationEvents1ShowHint(QWidget* control, const QPoint& globalPos);
  void ApplicationEvents1Activate();
  void HoverDropDown(QWidget* sheet, const QPoint& pos);
  void PlaceTaskEditor(int row, int col);
  void ParkTaskEditor();
  // The columns typed into in place: search, replacement and comment.
  static bool TaskColumnTyped(int col);
  // A key typed while the grid has the keyboard: the editor opened over the current cell (the
  // row's search cell for its number), null when there is no row to type into.
  QWidget* OpenTaskEditorForTyping();
  // The cell editor was just laid over its cell: its text is selected, so typing replaces the
  // cell as in any grid; the first click into it selects the whole text again.
  bool taskCellFresh_ = false;
  // After Alt+Del: the row moved up into the deleted one's place is current, its cell shown with
  // the editor over it and the caret after its text, so what is typed next adds to it and never
  // writes over a row the user did not choose.
  void ShowTaskCellAfterDelete();
  void TaskGridMouseMove(const QPoint& pos);
  void ApplyPageSettings(int page, const TSectionValues& values);
  TSectionValues ReadPageSettings(int page);
  // The page's values as its controls hold them, the controls left as they are.
  TSectionValues PageValues(int page);
  // Every control that follows a choice of its page (the input and output kinds, the protocol
  // kind, the user code table, the list source, the work type) shows that choice as a change of
  // it does, the fields' texts kept: at every start, with stored settings or none, and after a
  // script has put the settings back.
  void FollowPageChoices();
  // What the choices show, each a function of the choices as they stand (so the order in which
  // the user made them does not matter), without emptying the fields a change empties: the
  // input kind of page 0..2 (the field's caption, its fixed text or typing, the picker, the mode)
  // with its mode (the masks' caption, the masks and the subfolders), the output kind (caption,
  // fixed text, "Параметры"), the protocol kind's colour, the user code table's check, and the
  // list source with the list's content and subfolders (caption, fixed text, the controls, the
  // one build button of the source, the masks and the level).
  void ShowInputKind(int page);
  void ShowRegime(int page);
  void ShowOutputKind(int page);
  void ShowProtocolKind();
  void ShowUserTableChoice();
  void ShowListSource();
  // The control a page setting names, found by name once and then kept (the settings are applied
  // and read at every start and every script's end, over some hundred names).
  QWidget* SettingControl(const char* name);

  class QHBoxLayout* runRow0_ = nullptr;
  std::vector<QComboBox*> hoverCombos_;
  std::unordered_map<std::string, QPointer<QWidget>> settingControls_;
  QComboBox* hoverDropped_ = nullptr;
  bool created_ = false;
  int held_ = 0;                 // handlers that hold the window (THeld)
  bool freeWhenReleased_ = false;  // closed while held
  // What the close keeps is kept at every end of the program.
  std::unique_ptr<TUnsavedWorkEntry> unsavedWork_;
  // The typed cells of the context table (search, replacement, comment; no empty rows at the end),
  // as last saved in or loaded from a query file, and as last let go at a close.
  using TQueryCells = std::vector<std::array<std::string, 3>>;
  TQueryCells TypedQueryCells() const;
  // A table of more rows than the settings keep, something typed in it, not the one in a file.
  bool QueryKeptNowhere() const;
  TQueryCells queryInFile_, queryLetGo_;
  // "Нет" to the table asked about by another window's close that ends the program: for the rest
  // of that end only.
  TLetGoInThisEnd queryLetGoInEnd_;
  std::string QueryCellsText() const;
  // Writes the table into a query file; told in the page's status, or reported.
  bool SaveQueryFile(const ContextTable& table, const std::string& file, const std::string& name);
};

// The page block if it exists.
extern TFormComplexEdit* FormComplexEdit;
TFormComplexEdit* GetFormComplexEdit();
// Makes page n (0..4) the active page, showing every tab first when it is hidden (scripts).
void ActivateComplexEditTab(int index);

// The handlers of the file-operation page, given by the file operations at start-up (they live
// in a library above the page block): called with the window, the control's name
// ("cmbWorkType_4", "cbBasePath_4", "bb1FileOper_4" .. "bb74FileOper_4") and a replayed command's
// argument. Unset: those controls only mark the page's settings changed. The control
// FileOperWorkTypeShown makes the page show its work type and base flag as they stand (the
// controls' states a change of the work type sets, the fields kept): at every start.
extern std::function<void(TFormComplexEdit* window, const std::string& control, const std::string& scriptArg)>
    FileOperPageAction;
extern const char* const FileOperWorkTypeShown;
// A parameter line of a dialog's block in a replayed section "#[ФАЙЛОВЫЕ ОПЕРАЦИИ]" (the blocks of
// the split, the change of extension and the merge): block is the name without brackets, n the
// number. Given by the file operations at start-up; false for a block or number they do not know.
extern std::function<bool(const std::string& block, int n, const std::string& value)> FileOperBlockParam;

// Steps that units outside the window add to its closing (the run-step dialog, the output
// directory dialog, the debug trace free their windows and lists); run in registration order.
void RegisterComplexEditCloseStep(void (*step)());
