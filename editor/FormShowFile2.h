#pragma once
// The file editor window. It is the main window of the configuration "ED" and is opened by the
// start menu. The active file lives in StrucRec; the window lays out its controls, draws the
// views through the renderer into a picture that the paint box shows, and turns the scroll bars,
// the view and code-page commands, the timers and the help into calls on the engine.
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/KeyInterpreter.h"
#include "editor/ContextStyles.h"
#include "editor/ViewRenderer.h"
#include "editor/ViewText.h"

class QAction;
class QActionGroup;
class QToolButton;
struct Tldfile;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QKeyEvent;
class QProgressBar;
class QScrollArea;
class QScrollBar;
class QStatusBar;
class QTimer;
class QToolBar;

// Program-wide editor values that the frame reads: the number of open files, the block-editor
// access flag and the running spelling check.
extern int OpenFileCount;
extern bool BlockEditorMode;
extern bool SpellInProgress;
extern bool SpellCheckActive;
// The print font of [ShowFile2] (name and size in points) until one is chosen for printing.
extern std::string PrintFontName;
extern int PrintFontSize;

class TFormShowFile2 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFormShowFile2(QWidget* parent = nullptr);
  ~TFormShowFile2() override;

  // Shows a file of the disk in the current view and code page in a window of its own (the
  // active file when it is open already); false when it could not be loaded (reported).
  bool ShowFile(const std::string& fileName);

  // Controls by their names.
  QWidget* Panel2 = nullptr;
  QWidget* pbInfo = nullptr;
  QScrollBar* sbVer = nullptr;
  QScrollBar* sbHor = nullptr;
  QListWidget* lsbSugg = nullptr;
  QListWidget* lsbMarkPoint = nullptr;
  QWidget* PanelTab = nullptr;
  QWidget* PageScroller = nullptr;
  QWidget* PanelWnd = nullptr;
  QWidget* PageScroller1 = nullptr;
  QToolBar* tlbShowFile = nullptr;
  QLabel* imClock = nullptr;
  QScrollArea* PageScroller2 = nullptr;
  QProgressBar* ggZagr = nullptr;
  QProgressBar* ggSpecSet1 = nullptr;
  QProgressBar* ggSpecSet2 = nullptr;
  QStatusBar* sbMesg = nullptr;
  QMenu* hmFontMenu = nullptr;
  QMenu* hmCodeMenu = nullptr;
  QMenu* hmBlockEditor = nullptr;
  QMenu* ppmInfo = nullptr;
  QAction* hmRegmBE = nullptr;
  QAction* hmClrTeg = nullptr;
  QAction* hmBaseLineGrid = nullptr;
  QAction* hmHelpMenu = nullptr;
  QAction* tbTrn = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* Timer2 = nullptr;
  QTimer* Timer3 = nullptr;
  // The comparison's summary that the status cycle shows.
  std::string CmpStatusText;

  // An action by its name ("aTEX", "aOpen", ...); null when there is none.
  QAction* Action(const std::string& name) const;
  // The picture index an action shows now (enabled or disabled).
  int ActionPicture(const std::string& name) const;
  // The text of a status panel (0 to 4).
  std::string PanelText(int panel) const;
  void SetPanelText(int panel, const std::string& text);
  // The view as drawn (before the caret overlay), and the renderer that drew it.
  const QImage& ViewImage() const { return renderer_.Image(); }
  // The renderer itself, for the views other subsystems draw (the comparison views).
  TViewRenderer& Renderer() { return renderer_; }
  const TSizeTrack& SizeTrack() const { return sizeTrack_; }

  // Handlers, named as the system names them.
  void FormShow();
  void FormActivate();
  void FormDeactivate();
  void FormResize();
  void aTEXExecute() { SwitchView(0); }
  void aWTXExecute() { SwitchView(1); }
  void aHEXExecute() { SwitchView(2); }
  void aWIN1251Execute() { ChooseCodePage(0); }
  void aKOI8rExecute() { ChooseCodePage(1); }
  void aDOSExecute() { ChooseCodePage(2); }
  void sbVerScroll(ScrollCode code, int position);
  void sbHorScroll(ScrollCode code, int position);
  void Timer2Timer();
  void Timer3Timer();
  void hmHelpMenuClick();
  void hmBaseLineGridClick();
  void imClockMouseMove();
  void SetupViewFont();
  void RefreshEditorCaption();
  void ShowEditStatus();
  void PaintSelection(bool showSize);
  void AdjustViewToPanel();
  void ClearEditorView(bool showReturnHint);
  // Draws the view of the current mode into the picture and shows it.
  void DrawView();

  // ---- Open files (FormShowFile2Files.cpp; saving and closing FormShowFile2Save.cpp) ----
  // The File menu and its items.
  QMenu* hmFileMenu = nullptr;
  std::vector<QAction*> Opf;  // Opf1 .. Opf8
  QAction* File_12 = nullptr;
  QAction* hmClear = nullptr;
  // Opens StrucRec.FileName (or the files of the open dialog) by StrucRec.OpenRequest; true
  // when the last file it tried was loaded.
  bool aOpenExecute();
  void ActivateFileWindow(int tag);
  void CloseFileWindow();
  void RenameFileWindowButton();
  void RefreshRecentFilesMenu();
  void ReopenActiveFile();
  // Puts the window into the state without a file (keepFile: the record's file stays) and frees
  // the run record; the first show keeps a record that a running operation holds.
  void ResetEditorWindow(bool keepFile, bool freeRunRecord = true);
  void aSaveExecute();
  // variant: "hmSaveAs", "hmSaveAsWin", "hmSaveAsKoi" or "hmSaveAsDos".
  void hmSaveAsClick(const std::string& variant);
  void hmReNameClick();
  // The close question for the active file. caller: CloseByWindow (the window's own close),
  // CloseByCommand ("Закрыть") or CloseByAll ("Закрыть всё"). True when the editor may close
  // (it is then released).
  enum CloseCaller { CloseByWindow, CloseByCommand, CloseByAll };
  bool FormCloseQuery(CloseCaller caller);
  void hmClseClick();
  void hmClsAllClick();
  // Closes every file with its questions; true when the editor was released.
  bool CloseAllFiles();
  void aNewExecute();
  void OpfClick(int item);
  void hmClearClick();
  void hmReldClick();
  void hmDelClick();
  void hmFileOptnClick();
  // ---- Showing the format resource, its exports, the symbol tables (FormShowFile2Show.cpp) ----
  QMenu* hmServiceMenu = nullptr;
  void hmShowFmtKorvixClick();
  void hmShowFtmWordClick();
  void hmShowFileWebClick();
  void hmSaveAsRtfClick();
  void hmSaveAsHtmClick();
  void aSSHExecute();
  // The viewer mode: the editing commands off, and on again.
  void DisableEditCommands();
  void EnableEditCommands();
  // A comparison or a preview takes the record: the active file is parked and the window bar
  // hidden; Esc there gives the file back (its comparison data released first) and shows it.
  void ParkActiveFile();
  void UnparkActiveFile();
  // [ShowFile2] of "Korvix.ini": the code page, the font, the print font, the recent files, the
  // tag colouring and the spelling language; read when the window is shown without files,
  // written when the editor is released.
  void LoadEditorSettings();
  void SaveEditorSettings();
  // After a go-to: the view is drawn where the record now stands, the scroll bars following.
  void ShowGotoResult();
  // The button of a file window (by its index in FileWinList); null when none.
  QToolButton* FileButton(int index) const;
  // ---- Keys (FormShowFile2Keys.cpp) ----
  // The one key interpreter: every key press of the window reaches it before the control with
  // the focus, and menus, the function-key panel, the mouse and other windows call it directly
  // with a key code and a modifier set. The handler may rewrite key.
  void FormKeyDown(QObject* sender, int& key, TShiftState shift);

  // ---- Editing (FormShowFile2Edit.cpp) ----
  // The Edit menu's commands, undo and redo, select all, the jump markers and their list.
  QMenu* hmEditMenu = nullptr;
  void aCutExecute();
  void aCopyExecute();
  void aPasteExecute();
  void aDelExecute();
  void aRet1Execute();
  void aRet2Execute();
  void hmSlAllClick();
  void hmInsMrkClick();
  void hmDelMrkClick();
  void lsbMarkPointDblClick(int item);
  void pmMrkClearClick();
  // Draws the brackets of the markers visible in the TEX or WTX view.
  void DrawJumpMarkers(QPainter& p);
  // The tab ruler over the text: its scale, its edit, "Ok", "@" and "X".
  QWidget* pbTab = nullptr;
  QLineEdit* edTab = nullptr;
  void hmInsTabClick();
  void pbTabPaint(QPainter& p);
  void edTabClick();
  // Enter and the arrows of the ruler; true when the key was taken.
  bool edTabKeyDown(int key, TShiftState shift);
  void bbTab1Click();
  void bbTab2Click();
  void bbTab3Click();
  const std::vector<std::string>& TabStops() const { return tabStops_; }
  int TabRulerColumn = 0;

  // The "Се&рвис" menu's styling of fragments, format-resource tags and styling by a context;
  // and saving as a format resource (FormShowFile2Styles.cpp).
  QAction* hmStlNone = nullptr;
  QAction* hmContFmt = nullptr;
  void CreateServiceMenu();
  // Style command 0..7 on the selection or the word before the caret.
  void ApplyFragmentStyle(int command);
  void hmStlNoneClick();
  void hmSelTegClick(int item);
  void InsertTableTag();
  void InsertImageTag();
  void InsertListMarkerImage();
  void InsertExternalLinkTag();
  void InsertBookmarkTag(bool link);
  void hmHelpClick();
  void hmSaveAsFmtClick();
  void hmContFmtClick();
  // Styles every occurrence of the request's context (the caret is taken from the view).
  void RunContextFormat(TContextStyleRequest request);
  // Puts the caret of the text view on a column of a line when the line is in view.
  void PlaceCaret(std::int64_t line, TPos column);
  // Opens a format resource with its style tags shown as styles.
  bool OpenFormatResource(const std::string& fileName);
  // The editor's resources were released: the window closes without further questions.
  bool Released() const { return released_; }
  // ---- The special set (FormShowFile2SpecSet.cpp) ----
  QMenu* hmSpecSetMenu = nullptr;
  QAction* hmFlgHyph = nullptr;
  void hmInfoClick();
  void hmExmpClick();
  // Inserts the tag of an item of "Вставить тег в спецнабор" (its number 1 to 34) at the caret.
  void hmSetTegClick(int tag);
  void hmGetFormlClickClick();
  void hmShowFileClick();
  void hmShowParamsClick();
  void hmFlgHyphClick();
  void hmFileMergeClick();
  // Whether the caret overlay is in its shown phase.
  bool CaretShown() const { return caretPhase_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateControls();
  void UpdateActionPictures();
  void SwitchView(int target);
  void ChooseCodePage(int code);
  void RedrawView();
  void RenderTextLines();
  void RenderHexLines();
  void SetVerticalBar();
  void SetVerticalBarPosition();
  void EnsureIndexedTo(std::int64_t line);
  void ResolveTopStart();
  void IndexSlice();
  void PaintViewBox(QPainter& p);
  void ScrollBarAction(QScrollBar* bar, int action);
  int FontItem() const;
  int PanelWidth() const;
  int PanelHeight() const;
  // Open files.
  void CreateFileMenu();
  // The binary tools and the go-to, reached by their keys (FormShowFile2Binary.cpp).
  void CreateBinaryToolActions();
  // The menu "Се&рвис" with the language tools (FormShowFile2Tools.cpp).
  void CreateToolsMenu();
  void CreateShowCommands();
  void CreateSpecSetMenu();
  void SaveAsExport(bool html);
  void RunShowCommand(const std::function<bool(const std::string&, std::string&)>& command);
  // The menu "Се&рвис", made by the first command that puts an item into it.
  QMenu* ServiceMenu();
  bool OpenOneFile(int code);
  void LayoutFileButtons();
  void SetActiveWindow(int index);
  void SaveActiveState(Tldfile& state);
  void RestoreActiveState(Tldfile& state, bool filesOpen);
  void ShowRestoredFile();
  void ShowNoFile();
  // Saves the active file before it is closed: true when it was saved or the user let it go,
  // false when the user cancelled. styled asks the styled-file questions; saveAll is cleared
  // on a cancel.
  bool SaveBeforeClose(bool styled, bool& saveAll);
  void CloseWithoutQuestion(int index);
  bool ReleaseEditor();
  bool RefuseOutsideTextViews(const char* message);
  void RefreshAfterStyling();
  void AfterTagInserted(std::int64_t line, TPos column);

  // Editing.
  void CreateEditMenu();
  // Runs an editing command of the interpreter; false when the command is no editing one.
  bool RunEditCommand(KeyCommand command, int key);
  // Sends a key to the interpreter as a menu or another window does.
  void SendKey(int key, TShiftState shift);
  // Refuses the clipboard commands in the HEX view and the print previews.
  bool EditRefused();
  // An Edit-menu command: its refusal without a selection (a file for paste), its notice in a
  // binary file, and the key it sends.
  void EditMenuKey(const char* refusal, const char* binaryNotice, int key, TShiftState shift);

  // Keys.
  bool KeyPreview(QObject* watched, QKeyEvent* event);
  void SwitchFileByKey(int step);
  void EscapeKey();
  void ShowAfterKey();
  // The key press the interpreter saw last and where, so that it sees each press once.
  const QEvent* lastKey_ = nullptr;
  QPointer<QWidget> lastKeyWidget_;

  std::vector<QToolButton*> fileButtons_;
  std::vector<std::string> tabStops_;
  std::vector<std::string> tabRulerSaved_;
  void CreateTabRuler();
  bool released_ = false;
  bool closingAll_ = false;
  bool saveAllOnClose_ = false;
  bool closeCancelled_ = false;

  std::map<std::string, QAction*> actions_;
  std::vector<QLabel*> panels_;
  QTimer* indexTimer_ = nullptr;
  // The start of the TEX view's first line while the index pass has not counted the lines up to
  // it (the scroll bar was dropped there); NoPos when TopLine says where the view stands.
  TPos topStart_ = NoPos;
  TViewRenderer renderer_;
  std::vector<TViewRow> rows_;
  TSizeTrack sizeTrack_;
  bool caretPhase_ = true;
  bool statusAlternate_ = false;
  bool shownOnce_ = false;
  QImage clockFace_;
};

// The comparison views (3 to 5) and the print views (6, 7) draw through these points, which
// their subsystems fill; unset, those branches of resizing, scrolling and status do nothing.
extern std::function<void(TFormShowFile2*)> CompareViewResize;
extern std::function<void(TFormShowFile2*)> PreviewViewResize;
// A left click on the pane of a print view (6, 7) at a pane position.
extern std::function<void(TFormShowFile2*, int x, int y)> PreviewViewClick;
extern std::function<void(TFormShowFile2*, bool vertical, ScrollCode code, int position)> CompareViewScroll;
extern std::function<void(TFormShowFile2*, bool vertical, ScrollCode code, int position)> PreviewViewScroll;
extern std::function<void(TFormShowFile2*)> CompareViewStatus;
// Esc of a comparison view and of a print view (what the key interpreter does there), the
// comparison's rerun of "Перезагрузить" in its views, and whether the comparison dialog exists.
extern std::function<void(TFormShowFile2*)> CompareViewEscape;
extern std::function<void(TFormShowFile2*)> PreviewViewEscape;
extern std::function<void(TFormShowFile2*)> CompareRerun;
extern std::function<bool()> CompareDialogExists;
// The movement keys of the comparison views (3 to 5) and of the print views (6, 7), which their
// subsystems fill; unset, those keys do nothing there.
extern std::function<void(TFormShowFile2*, KeyCommand)> CompareViewKey;
extern std::function<void(TFormShowFile2*, KeyCommand)> PreviewViewKey;
// The search dialog after every open: "Дальше" off, its tables emptied and not ready.
extern std::function<void()> SearchDialogAfterOpen;
// A search or comparison protocol was written (asked about when the editor closes).
extern bool ProtocolCreated;
// The search and replace reloads the active file from its rewritten copy.
extern bool ReloadAfterReplace;
// Draws the comparison view of ViewMode 3 to 5 into the renderer's picture.
extern std::function<void(TFormShowFile2*)> CompareViewDraw;

// What the commands of FormShowFile2Show.cpp call (the active file's name; status receives the
// text of status panel 4, empty to clear it; true when the file was written or shown). Unset,
// the command does nothing.
// "Сохранить как Rtf ..." (html false) and "Сохранить как Htm ...".
extern std::function<bool(const std::string& file, bool html, std::string& status)> SaveFormatResourceAs;
// "Показать файл/формат-ресурс в Word": the file, or its RTF or HTML export, in the desktop's
// application for it.
extern std::function<bool(const std::string& file, std::string& status)> ShowFormatResourceInWord;
// "Показать файл в WebBrowser": the file, or its HTML export, in the web view.
extern std::function<bool(const std::string& file, std::string& status)> ShowFileInWebBrowser;
// "Таблицы спецсимволов HTML": the symbol tables, modally; the codes go to the clipboard.
extern std::function<void()> ShowSymbolTablesWindow;

// The file editor if it exists.
extern TFormShowFile2* FormShowFile2;
// The file editor, created on first use.
TFormShowFile2* EnsureFormShowFile2();
