#include "pageblock/ListTab.h"

#include "foundation/TextHelpers.h"

std::function<void(int button, const TListTabSettings& tab)> ListTabButton;
std::function<void()> ShowListWindow;

namespace {

std::string Flag(bool on) { return on ? "1" : "0"; }

// A decimal integer, with an optional minus; false for anything else.
bool ReadInt(const std::string& text, int& value) {
  const bool minus = !text.empty() && text[0] == '-';
  const std::string digits = minus ? text.substr(1) : text;
  if (!IsDigits(digits) || digits.size() > 9) return false;
  value = minus ? -std::stoi(digits) : std::stoi(digits);
  return true;
}

bool ReadFlag(const std::string& text, bool& value) {
  if (text != "0" && text != "1") return false;
  value = text == "1";
  return true;
}

}  // namespace

std::vector<std::string> ListTabScriptParams(const TListTabSettings& tab) {
  return {
      "/1/источник списка (индекс): " + std::to_string(tab.Source),
      "/2/входной (базовый) каталог: " + tab.InputDir,
      "/3/шаблоны входных файлов: " + tab.Masks,
      "/4/искать в подкаталогах (признак): " + Flag(tab.SubDirs),
      "/5/неполный путь к файлу (признак): " + Flag(tab.BasePath),
      "/6/левый список (признак): " + Flag(tab.Side == 0),
      "/7/правый список (признак): " + Flag(tab.Side != 0),
      "/8/новый список (признак): " + Flag(!tab.Append),
      "/9/добавить в список (признак): " + Flag(tab.Append),
      "/10/содержимое списка (индекс): " + std::string(tab.Directories ? "1" : "0"),
      "/11/уровень от базы (режим): " + tab.LevelMode,
      "/12/уровень от базы (значение): " + std::to_string(tab.LevelValue),
  };
}

bool ApplyListTabScriptParam(TListTabSettings& tab, int number, const std::string& value) {
  int n = 0;
  bool on = false;
  switch (number) {
    case 1:
      if (!ReadInt(value, n)) return false;
      tab.Source = n;
      return true;
    case 2:
      tab.InputDir = value;
      return true;
    case 3:
      tab.Masks = value;
      return true;
    case 4:
      return ReadFlag(value, tab.SubDirs);
    case 5:
      return ReadFlag(value, tab.BasePath);
    // The two pairs of radio buttons: checking one unchecks the other.
    case 6:
      if (!ReadFlag(value, on)) return false;
      tab.Side = on ? 0 : 1;
      return true;
    case 7:
      if (!ReadFlag(value, on)) return false;
      tab.Side = on ? 1 : 0;
      return true;
    case 8:
      if (!ReadFlag(value, on)) return false;
      tab.Append = !on;
      return true;
    case 9:
      return ReadFlag(value, tab.Append);
    case 10:
      if (!ReadInt(value, n)) return false;
      tab.Directories = n == 1;
      return true;
    case 11:
      // The field holds a comparison right-aligned in four places.
      tab.LevelMode = value == "=" ? "   =" : "  " + value;
      return true;
    case 12:
      if (!ReadInt(value, n)) return false;
      tab.LevelValue = n;
      return true;
    default:
      return false;
  }
}
