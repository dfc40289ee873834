#pragma once
// The print items of the editor's File menu. The printing itself lives above the editor: its
// commands come through these slots, filled at start-up; an empty slot leaves its item disabled.
#include <functional>
#include <string>

class TFormShowFile2;

// The print command; save writes the changed file and tells whether it was written.
extern std::function<void(const std::function<bool()>& save)> EditorPrintCommand;
extern std::function<void()> EditorPrintSetupCommand;
extern std::function<void()> EditorPrintFontCommand;
extern std::function<void()> EditorPrintDesignCommand;

// The print previews: entering them (aPgOneMltExecute with the sender's name: "aPgOne" one
// page, "aPgMlt" the miniature grid, any other keeps the mode), turning pages (-1, +1) and
// choosing a page by number. Filled by the text printing layer; unset, their items are disabled.
extern std::function<void(TFormShowFile2*, const std::string& sender)> EditorPreviewCommand;
extern std::function<void(TFormShowFile2*, int step)> EditorPreviewTurn;
extern std::function<void(TFormShowFile2*)> EditorPreviewPageCommand;

// Adds the items to the window's File menu, the preview button with its zoom field to the
// toolbar, and joins the toolbar's "Печать" to the print command.
void AddPrintMenu(TFormShowFile2* window);

// The zoom field after a change: "%" appended when the text does not end with it (an empty text
// stays empty).
std::string ZoomFieldText(const std::string& text);

// The handlers of the items.
void hmDsgnPrntClick(TFormShowFile2* window);
void aPrntExecute(TFormShowFile2* window);
void hmPrintSetupClick(TFormShowFile2* window);
void hmPrintFontClick(TFormShowFile2* window);
// Asks the running print job to stop after its current page.
void hmAbPrintClick();
