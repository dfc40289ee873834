#pragma once
// The user code table of the code page: a text of 256 character lines and one code-page line
// that the user edits, and its compilation into the table file "_tabdec.tab" of the program
// folder, which the code page's line decoding reads (RecodeByTableFile).
//
// A character line of the template for code i: the code as three digits, two blanks, "{" + the
// input column's character for i + "}->{" + the output column's character + "}" ("-" where the
// column's code page shows none), two blanks and the code again, which is the replacement the
// user edits:   065  {A}->{A}  065
// The 257th line is the input index, ">" and the output index (0>1).
//
// The replacement is what follows the eighth character after the line's first "{", trimmed:
// one that begins with a digit is one decimal code of three digits; otherwise a sequence of items,
// each followed by optional blanks: "\" + three digits (a decimal code), "-" (code 045), or any
// other character, which stands for the first code whose character in the output column's code
// page is that character.
#include <string>
#include <vector>

#include "foundation/CodeTables.h"

// The code pages of the two columns, the items of cmbInpcode and cmbOutcode.
enum : int { TabUserWin1251 = 0, TabUserDos = 1, TabUserKoi8 = 2, TabUserLat1 = 3 };
inline constexpr int TabUserCodePageCount = 4;
extern const char* const TabUserCodePageNames[TabUserCodePageCount];  // "Win1251", "DOS", "KOI8-R", "Lat1"

// The character code shows in a column of the code page (-1: none chosen, never); false when the
// column shows "-".
bool TabUserColumnChar(int codePage, int code, char& shown);
// The 257 lines of the template for a pair of code pages.
std::vector<std::string> MakeCodeTableTemplate(int inputPage, int outputPage);

// The outcome of a compilation.
struct TCodeTableCompile {
  bool Ok = false;
  int BadLine = 0;                 // the 1-based line at fault (257: the code-page line), 0 with too few lines
  std::vector<std::string> Lines;  // the 256 lines of the table file, "NNN>code code ... "
};
// Checks every line before anything is made: at least 257 lines, an output index 0 to 3 as the
// third character of line 257, and on each of the lines 1 to 256 a three-digit code up to 255
// before the first blank, a "{", and a replacement of at least one code, each code three digits
// up to 255 and each character one the output code page produces. The shape of the lines 1 to
// 256 (the code and the "{") is looked at before line 257, so that a character line broken in two
// is told at its rest, not at the code-page line it pushed down.
TCodeTableCompile CompileCodeTableTemplate(const std::vector<std::string>& memo);
// The status text of a refused table: "Неверно задана таблица перекодировки", and the line at
// fault when there is one.
std::string CodeTableErrorText(const TCodeTableCompile& result);
// Writes the lines as "_tabdec.tab" of the program folder (CR LF) through a temporary file and a
// rename; the old table stays whole on failure, which is reported. True when written.
bool WriteUserCodeTable(const std::vector<std::string>& lines);

// ---- The table a run converts with ----

// The user code table the code page's run in hand converts with: the table file "_tabdec.tab" as
// the run took it at its start, or as the pause it continues kept it, so what is compiled into the
// file meanwhile changes no run that is under way. Not held (the file missing or damaged as the
// run began): the run reads the file at each line, which tells what is wrong with it.
struct TRunUserTable {
  bool Held = false;
  std::string Bytes;     // the table file's bytes
  TCodeTableFile Table;  // as they parse
};
extern TRunUserTable RunUserTable;
// The run in hand takes the table file as it stands now.
void TakeRunUserTable();
// The run takes the table of these bytes (a continue, from its pause); false when they do not
// parse (nothing held then).
bool TakeRunUserTable(const std::string& bytes);
// The run holds no table.
void DropRunUserTable();
// A line recoded through the run's table (through the table file when it holds none); the line as
// it is when there is no table to recode it with (told).
std::string RecodeByRunUserTable(const std::string& line);

// ---- [TabUser] of "Korvix.ini" ----

struct TTabUserSettings {
  int InputIndex = 0;                 // UInpcodeInd
  int OutputIndex = 0;                // UOutcodeInd
  int FileIndex = 0;                  // TabtransInd: the entry of the file box
  std::vector<std::string> History;   // "Tabtrans01" ...: entries 1 and on of the file box
};
// Reads the section; the history keys 01 up to the history size (at most 16), empty ones too.
TTabUserSettings ReadTabUserSettings();
// Writes the section: the two indexes, the file entry, the history keys 01 up to the history size
// (a missing entry written empty). False (reported) when the settings file cannot be written.
bool WriteTabUserSettings(const TTabUserSettings& settings);
