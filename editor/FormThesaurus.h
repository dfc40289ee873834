#pragma once
// The thesaurus window "Тезаурус (синонимы и антонимы)": the synonyms and antonyms of the current
// word in one of six languages, a variant chosen from them put in place of the editor's
// selection ("Заменить") or on the clipboard ("В буфер"), and the history of the words found.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TFormThesaurus : public QDialog {
  Q_OBJECT
 public:
  explicit TFormThesaurus(QWidget* parent = nullptr);
  ~TFormThesaurus() override;

  QComboBox* cmbInpLang = nullptr;
  QLineEdit* edCurntWord = nullptr;
  QListWidget* lsbSynVariants = nullptr;
  QListWidget* lsbAntVariants = nullptr;
  QLineEdit* edReplWord = nullptr;
  QPushButton* bbFindVariants = nullptr;
  QPushButton* bbOk = nullptr;
  QPushButton* bbToBuffer = nullptr;
  QPushButton* bbClear = nullptr;
  QPushButton* bbCancel = nullptr;
  QPushButton* bbPrevB = nullptr;
  QPushButton* bbPrevF = nullptr;
  QPushButton* bbPrevB_d = nullptr;
  QPushButton* bbPrevF_d = nullptr;
  QLabel* lbStatus = nullptr;

  // The words whose variants were found, in the order first found, each once; the one shown.
  std::vector<std::string> ThesaurusHistory;
  int ThesaurusHistoryIndex = -1;

  // What the editor gives the window: whether it has a selection, and the replacement of it.
  std::function<bool()> EditorHasSelection;
  std::function<void(const std::string&)> ReplaceInEditor;

  void SetCurrentWord(const std::string& word);
  std::string CurrentWord() const;
  void SetStatus(const std::string& text);
  std::string Status() const;

  void bbFindVariantsClick();
  void lsbVariantsClick(QListWidget* list, int row);
  void edReplWordChange();
  void bbOkClick();
  void bbToBufferClick();
  void bbClearClick();
  void bbPrevBClick();
  void bbPrevFClick();
  void edCurntWordChange();
  void cmbInpLangChange();
  // The mouse over a variant list at (x, y) within it: the status line invites a click.
  void lsbVariantsMouseMove(QListWidget* list, int x, int y);
  void UpdateThesaurusNavigation();
  void ClearThesaurusResults();

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TFormThesaurus* FormThesaurus;
TFormThesaurus* GetFormThesaurus();
