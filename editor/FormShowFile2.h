#pragma once
// The file editor window. It is the main window of the configuration "ED" and is opened by the
// start menu. The active file lives in StrucRec; the window lays out its controls, draws the
// views through the renderer into a picture that the paint box shows, and turns the scroll bars,
// the view and code-page commands, the timers and the help into calls on the engine.
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditOps.h"
#include "editor/KeyInterpreter.h"
#include "editor/MouseCaret.h"
#include "editor/Softkeys.h"
#include "editor/ContextStyles.h"
#include "editor/ViewRenderer.h"
#include "editor/ViewText.h"

class QAction;
class TUnsavedWorkEntry;
class QGroupBox;
class QRadioButton;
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
// A visual spelling check has just ended (the next mouse release is swallowed), and the prefix
// of the check's status texts ("Орфография (Ru): ").
extern std::string SpellPrefix;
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
  // The picture index an action shows now (enabled or disabled; the mode's picture for the tool
  // buttons that show the viewer mode).
  int ActionPicture(const std::string& name) const;
  // The viewer mode's pictures of those tool buttons (false: the editing pictures).
  void SetViewerPictures(bool viewer);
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
  // Under the English interface: the captions of the commands ("a..." of the action list and the
  // tool bar's "tb...") through the glossary. Each command is a menu item and a tool button at
  // once, and its caption is translated as the menu items' are.
  void TranslateCommands();
  void FormDeactivate();
  void FormResize();
  void aTEXExecute() { SwitchView(0); }
  void aWTXExecute() { SwitchView(1); }
  void aHEXExecute() { SwitchView(2); }
  void aWIN1251Execute() { SwitchEncoding(0); }
  void aKOI8rExecute() { SwitchEncoding(1); }
  void aDOSExecute() { SwitchEncoding(2); }
  // The code page of the view (0 WIN, 1 KOI, 2 DOS) and the font item (0 large, 1 middle, 2
  // small): the view is drawn anew with the caret in its top left text cell. Without a file a
  // code page only waits for the next file, and the font's check stays as it was.
  void SwitchEncoding(int index);
  void FontClick(int item);
  // Shows the long part of a hint (after "|"), translated, in the status bar of the first
  // listed window in front, else in panel 4 of the editor.
  void ShowLongHint(const std::string& hint);
  // Makes ShowLongHint the application's hint handler: the long hints of the listed windows'
  // controls then go where it sends them.
  void InstallHintHandler();
  // The pointer as it rests when the window comes back (activated, a file opened): a tool button
  // that Qt enters under it then (a dialog or a menu over it closed) shows no hint over what the
  // window says; the user's own move over a button shows it.
  void SettleHintsAtRest();
  bool EnteredAtRest(QObject* watched, QEvent* event);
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
  // "Назад" and "Вперед" enabled as the undo history stands (after a change made elsewhere than
  // through the keys, as a replacement run's).
  void ShowHistoryActions();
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
  // A command on or off by its name: its action, menu items, menus and tool controls.
  void SetCommandEnabled(const char* name, bool on);
  void EnableEditCommands();
  // The editing commands as the active file has them: off while a file shown without them is
  // active, on again when another file becomes active or the last one is closed. A comparison
  // or a preview that holds the record keeps the commands as it set them.
  void TakeActiveFilesCommands();
  // A comparison or a preview takes the record: the active file is parked and the window bar
  // hidden; Esc there gives the file back (its comparison data released first) and shows it.
  void ParkActiveFile();
  void UnparkActiveFile();
  // A file opened while a comparison holds the record (one of its views, or its file 1 shown to
  // choose a fragment from) ends the comparison first, as Esc ends it: its changed files are asked
  // about, and the file parked for it comes back with its window bar, so the opened file gets a
  // window of its own there. False when the question was answered "Отмена": the comparison stays,
  // and nothing is opened.
  bool LeaveComparisonForOpen();
  // The active file, written by a comparison while its window was not in view
  // (FilesWrittenAside): without edits of its own it is read again, so the editor shows what
  // the file holds; with unsaved edits they stay, its own save may write them over the file,
  // and a message says that the two differ.
  void MeetFileWrittenAside();
  // What became of the active file on the disk (TPieceChain::SeeFileChange), met before its save
  // and whenever a drawing finds that the file lost text under it (FileLossToSee): the stretches
  // the text lost are marked in it as one step of its history (MarkLostText), and a file shrunk
  // or rewritten under the text is told (with tell; else only when the text lost some), with
  // what the text lost. False when Esc stopped the reading of the file.
  bool MeetFileChange(TFileChange& change, bool tell);
  // The save over the file's own name when the file changed on the disk: asks whether to write
  // the text over it, the file as it is going to the trash ("Да"), or to save the text under
  // another name ("Нет"). False when nothing was saved; "Отмена" sets saveCancelled_.
  bool SaveOverChangedFile(const TFileChange& change);
  // [ShowFile2] of "Korvix.ini": the code page, the font, the print font, the recent files, the
  // tag colouring and the spelling language; read when the window is shown without files,
  // written when the editor is released, together with [FileEdit] TabulList and Hyph, in one
  // write of the file.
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

  // ---- Typing (FormShowFile2Typing.cpp) ----
  // A typed character (one Windows-1251 byte, or with raw typing any byte): written into the
  // text at the caret after the auto-replacement, recoded into the file's code page; in HEX over
  // the byte under the caret. Key presses of the window reach it with their text, and the
  // auto-replacement and other windows call it directly; the handler may rewrite key.
  void FormKeyPress(QObject* sender, char& key);
  // A released key with its modifier set: Enter, F3, Alt+F3 (autotext by name), F5, F6, F7, Tab
  // and Shift+Tab. F3, F5, F6 and F7 run their commands here, once per stroke: their presses in
  // the window are taken before the menu shortcuts fire.
  void FormKeyUp(QObject* sender, int key, TShiftState shift);
  // Letter case or keyboard register of the selection, or of the last typed text, by the
  // sender's name ("hmKbReg"/"bbF9", "hmUpCase"/"bbF11", "hmDnCase"/"bbF10").
  void KbUpDnClick(const std::string& senderName);
  // "Параметры автозамены ..." and "Автотекст ...".
  void hmPar_5Click();
  void hmAutoTextClick();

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
  // The marker button: shows or hides the list while markers exist.
  void tbMarkClick();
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
  // The search menu (FormShowFile2Search.cpp): "Найти ..." (Ctrl+F, the toolbar's search),
  // "Заменить ..." (Ctrl+R), "Дальше" (F3), "Показать протокол", "Сохранить протокол".
  QMenu* hmSrchMenu = nullptr;
  void aFindExecute();
  void hmSrch_2Click();
  void hmSrch_3Click();
  void hmSrch_7Click();
  void hmSrch_8Click();
  // F3 released in the editor (the key path of typed keys may call it as well).
  void SearchKeyReleased();
  // The protocol commands follow whether a search or comparison protocol was written.
  void UpdateSearchActions();
  // ---- Spelling and the thesaurus (FormShowFile2Spell.cpp) ----
  // "Проверить орфографию визуально" (Alt+F7), "Проверить орфографию (протокольно)" (F7), the
  // language items "Ru" and "En", and "Поиск синонимов и антонимов слов".
  QAction* hmRuOrf = nullptr;
  QAction* hmEnOrf = nullptr;
  void aOrfExecute();
  void aOrfPrExecute();
  void lsbSuggDblClick(int item);
  void hmRuOrfClick();
  void hmEnOrfClick();
  void hmThesaurusClick();
  // ---- The text tools of the service menu (FormShowFile2Text.cpp) ----
  // The number on the clipboard in words ("Ru" or "En"), the sorting of the file's lines, the
  // justification from the menu and its help.
  void LngClick(const std::string& lang);
  void SortClick(bool descending);
  void aJustExecute();
  void aJustHpExecute();
  void hmTxJustClick();
  // The calendar and the font symbol table, modal; what they copy is pasted at the caret.
  void aCaldExecute();
  void aTabsExecute();
  // "&Таблица": the table editor, modeless (through its registration point).
  void hmTabMenuClick();
  // ---- The menu "&Блок-редактор" (FormShowFile2Block.cpp) ----
  void hmRegmBEClick();
  // The access flag set from outside (the page block before it opens its request file): the
  // flag, the check of hmRegmBE and the menu follow it.
  void SetBlockEditorMode(bool on);
  void hmPgBlockClick();
  void hmViewArchClick();
  void hmViewListClick();
  void hmTabRowClick();
  void hmLoadFZClick();
  void hmSaveFZClick();
  void hmAsgnCntxtClick();
  void hmBlockFuncClick();
  // Puts text in place of the selection as a tool does: Del, then the text through the
  // clipboard (Windows-1251, pasted in the file's code page) and Shift+Ins; the view and the
  // caret stay where they were around the deletion.
  void ReplaceSelectedText(const std::string& text);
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

  // ---- The mouse over the text (FormShowFile2Mouse.cpp) ----
  // Press, move and release on pbInfo (button: Qt::MouseButton; shift: the modifier set with the
  // held buttons; x, y in pixels of the paint box), the double click before its press, one line
  // of the wheel, and the caret's blink.
  void pbInfoMouseDown(int button, TShiftState shift, int x, int y);
  void pbInfoMouseMove(TShiftState shift, int x, int y);
  void pbInfoMouseUp(int button, TShiftState shift, int x, int y);
  void pbInfoDblClick();
  void FormMouseWheelDown();
  void FormMouseWheelUp();
  void Timer1Timer();
  // The menu a right click on the text opens now (null: none).
  QMenu* TextPopupMenu() const { return textPopup_; }

  // ---- The function-key panel (FormShowFile2Softkeys.cpp) ----
  QWidget* PanelSoftkey = nullptr;
  QGroupBox* gbSoftkey = nullptr;
  QRadioButton* rbNone = nullptr;
  QRadioButton* rbAlt = nullptr;
  QRadioButton* rbCtrl = nullptr;
  QRadioButton* rbShift = nullptr;
  QAction* hmPanelSoftkey = nullptr;
  // The panel's button of a name ("bbF1"); null when there is none.
  QWidget* SoftkeyButton(const std::string& name) const;
  TSoftModifier SoftkeyModifier() const;
  void bbFNClick(QObject* sender);
  void bbFNMouseMove(QObject* sender);
  void hmPanelSoftkeyClick();
  void PanelSoftkeyDblClick();
  void PanelSoftkeyClick();
  // Carries out a combination of the panel: its key goes to the key interpreter (Tab as a key
  // release to the key-release handler), its command to the menu item or action of that name
  // (nothing while the program has no such item or it is disabled), F1 to the help's contents.
  void RunSoftkeyEntry(QObject* sender, const TSoftkeyEntry& entry);
  // Where a click of the panel goes; RunSoftkeyEntry when the window is made.
  std::function<void(QObject* sender, const TSoftkeyEntry& entry)> PanelOut;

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
  // The caret to the first text cell of the top row of the view (after a font or code page).
  void CaretToViewStart();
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
  void CreateSearchMenu();
  void CreateTextToolCommands();
  void CreateBlockEditorCommands();
  void JustifyFromMenu(int key);
  // Spelling: the menu items, the walk over the words and the suggestion list beside a word.
  void CreateSpellCommands();
  void SpellCheckVisual();
  void ShowTextPlace(std::int64_t line, TPos column);
  void ShowSuggestList(const std::vector<std::string>& items);
  void EndSpellCheck(const std::string& status);
  // The suggestion list hidden and the speller's session closed (the editor is released).
  void EndSpellSession();
  // The caret and the suggestion list follow the word in work when the view was scrolled.
  void SyncSuggestList();
  // The keys of the suggestion list: Enter chooses (1); the arrows and page keys move in the
  // list, which the key interpreter leaves to it (0); any other key is the interpreter's (-1).
  int SuggestListKey(QKeyEvent* event);
  bool OpenOneFile(int code);
  // "Назад" and "Вперед" off: the active file has no history.
  void DisableHistoryButtons();
  void LayoutFileButtons();
  void SetActiveWindow(int index);
  void SaveActiveState(Tldfile& state);
  // The same state stored while the text stays in the record (the file stays active).
  void StoreActiveState(Tldfile& state);
  void RestoreActiveState(Tldfile& state, bool filesOpen);
  void ShowRestoredFile();
  void ShowNoFile();
  // Saves the active file before it is closed: true when it was saved or the user let it go,
  // false when the user cancelled. styled asks the styled-file questions; saveAll is cleared
  // on a cancel.
  bool SaveBeforeClose(bool styled, bool& saveAll);
  void CloseWithoutQuestion(int index);
  // The open window, other than the active one, of the file a name leads to (by what the file is,
  // a link or a second name of it included) whose changes are not saved; -1 when there is none.
  int UnsavedWindowOfFile(const std::string& path) const;
  // The question before a save or a rename replaces a file: it names that file's window with
  // changes not saved (index, -1 when none) and says where they go.
  std::string ReplaceOpenFileQuestion(const std::string& path, int index) const;
  // Those changes kept in a recovery file beside that file before it is replaced, and the user
  // told where; false (told why) when they could not be kept: nothing is replaced then.
  bool KeepChangesOfReplacedFile(int index);
  bool ReleaseEditor();
  // The files open with changes not saved, as the program's end meets them (UnsavedWork.h), each
  // from the one place that holds its text: the record for the file shown in a text view, the
  // parked record for the file a comparison or a preview parked, the window for every other open
  // file. f is called for each with its text, name and start offset.
  void ForEachUnsavedFile(const std::function<void(TPieceChain& text, const std::string& name, TPos offset)>& f);
  // A signal ends the program: each such text kept in a recovery file, the console told, the
  // next start to offer it.
  void KeepUnsavedFiles();
  bool RefuseOutsideTextViews(const char* message);
  void RefreshAfterStyling();
  void AfterTagInserted(std::int64_t line, TPos column);

  // Typing.
  void CreateTypingCommands();
  // The tool buttons of the styles, the tags, the thesaurus and the autotext, placed among the
  // toolbar's buttons by their pictures; each runs what its menu command runs.
  void CreateServiceToolButtons();
  // Gives the command-set items that the window builds as other objects their own names.
  void NameCommandSetItems();
  // The window's key presses with a text, its key releases and the text view's mouse release
  // for typing; true when the event was taken.
  bool TypingEvent(QObject* watched, QEvent* event);
  void TypeInText(unsigned char ch, bool raw);
  void TypeInHex(unsigned char ch, bool raw);
  // The character code gathered from the keypad while Alt is held in raw typing, and its typing
  // when Alt is let go.
  std::string altCode_;
  void TypeAltCode();
  void TabKeyUp(bool back);
  void AutoTextByName();
  // Cuts the selection with the key (Del or Shift+Del) and puts the caret where it began.
  void CutSelection(int key, TShiftState shift);
  // Puts a Windows-1251 text on the clipboard and pastes it at the caret as a stream.
  void PasteText(const std::string& text);
  const QEvent* lastRelease_ = nullptr;
  // The release command key (F3, F5, F6, F7) last pressed in the text without a modifier: the
  // release of F7 runs the protocol check only after such a press, so Alt+F7 let go Alt first
  // (or a press the desktop took) never runs what F7 alone runs.
  int armedReleaseKey_ = 0;
  // Runs an edit on the jump markers of the list, which then shows them as the edit left them.
  void EditJumpMarkers(const std::function<void(std::vector<TJumpMarker>&)>& edit);

  // Editing.
  void CreateEditMenu();
  // Gives every key of the window's shortcut table its action: an action that exists without
  // its key gets it; a command not built yet gets a disabled action of its name that holds it.
  void CompleteShortcutTable();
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
  // The mouse and the function-key panel.
  bool TextMouseEvent(QEvent* event);
  void OpenAtDoubleClick(int col, int row);
  // Shift with the arrows until the caret stands at the pointer's cell (DragSelectionKey).
  void DragSelectionTo(int x, int y);
  void SetPreviewCursor(int x, int y);
  void CreateSoftkeyPanel();
  // The object that hands the panel's mouse events to the window; freed first when the window
  // goes, since the panel's widgets still get events while the window's base frees them.
  QObject* panelEvents_ = nullptr;
  QMenu* textPopup_ = nullptr;
  // The left button went down on the text of TEX or WTX and has not come up yet.
  bool leftDownOnText_ = false;
  int wheelRest_ = 0;
  bool released_ = false;
  // The changed files are asked about, or kept, at every end of the program.
  std::unique_ptr<TUnsavedWorkEntry> unsavedWork_;
  bool closingAll_ = false;
  bool saveAllOnClose_ = false;
  bool closeCancelled_ = false;
  // "Отмена" on the question of a save over a changed file (the close then stays too).
  bool saveCancelled_ = false;
  // The name a save after a failed one goes to (the close's question for a name); empty: the
  // file's own. The file takes that name only once the text is saved there.
  std::string saveTarget_;
  // A change of the active file on the disk is being met (MeetFileChange).
  bool meetingChange_ = false;
  // The editing commands are off (DisableEditCommands ran last).
  bool commandsOff_ = false;

  std::map<std::string, QAction*> actions_;
  std::vector<QLabel*> panels_;
  QPoint pointerAtRest_{-1, -1};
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
  bool viewerPictures_ = true;
  QImage clockFace_;
};

// The comparison views (3 to 5) and the print views (6, 7) draw through these points, which
// their subsystems fill; unset, those branches of resizing, scrolling and status do nothing.
extern std::function<void(TFormShowFile2*)> CompareViewResize;
extern std::function<void(TFormShowFile2*)> PreviewViewResize;
extern std::function<void(TFormShowFile2*, bool vertical, ScrollCode code, int position)> CompareViewScroll;
extern std::function<void(TFormShowFile2*, bool vertical, ScrollCode code, int position)> PreviewViewScroll;
extern std::function<void(TFormShowFile2*)> CompareViewStatus;
// Esc of a comparison view and of a print view (what the key interpreter does there), the
// comparison's rerun of "Перезагрузить" in its views, and whether the comparison dialog exists.
// The comparison's Esc gives false when the comparison stays: the question about its changed
// files was answered "Отмена".
extern std::function<bool(TFormShowFile2*)> CompareViewEscape;
extern std::function<void(TFormShowFile2*)> PreviewViewEscape;
extern std::function<void(TFormShowFile2*)> CompareRerun;
extern std::function<bool()> CompareDialogExists;
// The movement keys of the comparison views (3 to 5) and of the print views (6, 7), which their
// subsystems fill; unset, those keys do nothing there.
extern std::function<void(TFormShowFile2*, KeyCommand)> CompareViewKey;
extern std::function<void(TFormShowFile2*, KeyCommand)> PreviewViewKey;
// The commands the key release runs: F3 the next occurrence of the search (views 0 to 3), F7 the
// spelling check with its protocol (views 0 to 2), Tab in the fragment views (4, 5); filled by
// the search, the spelling and the comparison; unset, the key does nothing.
extern std::function<void(TFormShowFile2*)> FindNextByKey;
extern std::function<void(TFormShowFile2*)> SpellProtocolByKey;
extern std::function<void(TFormShowFile2*)> FragmentViewTab;
// The search dialog after every open: "Дальше" off, its tables emptied and not ready.
extern std::function<void()> SearchDialogAfterOpen;
// A search or comparison protocol was written (asked about when the editor closes).
extern bool ProtocolCreated;
// The search and replacement of the editor's text, which the comparison subsystem fills; unset,
// the search commands do nothing.
// SaveProtocol: "Сохранить протокол" of the search menu, which acts as the comparison menu's.
enum class TEditorSearchCommand { Find, Replace, Next, KeyF3Released, SaveProtocol };
extern std::function<void(TFormShowFile2*, TEditorSearchCommand)> EditorSearchCommand;
// The search and replace reloads the active file from its rewritten copy.
extern bool ReloadAfterReplace;
// Draws the comparison view of ViewMode 3 to 5 into the renderer's picture.
extern std::function<void(TFormShowFile2*)> CompareViewDraw;
// The mouse in the line comparison and the print views, which their subsystems fill; unset, a
// right click there opens nothing, every release on a file row of the comparison places the
// caret, and the previews show the default cursor and do not switch.
// The pop-up menu of a right press on a cell of the line comparison (null: none there).
extern std::function<QMenu*(TFormShowFile2*, int col, int row)> CompareViewPopup;
// Whether a cell's row of the line comparison holds a row of its file (the caret may go there).
extern std::function<bool(TFormShowFile2*, int col, int row)> CompareViewRowHolds;
// The one-page or multi-page preview's cursor at a pointer position: 1 over a page (zoom in),
// 0 elsewhere; and the release there that switches between the preview and the page view.
extern std::function<int(TFormShowFile2*, int x, int y)> PreviewViewCursor;
extern std::function<void(TFormShowFile2*, int x, int y)> PreviewViewRelease;
// Ctrl+Ins in a file opened to choose the fragment of the fragment search (OpenRequest 5): the
// comparison takes the copied fragment back to its dialog.
extern std::function<void(TFormShowFile2*)> CompareFragmentChosen;
// Puts the comparison's menu and popups into a new editor window (called by its constructor).
extern std::function<void(TFormShowFile2*)> InstallCompareCommands;

// What the commands of FormShowFile2Show.cpp call (the active file's name; status receives the
// text of status panel 4, empty to clear it; true when the file was written or shown). Unset,
// the command does nothing.
// "Сохранить как Rtf ..." (html false) and "Сохранить как Htm ...": text is the file's text as the
// editor shows it (null: the file as it lies).
extern std::function<bool(const std::string& file, const std::string* text, bool html, std::string& status)>
    SaveFormatResourceAs;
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
