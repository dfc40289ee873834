#pragma once
// The operations of the page "Файловые операции" that pair the two lists row by row: each left
// item renamed ("Переименовать*") or copied ("Переписать*") to the right item of its row, and
// the two lists merged line by line into a text file ("Слить по строкам**", dialog
// TFormMergeListLines). They run in the frame of FileOperPage.h.
//
// Script lines (after the header and the page's parameter lines):
//   ">КОПИРОВАТЬ", ">ПЕРЕИМЕНОВАТЬ"                                (before the work)
//   "[ПАРАМЕТРЫ СЛИЯНИЯ СПИСКОВ ПО СТРОКАМ]", its lines /1/../3/,
//   ">СЛИТЬ СТРОКИ СПИСКОВ: " + output file (full path)            (after the name query)
//
// A rename never replaces another existing entry: such a row is reported and asked about like a
// failed one. A copy replaces an existing target only once the copy is complete.
#include <functional>
#include <string>
#include <vector>

#include "lists/FileOperPage.h"
#include "pageblock/ScriptWriter.h"

// "Переписать*" (rename false) and "Переименовать*" (rename true).
void RenameCopyByLists(TFileOperPage& page, bool rename);

// The fields of the merge dialog (it keeps no settings).
struct TMergeListParams {
  int Delim = 0;          // rgDelim: "конец строки", "табуляция", "пробел", "точка с запятой", "другое:"
  std::string DelimText;  // edDelim: the delimiter "другое:"
  int Select = 0;         // rgSelect: "все", "только четные", "только нечетные", "помеченные строки"
  int Trim = 0;           // rgTrim: "none", "левые", "правые", "левые и правые"
};

// The name of the merge's block in scripts.
inline constexpr const char* MergeListBlock = "ПАРАМЕТРЫ СЛИЯНИЯ СПИСКОВ ПО СТРОКАМ";
// The dialog's fields as the script writer reads them, and the block they give: "[" + name +
// "]" and the lines /1/ .. /3/ (a delimiter of one blank is written "#32").
TScriptControls MergeListControls(const TMergeListParams& params);
std::vector<std::string> MergeListParamLines(const TMergeListParams& params);
// Parameter n (1..3) of the block; false for another number.
bool ApplyMergeListParam(TMergeListParams& params, int n, const std::string& value);
// The delimiter the fields give: CR LF, TAB, " ", ";", or the text of "другое:" ("#13#10" and
// "#9" standing for CR LF and TAB).
std::string MergeDelimiter(const TMergeListParams& params);
// Shows the merge dialog; true when "Слить по строкам" closed it, with its fields in params. The
// windows register it. Unset: false.
extern std::function<bool(TMergeListParams& params)> MergeListLinesDialog;

// "Слить по строкам**". Without a script the dialog gives the fields and the output file name is
// asked; a replayed script passes the fields it set and the output file.
void MergeListLines(TFileOperPage& page, TMergeListParams scriptParams = {}, const std::string& scriptTarget = {});
