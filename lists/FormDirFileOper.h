#pragma once
// The directory manager "Операции по дереву каталогов и файлов": two panes, each with a drive
// (a mounted volume), a directory tree, the directory's path, a file mask and the directory's
// files. The panes' state and the rules of their selection live in DirManager (DirManager.h);
// this window shows them, turns mouse, keys and drag and drop into the manager's operations and
// reads and writes [DirFileOper].
#include <QDialog>
#include <QPoint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QMimeData;
class QSplitter;
class QStatusBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TDirFileListModel;
struct TArchiveRequest;
struct TDirPaneOptions;

// Opening a file with the desktop's default application (the double click on a file); false
// when the desktop could not open it. Tests put their own in.
extern std::function<bool(const std::string& path)> OpenWithDesktop;

class TFormDirFileOper : public QDialog {
  Q_OBJECT
 public:
  explicit TFormDirFileOper(QWidget* parent = nullptr);
  ~TFormDirFileOper() override;

  QWidget* Panel0 = nullptr;
  QWidget* Panel00 = nullptr;
  QWidget* Panel000 = nullptr;
  QWidget* Panel1 = nullptr;
  QWidget* Panel11 = nullptr;
  QWidget* Panel12 = nullptr;
  QWidget* Panel2 = nullptr;
  QWidget* Panel21 = nullptr;
  QWidget* Panel22 = nullptr;
  QSplitter* Splitter1 = nullptr;
  QSplitter* Splitter2 = nullptr;
  QComboBox* dcbDrive1 = nullptr;
  QComboBox* dcbDrive2 = nullptr;
  QLineEdit* edDir1 = nullptr;
  QLineEdit* edDir2 = nullptr;
  QLineEdit* edFile1 = nullptr;
  QLineEdit* edFile2 = nullptr;
  QTreeWidget* dolTreeDir1 = nullptr;
  QTreeWidget* dolTreeDir2 = nullptr;
  QLineEdit* edTextNode1 = nullptr;
  QLineEdit* edTextNode2 = nullptr;
  QListView* flbTreeFile1 = nullptr;
  QListView* flbTreeFile2 = nullptr;
  QLineEdit* edTextNode11 = nullptr;
  QLineEdit* edTextNode22 = nullptr;
  QStatusBar* sbMesg = nullptr;
  QMenu* PopupMenuF1 = nullptr;
  QMenu* PopupMenuF2 = nullptr;
  QMenu* PopupMenuD1 = nullptr;
  QMenu* PopupMenuD2 = nullptr;

  // Enables the commands whose dialogs are registered (called when a menu opens).
  void UpdateMenuItems();
  // The menu item of that name (pmOptLF8, pmOprRF26, pmFlag1, ...), or null.
  QAction* MenuItem(const char* name) const;
  // The text of the side's status panel (0 left, 1 right).
  std::string PanelText(int side) const;
  // The file list, tree, path edit, mask edit and in-place edits of a side.
  QListView* FileList(int side) const;
  QTreeWidget* Tree(int side) const;
  QLineEdit* DirEdit(int side) const;
  QLineEdit* MaskEdit(int side) const;
  QLineEdit* FileNodeEdit(int side) const;
  QLineEdit* TreeNodeEdit(int side) const;
  // The side of a control by its name: "1", "LF", "LD" left; "2", "RF", "RD" right.
  static int SideOf(const QObject* sender);

  // The pane goes to the directory (tree, path, list); false when it cannot be read.
  bool GoDirectory(int side, const std::string& dir, bool rebuild = false);
  // Re-applies the name case of both file lists / both trees.
  void ApplyListNameCase();
  void ApplyTreeNameCase();
  void ClearBothSelections();
  void ClearLeftSelection();
  void ClearRightSelection();
  // The first item of the list that contains text becomes the current item (and, with scroll,
  // the top item); the list takes the focus.
  void LocateListItem(const std::string& text, QListView* list, bool scroll);
  // The outline position (pre-order, the drive's node being 1) of the node for path, looked up
  // from startNode; -1 when a part of the path has no node.
  int FindOutlinePath(QTreeWidget* tree, const std::string& path, int startNode);
  // With reread and a path: the tree goes to path and the node is looked up from the top; without
  // reread, only the directory is set. -1 stands for 1; the node is selected and expanded.
  void SelectOutlinePath(QTreeWidget* tree, int nodeIndex, bool reread, const std::string& path);
  // "Показать файл" (F3) and "Показать свойства файла".
  void ShowSelectedFile(int side);
  void ShowSelectedFileProperties(int side);
  // The one selected file of a side, or "" when not exactly one file is selected.
  std::string SelectedFile(int side) const;
  // The list and the panel of a side shown again from the manager's state.
  void RefreshSide(int side);
  // Reads every list again (after an outside change of the directories).
  void ReReadLists();
  // After the archiver ran in a side's directory: the mask "*.*", the pane at baseDir read
  // again, "Процесс завершен" in its panel, or the archiver's failure status (exitStatus > 0).
  void RefreshAfterArchive(int side, const std::string& baseDir, int exitStatus = 0);
  // The settings window's new [DirFileOper] values.
  void ApplyPaneOptions(const TDirPaneOptions& left, const TDirPaneOptions& right);

  // Closing with mrAbort frees the window; any other result only hides it.
  void done(int result) override;
  void reject() override;

 public slots:
  void dcbDriveChange(int index);
  void edFileReturn();
  void dolTreeDirChange(QTreeWidgetItem* current);
  void dolTreeDirClick(QTreeWidgetItem* item);
  // File menus.
  void pmRenameFileClick();
  void pmCopyClick();
  void pmMoveClick();
  void pmCreateFileClick();
  void pmDeleteClick();
  void pmPropertiesClick();
  void pmShowFileClick();
  void pmControlListClick();
  void pmSelectAllClick();
  void pmClearAllClick();
  void pmDifferingClick();
  void pmDifferingByMaskClick();
  void pmInvertClick();
  void pmFlagClick();
  void pmSelectByMaskClick();
  void pmSelectByDateClick();
  void pmSelectBySizeClick();
  void pmDeselectByMaskClick();
  void pmDeselectByDateClick();
  void pmDeselectBySizeClick();
  void pmNameCaseClick();
  void pmArchiveFilesClick();
  // Directory menus.
  void pmRenameDirClick();
  void pmCopyDirClick();
  void pmMoveDirClick();
  void pmMakeDirClick();
  void pmDeleteDirClick();
  void pmCompareDirsClick();
  void pmArchiveDirClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void CreateMenus();
  void ArrangePanels();
  void AlignPanes(int left);
  void ReadSettings();
  void WriteSettings();
  QComboBox* DriveCombo(int side) const;
  // Trees: nodes carry the names as stored on disk; a link to a folder is a leaf.
  QTreeWidgetItem* AddTreeNode(QTreeWidgetItem* parent, const std::string& name, bool link);
  void LoadTreeChildren(QTreeWidgetItem* node);
  std::string NodePath(const QTreeWidgetItem* node) const;
  QTreeWidgetItem* BuildTreePath(int side, const std::string& dir, bool rebuild);
  int NodeIndexOf(const QTreeWidgetItem* node) const;
  QTreeWidgetItem* NodeAt(QTreeWidget* tree, int index) const;
  void ShowTreeNodeText(int side, QTreeWidgetItem* node);
  // Mouse, keys and drag and drop of the file lists and the trees.
  bool FileListEvent(int side, QEvent* event);
  bool TreeEvent(int side, QEvent* event);
  int TopIndex(int side) const;
  void ProcessClick(int side, int item);
  void OpenFileItem(int side, int item);
  void StartDrag(int side, bool directory);
  bool DragEvent(int side, QEvent* event, bool directory);
  bool AcceptsDrop(int side, const QMimeData* data, const char* format) const;
  void DropFiles(int sourceSide);
  void DropDirectory(int sourceSide);
  void HoverInto(QWidget* control);
  // In-place edits.
  void StartFileRename(int side, int item, bool fromMenu);
  void StartTreeRename(int side);
  void OpenInPlaceEdit(QLineEdit* edit, const QRect& row, const std::string& name);
  void CloseInPlaceEdit(QLineEdit* edit);
  void FileNodeEditReturn(int side);
  void TreeNodeEditReturn(int side);
  // The row of a new directory not made yet ("Создать" waiting for its name), or null; taking it
  // away leaves the tree as it was before "Создать".
  QTreeWidgetItem* PendingDirNode(int side) const;
  void DropPendingDir(int side);
  void MakeNamedDirectory(int side, const std::string& name);
  // The placeholder file "Создать" made in a file list, until its name is confirmed; the name box
  // closed without that takes the file away again.
  void DropPendingFile(int side);
  void MaskEditClicked(int side, bool doubleClick);
  void SyncMaskEdit(int side);
  // Directory operations and what they leave the trees showing.
  void DeleteDirectory(int side, bool question, bool toRecycleBin);
  void CopyOrMoveDir(int sourceSide, bool copy, bool question);
  // The answer of the mask query (trimmed), or false for "<break>".
  bool AskSelectionMask(bool withNote, std::string& answer);
  void DateCommand(bool select);
  void OpenArchiver(const TArchiveRequest& request);
  void SizeCommand(bool select);
  void AfterSelectionCommand(int side);

  QLabel* panel_[2] = {nullptr, nullptr};
  TDirFileListModel* model_[2] = {nullptr, nullptr};
  std::vector<std::string> drives_;
  QTimer* clickTimer_ = nullptr;
  int pendingSide_ = -1;
  int pendingItem_ = -1;
  bool ignoreRelease_ = false;
  QPoint pressPos_[2];
  int pressItem_[2] = {-1, -1};
  bool dragging_ = false;
  bool navigating_ = false;
  // The side's current folder is brought whole into view when its tree's view changes size.
  bool revealCurrent_[2] = {false, false};
  std::string pendingFile_[2];
};

// The manager if it exists.
extern TFormDirFileOper* FormDirFileOper;
// Gets or creates the manager.
TFormDirFileOper* GetFormDirFileOper();
// What "Операции по дереву" of the page block does: the manager shown modally, and closed for
// good when the user closed it, so every opening starts from the settings file.
void ShowDirFileOper();
