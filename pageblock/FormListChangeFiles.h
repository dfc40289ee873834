#pragma once
// "Список отредактированных файлов": the files a paused run changed, one per row (directory
// relative to the base directory, name); the continuation dialog opens it to choose the file the
// resumed run starts with.
#include <QDialog>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QStatusBar;
class QTableWidget;

class TFormListChangeFiles : public QDialog {
  Q_OBJECT
 public:
  explicit TFormListChangeFiles(QWidget* parent = nullptr);
  ~TFormListChangeFiles() override;

  QLabel *lbBaseDir_1 = nullptr, *lbBaseDir_2 = nullptr;
  QLabel* lbListFiles = nullptr;
  QTableWidget* sgListFiles = nullptr;  // row 0: "ИМЯ КАТАЛОГА", "ИМЯ ФАЙЛА"
  QPushButton* bbOk = nullptr;
  QPushButton* bbCancel = nullptr;
  QStatusBar* sbMesg = nullptr;

  // One row per changed file (relative directory, name), from grid row 1 on.
  void SetFiles(const std::string& baseDir, const std::vector<std::pair<std::string, std::string>>& files);
  // Directory and name of the grid's current row (empty when it has none).
  std::pair<std::string, std::string> CurrentFile() const;

  void done(int result) override;

 protected:
  void changeEvent(QEvent* event) override;
};

extern TFormListChangeFiles* FormListChangeFiles;
TFormListChangeFiles* GetFormListChangeFiles();
