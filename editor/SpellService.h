#pragma once
// The file editor's spelling service: words checked with Hunspell and the system's ru_RU and
// en_US dictionaries (found through the desktop adapters), and the check of a whole file that
// writes every misspelt word with its suggestions into a protocol. The editor's own spelling
// commands and the spelling block function of the context language (batch, without a window)
// use it. Words and protocol lines are Windows-1251.
#include <memory>
#include <string>
#include <vector>

#include "foundation/StringList.h"

constexpr int SpellRussian = 1049;
constexpr int SpellEnglish = 1033;

// The dictionary of one language: ru_RU for 1049, en_US for any other id.
class TSpeller {
 public:
  TSpeller();
  ~TSpeller();
  TSpeller(const TSpeller&) = delete;
  TSpeller& operator=(const TSpeller&) = delete;
  // False when the dictionary is not installed or cannot be opened.
  bool Open(int languageId);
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
// Checks every line of the file (Windows-1251 text) and fills the protocol: its header, per
// line with misspelt words the line and per word its suggestions, and the error count.
SpellOutcome SpellCheckProtocol(const std::string& fileName, TStringList& protocol, int languageId);

// The batch check of the spelling block function: the protocol of inputFile is written into
// protocolFile when misspelt words were found (or the check was stopped): anew, or appended to
// the existing file after an empty line. Nothing is shown but the progress; false after a
// message when the check or the writing failed.
bool RunBatchSpellCheck(const std::string& inputFile, const std::string& protocolFile, bool append, int languageId);
