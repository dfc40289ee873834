// The directory manager's trees: the directory nodes read on demand (links to folders shown,
// never entered), the outline positions, navigation, the tree events and in-place rename, and
// the operations of the directory menus.
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "foundation/Drives.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/TextBoundary.h"
#include "lists/DirFileOps.h"
#include "lists/DirListing.h"
#include "lists/DirManager.h"
#include "lists/DirSelect.h"
#include "lists/FormDirFileOper.h"

namespace {

// Node data of the trees: the name as stored on disk, whether its children were read, whether
// it is a link to a folder (never entered).
constexpr int NameRole = Qt::UserRole;
constexpr int LoadedRole = Qt::UserRole + 1;
constexpr int LinkRole = Qt::UserRole + 2;
// The row of a new directory whose name the user is typing: nothing is on disk for it yet.
constexpr int PendingRole = Qt::UserRole + 3;

std::string NodeName(const QTreeWidgetItem* node) {
  const QByteArray b = node->data(0, NameRole).toByteArray();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

QTreeWidgetItem* ChildNamed(QTreeWidgetItem* node, const std::string& name) {
  for (int i = 0; i < node->childCount(); ++i)
    if (NodeName(node->child(i)) == name && !node->child(i)->data(0, PendingRole).toBool()) return node->child(i);
  return nullptr;
}

// The names of a relative path, in order (empty parts left out).
std::vector<std::string> PathParts(const std::string& rest) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < rest.size()) {
    size_t slash = rest.find('/', start);
    if (slash == std::string::npos) slash = rest.size();
    if (slash > start) parts.push_back(rest.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// The path with its leading part from replaced by to (a directory renamed above it).
std::string Reparent(const std::string& path, const std::string& from, const std::string& to) {
  if (path.compare(0, from.size(), from) != 0) return path;
  return to + path.substr(from.size());
}

}  // namespace

// ---- Trees ----

QTreeWidgetItem* TFormDirFileOper::AddTreeNode(QTreeWidgetItem* parent, const std::string& name, bool link) {
  auto* node = new QTreeWidgetItem();
  node->setData(0, NameRole, QByteArray(name.data(), static_cast<qsizetype>(name.size())));
  node->setData(0, LinkRole, link);
  node->setData(0, LoadedRole, link);
  node->setChildIndicatorPolicy(link ? QTreeWidgetItem::DontShowIndicator : QTreeWidgetItem::ShowIndicator);
  if (link) {
    QFont f = node->font(0);
    f.setItalic(true);
    node->setFont(0, f);
  }
  if (parent)
    parent->addChild(node);
  return node;
}

void TFormDirFileOper::LoadTreeChildren(QTreeWidgetItem* node) {
  if (!node || node->data(0, LoadedRole).toBool()) return;
  node->setData(0, LoadedRole, true);
  std::vector<TSubDir> dirs;
  std::vector<std::string> leftOut;
  const std::string path = NodePath(node);
  ReadSubDirs(path, dirs, &leftOut);
  const int side = SideOf(node->treeWidget());
  for (const TSubDir& d : dirs) ShowTreeNodeText(side, AddTreeNode(node, d.Name, d.Link));
  if (dirs.empty()) node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  const std::string untold = DirManager.UntoldLeftOut(path, leftOut, true);
  if (!untold.empty()) ShowMsg(untold, 1);
}

std::string TFormDirFileOper::NodePath(const QTreeWidgetItem* node) const {
  std::string path;
  for (const QTreeWidgetItem* n = node; n; n = n->parent())
    path = n->parent() ? NodeName(n) + "/" + path : AddBackslash(NodeName(n)) + path;
  return path;
}

void TFormDirFileOper::ShowTreeNodeText(int side, QTreeWidgetItem* node) {
  const std::string name = NodeName(node);
  node->setText(0, ToQt(!node->parent() || DirManager.Pane[side].NameCase == 1 ? name : StandardNameCase(name)));
}

// The tree of a side opened down to dir from its drive's node (the drive's node made anew when
// asked or when the drive changes). Returns the deepest node of dir that exists.
QTreeWidgetItem* TFormDirFileOper::BuildTreePath(int side, const std::string& dir, bool rebuild) {
  QTreeWidget* tree = Tree(side);
  const int drive = DriveIndexOf(drives_, DelBackslash(dir));
  const std::string root = drives_.empty() ? std::string("/") : drives_[static_cast<size_t>(drive)];
  QTreeWidgetItem* node = tree->topLevelItem(0);
  const bool wasNavigating = navigating_;
  navigating_ = true;
  if (rebuild || !node || NodeName(node) != root) {
    tree->clear();
    node = AddTreeNode(nullptr, root, false);
    ShowTreeNodeText(side, node);
    tree->addTopLevelItem(node);
  }
  const std::string base = AddBackslash(root);
  const std::string rest = dir.size() > base.size() ? dir.substr(base.size()) : std::string();
  for (const std::string& part : PathParts(rest)) {
    LoadTreeChildren(node);
    node->setExpanded(true);
    QTreeWidgetItem* child = ChildNamed(node, part);
    if (!child && !node->data(0, LinkRole).toBool()) {
      // A directory made since the node was read: the node is read again.
      qDeleteAll(node->takeChildren());
      node->setData(0, LoadedRole, false);
      LoadTreeChildren(node);
      child = ChildNamed(node, part);
    }
    if (!child) break;
    node = child;
  }
  LoadTreeChildren(node);
  node->setExpanded(true);
  tree->setCurrentItem(node);
  tree->scrollToItem(node);
  // The tree's scroll bars come and go after the rows are laid out, taking height from the view:
  // the current folder is kept whole in view until the user moves in the tree.
  revealCurrent_[side] = true;
  {
    const QSignalBlocker block(DriveCombo(side));
    DriveCombo(side)->setCurrentIndex(drive);
  }
  navigating_ = wasNavigating;
  return node;
}

int TFormDirFileOper::NodeIndexOf(const QTreeWidgetItem* node) const {
  if (!node) return -1;
  int index = 1;
  for (QTreeWidgetItemIterator it(node->treeWidget()); *it; ++it, ++index)
    if (*it == node) return index;
  return -1;
}

QTreeWidgetItem* TFormDirFileOper::NodeAt(QTreeWidget* tree, int index) const {
  QTreeWidgetItem* last = nullptr;
  int i = 1;
  for (QTreeWidgetItemIterator it(tree); *it; ++it, ++i) {
    if (i == index) return *it;
    last = *it;
  }
  return index > 0 ? last : nullptr;
}

int TFormDirFileOper::FindOutlinePath(QTreeWidget* tree, const std::string& path, int startNode) {
  QTreeWidgetItem* node = NodeAt(tree, startNode);
  if (!node) return -1;
  const std::string target = DelBackslash(path);
  const std::string base = NodePath(node);
  if (target == DelBackslash(base)) return NodeIndexOf(node);
  if (target.compare(0, base.size(), base) != 0) return -1;
  const std::string rest = target.substr(base.size());
  for (const std::string& part : PathParts(rest)) {
    QTreeWidgetItem* child = ChildNamed(node, part);
    if (!child) return -1;
    node = child;
  }
  return NodeIndexOf(node);
}

void TFormDirFileOper::SelectOutlinePath(QTreeWidget* tree, int nodeIndex, bool reread, const std::string& path) {
  const int side = SideOf(tree);
  if (!path.empty()) {
    GoDirectory(side, path, reread);
    if (reread) nodeIndex = FindOutlinePath(tree, path, 1);
  }
  if (nodeIndex == -1) nodeIndex = 1;
  if (nodeIndex != 0) {
    if (QTreeWidgetItem* node = NodeAt(tree, nodeIndex)) {
      if (node != tree->currentItem()) tree->setCurrentItem(node);
      LoadTreeChildren(node);
      node->setExpanded(true);
      ApplyTreeNameCase();
    }
  }
  DirManager.Pane[side].TreeClicks = 0;
}

bool TFormDirFileOper::GoDirectory(int side, const std::string& dir, bool rebuild) {
  const std::string folder = AddBackslash(dir.empty() ? std::string("/") : dir);
  if (!DirExists(folder)) return false;
  const std::string before = DirManager.Pane[side].Dir;
  QTreeWidgetItem* node = BuildTreePath(side, folder, rebuild);
  const std::string shown = NodePath(node);
  if (!DirManager.SetDirectory(side, shown)) return false;
  if (shown != before || rebuild) CloseInPlaceEdit(TreeNodeEdit(side));
  DirEdit(side)->setText(ToQt(DelBackslash(shown)));
  CloseInPlaceEdit(FileNodeEdit(side));
  RefreshSide(side);
  return true;
}

void TFormDirFileOper::dcbDriveChange(int index) {
  const int side = SideOf(sender());
  if (index < 0 || index >= static_cast<int>(drives_.size())) return;
  TDirPane& p = DirManager.Pane[side];
  p.MaskText = p.StoredMask;
  GoDirectory(side, drives_[static_cast<size_t>(index)], true);
}

void TFormDirFileOper::dolTreeDirChange(QTreeWidgetItem* current) {
  if (navigating_ || !current || current->data(0, PendingRole).toBool()) return;
  const int side = SideOf(current->treeWidget());
  const std::string path = NodePath(current);
  if (!DirExists(path)) return;
  GoDirectory(side, path);
  ApplyTreeNameCase();
}

void TFormDirFileOper::dolTreeDirClick(QTreeWidgetItem* item) {
  if (!item) return;
  QTreeWidget* tree = item->treeWidget();
  const int side = SideOf(tree);
  // The row of the new directory is no directory yet: its name box keeps the keyboard.
  if (item->data(0, PendingRole).toBool()) {
    TreeNodeEdit(side)->setFocus();
    return;
  }
  TDirPane& p = DirManager.Pane[side];
  const int index = NodeIndexOf(item);
  if (index != DirManager.LastNodeIndex) {
    p.TreeClicks = 0;
    if (!TreeNodeEdit(side)->text().isEmpty()) CloseInPlaceEdit(TreeNodeEdit(side));
  }
  DirManager.LastNodeIndex = index;
  const std::string path = NodePath(item);
  DirManager.HoverControl = tree->objectName().toStdString();
  if (p.TreeClicks == 0) {
    if (path != p.Dir) SelectOutlinePath(tree, 0, false, path);
    p.TreeClicks = 1;
    tree->setFocus();
  } else {
    // The rename box keeps the keyboard: Esc and typing go to it, not to the tree.
    p.TreeClicks = 0;
    tree->setFocus();
    StartTreeRename(side);
  }
}

void TFormDirFileOper::ApplyTreeNameCase() {
  for (int side = 0; side < 2; ++side)
    for (QTreeWidgetItemIterator it(Tree(side)); *it; ++it) ShowTreeNodeText(side, *it);
}

// ---- Tree events ----

bool TFormDirFileOper::TreeEvent(int side, QEvent* event) {
  QTreeWidget* tree = Tree(side);
  switch (event->type()) {
    case QEvent::Resize:
      if (revealCurrent_[side] && tree->currentItem()) tree->scrollToItem(tree->currentItem());
      return false;
    case QEvent::Wheel:
      revealCurrent_[side] = false;
      return false;
    case QEvent::Enter:
      HoverInto(tree);
      return false;
    case QEvent::MouseButtonPress: {
      revealCurrent_[side] = false;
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

void TFormDirFileOper::StartTreeRename(int side) {
  DropPendingDir(side);
  QTreeWidget* tree = Tree(side);
  QTreeWidgetItem* node = tree->currentItem();
  // A drive's own node keeps its name.
  if (!node || !node->parent()) return;
  const QByteArray stored = node->data(0, Qt::UserRole).toByteArray();
  const std::string own(stored.constData(), static_cast<size_t>(stored.size()));
  OpenInPlaceEdit(TreeNodeEdit(side), tree->visualItemRect(node), own);
}

QTreeWidgetItem* TFormDirFileOper::PendingDirNode(int side) const {
  QTreeWidget* tree = Tree(side);
  if (!tree) return nullptr;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, PendingRole).toBool()) return *it;
  return nullptr;
}

void TFormDirFileOper::DropPendingDir(int side) { delete PendingDirNode(side); }

void TFormDirFileOper::TreeNodeEditReturn(int side) {
  QLineEdit* edit = TreeNodeEdit(side);
  const std::string text = FromQt(edit->text());
  if (PendingDirNode(side)) {
    MakeNamedDirectory(side, text);
    return;
  }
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
  const DirOp result = DeleteDirTree(DirManager, side, question, toRecycleBin);
  if (result == DirOp::Declined || result == DirOp::Nothing) return;
  // Whole, stopped or failed half-way: both trees show what is on disk now. A directory that is
  // still there (partly deleted) stays shown.
  const bool gone = !DirExists(dir);
  SelectOutlinePath(Tree(side), 0, true, gone ? parent : dir);
  // The other tree loses the node as well; a pane inside the deleted directory goes to its parent.
  const bool inside = otherDir.compare(0, dir.size(), dir) == 0;
  SelectOutlinePath(Tree(other), 0, true, inside && !DirExists(otherDir) ? parent : otherDir);
}

void TFormDirFileOper::CopyOrMoveDir(int sourceSide, bool copy, bool question) {
  DirManager.CtrlClick = copy;
  const std::string source = DirManager.Pane[sourceSide].Dir;
  const std::string targetDir = DirManager.Pane[1 - sourceSide].Dir;
  std::string newPath;
  const DirOp result = CopyOrMoveDirectory(DirManager, sourceSide, copy, question, newPath);
  if (result == DirOp::Declined || result == DirOp::Nothing) return;
  // Whole, stopped ("Отмена") or failed half-way: both trees are read again, so what the
  // operation left on either side can be seen and cleaned up.
  CloseInPlaceEdit(edTextNode1);
  CloseInPlaceEdit(edTextNode2);
  const std::string shown = copy || DirExists(source) ? source : AddBackslash(ParentDir(DelBackslash(source)));
  SelectOutlinePath(Tree(sourceSide), 0, true, shown);
  SelectOutlinePath(Tree(1 - sourceSide), 0, true, DirExists(newPath) ? newPath : targetDir);
}

void TFormDirFileOper::pmRenameDirClick() { StartTreeRename(SideOf(sender())); }

void TFormDirFileOper::pmCopyDirClick() { CopyOrMoveDir(SideOf(sender()), true, true); }
void TFormDirFileOper::pmMoveDirClick() { CopyOrMoveDir(SideOf(sender()), false, true); }
void TFormDirFileOper::pmDeleteDirClick() { DeleteDirectory(SideOf(sender()), true, true); }

// "Создать": the new directory gets a row of its own under the pane's directory, offered under
// the placeholder name with the name box open on it. Nothing is made on disk until the user
// confirms a name with Enter; Esc, or the box closed any other way, takes the row away and
// leaves the tree as it was.
void TFormDirFileOper::pmMakeDirClick() {
  const int side = SideOf(sender());
  QTreeWidget* tree = Tree(side);
  QTreeWidgetItem* parent = tree->currentItem();
  if (!parent || parent->data(0, PendingRole).toBool() || parent->data(0, LinkRole).toBool()) return;
  QTreeWidgetItem* node = PendingDirNode(side);
  if (node && node->parent() != parent) {
    DropPendingDir(side);
    node = nullptr;
  }
  if (!node) {
    LoadTreeChildren(parent);
    node = AddTreeNode(parent, NewEntryPlaceholder, false);
    node->setData(0, PendingRole, true);
    node->setData(0, LoadedRole, true);
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    ShowTreeNodeText(side, node);
  }
  const bool wasNavigating = navigating_;
  navigating_ = true;
  parent->setExpanded(true);
  navigating_ = wasNavigating;
  tree->scrollToItem(node);
  DirManager.LastNodeIndex = NodeIndexOf(node);
  OpenInPlaceEdit(TreeNodeEdit(side), tree->visualItemRect(node), NewEntryPlaceholder);
}

// Enter in the name box of a new directory: the directory made under the name typed, and the pane
// goes into it (the other pane too when it showed the same directory). A name that cannot be
// used is said so and stays in the box for the user to mend.
void TFormDirFileOper::MakeNamedDirectory(int side, const std::string& name) {
  QLineEdit* edit = TreeNodeEdit(side);
  const std::string dir = DirManager.Pane[side].Dir;
  const std::string path = MakeDirectory(DirManager, side, name);
  if (path.empty()) {
    if (edit->isVisible()) {
      edit->setFocus();
      edit->selectAll();
    }
    return;
  }
  CloseInPlaceEdit(edit);
  const int other = 1 - side;
  const std::string otherDir = DirManager.Pane[other].Dir;
  SelectOutlinePath(Tree(other), 0, true, otherDir == dir ? path : otherDir);
  SelectOutlinePath(Tree(side), 0, true, path);
  DirManager.LastNodeIndex = NodeIndexOf(Tree(side)->currentItem());
}

void TFormDirFileOper::pmCompareDirsClick() {
  CompareDirectories(DirManager);
  AfterSelectionCommand(DirLeft);
  AfterSelectionCommand(DirRight);
}

