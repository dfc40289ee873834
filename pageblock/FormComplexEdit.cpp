#include "pageblock/FormComplexEdit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <array>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>

#include "context/BlockInfo.h"
#include "context/BoundaryRows.h"
#include "context/ContextLists.h"
#include "context/DebugTrace.h"
#include "context/FormContextSymbols.h"
#include "context/Substitution.h"
#include "foundation/ControlKeys.h"
#include "foundation/ControlStates.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FormMenu.h"
#include "foundation/FormOptions.h"
#include "foundation/FormSelectFile.h"
#include "foundation/FormShowFile1.h"
#include "foundation/GeneralOptions.h"
#include "foundation/HelpViewer.h"
#include "foundation/HintHandler.h"
#include "foundation/IniFile.h"
#include "foundation/InputHelpers.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramEnding.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/QtUiPort.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/Startup.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/UnsavedWork.h"
#include "foundation/WindowPlacement.h"
#include "foundation/WindowScale.h"
#include "foundation/WindowSlots.h"
#include "foundation/EditRec.h"
#include "pageblock/FormComplexEditBuild.h"
#include "pageblock/FormComplexEditScript.h"
#include "pageblock/PageCommands.h"
#include "pageblock/ScriptWriter.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormShowTask.h"
#include "pageblock/FormTest.h"
#include "pageblock/SelfTest.h"
#include "pageblock/RunDriver.h"

using namespace complexedit;

TFormComplexEdit* FormComplexEdit = nullptr;
std::function<void(TFormComplexEdit*, const std::string&, const std::string&)> FileOperPageAction;
const char* const FileOperWorkTypeShown = "WorkTypeShown";
std::function<bool(const std::string&, int, const std::string&)> FileOperBlockParam;
const TKeptStartState kKeptForTests(FileOperPageAction, FileOperBlockParam);

namespace {

std::vector<void (*)()>& CloseSteps() {
  static std::vector<void (*)()> steps;
  return steps;
}

// A top-level window of the program by its class name, when it exists.
QWidget* TopLevelNamed(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1StringView(name)) return w;
  return nullptr;
}

// The windows whose status bar shows the page block's long hints before the page's own, in order.
const char* const kHintWindows[] = {
    "TFormSelectFile",      "TFormQueryInfo",    "TFormEditOutdir",   "TFormTabUser",
    "TFormShowTask",        "TFormListChangeFiles", "TFormEditControl2", "TFormScriptEdit",
    "TFormArchFileOper",    "TFormDirFileOper",  "TFormChangeListExtn", "TFormPartListFiles",
    "TFormUpdateFile",      "TFormUpdateArch",   "TFormSentEMail",    "TFormCallWinExec",
    "TFormOptions",         "TFormProtdebug",    "TFormProtWork",     "TFormAbstractList",
};

// The work files the page block leaves in the program folder.
const char* const kWorkFiles[] = {kSystemRunWorkFile, kClipboardListFile, kSummaryFile,
                                  kBlockWorkFiles[0], kBlockWorkFiles[1], kBlockWorkFiles[2]};

const char* const kMonths[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                               "июля",   "августа", "сентября", "октября", "ноября", "декабря"};

}  // namespace

void RegisterComplexEditCloseStep(void (*step)()) { CloseSteps().push_back(step); }

// The application's events as the page block sees them: Esc for a running script or external
// process, the window's own keys, hints, and the application becoming active.
class TComplexEditAppEvents : public QObject {
 public:
  explicit TComplexEditAppEvents(TFormComplexEdit* form) : QObject(form), form_(form) {
    setObjectName(QStringLiteral("ApplicationEvents1"));
    qApp->installEventFilter(this);
  }
  ~TComplexEditAppEvents() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress: {
        // A key reaches the focus widget first (or the window without one); handle it once there.
        if (!watched->isWidgetType()) break;
        auto* w = static_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        if (focus ? w != focus : !w->isWindow()) break;
        auto* key = static_cast<QKeyEvent*>(event);
        if (form_->ApplicationEvents1Message(watched, key)) return true;
        if (w->window() == form_) form_->FormKeyDown(key);
        break;
      }
      case QEvent::ToolTip:
        if (watched->isWidgetType()) {
          auto* w = static_cast<QWidget*>(watched);
          if (w->window() == form_)
            return form_->ApplicationEvents1ShowHint(w, static_cast<QHelpEvent*>(event)->globalPos());
        }
        break;
      case QEvent::ApplicationStateChange:
        if (watched == qApp && QGuiApplication::applicationState() == Qt::ApplicationActive)
          form_->ApplicationEvents1Activate();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  TFormComplexEdit* form_;
};

TFormComplexEdit* GetFormComplexEdit() {
  if (!FormComplexEdit) FormComplexEdit = new TFormComplexEdit;
  return FormComplexEdit;
}

void ActivateComplexEditTab(int index) {
  if (!FormComplexEdit || index < 0 || index > 4) return;
  QTabWidget* tabs = FormComplexEdit->pcComplexEdit;
  if (!tabs->isTabVisible(index))
    for (int i = 0; i < tabs->count(); ++i) tabs->setTabVisible(i, true);
  tabs->setCurrentIndex(index);
}

namespace {

// The information block function's status line on the page block: the context page's status bar.
class TPageBlockInfoStatus : public TBlockInfoStatus {
 public:
  std::string Text() override {
    return FormComplexEdit ? FromQt(FormComplexEdit->sbMesg_0->currentMessage()) : std::string();
  }
  void Show(const std::string& text) override {
    if (!FormComplexEdit) return;
    FormComplexEdit->sbMesg_0->showMessage(ToQt(text));
    FormComplexEdit->sbMesg_0->repaint();
  }
};
TPageBlockInfoStatus PageBlockInfoStatus;

// The query file the page names is the user's work in hand: no folder emptied for an output takes
// it.
const TFilesInUseEntry kQueryFileInUse([] {
  std::vector<std::string> files;
  if (!FormComplexEdit || !FormComplexEdit->cmbQuery_0) return files;
  const std::string box = FromQt(FormComplexEdit->cmbQuery_0->currentText());
  if (!Trim(box).empty() && !IsQueryPickEntry(box) && !IsQueryDataBaseEntry(box)) files.push_back(QueryFilePath(box));
  return files;
});

}  // namespace

TFormComplexEdit::TFormComplexEdit(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("TFormComplexEdit"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle(ToQt(TranslateStr("Korvix - комплексное редактирование каталогов и файлов")));
  setWindowIcon(KorvixIcon());
  // The pages were laid out for a small face; the window keeps it so all six fit 621 x 544.
  QFont small = font();
  small.setPointSizeF(8);
  setFont(small);
  FormCreate();
  InstallLayoutKeys(this);
  // The window's close keeps the pages' settings and a context table of one to three rows in
  // "Korvix.ini" without a question, and asks about a larger table not saved in a query file;
  // every other end of the program does the same, or keeps that table in a recovery query file.
  unsavedWork_ = std::make_unique<TUnsavedWorkEntry>(TUnsavedWork{
      this, [] { return true; },
      [this] {
        if (HoldsUnsavedQuery()) ShowInFront(this);
        if (!AskAboutUnsavedQuery()) return false;
        SaveComplexEditSettings();
        return true;
      },
      [this] {
        std::string before, after;
        const std::string ini = ProgramFile("Korvix.ini");
        (void)ReadWholeFile(ini, before);
        SaveComplexEditSettings();
        // Named only when the settings read back hold the rows the table holds.
        if (ReadWholeFile(ini, after) && after != before) {
          const std::string what = TranslateStr("Таблица контекстов и параметры Страничного блока");
          if (SettingsHoldTheRows())
            TellKept(what, ini);
          else
            TellNotKept(what, TranslateStr("записанный файл настроек не совпал с таблицей при чтении"));
        }
        KeepUnsavedQuery();
      }});
}

TFormComplexEdit::~TFormComplexEdit() {
  ClearApplicationHintHandler(this);
  if (FormComplexEdit == this) FormComplexEdit = nullptr;
  if (!FormComplexEdit && InfoStatusPageBlock == &PageBlockInfoStatus) InfoStatusPageBlock = nullptr;
}

void TFormComplexEdit::FormCreate() {
  BuildFrame();
  BuildReplacePage(0);
  BuildContextTable();
  BuildReplacePage(1);
  BuildReplacePage(2);
  BuildListPage();
  BuildFilePage();
  BuildNumberPage();
  ConnectPageChanges();
  ConnectRunPages();

  ReadGeneralOptions();
  ArchiveCells.Clear();
  LineRangeFirst = 1;
  LineRangeLast = -1;
  // The controls that follow a choice show it from the start, with the stored settings or none.
  if (!NoSessionSave) LoadComplexEditSettings();
  else FollowPageChoices();
  if (ScaleWindows) {
    ScaleForm(this, ScaleLarge);
    Image1->setFixedSize(34, 34);
    // The columns, a fifth wider, fill the grid (FitTaskColumns).
    FitTaskColumns();
  }
  TListRest.Clear();
  resize(std::max(sizeHint().width(), 621), std::max(sizeHint().height(), 544));
  created_ = true;
  InfoStatusPageBlock = &PageBlockInfoStatus;
}

void TFormComplexEdit::BuildFrame() {
  pcComplexEdit = Named(new QTabWidget(this), "pcComplexEdit");
  pcComplexEdit->setUsesScrollButtons(false);
  struct Page {
    QWidget** sheet;
    QStatusBar** status;
    const char* name;
    const char* statusName;
    const char* caption;
  };
  const Page pages[] = {
      {&tsConvCntx, &sbMesg_0, "tsConvCntx", "sbMesg_0", "Замена контекстов"},
      {&tsConvSymb, &sbMesg_1, "tsConvSymb", "sbMesg_1", "Замена кодов"},
      {&tsConvCase, &sbMesg_2, "tsConvCase", "sbMesg_2", "Замена регистра"},
      {&tsListFile, &sbMesg_3, "tsListFile", "sbMesg_3", "Создание списков"},
      {&tsOperFile, &sbMesg_4, "tsOperFile", "sbMesg_4", "Файловые операции"},
      {&tsNumbSyst, &sbMesg_5, "tsNumbSyst", "sbMesg_5", "Перевод"},
  };
  for (const Page& p : pages) {
    *p.sheet = Named(new QWidget(pcComplexEdit), p.name);
    (*p.sheet)->setMouseTracking(true);
    (*p.sheet)->installEventFilter(this);
    pcComplexEdit->addTab(*p.sheet, ToQt(TranslateStr(p.caption)));
    *p.status = Named(new QStatusBar(*p.sheet), p.statusName);
    (*p.status)->setSizeGripEnabled(false);
  }
  // Pages 0 to 2 show a run's progress in two panels, the second 80 pixels wide.
  for (QStatusBar* bar : {sbMesg_0, sbMesg_1, sbMesg_2}) {
    auto* first = new QLabel(bar);
    first->setObjectName(bar->objectName() + QStringLiteral("Panel0"));
    auto* second = new QLabel(bar);
    second->setObjectName(bar->objectName() + QStringLiteral("Panel1"));
    second->setFixedWidth(80);
    bar->addWidget(first, 1);
    bar->addWidget(second);
    first->hide();
    second->hide();
  }
  connect(pcComplexEdit, &QTabWidget::currentChanged, this, [this] {
    if (created_) ActivateComplexEditPage();
  });

  bbHelp = Button(this, "bbHelp", "Помощь");
  bbOptions = Button(this, "bbOptions", "Настройки");
  bbCancel = Button(this, "bbCancel", "Завершить работу");
  bbTest = Button(this, "bbTest", "Тст");
  bbEditFile = Button(this, "bbEditFile", "Редактор файлов");
  sbScript = Named(new QToolButton(this), "sbScript");
  sbScript->setCheckable(true);
  sbScript->setFixedSize(76, 25);
  DrawScriptButton();
  ggScript = Named(new QProgressBar(this), "ggScript");
  ggPgEdit = Named(new QProgressBar(this), "ggPgEdit");
  for (QProgressBar* g : {ggScript, ggPgEdit}) {
    g->setRange(0, 100);
    g->setValue(0);
    g->setTextVisible(false);
    g->setFixedHeight(12);
    // The gauges are as wide as the place of "Завершить работу", whatever their own width.
    g->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The gauges show only while a run or a script runs.
    g->hide();
  }
  // Hidden for a gauge, the button keeps its place for it.
  QSizePolicy cancelPolicy = bbCancel->sizePolicy();
  cancelPolicy.setRetainSizeWhenHidden(true);
  bbCancel->setSizePolicy(cancelPolicy);
  Image1 = Named(new QLabel(this), "Image1");
  Image1->setFixedSize(32, 32);
  Image1->installEventFilter(this);

  // Timer1: the window follows the mouse while the left button is held on it.
  Timer1 = (new TWindowDragTimer(this))->Timer1;
  Timer2 = Named(new QTimer(this), "Timer2");
  Timer2->setSingleShot(true);
  Timer2->setProperty("Tag", 0);
  connect(Timer2, &QTimer::timeout, this, &TFormComplexEdit::Timer2Timer);
  Timer3 = Named(new QTimer(this), "Timer3");
  Timer3->setInterval(1000);
  connect(Timer3, &QTimer::timeout, this, &TFormComplexEdit::Timer3Timer);
  ApplicationEvents1 = new TComplexEditAppEvents(this);
  // The enlarged table shows and hides this page's mismatch indicator.
  ShowTableMismatch = [](bool visible) {
    if (FormComplexEdit) FormComplexEdit->shCol_0->setVisible(visible);
  };

  connect(bbHelp, &QPushButton::clicked, this, &TFormComplexEdit::bbHelpClick);
  connect(bbOptions, &QPushButton::clicked, this, &TFormComplexEdit::bbOptionsClick);
  connect(bbCancel, &QPushButton::clicked, this, &TFormComplexEdit::bbCancelClick);
  connect(bbEditFile, &QPushButton::clicked, this, &TFormComplexEdit::bbEditFileClick);
  connect(bbTest, &QPushButton::clicked, this, &TFormComplexEdit::bbTestClick);
  connect(sbScript, &QToolButton::clicked, this, [this] { ScriptButtonClick(this); });
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, &TFormComplexEdit::bbHelpClick);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Image1);
  bottom->addWidget(sbScript);
  // The buttons keep their own widths at the row's right end.
  bottom->addStretch(1);
  for (QPushButton* b : {bbTest, bbEditFile, bbOptions, bbHelp}) bottom->addWidget(b);
  // A run's and a script's gauges stand in the place of "Завершить работу", one above the other,
  // so that no other button moves when they come or go.
  auto* cancelPlace = new QGridLayout;
  cancelPlace->addWidget(bbCancel, 0, 0);
  auto* gauges = new QVBoxLayout;
  gauges->addWidget(ggScript);
  gauges->addWidget(ggPgEdit);
  cancelPlace->addLayout(gauges, 0, 0);
  bottom->addLayout(cancelPlace);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(6, 6, 6, 6);
  lay->addWidget(pcComplexEdit, 1);
  lay->addLayout(bottom);
}

QWidget* TFormComplexEdit::PageSheet(int page) const {
  const std::array<QWidget*, 6> sheets = {tsConvCntx, tsConvSymb, tsConvCase, tsListFile, tsOperFile, tsNumbSyst};
  return page >= 0 && page < 6 ? sheets[static_cast<size_t>(page)] : nullptr;
}

void TFormComplexEdit::DrawScriptButton() {
  QPixmap glyph(sbScript->size());
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  QFont f(QStringLiteral("Times New Roman"));
  f.setBold(true);
  f.setPixelSize(static_cast<int>((ScaleWindows ? 11 : 10) * logicalDpiY() / 72.0));
  p.setFont(f);
  p.drawText(QRect(0, 2, glyph.width(), glyph.height() - 2), Qt::AlignCenter, ToQt(TranslateStr("Сценарий")));
  p.end();
  sbScript->setIcon(QIcon(glyph));
  sbScript->setIconSize(glyph.size());
}

void TFormComplexEdit::ShowGauge(QProgressBar* gauge, bool on) {
  gauge->setVisible(on);
  bbCancel->setVisible(ggPgEdit->isHidden() && ggScript->isHidden());
}

int TFormComplexEdit::ActivePage() const { return pcComplexEdit->currentIndex(); }

QStatusBar* TFormComplexEdit::PageStatusBar(int page) const {
  const std::array<QStatusBar*, 6> bars = {sbMesg_0, sbMesg_1, sbMesg_2, sbMesg_3, sbMesg_4, sbMesg_5};
  return page >= 0 && page < 6 ? bars[static_cast<size_t>(page)] : nullptr;
}

namespace {
QLabel* Panel(const QStatusBar* bar, int panel) {
  return bar ? bar->findChild<QLabel*>(bar->objectName() + QStringLiteral("Panel%1").arg(panel)) : nullptr;
}
}  // namespace

void TFormComplexEdit::ShowPageStatus(int page, const std::string& text) {
  QStatusBar* bar = PageStatusBar(page);
  if (!bar) return;
  for (int i = 0; i < 2; ++i)
    if (QLabel* l = Panel(bar, i)) l->hide();
  if (text.empty())
    bar->clearMessage();
  else
    bar->showMessage(ToQt(text));
}

void TFormComplexEdit::ShowPagePanels(int page, const std::string& first, const std::string& second) {
  QStatusBar* bar = PageStatusBar(page);
  QLabel* p0 = Panel(bar, 0);
  QLabel* p1 = Panel(bar, 1);
  if (!p0 || !p1) {
    ShowPageStatus(page, first);
    return;
  }
  bar->clearMessage();
  p0->setText(ToQt(first));
  p1->setText(ToQt(second));
  p0->show();
  p1->show();
}

bool TFormComplexEdit::PageStatusShowsPanels(int page) const {
  const QLabel* p0 = Panel(PageStatusBar(page), 0);
  return p0 && !p0->isHidden();
}

std::string TFormComplexEdit::PagePanelText(int page, int panel) const {
  const QLabel* p = Panel(PageStatusBar(page), panel);
  return p ? FromQt(p->text()) : std::string();
}

std::string TFormComplexEdit::PageStatusText(int page) const {
  const QStatusBar* bar = PageStatusBar(page);
  return bar ? FromQt(bar->currentMessage()) : std::string();
}

void TFormComplexEdit::SetCaptionKey(QWidget* control, const std::string& russian) {
  if (!control) return;
  control->setProperty("CaptionKey", QByteArray::fromStdString(russian));
  if (auto* group = qobject_cast<QGroupBox*>(control))
    group->setTitle(ToQt(" " + TranslateStr(russian) + " "));
  else if (auto* label = qobject_cast<QLabel*>(control))
    label->setText(ToQt(TranslateStr(russian)));
  else if (auto* button = qobject_cast<QAbstractButton*>(control))
    button->setText(ToQt(TranslateStr(russian)));
}

std::string TFormComplexEdit::CaptionKey(const QWidget* control) const {
  if (!control) return {};
  const QVariant key = control->property("CaptionKey");
  if (key.isValid()) return key.toByteArray().toStdString();
  if (auto* group = qobject_cast<const QGroupBox*>(control)) {
    std::string t = FromQt(group->title());
    if (!t.empty() && t.front() == ' ') t.erase(0, 1);
    if (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
  if (auto* label = qobject_cast<const QLabel*>(control)) return FromQt(label->text());
  return {};
}

void TFormComplexEdit::ShowTabsOf(const std::vector<std::string>& hiddenTabs) {
  int first = -1;
  for (int i = 0; i < pcComplexEdit->count(); ++i) {
    const std::string name = pcComplexEdit->widget(i)->objectName().toStdString();
    bool hide = false;
    for (const std::string& h : hiddenTabs) hide = hide || h == name;
    pcComplexEdit->setTabVisible(i, !hide);
    if (!hide && first < 0) first = i;
  }
  if (first >= 0) pcComplexEdit->setCurrentIndex(first);
}

// ---- Showing, activating ----

void TFormComplexEdit::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  GridEditCol = 1;
  GridEditRow = 1;
  // The saved tab counts among the shown tabs only: in "LED" 0 is the list page, 1 the
  // file-operation page.
  int wanted = 0;
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    wanted = ini.ReadInteger("ConvCntx", "FCEInd", 0);
  }
  for (int i = 0, shown = 0; i < pcComplexEdit->count(); ++i) {
    if (!pcComplexEdit->isTabVisible(i)) continue;
    if (shown++ == wanted) {
      pcComplexEdit->setCurrentIndex(i);
      break;
    }
  }
  ActivateComplexEditPage();
}

void TFormComplexEdit::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    // FormActivate
    ActivateComplexEditPage();
    if (!Timer3->isActive()) {
      Timer3->start();
      Timer3Timer();
    }
    if (InterfaceLang == "EN") TranslateForm(this);
  } else if (event->type() == QEvent::WindowStateChange) {
    if (isMinimized()) {
      // With the enlarged windows a script or a prepared run keeps the window on the screen.
      if (ScaleWindows && (ScriptRunning || StartBoundaryPending)) {
        QTimer::singleShot(0, this, [this] { showNormal(); });
        return;
      }
      // A minimised page block takes the whole program down with it.
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && !w->isMinimized()) w->showMinimized();
    } else if (auto* old = static_cast<QWindowStateChangeEvent*>(event);
               old->oldState() & Qt::WindowMinimized) {
      // Restored: the file editor comes back with it.
      if (QWidget* editor = TopLevelNamed("TFormShowFile2"); editor && editor->isMinimized()) editor->showNormal();
    }
  }
}

void TFormComplexEdit::ActivateComplexEditPage() {
  const int page = ActivePage();
  QWidget* first = nullptr;
  switch (page) {
    case 0: first = cmbInpText_0; break;
    case 1: first = cmbInpText_1; break;
    case 2: first = cmbInpText_2; break;
    case 3: first = cmbListSourse_3; break;
    case 4: first = cmbWorkType_4; break;
    default: break;
  }
  // The grid's in-place editor keeps the focus: a click on a cell of an inactive window opens the
  // editor before the desktop activates the window, and the text typed next belongs to the cell.
  const bool editingCell = page == 0 && edTask_0->isVisible() && focusWidget() == edTask_0;
  if (first && first->isEnabled() && !editingCell) first->setFocus();
  if (QStatusBar* bar = PageStatusBar(page)) bar->clearMessage();
  if (page == 3) UpdateLevelControls();
  if (page == 4) {
    const int type = cmbWorkType_4->currentIndex();
    SetGroupCaptionBlack(gbListType_4, type == 0);
    SetGroupCaptionBlack(gbFileOper_4, type == 2);
    SetGroupCaptionBlack(gbDirOper_4, type == 2);
    lbRef_4->setVisible(type == 1);
    lbRef1_4->setVisible(type == 1);
    if (type == 2) {
      edOutdir_4->setText(ToQt(TranslateStr("Для работы с файлами не задается")));
      edInpdir_4->setText(ToQt(TranslateStr("Для работы с каталогами не задается")));
    }
  }
}

// ---- Hover drop-downs ----

void TFormComplexEdit::HoverDropDown(QWidget* container, const QPoint& pos) {
  static const std::pair<const char*, int> kCodes[] = {
      {"cmbInpText_0", 10}, {"cmbInpText_1", 11}, {"cmbInpText_2", 12},    {"cmbOutText_0", 20},
      {"cmbOutText_1", 21}, {"cmbOutText_2", 22}, {"cmbListSourse_3", 13}, {"cmbWorkType_4", 14},
      {"cmbViewProt_0", 30}, {"cmbViewProt_1", 31}, {"cmbViewProt_2", 32}};
  for (const auto& [name, code] : kCodes) {
    auto* box = container->findChild<QComboBox*>(QLatin1StringView(name));
    if (!box || !box->isVisible() || !box->isEnabled()) continue;
    // Codes 30 to 32 belong to the output group boxes, the others to the tab sheets.
    const bool groupCode = code >= 30;
    if (groupCode != (qobject_cast<QGroupBox*>(container) != nullptr)) continue;
    const QPoint topLeft = box->mapTo(container, QPoint(0, 0));
    const QRect r(topLeft, box->size());
    if (pos.x() < r.left() || pos.x() > r.left() + r.width() || pos.y() < r.top() || pos.y() > r.top() + r.height())
      continue;
    if (hoverDropped_ == box && box->view()->isVisible()) return;
    box->showPopup();
    hoverDropped_ = box;
    Timer2->setProperty("Tag", code);
    Timer2->start(2000);
    return;
  }
}

void TFormComplexEdit::Timer2Timer() {
  if (hoverDropped_) hoverDropped_->hidePopup();
  hoverDropped_ = nullptr;
  Timer2->stop();
  Timer2->setInterval(0);
  Timer2->setProperty("Tag", 0);
}

// ---- Clock ----

void TFormComplexEdit::Timer3Timer() {
  const QTime now = QTime::currentTime();
  DrawClock(now.msecsSinceStartOfDay() / 86400000.0);
}

void TFormComplexEdit::DrawClock(double t) {
  QPixmap face(ToQt(ProgramFile("_clock.bmp")));
  if (face.isNull()) {
    face = QPixmap(Image1->size());
    face.fill(palette().color(QPalette::Window));
  }
  QPainter p(&face);
  p.setRenderHint(QPainter::Antialiasing);
  const int cx = face.width() / 2;
  const int cy = face.height() / 2;
  struct Hand {
    double marks;
    int length;
    QColor colour;
    int width;
  };
  const Hand hands[] = {{15 - 120 * t, cx - 8, Qt::gray, 2},
                        {15 - 1440 * t, cx - 4, Qt::gray, 2},
                        {15 - 86400 * t, cx - 2, Qt::red, 1}};
  for (const Hand& h : hands) {
    // A minute mark is 6 degrees, counted counter-clockwise from three o'clock.
    const double a = std::round(h.marks) * 6 * std::numbers::pi / 180;
    p.setPen(QPen(h.colour, h.width));
    p.drawLine(cx, cy, cx + static_cast<int>(std::lround(h.length * std::cos(a))),
               cy - static_cast<int>(std::lround(h.length * std::sin(a))));
  }
  p.end();
  Image1->setPixmap(face);
}

// ---- Hints ----

void TFormComplexEdit::ShowLongHint(const std::string& hint) {
  const std::string text = TranslateStr(hint);
  if (text.find("Редактирование:") != std::string::npos) return;
  for (const char* name : kHintWindows) {
    QWidget* w = TopLevelNamed(name);
    if (!w || !w->isVisible()) continue;
    if (auto* bar = w->findChild<QStatusBar*>()) {
      if (text.empty())
        bar->clearMessage();
      else
        bar->showMessage(ToQt(text));
    }
    return;
  }
  ShowPageStatus(ActivePage(), text);
}

void TFormComplexEdit::InstallHintHandler() {
  if (ApplicationHintOwner() == this) return;
  SetApplicationHintHandler(this, [this](QWidget* window, const std::string& hint) {
    for (const char* name : kHintWindows)
      if (window->objectName() == QLatin1String(name)) {
        ShowLongHint(hint);
        return true;
      }
    return false;
  });
}

bool TFormComplexEdit::event(QEvent* event) {
  // The mouse over the window makes its handler the application's.
  if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) InstallHintHandler();
  if (event->type() == QEvent::StatusTip) {
    ShowLongHint(FromQt(static_cast<QStatusTipEvent*>(event)->tip()));
    return true;
  }
  return QWidget::event(event);
}

bool TFormComplexEdit::ApplicationEvents1ShowHint(QWidget* control, const QPoint& globalPos) {
  std::string text;
  if (auto* bar = qobject_cast<QStatusBar*>(control)) {
    for (int page = 0; page < 3; ++page)
      if (bar == PageStatusBar(page)) text = PageStatusShowsPanels(page) ? PagePanelText(page, 0) : PageStatusText(page);
  } else if (control == Image1) {
    // Today in the long form: day, month (translated), year and the rest (translated).
    const QDate d = QDate::currentDate();
    text = std::to_string(d.day()) + " " + TranslateStr(kMonths[d.month() - 1]) + " " + std::to_string(d.year()) +
           " " + TranslateStr("г.");
  } else {
    text = ShowTruncatedTextHint(control);
    if (text.empty()) text = TranslateStr(FromQt(control->toolTip()));
  }
  if (text.empty()) return false;
  QToolTip::showText(globalPos, ToQt(text), control);
  return true;
}

// ---- Keys ----

void TFormComplexEdit::FormKeyDown(QKeyEvent* key) {
  if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return;
  if (TopLevelNamed("TFormCallWinExec")) {
    EscPressed = true;
    return;
  }
  if (!EDR) return;
  const int page = ActivePage();
  if (page <= 2) {
    if (PageStatusShowsPanels(page) || ScriptRunning) EDR->StopRequested = true;
  } else if (page <= 4) {
    EDR->StopRequested = true;
  }
}

bool TFormComplexEdit::ApplicationEvents1Message(QObject* receiver, QKeyEvent* key) {
  if (key->key() != Qt::Key_Escape) return false;
  if (!ScriptRunning && !TopLevelNamed("TFormCallWinExec")) return false;
  // A question or message box the program shows takes its own Esc, as it does in a run of the
  // page: Esc on the question about a UTF-8 file leaves that file and the replay goes on.
  if (KeyForMessageBox(receiver)) return false;
  ScriptStopRequest = true;
  EscPressed = true;
  return true;
}

void TFormComplexEdit::ApplicationEvents1Activate() {
  QWidget* step = TopLevelNamed("TFormEditControl2");
  if (!step || !step->isMinimized()) return;
  step->showNormal();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMessageBox*>(w) && w->isVisible()) {
      w->raise();
      break;
    }
  }
}

// ---- Small buttons ----

void TFormComplexEdit::bbCancelClick() { close(); }

void TFormComplexEdit::bbHelpClick() {
  ShowHelp(ProgramFile(InterfaceLang == "EN" ? "Korvix_in.chm" : "Korvix.chm"));
}

void TFormComplexEdit::bbOptionsClick() {
  if (IsHourglassCursor() || Ui().IsBusy()) return;
  TFormOptions* options = GetFormOptions();
  // The protocol settings belong to the page block's runs unless the file editor is open.
  if (!(FileEditorOpen && FileEditorOpen())) {
    options->gbOptProt->setEnabled(true);
    options->rbOptProt0->setEnabled(true);
    options->rbOptProt1->setEnabled(true);
    options->lbProt->setEnabled(true);
    options->seProt->setEnabled(true);
    options->gbOptProt->setStyleSheet(QString());
  } else {
    options->gbOptProt->setEnabled(false);
    options->lbProt->setEnabled(false);
    options->seProt->setEnabled(false);
  }
  int result;
  do {
    result = options->exec();
  } while (result == mrIgnore && FormOptions);
  if (FormOptions && (result == mrOk || result == mrCancel || result == QDialog::Rejected))
    FormOptions->CloseWithResult(mrAbort);
}

void TFormComplexEdit::bbProtocClick() {
  if (ScriptProtocolOn) {
    const std::string q =
        TranslateStr("Был сеанс редактирования по сценарию.") + "\r\n" + TranslateStr("Показать протокол прохождения сценария?");
    if (Ui().Ask(q, "Korvix", BtnYes | BtnNo, UiAnswer::Yes) == UiAnswer::Yes) {
      ShowScriptProtocol();
      return;
    }
  }
  ShowWorkProtocol();
}

void TFormComplexEdit::bbShowProt_3Click() { ShowWorkProtocol(); }

// "Тст": the self-test window, modally, unless it is already shown. The tests show the context
// page, replay scripts that fill the pages' controls, load their query tables and build file
// lists of their own: when the test window closes, the page block shows the user's page, every
// control of its pages as it was (the query file's name too, which no setting keeps), the table
// and the lists again. The tests' runs write protocols of their own: the user's come back too.
void TFormComplexEdit::bbTestClick() {
  const THeld held(this);
  TFormTest* test = GetFormTest();
  if (test->isVisible()) return;
  const int tab = pcComplexEdit->currentIndex();
  std::array<bool, 5> tabShown{};
  for (int page = 0; page < 5; ++page) tabShown[static_cast<size_t>(page)] = pcComplexEdit->isTabVisible(page);
  const std::function<void()> pagesBack = KeepPages();
  const std::function<void()> listsBack = SelfTestKeepFileLists ? SelfTestKeepFileLists() : nullptr;
  const std::function<void()> protocolsBack = KeepRunProtocols();
  // A script being recorded goes on afterwards, its button as it was; nothing the tests do is
  // recorded (their replays end a recording for their own time).
  const bool recording = ScriptRecording;
  const std::string scriptFile = ScriptFileName;
  const int macroCounter = ScriptMacroCounter;
  const QIcon scriptFace = sbScript->icon();
  const QSize scriptFaceSize = sbScript->iconSize();
  ScriptRecording = false;
  test->exec();
  protocolsBack();
  if (FormComplexEdit != this) return;
  if (recording) {
    ScriptRecording = true;
    ScriptFileName = scriptFile;
    ScriptMacroCounter = macroCounter;
    sbScript->setChecked(true);
    sbScript->setIcon(scriptFace);
    sbScript->setIconSize(scriptFaceSize);
  }
  pagesBack();
  for (int page = 0; page < 5; ++page) pcComplexEdit->setTabVisible(page, tabShown[static_cast<size_t>(page)]);
  pcComplexEdit->setCurrentIndex(tab);
  if (listsBack) listsBack();
  ActivateComplexEditPage();
}

std::function<void()> TFormComplexEdit::KeepPages() {
  auto pages = std::make_shared<std::array<TControlStates, 6>>();
  std::array<bool, 5> changed{};
  for (int page = 0; page < 5; ++page) changed[static_cast<size_t>(page)] = PageSettingsChanged[page];
  for (int page = 0; page < pcComplexEdit->count() && page < 6; ++page)
    (*pages)[static_cast<size_t>(page)].Take(pcComplexEdit->widget(page), {sgTask_0, edTask_0});
  const ContextTable table = TaskTable();
  return [this, pages, changed, table] {
    for (const TControlStates& page : *pages) page.PutBack();
    for (int page = 0; page < 5; ++page) PageSettingsChanged[page] = changed[static_cast<size_t>(page)];
    SetTaskTable(table);
  };
}

void TFormComplexEdit::bbEditFileClick() {
  if (IsHourglassCursor()) return;
  SaveComplexEditSettings();
  // The editor stands in for the page block, which comes back when the editor closes; without an
  // editor the page block stays.
  QWidget* editor = ShowFileEditorWindow ? ShowFileEditorWindow() : nullptr;
  if (!editor) return;
  // The editor serves the page block: its context tables through the menu "&Блок-редактор".
  if (SetFileEditorBlockMode) SetFileEditorBlockMode();
  StandInFor(this, editor);
}

void TFormComplexEdit::bbUpdateFile1Click() {
  TFormSelectFile* picker = GetSelectFileForm();
  picker->bbOK->hide();
  picker->ShowTools(true);
  picker->resize(picker->width(), ScaleWindows ? 554 : 494);
  picker->exec();
  if (FormSelectFile) {
    picker->resize(picker->width(), ScaleWindows ? 484 : 424);
    picker->ShowTools(false);
    picker->bbOK->show();
    CloseSelectFileForm();
  }
}

void TFormComplexEdit::AddComboTemplate(const std::string& name) {
  if (auto* box = findChild<QComboBox*>(QString::fromStdString(name))) HandleHistoryComboKey(box, Qt::Key_Return, Qt::NoModifier, 3);
}

void TFormComplexEdit::DeleteComboTemplate(const std::string& name) {
  if (auto* box = findChild<QComboBox*>(QString::fromStdString(name))) HandleHistoryComboKey(box, Qt::Key_Delete, Qt::AltModifier, 3);
}

// ---- Closing ----

bool TFormComplexEdit::FormCloseQuery() {
  // A step of a run or a script is working, or a list build (the close came through its event
  // pumping): the run record it works on cannot be freed under it. The work stops as Esc stops
  // it, a run told as the window's close; the window stays.
  if (EditRunActive() || ScriptRunning || WorkAtHand()) {
    StopWorkByClose();
    return false;
  }
  if (!AskAboutUnsavedQuery()) return false;
  std::string target;
  if (AskSaveProtocol) {
    const std::string q =
        TranslateStr("Был создан протокол редактирования.") + "\r\n" + TranslateStr("Сохранить его перед выходом?");
    const UiAnswer a = Ui().Ask(q, "Korvix", BtnYes | BtnNo | BtnCancel, UiAnswer::Yes);
    if (a == UiAnswer::Cancel) {
      // The window stays: the table let go just now is asked about at its next close.
      queryLetGo_.clear();
      return false;
    }
    if (a != UiAnswer::Yes ||
        !Ui().ChooseSaveFile(TranslateStr("Выбор файла для записи"), TranslateStr("Все файлы (*.*)|*.*"), target))
      target.clear();
  }
  // The protocol saved below then holds the stop's own lines, which tell the close.
  if (EDR) EDR->StopByClose = true;
  EndWaitingRun();
  if (!target.empty()) {
    // The copy goes through a temporary file: the old target stays whole until the new one is in place.
    std::string bytes;
    if (!ReadWholeFile(ProgramFile(kWorkProtocolFile), bytes))
      ShowMsg(TranslateStr("Файл не существует") + "\r\n" + ProgramFile(kWorkProtocolFile), 2);
    else if (!WriteFileAtomic(target, bytes)) ReportFileNotWritten(target, errno);
  }
  SaveComplexEditSettings();
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    if (NoSessionSave) {
      ini.WriteInteger("TabUser", "UInpcodeInd", 0);
      ini.WriteInteger("TabUser", "UOutcodeInd", 0);
      ini.WriteString("TabUser", "TabtransTxt", TranslateStr("Выбор в диалоге"));
      ini.WriteInteger("TabUser", "TabtransInd", 0);
      for (const char* key : {"LRead", "LWrite", "RRead", "RWrite"}) ini.WriteBool("UpdateFile", key, false);
    }
    ini.WriteString("Options", "LangIntrfPrev", InterfaceLang);
    if (!ini.UpdateFile()) ShowMsg(TranslateStr("Ошибка записи файла настроек"), 2);
  }
  for (void (*step)() : CloseSteps()) step();
  for (const char* name : kWorkFiles) RemoveOwnFile(ProgramFile(name));
  FreeOnClose();
  return true;
}

void TFormComplexEdit::EndWaitingRun() {
  StopWaitingRun();
  if (FormEditControl2) FormEditControl2->done(mrAbort);
}

void TFormComplexEdit::FreeOnClose() {
  FreeDebugTrace();
  HeldOutputLines.Clear();
  ArchiveCells.Clear();
  FreeEditRec();
  FreeSysLists();
  FreeContextLists(SearchPatList, ReplacePatList);
  DeclList.clear();
  CondList.clear();
  DeclaredIdentifiers.Clear();
  TListRest.Clear();
}

void TFormComplexEdit::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  Timer2->stop();
  Timer3->stop();
  // A handler below on the stack still holds the window: it frees the window when it returns.
  if (held_ > 0) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    freeWhenReleased_ = true;
  }
  event->accept();
  ReturnFromWindow(this);
}

TFormComplexEdit::THeld::THeld(TFormComplexEdit* w) : w_(w) { ++w_->held_; }

TFormComplexEdit::THeld::~THeld() {
  if (--w_->held_ == 0 && w_->freeWhenReleased_) {
    w_->freeWhenReleased_ = false;
    w_->deleteLater();
  }
}

// ---- Settings ----

QWidget* TFormComplexEdit::SettingControl(const char* name) {
  QPointer<QWidget>& kept = settingControls_[name];
  if (!kept || kept->objectName() != QLatin1StringView(name)) kept = findChild<QWidget*>(QLatin1StringView(name));
  return kept;
}

void TFormComplexEdit::ApplyPageSettings(int page, const TSectionValues& values) {
  const auto& items = ComplexEditSections()[static_cast<size_t>(page)].Items;
  for (size_t i = 0; i < items.size() && i < values.Value.size(); ++i) {
    const TSettingItem& item = items[i];
    QWidget* w = SettingControl(item.Control);
    if (!w) continue;
    const std::string& v = values.Value[i];
    const QSignalBlocker block(w);
    auto* box = qobject_cast<QComboBox*>(w);
    switch (item.Kind) {
      case SettingKind::Index:
        if (box) {
          const int n = std::atoi(v.c_str());
          box->setCurrentIndex(n >= 0 && n < box->count() ? n : -1);
        }
        break;
      case SettingKind::ExtraIndex:
        break;
      case SettingKind::Text:
      case SettingKind::DirText:
        if (box && box->isEditable())
          box->setEditText(ToQt(v));
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
          edit->setText(ToQt(v));
        break;
      case SettingKind::Checked:
        if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setChecked(v == "1");
        break;
      case SettingKind::Enabled:
        w->setEnabled(v == "1");
        break;
      case SettingKind::Visible:
        w->setVisible(v == "1");
        break;
      case SettingKind::Caption:
      case SettingKind::GroupCaption:
        SetCaptionKey(w, v);
        break;
      case SettingKind::History:
        if (box) {
          const QString text = box->currentText();
          while (box->count() > FirstHistoryItem) box->removeItem(box->count() - 1);
          for (const std::string& entry : values.List[i]) box->addItem(ToQt(entry));
          if (box->isEditable()) box->setEditText(text);
        }
        break;
    }
  }
}

TSectionValues TFormComplexEdit::ReadPageSettings(int page) {
  // Drop-downs without a selection take their first item; page 1's code page chosen by number is
  // not kept.
  auto first = [](QComboBox* box, bool when) {
    if (box && box->count() > 0 && when) box->setCurrentIndex(0);
  };
  if (page == 1) {
    first(cmbInpcode_1, cmbInpcode_1->currentIndex() == 9);
    first(cmbOutcode_1, cmbOutcode_1->currentIndex() == 12);
  }
  const auto& items = ComplexEditSections()[static_cast<size_t>(page)].Items;
  for (const TSettingItem& item : items) {
    auto* box = qobject_cast<QComboBox*>(SettingControl(item.Control));
    if (!box) continue;
    const bool history = box->isEditable() && box->count() >= FirstHistoryItem;
    first(box, box->currentIndex() < 0 || (history && box->currentText().isEmpty()));
    if (box->isEditable() && box->currentIndex() == 0 && box->currentText().isEmpty())
      box->setEditText(box->itemText(0));
  }
  return PageValues(page);
}

TSectionValues TFormComplexEdit::PageValues(int page) {
  const auto& items = ComplexEditSections()[static_cast<size_t>(page)].Items;
  TSectionValues v = DefaultSectionValues(page);
  for (size_t i = 0; i < items.size(); ++i) {
    const TSettingItem& item = items[i];
    QWidget* w = SettingControl(item.Control);
    if (!w) continue;
    auto* box = qobject_cast<QComboBox*>(w);
    switch (item.Kind) {
      case SettingKind::Index:
      case SettingKind::ExtraIndex:
        if (box) v.Value[i] = std::to_string(box->currentIndex());
        break;
      case SettingKind::Text:
      case SettingKind::DirText:
        if (box)
          v.Value[i] = FromQt(box->currentText());
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
          v.Value[i] = FromQt(edit->text());
        break;
      case SettingKind::Checked:
        if (auto* b = qobject_cast<QAbstractButton*>(w)) v.Value[i] = b->isChecked() ? "1" : "0";
        break;
      case SettingKind::Enabled:
        v.Value[i] = w->testAttribute(Qt::WA_ForceDisabled) ? "0" : "1";
        break;
      case SettingKind::Visible:
        v.Value[i] = w->isHidden() ? "0" : "1";
        break;
      case SettingKind::Caption:
      case SettingKind::GroupCaption:
        v.Value[i] = CaptionKey(w);
        break;
      case SettingKind::History:
        if (box)
          for (int n = FirstHistoryItem; n < box->count(); ++n) v.List[i].push_back(FromQt(box->itemText(n)));
        break;
    }
  }
  return v;
}

void TFormComplexEdit::LoadComplexEditSettings() {
  TComplexEditSettings s;
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    s = ReadComplexEditSettings(ini, HistoryLastEntry());
  }
  for (int page = 0; page < 5; ++page) ApplyPageSettings(page, s.Pages[static_cast<size_t>(page)]);
  if (!s.Rows.empty()) {
    ContextTable table = TaskTable();
    table.Rows.clear();
    for (const TContextRowCells& cells : s.Rows) table.Rows.push_back({cells[0], cells[1], cells[2], cells[3]});
    SetTaskTable(table);
  }
  FollowPageChoices();
  for (bool& changed : PageSettingsChanged) changed = false;
}

void TFormComplexEdit::FollowPageChoices() {
  for (int page = 0; page < 3; ++page) {
    ShowInputKind(page);
    ShowOutputKind(page);
  }
  ShowProtocolKind();
  ShowUserTableChoice();
  ShowListSource();
  if (FileOperPageAction) FileOperPageAction(this, FileOperWorkTypeShown, {});
}

bool TFormComplexEdit::SettingsHoldTheRows() const {
  std::vector<TContextRowCells> rows;
  for (const ContextRow& r : TaskTable().Rows) rows.push_back({r.Number, r.Search, r.Replace, r.Name});
  const bool kept = ContextRowsKeptInSettings(rows.size());
  // Each of the three keys as WriteContextRows writes it, read as the settings read it (values
  // trimmed).
  const TIniFile ini(ProgramFile("Korvix.ini"));
  for (size_t r = 0; r < 3; ++r) {
    const std::string written = kept ? JoinContextRow(r < rows.size() ? rows[r] : TContextRowCells{}) : std::string();
    if (ini.ReadString("ConvCntx", "Row" + std::to_string(r + 1), "") != Trim(written)) return false;
  }
  return true;
}

void TFormComplexEdit::SaveComplexEditSettings() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  int shownIndex = 0;
  for (int i = 0; i < pcComplexEdit->currentIndex(); ++i) shownIndex += pcComplexEdit->isTabVisible(i) ? 1 : 0;
  WriteComplexEditTabIndex(ini, shownIndex);
  for (int page = 0; page < 5; ++page)
    if (pcComplexEdit->isTabVisible(page) && PageSettingsChanged[page])
      WriteComplexEditSection(ini, page, ReadPageSettings(page), HistoryLastEntry());
  std::vector<TContextRowCells> rows;
  for (const ContextRow& r : TaskTable().Rows) rows.push_back({r.Number, r.Search, r.Replace, r.Name});
  WriteContextRows(ini, rows);
  if (!ini.UpdateFile()) ShowMsg(TranslateStr("Ошибка записи файла настроек"), 2);
}
