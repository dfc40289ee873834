#pragma once
// The directory and file picker "Просмотр и выбор каталогов и файлов": drives (the mount
// points), the directory tree, the file list of the current directory under a type filter, the
// name field; on request the tools that prepare an output directory and the clipboard choice.
// Paths keep their real letter case, in what the picker gives and in what it shows.
#include <QComboBox>
#include <QDialog>
#include <string>

class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStatusBar;
class QTreeView;

// The file-type filter list: descriptions and masks joined by "|", one pair an entry.
class TFilterComboBox : public QComboBox {
  Q_OBJECT
  Q_PROPERTY(QString filter READ filter WRITE setFilter)
 public:
  explicit TFilterComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}
  QString filter() const { return filter_; }
  void setFilter(const QString& filter);
  // The mask of the selected entry.
  std::string Mask() const;

 private:
  QString filter_;
};

class TFormSelectFile : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSelectFile(QWidget* parent = nullptr);
  ~TFormSelectFile() override;

  QLineEdit* edSelectFile = nullptr;
  TFilterComboBox* fcbSelectFilter = nullptr;
  QListWidget* flbSelectFile = nullptr;
  QLabel* lbNameDir = nullptr;
  QTreeView* dlbSelectDir = nullptr;
  QComboBox* dcbSelectDrive = nullptr;
  QPushButton* bbOK = nullptr;
  QPushButton* bbCancel = nullptr;
  QPushButton* bbShowfile = nullptr;
  QGroupBox* gbToolsDir = nullptr;
  QPushButton* bbClearDir = nullptr;
  QPushButton* bbDeleteDir = nullptr;
  QPushButton* bbCreateDir = nullptr;
  QPushButton* bbClip = nullptr;
  QStatusBar* sbMesg = nullptr;

  // The current directory (no trailing "/" but at the root) and the file list's mask.
  const std::string& Directory() const { return dir_; }
  void SetDirectory(const std::string& dir);
  // Opens on the folder a field names (a file's folder), or on the nearest of its parents that
  // is there; a field that names no full path leaves the picker where it is.
  void StartAt(const std::string& field);
  const std::string& FileMask() const { return mask_; }
  void SetFileMask(const std::string& mask);
  // Shows the output-directory tools and the clipboard button.
  void ShowTools(bool on);
  void ShowClip(bool on);

  // The file the name field names: a full path typed there as it is, any other name below the
  // current directory. A name holding "*" or "?": with allowMask false the warning "Задайте
  // конкретное имя файла" and an empty result; with allowMask true the name field is emptied and
  // the result is the directory with its "/".
  std::string GetSelectedFileName(bool allowMask);
  // The current directory without a trailing "/" (the root stays "/").
  std::string GetSelectedDir() const;

  // mrAbort frees the window; other results hide it.
  void done(int result) override;
  // The close box and Esc: Cancel.
  void reject() override;

 public slots:
  void bbShowfileClick();
  void bbClearDirClick();
  void bbDeleteDirClick();
  void bbCreateDirClick();
  void dcbSelectDriveChange(int index);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void dlbSelectDirChange();
  // The current directory's row selected, its parents open, in the middle of the tree; queued:
  // once the events in hand (rows the model brings, a layout) are through.
  void RevealCurrent();
  void QueueReveal();
  void FillFileList();
  void FillDrives();
  void PickerClick();
  // The name field's text as a path (GetSelectedFileName without the mask check).
  std::string PathOfName(const std::string& name) const;
  // The drive (mount point) that holds dir.
  int DriveIndexOf(const std::string& dir) const;
  QFileSystemModel* dirModel_ = nullptr;
  std::string dir_;
  std::string mask_ = "*.txt";
  // The current directory is kept in view while the tree fills, until the user moves in it.
  bool revealPending_ = false;
  bool revealQueued_ = false;
};

// The picker if it exists.
extern TFormSelectFile* FormSelectFile;
// Creates the picker on first use (tools and clipboard hidden).
TFormSelectFile* GetSelectFileForm();
// Closes the picker for good (result Abort).
void CloseSelectFileForm();
