#pragma once
// "Работа с файлом при построчном сравнении файлов": the search page ("Поиск") looks for a
// context in the compared file of the window chosen (ActiveCompareFile) through the editor's
// search; the edit page ("Редактирование") replaces characters at the caret of that window in
// its chain, shows the comparison again and records the edit as a return point. The file on disk
// is not changed: saving is a command of its own. Characters typed for an edit not yet made are
// work of their own at the program's end: its close that asks, and the window's close that such
// an end makes, ask whether to make the edit; a signal keeps them in a recovery file.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "foundation/UnsavedWork.h"

#include "compare/CompareEdit.h"
#include "compare/CompareSearch.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QWidget;

// The editor's search over a compared window (CompareSearch.h), filled by the comparison's
// commands: true when it ran (found or not), false when it was refused.
extern std::function<bool(const TCompareSearchRequest& request)> CompareWindowSearch;

class TFormMatchFileEdit : public QDialog {
  Q_OBJECT
 public:
  explicit TFormMatchFileEdit(QWidget* parent = nullptr);
  ~TFormMatchFileEdit() override;

  QLabel* lbFileName = nullptr;
  QLabel* lbFileName1 = nullptr;
  QLabel* lbFileType = nullptr;
  QLabel* lbFileType1 = nullptr;
  QTabWidget* pcEdit = nullptr;
  QWidget* tsFind = nullptr;
  QLineEdit* edTextFind = nullptr;
  QCheckBox* cbCase = nullptr;
  QComboBox* cmbDrc = nullptr;
  QPushButton* bbBeginFind = nullptr;
  QPushButton* bbExit = nullptr;
  QPushButton* bbSHelp = nullptr;
  QWidget* tsEdit = nullptr;
  QLineEdit* edLineNum = nullptr;
  QLineEdit* edLineSymb = nullptr;
  QLineEdit* edNumByte = nullptr;
  QLineEdit* edInpSymb = nullptr;
  QSpinBox* edNumSymb = nullptr;
  QCheckBox* cbRegim = nullptr;
  QLineEdit* edOutSymb = nullptr;
  QCheckBox* cbNewProt = nullptr;
  QPushButton* bbOKEdit = nullptr;
  QPushButton* bbCancelEdit = nullptr;
  QStatusBar* sbMesg = nullptr;

  // Shows only one page: the search (find true) or the edit page at the caret of the active
  // comparison window.
  void ShowPage(bool find);
  // The edit of the page: recordPoint false for a replay of a return point (no new point).
  // False when it failed (reported).
  bool bbOKEditClick(bool recordPoint = true);
  // Hands the search to the editor's search; Continue goes on with it (F3).
  void RunCompareSearch(bool Continue);
  // Fills the page from a return point (the replay of "Назад" and "Вперед").
  void FillFromReturnPoint(const Trestcomp& point, bool forward);

  void edNumSymbChange();
  void cbRegimClick();
  void edTextFindChange();

  // Abort frees the window; other results hide it.
  void done(int result) override;
  // Esc and the close; at the program's end the typed edit is asked about first ("Отмена" keeps
  // the window with it).
  void reject() override;
  // Characters typed for the edit of the page, the edit not made.
  bool HoldsTypedEdit() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TCompareEdit Edit() const;
  // The symbols of a text file as the boxes show them: the characters the file holds in the
  // comparison's code page (a binary file's "$xx" codes as they stand); back, a character the
  // code page lacks is added to lost (when given).
  QString ShownSymbols(const std::string& text) const;
  std::string SymbolsOf(const QLineEdit* box, TLostChars* lost = nullptr) const;
  void UpdateHints();
  // The question about the typed edit: "Да" makes it, "Нет" lets it go; false on "Отмена".
  bool AskAboutTypedEdit();
  void KeepTypedEdit();
  std::unique_ptr<TUnsavedWorkEntry> unsavedWork_;
  TLetGoInThisEnd letGo_;
  TCompareEditPlace place_;
  bool placed_ = false;
  bool binary_ = false;
};

extern TFormMatchFileEdit* FormMatchFileEdit;
TFormMatchFileEdit* GetFormMatchFileEdit();

// F3 released in the line comparison, while this window exists: the search of its page "Поиск"
// over the chosen window starts, or goes on once one has run; the menu's "Дальше" (menu) only
// goes on. The found place is shown. False outside the line comparison.
bool CompareSearchKey(bool menu);
