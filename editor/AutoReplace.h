#pragma once
// Auto-replacement while typing and the autotext library, as functions of the two program-wide
// lists the start-up loads (AutoCorrList from "AutoCorr.dot", AutoTextList from "AutoText.dot")
// and of the typing state (TypedChars, LastTypedChar). The editor's key-press handler calls
// AutoReplaceTyped for each accepted character; the dialogs that edit the two files keep their
// rows here, so every rule runs headless.
//
// "AutoCorr.dot": one entry a line, name "=" replacement, Windows-1251, CR LF. The first nine
// lines are the fixed character rows, whose replacement is "NUMLOCK_" and the decimal code of one
// character. "AutoText.dot": name "=" pattern, the pattern's CR and LF written as "#13" "#10".
#include <functional>
#include <string>
#include <vector>

#include "foundation/StringList.h"

// The number of fixed character rows at the head of the auto-replacement table.
constexpr int AutoCorrFixedRows = 9;
// The table was changed in its dialog during this run: every later closing of the dialog writes
// "AutoCorr.dot" from the dialog's rows. Never cleared.
extern bool AutoCorrModified;

// ---- Entries of the auto-replacement table ----

// The entry's name (the text before the first "=") and its replacement (everything after it);
// a line without "=" is all name.
void SplitAutoCorrEntry(const std::string& line, std::string& name, std::string& replacement);
// True when the text begins with "NUMLOCK_".
bool HasNumLockPrefix(const std::string& text);
// "NUMLOCK_" followed by a decimal number (digits only): true and the code. False for any other
// text, the prefix alone included.
bool ParseNumLockCode(const std::string& text, int& code);
// True for a code whose low byte is a control character (below 32, or 127).
bool IsServiceCode(int code);
// The replacement typing puts in place of name: the replacement of the first entry whose name
// equals it (letter case of Latin and Cyrillic ignored), a "NUMLOCK_" code as its one character
// (a blank for a service code). False when no entry has that name, or the replacement is empty
// or a "NUMLOCK_" prefix without a number: such an entry never matches.
bool TypedReplacement(const TStringList& table, const std::string& name, std::string& replacement);

// ---- Typing ----

// What the auto-replacement needs of the editor while it edits the text.
struct TAutoReplaceEditor {
  // The caret's character column in its text line (0 = before the first character).
  long long CaretColumn = 0;
  // Deletes the character before the caret (a Backspace to the key interpreter).
  std::function<void()> Backspace;
  // Types one character through the editor's whole typing path.
  std::function<void(char)> Type;
};

// Takes one typed character (Windows-1251, before any recoding into the file's code page) and
// returns the character the editor then writes. When the characters typed since the line start
// or the last blank end a name of AutoCorrList (with AutoReplaceOn), the name's characters that
// are in the text already are erased and all but the last character of the replacement are
// typed; the last one is returned. With FirstCapitalOn a letter typed after "." is returned as
// its capital. A replacement being typed never starts another one, so an entry whose
// replacement ends with its own name is typed once.
char AutoReplaceTyped(char ch, const TAutoReplaceEditor& editor);
// A mouse click in the text: the typed characters are forgotten and no sentence is open.
void ResetTypedChars();

// ---- The auto-replacement dialog's rows ----

struct TAutoCorrRow {
  std::string Name;
  std::string Value;
};
// The rows the dialog shows for the table, in its order: a "NUMLOCK_" code as its character.
std::vector<TAutoCorrRow> AutoCorrRowsOf(const TStringList& table);

enum class AutoCorrAdd {
  Added,
  AlreadyThere,  // a row holds exactly this name and value
  ServiceChar,   // "NUMLOCK_" with a control code: "Задан служебный символ!"
  BadCode,       // "NUMLOCK_" not followed by a decimal number
};
// Appends the row (from, to) to the rows; a "NUMLOCK_" code in to becomes its character.
AutoCorrAdd AddAutoCorrRow(std::vector<TAutoCorrRow>& rows, const std::string& from, const std::string& to);

enum class AutoCorrDelete {
  Deleted,
  FixedRow,  // the current row is one of the fixed rows: "Удалению не подлежит!"
  NotFound,
};
// Removes the first row after the fixed ones that equals (from, to), both non-empty; current is
// the grid's current row (from 0).
AutoCorrDelete DeleteAutoCorrRow(std::vector<TAutoCorrRow>& rows, int current, const std::string& from,
                                 const std::string& to);
// The table lines of the rows: each fixed row name "=NUMLOCK_" and the code of its value's first
// character (name "=" alone for an empty value), every later row name "=" value.
TStringList AutoCorrTableOf(const std::vector<TAutoCorrRow>& rows);

// ---- Autotext ----

// The element's name as the dialog lists it: the text before the first "=" outside double
// quotes (the whole line when there is none).
std::string AutoTextElementName(const std::string& line);
// The element's pattern with its line breaks decoded: the text after that "=".
std::string AutoTextElementPattern(const std::string& line);
// The pattern of the first element whose text before its first "=" equals name, letter case
// ignored, with its line breaks decoded; false when there is none.
bool FindAutoTextPattern(const TStringList& list, const std::string& name, std::string& pattern);
// The line stored for an element: name "=" the pattern without one trailing CR LF, its CR and LF
// written as "#13" and "#10".
std::string AutoTextLine(const std::string& name, const std::string& pattern);
// Writes a list as a file of the program folder ("AutoCorr.dot", "AutoText.dot") through a
// temporary file and a rename; false when it could not be written.
bool SaveProgramList(const TStringList& list, const std::string& fileName);
