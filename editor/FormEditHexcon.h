#pragma once
// The HEX-constant dialog of the file editor ("Редактор файлов: Hex-константы"): a new value for
// the number under the caret of the HEX view. "Отредактировать" closes it with OK when the value
// looks like a number; otherwise the status line says so and it closes with Ignore, so that its
// opener shows it again.
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

class TFormEditHexcon : public QDialog {
  Q_OBJECT
 public:
  explicit TFormEditHexcon(QWidget* parent = nullptr);
  ~TFormEditHexcon() override;

  QLabel* lbTitle_1 = nullptr;
  QLabel* lbTitle_2 = nullptr;
  QLineEdit* edInpcon = nullptr;
  QLineEdit* edOutcon = nullptr;
  QPushButton* bbRunEdit = nullptr;
  QPushButton* bbCancelStruc = nullptr;
  QStatusBar* sbMesg = nullptr;

  void bbRunEditClick();
  std::string StatusText() const;
  void SetStatusText(const std::string& text);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The status text before an error text took its place.
  std::string savedStatus_;
};

extern TFormEditHexcon* FormEditHexcon;
TFormEditHexcon* GetFormEditHexcon();
// "Заменить HEX-константу" (F6): in the HEX view, a new value for the number under the caret,
// written over its bytes as one undoable edit.
void RunHexConstantDialog();
