/*
 * Carries declared values into the stores of system variables and lists. Each declaration expands
 * archive cells on a copy, resolves its slot through a generated name, and only then stores or
 * loads the value, so a failed step returns false before that.
 */
#include "context/LanguageHooks.h"

#include "context/BlockFunctions.h"
#include "context/ContextErrors.h"
#include "context/Substitution.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

std::string NotYetSupportedText(const std::string& what) {
  return TranslateStr("Не поддерживается в этой версии:") + "\r\n" + what;
}

namespace {

// A declared value that refers to archive cells "{{N}}" gets them substituted first.
bool ExpandArchiveCells(std::string& value) {
  if (value.find("{{") == std::string::npos || value.find("}}") == std::string::npos) return true;
  std::string result;
  // The text goes to a separate result, so a failure leaves value unchanged.
  if (!Raise(SubstituteParameters(nullptr, "", "-1", value, result, false, false, nullptr))) return false;
  value = result;
  return true;
}

}  // namespace

bool DeclareSysVarValue(int slot, const std::string& value) {
  std::string v = value;
  // Only a value that begins with "{{" is expanded here: "{{3}}" is, "a{{3}}" is stored as
  // written.
  if (v.rfind("{{", 0) == 0 && !ExpandArchiveCells(v)) return false;
  int number = 0;
  if (!ReadSysVarRef("sysvar" + std::to_string(slot), number, 1)) return false;
  SysVarValues[number] = v;
  return true;
}

bool DeclareSysListValue(int slot, const std::string& value) {
  std::string v = value;
  if (!ExpandArchiveCells(v)) return false;
  const std::string name = "syslist" + std::to_string(slot);
  int index = -1;
  std::string number;
  if (!ReadSysListRef(name, index, number, 1)) return false;
  // Tested after expansion, so references that yield only blanks also skip the load.
  if (Trim(v).empty()) return true;  // "=()": the list is declared empty
  TStringList params;
  for (const std::string& p : {std::string("ldlexm"), v, name, std::to_string(index), std::string(",")}) params.Add(p);
  return ExecBlockList(params);
}


bool SubstituteListLineRef(std::string& text) {
  std::string result;
  if (!Raise(SubstituteListLine(text, result))) return false;
  text = result;
  return true;
}
