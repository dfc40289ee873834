#pragma once
// Formula spans "[s]" ... "[/s]" of a special-set line as the file editor and the table editor
// see them: whether a click lies on a formula, the formula text around a position, and the
// hand-offs of that text to the formula editor and of a line to the zoom editor. Positions are
// 1-based (an editor column counted from 0 is passed as column + 1).
#include <functional>
#include <string>

// True when an "[s]" begins before position and the "[/s]" closing the last such span begins
// after it; false when no "[s]" begins before it or that span is not closed.
bool IsInsideSymbolSpan(const std::string& line, int position);

// The formula text around position: everything up to and including each "[s]" that begins
// before the position is cut off, then the text before the next "[/s]" is kept (the whole rest
// when no "[/s]" follows).
std::string FormulaTextAtPosition(const std::string& line, int position);

// Registration points filled by the formula editor and the zoom editor, which stand above the
// editor. ShowFormulaEditor puts the formula text on the clipboard, opens the formula editor on
// it, draws it and shows the window (not modal). ShowZoomEditor puts the text on the clipboard
// and shows the zoom editor modally; it writes a confirmed text back to the editor line named by
// ScaleEditLine. Unset: the window is not in the program, which the callers below say.
extern std::function<void(const std::string& formulaText)> ShowFormulaEditor;
extern std::function<void(const std::string& text)> ShowZoomEditor;

// The lines and average characters per line of a printer page of the special set, which the
// table editor sizes its grid by while the special-set viewer exists; filled by the program with
// the typesetter's measuring. Unset: false, and the grid keeps its size.
extern std::function<bool(int& lines, int& chars)> PrinterPageCapacity;

// Opens the formula editor on the formula around the position, or says "Редактор формул
// недоступен" when it is not in the program.
void OpenFormulaAtPosition(const std::string& line, int position);
// Names the editor line the zoom editor writes back to (ScaleEditTarget "FormShowFile2",
// ScaleEditLine lineNo) and opens the zoom editor on the text, or says "Окно увеличения
// недоступно" when it is not in the program.
void ShowZoomEditorForText(const std::string& text, int lineNo);
