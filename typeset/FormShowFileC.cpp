#include "typeset/FormShowFileC.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/FormShowFile2.h"
#include "editor/SpecSetTags.h"
#include "foundation/DesktopOpen.h"
#include "foundation/FileIO.h"
#include "foundation/FormShowFile1.h"
#include "foundation/Messages.h"
#include "foundation/ProgramEnding.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RadioGroup.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/Startup.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"
#include "typeset/FormSelectDocShow.h"
#include "typeset/FormSpecSetParams.h"
#include "typeset/SpecGenerate.h"
#include "typeset/SpecLinks.h"
#include "typeset/MathLayout.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecOutput.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecPdf.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTables.h"
#include "typeset/SpecValues.h"
#include "typeset/SpecViewerImage.h"

TFormShowFileC* FormShowFileC = nullptr;
std::function<void(int)> SpecZoomFormulaLine;
std::function<void()> ViewerWriteSpecSetPdf;
const TKeptStartState kKeptForTests(SpecZoomFormulaLine, ViewerWriteSpecSetPdf);

TFormShowFileC* EnsureFormShowFileC() {
  if (!FormShowFileC) FormShowFileC = new TFormShowFileC();
  return FormShowFileC;
}

void FreeFormShowFileC() {
  if (FormShowFileC) FormShowFileC->CloseViewer(true);
}

namespace {

// The toolbar's eight pictures: 0 a printer, 1 a wrench, 2 a diskette marked PDF, 3 a question
// mark in a circle, 4 and 5 black arrows left and right, 6 and 7 the same grey and outlined.
QIcon ToolbarPicture(int index) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  switch (index) {
    case 0:  // printer
      p.setPen(Qt::black);
      p.setBrush(Qt::white);
      p.drawRect(4, 1, 8, 5);
      p.setBrush(QColor(160, 160, 160));
      p.drawRect(1, 6, 14, 6);
      p.setBrush(Qt::white);
      p.drawRect(4, 10, 8, 5);
      break;
    case 1: {  // wrench
      p.setPen(QPen(QColor(80, 80, 80), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(4, 12, 11, 5);
      p.setPen(QPen(QColor(80, 80, 80), 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(12, 4), 3, 3);
      break;
    }
    case 2:  // diskette marked PDF
      p.setPen(Qt::black);
      p.setBrush(QColor(40, 60, 140));
      p.drawRect(1, 1, 14, 14);
      p.setBrush(Qt::white);
      p.drawRect(3, 8, 10, 7);
      p.setPen(Qt::red);
      p.setFont(QFont(QStringLiteral("DejaVu Sans"), 4, QFont::Bold));
      p.drawText(QRect(3, 8, 10, 7), Qt::AlignCenter, QStringLiteral("PDF"));
      break;
    case 3:  // question mark in a circle
      p.setPen(QColor(0, 0, 160));
      p.setBrush(QColor(220, 230, 255));
      p.drawEllipse(1, 1, 14, 14);
      p.setFont(QFont(QStringLiteral("DejaVu Sans"), 8, QFont::Bold));
      p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
      break;
    default: {  // arrows
      const bool right = index == 5 || index == 7;
      const bool grey = index >= 6;
      QPainterPath arrow;
      if (right) {
        arrow.moveTo(4, 2);
        arrow.lineTo(12, 8);
        arrow.lineTo(4, 14);
      } else {
        arrow.moveTo(12, 2);
        arrow.lineTo(4, 8);
        arrow.lineTo(12, 14);
      }
      arrow.closeSubpath();
      p.setPen(grey ? QColor(128, 128, 128) : Qt::black);
      p.setBrush(grey ? QBrush(Qt::NoBrush) : QBrush(Qt::black));
      p.drawPath(arrow);
      break;
    }
  }
  return QIcon(QPixmap::fromImage(image));
}

QAction* ToolButton(QToolBar* bar, const char* name, int picture, const char* hint) {
  QAction* a = bar->addAction(ToolbarPicture(picture), QString());
  a->setObjectName(QLatin1String(name));
  const std::string h = hint;
  if (!h.empty()) {
    // The hints have no long part: the status bar keeps the page count.
    a->setToolTip(ToQt(TranslateStr(h.substr(0, h.find('|')))));
  }
  return a;
}

// The parameters window opened from the viewer, on its tab of page ranges for a print choice.
TFormSpecSetParams* ParamsOnPrintTab(int selectSpan) {
  TFormSpecSetParams* w = EnsureFormSpecSetParams();
  w->pcParams->setCurrentWidget(w->tsNumPagePrn);
  // The print command prints: a PDF file written before left the box ticked, in the window and
  // in the parameters it shows when it opens.
  w->cbCrtPdf->setChecked(false);
  w->rgSelectSpan->SetItemIndex(selectSpan);
  w->edSpan->clear();
  SpecSetParams.CreatePdf = false;
  SpecSetParams.SelectSpan = selectSpan;
  SpecSetParams.Span.clear();
  return w;
}

}  // namespace

// ---- The page picture ----

TSpecPageImage::TSpecPageImage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image"));
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TSpecPageImage::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRect area = event->rect();
  p.drawImage(0, area.top(), SpecViewerPages().Rows(area.top(), area.height()));
}

void TSpecPageImage::mouseMoveEvent(QMouseEvent* event) {
  if (FormShowFileC) FormShowFileC->ImageMouseMove(event->position().toPoint().x(), event->position().toPoint().y());
}

void TSpecPageImage::mousePressEvent(QMouseEvent* event) {
  if (FormShowFileC)
    FormShowFileC->ImageMouseDown(event->button(), event->position().toPoint().x(), event->position().toPoint().y());
}

void TSpecPageImage::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends the second press of a double click as the double click itself: the viewer sees the
  // double click and then that press.
  if (!FormShowFileC) return;
  FormShowFileC->ImageDblClick();
  FormShowFileC->ImageMouseDown(event->button(), event->position().toPoint().x(), event->position().toPoint().y());
}

void TSpecPageImage::mouseReleaseEvent(QMouseEvent* event) {
  if (!FormShowFileC) return;
  const QPoint at = event->position().toPoint();
  // A click is a left press released over the picture; it comes before the release.
  if (event->button() == Qt::LeftButton && rect().contains(at)) FormShowFileC->ImageClick();
  if (FormShowFileC) FormShowFileC->ImageMouseUp(event->button(), at.x(), at.y());
}

// ---- The viewer ----

TFormShowFileC::TFormShowFileC(QWidget* parent) : QMainWindow(parent) {
  QObject::connect(&closeAfterWork_, &QTimer::timeout, this, [this] {
    if (WorkAtHand() || QThread::currentThread()->loopLevel() > closeLevel_) return;
    closeAfterWork_.stop();
    if (ProgramEndRequested() == TProgramEnd::OtherWindowClosed) ForgetProgramEnd();
    if (isVisible()) close();
  });
  // FormCreate.
  setObjectName(QStringLiteral("TFormShowFileC"));
  setWindowTitle(ToQt(TranslateStr("Просмотр прототипа спецнабора, генерация и печать Pdf-файла")));
  setWindowIcon(KorvixIcon());
  resize(840, 640);

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setIconSize(QSize(16, 16));
  addToolBar(ToolBar1);
  tbPrint = ToolButton(ToolBar1, "tbPrint", 0, "Распечатать файл спецнабора|");
  tbSave = ToolButton(ToolBar1, "tbSave", 2, "Сохранить спецнабор как PDF-файл|");
  ToolBar1->addSeparator();
  tbParm = ToolButton(ToolBar1, "tbParm", 1, "Настроить параметры спецнабора|");
  tbHelp = ToolButton(ToolBar1, "tbHelp", 3, "");
  ToolBar1->addSeparator();
  tbPrev = ToolButton(ToolBar1, "tbPrev", 6, "");
  edNPage = new QLineEdit(QStringLiteral("1"), ToolBar1);
  edNPage->setObjectName(QStringLiteral("edNPage"));
  edNPage->setToolTip(ToQt(TranslateStr("DblClick - переход на страницу")));
  edNPage->setFixedWidth(44);
  edNPage->setAlignment(Qt::AlignCenter);
  ToolBar1->addWidget(edNPage);
  tbNext = ToolButton(ToolBar1, "tbNext", 7, "");
  connect(tbPrint, &QAction::triggered, this, &TFormShowFileC::tbPrintClick);
  connect(tbSave, &QAction::triggered, this, &TFormShowFileC::tbSaveClick);
  connect(tbParm, &QAction::triggered, this, &TFormShowFileC::tbParmClick);
  connect(tbHelp, &QAction::triggered, this, &TFormShowFileC::tbHelpClick);
  connect(tbPrev, &QAction::triggered, this, &TFormShowFileC::tbPrevClick);
  connect(tbNext, &QAction::triggered, this, &TFormShowFileC::tbNextClick);
  // A pasted text keeps only its digits.
  connect(edNPage, &QLineEdit::textEdited, this, [this](const QString& text) {
    QString digits;
    for (QChar c : text)
      if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    if (digits != text) edNPage->setText(digits);
  });
  edNPage->installEventFilter(this);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* column = new QVBoxLayout(Panel1);
  column->setContentsMargins(0, 0, 0, 0);
  ScrollBox1 = new QScrollArea(Panel1);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  QPalette info = ScrollBox1->palette();
  info.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
  ScrollBox1->setPalette(info);
  ScrollBox1->setBackgroundRole(QPalette::Window);
  ScrollBox1->setAlignment(Qt::AlignRight | Qt::AlignTop);
  Image = new TSpecPageImage(ScrollBox1);
  Image->resize(1, 1);
  ScrollBox1->setWidget(Image);
  ScrollBox1->viewport()->installEventFilter(this);
  // The page field follows the page at the top of the view, so the arrows turn from there.
  connect(ScrollBox1->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int top) { ShowPageNumber(SpecPageAtScrollTop(top)); });
  ScrollBox1->installEventFilter(this);
  Image->installEventFilter(this);
  column->addWidget(ScrollBox1);
  setCentralWidget(Panel1);

  sbMesg = new QStatusBar(this);
  sbMesg->setObjectName(QStringLiteral("sbMesg"));
  setStatusBar(sbMesg);

  SpecFontName = SpecBaseFontName;
  SpecScreenFontSize = SpecBaseScreenFontSize;
  SpecPrinterFontSize = SpecBasePrinterFontSize;
  if (ScaleWindows) ScaleForm(this, 110);

  SpecLinkPageImage = Image;
  SpecScrollViewer = [](int top) {
    if (FormShowFileC) FormShowFileC->SetScrollTop(top);
  };
}

TFormShowFileC::~TFormShowFileC() {
  DestroySpecLinkObjects(Image);
  if (SpecLinkPageImage == Image) SpecLinkPageImage = nullptr;
  if (FormShowFileC == this) FormShowFileC = nullptr;
}

int TFormShowFileC::ScrollTop() const { return ScrollBox1->verticalScrollBar()->value(); }

void TFormShowFileC::SetScrollTop(int top) { ScrollBox1->verticalScrollBar()->setValue(top); }

int TFormShowFileC::LineStep() const {
  const int line = SpecScreen().LineHeight;
  return line > 0 ? line : std::max(1, fontMetrics().height());
}

void TFormShowFileC::ScrollLines(int lines) { SetScrollTop(ScrollTop() + lines * LineStep()); }

void TFormShowFileC::ScrollScreens(int screens) {
  SetScrollTop(ScrollTop() + screens * std::max(1, ScrollBox1->viewport()->height()));
}

void TFormShowFileC::ShowPageNumber(int page) {
  if (edNPage->text() != QString::number(page)) edNPage->setText(QString::number(page));
  SetPrevPicture(SpecShownPageNear(page, -1) > 0 ? 4 : 6);
  SetNextPicture(SpecShownPageNear(page, 1) > 0 ? 5 : 7);
}

void TFormShowFileC::SetPrevPicture(int index) {
  prevPicture_ = index;
  tbPrev->setIcon(ToolbarPicture(index));
}

void TFormShowFileC::SetNextPicture(int index) {
  nextPicture_ = index;
  tbNext->setIcon(ToolbarPicture(index));
}

bool TFormShowFileC::FieldPage(int& page) const {
  const std::string text = FromQt(edNPage->text());
  return !text.empty() && text.size() < 10 && ParseIntText(text, page);
}

void TFormShowFileC::ShowRun(const std::string& status) {
  const SpecViewerImage& pages = SpecViewerPages();
  Image->setFixedSize(std::max(pages.Width(), 1), std::max(pages.Height(), 1));
  Image->update();
  const int width = SpecScreen().PageWidth;
  if (width > 0) setFixedWidth(width + 40 + ScrollBox1->verticalScrollBar()->sizeHint().width());
  sbMesg->showMessage(ToQt(status));
  if (isVisible()) return;
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
}

void TFormShowFileC::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // FormShow.
  SetScrollTop(0);
  if (FormShowFile2) FormShowFile2->SetPanelText(4, "");
  ShowPageNumber(SpecPageAtScrollTop(0));
}

void TFormShowFileC::resizeEvent(QResizeEvent* event) { QMainWindow::resizeEvent(event); }

void TFormShowFileC::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

// ---- Keys ----

bool TFormShowFileC::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  shift &= ~Qt::KeypadModifier;
  if (key == Qt::Key_Escape && shift == Qt::NoModifier) {
    // A pass of the run or an output pass stops at its next check.
    SpecSetAbort = true;
    return true;
  }
  if (shift == Qt::ControlModifier && key == Qt::Key_Home) {
    SetScrollTop(0);
    return true;
  }
  if (shift == Qt::ControlModifier && key == Qt::Key_End) {
    // The last page shown, where the image has it (as the page field goes there).
    const int last = SpecShownPageNear(SpecScreen().PageCount + 1, -1);
    SetScrollTop(last > 0 ? SpecPageScrollTop(last) : SpecScreen().PageHeight * (SpecScreen().PageCount - 1));
    return true;
  }
  if (shift != Qt::NoModifier) return false;
  switch (key) {
    case Qt::Key_Up: ScrollLines(-1); return true;
    case Qt::Key_Down: ScrollLines(1); return true;
    case Qt::Key_PageUp: ScrollScreens(-1); return true;
    case Qt::Key_PageDown: ScrollScreens(1); return true;
    default: return false;
  }
}

void TFormShowFileC::keyPressEvent(QKeyEvent* event) {
  if (!FormKeyDown(event->key(), event->modifiers())) QMainWindow::keyPressEvent(event);
}

bool TFormShowFileC::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (FormKeyDown(key->key(), key->modifiers())) return true;
    if (watched == edNPage) {
      // edNPageKeyPress: only digits are typed.
      const QString text = key->text();
      const bool typed = !text.isEmpty() && text.at(0).isPrint();
      const bool digit = typed && text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
      if (key->key() == Qt::Key_Backspace || (typed && !digit)) {
        Ui().Beep();
        return true;
      }
    }
  }
  if (watched == edNPage && event->type() == QEvent::MouseButtonDblClick) {
    edNPageDblClick();
    return true;
  }
  if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
    // One line a notch of the wheel, as in the editor (finer wheels add up to a notch).
    wheelRest_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
    const int notches = wheelRest_ / 120;
    wheelRest_ -= notches * 120;
    if (notches != 0) ScrollLines(-notches);
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- Page turning ----

// The arrows turn to the page before or after the one in the field and show it. Pages stand on
// the image where the drawing pass put them (only the chosen ones, each in an area of its own),
// so the field goes to the top of the page's area, as a link to the page does, and the arrows
// pass over pages not shown.
void TFormShowFileC::tbPrevClick() { TurnPage(-1); }

void TFormShowFileC::tbNextClick() { TurnPage(1); }

void TFormShowFileC::TurnPage(int step) {
  int page = 0;
  if (!FieldPage(page) || page < 1 || page > SpecScreen().PageCount) return;
  const int to = SpecShownPageNear(page, step);
  if (to == 0) return;
  ShowPageNumber(to);
  SetScrollTop(SpecPageScrollTop(to));
}

void TFormShowFileC::edNPageDblClick() {
  int page = 0;
  if (!FieldPage(page) || page < 1 || page > SpecScreen().PageCount) return;
  const int top = SpecPageScrollTop(page);
  if (top >= 0) SetScrollTop(top);
}

// ---- The mouse over the pages ----

void TFormShowFileC::ImageMouseMove(int x, int y) {
  const std::vector<int> hits = SpecLinksAt(x, y);
  Image->setCursor(hits.empty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void TFormShowFileC::ImageDblClick() { ZoomLineArmed = true; }

void TFormShowFileC::TouchLink(TLink* link, bool pressed) {
  link->Load();
  SpecCurrentLink = link;
  link->LinkColor = pressed ? link->ALinkColor : link->VLinkColor;
  link->Paint();
  Image->update();
}

void TFormShowFileC::ImageMouseDown(Qt::MouseButton button, int x, int y) {
  SpecLinkPressed = false;
  if (ZoomLineArmed) {
    ZoomLineArmed = false;
    ZoomLineY = y;
    if (SpecZoomFormulaLine) SpecZoomFormulaLine(y);
    else ShowMsg(TranslateStr("Окно увеличения строки недоступно"), 1);
    return;
  }
  // Overlapping links are all pressed; the last one is the current link.
  for (int index : SpecLinksAt(x, y)) {
    TLink* link = button == Qt::LeftButton ? FindSpecLink(Image, index) : nullptr;
    if (!link) continue;
    SpecLinkPressed = true;
    TouchLink(link, true);
  }
}

void TFormShowFileC::ImageClick() {
  if (SpecLinkPressed && SpecCurrentLink) SpecCurrentLink->Click();
}

void TFormShowFileC::ImageMouseUp(Qt::MouseButton button, int x, int y) {
  for (int index : SpecLinksAt(x, y)) {
    TLink* link = button == Qt::LeftButton ? FindSpecLink(Image, index) : nullptr;
    if (link) TouchLink(link, false);
  }
}

// ---- Toolbar ----

void TFormShowFileC::tbParmClick() { ShowFormSpecSetParams(SpecParamsOpener::Viewer); }

void TFormShowFileC::tbPrintClick() {
  const UiAnswer a = Ui().Ask(TranslateStr("Хотите распечатать все страницы?"), "Korvix", BtnYes | BtnNo, UiAnswer::Yes);
  if (a == UiAnswer::No) {
    // The user gives a range in the parameters window and presses "Печать" there.
    ParamsOnPrintTab(1);
    ShowFormSpecSetParams(SpecParamsOpener::Viewer);
    return;
  }
  ParamsOnPrintTab(0);
  if (PrintSpecSetPages) PrintSpecSetPages();
  else ShowMsg(TranslateStr("Печать спецнабора недоступна"), 1);
  RestoreSpecScreenLinkLists();
}

void TFormShowFileC::tbSaveClick() {
  if (ViewerWriteSpecSetPdf) ViewerWriteSpecSetPdf();
  else if (WriteSpecSetPdf) WriteSpecSetPdf();
  else ShowMsg(TranslateStr("Запись PDF-файла спецнабора недоступна"), 1);
  RestoreSpecScreenLinkLists();
}

void TFormShowFileC::tbHelpClick() {
  const std::string help = ProgramFile(InterfaceLang == "EN" ? "_spechelp_in.txt" : "_spechelp.txt");
  if (!FileExists(help)) {
    ShowMsg(TranslateStr("Нет файла справки") + ": " + help, 1);
    return;
  }
  ShowTextFile(help, TranslateStr("Справка: Просмотр документа спецнабора"), true);
}

// ---- Closing ----

void TFormShowFileC::CloseViewer(bool free) {
  freeing_ = free;
  // A hidden window gets no close event: it is closed here.
  if (isVisible()) close();
  else Closed();
}

void TFormShowFileC::closeEvent(QCloseEvent* event) {
  // The user's close while the viewer writes its PDF file or prints (the job lets the window
  // events through) stops the job as Esc does, the earlier file kept, and closes the window once
  // the job has returned and told its stop: nothing runs on unseen behind a closed viewer. A close
  // the program makes itself goes at once.
  if (event->spontaneous() && WorkAtHand()) {
    event->ignore();
    RequestProgramEnd(TProgramEnd::OtherWindowClosed);
    ::SpecSetAbort = true;
    if (!closeAfterWork_.isActive()) {
      closeLevel_ = QThread::currentThread()->loopLevel();
      closeAfterWork_.start(50);
    }
    return;
  }
  event->accept();
  Closed();
}

void TFormShowFileC::Closed() {
  // FormCloseQuery: the window always may close; its links and bookmarks go with it.
  DestroySpecLinkObjects(Image);
  ClearSpecScreenLinks();
  for (TStringList* list :
       {&SpecLinkTargets, &SpecLinkRectLeft, &SpecLinkRectRight, &SpecLinkRectTop, &SpecLinkRectBottom, &SpecLinkInfo})
    list->Clear();
  SpecRun().SpecBookmarks.Clear();
  SpecLinkPressed = ZoomLineArmed = false;
  if (SpecClearTableEditorChanged) SpecClearTableEditorChanged();
  // FormClose.
  if (freeing_) {
    ResetSpecRun();
    FreeFormSelectDocShow();
    deleteLater();
    if (FormShowFileC == this) FormShowFileC = nullptr;
  } else {
    if (FormShowFile2) FormShowFile2->SetPanelText(4, "");
  }
  if (FormShowFile2 && !freeing_) {
    if (FormShowFile2->isMinimized()) FormShowFile2->showNormal();
    FormShowFile2->activateWindow();
  }
}

// ---- Wiring ----

int SpecCambriaHintCounter = 10;

void InstallSpecSetCommands() {
  SpecSetGenerate = [](const std::string& workFile) {
    EnsureFormSpecSetParams();
    EnsureFormShowFileC();
    // Formula symbols may look wrong without the font; said at the first run and every tenth.
    int& cambriaHint = SpecCambriaHintCounter;
    const bool cambria = IsTrueTypeFontInstalled(SpecViewerImage::Canvas(), "Cambria");
    // The formula symbols are drawn in it where it is installed, else in the document's face.
    FormulaSymbolFace = cambria ? "Cambria" : "";
    if (!cambria) {
      if (cambriaHint % 10 == 0)
        ShowMsg(TranslateStr("Возможно некорректное отображение символов,") + "\r\n" +
                    TranslateStr("рекомендуется установить шрифт \"Cambria\""),
                4);
      ++cambriaHint;
    }
    GenerateSpecSet(workFile);
  };
  SpecSetShowParams = [] { ShowFormSpecSetParams(SpecParamsOpener::Editor); };
  CloseSpecialSetWindows = [] {
    FreeFormShowFileC();
    FreeFormSpecSetParams();
  };
  SpecShowPages = [](const std::string& status) { EnsureFormShowFileC()->ShowRun(status); };
  SpecOpenLinkTarget = [](const std::string& url) { return OpenInDesktop(QUrl(ToQt(url))); };
  SpecEditorStatusText = [](const std::string& text) {
    if (FormShowFile2) FormShowFile2->SetPanelText(4, text);
  };
  // The PDF writer and the print tell their pages where the user looks: the viewer in front, else
  // the editor.
  const auto outputStatus = [](const std::string& text) {
    if (FormShowFileC && FormShowFileC->isVisible())
      FormShowFileC->sbMesg->showMessage(ToQt(text));
    else if (FormShowFile2)
      FormShowFile2->SetPanelText(4, text);
  };
  SpecPdfStatus = outputStatus;
  SpecPrintStatus = outputStatus;
  SpecEditorFontPanel = [](const std::string& text) {
    if (FormShowFile2) FormShowFile2->SetPanelText(2, text);
  };
  SpecEditorGauge = [](int gauge, int position, int max) {
    if (!FormShowFile2) return;
    QProgressBar* bar = gauge == 1 ? FormShowFile2->ggSpecSet1 : FormShowFile2->ggSpecSet2;
    if (!bar) return;
    if (max <= 0) {
      bar->hide();
      return;
    }
    bar->setRange(1, std::max(max, 1));
    bar->setValue(std::max(position, 1));
    if (!bar->isVisible()) {
      bar->show();
      bar->raise();
    }
  };
}
