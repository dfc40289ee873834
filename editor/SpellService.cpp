#include "editor/SpellService.h"

#include <hunspell.hxx>

#include <map>

#include "foundation/DesktopAdapters.h"
#include "foundation/EditRec.h"
#include "foundation/Fields.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "foundation/WordSearch.h"

namespace {

const char* const kCrLf = "\r\n";

std::string DictionaryName(int languageId) { return languageId == SpellRussian ? "ru_RU" : "en_US"; }

// "Орфография (Ru): " or "Орфография (En): ", the head of the check's status texts.
std::string SpellPrefix(int languageId) {
  return TranslateStr("Орфография") + (languageId == SpellRussian ? " (Ru): " : " (En): ");
}

bool Stopped() { return EDR ? EditStopRequested() : Ui().EscPressed(); }

}  // namespace

// ---- The speller ----

struct TSpeller::Impl {
  std::unique_ptr<Hunspell> hunspell;
};

TSpeller::TSpeller() : impl_(std::make_unique<Impl>()) {}
TSpeller::~TSpeller() = default;

bool TSpeller::Open(int languageId) {
  impl_->hunspell.reset();
  const std::string name = DictionaryName(languageId);
  const std::string folder = FindSpellDictionary(name);
  if (folder.empty()) return false;
  const std::string aff = ToFsPath(folder + name + ".aff").string();
  const std::string dic = ToFsPath(folder + name + ".dic").string();
  impl_->hunspell = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
  return true;
}

bool TSpeller::IsOpen() const { return impl_->hunspell != nullptr; }

// The dictionaries are UTF-8; the words are Windows-1251.
bool TSpeller::Check(const std::string& word) { return IsOpen() && impl_->hunspell->spell(Cp1251ToUtf8(word)); }

std::vector<std::string> TSpeller::Suggest(const std::string& word) {
  std::vector<std::string> out;
  if (!IsOpen()) return out;
  for (const std::string& s : impl_->hunspell->suggest(Cp1251ToUtf8(word))) {
    std::string text;
    if (Utf8ToCp1251(s, text)) out.push_back(text);
  }
  return out;
}

TSpeller* SpellerFor(int languageId) {
  // Kept by the dictionary's files, so a dictionary that is gone is not used from before.
  static std::map<std::string, std::unique_ptr<TSpeller>> spellers;
  const std::string name = DictionaryName(languageId);
  const std::string folder = FindSpellDictionary(name);
  if (folder.empty()) return nullptr;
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
    const auto c = static_cast<unsigned char>(ch);
    if (languageId == SpellRussian && c >= 192) return true;
    if (languageId == SpellEnglish && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return true;
  }
  return languageId != SpellRussian && languageId != SpellEnglish && !word.empty();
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

SpellOutcome SpellCheckProtocol(const std::string& fileName, TStringList& protocol, int languageId) {
  TSpeller* speller = SpellerFor(languageId);
  if (!speller) {
    ShowMsg(TranslateStr("Не найден словарь проверки орфографии") + kCrLf + DictionaryName(languageId), 2);
    return SpellOutcome::Failed;
  }
  std::string bytes;
  if (!ReadWholeFile(fileName, bytes)) {
    ShowMsg(TranslateStr("Ошибка ввода/вывода") + kCrLf + fileName, 2);
    return SpellOutcome::Failed;
  }
  const std::vector<std::string> lines = SplitLines(bytes);
  const std::string prefix = SpellPrefix(languageId);
  protocol.Add(ProtocolHeaderLine());
  protocol.Add(TranslateStr("Протокол проверки орфографии ") +
               TranslateStr(languageId == SpellRussian ? "( русский язык )" : "( английский язык )"));
  protocol.Add("");
  protocol.Add(TranslateStr("Файл: ") + fileName);
  protocol.Add(TranslateStr("Кодировка:") + " WIN");
  protocol.Add(std::string(40, '='));

  int errors = 0;
  bool stopped = false;
  const std::string total = std::to_string(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    if (Stopped()) {
      protocol.Add("");
      protocol.Add(TranslateStr("Процесс проверки орфографии прерван по Esc на строке: ") + number);
      stopped = true;
      break;
    }
    Ui().Status(TranslateStr("Файл: ") + fileName + "; " + prefix + TranslateStr("контрольная строка ") + number +
                " (" + total + ")");
    bool lineShown = false;
    for (const std::string& word : SplitSpellWords(lines[i], languageId)) {
      if (speller->Check(word)) continue;
      if (!lineShown) {
        protocol.Add("");
        protocol.Add(TranslateStr("Строка ") + number + " : " + lines[i]);
        lineShown = true;
      }
      ++errors;
      std::string suggestions;
      for (const std::string& s : speller->Suggest(word)) suggestions += s + " ";
      protocol.Add(TranslateStr("Слово : ") + word);
      protocol.Add(TranslateStr("Замена: ") + suggestions);
    }
  }
  protocol.Add("");
  protocol.Add(TranslateStr("Найдено ошибок: ") + std::to_string(errors));
  protocol.Add("");
  Ui().Status("");
  if (stopped) return SpellOutcome::Stopped;
  return errors > 0 ? SpellOutcome::Errors : SpellOutcome::Clean;
}

bool RunBatchSpellCheck(const std::string& inputFile, const std::string& protocolFile, bool append, int languageId) {
  TStringList protocol;
  const SpellOutcome outcome = SpellCheckProtocol(inputFile, protocol, languageId);
  if (outcome == SpellOutcome::Failed) return false;
  if (outcome == SpellOutcome::Clean) return true;
  std::string text;
  if (append) {
    std::string old;
    if (ReadWholeFile(protocolFile, old))
      for (const std::string& line : SplitLines(old)) text += line + kCrLf;
    text += kCrLf;
  }
  for (int i = 0; i < protocol.Count(); ++i) text += protocol[i] + kCrLf;
  if (!WriteFileAtomic(protocolFile, text)) {
    ShowMsg(TranslateStr("Файл ") + protocolFile + kCrLf + TranslateStr("занят другим Приложением"), 2);
    return false;
  }
  return true;
}
