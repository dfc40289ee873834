#pragma once
// The print items of the editor's File menu. The printing itself lives above the editor: its
// commands come through these slots, filled at start-up; an empty slot leaves its item disabled.
#include <functional>

class TFormShowFile2;

// The print command; save writes the changed file and tells whether it was written.
extern std::function<void(const std::function<bool()>& save)> EditorPrintCommand;
extern std::function<void()> EditorPrintSetupCommand;
extern std::function<void()> EditorPrintFontCommand;
extern std::function<void()> EditorPrintDesignCommand;

// Adds the items to the window's File menu and joins the toolbar's "Печать" to the print command.
void AddPrintMenu(TFormShowFile2* window);

// The handlers of the items.
void hmDsgnPrntClick(TFormShowFile2* window);
void aPrntExecute(TFormShowFile2* window);
void hmPrintSetupClick(TFormShowFile2* window);
void hmPrintFontClick(TFormShowFile2* window);
// Asks the running print job to stop after its current page.
void hmAbPrintClick();
