#pragma once
// The editor's side of the special set: the tags its menu "Спецнабор" inserts, the hyphenation
// switch it keeps in [FileEdit] Hyph, and the commands of the typesetter that the menu reaches
// through registration points (the typesetter lives above the editor and fills them at start-up).
#include <functional>
#include <string>
#include <vector>

class TIniFile;

// One item of the submenu "Вставить тег в спецнабор", in menu order.
struct SpecSetTagItem {
  const char* Caption;
  int Tag;           // the item's number (1 to 34)
  const char* Text;  // the inserted text; empty for the table and picture tags, which ask for a file
  const char* Hint;  // empty: none
};
const std::vector<SpecSetTagItem>& SpecSetTagItems();
// The inserted text of a tag number; empty for 11, 12 and numbers outside the table.
std::string SpecSetTagText(int tag);

// Hyphenation switched off in the special set (the check item "Флаг: Без переноса строк").
extern bool NoHyphenation;
// [FileEdit] Hyph of "Korvix.ini": read when the editor is created, put into the editor's
// settings when it is released (written with them).
void ReadNoHyphenation();
void WriteNoHyphenation(TIniFile& ini);

// The file whose text "Просмотр и печать" typesets (the work file holds a copy): relative names
// of its tables and pictures are looked up in its folder first. Empty: none.
extern std::string SpecSetDocumentFile;

// ---- Registration points, filled by the typesetter ----
// "Просмотр и печать" after the text was saved to the work file: the typesetting run of that file
// with its windows (parameters, viewer) made on first use.
extern std::function<void(const std::string& workFile)> SpecSetGenerate;
// "Параметры просмотра и печати", "/ примеры /", "Набор текста формулы", "Объединить PDF файлы".
// Unset: the item says that the command is not available.
extern std::function<void()> SpecSetShowParams;
extern std::function<void()> SpecSetShowExamples;
extern std::function<void()> SpecSetFormulaEditor;
extern std::function<void()> SpecSetFileMerge;
// The editor released: the special set's windows are closed for good.
extern std::function<void()> CloseSpecialSetWindows;
// The editor's close asks the special set's windows about their unsaved work first (the formula
// editor's archive list); false when that question is answered "Отмена": the editor stays.
// Unset: true.
extern std::function<bool()> SpecialSetWindowsMayClose;
