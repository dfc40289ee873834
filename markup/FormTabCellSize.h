#pragma once
// The dialog "Таблица: размеры ячеек по ширине и высоте в пикселях": the widths of the columns
// and the heights of the rows as texts "1>72  2>72  ...", each applied by its own OK button.
// It can be widened but keeps its height.
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class TTableModel;

class TFormTabCellSize : public QDialog {
  Q_OBJECT
 public:
  explicit TFormTabCellSize(QWidget* parent = nullptr);
  ~TFormTabCellSize() override;

  QLineEdit* edCellWidths = nullptr;
  QLineEdit* edCellHeights = nullptr;
  QPushButton* bbOKW = nullptr;
  QPushButton* bbOKH = nullptr;

  // The table whose sizes are shown and set, and what the owner does after a set.
  TTableModel* Table = nullptr;
  std::function<void()> OnApplied;

  void bbOKWClick();
  void bbOKHClick();

  // mrAbort frees the dialog; mrIgnore is refused; other results hide it.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Apply(bool widths);
};

extern TFormTabCellSize* FormTabCellSize;
TFormTabCellSize* GetFormTabCellSize();
