// The directory manager's tree events and the commands of its menus: directory operations,
// the selection commands of the file menus, the control list and the hand-over to the archiver.
#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include "foundation/CodeTables.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormQueryInfo.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ModalResult.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextTrim.h"
#include "foundation/Translate.h"
#include "lists/DirFileOps.h"
#include "lists/DirManager.h"
#include "lists/DirSelect.h"
#include "lists/FormArchFileOper.h"
#include "lists/FormDirFileOper.h"

namespace {

std::string Tr(const char* text) { return TranslateStr(text); }

// The path with its leading part from replaced by to (a directory renamed above it).
std::string Reparent(const std::string& path, const std::string& from, const std::string& to) {
  if (path.compare(0, from.size(), from) != 0) return path;
  return to + path.substr(from.size());
}

}  // namespace

// ---- Tree events ----

bool TFormDirFileOper::TreeEvent(int side, QEvent* event) {
  QTreeWidget* tree = Tree(side);
  switch (event->type()) {
    case QEvent::Enter:
      HoverInto(tree);
      return false;
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() == Qt::LeftButton) {
        DirManager.ReadClickModifiers(true, me->modifiers() & Qt::ControlModifier, me->modifiers() & Qt::ShiftModifier);
        pressPos_[side] = me->position().toPoint();
        dragging_ = false;
      }
      return false;
    }
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(event);
      const QPoint pos = me->position().toPoint();
      if (pos.x() > tree->viewport()->width() - 32) CloseInPlaceEdit(TreeNodeEdit(side));
      if (!(me->buttons() & Qt::LeftButton)) return false;
      // A move with the button held drags the directory; it never drags the tree's selection.
      if (!dragging_ && (pos - pressPos_[side]).manhattanLength() >= QApplication::startDragDistance() &&
          tree->itemAt(pressPos_[side]))
        StartDrag(side, true);
      return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return DragEvent(side, event, true);
    default:
      return false;
  }
}

void TFormDirFileOper::DropDirectory(int sourceSide) { CopyOrMoveDir(sourceSide, DirManager.CtrlClick, false); }

// ---- In-place directory rename ----

void TFormDirFileOper::StartTreeRename(int side, int top) {
  QTreeWidget* tree = Tree(side);
  QTreeWidgetItem* node = tree->currentItem();
  // A drive's own node keeps its name.
  if (!node || !node->parent()) return;
  const QByteArray stored = node->data(0, Qt::UserRole).toByteArray();
  const std::string own(stored.constData(), static_cast<size_t>(stored.size()));
  QLineEdit* edit = TreeNodeEdit(side);
  const QFontMetrics fm(edit->font());
  const QRect rect = tree->visualItemRect(node);
  edit->setText(ToQt(own));
  edit->setGeometry(rect.left(), top >= 0 ? top : rect.top(), fm.horizontalAdvance(ToQt(own + "      ")) + 2,
                    fm.height() + 4);
  edit->show();
  edit->raise();
  edit->setFocus();
  edit->selectAll();
}

void TFormDirFileOper::TreeNodeEditReturn(int side) {
  QLineEdit* edit = TreeNodeEdit(side);
  const std::string text = FromQt(edit->text());
  CloseInPlaceEdit(edit);
  const std::string oldPath = DirManager.Pane[side].Dir;
  DirManager.LastNodeIndex = NodeIndexOf(Tree(side)->currentItem());
  std::string newPath;
  if (RenameDirectory(DirManager, side, text, newPath) != DirOp::Done) return;
  const int other = 1 - side;
  const std::string otherTarget = Reparent(DirManager.Pane[other].Dir, oldPath, newPath);
  SelectOutlinePath(Tree(side), 0, true, newPath);
  SelectOutlinePath(Tree(other), 0, true, otherTarget);
}

// ---- Directory operations ----

void TFormDirFileOper::DeleteDirectory(int side, bool question, bool toRecycleBin) {
  CloseInPlaceEdit(DirManager.HoverControl == "dolTreeDir1" ? edTextNode1 : edTextNode2);
  const std::string dir = DirManager.Pane[side].Dir;
  const std::string parent = AddBackslash(ParentDir(DelBackslash(dir)));
  const int other = 1 - side;
  const std::string otherDir = DirManager.Pane[other].Dir;
  DirManager.LastNodeIndex = NodeIndexOf(Tree(side)->currentItem() ? Tree(side)->currentItem()->parent() : nullptr);
  if (DeleteDirTree(DirManager, side, question, toRecycleBin) != DirOp::Done) return;
  SelectOutlinePath(Tree(side), 0, true, parent);
  // The other tree loses the node as well; a pane inside the deleted directory goes to its parent.
  SelectOutlinePath(Tree(other), 0, true, otherDir.compare(0, dir.size(), dir) == 0 ? parent : otherDir);
}

void TFormDirFileOper::CopyOrMoveDir(int sourceSide, bool copy, bool question) {
  DirManager.CtrlClick = copy;
  const std::string source = DirManager.Pane[sourceSide].Dir;
  std::string newPath;
  if (CopyOrMoveDirectory(DirManager, sourceSide, copy, question, newPath) != DirOp::Done) return;
  CloseInPlaceEdit(edTextNode1);
  CloseInPlaceEdit(edTextNode2);
  const std::string shown = copy || DirExists(source) ? source : AddBackslash(ParentDir(DelBackslash(source)));
  SelectOutlinePath(Tree(sourceSide), 0, true, shown);
  SelectOutlinePath(Tree(1 - sourceSide), 0, true, newPath);
}

void TFormDirFileOper::pmRenameDirClick() {
  const int side = SideOf(sender());
  QTreeWidgetItem* node = Tree(side)->currentItem();
  if (node) StartTreeRename(side, Tree(side)->visualItemRect(node).top());
}

void TFormDirFileOper::pmCopyDirClick() { CopyOrMoveDir(SideOf(sender()), true, true); }
void TFormDirFileOper::pmMoveDirClick() { CopyOrMoveDir(SideOf(sender()), false, true); }
void TFormDirFileOper::pmDeleteDirClick() { DeleteDirectory(SideOf(sender()), true, true); }

void TFormDirFileOper::pmMakeDirClick() {
  const int side = SideOf(sender());
  const std::string dir = DirManager.Pane[side].Dir;
  const std::string path = MakeDirectory(DirManager, side);
  if (path.empty()) return;
  const int other = 1 - side;
  const std::string otherDir = DirManager.Pane[other].Dir;
  SelectOutlinePath(Tree(other), 0, true, otherDir == dir ? path : otherDir);
  SelectOutlinePath(Tree(side), 0, true, path);
  DirManager.LastNodeIndex = NodeIndexOf(Tree(side)->currentItem());
  // The user types the name the new directory is to have.
  if (QTreeWidgetItem* node = Tree(side)->currentItem()) {
    Tree(side)->scrollToItem(node);
    StartTreeRename(side, Tree(side)->visualItemRect(node).top() + 3);
  }
}

void TFormDirFileOper::pmCompareDirsClick() {
  CompareDirectories(DirManager);
  AfterSelectionCommand(DirLeft);
  AfterSelectionCommand(DirRight);
}

// ---- Selection commands ----

void TFormDirFileOper::AfterSelectionCommand(int side) {
  ApplyListNameCase();
  SyncMaskEdit(side);
}

bool TFormDirFileOper::AskSelectionMask(bool withNote, std::string& answer) {
  const std::string a = TrimText(QueryInput(Tr("Задайте маску выбора файлов"), "*.*",
                                            withNote ? Tr(" разделитель в списке масок - ' ; '") : std::string(), false,
                                            0, true, true, false, true));
  if (a == "<break>") return false;
  answer = a;
  return true;
}

void TFormDirFileOper::pmSelectAllClick() {
  const int side = SideOf(sender());
  SelectAllFiles(DirManager, side);
  AfterSelectionCommand(side);
}

void TFormDirFileOper::pmClearAllClick() {
  const int side = SideOf(sender());
  if (FileNodeEdit(side)->isVisible()) CloseInPlaceEdit(FileNodeEdit(side));
  ArchRightSide = side;
  DirManager.ClearAll(side);
  AfterSelectionCommand(side);
}

void TFormDirFileOper::pmInvertClick() {
  const int side = SideOf(sender());
  InvertSelection(DirManager, side);
  AfterSelectionCommand(side);
}

void TFormDirFileOper::pmFlagClick() {
  auto* a = qobject_cast<QAction*>(sender());
  if (!a) return;
  const int side = SideOf(a);
  DirManager.Pane[side].SelectedOnly = a->isChecked();
  // The menu opens again over the middle of the side's file panel.
  QWidget* panel = side == DirLeft ? Panel21 : Panel22;
  QMenu* menu = side == DirLeft ? PopupMenuF1 : PopupMenuF2;
  const QPoint at = panel->mapToGlobal(QPoint(panel->width() / 2, panel->height() / 4));
  QTimer::singleShot(0, menu, [menu, at] { menu->popup(at); });
}

void TFormDirFileOper::pmSelectByMaskClick() {
  const int side = SideOf(sender());
  std::string answer;
  if (!AskSelectionMask(true, answer)) return;
  SelectByMask(DirManager, side, answer);
  AfterSelectionCommand(side);
}

void TFormDirFileOper::pmDeselectByMaskClick() {
  const int side = SideOf(sender());
  std::string answer;
  if (!AskSelectionMask(false, answer)) return;
  DeselectByMask(DirManager, side, answer);
  AfterSelectionCommand(side);
}

// The criterion dialogs: nothing happens when one returns "Выйти".
void TFormDirFileOper::DateCommand(bool select) {
  const int side = SideOf(sender());
  TDateCriterion c;
  if (!AskDateCriterion || !AskDateCriterion(c)) return;
  (select ? SelectByDate : DeselectByDate)(DirManager, side, c, QDate::currentDate());
  AfterSelectionCommand(side);
}

void TFormDirFileOper::SizeCommand(bool select) {
  const int side = SideOf(sender());
  TSizeCriterion c;
  if (!AskSizeCriterion || !AskSizeCriterion(c)) return;
  (select ? SelectBySize : DeselectBySize)(DirManager, side, c);
  AfterSelectionCommand(side);
}

void TFormDirFileOper::pmSelectByDateClick() { DateCommand(true); }
void TFormDirFileOper::pmDeselectByDateClick() { DateCommand(false); }
void TFormDirFileOper::pmSelectBySizeClick() { SizeCommand(true); }
void TFormDirFileOper::pmDeselectBySizeClick() { SizeCommand(false); }

void TFormDirFileOper::pmDifferingClick() {
  const int side = SideOf(sender());
  SelectDifferingFiles(DirManager, side, nullptr);
  AfterSelectionCommand(DirLeft);
  AfterSelectionCommand(DirRight);
}

void TFormDirFileOper::pmDifferingByMaskClick() {
  const int side = SideOf(sender());
  std::string answer;
  if (!AskSelectionMask(true, answer)) return;
  SelectDifferingFiles(DirManager, side, &answer);
  AfterSelectionCommand(DirLeft);
  AfterSelectionCommand(DirRight);
}

void TFormDirFileOper::pmControlListClick() {
  const int side = SideOf(sender());
  int shown = 0;
  QAbstractItemModel* model = FileList(side)->model();
  for (int i = 0; i < model->rowCount(); ++i)
    if (model->index(i, 0).data(Qt::UserRole).toBool()) ++shown;
  TFormShowFile1* f = GetShowFile1Form();
  f->ActiveMenu = f->PopupMenu2;
  f->mmInfo->setReadOnly(true);
  f->setWindowTitle(ToQt(Tr("Контрольный список выбранных и выделенных файлов")));
  f->SetLines(ControlListLines(DirManager, side, shown));
  f->exec();
  f->done(mrAbort);
}

// ---- Archiving ----

// The archiver window gets the side, its selection and the presets of its fields.
void TFormDirFileOper::pmArchiveFilesClick() {
  const int side = SideOf(sender());
  TArchiveRequest request;
  if (!PrepareFileArchive(DirManager, side, request)) return;
  OpenArchiver(request);
}

void TFormDirFileOper::pmArchiveDirClick() {
  const int side = SideOf(sender());
  TArchiveRequest request;
  if (!PrepareDirArchive(DirManager, side, request)) return;
  OpenArchiver(request);
}

void TFormDirFileOper::OpenArchiver(const TArchiveRequest& request) {
  const int side = request.Side;
  const TDirPane& p = DirManager.Pane[side];
  TArchiverOpening opening;
  opening.Side = side;
  opening.DirectoryMode = request.DirectoryMode;
  opening.PaneDir = p.Dir;
  for (int i : p.SelectedItems()) opening.Selection.push_back(p.Files[static_cast<size_t>(i)].Name);
  opening.ArchDir = request.ArhDir;
  opening.ArchName = request.ArhName;
  opening.ArchType = request.TypeIndex;
  opening.DirCaption = request.Dir;
  opening.HintFields = request.DirectoryMode == 0 && !request.Prefilled;
  opening.RefreshPane = [this, side](const std::string& baseDir) { RefreshAfterArchive(side, baseDir); };
  OpenArchFileOper(opening);
}

void TFormDirFileOper::RefreshAfterArchive(int side, const std::string& baseDir) {
  TDirPane& p = DirManager.Pane[side];
  p.MaskText = p.ListMask = "*.*";
  GoDirectory(side, baseDir, true);
  DirManager.SetPanel(side, Tr("Процесс завершен"));
}
