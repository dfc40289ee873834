#include "app/Registration.h"

#include <QLineEdit>
#include <QSpinBox>

#include "context/BlockServices.h"
#include "context/FormContextSymbols.h"
#include "editor/FormShowFile2.h"
#include "editor/SpellService.h"
#include "foundation/TextBoundary.h"
#include "foundation/WindowSlots.h"
#include "lists/FileOperWindows.h"
#include "lists/FormDirFileOper.h"
#include "lists/ListOrder.h"
#include "lists/ListWindows.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormComplexEditScript.h"
#include "pageblock/FormEditControl2.h"
#include "pageblock/FormProtdebug.h"
#include "pageblock/SelfTest.h"

namespace {

template <class W>
QWidget* Raise(W* window) {
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

// A conversion of the number block function, shown in its row of the number page as a press of
// the row's button shows it.
void ShowNumberRow(int row, int base, const std::string& input, bool ok, const std::string& text) {
  TFormComplexEdit* page = FormComplexEdit;
  if (!page || row < 1 || row > NumberRowCount) return;
  const auto i = static_cast<size_t>(row);
  if (!page->edInpCnst[i] || !page->edOutCnst[i]) return;
  page->edInpCnst[i]->setText(ToQt(input));
  if (row == 9 && page->seOutNum9) page->seOutNum9->setValue(base);
  if (row == 10 && page->seInpNum10) page->seInpNum10->setValue(base);
  page->ShowPageStatus(5, ok ? std::string() : text);
  if (ok) page->edOutCnst[i]->setText(ToQt(text));
}

}  // namespace

void RegisterKorvixParts() {
  // The start menu and the configuration words open the page block and the file editor.
  ShowPageBlockWindow = [](const std::vector<std::string>& hiddenTabs) -> QWidget* {
    TFormComplexEdit* page = GetFormComplexEdit();
    page->ShowTabsOf(hiddenTabs);
    return Raise(page);
  };
  ShowFileEditorWindow = []() -> QWidget* { return Raise(EnsureFormShowFile2()); };
  FileEditorOpen = [] { return FormShowFile2 != nullptr; };
  // The context tables of every window open the pick-a-symbol windows of the context language.
  RegisterContextReferenceWindows();
  // The page block's "Операции по дереву" opens the directory manager.
  ShowDirectoryManager = ShowDirFileOper;
  // Recorders outside the page block (the launcher) write the lines of its pages.
  PageScriptParamsSource = ReadPageScriptParams;
  // The file operations of the page block open their dialogs.
  RegisterFileOperWindows();
  // The number block function shows its conversions on the page block's number page, while the
  // page block exists; the spelling block function uses the file editor's spelling service.
  ShowNumberRowSlot = ShowNumberRow;
  BatchSpellCheckSlot = RunBatchSpellCheck;
  // The list tab's builds and the criterion dialogs of the file lists; relative list items are
  // found below the base directory of the page block's current tab.
  RegisterListWindows();
  ListItemsBaseDir = [] { return FormComplexEdit ? FormComplexEdit->ListItemsBaseDirectory() : std::string(); };
  // The debug trace follows the steps of a run and stops in the text viewer.
  RegisterDebugTraceWindows();
  // Runs started from a page wait in the run-step dialog.
  RegisterStepDialog();
  // The script tests of the self-test end with the left list's report in test form.
  SelfTestListReport = [] {
    const TListReport report = ExtendedListReport(0, true);
    std::string text;
    for (size_t i = 0; i < report.Lines.size(); ++i) text += (i ? "\r\n" : "") + report.Lines[i];
    return text;
  };
}
