#pragma once
// The window "Объединение PDF фaйлов заданного списка": a list of PDF files of one folder joined
// into one output file by Ghostscript (typeset/PdfMerge.h). It keeps its contents between
// openings; [FileMerge] of "Korvix.ini" is read when it is created and written when it is freed.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "typeset/PdfMerge.h"

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;
class QTreeView;

class TFormFileMerge : public QDialog {
  Q_OBJECT
 public:
  explicit TFormFileMerge(QWidget* parent = nullptr);
  // Writes [FileMerge].
  ~TFormFileMerge() override;

  QLineEdit* edInpdir = nullptr;
  QPushButton* bbInpDir = nullptr;
  QTreeView* dolDirect = nullptr;
  QComboBox* cmbDisk = nullptr;
  QLabel* lbDisk = nullptr;
  QLabel* lbArrow = nullptr;
  QPushButton* bbOk = nullptr;
  QPushButton* bbNo = nullptr;
  QTableWidget* sgTab = nullptr;
  QPushButton* bbSelInpfile = nullptr;
  QComboBox* cmbRegim = nullptr;
  QLineEdit* edOutfile = nullptr;
  QPushButton* bbSelOutfile = nullptr;
  QPushButton* bbClearAll = nullptr;
  QPushButton* bbClearTabl = nullptr;
  QPushButton* bbDir = nullptr;
  QPushButton* bbRow = nullptr;
  QPushButton* bbDelet = nullptr;
  QPushButton* bbInsert = nullptr;
  QPushButton* bbOutFile = nullptr;
  QPushButton* bbListfile = nullptr;
  QPushButton* bbRun = nullptr;
  QPushButton* bbCancel = nullptr;
  QStatusBar* sbMesg = nullptr;

  // The list as the controls show it.
  const TPdfMergeList& List() const { return list_; }
  // The merge in progress (nullptr when none), and whether its end is still to be reported:
  // tests wait for them.
  QProcess* Merge() const { return merge_.get(); }
  bool Running() const { return running_; }

 public slots:
  void bbInpDirClick();
  void cmbDiskChange();
  void bbOkClick();
  void bbNoClick();
  void bbSelInpfileClick();
  void bbSelOutfileClick();
  void bbClearAllClick();
  void bbClearTablClick();
  void bbDirClick();
  void bbRowClick();
  void bbDeletClick();
  void bbInsertClick();
  void bbOutFileClick();
  void bbListfileClick();
  void RunPdfMerge();

 protected:
  void showEvent(QShowEvent* event) override;
  // Esc while the merge's pages are counted stops the count; it does not close the window. Esc
  // while Ghostscript runs ends it, removes its work file and says that Esc stopped the merge;
  // "Выйти" and the close box do the same and say that the merge was stopped. The window stays.
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  void ShowList();
  void ShowTree(bool on);
  int CursorRow() const;
  // True when the input folder is given; else says "Каталог не задан".
  bool InputFolderGiven() const;
  // A PDF file of the input folder chosen in the open dialog: its name without the folder.
  bool ChoosePdf(std::string& name);
  void OpenListed(const std::string& name);
  // Ends the merge Ghostscript is running and says that it was stopped (by Esc) and that its
  // output was not written.
  void StopMerge(bool byEsc);
  TPdfMergeList list_;
  std::unique_ptr<QProcess> merge_;
  // From the start of a merge until its end is reported: Ghostscript runs, then the pages of
  // its files are counted (the process has ended by then, and is not to be replaced yet).
  bool running_ = false;
  // The output of the merge in progress as the list named it when it started, and whether a file
  // of that name was there then.
  std::string mergeOutput_;
  bool mergeReplaces_ = false;
  QFileSystemModel* folders_ = nullptr;
  bool showing_ = false;
};

// The window if it exists; created on first use.
extern TFormFileMerge* FormFileMerge;
TFormFileMerge* GetFormFileMerge();
// Frees the window (writing [FileMerge]) when it exists.
void FreeFormFileMerge();

// Opens a file with the desktop's application; false when it could not. Tests put their own in.
extern std::function<bool(const std::string& path)> MergeOpenFile;
