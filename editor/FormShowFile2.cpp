/*
 * Builds the editor window and shows the file held in the shared StrucRec as full lines (mode 0),
 * wrapped rows (1) or hex (2); modes from 3 up are handed to hook functions. A user action changes
 * the caret, top line or mode in StrucRec, SetupViewFont fits the grid to it, DrawView renders the
 * visible rows into an off-screen image, and PaintViewBox copies that image to the paint box.
 * Lines are counted lazily, by timer slices and on demand, and topStart_ holds the top's byte
 * offset while its line number is unknown. CaretY of -1 means no file is shown, and many methods
 * return early on it.
 */
#include "editor/FormShowFile2.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>

#include "editor/EditOps.h"
#include "editor/MouseCaret.h"
#include "editor/OpenFiles.h"
#include "foundation/FileDoor.h"
#include "foundation/FormBuild.h"
#include "foundation/FormMenu.h"
#include "foundation/HelpViewer.h"
#include "foundation/HintHandler.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/Startup.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/UnsavedWork.h"
#include "foundation/WindowPlacement.h"
#include "foundation/WindowScale.h"

// Set by EnsureFormShowFile2 and reset to null by the destructor. The window deletes itself when
// closed, so a caller must not keep a copy of this pointer across a close.
TFormShowFile2* FormShowFile2 = nullptr;
int OpenFileCount = 0;
bool BlockEditorMode = false;
bool SpellInProgress = false;
bool SpellCheckActive = false;

// The resize, scroll, status and draw hooks are tested before they are called, so an unset one
// just leaves its mode without that reaction. Modes 3 to 5 go to the Compare hooks, the higher
// ones to the Preview hooks.
std::function<void(TFormShowFile2*)> CompareViewResize;
std::function<void(TFormShowFile2*)> PreviewViewResize;
std::function<void(TFormShowFile2*, bool, ScrollCode, int)> CompareViewScroll;
std::function<void(TFormShowFile2*, bool, ScrollCode, int)> PreviewViewScroll;
std::function<void(TFormShowFile2*)> CompareViewStatus;
std::function<void(TFormShowFile2*)> CompareViewDraw;
// Called once from the constructor if it is set by then. It has to be assigned before the window
// is created, as a later assignment does nothing for a window that already exists.
std::function<void(TFormShowFile2*)> InstallCompareCommands;
std::function<void(TFormShowFile2*)> CompareFragmentChosen;
// It must stand below the variables it takes: within one source file globals are initialised from
// top to bottom, and higher up the function objects would not be constructed yet.
const TKeptStartState kKeptForTests(OpenFileCount, BlockEditorMode, SpellInProgress, SpellCheckActive,
                                    CompareViewResize, PreviewViewResize, CompareViewScroll, PreviewViewScroll,
                                    CompareViewStatus, CompareViewDraw, InstallCompareCommands, CompareFragmentChosen);

// The editor's pictures live in its own resource file, linked from a static library.
static void InitEditorResources() { Q_INIT_RESOURCE(Editor); }

// Creates the window without showing it and without a parent. After a close the destructor has
// cleared the pointer, so the next call builds a new window instead of returning a dead one.
TFormShowFile2* EnsureFormShowFile2() {
  if (!FormShowFile2) FormShowFile2 = new TFormShowFile2;
  return FormShowFile2;
}

namespace {

// The files open in the editor are the user's work in hand: no folder emptied for an output takes
// one of them, and an operation that would replace one asks first. One the program changed under
// the editor all the same (the user's "Да") keeps what the editor shows, marked as changed: no
// state of its history is the file on the disk any more, so its close asks and its save tells
// that the file was changed.
const TFilesInUseEntry kOpenFilesInUse(
    [] {
      // The file being edited has its record in StrucRec, the other open ones in the State of
      // their FileWinList entry. Entries that are null, not visible or without a name are skipped,
      // and a name found in both places is listed twice.
      std::vector<std::string> files;
      if (!FormShowFile2) return files;
      if (!StrucRec.FileName.empty()) files.push_back(StrucRec.FileName);
      for (const auto& win : FileWinList)
        if (win && win->Visible && !win->State.FileName.empty()) files.push_back(win->State.FileName);
      return files;
    },
    [](const std::string& file) {
      if (!FormShowFile2) return;
      const auto mark = [](auto& rec) {
        rec.Modified = true;
        rec.CleanIndex = -2;
      };
      // Both places are tested independently, with no early exit, because the same name may stand
      // in StrucRec and in a list entry, and each copy of the state has to carry the mark.
      if (StrucRec.FileName == file) mark(StrucRec);
      for (const auto& win : FileWinList)
        if (win && win->Visible && win->State.FileName == file) mark(win->State);
      FormShowFile2->ShowEditStatus();
    },
    // A question about replacing an open file names the edits typed into it and not saved.
    [](const std::string& file) {
      if (!FormShowFile2) return false;
      if (StrucRec.FileName == file && StrucRec.Modified) return true;
      for (const auto& win : FileWinList)
        if (win && win->Visible && win->State.FileName == file && win->State.Modified) return true;
      return false;
    });

// The paint box: it only shows the picture the form draws.
class TPaintBox : public QWidget {
 public:
  using QWidget::QWidget;
  // Called on each paint event with a painter already opened on the box. CreateControls sets it to
  // a lambda that holds the form; while it is empty the box draws nothing of its own.
  std::function<void(QPainter&)> Paint;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (Paint) Paint(p);
  }
};

// The actions of the toolbar and their pictures of ImageList1: enabled, disabled. Hints are
// "short|long": the short one is the tool tip, the long one the status tip.
struct TActionPicture {
  const char* Name;
  const char* Hint;
  int Enabled;
  int Disabled;
};
// Name becomes both the object name and the key in actions_, so it must be unique. The two numbers
// are positions in the picture strip, counted from 0. ActionPicture looks a name up here first and
// in kModePictures after that.
const TActionPicture kActions[] = {
    {"aOpen", "Открыть|Открыть файл", 0, 30},
    {"aSave", "Сохранить|Сохранить файл", 1, 19},
    {"aTEX", "TEX|Режим полных строк TEX", 2, 20},
    {"aWTX", "WTX|Режим коротких строк WTX", 3, 21},
    {"aHEX", "HEX|Шестнадцатеричный режим HEX", 4, 22},
    {"aCut", "Вырезать|Вырезать выделенное", 8, 23},
    {"aCopy", "Копировать|Копировать выделенное", 9, 24},
    {"aPaste", "Вставить|Вставить из буфера", 10, 25},
    {"aRet1", "Назад|Отменить изменение", 11, 12},
    {"aRet2", "Вперед|Повторить изменение", 13, 14},
    {"aDel", "Удалить|Удалить выделенное", 15, 26},
    {"aFind", "Поиск|Поиск и замена", 16, 27},
    {"aInst", "Параметры|Параметры редактора", 17, 28},
    {"aPrnt", "Печать|Печать файла", 18, 29},
    {"aPrev", "Просмотр|Предварительный просмотр", 37, 38},
    {"aPrevb", "Предыдущая страница|Предыдущая страница просмотра", 33, 34},
    {"aPrevf", "Следующая страница|Следующая страница просмотра", 35, 36},
    {"aNew", "Новый|Новый файл", 31, 32},
    {"aTabs", "Таблицы символов шрифтов|Таблицы символов шрифтов", 42, 43},
    {"aCald", "Календарь|Календарь", 44, 45},
    {"aJust", "Выравнивание|Выравнивание абзаца", 46, 47},
    {"aOrf", "Орфография|Проверка орфографии", 50, 51},
    {"aSSH", "Спецсимволы|Таблицы спецсимволов", 52, 53},
    // The jump-marker list's button: enabled while markers exist.
    {"tbMark", "Элемент списка -  <номер строки>:<номер байта>:<начальный текст от маркера>|", 57, 58},
};

// The tool buttons whose picture shows the viewer mode: enabled, viewer.
struct TModePicture {
  const char* Name;
  int Enabled;
  int Viewer;
};
const TModePicture kModePictures[] = {{"tbPrev", 37, 38}, {"tbStl", 48, 49}, {"tbFtg", 55, 56},
                                      {"tbTrn", 59, 60},  {"tbTzr", 61, 62}, {"tbAut", 63, 64}};

// The strip is loaded at the first call and kept, so the resources must be initialised before it:
// a failed load would be kept too, and every icon would be empty. Pictures are 16 pixels wide:
// index 58 is cut from x = 928 and needs a strip of at least 944 pixels, otherwise the icon is
// empty.
QIcon ImageListIcon(int index) {
  static const QImage strip(QStringLiteral(":/editor/pictures/imagelist1.png"));
  if (strip.isNull() || (index + 1) * 16 > strip.width()) return {};
  return QIcon(QPixmap::fromImage(strip.copy(index * 16, 0, 16, 16)));
}

// "Открыть|Открыть файл" gives the tool tip "Открыть" and the status tip "Открыть файл". Without a
// bar both get the whole hint, since substr up to npos takes everything; with a bar at the very
// end, as for tbMark, the status tip is empty.
void SplitHint(QAction* action, const std::string& hint) {
  const size_t bar = hint.find('|');
  action->setToolTip(ToQt(hint.substr(0, bar)));
  action->setStatusTip(ToQt(bar == std::string::npos ? hint : hint.substr(bar + 1)));
}

// Returns the first top-level window with exactly this object name, hidden ones included, or null.
// A caller that cares whether the window is on the screen must test that itself, as closeEvent
// does.
QWidget* TopLevelByName(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(name)) return w;
  return nullptr;
}

}  // namespace

// The order of the Create calls matters. Menus and the toolbar take their actions from actions_
// with [], which would quietly insert a null for a name not made yet, so CreateActions goes first.
// CreateServiceToolButtons looks menus and commands up by object name and skips those it does not
// find, so it follows the parts that make them.
TFormShowFile2::TFormShowFile2(QWidget* parent) : QMainWindow(parent) {
  // FormCreate.
  InitEditorResources();
  setObjectName(QStringLiteral("TFormShowFile2"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(ToQt("Korvix - редактор файлов"));
  setWindowIcon(KorvixIcon());
  setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint) & ~Qt::WindowMinimizeButtonHint);
  setMinimumSize(650, 500);
  resize(954, 594);
  CreateActions();
  CreateMenus();
  CreateControls();
  CreateFileMenu();
  CreateToolsMenu();
  CreateShowCommands();
  CreateEditMenu();
  CreateServiceMenu();
  CreateSearchMenu();
  CreateSpellCommands();
  CreateTextToolCommands();
  CreateBlockEditorCommands();
  CreateBinaryToolActions();
  CreateSpecSetMenu();
  CreateSoftkeyPanel();
  CaretBlinkOn = TextDoubleClicked = MarkJumpClickPending = SpellCheckEnded = false;
  CreateTypingCommands();
  CreateServiceToolButtons();
  NameCommandSetItems();
  if (InstallCompareCommands) InstallCompareCommands(this);
  InitStrucRec(StrucRec, &tabStops_);
  StrucRec.PasteLimit = 10000;
  // The state "no file shown": status, scrolling, index slices and the drawing part of FormResize
  // all stop at CaretY == -1 until a file gives the caret a place.
  StrucRec.CaretX = StrucRec.CaretY = -1;
  StrucRec.ViewShiftX = 1;
  StrucRec.OpenRequest = -1;
  StrucRec.CodePage = "WIN";
  StrucRec.StatusCycle = 2;
  ReadFileEditOptions(StrucRec, 0);
  if (ScaleWindows) ScaleForm(this, ScaleSmall);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // On a low screen the height is cut to leave 48 pixels free: 600 gives 552, still above the
    // minimum height of 500 set earlier.
    if (screen->size().height() <= 600) resize(width(), screen->size().height() - 48);
    sizeTrack_.MaxWidth = screen->size().width() + 8;
    sizeTrack_.MaxHeight = screen->size().height() - 22;
  }
  // Last: the shortcuts of commands that no part above has made.
  CompleteShortcutTable();
  // The filter sits on the application, so eventFilter sees the events of every widget in the
  // program, other windows included. Its branches therefore have to check the watched object or
  // their own state before they act.
  qApp->installEventFilter(this);
  // The program's end asks the window's own close question about the changed files (the window
  // in front, also when it stood hidden behind the page block), or keeps their texts.
  unsavedWork_ = std::make_unique<TUnsavedWorkEntry>(TUnsavedWork{
      this,
      [this] {
        // The lambda is called for each unsaved file, so the flag stays false exactly when there
        // was none.
        bool any = false;
        ForEachUnsavedFile([&any](TPieceChain&, const std::string&, TPos) { any = true; });
        return any;
      },
      [this] {
        // The window comes to the front first so that its questions can be seen. close() returns
        // false when closeEvent ignored the event, which tells the caller that the user kept the
        // window. Deletion on close is deferred by Qt, so this lambda, owned by a member of the
        // window, outlives the call.
        ShowInFront(this);
        return close();
      },
      [this] { KeepUnsavedFiles(); }});
}

// Everything that could call back into the window is cut first: the application filter, the hint
// handler, the panel filter and the signals of the marker list's model. The list itself is freed
// later by the base class, and a signal from it would then reach a half-destroyed object. Only
// after that are the shared record and the open files released.
TFormShowFile2::~TFormShowFile2() {
  qApp->removeEventFilter(this);
  ClearApplicationHintHandler(this);
  // The widgets outlive this part of the window (its base frees them) and get events while they
  // go: the filter that would hand them to this window goes now.
  delete panelEvents_;
  panelEvents_ = nullptr;
  QObject::disconnect(lsbMarkPoint->model(), nullptr, this, nullptr);
  // The test keeps the global pointer intact if the window being destroyed is not the one it
  // points to.
  if (FormShowFile2 == this) FormShowFile2 = nullptr;
  StrucRec = TStrucRec{};
  ReleaseOpenFiles();
  OpenFileCount = 0;
}

void TFormShowFile2::CreateActions() {
  for (const TActionPicture& a : kActions) {
    auto* action = new QAction(this);
    action->setObjectName(QLatin1String(a.Name));
    action->setText(ToQt(std::string(a.Hint).substr(0, std::string(a.Hint).find('|'))));
    SplitHint(action, a.Hint);
    actions_[a.Name] = action;
    // Connected as the last step for each action. Setting the text or hint earlier would fire this
    // signal and run UpdateActionPictures while actions_ still lacks entries, and ActionPicture
    // uses the action it looks up without a null test.
    connect(action, &QAction::changed, this, &TFormShowFile2::UpdateActionPictures);
  }
  auto* views = new QActionGroup(this);
  for (const char* name : {"aTEX", "aWTX", "aHEX"}) {
    actions_[name]->setCheckable(true);
    views->addAction(actions_[name]);
  }
  // setChecked emits toggled and changed but not triggered, so the mark is set without running
  // aTEXExecute. The group is exclusive, so marking one view clears the other two.
  actions_["aTEX"]->setChecked(true);
  connect(actions_["aTEX"], &QAction::triggered, this, &TFormShowFile2::aTEXExecute);
  connect(actions_["aWTX"], &QAction::triggered, this, &TFormShowFile2::aWTXExecute);
  connect(actions_["aHEX"], &QAction::triggered, this, &TFormShowFile2::aHEXExecute);
  auto* codes = new QActionGroup(this);
  const std::pair<const char*, const char*> codeActions[] = {{"aWIN1251", "WIN (1251)"}, {"aKOI8r", "KOI (KOI8-R)"},
                                                             {"aDOS", "DOS (866)"}};
  for (const auto& [name, text] : codeActions) {
    auto* action = new QAction(ToQt(text), this);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(true);
    codes->addAction(action);
    actions_[name] = action;
  }
  actions_["aWIN1251"]->setChecked(true);
  connect(actions_["aWIN1251"], &QAction::triggered, this, &TFormShowFile2::aWIN1251Execute);
  connect(actions_["aKOI8r"], &QAction::triggered, this, &TFormShowFile2::aKOI8rExecute);
  connect(actions_["aDOS"], &QAction::triggered, this, &TFormShowFile2::aDOSExecute);
  UpdateActionPictures();
}

void TFormShowFile2::CreateMenus() {
  QMenu* view = menuBar()->addMenu(ToQt("&Вид"));
  view->setObjectName(QStringLiteral("hmView"));
  for (const char* name : {"aTEX", "aWTX", "aHEX"}) view->addAction(actions_[name]);
  view->addSeparator();
  hmFontMenu = view->addMenu(ToQt("Шрифт"));
  hmFontMenu->setObjectName(QStringLiteral("hmFontMenu"));
  auto* fonts = new QActionGroup(this);
  int i = 0;
  for (const char* text : {"19 x 10", "16 x 8", "14 x 7"}) {
    QAction* item = hmFontMenu->addAction(QLatin1String(text));
    item->setObjectName(QStringLiteral("hmFont_%1").arg(i + 1));
    item->setCheckable(true);
    fonts->addAction(item);
    // i is captured by value, so each item keeps its own number 0, 1 or 2. This is the item's
    // position in the menu, the same number FontItem returns, while the object names count from 1.
    connect(item, &QAction::triggered, this, [this, i] { FontClick(i); });
    ++i;
  }
  hmFontMenu->actions().first()->setChecked(true);
  hmClrTeg = view->addAction(ToQt("Флаг: Подсветка тегов формат-ресурса"));
  hmClrTeg->setObjectName(QStringLiteral("hmClrTeg"));
  hmClrTeg->setCheckable(true);
  connect(hmClrTeg, &QAction::triggered, this, [this] { RefreshEditorCaption(); });
  hmBaseLineGrid = view->addAction(ToQt("Флаг: Показ сетки базовых линий"));
  hmBaseLineGrid->setObjectName(QStringLiteral("hmBaseLineGrid"));
  hmBaseLineGrid->setCheckable(true);
  connect(hmBaseLineGrid, &QAction::triggered, this, [this] {
    // The item inverts its own check before the handler runs; the handler inverts it again.
    hmBaseLineGrid->setChecked(!hmBaseLineGrid->isChecked());
    hmBaseLineGridClick();
  });

  hmCodeMenu = menuBar()->addMenu(ToQt("&Кодировка"));
  hmCodeMenu->setObjectName(QStringLiteral("hmCodeMenu"));
  // The order is relied on: SetupViewFont reads the code page by position, item 1 being KOI and
  // item 2 DOS, with WIN for anything else.
  for (const char* name : {"aWIN1251", "aKOI8r", "aDOS"}) hmCodeMenu->addAction(actions_[name]);

  hmBlockEditor = menuBar()->addMenu(ToQt("&Блок-редактор"));
  hmBlockEditor->setObjectName(QStringLiteral("hmBlockEditor"));
  hmRegmBE = hmBlockEditor->addAction(ToQt("Флаг: Режим блок-редактора"));
  hmRegmBE->setObjectName(QStringLiteral("hmRegmBE"));
  hmRegmBE->setCheckable(true);
  // Hidden until FormShow shows or hides it according to BlockEditorMode on the first show.
  hmBlockEditor->menuAction()->setVisible(false);

  hmHelpMenu = menuBar()->addAction(ToQt("Помо&щь"));
  hmHelpMenu->setObjectName(QStringLiteral("hmHelpMenu"));
  connect(hmHelpMenu, &QAction::triggered, this, &TFormShowFile2::hmHelpMenuClick);

  // The value type of the HEX status, the paint box's context menu in the HEX view.
  ppmInfo = new QMenu(this);
  ppmInfo->setObjectName(QStringLiteral("ppmInfo"));
  auto* types = new QActionGroup(this);
  static const struct {
    const char* Name;
    const char* Caption;
    const char* Hint;
  } kValueTypes[] = {{"Bytes_B", "UInt1", "Byte (8bit)"},          {"Bytes_SI", "Int2", "Small Integer (16bit)"},
                     {"Bytes_W", "UInt2", "Word (16bit)"},         {"Bytes_I", "Int4", "Integer (32bit)"},
                     {"Bytes_LW", "UInt4", "Long Word (32bit)"},   {"Bytes_S", "Float4", "Float (32bit)"},
                     {"Bytes_D", "Float8", "Float (64 bit)"}};
  // The order of the table is part of its meaning: SetupViewFont stores the position of the
  // checked item plus 1 as HexValueType, so inserting a type in the middle would renumber those
  // after it.
  for (const auto& type : kValueTypes) {
    QAction* item = ppmInfo->addAction(QLatin1String(type.Caption));
    item->setObjectName(QLatin1String(type.Name));
    item->setToolTip(QLatin1String(type.Hint));
    item->setStatusTip(QLatin1String(type.Hint));
    item->setCheckable(true);
    types->addAction(item);
    // Qt has already moved the check mark when this runs. SetupViewFont is what carries it into
    // HexValueType, so it must come before the status is written.
    connect(item, &QAction::triggered, this, [this] {
      SetupViewFont();
      ShowEditStatus();
    });
  }
  // Item 2 is Bytes_W, so the HEX status starts with the unsigned 16-bit type and HexValueType
  // becomes 3.
  ppmInfo->actions().at(2)->setChecked(true);
}

// The central column stacks the toolbar row, Panel2 and the strip of file buttons. Inside Panel2
// there is no layout: the paint box, the scroll bars and the progress bars are placed by
// FormResize, so a new child of Panel2 needs its geometry set there or by its own code.
void TFormShowFile2::CreateControls() {
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  PageScroller1 = new QWidget(central);
  PageScroller1->setObjectName(QStringLiteral("PageScroller1"));
  auto* top = new QHBoxLayout(PageScroller1);
  top->setContentsMargins(0, 0, 0, 0);
  tlbShowFile = new QToolBar(PageScroller1);
  tlbShowFile->setObjectName(QStringLiteral("tlbShowFile"));
  tlbShowFile->setIconSize(QSize(16, 16));
  // A null entry stands for a separator. The names are keys of actions_, which CreateActions has
  // filled.
  for (const char* name : std::initializer_list<const char*>{"aOpen", "aSave", "aNew", nullptr, "aTEX", "aWTX", "aHEX", nullptr, "aCut", "aCopy",
                           "aPaste", "aDel", nullptr, "aRet1", "aRet2", nullptr, "aFind", "aInst", "aPrnt", "aTabs",
                           "aCald", "aJust", "aOrf", "aSSH", "tbMark"}) {
    if (name) tlbShowFile->addAction(actions_[name]);
    else tlbShowFile->addSeparator();
  }
  tbTrn = tlbShowFile->addAction(ToQt("Перевод"));
  tbTrn->setObjectName(QStringLiteral("tbTrn"));
  top->addWidget(tlbShowFile, 1);
  imClock = new QLabel(PageScroller1);
  imClock->setObjectName(QStringLiteral("imClock"));
  imClock->setFixedSize(23, 22);
  // Without mouse tracking move events come only while a button is held, and the date hint, made
  // on a move, would not be ready for a plain hover.
  imClock->setMouseTracking(true);
  imClock->installEventFilter(this);
  top->addWidget(imClock);
  column->addWidget(PageScroller1);

  Panel2 = new QWidget(central);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setAutoFillBackground(true);
  Panel2->setPalette(QPalette(QColor(0xC0, 0xC0, 0xC0)));
  Panel2->installEventFilter(this);
  auto* box = new TPaintBox(Panel2);
  box->Paint = [this](QPainter& p) { PaintViewBox(p); };
  box->setCursor(Qt::IBeamCursor);
  box->setMouseTracking(true);
  box->installEventFilter(this);
  box->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(box, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The press chose the menu (the value types in HEX, a file's menu in the comparison).
    if (textPopup_) textPopup_->popup(pbInfo->mapToGlobal(at));
  });
  pbInfo = box;
  pbInfo->setObjectName(QStringLiteral("pbInfo"));
  sbVer = new QScrollBar(Qt::Vertical, Panel2);
  sbVer->setObjectName(QStringLiteral("sbVer"));
  sbHor = new QScrollBar(Qt::Horizontal, Panel2);
  sbHor->setObjectName(QStringLiteral("sbHor"));
  for (QScrollBar* bar : {sbVer, sbHor}) {
    // Tracking is ignored: the view moves when the thumb is released.
    bar->setTracking(false);
    bar->setFocusPolicy(Qt::NoFocus);
    // When Qt emits actionTriggered the slider position already includes the step but the value
    // does not yet, so the handlers are given sliderPosition() and not value().
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int action) { ScrollBarAction(bar, action); });
    // This is the one place that produces ThumbReleased. While the thumb is dragged
    // ScrollBarAction ignores the action, so a long file is not redrawn for each pixel of
    // movement.
    connect(bar, &QAbstractSlider::sliderReleased, this, [this, bar] {
      if (bar == sbVer) sbVerScroll(ScrollCode::ThumbReleased, bar->sliderPosition());
      else sbHorScroll(ScrollCode::ThumbReleased, bar->sliderPosition());
    });
  }
  const auto hidden = [](auto* w) {
    w->hide();
    return w;
  };
  lsbSugg = hidden(Named(new QListWidget(Panel2), "lsbSugg"));
  lsbMarkPoint = hidden(Named(new QListWidget(Panel2), "lsbMarkPoint"));
  PanelTab = hidden(Named(new QWidget(Panel2), "PanelTab"));
  PageScroller2 = hidden(Named(new QScrollArea(Panel2), "PageScroller2"));
  PageScroller2->setFixedWidth(120);
  ggZagr = hidden(Named(new QProgressBar(Panel2), "ggZagr"));
  ggSpecSet1 = Named(new QProgressBar(Panel2), "ggSpecSet1");
  ggSpecSet2 = Named(new QProgressBar(Panel2), "ggSpecSet2");
  for (QProgressBar* g : {ggSpecSet1, ggSpecSet2}) {
    g->setGeometry(0, 0, 150, 16);
    g->hide();
  }
  column->addWidget(Panel2, 1);

  PageScroller = new QScrollArea(central);
  PageScroller->setObjectName(QStringLiteral("PageScroller"));
  PageScroller->setFixedHeight(21);
  // Created without a parent because setWidget gives it to the scroll area, which then owns and
  // frees it.
  PanelWnd = new QWidget;
  PanelWnd->setObjectName(QStringLiteral("PanelWnd"));
  PanelWnd->setFixedHeight(21);
  static_cast<QScrollArea*>(PageScroller)->setWidget(PanelWnd);
  static_cast<QScrollArea*>(PageScroller)->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  static_cast<QScrollArea*>(PageScroller)->setFrameShape(QFrame::NoFrame);
  column->addWidget(PageScroller);
  setCentralWidget(central);

  sbMesg = new QStatusBar(this);
  sbMesg->setObjectName(QStringLiteral("sbMesg"));
  sbMesg->setSizeGripEnabled(false);
  // The panels' widths were made for the window's small sans-serif font of 8 points.
  QFont small = sbMesg->font();
  small.setPixelSize(11);
  sbMesg->setFont(small);
  const int widths[] = {96, 160, 72, 72, 1000};
  // Panels 0 to 3 start with a fixed width and may grow in SetPanelText. Panel 4, the message
  // panel, has stretch 1 and takes the rest of the bar.
  for (int i = 0; i < 5; ++i) {
    auto* panel = new QLabel(sbMesg);
    panel->setObjectName(QStringLiteral("sbMesgPanel%1").arg(i));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    if (i < 4) panel->setFixedWidth(widths[i]);
    else panel->setMinimumWidth(100);
    sbMesg->addWidget(panel, i == 4 ? 1 : 0);
    panels_.push_back(panel);
  }
  setStatusBar(sbMesg);

  Timer1 = new QTimer(this);
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, &TFormShowFile2::Timer1Timer);
  Timer1->start();
  Timer2 = new QTimer(this);
  Timer2->setInterval(2000);
  connect(Timer2, &QTimer::timeout, this, &TFormShowFile2::Timer2Timer);
  Timer3 = new QTimer(this);
  Timer3->setInterval(1000);
  connect(Timer3, &QTimer::timeout, this, &TFormShowFile2::Timer3Timer);
  indexTimer_ = new QTimer(this);
  // With an interval of 0 the timer fires each time the event loop has nothing else waiting, so
  // lines are counted between the user's keys and clicks. IndexSlice stops it when the work is
  // done.
  indexTimer_->setInterval(0);
  connect(indexTimer_, &QTimer::timeout, this, &TFormShowFile2::IndexSlice);
}

// ---- Actions and their pictures ----

void TFormShowFile2::CreateServiceToolButtons() {
  struct Button {
    const char* Name;
    const char* Hint;
    const char* Command;  // the menu whose items the button drops down, or the action it runs
    const char* Before;   // the toolbar's button it stands before, or none for the end
  };
  static const Button kButtons[] = {
      {"tbStl", "Стилевое оформление фрагмента текста", "hmStl", "aOrf"},
      {"tbFtg", "Вставить тег в формат-ресурс", "hmFtg", "tbMark"},
      {"tbTzr", "Поиск синонимов и антонимов слов", "hmThesaurus", nullptr},
      {"tbAut", "Автотекст ...", "hmAutoText", nullptr},
  };
  // If Command names a menu of the window, the entry becomes a button that drops it down;
  // otherwise it becomes an action that triggers the command of that name. If neither is found the
  // entry is left out, so a missing command leaves no dead button.
  for (const Button& b : kButtons) {
    QAction* before = b.Before ? Action(b.Before) : nullptr;
    if (QMenu* menu = findChild<QMenu*>(QLatin1String(b.Command))) {
      auto* button = new QToolButton(tlbShowFile);
      button->setObjectName(QLatin1String(b.Name));
      button->setMenu(menu);
      button->setPopupMode(QToolButton::InstantPopup);
      button->setToolTip(ToQt(TranslateStr(b.Hint)));
      button->setStatusTip(button->toolTip());
      QAction* placed = before ? tlbShowFile->insertWidget(before, button) : tlbShowFile->addWidget(button);
      // The toolbar wraps the button in an action of its own. Both get the same name, so that
      // SetViewerPictures finds the entry whether it looks for actions or for buttons.
      placed->setObjectName(QLatin1String(b.Name));
      continue;
    }
    QAction* command = findChild<QAction*>(QLatin1String(b.Command));
    if (!command) continue;
    auto* a = new QAction(ToQt(TranslateStr(b.Hint)), tlbShowFile);
    a->setObjectName(QLatin1String(b.Name));
    a->setStatusTip(a->text());
    if (before) tlbShowFile->insertAction(before, a);
    else tlbShowFile->addAction(a);
    connect(a, &QAction::triggered, command, &QAction::trigger);
  }
  // The buttons made above have no icon yet; calling this with the unchanged flag gives them the
  // picture of the present mode.
  SetViewerPictures(viewerPictures_);
}

// Uses find and not [], so asking for an unknown name returns null without adding an empty entry
// to the map.
QAction* TFormShowFile2::Action(const std::string& name) const {
  auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

// Gives the number of the picture in the strip that fits the present state, or -1 for a name in
// neither table. With aTabs disabled, "aSSH" gives 53 whatever its own state is; in viewer mode
// "tbStl" gives 49, otherwise 48.
int TFormShowFile2::ActionPicture(const std::string& name) const {
  for (const TActionPicture& a : kActions) {
    if (name != a.Name) continue;
    // The tables' picture follows the tab ruler's command.
    const QAction* decides = name == "aSSH" ? Action("aTabs") : Action(name);
    return decides->isEnabled() ? a.Enabled : a.Disabled;
  }
  for (const TModePicture& m : kModePictures)
    if (name == m.Name) return viewerPictures_ ? m.Viewer : m.Enabled;
  return -1;
}

void TFormShowFile2::SetViewerPictures(bool viewer) {
  viewerPictures_ = viewer;
  for (const TModePicture& m : kModePictures) {
    const QIcon icon = ImageListIcon(ActionPicture(m.Name));
    for (QAction* a : findChildren<QAction*>(QLatin1String(m.Name))) a->setIcon(icon);
    // A button that drops down a menu shows the picture itself.
    for (QToolButton* b : findChildren<QToolButton*>(QLatin1String(m.Name))) b->setIcon(icon);
  }
}

// Runs on each change of an action but sets an icon only when the picture differs. The property
// holds the number plus 1, because a property never set reads as 0: without the shift picture 0 of
// aOpen would look as if it were already in place.
void TFormShowFile2::UpdateActionPictures() {
  for (const TActionPicture& a : kActions) {
    QAction* action = Action(a.Name);
    const int picture = ActionPicture(a.Name);
    if (action && action->property("picture").toInt() != picture + 1) {
      action->setProperty("picture", picture + 1);
      // setIcon makes the action emit changed, which is connected to this very method; the blocker
      // keeps it from entering itself again.
      const QSignalBlocker quiet(action);
      action->setIcon(ImageListIcon(picture));
    }
  }
}

std::string TFormShowFile2::PanelText(int panel) const { return FromQt(panels_.at(panel)->text()); }

void TFormShowFile2::SetPanelText(int panel, const std::string& text) {
  QLabel* label = panels_.at(panel);
  label->setText(ToQt(text));
  // A panel of a fixed width grows to a text wider than it (a position past a million), and
  // keeps that width: the panels do not jump as the caret moves.
  if (panel >= 4) return;
  // The width needed is the text, the frame on both sides, the margin on both sides and one blank.
  // A text of 110 pixels with a frame of 1, no margin and a blank of 3 needs 115, so a panel of 96
  // grows to 115. minimumWidth() is the present width here, since a fixed width sets minimum and
  // maximum alike.
  const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->frameWidth() +
                     2 * label->margin() + label->fontMetrics().horizontalAdvance(QLatin1Char(' '));
  if (needed > label->minimumWidth()) label->setFixedWidth(needed);
}

// ---- Show, activate, resize, close ----

void TFormShowFile2::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  FormShow();
}

// Runs on each show, but the set-up below is for the first one. If a file is already open by then,
// the set-up is skipped as well, because ResetEditorWindow and the loading of settings are meant
// for an editor that holds nothing; such a show only repaints and takes the focus.
void TFormShowFile2::FormShow() {
  if (OpenFileCount == 0) InstallHintHandler();
  if (OpenFileCount != 0 || shownOnce_) {
    pbInfo->update();
    raise();
    setFocus();
    return;
  }
  shownOnce_ = true;
  raise();
  BackupProtocol();
  InitProtocol(true);
  // A run that shows the editor (a block function's) keeps its record.
  ResetEditorWindow(false, false);
  LoadEditorSettings();
  hmBlockEditor->menuAction()->setVisible(BlockEditorMode);
  hmRegmBE->setChecked(BlockEditorMode);
  tbTrn->setEnabled(false);
  SetViewerPictures(true);
  setFocus();
}

void TFormShowFile2::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange) {
    if (isActiveWindow()) FormActivate();
    else FormDeactivate();
  } else if (event->type() == QEvent::WindowStateChange) {
    // A window that shows scaled stays on the screen: its minimising is undone at once.
    if (isMinimized() && ScaleWindows) QTimer::singleShot(0, this, [this] { showNormal(); });
    // Maximising and restoring start the size rule anew.
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const bool wasMaximized = change->oldState() & Qt::WindowMaximized;
    // Only a real change of the maximised state resets the rule; minimising and restoring an
    // ordinary window leaves SizeState as it was.
    if (isMaximized() != wasMaximized) sizeTrack_.SizeState = 0;
  }
}

// Runs each time the window becomes active, so everything here must bear repetition: starting a
// running timer restarts it, and TranslateCommands writes a text only if its translation differs.
void TFormShowFile2::FormActivate() {
  Timer3->start();
  FormResize();
  if (InterfaceLang == "EN") {
    TranslateForm(this);
    TranslateCommands();
  }
}

// Goes by object name: commands beginning with "a" or "tb" are handled, the others are left alone.
// The comparison avoids needless setText calls, each of which would also run UpdateActionPictures
// for the actions connected to it.
void TFormShowFile2::TranslateCommands() {
  for (QAction* command : findChildren<QAction*>()) {
    const QString name = command->objectName();
    if (!name.startsWith(QLatin1Char('a')) && !name.startsWith(QLatin1StringView("tb"))) continue;
    const std::string text = FromQt(command->text());
    const std::string english = TranslateStr(text);
    if (english != text) command->setText(ToQt(english));
  }
}

void TFormShowFile2::FormDeactivate() {}

int TFormShowFile2::PanelWidth() const { return Panel2->width(); }
int TFormShowFile2::PanelHeight() const { return Panel2->height(); }

// Places the children of Panel2 first, then fits the view to the new size. The bars take 16 pixels
// each: a panel of 800 x 500 leaves a paint box of 784 x 484. Without an image or an open file
// only the placing is done.
void TFormShowFile2::FormResize() {
  // The size rule keeps its fields; minimising itself follows the window-state events.
  TrackWindowSize(sizeTrack_, width(), height());
  const int pw = PanelWidth(), ph = PanelHeight();
  sbVer->setGeometry(pw - 16, 0, 16, ph - 16);
  sbHor->setGeometry(0, ph - 16, pw - 16, 16);
  pbInfo->setGeometry(0, 0, pw - 16, ph - 16);
  LayoutFileButtons();
  TStrucRec& rec = StrucRec;
  if (!renderer_.Image().isNull() && rec.CaretY != -1) {
    if (rec.FileName.empty()) SetupViewFont();
    renderer_.SetSize(2 * pw, ph - 16);
    // Only whole rows count: 484 pixels with rows of 16 give 30. The lower limit of 1 keeps paging
    // and the row loops working in a panel lower than one row.
    rec.ViewRows = std::max(1, (ph - 16) / rec.RowHeight);
    // Shared by the two text views. The horizontal bar goes back to its start, and its page is
    // half the number of characters that fit across the panel: 800 pixels with characters of 8
    // give 50.
    const auto textSteps = [&] {
      sbVer->setPageStep(rec.ViewRows);
      const QSignalBlocker quiet(sbHor);
      sbHor->setRange(1, 2 * pw);
      sbHor->setValue(1);
      sbHor->setPageStep(pw / (2 * rec.CharWidth));
    };
    switch (rec.ViewMode) {
      case 0:
        textSteps();
        RedrawView();
        // A new size or the window coming to the front shows the selection's size, but leaves
        // a message the window is showing (the end of a replacement run) where it is.
        PaintSelection(rec.SelFirstLine != 0);
        break;
      case 1:
        // One more than the whole rows, for the row cut off at the lower edge.
        rec.BriefLines.resize(rec.ViewRows + 1);
        textSteps();
        RenderTextLines();
        PaintSelection(false);
        ShowEditStatus();
        break;
      case 2:
        sbVer->setPageStep(rec.ViewRows * 16);
        RenderHexLines();
        ShowEditStatus();
        break;
      case 3:
      case 4:
      case 5:
        if (CompareViewResize) CompareViewResize(this);
        break;
      default:
        if (PreviewViewResize) PreviewViewResize(this);
        break;
    }
  }
  if (PageScroller2->isVisible()) {
    PageScroller2->move(pw - PageScroller2->width() - 17, PageScroller2->y());
    PageScroller2->setFixedHeight(ph - 18);
  }
  ggSpecSet1->move(pw - 154, ph - 60);
  ggSpecSet2->move(pw - 154, ph - 40);
}

// With released_ set the files are not asked about again. Once the event is accepted the window is
// deleted by Qt, so what must still happen to other windows is done here.
void TFormShowFile2::closeEvent(QCloseEvent* event) {
  // Every open file goes through its close question; "Отмена" keeps the window.
  if (!released_ && !CloseAllFiles()) {
    event->ignore();
    return;
  }
  // The cast gives null both when there is no such window and when it is not a dialog, so nothing
  // happens then. Otherwise the dialog ends with mrAbort and does not stay behind without its
  // editor.
  if (auto* step = qobject_cast<QDialog*>(TopLevelByName("TFormEditControl2"))) step->done(mrAbort);
  sizeTrack_.SizeState = 0;
  sizeTrack_.LastWidth = 0;
  event->accept();
  // The page block the editor stood in for comes back; opened from the start menu, the editor
  // gives the menu back as the page block does. Over the directory manager it only closes.
  QWidget* manager = TopLevelByName("TFormDirFileOper");
  if (!manager || manager->isHidden()) ReturnFromWindow(this);
}

// ---- Application events, hints, timers, help ----

bool TFormShowFile2::eventFilter(QObject* watched, QEvent* event) {
  // Tested before everything else, so that no other handler takes Esc away from a running spelling
  // check, whichever widget has the focus. The flag is set for the check to see; the key itself
  // goes no further.
  if (event->type() == QEvent::KeyPress && SpellInProgress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    EscPressed = true;
    // A check waiting at its suggestion list ends there.
    if (lsbSugg->isVisible()) EndSpellCheck(SpellPrefix + TranslateStr("Процесс проверки орфографии прерван по Esc"));
    return true;
  }
  if (event->type() == QEvent::KeyPress) lastRelease_ = nullptr;
  if (EnteredAtRest(watched, event)) return true;
  if (event->type() == QEvent::KeyPress && watched == lsbSugg) {
    // The answer has three values: negative means the key is not the list's and goes on to the
    // handlers below, 1 means it has been dealt with, and 0 stops the handlers here but lets the
    // list treat the key in its usual way.
    const int listKey = SuggestListKey(static_cast<QKeyEvent*>(event));
    if (listKey >= 0) return listKey == 1;
  }
  if (event->type() == QEvent::KeyPress && KeyPreview(watched, static_cast<QKeyEvent*>(event))) return true;
  if (TypingEvent(watched, event)) return true;
  if (event->type() == QEvent::KeyRelease) lastKey_ = nullptr;
  // Follows the panel and not the window, since the layout settles the panel's size and that is
  // what FormResize measures. The event is not swallowed: it goes on to the panel.
  if (watched == Panel2 && event->type() == QEvent::Resize) FormResize();
  if (event->type() == QEvent::ToolTip) {
    // Every hint of the window is translated when it is shown.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == this && !widget->toolTip().isEmpty()) {
      const std::string shown = TranslateStr(FromQt(widget->toolTip()));
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), ToQt(shown), widget);
      return true;
    }
  }
  if (watched == imClock && event->type() == QEvent::MouseMove) imClockMouseMove();
  if (watched == pbInfo && TextMouseEvent(event)) return true;
  return QMainWindow::eventFilter(watched, event);
}

bool TFormShowFile2::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) SettleHintsAtRest();
  // Returning true keeps the event from QMainWindow, which would show the tip as a temporary
  // message of the status bar and cover its panels while it stands.
  if (event->type() == QEvent::StatusTip) {
    // Long hints go to the window in front, translated when shown.
    ShowLongHint(FromQt(static_cast<QStatusTipEvent*>(event)->tip()));
    return true;
  }
  return QMainWindow::event(event);
}

// One round is four ticks of 2 seconds. Step 0 writes the hint, step 1 leaves it standing and
// flips statusAlternate_, steps 2 and 3 write CmpStatusText, so hint and message stand about 4
// seconds each. In mode 3 the flip makes two hints take turns from round to round. The cycle
// starts at 2, so the first tick is step 3 and the second brings the first hint.
void TFormShowFile2::Timer2Timer() {
  TStrucRec& rec = StrucRec;
  rec.StatusCycle = (rec.StatusCycle + 1) % 4;
  switch (rec.StatusCycle) {
    case 0:
      SetPanelText(4, TranslateStr(rec.ViewMode == 3 && !statusAlternate_
                                       ? "Работа с файлом - через контекстное меню в позиции курсора"
                                       : "Возврат в редактор - ESC"));
      break;
    case 1:
      statusAlternate_ = !statusAlternate_;
      break;
    default:
      SetPanelText(4, CmpStatusText);
      break;
  }
}

void TFormShowFile2::Timer3Timer() {
  QImage face(ToQt(ProgramFile("_clock_.bmp")));
  if (face.isNull()) return;  // no face, no tick
  QPixmap clock(imClock->size());
  clock.fill(Qt::transparent);
  QPainter p(&clock);
  p.setRenderHint(QPainter::Antialiasing);
  p.drawImage(clock.rect(), face);
  const QTime now = QTime::currentTime();
  // The fraction of the day gone by: 0.5 at noon. ClockHandEnd turns it into the end point of hand
  // 0, 1 or 2. For the label of 23 x 22 the centre is (11, 11) and the radii are 5, 8 and 9.
  const double t = now.msecsSinceStartOfDay() / 86400000.0;
  const int cx = clock.width() / 2, cy = clock.height() / 2;
  const struct {
    QColor Colour;
    int Width;
    int Radius;
  } hands[] = {{Qt::gray, 2, cx - 6}, {Qt::gray, 2, cx - 3}, {Qt::red, 1, cx - 2}};
  for (int h = 0; h < 3; ++h) {
    p.setPen(QPen(hands[h].Colour, hands[h].Width));
    const auto [x, y] = ClockHandEnd(t, h, cx, cy, hands[h].Radius);
    p.drawLine(cx, cy, x, y);
  }
  // The painter must let go of the pixmap before it is handed to the label.
  p.end();
  imClock->setPixmap(clock);
}

void TFormShowFile2::imClockMouseMove() {
  // The long date "13 декабря 2026 г.": day, month, year and the rest, month and rest translated.
  const std::string date = FromQt(QLocale(QLocale::Russian).toString(QDate::currentDate(), QStringLiteral("d MMMM yyyy 'г.'")));
  std::vector<std::string> parts;
  size_t from = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t blank = date.find(' ', from);
    if (blank == std::string::npos) break;
    parts.push_back(date.substr(from, blank - from));
    from = blank + 1;
  }
  // The last piece is taken whole, and missing ones are filled up with empty strings, so the reads
  // up to parts[3] hold for any form of the date. "13 декабря 2026 г." gives "13", "декабря",
  // "2026" and "г.".
  parts.push_back(date.substr(from));
  while (parts.size() < 4) parts.emplace_back();
  const std::string hint = parts[0] + " " + TranslateStr(parts[1]) + " " + parts[2] + " " + TranslateStr(parts[3]);
  imClock->setToolTip(ToQt(hint));
}

void TFormShowFile2::hmHelpMenuClick() {
  ShowHelp(ProgramDir() + (InterfaceLang == "EN" ? "Korvix_in.chm" : "Korvix.chm"));
}

// Inverts the mark itself, so it has to be called with the mark as it was before. For a click on
// an unmarked item Qt sets it, the menu's lambda clears it and this sets it again. The grid is
// drawn over the finished image when the box is painted, so switching it on needs a repaint only.
void TFormShowFile2::hmBaseLineGridClick() {
  hmBaseLineGrid->setChecked(!hmBaseLineGrid->isChecked());
  if (hmBaseLineGrid->isChecked()) pbInfo->update();
  else RefreshEditorCaption();
}

// ---- Showing a file ----

bool TFormShowFile2::ShowFile(const std::string& fileName) {
  // A named open that the recent files do not record: the file gets its window.
  StrucRec.FileName = fileName;
  // aOpenExecute takes no arguments: the name and the kind of request travel in StrucRec. The
  // request goes back to -1 whether or not the file opened, or the next open would be taken for a
  // named one.
  StrucRec.OpenRequest = 802;
  const bool opened = aOpenExecute();
  StrucRec.OpenRequest = -1;
  return opened;
}

// One slice of background work, with a budget of 16 << 20 = 16,777,216 per step. The sums are
// begun only after AdvanceIndex reports that it is done, and the timer stops when both are.
// Between slices the scroll bar and the status are refreshed, so the bar passes from byte
// positions to line numbers by itself.
void TFormShowFile2::IndexSlice() {
  TStrucRec& rec = StrucRec;
  // Then the sums of a file the text was just saved into (TPieceChain::KeepSumsStep).
  if (rec.CaretY == -1 || (AdvanceIndex(rec, 16 << 20) && rec.Pieces.KeepSumsStep(16 << 20))) indexTimer_->stop();
  // Once the count has passed the offset at the top, the line number there can be found. Until
  // then the view stands by offset alone and the status shows no line.
  if (topStart_ != NoPos && rec.Pieces.IndexedTo() > topStart_) ResolveTopStart();
  SetVerticalBar();
  ShowEditStatus();
}

// Has to run before anything that works with TopLine: a change of view, a step of the scroll bar,
// a search for the line at the top. The :: is needed because the method's own name hides the free
// function.
void TFormShowFile2::ResolveTopStart() { ::ResolveTopStart(StrucRec, topStart_); }

// Counts on in small steps until the line is reached, so showing the beginning of a huge file does
// not wait for all of it. For a line past the end the loop stops when the whole file has been
// counted, so a caller cannot rely on the line existing.
void TFormShowFile2::EnsureIndexedTo(std::int64_t line) {
  TStrucRec& rec = StrucRec;
  while (!rec.Pieces.Indexed() && rec.LineCount < line) AdvanceIndex(rec, 1 << 20);
}

// ---- Font, caption, status ----

int TFormShowFile2::FontItem() const {
  const QList<QAction*> items = hmFontMenu->actions();
  for (int i = 0; i < items.size(); ++i)
    if (items[i]->isChecked()) return i;
  return 0;
}

// Carries the choices made in the menus (font, code page, HEX value type) into StrucRec and fits
// the grid and the image to them. It draws nothing, so a caller follows it with a drawing. It goes
// by rec.ViewMode, which must already be the new mode when the view changes.
void TFormShowFile2::SetupViewFont() {
  TStrucRec& rec = StrucRec;
  const TCellSize cell = CellSizeOfFontItem(FontItem());
  rec.RowHeight = cell.RowHeight;
  rec.CharWidth = cell.CharWidth;
  renderer_.SetGrid(cell);
  const int pw = PanelWidth(), ph = PanelHeight();
  rec.ViewRows = std::max(1, (ph - 16) / rec.RowHeight);
  renderer_.SetSize(2 * pw, ph - 16);
  if (rec.CaretY != -1) {
    if (rec.ViewMode <= 1) {
      if (rec.ViewMode == 1) rec.BriefLines.resize(rec.ViewRows + 1);
      const QSignalBlocker quiet(sbHor);
      sbHor->setRange(1, 2 * pw);
      sbHor->setSingleStep(1);
      sbHor->setPageStep(pw / (2 * rec.CharWidth));
      // Each call sets the typing mode anew: insertion in the text views, overwriting in HEX.
      rec.InsertMode = true;
    } else if (rec.ViewMode == 2) {
      rec.InsertMode = false;
    }
    SetVerticalBar();
  }
  const QList<QAction*> codes = hmCodeMenu->actions();
  rec.CodePage = codes[1]->isChecked() ? "KOI" : codes[2]->isChecked() ? "DOS" : "WIN";
  const QList<QAction*> types = ppmInfo->actions();
  for (int i = 0; i < types.size(); ++i)
    if (types[i]->isChecked()) {
      rec.HexValueType = i + 1;
      break;
    }
}

// Sets the bar's range in the units of the view: lines, wrapped rows, or bytes in HEX. A bar holds
// an int while files and line counts are 64-bit, so values pass through ScrollBarValue, and
// ScrollBarPosition turns them back when the thumb is released.
void TFormShowFile2::SetVerticalBar() {
  TStrucRec& rec = StrucRec;
  const QSignalBlocker quiet(sbVer);
  const TPos size = rec.Pieces.Size();
  switch (rec.ViewMode) {
    case 0:
    case 1:
      if (rec.Pieces.Indexed()) {
        const std::int64_t count = std::max<std::int64_t>(rec.ViewMode == 0 ? rec.LineCount : rec.RowCount, 1);
        sbVer->setRange(1, ScrollBarValue(count, count));
      } else {
        // Until the lines are counted the bar runs by byte position.
        sbVer->setRange(0, ScrollBarValue(size, size));
      }
      sbVer->setSingleStep(1);
      sbVer->setPageStep(rec.ViewRows);
      break;
    case 2: {
      // The number, counted from 1, of the byte that begins the last row of 16: 100 bytes give 99
      // / 16 * 16 + 1 = 97. An empty file counts as one byte and gives 1, so the range is never
      // reversed.
      const TPos lastRow = std::max<TPos>(1, (std::max<TPos>(size, 1) - 1) / 16 * 16 + 1);
      sbVer->setRange(1, ScrollBarValue(lastRow, lastRow));
      sbVer->setSingleStep(16);
      sbVer->setPageStep(rec.ViewRows * 16);
      break;
    }
    default:
      break;
  }
  SetVerticalBarPosition();
}

void TFormShowFile2::SetVerticalBarPosition() {
  TStrucRec& rec = StrucRec;
  const QSignalBlocker quiet(sbVer);
  const TPos size = rec.Pieces.Size();
  if (rec.ViewMode == 2) {
    const TPos lastRow = std::max<TPos>(1, (std::max<TPos>(size, 1) - 1) / 16 * 16 + 1);
    // HexTopOffset counts from 0 and the bar from 1, hence the added 1.
    sbVer->setValue(ScrollBarValue(rec.HexTopOffset + 1, lastRow));
  } else if (rec.ViewMode <= 1 && !rec.Pieces.Indexed()) {
    TLineInfo info;
    // While lines are still being counted the bar needs the byte at the top: topStart_ if the view
    // stands by offset, otherwise the start of the top line or row, and 0 if the index cannot give
    // it. The units must match those chosen in SetVerticalBar.
    const TPos at = rec.ViewMode == 0 ? (topStart_ != NoPos                  ? topStart_
                                         : rec.Pieces.Line(rec.TopLine, info, false) ? info.Start
                                                                              : 0)
                                      : (rec.Pieces.LineOfRow(rec.TopRow, info, false) ? info.Start : 0);
    sbVer->setValue(ScrollBarValue(at, size));
  } else if (rec.ViewMode <= 1) {
    const std::int64_t count = std::max<std::int64_t>(rec.ViewMode == 0 ? rec.LineCount : rec.RowCount, 1);
    sbVer->setValue(ScrollBarValue(rec.ViewMode == 0 ? rec.TopLine : rec.TopRow, count));
  }
}

// The full refresh after a change of view or options: caption, drawing, bar, caret and status.
// After ClearEditorView there is no image, and it does nothing until SetupViewFont has made one.
void TFormShowFile2::RefreshEditorCaption() {
  TStrucRec& rec = StrucRec;
  if (renderer_.Image().isNull()) return;
  setWindowTitle(ToQt(EditorCaption(rec.FileName, rec.StartOffset)));
  DrawView();
  if (rec.ViewMode == 2) {
    const QSignalBlocker quiet(sbHor);
    sbHor->setValue(1);
  }
  SetVerticalBarPosition();
  pbInfo->setCursor(Qt::IBeamCursor);
  // Shows the caret at once in its new place instead of leaving it to the next blink.
  caretPhase_ = true;
  pbInfo->update();
  ShowEditStatus();
}

void TFormShowFile2::ShowEditStatus() {
  TStrucRec& rec = StrucRec;
  if (rec.CaretY == -1) return;
  TStatusTexts st = EditStatusTexts(rec);
  if (topStart_ != NoPos) {
    // The line numbers there are not counted yet.
    st.Panel[0] = " ";
    st.Panel[1] = "";
  }
  for (int i = 0; i < 5; ++i)
    if (st.Set[i]) SetPanelText(i, st.Panel[i]);
  if (rec.ViewMode >= 3 && rec.ViewMode <= 5 && CompareViewStatus) CompareViewStatus(this);
}

// Draws nothing itself: it asks for a repaint and, if told so, updates the message panel. With
// showSize true the panel gets the selection's size in the text views, or is emptied in modes 0 to
// 2 when there is no such selection, which wipes any message standing there. A SelFirstLine of 0
// means nothing is selected.
void TFormShowFile2::PaintSelection(bool showSize) {
  TStrucRec& rec = StrucRec;
  pbInfo->update();
  if (!showSize) return;
  if (rec.ViewMode <= 1 && rec.SelFirstLine != 0) {
    std::int64_t chars = 0, lines = 0;
    MeasureSelection(rec, chars, lines);
    SetPanelText(4, SelectionSizeText(chars, lines));
  } else if (rec.ViewMode <= 2) {
    SetPanelText(4, "");
  }
}

// ---- Drawing ----

void TFormShowFile2::DrawView() {
  switch (StrucRec.ViewMode) {
    case 0:
      RedrawView();
      break;
    case 1:
      RenderTextLines();
      break;
    case 2:
      RenderHexLines();
      break;
    case 3:
    case 4:
    case 5:
      if (CompareViewDraw) CompareViewDraw(this);
      break;
    default:
      break;
  }
  pbInfo->update();
  // A file that lost text under the editor (cut short by another program, or changed where the
  // text had not kept its bytes) is met once the drawing is done: what was drawn of it is not
  // its text.
  if (StrucRec.ViewMode <= 2 && !meetingChange_ && StrucRec.Pieces.FileLossToSee())
    QTimer::singleShot(0, this, [this] {
      // The conditions are tested a second time because the view or the file may have changed
      // before this queued call runs. The view is drawn again only if MeetFileChange returns true.
      TFileChange change;
      if (StrucRec.ViewMode <= 2 && StrucRec.Pieces.FileLossToSee() && MeetFileChange(change, true)) DrawView();
    });
}

// Shows whole file lines. The start is topStart_ if set, otherwise the offset of TopLine, for
// which the index is first brought one row past the screen. An empty text without a file name is
// left undrawn. If a line is too long, the method moves the view to WTX and draws that instead.
void TFormShowFile2::RedrawView() {
  TStrucRec& rec = StrucRec;
  if (rec.Pieces.Size() == 0 && rec.FileName.empty()) return;
  renderer_.Clear(rec);
  TPos start = topStart_;
  if (start == NoPos) {
    EnsureIndexedTo(rec.TopLine + rec.ViewRows + 1);
    TLineInfo top;
    start = rec.Pieces.Line(rec.TopLine, top, false) ? top.Start : 0;
  }
  std::int64_t longLine = 0;
  const TMaskMode masks{BlockEditorMode, hmClrTeg->isChecked()};
  // A long line read over a stretch the file lost under the editor is not a line of its text: the
  // stretch is marked once the drawing is done, and only the text then stands is measured.
  if (!CollectTexRows(rec, start, rec.ViewRows + 1, masks, rows_, longLine) && !rec.Pieces.FileLossToSee()) {
    // A line too long for the TEX view: the file is shown in WTX.
    ResolveTopStart();
    // Marking the action does not trigger it, so the change is made by hand here: the caret is
    // mapped from mode 0 to 1, the grid set up, the rows drawn. The message comes last, when the
    // window behind it already shows the new view.
    actions_["aWTX"]->setChecked(true);
    for (int i = 0; i < 5; ++i) SetPanelText(i, "");
    MapCaretToViewMode(rec, 0, 1, PanelWidth());
    SetupViewFont();
    RenderTextLines();
    renderer_.PaintSelection(rec, rows_);
    pbInfo->update();
    ShowMsg(TranslateStr("Длина файловой строки больше 1024 бт ;") + "\r\n" +
                TranslateStr("файл представлен в режиме коротких строк WTX"),
            4);
    return;
  }
  int longest = 0;
  for (const TViewRow& row : rows_) longest = std::max<int>(longest, static_cast<int>(row.Text.size()));
  // The image must be wide enough to move the longest row right across the panel: with a panel of
  // 1000 pixels and 300 characters of 8, need is 3400 and the bar's maximum 425. The image only
  // grows here, and after a resize it has to be cleared again before the rows are drawn.
  const int need = PanelWidth() + longest * rec.CharWidth;
  if (need > renderer_.Image().width()) {
    renderer_.SetSize(need, renderer_.Image().height());
    renderer_.Clear(rec);
    const QSignalBlocker quiet(sbHor);
    sbHor->setMaximum(need / rec.CharWidth);
  }
  renderer_.DrawTextRows(rec, rows_);
  renderer_.PaintSelection(rec, rows_);
}

void TFormShowFile2::RenderTextLines() {
  TStrucRec& rec = StrucRec;
  // In WTX a row's length is limited, so the width follows from MaxLineSize: 80 characters of 8 in
  // a panel of 800 give 1440 and a bar maximum of 180. The test is for any difference, so an image
  // widened by a long TEX line shrinks back.
  const int width = rec.CharWidth * rec.MaxLineSize + PanelWidth();
  if (renderer_.Image().width() != width) {
    renderer_.SetSize(width, renderer_.Image().height());
    const QSignalBlocker quiet(sbHor);
    sbHor->setMaximum(width / rec.CharWidth);
  }
  renderer_.Clear(rec);
  // Rows are counted by the pass over the lines: make it reach the screen's last row.
  while (!rec.Pieces.Indexed() && rec.RowCount < rec.TopRow + rec.ViewRows + 1) AdvanceIndex(rec, 1 << 20);
  const TMaskMode masks{BlockEditorMode, hmClrTeg->isChecked()};
  CollectWrappedRows(rec, rec.TopRow, masks, rows_);
  renderer_.DrawTextRows(rec, rows_);
  renderer_.PaintSelection(rec, rows_);
}

void TFormShowFile2::RenderHexLines() {
  TStrucRec& rec = StrucRec;
  rec.HexOffsetExtra = HexOffsetExtraDigits(rec.HexTopOffset, rec.ViewRows);
  CollectHexRowBytes(rec, rec.HexRowBytes);
  renderer_.Clear(rec);
  renderer_.DrawHexRows(rec, rec.HexRowBytes);
  // There are no text rows in HEX. Rows left over from a text view would otherwise be handed to
  // PaintSelection as if they were on the screen.
  rows_.clear();
  renderer_.PaintSelection(rec, rows_);
}

// Copies the finished image and lays the moving parts over it: grid, jump markers, caret last.
// Since none of these are in the image, a blink or a sideways shift needs just a repaint and no
// new rendering. In HEX the image stays at 0, as ViewShiftX belongs to the text views.
void TFormShowFile2::PaintViewBox(QPainter& p) {
  const TStrucRec& rec = StrucRec;
  p.fillRect(QRect(0, 0, pbInfo->width(), pbInfo->height()), ColourOfBgr(rec.ClrBgr));
  if (renderer_.Image().isNull() || rec.CaretY == -1) return;
  p.drawImage(rec.ViewMode == 2 ? 0 : rec.ViewShiftX, 0, renderer_.Image());
  // The grid of base lines over the text views, up to the edges of the scroll bars.
  if (hmBaseLineGrid->isChecked() && rec.CharWidth != 0 && rec.ViewMode <= 1)
    TViewRenderer::DrawBaseLineGrid(p, pbInfo->width() - 1, pbInfo->height() - 1, renderer_.Grid(),
                                    ColourOfBgr(rec.ClrSin), GridStepX, GridStepY);
  DrawJumpMarkers(p);
  if (caretPhase_ && rec.ViewMode <= 2) TViewRenderer::DrawCaret(p, rec.CaretX, rec.CaretY, renderer_.Grid());
}

void TFormShowFile2::AdjustViewToPanel() {
  TStrucRec& rec = StrucRec;
  const int pw = PanelWidth(), ph = PanelHeight();
  // Divides by at least 1, so it may be called before SetupViewFont has given the row height and
  // character width.
  rec.ViewRows = std::max(1, (ph - 16) / std::max(rec.RowHeight, 1));
  sbVer->setPageStep(rec.ViewRows);
  const QSignalBlocker quiet(sbHor);
  sbHor->setRange(1, 2 * pw);
  sbHor->setValue(1);
  sbHor->setPageStep(pw / (2 * std::max(rec.CharWidth, 1)));
  pbInfo->update();
}

// A null image is itself the sign that there is nothing to show: PaintViewBox then fills the
// background only, and RefreshEditorCaption returns at once. Panel 3 keeps its text.
void TFormShowFile2::ClearEditorView(bool showReturnHint) {
  renderer_.Image() = QImage();
  pbInfo->update();
  for (int i : {0, 1, 2, 4}) SetPanelText(i, "");
  if (showReturnHint) SetPanelText(4, TranslateStr("Возврат в редактор - Esc"));
}

// ---- Views and code pages ----

void TFormShowFile2::SwitchView(int target) {
  TStrucRec& rec = StrucRec;
  // In the modes from 3 up the keys and actions of the three views do nothing here.
  if (rec.ViewMode > 2) return;
  actions_[target == 0 ? "aTEX" : target == 1 ? "aWTX" : "aHEX"]->setChecked(true);
  update();
  for (int i = 0; i < 5; ++i) SetPanelText(i, "");
  if (rec.CaretX == -1 && rec.CaretY == -1) return;
  // The order matters: the line number at the top must be known before the caret is mapped to the
  // other view, and the mapping must be done before the grid and the drawing, which go by the mode
  // and caret in the record. With no file open the method has returned by now, with just the mark
  // and empty panels changed.
  ResolveTopStart();
  MapCaretToViewMode(rec, rec.ViewMode, target, PanelWidth());
  SetupViewFont();
  RefreshEditorCaption();
  PaintSelection(true);
}


// ---- Scrolling ----

void TFormShowFile2::ScrollBarAction(QScrollBar* bar, int action) {
  ScrollCode code = ScrollCode::Other;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      code = ScrollCode::LineUp;
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      code = ScrollCode::LineDown;
      break;
    case QAbstractSlider::SliderPageStepSub:
      code = ScrollCode::PageUp;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      code = ScrollCode::PageDown;
      break;
    default:
      return;  // tracking and the other codes do nothing
  }
  if (bar == sbVer) sbVerScroll(code, bar->sliderPosition());
  else sbHorScroll(code, bar->sliderPosition());
}

// Brings both ways of scrolling to one call of ScrollViewVertical: steps give a code, a released
// thumb gives a position that is first turned into a line, row or byte. While a spelling check
// runs without its suggestion list, scrolling is ignored.
void TFormShowFile2::sbVerScroll(ScrollCode code, int position) {
  TStrucRec& rec = StrucRec;
  if (rec.CaretY == -1 || (SpellCheckActive && !lsbSugg->isVisible())) return;
  if (rec.ViewMode <= 2) SetPanelText(4, "");
  if (code == ScrollCode::Other) return;
  if (rec.ViewMode >= 3) {
    if (rec.ViewMode <= 5 && CompareViewScroll) CompareViewScroll(this, true, code, position);
    if (rec.ViewMode >= 6 && PreviewViewScroll) PreviewViewScroll(this, true, code, position);
    return;
  }
  const std::int64_t page = sbVer->pageStep();
  std::int64_t thumb = position;
  // A step is relative to TopLine, so its number must be known. A released thumb says where to go
  // by itself and drops the old offset instead.
  if (code != ScrollCode::ThumbReleased) ResolveTopStart();
  if (code == ScrollCode::ThumbReleased) {
    topStart_ = NoPos;  // the thumb says anew where the view stands
    if (rec.ViewMode == 2) {
      const TPos lastRow = std::max<TPos>(1, (std::max<TPos>(rec.Pieces.Size(), 1) - 1) / 16 * 16 + 1);
      // From the bar's count from 1 to an offset from 0: in a file of 100 bytes the last row is
      // position 97 and becomes offset 96.
      thumb = ScrollBarPosition(position, lastRow) - 1;
    } else if (!rec.Pieces.Indexed()) {
      // The bar runs by byte position.
      const TPos size = rec.Pieces.Size();
      // The bar can stand at the size itself, one past the last byte, so the offset is held to
      // size - 1, or 0 for an empty file.
      const TPos at = std::min<TPos>(ScrollBarPosition(position, size), std::max<TPos>(size - 1, 0));
      if (rec.ViewMode == 0 && at >= rec.Pieces.IndexedTo()) {
        // Beyond the counted lines the TEX view is shown at once from the line's offset; the
        // pass behind the open file gives its number when it gets there.
        topStart_ = LineStartAt(rec, at);
        DrawView();
        SetVerticalBarPosition();
        PaintSelection(true);
        ShowEditStatus();
        // The background count must be running, or the offset set above would keep the view
        // without a line number.
        indexTimer_->start();
        setFocus();
        return;
      }
      while (!rec.Pieces.Indexed() && rec.Pieces.IndexedTo() <= at) AdvanceIndex(rec, 16 << 20);
      TLineInfo info;
      if (rec.Pieces.LineAt(at, info, false) && info.Line != NoLine)
        thumb = rec.ViewMode == 0 ? info.Line : info.FirstRow;
    } else {
      const std::int64_t count = rec.ViewMode == 0 ? rec.LineCount : rec.RowCount;
      thumb = ScrollBarPosition(position, std::max<std::int64_t>(count, 1));
    }
  } else if (code == ScrollCode::PageDown || code == ScrollCode::LineDown) {
    EnsureIndexedTo(rec.TopLine + page + rec.ViewRows + 1);
  }
  if (rec.ViewMode == 1 && code == ScrollCode::ThumbReleased) {
    while (!rec.Pieces.Indexed() && rec.RowCount < thumb + rec.ViewRows) AdvanceIndex(rec, 1 << 20);
  }
  if (!ScrollViewVertical(rec, code, page, thumb)) {
    // The view did not move, but the bar's slider may have, so it is put back to where the view
    // stands.
    SetVerticalBarPosition();
    return;
  }
  DrawView();
  SetVerticalBarPosition();
  PaintSelection(true);
  ShowEditStatus();
  // The suggestion list belongs to a word in the text and has to move with it.
  if (lsbSugg->isVisible()) SyncSuggestList();
  setFocus();
}

// Works in the two text views without drawing anew: the image is wider than the panel, and a
// repaint shows it at the new ViewShiftX. HEX has no sideways movement, and of the higher modes 7
// alone is passed on, to the preview's hook.
void TFormShowFile2::sbHorScroll(ScrollCode code, int position) {
  TStrucRec& rec = StrucRec;
  if (rec.CaretY == -1 || (SpellCheckActive && !lsbSugg->isVisible())) return;
  if (rec.ViewMode <= 2) SetPanelText(4, "");
  if (rec.ViewMode >= 2) {
    if (rec.ViewMode == 7 && PreviewViewScroll) PreviewViewScroll(this, false, code, position);
    return;
  }
  int barPos = position;
  const bool atMin = position <= sbHor->minimum(), atMax = position >= sbHor->maximum();
  ScrollViewHorizontal(rec, code, sbHor->pageStep(), position, atMin, atMax, barPos);
  // ScrollViewHorizontal may decide on another place than the one the bar took; the bar is then
  // set to it, with its signals blocked.
  if (barPos != position) {
    const QSignalBlocker quiet(sbHor);
    sbHor->setValue(barPos);
  }
  caretPhase_ = true;
  pbInfo->update();
  ShowEditStatus();
  if (lsbSugg->isVisible()) SyncSuggestList();
  setFocus();
}
