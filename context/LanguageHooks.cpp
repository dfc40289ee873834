#include "context/LanguageHooks.h"

#include "context/ContextText.h"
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

bool DeclareSysVarValue(int, const std::string& value) { return NotYet("<var> ... = " + value); }

bool DeclareSysListValue(int, const std::string& value) { return NotYet("<lst> ... = " + value); }

void ListTableDeclarations() {}

bool RunGroupExpression(TReplaceBuild&, int, const std::string& spec, std::string& error) {
  error = ctxtext::Tr("Неверная структура в контексте замены:") + "\r\n" + spec;
  return NotYet("#[" + spec + "]");
}

bool SubstituteListLineRef(std::string& text) { return NotYet(text); }
