#pragma once
// The engine of the translation window: cutting an input file into portions of a byte size, the
// two text transforms around the translation library, and the library itself.
//
// The translation library is not part of Korvix: the user puts a shared library named
// TranslateLibraryName into the program folder. It exports the C function
//   const char* translate(const char* text, const char* to, const char* from, int zero);
// called with zero-terminated Windows-1251 texts and 0; its answer is copied at once and never
// freed.
#include <QLibrary>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The library's file name in the program folder.
extern const char* const TranslateLibraryName;
// The language codes of both lists, in list order.
extern const char* const TranslateLanguages[6];

// The text as the library takes it: the double quote and the curly quotes 147 and 148 become
// "'", "_" becomes "-", "$" becomes "%", "\" and "/" become "|".
std::string SanitizeTranslateText(const std::string& text);
// The library's answer with "\u003c", "\u003e" and "\u0026" turned back into "<", ">" and "&"
// (in this order, each until none is left), then every character 160 into a blank.
std::string UnescapeTranslation(const std::string& text);

// Cutting a file into portions. A portion takes at most PortionSize bytes; when the rest of the
// file does not fit, it ends just before the last full stop or CR within its range (that
// character begins the next portion), else after exactly PortionSize bytes:
//
//   pos                        pos+room  <- first byte that would not fit
//    |  ...text. more text  |.....|
//                       ^ the portion ends here, "." begins the next one
//
// The file is read in blocks of BlockSize bytes; a portion that is not full when a block is used
// up goes on with the next block.
struct TPortionCut {
  std::string InputFile;            // Windows-1251 path
  std::string WorkFile;             // each portion is written here, the last one stays
  int PortionSize = 500;
  std::size_t BlockSize = 36000;
  std::function<bool()> Stopped;    // asked before every step; true ends the cut
};

// BadSize: a portion or block size below 1, refused before anything is read or written (with
// nothing to take the cut would never end).
enum class PortionStatus { Done, Stopped, NoFile, WorkFileError, BadSize };

struct TPortionResult {
  PortionStatus Status = PortionStatus::Done;
  int Count = 0;                     // portions cut (all of them when counting)
  std::vector<std::int64_t> Ends;    // counting: entry k = bytes of portions 1..k+1
  bool Found = false;                // loading: the wanted portion is in the work file
};

// Counts the portions of the input file and fills Ends.
TPortionResult CountPortions(const TPortionCut& cut);
// Cuts until portion `number` (from 1) is in the work file; Found stays false when the file has
// fewer portions.
TPortionResult CutPortion(const TPortionCut& cut, int number);

// The offset in the file of the first byte of portion `number` by the ends of a count (0 for
// the first portion and below).
std::int64_t PortionStart(const std::vector<std::int64_t>& ends, int number);

// A text position counted in bytes of the file: each LF of the widget's text stands for CR LF.
std::int64_t FileBytePosition(const std::string& textBeforeCaret);

// The loaded translation library.
using TranslateFunction = const char* (*)(const char* text, const char* to, const char* from, int zero);

class TTranslateLibrary {
 public:
  // Loads the library file; false when it cannot be loaded. A library once loaded stays loaded.
  bool Load(const std::string& path);
  // The address of an export of the loaded library, nullptr when it has none.
  TranslateFunction Function(const char* name);
  // Calls the function: false when it answers nothing.
  static bool Call(TranslateFunction function, const std::string& text, const std::string& to,
                   const std::string& from, std::string& answer);

 private:
  std::unique_ptr<QLibrary> library_;
};
