/*
 * Answers synonym and antonym queries from MyThes files. ThesaurusFor locates a language's files
 * and opens them once per folder; Lookup converts the Windows-1251 word to the thesaurus's
 * encoding, queries MyThes and converts each entry back while sorting it into one of two lists.
 * VariantLikeWord then fits a chosen entry to the word it replaces. Open must have succeeded
 * before Lookup can find anything.
 */
#include "editor/Thesaurus.h"

#include <mythes.hxx>

#include <algorithm>
#include <map>

#include "editor/DictionaryText.h"
#include "foundation/CodeTables.h"
#include "foundation/DesktopAdapters.h"
#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "lists/ListOrder.h"

const TThesaurusLanguage ThesaurusLanguages[ThesaurusLanguageCount] = {
    {"ru", 1049, "th_ru_RU_v2"}, {"en", 1033, "th_en_US_v2"}, {"de", 1031, "th_de_DE_v2"},
    {"fr", 1036, "th_fr_FR_v2"}, {"es", 3082, "th_es_ES_v2"}, {"it", 1040, "th_it_IT_v2"},
};

namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// An entry without its trailing mark in parentheses: "a priori (antonym)" -> "a priori".
std::string WithoutMark(const std::string& entry) {
  // Only the last mark goes: "a (b) (c)" becomes "a (b)". An entry that is wholly a mark, such as
  // "(b)", has no " (" and stays.
  std::string e = TrimRight(entry);
  if (!e.empty() && e.back() == ')') {
    const size_t open = e.rfind(" (");
    if (open != std::string::npos && open > 0) e = TrimRight(e.substr(0, open));
  }
  return e;
}

void AddOnce(std::vector<std::string>& list, const std::string& entry) {
  if (!entry.empty() && std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
}

}  // namespace

// Kept here so that the header needs no MyThes include; the destructor is defined below, where
// Impl is complete.
struct TThesaurus::Impl {
  std::unique_ptr<MyThes> thes;
  std::string encoding;
};

TThesaurus::TThesaurus() : impl_(std::make_unique<Impl>()) {}
TThesaurus::~TThesaurus() = default;

bool TThesaurus::Open(const std::string& idxFile, const std::string& datFile) {
  // Dropped first, so after a failed Open a Lookup finds nothing instead of answering from the
  // former files.
  impl_->thes.reset();
  if (!FileExists(idxFile) || !FileExists(datFile)) return false;
  const std::string idx = ToFsPath(idxFile).string(), dat = ToFsPath(datFile).string();
  impl_->thes = std::make_unique<MyThes>(idx.c_str(), dat.c_str());
  const char* encoding = impl_->thes->get_th_encoding();
  impl_->encoding = encoding ? encoding : "";
  return true;
}

TThesaurusVariants TThesaurus::Lookup(const std::string& word) {
  TThesaurusVariants out;
  if (!impl_->thes || Trim(word).empty()) return out;
  const std::string trimmed = Trim(word);
  // The first form found ends the search, so the word as given is tried only when its lower-case
  // form has no entry or cannot be converted.
  for (const std::string& form : {LowerCaseRu(trimmed), trimmed}) {
    std::string coded;
    if (!Cp1251ToDictionary(form, impl_->encoding, coded)) continue;
    mentry* meanings = nullptr;
    const int count = impl_->thes->Lookup(coded.c_str(), static_cast<int>(coded.size()), &meanings);
    if (count <= 0 || !meanings) continue;
    out.Found = true;
    std::vector<std::string> synonyms;
    for (int m = 0; m < count; ++m) {
      std::string definition;
      if (meanings[m].defn) DictionaryToCp1251(meanings[m].defn, impl_->encoding, definition);
      // rfind from position 0 tests the beginning only; a definition so marked makes all entries
      // of its meaning antonyms.
      const bool antonymMeaning = definition.rfind("(антоним)", 0) == 0;
      for (int k = 0; k < meanings[m].count; ++k) {
        std::string entry;
        if (!meanings[m].psyns[k] || !DictionaryToCp1251(meanings[m].psyns[k], impl_->encoding, entry)) continue;
        // Must be tested before WithoutMark removes the mark: "bad (antonym)" goes to Antonyms as
        // "bad".
        const bool antonym = antonymMeaning || EndsWith(TrimRight(entry), "(antonym)");
        AddOnce(antonym ? out.Antonyms : synonyms, WithoutMark(entry));
      }
    }
    // MyThes allocated the meanings, so they are released through it with the same count, after
    // the last entry has been copied out.
    impl_->thes->CleanUpAfterLookup(&meanings, count);
    std::stable_sort(synonyms.begin(), synonyms.end(),
                     [](const std::string& a, const std::string& b) { return CompareListText(a, b) < 0; });
    out.Synonyms = std::move(synonyms);
    return out;
  }
  return out;
}

// The map keeps ownership, so callers must not delete the pointer. The name is appended straight
// to the folder, which therefore has to end with its separator.
TThesaurus* ThesaurusFor(int languageIndex) {
  if (languageIndex < 0 || languageIndex >= ThesaurusLanguageCount) return nullptr;
  // Kept by the files' folder, so a thesaurus that is gone is not used from before.
  static std::map<std::string, std::unique_ptr<TThesaurus>> opened;
  const std::string name = ThesaurusLanguages[languageIndex].File;
  const std::string folder = FindThesaurus(name);
  if (folder.empty()) return nullptr;
  // Creates an empty slot for a new key; when opening fails the slot stays empty and the next call
  // tries again.
  auto& thes = opened[folder + name];
  if (!thes) {
    auto made = std::make_unique<TThesaurus>();
    if (!made->Open(folder + name + ".idx", folder + name + ".dat")) return nullptr;
    thes = std::move(made);
  }
  return thes.get();
}

std::string VariantLikeWord(const std::string& variant, const std::string& currentWord) {
  // Only the first letter counts: for the current word "Big" the variant "large" becomes "Large".
  // In a single-byte encoding substr(0, 1) is a whole letter.
  if (currentWord.empty() || variant.empty() || FirstCapitalPos(currentWord.substr(0, 1)) != 1) return variant;
  return ConvertCaseByTable(variant.substr(0, 1), "LU") + variant.substr(1);
}
