#pragma once
// The file editor's spelling service: words checked with Hunspell and the system's ru_RU and
// en_US dictionaries (found through the desktop adapters), and the check of a whole file that
// writes every misspelt word with its suggestions into a protocol. The editor's own spelling
// commands and the spelling block function of the context language (batch, without a window)
// use it. Words and protocol lines are Windows-1251.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/StringList.h"

constexpr int SpellRussian = 1049;
constexpr int SpellEnglish = 1033;

// The dictionary of one language: ru_RU for 1049, en_US for any other id. Its words are converted
// between Windows-1251 and the encoding the dictionary names.
class TSpeller {
 public:
  TSpeller();
  ~TSpeller();
  TSpeller(const TSpeller&) = delete;
  TSpeller& operator=(const TSpeller&) = delete;
  // False when the dictionary is not installed or cannot be opened.
  bool Open(int languageId);
  // A dictionary given by its two files; false when either is missing.
  bool OpenFiles(const std::string& affFile, const std::string& dicFile);
  bool IsOpen() const;
  // The dictionary knows the word.
  bool Check(const std::string& word);
  // The dictionary's suggestions for a misspelt word, in its order (those Windows-1251 cannot
  // write are left out).
  std::vector<std::string> Suggest(const std::string& word);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The speller of a language, opened on first use and kept for the program's life (opening a
// dictionary takes long); nullptr when the dictionary is not there.
TSpeller* SpellerFor(int languageId);

// The language filter of the checks: with 1049 only words that hold a Cyrillic letter (code 192
// or more), with 1033 only words that hold a Latin letter, with any other id every word.
bool IsSpellCandidate(const std::string& word, int languageId);
// The dictionary of the language is installed (the speller is "available").
bool WordSpellerAvailable(int languageId);
// The name of the dictionary of a language: "ru_RU" for 1049, "en_US" for any other id.
std::string SpellDictionaryName(int languageId);

// The words of a line as the visual check takes them. Fields are separated by blanks; each loses
// the word delimiters at its ends (while it is longer than one character) and is cut at the
// delimiters inside it, so "(сыр)," gives "сыр" and "д'Артаньян" gives "д" and "Артаньян".
// Without selectionMode only the last field counts (the word before the caret).
struct TLineWords {
  std::vector<std::string> Words;
  std::vector<int> Columns;  // the column (from 1) of each word in the line given
  std::vector<int> Gaps;     // characters between word k and word k + 1 (the last entry 0)
  int LeadOffset = 0;        // characters before the first word (blanks and delimiters)
  int TrailCount = 0;        // delimiters after the last word up to the line's last non-blank
};
TLineWords SplitLineWords(const std::string& line, bool selectionMode);

// The words of a line as the protocol check takes them: the blank-separated fields of the
// trimmed line, without the word delimiters at their ends, cut at the delimiters inside them;
// only the pieces that pass the language filter.
std::vector<std::string> SplitSpellWords(const std::string& line, int languageId);

// How a protocol check ended.
enum class SpellOutcome {
  Clean,    // no misspelt word
  Errors,   // misspelt words were found
  Stopped,  // Esc stopped the check (the protocol says on which line)
  Failed,   // the dictionary or the file could not be used; the message was shown
};
// What a protocol check covers and how it shows its lines.
struct TSpellScope {
  std::string CodePage = "WIN";  // the file's code page, "WIN", "KOI" or "DOS"
  std::int64_t FirstLine = 1;    // lines outside FirstLine..LastLine are passed over
  std::int64_t LastLine = 0;     // 0: to the end of the file
  std::int64_t LineCount = 0;    // the count the progress shows; 0: counted from the file
  bool Editor = false;           // the progress goes to the editor's status (else "Файл: " + name first)
};
// Checks the lines of the file, read one at a time, and fills the protocol: its header, per
// line with misspelt words the line and per word its suggestions, and the error count. A KOI or
// DOS file checked in Russian is read through Windows-1251 and the protocol shows each error
// line, word and suggestion list also as the file stores them.
SpellOutcome SpellCheckProtocol(const std::string& fileName, TStringList& protocol, int languageId,
                                const TSpellScope& scope = {});

// The batch check of the spelling block function: the protocol of inputFile is written into
// protocolFile when misspelt words were found (or the check was stopped): anew, or appended to
// the existing file after an empty line. Nothing is shown but the progress; false after a
// message when the check or the writing failed.
bool RunBatchSpellCheck(const std::string& inputFile, const std::string& protocolFile, bool append, int languageId);
