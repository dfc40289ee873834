// The commands of the directory manager's file menus: the file operations, showing a file, the
// name case, the selection commands, the control list and the hand-over to the archiver.
#include <filesystem>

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
#include "foundation/ControlKeys.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormQueryInfo.h"
#include "foundation/FormShowFile1.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "lists/DirFileOps.h"
#include "lists/DirManager.h"
#include "lists/DirSelect.h"
#include "lists/FormArchFileOper.h"
#include "lists/FormDirFileOper.h"

namespace {

std::string Tr(const char* text) { return TranslateStr(text); }


}  // namespace

// ---- Commands of the file menus ----

std::string TFormDirFileOper::SelectedFile(int side) const {
  // "" stands for no selection, for several selected files and for an index outside the pane's
  // list, so callers test only for an empty string.
  const TDirPane& p = DirManager.Pane[side];
  if (p.Selection.Count() != 1) return {};
  // Selection keeps item numbers as text; std::stoi throws on an entry that does not start with a
  // number, so entries must stay decimal indices into the pane's files.
  const int item = std::stoi(p.Selection[0]);
  return item >= 0 && item < p.Count() ? p.PathOf(item) : std::string();
}

void TFormDirFileOper::ShowSelectedFile(int side) {
  const std::string file = SelectedFile(side);
  if (file.empty()) {
    ShowMsg(Tr("Не выделен файл для показа"), 1);
    return;
  }
  // OpenFileInEditor is a replaceable hook; while it is unset the file goes to the built-in text
  // window instead.
  if (OpenFileInEditor) OpenFileInEditor(file, true);
  else ShowTextFile(file, "", true);
}

void TFormDirFileOper::ShowSelectedFileProperties(int side) {
  const std::string file = SelectedFile(side);
  if (file.empty()) {
    ShowMsg(Tr("Не выделен файл для показа свойств"), 1);
    return;
  }
  FilePropertiesText(file);
}

void TFormDirFileOper::pmShowFileClick() { ShowSelectedFile(SideOf(sender())); }
void TFormDirFileOper::pmPropertiesClick() { ShowSelectedFileProperties(SideOf(sender())); }

// The flag is set for one side, but both trees and both lists are relabelled. In the trees 1 shows
// names as stored on disk and 0 passes them through StandardNameCase, except for the drive's node.
// A sender that is not an action counts as unchecked.
void TFormDirFileOper::pmNameCaseClick() {
  auto* a = qobject_cast<QAction*>(sender());
  const int side = SideOf(sender());
  DirManager.SetNameCase(side, a && a->isChecked() ? 1 : 0);
  ApplyTreeNameCase();
  ApplyListNameCase();
}

void TFormDirFileOper::pmCopyClick() {
  const int side = SideOf(sender());
  CopySelectedFiles(DirManager, 1 - side);
  RefreshSide(DirLeft);
  RefreshSide(DirRight);
}

void TFormDirFileOper::pmMoveClick() {
  MoveSelectedFiles(DirManager, SideOf(sender()));
  // A move can change the folders of both panes, so both are shown again whichever menu started
  // it.
  RefreshSide(DirLeft);
  RefreshSide(DirRight);
}

void TFormDirFileOper::pmDeleteClick() {
  const int side = SideOf(sender());
  // While the mask edit is active the command edits text: it removes the character at the caret
  // and leaves the selected files alone.
  if (DirManager.Pane[side].MaskEditActive) {
    DeleteCharAtCaret(MaskEdit(side));
    // The text was changed by code, so the pane's copy of the mask is brought in line with the
    // edit here.
    DirManager.Pane[side].MaskText = FromQt(MaskEdit(side)->text());
    return;
  }
  DeleteSelectedFiles(DirManager, side, false, true);
  RefreshSide(DirLeft);
  RefreshSide(DirRight);
}

void TFormDirFileOper::pmRenameFileClick() {
  const int side = SideOf(sender());
  // Renaming works on the list's current row, not on the selection; without a current row nothing
  // happens.
  const QModelIndex current = FileList(side)->currentIndex();
  if (current.isValid()) StartFileRename(side, current.row(), true);
}

// "Создать" (Ins) of a file list: an empty file under the placeholder name, with the name box open
// on it. Enter gives it the name typed; Esc, or the box closed any other way, removes it again
// when this command made it, so a new file given up leaves the folder as it was.
void TFormDirFileOper::pmCreateFileClick() {
  const int side = SideOf(sender());
  // An earlier name box must close before the existence check below: closing it takes away an
  // unconfirmed placeholder file, which would otherwise be found there and make madeHere false.
  if (FileNodeEdit(side)->isVisible()) CloseInPlaceEdit(FileNodeEdit(side));
  const std::string path = DirManager.Pane[side].Dir + NewEntryPlaceholder;
  std::error_code ec;
  // symlink_status does not follow links, so even a dangling link under the placeholder name
  // counts as an existing entry. The check has to run before CreateListFile, after which the name
  // would be taken anyway.
  const bool madeHere = !std::filesystem::exists(std::filesystem::symlink_status(ToFsPath(path), ec));
  if (!CreateListFile(DirManager, side)) return;
  RefreshSide(DirLeft);
  RefreshSide(DirRight);
  const int item = DirManager.LastItemIndex;
  LocateListItem(NewEntryPlaceholder, FileList(side), true);
  DirManager.Pane[side].Step = 2;
  // With files selected no name box opens and nothing is recorded as pending, so the new file
  // stays under its placeholder name.
  if (!DirManager.Pane[side].Selection.Empty()) return;
  StartFileRename(side, item, false);
  // The path is recorded only if the box really opened and the file was not there before;
  // otherwise closing the box could remove a file this command did not make.
  if (madeHere && FileNodeEdit(side)->isVisible()) pendingFile_[side] = path;
}

// ---- Selection commands ----

void TFormDirFileOper::AfterSelectionCommand(int side) {
  // The name case is applied to both lists, but the mask edit only to the given side, so commands
  // that touch both panes call this once for each.
  ApplyListNameCase();
  SyncMaskEdit(side);
}

bool TFormDirFileOper::AskSelectionMask(bool withNote, std::string& answer) {
  const std::string a = Trim(QueryInput(Tr("Задайте маску выбора файлов"), "*.*",
                                            withNote ? Tr(" разделитель в списке масок - ' ; '") : std::string(), false,
                                            0, true, true, false, true));
  // Only "<break>" is a refusal, and it leaves answer untouched. A box emptied by the user returns
  // true with an empty mask.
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
  // The new state is read from the action itself, so a call from any other sender is ignored.
  if (!a) return;
  const int side = SideOf(a);
  DirManager.Pane[side].SelectedOnly = a->isChecked();
  // The menu opens again over the middle of the side's file panel.
  QWidget* panel = side == DirLeft ? Panel21 : Panel22;
  QMenu* menu = side == DirLeft ? PopupMenuF1 : PopupMenuF2;
  // For a panel 400 wide and 300 high this is the point (200, 75), converted to screen coordinates
  // as popup expects.
  const QPoint at = panel->mapToGlobal(QPoint(panel->width() / 2, panel->height() / 4));
  // The zero timer lets the current menu click finish before the menu opens again. The menu is
  // also the timer's context, so the call is dropped if the menu is destroyed first; the captures
  // are by value because this method has returned by then.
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
  // sender() still names the menu action here, because this helper is called directly from the
  // slot that received the signal.
  const int side = SideOf(sender());
  TDateCriterion c;
  // An unset dialog hook ends the command just as a cancelled dialog does, before the selection is
  // touched.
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
  // The mask is passed by address because the plain variant passes nullptr for "no mask".
  SelectDifferingFiles(DirManager, side, &answer);
  AfterSelectionCommand(DirLeft);
  AfterSelectionCommand(DirRight);
}

void TFormDirFileOper::pmControlListClick() {
  const int side = SideOf(sender());
  // Counts the rows whose UserRole value is true; the total goes into the control list's text.
  int shown = 0;
  QAbstractItemModel* model = FileList(side)->model();
  for (int i = 0; i < model->rowCount(); ++i)
    if (model->index(i, 0).data(Qt::UserRole).toBool()) ++shown;
  TFormShowFile1* f = GetShowFile1Form();
  f->ActiveMenu = f->PopupMenu2;
  f->mmInfo->setReadOnly(true);
  f->setWindowTitle(ToQt(Tr("Контрольный список выбранных и выделенных файлов")));
  f->SetLines(ControlListLines(DirManager, side, shown));
  // exec blocks until the window is closed, so its menu, caption and lines have to be set before
  // it.
  f->exec();
  f->done(mrAbort);
}

// ---- Archiving ----

// The archiver window gets the side, its selection and the presets of its fields.
void TFormDirFileOper::pmArchiveFilesClick() {
  const int side = SideOf(sender());
  TArchiveRequest request;
  // On false the request is not used and the archiver does not open.
  if (!PrepareFileArchive(DirManager, side, request)) return;
  OpenArchiver(request);
}

void TFormDirFileOper::pmArchiveDirClick() {
  const int side = SideOf(sender());
  TArchiveRequest request;
  if (!PrepareDirArchive(DirManager, side, request)) return;
  OpenArchiver(request);
}

// Common end of both archive commands: the request supplies the presets, the pane supplies its
// directory and selected names, and DirectoryMode tells the two cases apart.
void TFormDirFileOper::OpenArchiver(const TArchiveRequest& request) {
  const int side = request.Side;
  const TDirPane& p = DirManager.Pane[side];
  TArchiverOpening opening;
  opening.Side = side;
  opening.DirectoryMode = request.DirectoryMode;
  opening.PaneDir = p.Dir;
  // SelectedItems yields indices into Files; bare names are handed over, with their directory
  // given separately in PaneDir.
  for (int i : p.SelectedItems()) opening.Selection.push_back(p.Files[static_cast<size_t>(i)].Name);
  opening.ArchDir = request.ArhDir;
  opening.ArchName = request.ArhName;
  opening.ArchType = request.TypeIndex;
  opening.DirCaption = request.Dir;
  // True only for a file archive without presets: mode 0 with Prefilled false gives true, while
  // mode 0 with Prefilled true, or any other mode, gives false.
  opening.HintFields = request.DirectoryMode == 0 && !request.Prefilled;
  // The callback captures side by value and not the request or the pane reference, so it does not
  // depend on this method's locals. It does use this window, which must still exist when it runs.
  opening.RefreshPane = [this, side](const std::string& baseDir, int exitStatus) {
    RefreshAfterArchive(side, baseDir, exitStatus);
  };
  OpenArchFileOper(opening);
}

void TFormDirFileOper::RefreshAfterArchive(int side, const std::string& baseDir, int exitStatus) {
  TDirPane& p = DirManager.Pane[side];
  // Both masks are reset before GoDirectory, which refreshes the list, so the new listing is not
  // narrowed by the old mask.
  p.MaskText = p.ListMask = "*.*";
  // rebuild makes the tree anew even when the directory is unchanged, so folders that appeared or
  // vanished meanwhile are shown correctly.
  GoDirectory(side, baseDir, true);
  // Set last, because GoDirectory refreshes the side and its panel. Status 2 gives the error text
  // ending in "2"; zero or a negative status gives the plain completion text.
  DirManager.SetPanel(side, exitStatus > 0 ? Tr("Процесс завершен с кодом ошибки: ") + std::to_string(exitStatus)
                                           : Tr("Процесс завершен"));
}
