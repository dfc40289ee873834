/*
 * Checks the option texts typed in the dialog and carries them to and from one section of
 * Korvix.ini. The checks open no file and answer a message, empty when the input passes; the
 * writers store what they are given without checking, so a check belongs before a write. No open
 * file is shared: each reader or writer makes its own TIniFile, and a writer returns what
 * UpdateFile reports. Colours travel as arrays of eight texts, matched by index to one table of
 * keys.
 */
#include "editor/EditorOptions.h"

#include <cstdio>

#include "editor/BinaryTools.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextHelpers.h"

namespace {
constexpr const char* kSection = "FileEditOptions";
}

std::optional<TStructOptions> ReopenStructOptions;

// The index ties an entry to the dialog's text arrays: reordering would store a typed colour under
// another key and change the number that CheckColourTexts reports.
const std::array<TColourOption, 8> ColourOptions = {{
    {"ClrBgr", "Фон окна:", "$C9E0D1"},
    {"ClrSmb", "Символы окна:", "$17005C"},
    {"ClrSpc", "Спецразделители:", "$0000FF"},
    {"ClrSin", "Специнформация:", "$AAAAAA"},
    {"ClrDif", "Черта отличия:", "$FF0000"},
    {"ClrF1", "Строка файла 1:", "$8515C7"},
    {"ClrF2", "Строка файла 2:", "$556B2F"},
    {"ClrDlm", "Теги и разделители:", "$8000FF"},
}};

// out is filled only after all three texts pass, so a refused input leaves the caller's values as
// they were.
std::string CheckStructOptions(const std::string& minText, const std::string& maxText, const std::string& offText,
                               TStructOptions& out) {
  std::int64_t min = 0, max = 0, off = 0;
  if (ParseTypedNumber(minText, true, min) == NumberCheck::NotNumber)
    return "Ошибка в задании Min размера строки: " + minText;
  const NumberCheck maxCheck = ParseTypedNumber(maxText, true, max);
  if (maxCheck == NumberCheck::NotNumber) return "Ошибка в задании Max размера строки: " + maxText;
  // Any spelling of a zero ("0", "00", "$0") would give the loader pieces of no length.
  if (maxCheck == NumberCheck::Ok && max <= 0) return "Max размер строки должен быть больше 0";
  if (maxCheck != NumberCheck::Ok || max > MaxPieceSizeLimit)
    return "Max размер строки должен быть в диапазоне 1 - " + std::to_string(MaxPieceSizeLimit);
  // max is at most 1024 here, so this test also caps min before the narrowing to int; Min 80 with
  // Max 70 is refused.
  if (min > max) return "Min размер строки превышает Max размер";
  if (ParseTypedNumber(offText, true, off) != NumberCheck::Ok) return "Ошибка в задании смещения: " + offText;
  out.Min = static_cast<int>(min);
  out.Max = static_cast<int>(max);
  out.Off = off;
  return "";
}

bool WriteStructOptionTexts(const std::string& minText, const std::string& maxText, const std::string& offText) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteString(kSection, "Min", Trim(minText));
  ini.WriteString(kSection, "Max", Trim(maxText));
  ini.WriteString(kSection, "Off", Trim(offText));
  ini.WriteBool(kSection, "RefPar", true);
  return ini.UpdateFile();
}

bool ColourValue(const std::string& text, int& value) {
  std::int64_t v = 0;
  // value stays untouched on failure. The limit is 24 bits, the six digits that ColourText writes.
  if (ParseTypedNumber(text, true, v) != NumberCheck::Ok || v > 0xFFFFFF) return false;
  value = static_cast<int>(v);
  return true;
}

std::string ColourText(int value) {
  char buf[16];
  // The mask holds the result to six digits: 255 gives $0000FF, while higher bits would print
  // more.
  std::snprintf(buf, sizeof buf, "$%06X", value & 0xFFFFFF);
  return buf;
}

std::string CheckColourTexts(const std::array<std::string, 8>& texts) {
  for (size_t i = 0; i < texts.size(); ++i) {
    int v = 0;
    if (!ColourValue(texts[i], v)) return "Ошибка в задании константы цвета: " + std::to_string(i + 1);
  }
  return "";
}

bool WriteColourTexts(const std::array<std::string, 8>& texts) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  for (size_t i = 0; i < texts.size(); ++i) ini.WriteString(kSection, ColourOptions[i].Key, Trim(texts[i]));
  return ini.UpdateFile();
}

// Only the verdict comes back and the parsed number is dropped, so WriteProtocolOptions needs it
// converted separately. 256 passes, 257 is refused.
std::string CheckProtocolLength(const std::string& text) {
  std::int64_t v = 0;
  if (ParseTypedNumber(text, false, v) != NumberCheck::Ok || v > 256)
    return "Ошибка в числовом параметре\r\nЭто не может определять размер строки!";
  return "";
}

bool WriteProtocolOptions(bool overwrite, int lineMax) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  ini.WriteBool(kSection, "ProtNew", overwrite);
  ini.WriteString(kSection, "mszProt", std::to_string(lineMax));
  return ini.UpdateFile();
}

TOptionTexts ReadOptionTexts() {
  TIniFile ini(ProgramFile("Korvix.ini"));
  TOptionTexts t;
  // Stored texts are returned unchecked, so a colour read here may still fail CheckColourTexts.
  for (size_t i = 0; i < ColourOptions.size(); ++i)
    t.Colours[i] = ini.ReadString(kSection, ColourOptions[i].Key, ColourOptions[i].Default);
  t.ProtNew = ini.ReadBool(kSection, "ProtNew", true);
  t.ProtLineMax = ini.ReadInteger(kSection, "mszProt", DefaultProtocolLineMax);
  t.RefPar = ini.ReadBool(kSection, "RefPar", false);
  if (t.RefPar) {
    t.Min = ini.ReadString(kSection, "Min", "0");
    t.Max = ini.ReadString(kSection, "Max", "70");
    t.Off = ini.ReadString(kSection, "Off", "0");
  }
  return t;
}
