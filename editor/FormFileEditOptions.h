#pragma once
// The editor's options dialog ("Редактор файлов: параметры"): the structure of the display lines
// (piece sizes and load offset), the protocol and the colours, kept in [FileEditOptions].
#include <QDialog>
#include <array>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

class TFormFileEditOptions : public QDialog {
  Q_OBJECT
 public:
  explicit TFormFileEditOptions(QWidget* parent = nullptr);
  ~TFormFileEditOptions() override;

  QTabWidget* pcOptions = nullptr;
  QWidget* tsParStruc = nullptr;
  QWidget* tsParProt = nullptr;
  QWidget* tsParView = nullptr;
  QLineEdit* edOffset = nullptr;
  QLineEdit* edMinSize = nullptr;
  QLineEdit* edMaxSize = nullptr;
  // Restore marks: shown, checked, beside each value that differs from its built-in default;
  // "Значения по умолчанию" restores the checked ones.
  QCheckBox* cbOffset = nullptr;
  QCheckBox* cbMinSize = nullptr;
  QCheckBox* cbMaxSize = nullptr;
  QPushButton* bbRunDefault0 = nullptr;
  QPushButton* bbPar = nullptr;
  QPushButton* bbCancelStruc = nullptr;
  QPushButton* bbParReopen = nullptr;
  QPushButton* bbReopen = nullptr;
  QSpinBox* seProt = nullptr;
  QPushButton* bbRunDefault1 = nullptr;
  QRadioButton* rbOptprot_0 = nullptr;
  QRadioButton* rbOptprot_1 = nullptr;
  QPushButton* bbRunProt = nullptr;
  QPushButton* bbCancelProt = nullptr;
  std::array<QFrame*, 8> shCol{};
  std::array<QLineEdit*, 8> edCol{};
  std::array<QCheckBox*, 8> cbCol{};
  QPushButton* bbRunDefault2 = nullptr;
  QPushButton* bbRunView = nullptr;
  QPushButton* bbCancelView = nullptr;

  // Set when the dialog closed on an input error: its next showing keeps what was typed.
  bool OptionsKeepInput = false;
  // Whether confirming the structure page stores the values.
  bool WriteStructOptions = false;

  // The confirmations; reopen: the two buttons that reopen the active file, store: whether the
  // values are stored.
  void ConfirmStruc(bool reopen, bool store);
  void bbRunProtClick();
  void bbRunViewClick();
  // The colour dialog for colour n (0 to 7) from its indicator.
  void shColClick(int n);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ReadOptions();
  void ShowRestoreMarks();
  // Restores the edits whose marks are shown and checked, hides those marks and hides button
  // when no mark is left; true when a value was restored.
  bool RestoreMarked(const std::vector<std::pair<QLineEdit*, QCheckBox*>>& fields,
                     const std::vector<std::string>& defaults, QPushButton* button);
  void PaintIndicator(int n);
  void Refuse(const std::string& text);
};

extern TFormFileEditOptions* FormFileEditOptions;
TFormFileEditOptions* GetFormFileEditOptions();
// Opens the dialog on a page (0 "Структура", 1 " Протокол ", 2 "Оформление") again while it
// closes with Ignore; a Retry of the structure page reopens the active file.
void RunFileEditOptions(int page);
