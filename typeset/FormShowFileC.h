#pragma once
// The page viewer "Просмотр прототипа спецнабора, генерация и печать Pdf-файла": the pages of the
// last typesetting run one below the other in a scroll area, painted from the viewer image's page
// store only where they are in view; the page field with its arrows, the links of the pages
// (link objects of typeset/SpecLinks.h), the parameters window, printing, PDF and the help. It
// keeps no document data of its own beyond the screen values the run left (SpecScreen()).
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <string>

class QAction;
class QLineEdit;
class QScrollArea;
class QStatusBar;
class QToolBar;
class TLink;

// The page picture: the rows of the viewer image that are in view; its mouse events go to the
// viewer's handlers in the order the viewer expects (a double click before its second press, the
// click between press and release).
class TSpecPageImage : public QWidget {
  Q_OBJECT
 public:
  explicit TSpecPageImage(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class TFormShowFileC : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFormShowFileC(QWidget* parent = nullptr);
  ~TFormShowFileC() override;

  QStatusBar* sbMesg = nullptr;
  QWidget* Panel1 = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  TSpecPageImage* Image = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QAction* tbPrint = nullptr;
  QAction* tbSave = nullptr;
  QAction* tbParm = nullptr;
  QAction* tbHelp = nullptr;
  QAction* tbPrev = nullptr;
  QLineEdit* edNPage = nullptr;
  QAction* tbNext = nullptr;

  // Viewer state.
  bool SpecLinkPressed = false;
  bool ZoomLineArmed = false;
  int ZoomLineY = 0;

  // The picture (0 to 7 of the toolbar's list) the arrows show now.
  int PrevPicture() const { return prevPicture_; }
  int NextPicture() const { return nextPicture_; }
  // The vertical scroll position of the pages.
  int ScrollTop() const;
  void SetScrollTop(int top);
  // Scrolling as in the editor: by lines of the document's body text (the wheel, Up and Down)
  // and by screens (PgUp and PgDn); negative counts scroll up.
  int LineStep() const;
  void ScrollLines(int lines);
  void ScrollScreens(int screens);

  // The end of a run: the image size, the page-count text, and the window shown (modal) unless
  // it is visible.
  void ShowRun(const std::string& status);

  // Handlers, named as the system names them.
  // Keys seen first by the window: Esc, Ctrl+Home, Ctrl+End; true when taken.
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
  void tbPrevClick();
  void tbNextClick();
  void edNPageDblClick();
  void ImageMouseMove(int x, int y);
  void ImageDblClick();
  void ImageMouseDown(Qt::MouseButton button, int x, int y);
  void ImageClick();
  void ImageMouseUp(Qt::MouseButton button, int x, int y);
  void tbParmClick();
  void tbPrintClick();
  void tbSaveClick();
  void tbHelpClick();
  // Closing with free set frees the window and the run's lists (the editor being released);
  // otherwise the window is only hidden. Either way the links and bookmarks are gone.
  void CloseViewer(bool free);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // FormCloseQuery and FormClose.
  void Closed();
  void SetPrevPicture(int index);
  void SetNextPicture(int index);
  // The number in the page field; false when it is empty.
  bool FieldPage(int& page) const;
  // The page field and the arrows' pictures for a page.
  void ShowPageNumber(int page);
  // The arrows' turn: to the nearest page shown before (step -1) or after (step 1) the field's.
  void TurnPage(int step);
  // A link object after a press or release: its target and text again, its colour, painted.
  void TouchLink(TLink* link, bool pressed);
  int prevPicture_ = 6;
  int nextPicture_ = 7;
  bool freeing_ = false;
  int wheelRest_ = 0;  // a finer wheel's turn short of a notch
  // The window manager's close while a job of the viewer runs (its PDF file, its print): the job
  // stops as Esc stops it, and the window closes once it has returned (looked for every 50 ms,
  // at the loop level of the close or below).
  QTimer closeAfterWork_;
  int closeLevel_ = 0;
};

// The viewer if it exists, and the viewer made on first use.
extern TFormShowFileC* FormShowFileC;
TFormShowFileC* EnsureFormShowFileC();
// The editor being released: the viewer is freed with the run's lists.
void FreeFormShowFileC();

// The zoomed formula line at an image row (opened by a double click on the page). Unset, the
// double click says that the window is not available.
extern std::function<void(int y)> SpecZoomFormulaLine;
// The viewer's "PDF-файл" (asks whether all pages are meant); unset, the parameters window's own
// PDF command is used.
extern std::function<void()> ViewerWriteSpecSetPdf;

// Runs of "Просмотр и печать" counted from 10 for the hint on a missing "Cambria" (shown when the
// count is a multiple of 10: at the first run and every tenth after it).
extern int SpecCambriaHintCounter;

// Fills the registration points through which the editor's menu "Спецнабор" and the typesetting
// run reach the typesetter's windows: the run with its windows, the parameters window, the
// closing of the windows with the editor, the editor's gauges and status panels, the viewer at
// the end of a run, and the desktop opener of web and mail links.
void InstallSpecSetCommands();
