#include "app/Registration.h"

#include "context/FormContextSymbols.h"
#include "editor/FormShowFile2.h"
#include "foundation/WindowSlots.h"
#include "lists/FileOperWindows.h"
#include "lists/FormDirFileOper.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormComplexEditScript.h"

namespace {

template <class W>
QWidget* Raise(W* window) {
  window->show();
  window->raise();
  window->activateWindow();
  return window;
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
}
