/*
 * Carries the list tab's settings to a table of control names and texts and back. A script
 * parameter line works on that table: ApplyListTabScriptParam writes the tab into it, lets
 * ApplyScriptParamTo check and store one value, adjusts the related controls and reads the whole
 * tab back. The settings change only at the very end, so a refused line leaves them as they were.
 */
#include "pageblock/ListTab.h"

#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"

std::function<void(int button, const TListTabSettings& tab)> ListTabButton;
std::function<void()> ShowListWindow;
const TKeptStartState kKeptForTests(ListTabButton, ShowListWindow);

namespace {

std::string Flag(bool on) { return on ? "1" : "0"; }

// A decimal integer, with an optional minus.
bool ReadInt(const std::string& text, int& value) {
  const bool minus = !text.empty() && text[0] == '-';
  const std::string digits = minus ? text.substr(1) : text;
  // Nine digits at most keep std::stoi inside the range of a 32-bit int: 999999999 fits, while ten
  // digits might not. On false, value is untouched.
  if (!IsDigits(digits) || digits.size() > 9) return false;
  value = minus ? -std::stoi(digits) : std::stoi(digits);
  return true;
}

int IntOf(const TScriptControls& c, const char* control, int def) {
  int v = def;
  return ReadInt(c.Value(control), v) ? v : def;
}

}  // namespace

TScriptControls ListTabScriptControls(const TListTabSettings& tab) {
  TScriptControls c;
  c.Values = {
      {"cmbListSourse_3", std::to_string(tab.Source)},
      {"edInpdir_3", tab.InputDir},
      {"cmbInpfile_3", tab.Masks},
      {"cbSubDir_3", Flag(tab.SubDirs)},
      {"cbBasePath_3", Flag(tab.BasePath)},
      {"rbListType0_3", Flag(tab.Side == 0)},
      {"rbListType1_3", Flag(tab.Side != 0)},
      {"rbListRg0_3", Flag(!tab.Append)},
      {"rbListRg1_3", Flag(tab.Append)},
      {"cmbListext_3", tab.Directories ? "1" : "0"},
      {"edLevelDir_3", tab.LevelMode},
      {"seLevelDir_3", std::to_string(tab.LevelValue)},
  };
  return c;
}

TListTabSettings ListTabFromScriptControls(const TScriptControls& c) {
  TListTabSettings tab;
  tab.Source = IntOf(c, "cmbListSourse_3", tab.Source);
  tab.InputDir = c.Value("edInpdir_3", tab.InputDir);
  tab.Masks = c.Value("cmbInpfile_3", tab.Masks);
  tab.SubDirs = c.Value("cbSubDir_3") == "1";
  tab.BasePath = c.Value("cbBasePath_3") == "1";
  // Of each radio pair only the second button is read, so a change to the first has no effect
  // unless the second is updated with it.
  tab.Side = c.Value("rbListType1_3") == "1" ? 1 : 0;
  tab.Append = c.Value("rbListRg1_3") == "1";
  tab.Directories = c.Value("cmbListext_3") == "1";
  tab.LevelMode = c.Value("edLevelDir_3", tab.LevelMode);
  tab.LevelValue = IntOf(c, "seLevelDir_3", tab.LevelValue);
  return tab;
}

bool ApplyScriptParamTo(const std::vector<TScriptParamDef>& table, TScriptControls& controls, int number,
                        const std::string& value) {
  // The first entry with the number decides. The text is stored as it came, and a refused value
  // leaves controls unchanged.
  for (const TScriptParamDef& d : table) {
    if (d.Number != number) continue;
    int n = 0;
    switch (d.Kind) {
      case ScriptParamKind::Index:
        if (!ReadInt(value, n)) return false;
        break;
      case ScriptParamKind::Flag:
        if (value != "0" && value != "1") return false;
        break;
      case ScriptParamKind::Operation:
        return false;
      default:
        break;
    }
    controls.Values[d.Control] = value;
    return true;
  }
  return false;
}

bool ApplyListTabScriptParam(TListTabSettings& tab, int number, const std::string& value) {
  TScriptControls c = ListTabScriptControls(tab);
  if (!ApplyScriptParamTo(ScriptPageParamTable(3), c, number, value)) return false;
  // Checking one radio button of a pair unchecks the other.
  auto pair = [&c, &value](const char* other) { c.Values[other] = Flag(value != "1"); };
  switch (number) {
    case 6: pair("rbListType1_3"); break;
    case 7: pair("rbListType0_3"); break;
    case 8: pair("rbListRg1_3"); break;
    case 9: pair("rbListRg0_3"); break;
    // The level field holds a comparison right-aligned in four places.
    case 11: c.Values["edLevelDir_3"] = value == "=" ? "   =" : "  " + value; break;
    case 12:
      // Checked here because reading the tab back would replace an unreadable number with a
      // default instead of failing.
      if (int n = 0; !ReadInt(value, n)) return false;
      break;
    default: break;
  }
  tab = ListTabFromScriptControls(c);
  return true;
}
