#pragma once
// The text side of the formula editor and the zoom windows: how a formula travels over the
// clipboard ("[s]" + formula + "[/s]"), how a pasted text loses the pieces of those tags, the
// formula archives (one formula a line, Windows-1251, CR LF)
// and what a zoom editor's text becomes in the field it is written back to.
#include <string>
#include <vector>

// The clipboard form of a formula.
std::string FormulaClipboardText(const std::string& formula);

// A clipboard text made a formula again: at most limit characters, trimmed; a leading "[s]"
// (else "s]", else "]") and a trailing "[/s]" (else "[/s", else "[/", else a last "[" that is
// the text's first "[") taken off, each only where its first occurrence stands at that end.
std::string FormulaFromClipboardText(const std::string& clipboard, size_t limit);

// The separator of formulas in one text.
constexpr const char* FormulaSeparator = " & space(15) & ";

// An archive read whole: its lines. False, with the reason in Windows-1251, when the file is
// missing, cannot be read or is not text (it holds a zero byte); the list is then untouched.
bool ReadFormulaArchive(const std::string& file, std::vector<std::string>& formulas, std::string& reason);
// Writes the formulas, each ending with CR LF, through a temporary file and a rename; false,
// with the reason, when it cannot be written (the old file then stays as it was).
bool WriteFormulaArchive(const std::string& file, const std::vector<std::string>& formulas, std::string& reason);

// Equal without regard to letter case (Latin and Cyrillic).
bool SameFormulaText(const std::string& a, const std::string& b);

// ---- Zoom editor ----
// The field names a zoom editor writes back to.
inline constexpr const char* ZoomFormula = "FormMathFormulEdit";
inline constexpr const char* ZoomTableTitle = "FormUtable_Titl";
inline constexpr const char* ZoomTableTemplate = "FormUtable_Patt";
inline constexpr const char* ZoomTopTitle = "FormSpecSetParams_TopClnt";
inline constexpr const char* ZoomBottomTitle = "FormSpecSetParams_DownClnt";
inline constexpr const char* ZoomEditorLine = "FormShowFile2";
// The text a field gets back: trimmed for the formula field and the running-title boxes, as
// edited for the table memos and the editor line.
std::string ZoomWriteBackText(const std::string& target, const std::string& text);

// ---- Zoomed formula line ----
// The laid-out line under an image row of the viewer: the first recorded formula line whose top
// and bottom enclose y; false when none does.
bool ZoomedFormulaLine(int y, std::string& line);
// A formula run's leading "_up_" or "_dn_" (exactly these four characters) taken off and
// returned; empty when the run has neither.
std::string TakeZoomRaiseMark(std::string& run);
