#pragma once
// The thesaurus of the editor's synonym window: MyThes files ("th_ru_RU_v2.idx" and ".dat", ...)
// found through the desktop adapters, one per language of the window's list. Words are
// Windows-1251 and converted to the encoding the thesaurus names in its first line.
#include <memory>
#include <string>
#include <vector>

// The window's languages by their index in its list.
struct TThesaurusLanguage {
  const char* Code;  // "ru", "en", "de", "fr", "es", "it"
  int Id;            // the language id: 1049, 1033, 1031, 1036, 3082, 1040
  const char* File;  // the thesaurus's name: "th_ru_RU_v2", ...
};
constexpr int ThesaurusLanguageCount = 6;
extern const TThesaurusLanguage ThesaurusLanguages[ThesaurusLanguageCount];

// What the thesaurus knows of a word.
struct TThesaurusVariants {
  bool Found = false;                 // the word stands in the thesaurus
  std::vector<std::string> Synonyms;  // of every meaning, sorted, each once
  std::vector<std::string> Antonyms;  // in the thesaurus's order, each once
};

class TThesaurus {
 public:
  TThesaurus();
  ~TThesaurus();
  TThesaurus(const TThesaurus&) = delete;
  TThesaurus& operator=(const TThesaurus&) = delete;
  // Opens the two files; false when either is missing.
  bool Open(const std::string& idxFile, const std::string& datFile);
  // The variants of a word: looked up in lower case, then as given. Antonyms are the entries
  // of the meanings marked "(антоним)" and the entries marked "(antonym)"; the other entries
  // are synonyms. An entry's trailing mark in parentheses ("(related term)") is not shown.
  TThesaurusVariants Lookup(const std::string& word);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The thesaurus of a language of the list (0..5), opened on first use and kept for the
// program's life; nullptr when its files are not installed.
TThesaurus* ThesaurusFor(int languageIndex);

// The variant as it replaces the current word: with a capital first letter when the current
// word begins with one.
std::string VariantLikeWord(const std::string& variant, const std::string& currentWord);
