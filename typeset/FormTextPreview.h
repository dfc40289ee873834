#pragma once
// The print previews in the file editor's pane: the commands of its "Предварительный просмотр"
// menu, its preview button and zoom field, and what the editor does in the print views (view
// mode 6 the previews, 7 the page view): clicks, movement keys, scroll bars, resizing and Esc.
// The pictures come from TextPreview.h; the printer is the program's one printer.
#include <string>

class TFormShowFile2;

// Enters the preview (the sender's name: "aPgOne" one page, "aPgMlt" the miniature grid, any
// other keeps the mode). No file or a binary file is refused with its warning.
void aPgOneMltExecute(TFormShowFile2* window, const std::string& sender);
// The previous (-1) or next (+1) page, or the previous or next grid.
void aPrevTurnExecute(TFormShowFile2* window, int step);
// "Показать страницу   N  ...": the page asked for, in the one-page preview.
void hmPrintPreview1Click(TFormShowFile2* window);
// Leaves the preview (Esc): the file's view comes back with the editing commands.
void LeavePreview(TFormShowFile2* window);

// Fills the editor's preview slots and the design dialog's preview command.
void RegisterTextPreview();
