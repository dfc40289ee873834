#pragma once
// What the text viewer shows of a file: its lines with the code page they are in (shown by the
// characters their bytes stand for there, as "Замена кодов" reads them), the way back after an
// edit, the choice between the viewer and the file editor, and the text of the file-properties
// window.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CodeTables.h"

// Code-page states of a shown file.
enum class ViewCodePage { Win, Dos, Koi, Undecided };
// "WIN1251", "DOS", "KOI8R", "WIN1251/KOI8R".
const char* ViewCodePageName(ViewCodePage cp);

// The code page the lines of a shown file are read and written in: Windows-1251 for the
// undecided state.
CyrPage ViewedPage(ViewCodePage cp);

struct TViewedText {
  std::vector<std::string> Lines;  // the file's bytes, in its code page
  ViewCodePage CodePage = ViewCodePage::Win;
  std::string LineEnd = "\r\n";    // LF for a file holding LF but no CR
  std::int64_t LineCount = 0;      // as the line counter counts them
  bool Irregular = false;          // control characters and a broken line structure
};

// Reads a file for display: code page detected, lines split as they are. False when the file
// cannot be read.
bool LoadTextForView(const std::string& fileName, TViewedText& text);
// Writes the lines back (bytes of the file's code page), each with the file's line end, through a
// temporary file. False on failure.
bool SaveViewedText(const std::string& fileName, const std::vector<std::string>& lines, const std::string& lineEnd);
// "Кодировка: " + name + ", число строк: " + count (translated).
std::string ViewerStatusText(ViewCodePage cp, std::int64_t lineCount);

// Asked before a save writes characters as "?" because the code page it writes lacks them
// (pageName: "Win1251", "KOI8-R", "DOS"): which they are (one Windows-1251 lacks by its number,
// "U+2502") and how many, and whether to write so. True when the user lets the save go on; the
// answer given unasked is No, so nothing is written.
bool AskToWriteLostChars(const TLostChars& lost, const std::string& pageName);

// Where ShowTextFile shows a file.
enum class ShowTarget { Viewer, Editor, EditorViewMode };
// Without a file editor, or with one showing a comparison, every file but the debug protocol
// ("_prototl") goes to the viewer; otherwise files with control characters, more than 4096
// lines or the debug protocol go to the editor (all but the debug protocol in its viewer mode).
ShowTarget ChooseShowTarget(const std::string& fileName, bool editorExists, bool editorComparing, bool irregular,
                            std::int64_t lineCount);

// " байта" for 2, 3 or 4 bytes, " байт" otherwise.
std::string ByteCountWord(std::int64_t size);
// By the last digit: 1 " строка", 2-4 " строки", others " строк".
std::string LineCountWord(std::int64_t count);
// A file time as the properties window writes it: "dd <month in 9> yyyy г., hh:mm".
std::string PropertiesDateText(int day, int month, int year, int hour, int minute);
// The lines of the file-properties window (labels translated); for a missing file one line
// "Файл не существует " + name.
std::vector<std::string> FilePropertiesLines(const std::string& fileName);
