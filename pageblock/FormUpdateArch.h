#pragma once
// "Просмотр и редактирование общего архива": the archive of cells in a two-column grid ("{{N}}",
// "СОДЕРЖИМОЕ ЯЧЕЙКИ АРХИВА"). Cells are added, inserted, deleted, cleared and edited in the
// grid; the whole archive or one cell is loaded or saved from or to a file, the file named in a
// row of a file list, or the clipboard. Changes in the grid reach the archive when the window is
// closed with "yes", when a load replaces it, or when a recorded command applies them at once.
// The window is shown modally and frees itself when it is closed.
#include <QDialog>
#include <memory>
#include <string>

#include "pageblock/ArchiveWork.h"
#include "foundation/UnsavedWork.h"

class QAction;
class QLineEdit;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTableWidget;

class TFormUpdateArch : public QDialog {
  Q_OBJECT
 public:
  explicit TFormUpdateArch(QWidget* parent = nullptr);
  ~TFormUpdateArch() override;

  QMenuBar* mnArch = nullptr;
  QMenu* hmOpt1 = nullptr;  // "&Файл"
  QAction* hmOpt1_1 = nullptr;
  QAction* hmOpt1_2 = nullptr;
  QAction* hmOpt1_3 = nullptr;
  QAction* hmOpt1_4 = nullptr;
  QAction* hmOpt1_5 = nullptr;
  QAction* hmOpt1_6 = nullptr;
  QAction* hmOpt1_7 = nullptr;
  QAction* hmOpt1_8 = nullptr;
  QAction* hmOpt1_9 = nullptr;
  QAction* hmOpt1_10 = nullptr;
  QAction* hmOpt1_11 = nullptr;
  QAction* hmOpt1_12 = nullptr;
  QMenu* hmOpt2 = nullptr;  // "П&равка"
  QAction* hmOpt2_1 = nullptr;
  QAction* hmOpt2_2 = nullptr;
  QAction* hmOpt_3 = nullptr;
  QAction* hmOpt2_4 = nullptr;
  QAction* hmOpt2_5 = nullptr;
  QMenu* hmOpt3 = nullptr;  // "Помо&щь"
  QAction* hmOpt3_1 = nullptr;
  QAction* ActClearArch = nullptr;
  QAction* ActClearItem = nullptr;
  QAction* ActAddItem = nullptr;
  QAction* ActInsItem = nullptr;
  QAction* ActDelItem = nullptr;
  QMenu* pmArchMenu = nullptr;
  QAction* pmArch = nullptr;  // "Редактировать ячейку архива"
  QTableWidget* sgUpdateArch = nullptr;
  QLineEdit* edNumRow = nullptr;
  QStatusBar* sbMesg = nullptr;

  // The cells the grid shows.
  const TArchiveGrid& Grid() const { return grid_; }
  // The number in edNumRow; 0 when the field holds none.
  int CellNumber() const;

  // The operations of the "Файл" menu; kind: ArchiveFileTarget, ArchiveListTarget or
  // ArchiveClipboardTarget.
  void LoadArchive(int kind);
  void SaveArchive(int kind);
  void LoadArchiveCell(int kind);
  void SaveArchiveCell(int kind);

  // Abort and every other result free the window after the question on unsaved changes;
  // "Отмена" (or Esc) there keeps it.
  void done(int result) override;
  // That question (nothing when the grid is as the archive): true when the grid went into the
  // archive or the user let it go, false on "Отмена".
  bool AskToKeepArchive();

 public slots:
  void ActClearArchExecute();
  void ActClearItemExecute();
  void ActAddItemExecute();
  void ActInsItemExecute();
  void ActDelItemExecute();
  void pmArchClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The grid widget shows grid_ again, the current row kept where it can be.
  void ShowGrid();
  void SetNumber(int n);
  // A cell operation without a number: the warning, and true.
  bool NoNumber();
  // Where a load or save goes, asked as the kind says; false when the user cancelled.
  bool ChooseTarget(int kind, bool save, TArchiveTarget& target);
  // A grid change made by the user; record: the command to record, and apply the change to the
  // archive itself when it was recorded.
  void Edited(const std::string& command, const std::function<void()>& applyToArchive);
  void Status(const std::string& text);
  TArchiveGrid grid_;
  bool closing_ = false;
  // A changed grid is asked about, or kept, at every end of the program.
  std::unique_ptr<TUnsavedWorkEntry> unsavedWork_;
  // "Нет" to the edited archive at the program's end: for the rest of that end.
  TLetGoInThisEnd letGo_;
};

extern TFormUpdateArch* FormUpdateArch;
TFormUpdateArch* GetFormUpdateArch();
// The page block's archive button and the file editor's "Просмотр архива": ArchiveEdited cleared,
// the window shown modally.
void ShowArchiveWindow();
