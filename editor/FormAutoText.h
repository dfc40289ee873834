#pragma once
// "Автотекст": the library of named text patterns of "AutoText.dot". Its first page lists the
// elements, shows the chosen one's pattern and adds, deletes, inserts or puts it in place of
// the editor's selection; its second page makes an element of the text selected in the editor.
// Adding and deleting close the dialog with Retry, so that its opener shows it again.
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The results of "Заменить" and "Вставить".
constexpr int mrAutoTextReplace = 11;
constexpr int mrAutoTextInsert = 12;

class TFormAutoText : public QDialog {
  Q_OBJECT
 public:
  explicit TFormAutoText(QWidget* parent = nullptr);
  ~TFormAutoText() override;

  QTabWidget* pcOptions = nullptr;
  QWidget* tsSelectElement = nullptr;
  QLineEdit* edElemAutoText = nullptr;
  QListWidget* lsbElemAutoText = nullptr;
  QPlainTextEdit* mmElemAutoText = nullptr;
  QPushButton* bbAdd = nullptr;
  QPushButton* bbDel = nullptr;
  QPushButton* bbIns = nullptr;
  QPushButton* bbRepl = nullptr;
  QPushButton* bbCancelSelElem = nullptr;
  QWidget* tsCreateElement = nullptr;
  QLineEdit* edNameElemText = nullptr;
  QPlainTextEdit* mmSelAutoText = nullptr;
  QPushButton* bbCreateElemText = nullptr;
  QPushButton* bbCancelCrtElem = nullptr;
  QLabel* sbMesg = nullptr;

  // Fills both pages from AutoTextList and the editor's selection.
  void FormCreate();
  void lsbElemAutoTextClick();
  void bbAddClick();
  void bbDelClick();
  void bbCreateElemTextClick();
  void pcOptionsChange();
  // The memo's whole text (Windows-1251, lines joined with CR LF).
  std::string ElementText() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowElement(int index);
  void Status(const char* text);
  bool Save();
};

extern TFormAutoText* FormAutoText;
TFormAutoText* GetFormAutoText();
// Shows the autotext dialog again while it closes with Retry, then frees it. On "Заменить" and
// "Вставить" pattern receives the memo's text; the result is the dialog's last one.
int RunAutoTextDialog(std::string& pattern);
