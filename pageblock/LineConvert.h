#pragma once
// Code and case conversion of the lines of a run (the code page "Замена кодов" and the case page
// "Замена регистра"), the case conversion of file and folder names, and the conversion of 8-bit
// text between numbered code pages through UTF-16.
//
// Code pages beyond the built-in tables go through glibc iconv with the program's table of code
// page numbers; a run checks its code pages once before it starts (CheckRunCodePages), so an
// unknown one stops it before anything is written. Texts convert whole: a NUL byte is a
// character like any other.
#include <iterator>
#include <string>

// ---- Items of the code page's choices ----
// Input codes (cmbInpcode_1).
enum : int {
  InCodeWin = 0,      // "Win1251"
  InCodeDos = 1,      // "DOS"
  InCodeKoi = 2,      // "KOI8-R"
  InCodeLat1 = 3,     // "Lat1 (1русская как 1латинская)"
  InCodeAuto = 4,     // "Auto (WIN-DOS-KOI)"
  InCodeUtf16 = 5,    // "Unicode_(UTF16)"
  InCodeUtf8 = 6,     // "CP_65001_(UTF8)"
  InCodeCp1251 = 7,   // "CP_1251_(WIN)"
  InCodeCp866 = 8,    // "CP_866_(DOS)"
  InCodeCpTyped = 9,  // "CP_..._(Кодовая страница номер ...)"
};
// Output codes (cmbOutcode_1).
enum : int {
  OutCodeWin = 0,       // "Win1251"
  OutCodeLower = 1,     // "Win1251 (нижний регистр)"
  OutCodeUpper = 2,     // "Win1251 (верхний регистр)"
  OutCodeDos = 3,       // "DOS"
  OutCodeKoi = 4,       // "KOI8-R"
  OutCodeLat1 = 5,      // "Lat1 (1русская как 1латинская)"
  OutCodeTranslit = 6,  // "LatN (транслитерирование)"
  OutCodeRus = 7,       // "Rus (детранслитерирование)"
  OutCodeUtf16 = 8,     // "Unicode_(UTF16)"
  OutCodeUtf8 = 9,      // "CP_65001_(UTF8)"
  OutCodeCp1251 = 10,   // "CP_1251_(WIN)"
  OutCodeCp866 = 11,    // "CP_866_(DOS)"
  OutCodeCpTyped = 12,  // "CP_..._(Кодовая страница номер ...)"
};

// The items of the two choices in their order, as the page shows them (translated).
inline constexpr const char* kInputCodeItems[] = {
    "Win1251", "DOS", "KOI8-R", "Lat1 (1русская как 1латинская)", "Auto (WIN-DOS-KOI)",
    "Unicode_(UTF16)", "CP_65001_(UTF8)", "CP_1251_(WIN)", "CP_866_(DOS)", "CP_..._(Кодовая страница номер ...)"};
inline constexpr const char* kOutputCodeItems[] = {
    "Win1251", "Win1251 (нижний регистр)", "Win1251 (верхний регистр)", "DOS", "KOI8-R",
    "Lat1 (1русская как 1латинская)", "LatN (транслитерирование)", "Rus (детранслитерирование)",
    "Unicode_(UTF16)", "CP_65001_(UTF8)", "CP_1251_(WIN)", "CP_866_(DOS)", "CP_..._(Кодовая страница номер ...)"};
static_assert(std::size(kInputCodeItems) == InCodeCpTyped + 1 && std::size(kOutputCodeItems) == OutCodeCpTyped + 1);

// The code-page number of a "CP_" item's text: the characters from position 4 up to the "_("
// that follows, trimmed ("CP_866_(DOS)" -> "866"). Empty when the text is no such item.
std::string CodePageNumberText(const std::string& itemText);
// The iconv name of a Windows code-page number; empty when the program does not know it.
std::string CodePageName(int codePage);

// Checks the code pages of a code-page run (EDR, PageRunOptions) before it starts: a "CP_" item
// without a number gives "Поставьте числовой номер Кодовой страницы", a number the program
// cannot convert gives "Неизвестная кодовая страница"; each is shown as an error. True when the
// run may start.
bool CheckRunCodePages();

// 8-bit text of a code page -> UTF-16 and back. The count of units (bytes), or -1 when the code
// page is unknown or the text does not convert. Without dropTerminator the result ends with a
// terminating 0, as the system's conversion of a terminated text gives it. A character the
// target lacks is written as "?" (U+FFFD in UTF-16); lost (when given) grows by their number.
int AnsiToWideCP(const std::string& text, int codePage, std::u16string& wide, bool dropTerminator, int* lost = nullptr);
int WideToAnsiCP(const std::u16string& wide, int codePage, std::string& text, bool dropTerminator, int* lost = nullptr);
// 8-bit text from one code page to another; result empty when either step fails.
void ConvertCodePage(const std::string& text, int source, int target, std::string& result, int* lost = nullptr);

// The line conversion of the code page: InputLine of EDR by its input and output codes (or the
// user table "_tabdec.tab"). out receives the output, which also goes to OutputLine with LinePos
// after it. True when the output differs from the input line. Every character the output's code
// page has is kept (a code page to itself changes nothing); one it lacks is written as "?" and
// counted in LostChars of EDR.
bool DecodeEditLine(std::string& out);
// The line conversion of the case page (PageRunOptions.CaseWork); the same contract. Only
// letters change, in the code page the file is in.
bool ConvertLineCase(std::string& out);
// Letter case swapped character by character ("Привет ЁЖ ч" -> "пРИВЕТ ёж Ч").
std::string SwapCaseRu(const std::string& text);

// Renames the files matching mask and the folders below dir (ending with "/") to lower case
// (mode 0) or upper case (mode 1), writing a protocol line per name that changes. A rename never
// replaces another entry; a failed rename is asked about ("No" ends the renaming). With
// protocolOnly nothing is renamed and every line carries the result 0.
void ConvertNamesCase(const std::string& dir, const std::string& mask, int mode, bool protocolOnly,
                      bool includeSubdirs);

// The line the user typed over a converted line in the run-step dialog, taken in the code the
// output is written in (a character that code cannot hold becomes "?"; a paragraph break of the
// box is CR LF): it becomes the line's output, for a UTF-16 output with the line end and marks
// the conversion gave the line, and the line is done with: it is not converted again.
void TakeTypedConvertedLine(const std::u16string& typed);

// What the run-step dialog shows of a converted line; the dialog sets ConvertStepView while it
// exists (the conversions clear its titles and line boxes, and fill them for an interactive step).
struct TConvertStepFill {
  std::string Directory;  // as on disk
  std::string FileName;   // as on disk
  std::string LineText;   // the line's number in its file
  std::string Masks;      // the mask text of the run
  // Both lines as they read, each decoded from the code it is in (a KOI8-R or DOS line shows its
  // letters). A line that does not show as it stands (control codes, longer than a preview
  // takes) comes as its preview, which is not the line: OutputWhole false, and nothing typed
  // over it is taken.
  std::u16string InputText;
  std::u16string OutputText;
  bool OutputWhole = false;
};
class TConvertStepView {
 public:
  virtual ~TConvertStepView() = default;
  virtual void Clear() = 0;
  virtual void Show(const TConvertStepFill& fill) = 0;
};
extern TConvertStepView* ConvertStepView;
