/*
 * Checks the spelling of Windows-1251 text with Hunspell, converting each word to the dictionary's
 * encoding and each suggestion back. SpellerFor opens a dictionary once and hands out the kept
 * speller. The protocol check reads a file line by line, cuts each line into words, asks the
 * speller and collects the report in a string list. The batch run calls that check and writes the
 * list to a file. SplitLineWords is a separate cutter that also records columns and gaps, so that
 * words can be found again in their line.
 */
#include "editor/SpellService.h"

#include <hunspell.hxx>

#include <cerrno>
#include <fstream>
#include <map>

#include "editor/DictionaryText.h"
#include "foundation/CodeTables.h"
#include "foundation/DesktopAdapters.h"
#include "foundation/EditRec.h"
#include "foundation/Fields.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "foundation/WordSearch.h"

namespace {

const char* const kCrLf = "\r\n";


// "Орфография (Ru): " or "Орфография (En): ", the head of the check's status texts.
std::string SpellPrefix(int languageId) {
  // Any id other than SpellRussian reads as "(En)", in step with SpellDictionaryName, which takes
  // en_US for it.
  return TranslateStr("Орфография") + (languageId == SpellRussian ? " (Ru): " : " (En): ");
}

// Esc reaches a check through the UI port's check (which lets the window's events through) or
// through the editor's key hook; a run of the page block stops by its own flag.
bool Stopped() {
  if (EDR) return EditStopRequested();
  // The port is asked first and its answer kept in a variable: written as "EscPressed || ..." the
  // call would be skipped once the flag is set, and the window's events would not get through.
  const bool esc = Ui().EscPressed();
  return esc || EscPressed;
}

}  // namespace

// ---- The speller ----

std::string SpellDictionaryName(int languageId) { return languageId == SpellRussian ? "ru_RU" : "en_US"; }

// Only looks for the dictionary and opens nothing, so a true result does not promise that opening
// succeeds.
bool WordSpellerAvailable(int languageId) {
  const std::string name = SpellDictionaryName(languageId);
  return !FindSpellDictionary(name).empty();
}

// Defined here so that the header needs no Hunspell include. The encoding belongs to the open
// dictionary and means nothing while hunspell is null.
struct TSpeller::Impl {
  std::unique_ptr<Hunspell> hunspell;
  std::string encoding;
};

TSpeller::TSpeller() : impl_(std::make_unique<Impl>()) {}
// Must stay in this file: unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
TSpeller::~TSpeller() = default;

bool TSpeller::Open(int languageId) {
  // The old dictionary goes first, so after a failed Open the speller is closed instead of still
  // answering for the former language.
  impl_->hunspell.reset();
  const std::string name = SpellDictionaryName(languageId);
  const std::string folder = FindSpellDictionary(name);
  if (folder.empty()) return false;
  // The folder is joined to the name as it is, so FindSpellDictionary has to return it with its
  // closing separator.
  return OpenFiles(folder + name + ".aff", folder + name + ".dic");
}

bool TSpeller::OpenFiles(const std::string& affFile, const std::string& dicFile) {
  impl_->hunspell.reset();
  // Tested beforehand because a constructor has no return value that could report a missing file.
  if (!FileExists(affFile) || !FileExists(dicFile)) return false;
  const std::string aff = ToFsPath(affFile).string();
  const std::string dic = ToFsPath(dicFile).string();
  impl_->hunspell = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
  impl_->encoding = impl_->hunspell->get_dict_encoding();
  return true;
}

bool TSpeller::IsOpen() const { return impl_->hunspell != nullptr; }

bool TSpeller::Check(const std::string& word) {
  std::string coded;
  // The order matters: IsOpen guards the pointer, and the conversion fills coded before spell
  // reads it. False thus also means a closed speller or a word that the dictionary's encoding
  // cannot express, and the protocol check counts such a word as an error.
  return IsOpen() && Cp1251ToDictionary(word, impl_->encoding, coded) && impl_->hunspell->spell(coded);
}

std::vector<std::string> TSpeller::Suggest(const std::string& word) {
  std::vector<std::string> out;
  std::string coded;
  if (!IsOpen() || !Cp1251ToDictionary(word, impl_->encoding, coded)) return out;
  for (const std::string& s : impl_->hunspell->suggest(coded)) {
    std::string text;
    if (DictionaryToCp1251(s, impl_->encoding, text)) out.push_back(text);
  }
  return out;
}

TSpeller* SpellerFor(int languageId) {
  // Kept by the dictionary's files, so a dictionary that is gone is not used from before.
  static std::map<std::string, std::unique_ptr<TSpeller>> spellers;
  const std::string name = SpellDictionaryName(languageId);
  const std::string folder = FindSpellDictionary(name);
  if (folder.empty()) return nullptr;
  // Creates an empty entry when the key is new. If opening then fails, the entry stays null and
  // the next call tries again. Entries are never erased, so a returned pointer stays valid, even
  // when the dictionary is later found in another folder under a new key.
  auto& speller = spellers[folder + name];
  if (!speller) {
    auto opened = std::make_unique<TSpeller>();
    if (!opened->Open(languageId)) return nullptr;
    speller = std::move(opened);
  }
  return speller.get();
}

// ---- Words ----

bool IsSpellCandidate(const std::string& word, int languageId) {
  for (char ch : word) {
    // Plain char may be signed, and Cyrillic codes would then be negative and fail the comparison
    // with 192.
    const auto c = static_cast<unsigned char>(ch);
    if (languageId == SpellRussian && c >= 192) return true;
    if (languageId == SpellEnglish && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return true;
  }
  // Reached with 1049 or 1033 only when no fitting letter was found. An empty word is refused for
  // every id, which SplitSpellWords relies on.
  return languageId != SpellRussian && languageId != SpellEnglish && !word.empty();
}

TLineWords SplitLineWords(const std::string& line, bool selectionMode) {
  TLineWords out;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  size_t end = line.size();
  while (end > 0 && blank(line[end - 1])) --end;
  // The fields: runs of characters between blanks, with where they start.
  std::vector<std::pair<size_t, size_t>> fields;
  for (size_t i = 0; i < end;) {
    // A tab counts as a separator only before the first field; later it becomes part of a field,
    // because only a space ends one. The character at the start of a field is therefore never a
    // space, and the loop always moves on.
    if (blank(line[i]) && (line[i] == ' ' || fields.empty())) {
      ++i;
      continue;
    }
    const size_t from = i;
    while (i < end && line[i] != ' ') ++i;
    fields.emplace_back(from, i);
  }
  if (fields.empty()) return out;
  // The test for an empty list above must stay, since end() - 1 needs an element. Columns still
  // count from the start of the whole line: for "один два" the only word is "два" with column 6
  // and LeadOffset 5.
  if (!selectionMode) fields.erase(fields.begin(), fields.end() - 1);
  // The bounds are copies, so trimming them does not change fields. For "(сыр)," they shrink from
  // 0..6 to 1..4; a field that is one single delimiter is kept here and skipped by the loop below.
  for (auto [from, to] : fields) {
    while (to - from >= 2 && IsWordDelimiter(line[from])) ++from;
    while (to - from >= 2 && IsWordDelimiter(line[to - 1])) --to;
    for (size_t i = from; i < to;) {
      if (IsWordDelimiter(line[i])) {
        ++i;
        continue;
      }
      const size_t start = i;
      while (i < to && !IsWordDelimiter(line[i])) ++i;
      out.Words.push_back(line.substr(start, i - start));
      out.Columns.push_back(static_cast<int>(start) + 1);
    }
  }
  if (out.Words.empty()) return out;
  // For "д'Артаньян" the columns are 1 and 3 and the first word has one character, so the gap is 3
  // - 1 - 1 = 1.
  for (size_t k = 0; k + 1 < out.Words.size(); ++k)
    out.Gaps.push_back(out.Columns[k + 1] - out.Columns[k] - static_cast<int>(out.Words[k].size()));
  out.Gaps.push_back(0);
  out.LeadOffset = out.Columns.front() - 1;
  // End is the length without trailing blanks. For "(сыр)," that is 6 - (2 - 1 + 3) = 2, the
  // closing bracket and the comma.
  out.TrailCount = static_cast<int>(end) - (out.Columns.back() - 1 + static_cast<int>(out.Words.back().size()));
  return out;
}

std::vector<std::string> SplitSpellWords(const std::string& line, int languageId) {
  std::vector<std::string> words;
  const std::string text = CollapseBlanks(line, false);
  const int count = CountFields(text, " ");
  for (int k = 1; k <= count; ++k) {
    std::string field = GetField(text, " ", k);
    while (field.size() > 1 && IsWordDelimiter(field.front())) field.erase(0, 1);
    while (field.size() >= 2 && IsWordDelimiter(field.back())) field.pop_back();
    std::string piece;
    // Runs one step past the end so that the last piece is tested as well. Neighbouring delimiters
    // produce empty pieces, which IsSpellCandidate refuses.
    for (size_t i = 0; i <= field.size(); ++i) {
      if (i < field.size() && !IsWordDelimiter(field[i])) {
        piece += field[i];
        continue;
      }
      if (IsSpellCandidate(piece, languageId)) words.push_back(piece);
      piece.clear();
    }
  }
  return words;
}

// ---- The protocol check ----

namespace {

// The number of lines of a file, counted in blocks (a last line without a line end counts).
std::int64_t CountFileLines(std::ifstream& in) {
  std::int64_t count = 0;
  char block[1 << 16];
  char last = '\n';
  // The last block is usually short: read then reports failure but gcount is above 0, so its bytes
  // are still counted. The following read yields 0 and ends the loop.
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    const std::streamsize got = in.gcount();
    for (std::streamsize i = 0; i < got; ++i)
      if (block[i] == '\n') ++count;
    last = block[got - 1];
  }
  // "a" and "b" with one line end between them give 1 + 1 = 2. An empty file gives 0, because last
  // starts as a line end.
  if (last != '\n') ++count;
  // The end of the file left the fail bit set, and seekg does nothing while it is set. Without
  // both steps the check would read no line.
  in.clear();
  in.seekg(0);
  return count;
}

// The suggestions of a word, each followed by one blank.
std::string SuggestionText(TSpeller& speller, const std::string& word) {
  std::string text;
  for (const std::string& s : speller.Suggest(word)) text += s + " ";
  return text;
}

}  // namespace

SpellOutcome SpellCheckProtocol(const std::string& fileName, TStringList& protocol, int languageId,
                                const TSpellScope& scope) {
  // The dictionary and the file are tried before the first protocol line is added, so a Failed
  // result leaves the caller's list untouched.
  TSpeller* speller = SpellerFor(languageId);
  if (!speller) {
    ShowMsg(TranslateStr("Не найден словарь проверки орфографии") + kCrLf + SpellDictionaryName(languageId), 2);
    return SpellOutcome::Failed;
  }
  std::ifstream in(ToFsPath(fileName), std::ios::binary);
  if (!in) {
    ShowMsg(TranslateStr("Ошибка ввода/вывода") + kCrLf + fileName, 2);
    return SpellOutcome::Failed;
  }
  // A KOI or DOS file checked in Russian is read through Windows-1251 by its characters: one that
  // Windows-1251 lacks (box drawing ...) is read as "?", no letter.
  const bool koi = scope.CodePage == "KOI", dos = scope.CodePage == "DOS";
  const bool convert = (koi || dos) && languageId == SpellRussian;
  // Dos is also taken for "WIN", which does no harm because page and fromWin are used only when
  // convert is true.
  const CyrPage page = koi ? CyrPage::Koi : CyrPage::Dos;
  const auto fromWin = [page](const std::string& text) { return ConvertCyrText(text, CyrPage::Win, page); };
  const std::string total = std::to_string(scope.LineCount > 0 ? scope.LineCount : CountFileLines(in));
  const std::string prefix = SpellPrefix(languageId);
  protocol.Add(ProtocolHeaderLine());
  protocol.Add(TranslateStr("Протокол проверки орфографии ") +
               TranslateStr(languageId == SpellRussian ? "( русский язык )" : "( английский язык )"));
  protocol.Add("");
  protocol.Add(TranslateStr("Файл: ") + fileName);
  protocol.Add(TranslateStr("Кодировка:") + " " + (koi ? "KOI" : dos ? "DOS" : "WIN"));
  protocol.Add(std::string(40, '='));

  int errors = 0;
  bool stopped = false;
  std::int64_t number = 0;
  std::string stored;
  while (std::getline(in, stored)) {
    ++number;
    // The file is opened in binary mode, so getline leaves the carriage return of a CR LF line end
    // in the text.
    if (!stored.empty() && stored.back() == '\r') stored.pop_back();
    // Asked before the range test, so Esc also works while lines ahead of FirstLine are passed
    // over.
    if (Stopped()) {
      protocol.Add("");
      protocol.Add(TranslateStr("Процесс проверки орфографии прерван по Esc на строке: ") + std::to_string(number));
      stopped = true;
      break;
    }
    if (number < scope.FirstLine || (scope.LastLine > 0 && number > scope.LastLine)) continue;
    const std::string numberText = std::to_string(number);
    const std::string progress = prefix + TranslateStr("контрольная строка ") + numberText + " (" + total + ")";
    Ui().Status(scope.Editor ? progress : TranslateStr("Файл: ") + fileName + "; " + progress);
    const std::string line = convert ? ConvertCyrText(stored, page, CyrPage::Win) : stored;
    bool lineShown = false;
    for (const std::string& word : SplitSpellWords(line, languageId)) {
      if (speller->Check(word)) continue;
      if (!lineShown) {
        const std::string head = TranslateStr("Строка ") + numberText + " : ";
        protocol.Add("");
        protocol.Add(head + line);
        if (convert) protocol.Add(std::string(head.size(), ' ') + stored);
        lineShown = true;
      }
      ++errors;
      const std::string suggestions = SuggestionText(*speller, word);
      if (!convert) {
        protocol.Add(TranslateStr("Слово : ") + word);
        protocol.Add(TranslateStr("Замена: ") + suggestions);
        continue;
      }
      protocol.Add(TranslateStr("Слово : ") + word + "  { " + fromWin(word) + " }");
      const std::string coded = fromWin(suggestions);
      if (Trim(coded).empty()) {
        protocol.Add(TranslateStr("Замена: "));
      } else if (CountFields(Trim(suggestions), " ") > 4) {
        // With five or more suggestions the stored form goes on its own line; up to four share one
        // line with it in braces. Trimming before the count removes the blank that SuggestionText
        // leaves at the end.
        protocol.Add(TranslateStr("Замена: ") + suggestions);
        // Eight blanks are the length of the untranslated label "Замена: ", so both lists begin in
        // the same column.
        protocol.Add(std::string(8, ' ') + coded);
      } else {
        protocol.Add(TranslateStr("Замена: ") + suggestions + " { " + coded + " }");
      }
    }
  }
  protocol.Add("");
  protocol.Add(TranslateStr("Найдено ошибок: ") + std::to_string(errors));
  protocol.Add("");
  Ui().Status("");
  // Stopped takes precedence over errors already found; their count is still in the protocol.
  if (stopped) return SpellOutcome::Stopped;
  return errors > 0 ? SpellOutcome::Errors : SpellOutcome::Clean;
}

bool RunBatchSpellCheck(const std::string& inputFile, const std::string& protocolFile, bool append, int languageId) {
  TStringList protocol;
  // The default scope applies: the whole file, taken as "WIN", with the lines counted from the
  // file and its name in front of the progress.
  const SpellOutcome outcome = SpellCheckProtocol(inputFile, protocol, languageId);
  if (outcome == SpellOutcome::Failed) return false;
  // Nothing is written for a clean file, so a protocol file from an earlier run stays as it was.
  if (outcome == SpellOutcome::Clean) return true;
  std::string text;
  if (append) {
    std::string old;
    // The old text is read and rebuilt with CR LF line ends, then written back together with the
    // new part. If it cannot be read, the text begins with the empty line.
    if (ReadWholeFile(protocolFile, old))
      for (const std::string& line : SplitLines(old)) text += line + kCrLf;
    text += kCrLf;
  }
  for (int i = 0; i < protocol.Count(); ++i) text += protocol[i] + kCrLf;
  if (!WriteFileAtomic(protocolFile, text)) {
    // errno is taken directly after the failed write, because any library call in between could
    // change it.
    ReportFileNotWritten(protocolFile, errno);
    return false;
  }
  return true;
}
