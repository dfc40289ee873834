#pragma once
// The file editor window. It is the main window of the configuration "ED" and is opened by the
// start menu. The active file lives in StrucRec; the window lays out its controls, draws the
// views through the renderer into a picture that the paint box shows, and turns the scroll bars,
// the view and code-page commands, the timers and the help into calls on the engine.
#include <QMainWindow>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/ViewRenderer.h"
#include "editor/ViewText.h"

class QAction;
class QActionGroup;
class QLabel;
class QListWidget;
class QMenu;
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

class TFormShowFile2 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFormShowFile2(QWidget* parent = nullptr);
  ~TFormShowFile2() override;

  // Shows a file of the disk in the current view and code page; false when it could not be
  // loaded (reported by the engine).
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
extern std::function<void(TFormShowFile2*, bool vertical, ScrollCode code, int position)> CompareViewScroll;
extern std::function<void(TFormShowFile2*, bool vertical, ScrollCode code, int position)> PreviewViewScroll;
extern std::function<void(TFormShowFile2*)> CompareViewStatus;
// Draws the comparison view of ViewMode 3 to 5 into the renderer's picture.
extern std::function<void(TFormShowFile2*)> CompareViewDraw;

// The file editor if it exists.
extern TFormShowFile2* FormShowFile2;
// The file editor, created on first use.
TFormShowFile2* EnsureFormShowFile2();
