#pragma once
// The formula editor "Набор математических формул": a formula of the special set typed in its
// text form, drawn to check it, kept in formula archives (one formula a line) and handed to the
// file editor as a "[s]" ... "[/s]" fragment through the clipboard. Its upper half is the syntax
// manual of the formula language.
#include <QImage>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "foundation/UnsavedWork.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class TMathManualPanel;

class TFormMathFormulEdit : public QMainWindow {
  Q_OBJECT

 public:
  explicit TFormMathFormulEdit(QWidget* parent = nullptr);
  ~TFormMathFormulEdit() override;

  void FormCreate();
  void FormActivate();
  // The window closed with a modal result: mrAbort frees it (storing the archive settings),
  // anything else only hides it. A changed archive is asked about before mrAbort frees it; false
  // when that question was answered "Отмена" (the window stays).
  bool FormClose(int result);
  // "Текущий архив был изменен. Сохранить изменения?" about the archive file now chosen, when the
  // archive list changed: "Да" writes it, "Нет" lets the change go; false on "Отмена" (and Esc)
  // or a write that failed, the list then as it was.
  bool AskAboutChangedArchive();
  void bbGrafFormulClick();
  // A double click on the manual's example list (fromExamples) or on the archive list.
  void cmbFormulDblClick(bool fromExamples);
  void bbInArhiveClick();
  void bbClearClick();
  void bbBufToTextClick();
  void bbSaveArhClick();
  void bbBuffClick();
  void bbRetArrClick();
  void bbDelimClick();
  void bbFromBuffClick();
  void bbArhFileClick();
  void bbLoadClick();
  void shArhFileMouseDown();
  // The pop-up items: add and delete an archive file, add and delete a formula.
  void pmItem_01Click();
  void pmItem_02Click();
  void pmItem_03Click();
  void pmItem_04Click();
  void edTxtFormulChange();
  void edTxtFormulDblClick();
  void edTxtFormulMouseDown();

  void SetStatus(const std::string& text);
  std::string Status() const;
  // The formula text and the archive list as the window holds them.
  std::string FormulaText() const;
  void SetFormulaText(const std::string& text);
  std::vector<std::string> ArchiveItems() const;

  TMathManualPanel* Manual = nullptr;
  QLineEdit* edTxtFormul = nullptr;
  QSpinBox* seSize = nullptr;
  QScrollArea* sbFormul = nullptr;
  QLabel* ImageFormul = nullptr;
  QImage Picture;  // the drawn formula
  QComboBox* cmbArhFormul = nullptr;
  QComboBox* cmbArhFile = nullptr;
  QLabel* shArhFile = nullptr;
  QPushButton *bbGrafFormul = nullptr, *bbInArhive = nullptr, *bbClear = nullptr, *bbBuff = nullptr,
              *bbBufToText = nullptr, *bbFromBuff = nullptr, *bbRetArr = nullptr, *bbDelim = nullptr,
              *BitBtn2 = nullptr, *bbArhFile = nullptr, *bbLoad = nullptr, *bbSaveArh = nullptr;

  bool FormulaArchiveChanged = false;
  std::string CurrentArchiveFile;
  std::vector<std::string> FormulaUndoList;
  bool ZoomEditArmed = false;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void InsertText(const std::string& text);
  void PushUndo(bool evenBlank);
  void MarkArchiveChanged(bool changed);
  void LoadArchive(const std::string& file);
  // "Текущий архив был изменен. Cохранить изменения?": Yes writes the list to file; false on
  // "Отмена" or a write that failed.
  bool AskToSaveArchive(const std::string& file);
  std::string SelectedArchiveFile() const;
  bool WriteArchive(const std::string& file);
  void ReadSettings();
  void WriteSettings();
  bool freeing_ = false;
  std::unique_ptr<TUnsavedWorkEntry> unsavedWork_;
  // "Нет" to the changed archive at the program's end: for the rest of that end.
  TLetGoInThisEnd letGo_;
  std::string ArchiveNow() const;
};

extern TFormMathFormulEdit* FormMathFormulEdit;
// The table editor's window when it exists and is shown (the closing formula editor gives way to
// it before the file editor); filled by the program, unset: none.
extern std::function<QWidget*()> VisibleTableEditor;
// Makes the bold queue of the formula layer ready and the window on first use.
TFormMathFormulEdit* EnsureFormMathFormulEdit();
// Shows the window (made on first use), restored to its normal size, without waiting.
void ShowFormMathFormulEdit();
// The window opened on a formula: the text put in through "Из буфера", drawn, the zoom editor
// set to come back at its first size, the window shown.
void OpenFormMathFormulEditOn(const std::string& formula);
// Fills the registration points of the editor, the viewer and the parameters window that reach
// the formula editor and the zoom windows.
void InstallFormulaWindows();
