#include "foundation/Translate.h"

#include <unordered_map>

#include "foundation/CodeTables.h"
#include "foundation/SharedState.h"

namespace {

// The Russian part of a glossary line; false for a line without "=".
bool RussianPart(const std::string& line, std::string& russian, size_t& eq) {
  eq = line.find('=');
  if (eq == std::string::npos) return false;
  russian = line.substr(0, eq);
  return true;
}

std::string Translate(const std::string& text, const TStringList& glossary) {
  if (InterfaceLang == "EN") {
    std::string english = LookupGlossary(glossary, text);
    return english.empty() ? text : english;
  }
  if (PrevInterfaceLang != "EN") return text;
  // Back from English: the first line whose Russian part, looked up again, gives this text.
  // The lookup of a line's Russian part yields the English part of the first line with the same
  // Russian part (case ignored), which the map remembers as the lines go by.
  std::unordered_map<std::string, std::string> firstEnglish;
  std::string russian;
  size_t eq = 0;
  for (const auto& item : glossary.Items()) {
    if (!RussianPart(item.Str, russian, eq)) continue;
    auto [it, added] = firstEnglish.try_emplace(LowerCaseRu(russian), item.Str.substr(eq + 1));
    (void)added;
    if (!it->second.empty() && it->second == text) return russian;
  }
  return text;
}

}  // namespace

std::string LookupGlossary(const TStringList& glossary, const std::string& text) {
  std::string key;  // lowered once, on the first line of the right length
  std::string russian;
  size_t eq = 0;
  for (const auto& item : glossary.Items()) {
    eq = item.Str.find('=');
    if (eq == std::string::npos || eq != text.size()) continue;
    if (key.empty() && !text.empty()) key = LowerCaseRu(text);
    if (LowerCaseRu(item.Str.substr(0, eq)) == key) return item.Str.substr(eq + 1);
  }
  return {};
}

std::string TranslateStr(const std::string& text, bool keep) {
  if (keep) return text;
  return Translate(text, InterfaceGlossary);
}

std::string ProtocolText(const std::string& text) { return TranslateStr(text, KeepRussianTexts); }

std::string TranslateStrBy(const std::string& text, const TStringList& glossary) {
  return Translate(text, glossary);
}
