/*
 * A dialog with two panes, each with a drive box, a directory line, a mask line, a tree and a file
 * list. File names, masks and selections live in DirManager.Pane, indexed by side 0 or 1; handlers
 * change the pane first and then call RefreshSide or the model's Repaint to show it. Mouse, drop
 * and some key events pass through eventFilter, which hands them to the handler of the right side.
 * FormCreate builds the controls once, in the constructor, while showEvent loads the saved
 * settings into them at each show; done writes them back.
 */
#include "lists/FormDirFileOper.h"

#include <filesystem>

#include <QAbstractListModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>

#include "foundation/DesktopOpen.h"
#include "foundation/ControlKeys.h"
#include "foundation/Drives.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormShowFile1.h"
#include "foundation/GeneralOptions.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"
#include "lists/DirFileOps.h"
#include "lists/DirManager.h"
#include "lists/DirSelect.h"

// The one shared form, or null. GetFormDirFileOper fills it; the destructor and done(mrAbort)
// empty it, so the next request builds a new form.
TFormDirFileOper* FormDirFileOper = nullptr;

// Held in a variable, so another opener can be put in its place. Paths are kept in CP1251 and
// become UTF-8 before Qt sees them. A false result makes OpenFileItem offer the text view instead.
std::function<bool(const std::string&)> OpenWithDesktop = [](const std::string& path) {
  return OpenInDesktop(QUrl::fromLocalFile(QString::fromUtf8(Cp1251ToUtf8(path))));
};
const TKeptStartState kKeptForTests(OpenWithDesktop);

namespace {

// The data under either format is the number of the source side as decimal text. Two formats keep
// the kinds of drag apart: a file list asks for the first and so refuses a dragged directory.
const char* const kFileDragFormat = "application/x-korvix-dirmgr-files";
const char* const kDirDragFormat = "application/x-korvix-dirmgr-directory";
const char* const kCrLf = "\r\n";

std::string Tr(const char* text) { return TranslateStr(text); }

// A panel whose parent is a QSplitter joins that splitter by parentage alone; for other parents
// the caller has to add the panel to a layout.
QWidget* Panel(QWidget* parent, const char* name, bool vertical = false) {
  auto* w = new QWidget(parent);
  w->setObjectName(QLatin1StringView(name));
  QBoxLayout* l = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(w)) : new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(4);
  return w;
}

}  // namespace

// The file list of a pane as the list view shows it: the manager's items in their name case,
// the items of the pane's selection list highlighted. The pane is the only selection there is.
class TDirFileListModel : public QAbstractListModel {
 public:
  TDirFileListModel(int side, QObject* parent) : QAbstractListModel(parent), side_(side) {}
  int rowCount(const QModelIndex& parent) const override {
    // The list is flat, so a valid parent has no rows. The count comes straight from the pane, and
    // the view learns of a changed count only through Reload.
    return parent.isValid() ? 0 : DirManager.Pane[side_].Count();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const TDirPane& p = DirManager.Pane[side_];
    // The pane can have become shorter since the view last asked; a row past its end gives an
    // empty value instead of reading outside the list.
    if (!index.isValid() || index.row() >= p.Count()) return {};
    const bool selected = p.IsSelected(index.row());
    switch (role) {
      case Qt::DisplayRole:
        return ToQt(p.ShownName(index.row()));
      case Qt::BackgroundRole:
        // An empty value for an unselected row leaves the view its default colours; the foreground
        // role below works the same way.
        return selected ? QVariant(QApplication::palette().brush(QPalette::Highlight)) : QVariant();
      case Qt::ForegroundRole:
        return selected ? QVariant(QApplication::palette().brush(QPalette::HighlightedText)) : QVariant();
      case Qt::UserRole:
        return selected;
      default:
        return {};
    }
  }
  // For a list whose rows or their number have changed. The reset makes the view forget its
  // current row, so where only the highlight or the letter case changed Repaint is the call to
  // use.
  void Reload() {
    beginResetModel();
    endResetModel();
  }
  void Repaint() {
    const int n = rowCount({});
    // An empty list has no first or last index to name in the signal, so nothing is emitted for
    // it.
    if (n > 0) emit dataChanged(index(0), index(n - 1));
  }

 private:
  int side_;
};

TFormDirFileOper* GetFormDirFileOper() {
  // The form is made without a parent, so no other widget deletes it. It lives on between calls
  // until done gets mrAbort.
  if (!FormDirFileOper) FormDirFileOper = new TFormDirFileOper();
  return FormDirFileOper;
}

void ShowDirFileOper() {
  TFormDirFileOper* f = GetFormDirFileOper();
  // Closing the window ends exec with mrCancel, and the second done, with mrAbort, then disposes
  // of the form. The pointer test comes first because the form may have been given up while exec
  // ran. The window is already hidden by then, so the settings are not written a second time.
  // After other results the form stays for the next call.
  if (f->exec() == mrCancel && FormDirFileOper == f) f->done(mrAbort);
}

TFormDirFileOper::TFormDirFileOper(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormDirFileOper"));
  setWindowTitle(ToQt("Операции по дереву каталогов и файлов"));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
  FormCreate();
  InstallLayoutKeys(this);
}

TFormDirFileOper::~TFormDirFileOper() {
  if (FormDirFileOper == this) FormDirFileOper = nullptr;
  // Both callbacks are globals that capture this form, so they are emptied here; a later call
  // through them would reach a destroyed object.
  DirManager.PanelChanged = nullptr;
  DirPaneOptionsApplied = nullptr;
}

// The order matters. The first loop makes the boxes and lines that the second loop connects
// through DriveCombo, MaskEdit and DirEdit, and CreateMenus needs the lists and trees as owners of
// its shortcuts.
void TFormDirFileOper::FormCreate() {
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(4, 4, 4, 0);
  top->setSpacing(2);

  Panel0 = Panel(this, "Panel0");
  Panel00 = Panel(this, "Panel00");
  Panel000 = Panel(this, "Panel000");
  // Read once, when the form is built. The drive boxes are filled in the same order, so a position
  // in drives_ is also the index in either box; ApplyPaneOptions counts on that.
  drives_ = MountedDrives();
  for (int side = 0; side < 2; ++side) {
    const char* n = side == 0 ? "1" : "2";
    auto* drive = new QComboBox(Panel0);
    // The 1 or 2 at the end of an object name is more than a label: SideOf finds the pane of a
    // sender from it. A control renamed without its digit would be taken for the left one.
    drive->setObjectName(QStringLiteral("dcbDrive") + QLatin1StringView(n));
    for (const std::string& d : drives_) drive->addItem(ToQt(d));
    Panel0->layout()->addWidget(drive);
    auto* dir = new QLineEdit(Panel00);
    dir->setObjectName(QStringLiteral("edDir") + QLatin1StringView(n));
    dir->setReadOnly(true);
    dir->setText(QStringLiteral("/"));
    dir->setContextMenuPolicy(Qt::CustomContextMenu);
    Panel00->layout()->addWidget(dir);
    auto* mask = new QLineEdit(Panel000);
    mask->setObjectName(QStringLiteral("edFile") + QLatin1StringView(n));
    mask->setText(QStringLiteral("*.*"));
    mask->setToolTip(ToQt(Tr("Маска выборки файлов (DblClick: *.*)")));
    mask->setContextMenuPolicy(Qt::CustomContextMenu);
    Panel000->layout()->addWidget(mask);
    for (QLineEdit* e : {dir, mask}) {
      QPalette pal = e->palette();
      pal.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
      e->setPalette(pal);
    }
    (side == 0 ? dcbDrive1 : dcbDrive2) = drive;
    (side == 0 ? edDir1 : edDir2) = dir;
    (side == 0 ? edFile1 : edFile2) = mask;
  }
  top->addWidget(Panel0);
  top->addWidget(Panel00);
  top->addWidget(Panel000);

  // The outer splitter stacks the trees above the file lists; the inner one stands between the two
  // trees. The lists have no splitter of their own: their shared edge follows the left tree
  // through AlignPanes.
  Splitter2 = new QSplitter(Qt::Vertical, this);
  Splitter2->setObjectName(QStringLiteral("Splitter2"));
  Splitter2->setChildrenCollapsible(false);
  Panel1 = Panel(Splitter2, "Panel1");
  Splitter1 = new QSplitter(Qt::Horizontal, Panel1);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setChildrenCollapsible(false);
  Panel1->layout()->addWidget(Splitter1);
  Panel11 = Panel(Splitter1, "Panel11");
  Panel12 = Panel(Splitter1, "Panel12");
  Panel2 = Panel(Splitter2, "Panel2");
  Panel21 = Panel(Panel2, "Panel21");
  Panel22 = Panel(Panel2, "Panel22");
  Panel2->layout()->addWidget(Panel21);
  Panel2->layout()->addWidget(Panel22);
  Splitter2->addWidget(Panel1);
  Splitter2->addWidget(Panel2);
  top->addWidget(Splitter2, 1);

  for (int side = 0; side < 2; ++side) {
    const char* n = side == 0 ? "1" : "2";
    auto* tree = new QTreeWidget(side == 0 ? Panel11 : Panel12);
    tree->setObjectName(QStringLiteral("dolTreeDir") + QLatin1StringView(n));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->setAcceptDrops(true);
    tree->viewport()->setAcceptDrops(true);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The column grows with its longest name and does not stretch to the view, so a deep or long
    // entry is reached with the horizontal scroll bar and not cut short.
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->header()->setStretchLastSection(false);
    (side == 0 ? Panel11 : Panel12)->layout()->addWidget(tree);
    // The name box is a child of the viewport, not of the tree itself, so the rectangle of a row
    // can serve as its position without any conversion. The list's box below is made the same way.
    auto* treeEdit = new QLineEdit(tree->viewport());
    treeEdit->setObjectName(QStringLiteral("edTextNode") + QLatin1StringView(n));

    auto* list = new QListView(side == 0 ? Panel21 : Panel22);
    list->setObjectName(QStringLiteral("flbTreeFile") + QLatin1StringView(n));
    model_[side] = new TDirFileListModel(side, list);
    list->setModel(model_[side]);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // Renaming goes through the separate name box, so the view must not open an editor of its own.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setUniformItemSizes(true);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setAcceptDrops(true);
    list->viewport()->setAcceptDrops(true);
    // Without tracking, moves arrive only while a button is held, and FileListEvent could not
    // close the name box when the pointer just nears the right edge.
    list->viewport()->setMouseTracking(true);
    (side == 0 ? Panel21 : Panel22)->layout()->addWidget(list);
    auto* listEdit = new QLineEdit(list->viewport());
    listEdit->setObjectName(side == 0 ? QStringLiteral("edTextNode11") : QStringLiteral("edTextNode22"));

    (side == 0 ? dolTreeDir1 : dolTreeDir2) = tree;
    (side == 0 ? edTextNode1 : edTextNode2) = treeEdit;
    (side == 0 ? flbTreeFile1 : flbTreeFile2) = list;
    (side == 0 ? edTextNode11 : edTextNode22) = listEdit;

    for (QLineEdit* e : {treeEdit, listEdit}) {
      e->setFrame(false);
      // CloseInPlaceEdit recognises a box by comparing pointers with the form's members, so those
      // are assigned above before this first call. Here it hides the box and gives it its resting
      // place.
      CloseInPlaceEdit(e);
      QWidget* owner = e == treeEdit ? static_cast<QWidget*>(tree) : static_cast<QWidget*>(list);
      InstallKeyFilter(e, [this, e, owner, side](QKeyEvent* k) {
        // Esc gives the rename up: the name stays as it is.
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
          DirManager.Pane[side].Step = 0;
          // Closing also gives up a file or directory that still waits for its name, so Esc undoes
          // a new entry as well as a rename.
          CloseInPlaceEdit(e);
          owner->setFocus();
          return true;
        }
        return FilterNameKey(e, k, true, false);
      });
    }
    connect(listEdit, &QLineEdit::returnPressed, this, [this, side] { FileNodeEditReturn(side); });
    connect(treeEdit, &QLineEdit::returnPressed, this, [this, side] { TreeNodeEditReturn(side); });
    connect(tree, &QTreeWidget::currentItemChanged, this, &TFormDirFileOper::dolTreeDirChange);
    connect(tree, &QTreeWidget::itemClicked, this, &TFormDirFileOper::dolTreeDirClick);
    connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { LoadTreeChildren(node); });
    // A scroll by the user's hand on the bars leaves the tree where it is taken.
    for (QScrollBar* bar : {tree->verticalScrollBar(), tree->horizontalScrollBar()})
      connect(bar, &QScrollBar::actionTriggered, this, [this, side] { revealCurrent_[side] = false; });
    // Both the widget and its viewport are watched, because mouse and drop events go to the
    // viewport while keys go to the widget that has the focus.
    for (QObject* o : {static_cast<QObject*>(tree), static_cast<QObject*>(tree->viewport()),
                       static_cast<QObject*>(list), static_cast<QObject*>(list->viewport())})
      o->installEventFilter(this);
    connect(DriveCombo(side), &QComboBox::currentIndexChanged, this, &TFormDirFileOper::dcbDriveChange);
    connect(MaskEdit(side), &QLineEdit::returnPressed, this, &TFormDirFileOper::edFileReturn);
    // textEdited reports typing but not setText, so SyncMaskEdit does not come back through here.
    // Typing only stores the text in the pane; edFileReturn applies it as the mask on Enter.
    connect(MaskEdit(side), &QLineEdit::textEdited, this,
            [side](const QString& t) { DirManager.Pane[side].MaskText = FromQt(t); });
    for (QObject* o : {static_cast<QObject*>(MaskEdit(side)), static_cast<QObject*>(DirEdit(side)),
                       static_cast<QObject*>(DriveCombo(side))})
      o->installEventFilter(this);
  }

  sbMesg = new QStatusBar(this);
  sbMesg->setObjectName(QStringLiteral("sbMesg"));
  sbMesg->setSizeGripEnabled(false);
  QFont bold = sbMesg->font();
  bold.setBold(true);
  for (int i = 0; i < 2; ++i) {
    panel_[i] = new QLabel(sbMesg);
    panel_[i]->setObjectName(QStringLiteral("sbMesg%1").arg(i));
    panel_[i]->setFont(bold);
    sbMesg->addWidget(panel_[i], 1);
  }
  top->addWidget(sbMesg);

  CreateMenus();
  UpdateMenuItems();

  clickTimer_ = new QTimer(this);
  clickTimer_->setSingleShot(true);
  connect(clickTimer_, &QTimer::timeout, this, [this] {
    const int side = pendingSide_, item = pendingItem_;
    // Cleared before the click is carried out, so it cannot run twice. A side of -1 means no click
    // is waiting. The timer runs out only if no double click, which stops it, came in between.
    pendingSide_ = pendingItem_ = -1;
    if (side >= 0) ProcessClick(side, item);
  });
  // Watched once the panes exist (the filter reaches their lists).
  Panel11->installEventFilter(this);

  EnsureRunRecord();
  DirManager.PanelChanged = [this](int side) {
    panel_[side]->setText(ToQt(DirManager.Pane[side].Panel));
    // repaint draws at once, without waiting for the event loop, so the text also changes while a
    // long operation keeps the loop busy.
    panel_[side]->repaint();
  };
  DirPaneOptionsApplied = [this](const TDirPaneOptions& l, const TDirPaneOptions& r) { ApplyPaneOptions(l, r); };

  resize(780, 580);
  // On a low screen the window gives up some height: with 600 pixels it becomes 572 high and stays
  // 780 wide. Scaling comes after that, when the controls and the starting size are settled.
  if (const QScreen* s = QGuiApplication::primaryScreen(); s && s->geometry().height() <= 600)
    resize(width(), s->geometry().height() - 28);
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
}

// ---- Menus ----

void TFormDirFileOper::CreateMenus() {
  using Slot = void (TFormDirFileOper::*)();
  // One row serves both sides: left and right are the object names of the same command in the two
  // menus. A null caption stands for a separator. The names have to keep their LF, LD, RF or RD,
  // or else a telling digit, since SideOf works out the pane from them.
  struct Row {
    const char* left;
    const char* right;
    const char* caption;
    QKeySequence key;
    Slot slot;
    bool check;
  };
  const Row fileRows[] = {
      {"pmOptLF9", "pmOptRF9", "Переименовать", {}, &TFormDirFileOper::pmRenameFileClick, false},
      {"pmOptLF3", "pmOptRF3", "Переписать", {}, &TFormDirFileOper::pmCopyClick, false},
      {"pmOptLF4", "pmOptRF4", "Перенести", {}, &TFormDirFileOper::pmMoveClick, false},
      {"pmOptLF5", "pmOptRF5", "Создать", QKeySequence(Qt::Key_Insert), &TFormDirFileOper::pmCreateFileClick, false},
      {"pmOptLF6", "pmOptRF6", "Удалить", QKeySequence(Qt::Key_Delete), &TFormDirFileOper::pmDeleteClick, false},
      {nullptr, nullptr, nullptr, {}, nullptr, false},
      {"pmOptLF23", "pmOptRF23", "Показать свойства файла", {}, &TFormDirFileOper::pmPropertiesClick, false},
      {"pmOptLF1", "pmOptRF1", "Показать файл", QKeySequence(Qt::Key_F3), &TFormDirFileOper::pmShowFileClick, false},
      {"pmOptLF18", "pmOptRF18", "Показать список выделенных файлов", {}, &TFormDirFileOper::pmControlListClick, false},
      {nullptr, nullptr, nullptr, {}, nullptr, false},
      {"pmOptLF8", "pmOptRF8", "Выделить всё", QKeySequence(Qt::Key_F5), &TFormDirFileOper::pmSelectAllClick, false},
      {"pmOptLF11", "pmOptRF11", "Снять всё выделение", QKeySequence(Qt::Key_F6), &TFormDirFileOper::pmClearAllClick, false},
      {"pmOptLF20", "pmOptRF20", "Выделить все несовпадающие файлы", {}, &TFormDirFileOper::pmDifferingClick, false},
      {"pmOptLF27", "pmOptRF27", "Выделить несовпадающие файлы по маске", {}, &TFormDirFileOper::pmDifferingByMaskClick, false},
      {"pmOptLF16", "pmOptRF16", "Обратить выделение", {}, &TFormDirFileOper::pmInvertClick, false},
      {nullptr, nullptr, nullptr, {}, nullptr, false},
      {"pmFlag1", "pmFlag2", "Флаг: Только для файлов из выделенного списка", {}, &TFormDirFileOper::pmFlagClick, true},
      {"pmOptLF10", "pmOptRF10", "Выделить по маске файлов", {}, &TFormDirFileOper::pmSelectByMaskClick, false},
      {"pmOptLF22", "pmOptRF22", "Выделить по дате обновления файлов", {}, &TFormDirFileOper::pmSelectByDateClick, false},
      {"pmOptLF24", "pmOptRF24", "Выделить по размеру файлов", {}, &TFormDirFileOper::pmSelectBySizeClick, false},
      {nullptr, nullptr, nullptr, {}, nullptr, false},
      {"pmOptLF15", "pmOptRF15", "Снять выделение по маске файлов", {}, &TFormDirFileOper::pmDeselectByMaskClick, false},
      {"pmOptLF25", "pmOptRF25", "Снять выделение по дате обновления файлов", {}, &TFormDirFileOper::pmDeselectByDateClick, false},
      {"pmOptLF26", "pmOprRF26", "Снять выделение по размеру файлов", {}, &TFormDirFileOper::pmDeselectBySizeClick, false},
      {nullptr, nullptr, nullptr, {}, nullptr, false},
      {"pmOptLF13", "pmOptRF13", "Флаг: Исходный регистр имён", {}, &TFormDirFileOper::pmNameCaseClick, true},
      {nullptr, nullptr, nullptr, {}, nullptr, false},
      {"pmOptLF21", "pmOptRF21", "Архивация выделенных файлов ( WinRar )", {}, &TFormDirFileOper::pmArchiveFilesClick, false},
  };
  const Row dirRows[] = {
      {"pmOptLD9", "pmOptRD9", "Переименовать", {}, &TFormDirFileOper::pmRenameDirClick, false},
      {"pmOptLD1", "pmOptRD1", "Копировать", {}, &TFormDirFileOper::pmCopyDirClick, false},
      {"pmOptLD2", "pmOptRD2", "Переместить", {}, &TFormDirFileOper::pmMoveDirClick, false},
      {"pmOptLD3", "pmOptRD3", "Создать", QKeySequence(Qt::Key_Insert), &TFormDirFileOper::pmMakeDirClick, false},
      {"pmOptLD4", "pmOptRD4", "Удалить", QKeySequence(Qt::Key_Delete), &TFormDirFileOper::pmDeleteDirClick, false},
      {nullptr, nullptr, nullptr, {}, nullptr, false},
      {"pmOptLD6", "pmOptRD6", "Сравнить каталоги", {}, &TFormDirFileOper::pmCompareDirsClick, false},
      {nullptr, nullptr, nullptr, {}, nullptr, false},
      {"pmOptLD8", "pmOptRD8", "Архивация выделенной директории ( WinRar )", {}, &TFormDirFileOper::pmArchiveDirClick, false},
  };
  const std::string compareHint = Tr("Критерии сравнения: имя файла, размер, дата последнего изменения");
  // menu is a reference to the form's member, so that member is set as soon as the menu is made.
  // The popup handler below copies the pointer itself and does not depend on the reference after
  // this call ends.
  auto build = [&](int side, QMenu*& menu, const char* menuName, const char* title, const char* captionName,
                   const Row* rows, size_t count, std::initializer_list<QWidget*> owners) {
    menu = new QMenu(this);
    menu->setObjectName(QLatin1StringView(menuName));
    menu->setToolTipsVisible(true);
    QAction* caption = menu->addAction(ToQt(title));
    caption->setObjectName(QLatin1StringView(captionName));
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    menu->addSeparator();
    for (size_t i = 0; i < count; ++i) {
      const Row& r = rows[i];
      if (!r.caption) {
        menu->addSeparator();
        continue;
      }
      QAction* a = menu->addAction(ToQt(r.caption));
      a->setObjectName(QLatin1StringView(side == 0 ? r.left : r.right));
      a->setCheckable(r.check);
      // The hint on how files are compared goes to the two commands for differing files, found by
      // a word in their captions, and to the directory comparison. Changing those captions takes
      // the hint away.
      if (std::string(r.caption).find("несовпадающие") != std::string::npos || std::string(r.caption) == "Сравнить каталоги")
        a->setToolTip(ToQt(compareHint));
      if (!r.key.isEmpty()) {
        a->setShortcut(r.key);
        // Insert and Delete occur in all four menus, so a shortcut must count only for a widget it
        // was added to and only while that widget has the focus. With a window-wide context the
        // keys would be ambiguous.
        a->setShortcutContext(Qt::WidgetShortcut);
        for (QWidget* w : owners) w->addAction(a);
      }
      connect(a, &QAction::triggered, this, r.slot);
    }
    for (QWidget* w : owners)
      connect(w, &QWidget::customContextMenuRequested, this,
              [menu, w](const QPoint& pos) { menu->popup(w->mapToGlobal(pos)); });
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateMenuItems(); });
  };
  build(0, PopupMenuF1, "PopupMenuF1", "--- Работа с левым списком файлов ---", "pmOptLF0", fileRows,
        std::size(fileRows), {flbTreeFile1, edFile1});
  build(1, PopupMenuF2, "PopupMenuF2", "--- Работа с правым списком файлов ---", "pmOptRF0", fileRows,
        std::size(fileRows), {flbTreeFile2, edFile2});
  build(0, PopupMenuD1, "PopupMenuD1", "--- Работа с левым каталогом ---", "pmOptLD0", dirRows, std::size(dirRows),
        {dolTreeDir1, edDir1});
  build(1, PopupMenuD2, "PopupMenuD2", "--- Работа с правым каталогом ---", "pmOptRD0", dirRows, std::size(dirRows),
        {dolTreeDir2, edDir2});
}

// The criterion commands are offered once their dialogs are registered.
void TFormDirFileOper::UpdateMenuItems() {
  // These names have to match the tables in CreateMenus letter for letter, pmOprRF26 included:
  // MenuItem returns null for a name it does not find, and the result is used at once.
  for (const char* n : {"pmOptLF22", "pmOptRF22", "pmOptLF25", "pmOptRF25"})
    MenuItem(n)->setEnabled(static_cast<bool>(AskDateCriterion));
  for (const char* n : {"pmOptLF24", "pmOptRF24", "pmOptLF26", "pmOprRF26"})
    MenuItem(n)->setEnabled(static_cast<bool>(AskSizeCriterion));
}

QAction* TFormDirFileOper::MenuItem(const char* name) const {
  for (QMenu* m : {PopupMenuF1, PopupMenuF2, PopupMenuD1, PopupMenuD2})
    for (QAction* a : m->actions())
      if (a->objectName() == QLatin1StringView(name)) return a;
  return nullptr;
}

// ---- Sides ----

int TFormDirFileOper::SideOf(const QObject* sender) {
  // A slot called directly and not by a signal has no sender, and so works on the left pane.
  if (!sender) return DirLeft;
  const QString n = sender->objectName();
  // The letters are tested before the digit because command numbers contain digits too: pmOptLF20
  // has a 2 but is a left command, and LF settles it. Names without such letters, like pmFlag2 or
  // flbTreeFile2, fall through to the digit, and any name without a 2 counts as left.
  if (n.contains(QLatin1StringView("RF")) || n.contains(QLatin1StringView("RD"))) return DirRight;
  if (n.contains(QLatin1StringView("LF")) || n.contains(QLatin1StringView("LD"))) return DirLeft;
  return n.contains(QLatin1Char('2')) ? DirRight : DirLeft;
}

QListView* TFormDirFileOper::FileList(int side) const { return side == DirLeft ? flbTreeFile1 : flbTreeFile2; }
QTreeWidget* TFormDirFileOper::Tree(int side) const { return side == DirLeft ? dolTreeDir1 : dolTreeDir2; }
QLineEdit* TFormDirFileOper::DirEdit(int side) const { return side == DirLeft ? edDir1 : edDir2; }
QLineEdit* TFormDirFileOper::MaskEdit(int side) const { return side == DirLeft ? edFile1 : edFile2; }
QLineEdit* TFormDirFileOper::FileNodeEdit(int side) const { return side == DirLeft ? edTextNode11 : edTextNode22; }
QLineEdit* TFormDirFileOper::TreeNodeEdit(int side) const { return side == DirLeft ? edTextNode1 : edTextNode2; }
QComboBox* TFormDirFileOper::DriveCombo(int side) const { return side == DirLeft ? dcbDrive1 : dcbDrive2; }

std::string TFormDirFileOper::PanelText(int side) const { return FromQt(panel_[side]->text()); }

// ---- Layout ----

void TFormDirFileOper::ArrangePanels() {
  // Half the height that remains under the three top rows goes to the trees, the rest of the
  // splitter to the lists. With a window of 580 and rows of 30 each, treeArea is (580 - 90 - 24) /
  // 2 = 233; a splitter 480 high then gives the lists 247.
  const int treeArea = (height() - Panel0->height() - Panel00->height() - Panel000->height() - 24) / 2;
  const int total = Splitter2->height() > 0 ? Splitter2->height() : treeArea * 2;
  Splitter2->setSizes({treeArea, std::max(total - treeArea, 1)});
  const int width = Panel1->width() > 0 ? Panel1->width() : this->width() - 8;
  // For a panel 772 wide the left tree asks for 378 and the right one for 390. The lower bound of
  // 1 keeps the second size positive in a very narrow window.
  const int left = (width - 16) / 2;
  Splitter1->setSizes({left, std::max(width - left - 4, 1)});
}

// The path edits, mask edits and file panels of the left side follow the left tree panel as it is
// laid out: the splitter's asked-for sizes are not the panel's width until the window is shown.
void TFormDirFileOper::AlignPanes(int left) {
  // Only the left controls get a fixed width; their right neighbours share a row with them and
  // fill what remains. A width of 0 or less is no usable measure and is ignored.
  if (left <= 0) return;
  for (QWidget* w : {static_cast<QWidget*>(edDir1), static_cast<QWidget*>(edFile1), static_cast<QWidget*>(Panel21),
                     static_cast<QWidget*>(dcbDrive1)})
    w->setFixedWidth(left);
}

void TFormDirFileOper::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Each resize divides the panes afresh, so a splitter moved by hand keeps its place until the
  // next one. The new width of Panel11 then reaches AlignPanes through eventFilter.
  ArrangePanels();
}

// ---- Show and close ----

void TFormDirFileOper::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs at each show event, not just the first, so the panes start again from the saved
  // directories and masks.
  ReadSettings();
}

void TFormDirFileOper::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The event comes when the window loses activation as well as when it gains it; isActiveWindow
  // lets only the gain through.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

void TFormDirFileOper::ReadSettings() {
  const TDirFileOperSettings s = LoadDirFileOperSettings();
  DirManager.Reset();
  for (int side = 0; side < 2; ++side) {
    TDirPane& p = DirManager.Pane[side];
    // The masks and the name case are in the pane before GoDirectory opens the saved directory, so
    // the pane already has its saved state when that call runs.
    p.StoredMask = p.ListMask = p.MaskText = s.MaskTxt[side];
    p.NameCase = s.RegInd[side];
    // setChecked does not emit triggered, the signal the menu commands are connected to, so
    // setting the mark here does not run pmNameCaseClick.
    MenuItem(side == DirLeft ? "pmOptLF13" : "pmOptRF13")->setChecked(p.NameCase == 1);
    CloseInPlaceEdit(FileNodeEdit(side));
    CloseInPlaceEdit(TreeNodeEdit(side));
    GoDirectory(side, s.Dir[side], true);
  }
  ApplyTreeNameCase();
  ApplyListNameCase();
}

void TFormDirFileOper::WriteSettings() {
  // Saves the two directories and name cases; the masks are not passed on. A failed write is
  // reported, and the closing goes on regardless.
  if (!SaveDirFileOperSettings(FromQt(edDir1->text()), FromQt(edDir2->text()), DirManager.Pane[DirLeft].NameCase,
                               DirManager.Pane[DirRight].NameCase))
    ShowMsg(Tr("Ошибка записи файла настроек") + " Korvix.ini", 1);
}

void TFormDirFileOper::done(int result) {
  // A click still waiting for its double click must not be carried out on a window that is
  // closing.
  clickTimer_->stop();
  pendingSide_ = -1;
  // Only a visible window writes its settings, so a further done on a form already hidden leaves
  // them alone.
  if (isVisible()) WriteSettings();
  QDialog::done(result);
  if (result == mrAbort) {
    // The global is emptied right away, while the object itself goes later from the event loop:
    // this method is still running inside it, so a plain delete is out of the question.
    if (FormDirFileOper == this) FormDirFileOper = nullptr;
    deleteLater();
  }
}

// The window's close button ends up here as well, since QDialog calls reject from its close event.
// ShowDirFileOper knows by mrCancel that the form can go.
void TFormDirFileOper::reject() { done(mrCancel); }

void TFormDirFileOper::keyPressEvent(QKeyEvent* event) {
  // Esc stops a running operation (on a tree); it never closes the window.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

void TFormDirFileOper::ApplyPaneOptions(const TDirPaneOptions& left, const TDirPaneOptions& right) {
  const TDirPaneOptions* o[2] = {&left, &right};
  for (int side = 0; side < 2; ++side) {
    TDirPane& p = DirManager.Pane[side];
    p.StoredMask = o[side]->MaskTxt;
    const int drive = DriveIndexOf(drives_, DelBackslash(o[side]->Dir));
    // Changing the box fires dcbDriveChange at once, so the drive is settled before the new mask
    // is applied and the side refreshed below.
    if (drive != DriveCombo(side)->currentIndex()) DriveCombo(side)->setCurrentIndex(drive);
    // Any value other than 1 counts as 0, so the pane and the check mark in the menu agree.
    p.NameCase = o[side]->RegInd == 1 ? 1 : 0;
    MenuItem(side == DirLeft ? "pmOptLF13" : "pmOptRF13")->setChecked(p.NameCase == 1);
    DirManager.ApplyMaskText(side, o[side]->MaskTxt);
    RefreshSide(side);
  }
  ApplyTreeNameCase();
  ApplyListNameCase();
}

// ---- File lists ----

void TFormDirFileOper::ApplyListNameCase() {
  // The letter case changes only the text of the rows, not their number, so a repaint is enough
  // and the current row is kept.
  for (int side = 0; side < 2; ++side) model_[side]->Repaint();
}

void TFormDirFileOper::RefreshSide(int side) {
  // Shows what the pane already holds and does not itself read the directory. Whoever changed
  // files on disk needs the pane read anew first, as ReReadLists does with ReadList.
  model_[side]->Reload();
  SyncMaskEdit(side);
  panel_[side]->setText(ToQt(DirManager.Pane[side].Panel));
  // Files the list cannot show are named once a visit of their folder, not at every read.
  const TDirPane& p = DirManager.Pane[side];
  const std::string untold = DirManager.UntoldLeftOut(p.Dir, p.LeftOut, false);
  if (!untold.empty()) ShowMsg(untold, 1);
}

void TFormDirFileOper::ReReadLists() {
  for (int side = 0; side < 2; ++side) {
    DirManager.ReadList(side);
    RefreshSide(side);
  }
}

void TFormDirFileOper::SyncMaskEdit(int side) {
  const QString t = ToQt(DirManager.Pane[side].MaskText);
  // setText would move the cursor to the end and drop the undo history, so a line that already has
  // the right text is left alone.
  if (MaskEdit(side)->text() != t) MaskEdit(side)->setText(t);
}

void TFormDirFileOper::ClearLeftSelection() { DirManager.ClearSelection(DirLeft); }
void TFormDirFileOper::ClearRightSelection() { DirManager.ClearSelection(DirRight); }

void TFormDirFileOper::ClearBothSelections() {
  for (int side = 0; side < 2; ++side) {
    // The name boxes are closed first, because closing one can drop an unnamed new file and read
    // the list again; the selections are cleared after that.
    if (FileNodeEdit(side)->isVisible()) CloseInPlaceEdit(FileNodeEdit(side));
  }
  DirManager.ClearBothSelections();
  ApplyListNameCase();
  SyncMaskEdit(DirLeft);
  SyncMaskEdit(DirRight);
}

void TFormDirFileOper::LocateListItem(const std::string& text, QListView* list, bool scroll) {
  const int side = SideOf(list);
  const TDirPane& p = DirManager.Pane[side];
  for (int i = 0; i < p.Count(); ++i) {
    // The first name that contains the text anywhere is taken, not just an equal one, and letter
    // case counts. If nothing matches, the current row and the focus stay where they are.
    if (p.Files[static_cast<size_t>(i)].Name.find(text) == std::string::npos) continue;
    const QModelIndex index = model_[side]->index(i);
    if (scroll) list->scrollTo(index, QAbstractItemView::PositionAtTop);
    list->setCurrentIndex(index);
    list->setFocus();
    return;
  }
}

void TFormDirFileOper::edFileReturn() {
  // The side comes from sender(), so this slot relies on being run by the signal of a mask line.
  const int side = SideOf(sender());
  DirManager.ApplyMaskText(side, FromQt(MaskEdit(side)->text()));
  RefreshSide(side);
}

void TFormDirFileOper::MaskEditClicked(int side, bool doubleClick) {
  TDirPane& p = DirManager.Pane[side];
  p.MaskEditActive = true;
  // A double click arrives as a press first and as a double click after it, so this method runs
  // for both. The first call only marks the line as active; the second puts the mask back to *.*
  // and clears the pane's state with ClearAll.
  if (!doubleClick) return;
  if (FileNodeEdit(side)->isVisible()) CloseInPlaceEdit(FileNodeEdit(side));
  DirManager.ClearAll(side);
  DirManager.ApplyMaskText(side, "*.*");
  // Set once more after ClearAll and ApplyMaskText, so the mark holds whatever those calls did to
  // it.
  p.MaskEditActive = true;
  RefreshSide(side);
}

int TFormDirFileOper::TopIndex(int side) const {
  // The point lies just inside the top left corner and so hits the topmost visible row, even if
  // that row is partly scrolled away. An empty list gives 0.
  const QModelIndex top = FileList(side)->indexAt(QPoint(2, 2));
  return top.isValid() ? top.row() : 0;
}

void TFormDirFileOper::ProcessClick(int side, int item) {
  // Reached directly from a button release, or from clickTimer_ once no double click has followed.
  // ClickItem changes the pane and says whether the click begins a rename; the lines after it
  // bring the view into step.
  const DirClick r = DirManager.ClickItem(side, item, TopIndex(side));
  model_[side]->Repaint();
  SyncMaskEdit(side);
  if (DirManager.Pane[side].Step == 1 && !FileNodeEdit(side)->text().isEmpty()) CloseInPlaceEdit(FileNodeEdit(side));
  if (r == DirClick::StartRename) StartFileRename(side, item, false);
  else FileList(side)->setFocus();
  // Noted as if the pointer had just entered the list, so HoverInto does not treat the next entry
  // into the same list as a change of control.
  DirManager.HoverControl = FileList(side)->objectName().toStdString();
}

void TFormDirFileOper::OpenFileItem(int side, int item) {
  const TDirPane& p = DirManager.Pane[side];
  if (item < 0 || item >= p.Count()) return;
  const std::string path = p.PathOf(item);
  // If the desktop cannot open the file, the user is offered the text view, with Yes as the preset
  // answer. DoubleClicked is told of the item in either case, even after a No.
  if (!OpenWithDesktop(path)) {
    const std::string q = Tr("Не удалось запустить файл приложения") + kCrLf + path + kCrLf +
                          Tr("Открыть файл для текстового просмотра?");
    if (Ui().Ask(q, "Korvix", BtnYes | BtnNo, UiAnswer::Yes) == UiAnswer::Yes) ShowTextFile(path, "", false);
  }
  DirManager.DoubleClicked(side, item);
  model_[side]->Repaint();
}

void TFormDirFileOper::HoverInto(QWidget* control) {
  // A name box open for a rename or a new entry keeps the keyboard until Enter or Esc: the pointer
  // entering a tree or list meanwhile (as it does where a menu closes over one) leaves it be.
  for (int side = 0; side < 2; ++side)
    for (QLineEdit* edit : {FileNodeEdit(side), TreeNodeEdit(side)})
      if (edit->isVisible() && focusWidget() == edit) return;
  const std::string name = control->objectName().toStdString();
  // The focus follows the pointer from one control to another, but only on a change. While
  // HoverControl still names this list, leaving it and coming back does not take the focus from,
  // say, a mask line being typed in.
  if (DirManager.HoverControl == name) return;
  DirManager.HoverControl = name;
  control->setFocus();
}

// Returning true keeps the event from the list view. Presses, releases and double clicks are
// handled entirely here, so Qt's own click handling does not run beside the pane's selection; that
// is why a press sets the current row and the focus by hand.
bool TFormDirFileOper::FileListEvent(int side, QEvent* event) {
  QListView* list = FileList(side);
  TDirPane& p = DirManager.Pane[side];
  switch (event->type()) {
    case QEvent::Enter:
      HoverInto(list);
      return false;
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (!DirExists(p.Dir)) {
        ShowMsg(Tr("Нет доступа к каталогу") + kCrLf + p.Dir, 2);
        return true;
      }
      const QModelIndex index = list->indexAt(me->position().toPoint());
      const int item = index.isValid() ? index.row() : -1;
      // Ctrl and Shift are taken at the press and kept in DirManager. The release, StartDrag and
      // DropFiles read them from there, so letting go of the key halfway does not change what the
      // gesture does.
      DirManager.ReadClickModifiers(me->button() == Qt::LeftButton, me->modifiers() & Qt::ControlModifier,
                                    me->modifiers() & Qt::ShiftModifier);
      DirManager.PressItem(side, item);
      pressPos_[side] = me->position().toPoint();
      // Remembered so that the release can tell whether it ends on the same row; -1 stands for
      // empty space or another button.
      pressItem_[side] = me->button() == Qt::LeftButton ? item : -1;
      dragging_ = ignoreRelease_ = false;
      if (index.isValid()) list->setCurrentIndex(index);
      list->setFocus();
      return true;
    }
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(event);
      const QPoint pos = me->position().toPoint();
      // Pointing at the last 32 pixels on the right closes an open name box, with or without a
      // button held.
      if (pos.x() > list->viewport()->width() - 32) CloseInPlaceEdit(FileNodeEdit(side));
      // A drag needs a press on a selected item and a move of at least the platform's drag
      // distance, so a slightly unsteady click stays a click.
      if ((me->buttons() & Qt::LeftButton) && DirManager.PressedOnSelected && !dragging_ &&
          (pos - pressPos_[side]).manhattanLength() >= QApplication::startDragDistance())
        StartDrag(side, false);
      return false;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() != Qt::LeftButton) return true;
      // The release that ends a drag or the second half of a double click is not a click. The
      // flags are used up here, so the next release counts again.
      if (ignoreRelease_ || dragging_) {
        ignoreRelease_ = dragging_ = false;
        return true;
      }
      const QModelIndex index = list->indexAt(me->position().toPoint());
      const int item = index.isValid() ? index.row() : -1;
      // Pressing on one row and letting go on another, or on empty space, does nothing.
      if (item < 0 || item != pressItem_[side]) return true;
      if (!DirManager.CtrlClick && !DirManager.ShiftClick && p.IsSelected(item)) {
        // A click on a selected item may be the first half of a double click: it waits for it.
        pendingSide_ = side;
        pendingItem_ = item;
        clickTimer_->start(QApplication::doubleClickInterval());
        return true;
      }
      ProcessClick(side, item);
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      auto* me = static_cast<QMouseEvent*>(event);
      // Discards the first click if it is still waiting. A double click on a selected item thus
      // only opens it; on an unselected one the first click was already carried out at its
      // release.
      clickTimer_->stop();
      pendingSide_ = pendingItem_ = -1;
      ignoreRelease_ = true;
      const QModelIndex index = list->indexAt(me->position().toPoint());
      if (me->button() == Qt::LeftButton && index.isValid()) OpenFileItem(side, index.row());
      return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return DragEvent(side, event, false);
    default:
      return false;
  }
}

// A drag of a pane's selected files (directory false) or of its directory: the other pane's
// list or tree takes it.
void TFormDirFileOper::StartDrag(int side, bool directory) {
  // Stays set after a drag of files, so that a release arriving afterwards is not taken for a
  // click; the release or the next press clears it. A directory drag clears it itself at the end.
  dragging_ = true;
  QWidget* source = directory ? static_cast<QWidget*>(Tree(side)) : static_cast<QWidget*>(FileList(side));
  const char* format = directory ? kDirDragFormat : kFileDragFormat;
  auto* drag = new QDrag(source);
  auto* data = new QMimeData;
  data->setData(QLatin1StringView(format), QByteArray::number(side));
  drag->setMimeData(data);
  // exec returns only when the drag is over, so a drop on the other pane is carried out inside
  // this call. Ctrl merely picks the action proposed to Qt; DropFiles decides from CtrlClick
  // itself. Qt disposes of the drag object and its data.
  drag->exec(Qt::CopyAction | Qt::MoveAction, DirManager.CtrlClick ? Qt::CopyAction : Qt::MoveAction);
  if (directory) dragging_ = false;
}

bool TFormDirFileOper::DragEvent(int side, QEvent* event, bool directory) {
  // The enter and move events derive from QDropEvent, so one cast serves all three kinds. They are
  // answered with true whether accepted or not, which keeps the view's own drop handling out.
  auto* de = static_cast<QDropEvent*>(event);
  const bool accepted = AcceptsDrop(side, de->mimeData(), directory ? kDirDragFormat : kFileDragFormat);
  if (!accepted) {
    de->ignore();
    return true;
  }
  de->acceptProposedAction();
  if (event->type() != QEvent::Drop) return true;
  if (directory)
    DropDirectory(1 - side);
  else
    DropFiles(1 - side);
  return true;
}

bool TFormDirFileOper::AcceptsDrop(int side, const QMimeData* data, const char* format) const {
  if (!data || !data->hasFormat(QLatin1StringView(format))) return false;
  // Only the opposite pane is accepted: side 1 takes data reading 0 and refuses 1, its own number.
  // Dropping files back on their own list therefore does nothing.
  return data->data(QLatin1StringView(format)).toInt() == 1 - side;
}

void TFormDirFileOper::DropFiles(int sourceSide) {
  DropSelectedFiles(DirManager, sourceSide, DirManager.CtrlClick);
  // Both lists are shown anew, because a move takes files from one pane and adds them to the
  // other.
  RefreshSide(DirLeft);
  RefreshSide(DirRight);
}

// ---- Keys and events ----

bool TFormDirFileOper::eventFilter(QObject* watched, QEvent* event) {
  // The left tree panel got its width (first show, a resize, the splitter): the left pane's
  // other controls follow it.
  if (watched == Panel11 && event->type() == QEvent::Resize) {
    AlignPanes(static_cast<QResizeEvent*>(event)->size().width());
    return false;
  }
  for (int side = 0; side < 2; ++side) {
    if (watched == FileList(side)->viewport()) return FileListEvent(side, event);
    if (watched == Tree(side)->viewport()) return TreeEvent(side, event);
    if (watched == FileList(side) && event->type() == QEvent::KeyRelease) {
      auto* ke = static_cast<QKeyEvent*>(event);
      // Plain Delete is a menu shortcut from CreateMenus; only the form with Shift is caught here.
      // The list acts when the key is released, the tree below when it is pressed.
      if (ke->key() == Qt::Key_Delete && ke->modifiers() == Qt::ShiftModifier) {
        DeleteSelectedFiles(DirManager, side, false, false);
        RefreshSide(DirLeft);
        RefreshSide(DirRight);
        return true;
      }
      return false;
    }
    if (watched == Tree(side) && event->type() == QEvent::KeyPress) {
      auto* ke = static_cast<QKeyEvent*>(event);
      if (ke->key() == Qt::Key_Escape && ke->modifiers() == Qt::NoModifier) {
        RequestRunStop();
        return true;
      }
      if (ke->key() == Qt::Key_Delete && ke->modifiers() == Qt::ShiftModifier) {
        DeleteDirectory(side, true, false);
        return true;
      }
      return false;
    }
    if (watched == MaskEdit(side)) {
      // No return here: the click goes on to the line itself, which still places its cursor or
      // selects a word.
      if (event->type() == QEvent::MouseButtonPress) MaskEditClicked(side, false);
      if (event->type() == QEvent::MouseButtonDblClick) MaskEditClicked(side, true);
    }
    if (event->type() == QEvent::ToolTip &&
        (watched == MaskEdit(side) || watched == DirEdit(side) || watched == DriveCombo(side))) {
      auto* w = static_cast<QWidget*>(watched);
      const std::string full = ShowTruncatedTextHint(w);
      // Text too long for its control is shown in full in place of the usual hint. With neither at
      // hand the event goes on unhandled.
      const QString hint = full.empty() ? w->toolTip() : ToQt(full);
      if (hint.isEmpty()) return false;
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), hint, w);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---- In-place edits ----

void TFormDirFileOper::CloseInPlaceEdit(QLineEdit* edit) {
  // The name box of a new directory closed without its Enter: the directory is not made.
  for (int side = 0; side < 2; ++side)
    if (edit == TreeNodeEdit(side)) DropPendingDir(side);
  // Hidden and emptied before the new file is dropped, because DropPendingFile reads the lists
  // again and may bring up a message, which should not find the box still open.
  edit->hide();
  edit->clear();
  edit->setGeometry(112, 9, 90, edit->sizeHint().height());
  // The name box of a new file closed without its Enter: the file made for it goes again.
  for (int side = 0; side < 2; ++side)
    if (edit == FileNodeEdit(side)) DropPendingFile(side);
}

void TFormDirFileOper::DropPendingFile(int side) {
  if (pendingFile_[side].empty()) return;
  const std::string path = pendingFile_[side];
  // The path is copied and the entry cleared before anything else, so a second call that comes in
  // during the refresh finds nothing to do.
  pendingFile_[side].clear();
  // Only the empty file this window made under the placeholder name, never one put there since.
  std::error_code ec;
  namespace fs = std::filesystem;
  const fs::path file = ToFsPath(path);
  // symlink_status does not follow links, so a link under that name is not a regular file and
  // stays. A size that cannot be read sets ec, and the file stays then too.
  if (fs::is_regular_file(fs::symlink_status(file, ec)) && fs::file_size(file, ec) == 0 && !ec) RemoveOwnFile(file);
  // When both panes show the same directory, the other list would still name the removed file, so
  // it is read again as well.
  const bool same = SameDirectory(DirManager);
  DirManager.ReadList(side);
  if (same) DirManager.ReadList(1 - side);
  RefreshSide(DirLeft);
  RefreshSide(DirRight);
}

void TFormDirFileOper::StartFileRename(int side, int item, bool fromMenu) {
  TDirPane& p = DirManager.Pane[side];
  if (item < 0 || item >= p.Count()) return;
  QListView* list = FileList(side);
  const std::string name = p.Files[static_cast<size_t>(item)].Name;
  // FileNodeEditReturn gets no item passed to it: it finds the row to rename by LastItemIndex and
  // restores the scroll position from LastTopIndex, so both are noted before the box opens.
  DirManager.LastItemIndex = item;
  DirManager.LastTopIndex = TopIndex(side);
  DirManager.LastNodeIndex = NodeIndexOf(Tree(side)->currentItem());
  if (fromMenu) p.MaskText = name;
  // The file leaves the selection before its name changes, with its size passed along; name was
  // copied above and does not depend on the pane from here on.
  DirManager.RemoveFromSelection(side, item, p.Files[static_cast<size_t>(item)].Size);
  model_[side]->Repaint();
  SyncMaskEdit(side);
  OpenInPlaceEdit(FileNodeEdit(side), list->visualRect(model_[side]->index(item)), name);
}

void TFormDirFileOper::OpenInPlaceEdit(QLineEdit* edit, const QRect& row, const std::string& name) {
  // As high as its text needs and centred on the row it renames, so the name stands where it
  // stood; as wide as the name with six blanks. It takes the keyboard with the name selected.
  const QFontMetrics fm(edit->font());
  // With a font 16 high the box is 20 high. On a row at 40 that is 18 high it starts at 40 + (18 -
  // 20) / 2 = 39, one pixel over the row on each side.
  const int height = fm.height() + 4;
  edit->setText(ToQt(name));
  edit->setGeometry(row.left(), row.top() + (row.height() - height) / 2, fm.horizontalAdvance(ToQt(name + "      ")) + 2,
                    height);
  edit->show();
  edit->raise();
  edit->setFocus();
  edit->selectAll();
}

void TFormDirFileOper::FileNodeEditReturn(int side) {
  QLineEdit* edit = FileNodeEdit(side);
  TDirPane& p = DirManager.Pane[side];
  const int item = DirManager.LastItemIndex;
  const std::string newName = FromQt(edit->text());
  // The list may have become shorter since the box opened. A row outside it gives an empty old
  // name, and the rename is then not tried.
  const std::string oldName = item >= 0 && item < p.Count() ? p.Files[static_cast<size_t>(item)].Name : std::string();
  p.Step = 0;
  const bool newFile = !pendingFile_[side].empty();
  // A new file kept under the placeholder name is a name confirmed too.
  if (newFile && Trim(newName) == oldName) pendingFile_[side].clear();
  const bool renamed = !oldName.empty() && RenameListFile(DirManager, side, newName, oldName);
  // The file now has its new name, so it no longer counts as waiting and closing the box must not
  // drop it.
  if (renamed) pendingFile_[side].clear();
  if (!renamed && !pendingFile_[side].empty() && edit->isVisible()) {
    // A name the new file cannot take stays in the box to be mended.
    edit->setFocus();
    edit->selectAll();
    return;
  }
  // Reached after a rename, after a new file kept its first name, or when an existing file could
  // not be renamed. In that last case the box just closes and the file keeps its name.
  CloseInPlaceEdit(edit);
  if (!renamed) return;
  RefreshSide(DirLeft);
  RefreshSide(DirRight);
  const int top = DirManager.LastTopIndex;
  for (int s = 0; s < 2; ++s)
    if (s == side || SameDirectory(DirManager))
      FileList(s)->scrollTo(model_[s]->index(std::min(top, std::max(DirManager.Pane[s].Count() - 1, 0))),
                            QAbstractItemView::PositionAtTop);
  // Makes the renamed file the current row wherever sorting has put it. The false means it is not
  // pulled to the top, which would undo the position just restored.
  LocateListItem(Trim(newName), FileList(side), false);
}
