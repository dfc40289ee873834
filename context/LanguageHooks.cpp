#include "context/LanguageHooks.h"

#include "context/BlockFunctions.h"
#include "context/ContextText.h"
#include "context/Substitution.h"
#include "foundation/Messages.h"

std::string NotYetSupportedText(const std::string& what) {
  return ctxtext::Tr("Не поддерживается в этой версии:") + "\r\n" + what;
}

namespace {
bool NotYet(const std::string& what) {
  ShowMsg(NotYetSupportedText(what), 2);
  return false;
}
}  // namespace

namespace {
// A declared value that refers to archive cells is expanded first.
bool ExpandCellRefs(std::string& value) {
  if (value.rfind("{{", 0) != 0 || value.find("}}") == std::string::npos) return true;
  std::string out;
  if (SubstituteParameters(nullptr, "", "-1", value, out, false, false, nullptr)) return false;
  value = out;
  return true;
}
}  // namespace

bool DeclareSysVarValue(int slot, const std::string& value) {
  std::string v = value;
  if (!ExpandCellRefs(v)) return false;
  int n = 0;
  if (!ReadSysVarRef("sysvar" + std::to_string(slot), n, 1)) return false;
  SysVarValues[n] = v;
  return true;
}

bool DeclareSysListValue(int slot, const std::string& value) {
  std::string v = value;
  if (!ExpandCellRefs(v)) return false;
  int index = -1;
  std::string number;
  if (!ReadSysListRef("syslist" + std::to_string(slot), index, number, 1)) return false;
  // the list is loaded by the list block function, as a "ldlexm" call with the delimiter ","
  TStringList params;
  for (const std::string& p : {std::string("ldlexm"), v, "syslist" + number, std::to_string(index), std::string(",")})
    params.Add(p);
  return ExecBlockList(params);
}

void ListTableDeclarations() {}

bool RunGroupExpression(TReplaceBuild&, int, const std::string& spec, std::string& error) {
  error = ctxtext::Tr("Неверная структура в контексте замены:") + "\r\n" + spec;
  return NotYet("#[" + spec + "]");
}

bool SubstituteListLineRef(std::string& text) {
  std::string out;
  if (SubstituteListLine(text, out)) return false;
  text = out;
  return true;
}
