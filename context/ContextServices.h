#pragma once
#include <functional>
#include <string>
#include <vector>

#include "context/ContextErrors.h"
#include "foundation/LineText.h"
#include "foundation/StringList.h"

// What row conditions and group expressions need of the neighbouring stages of the context
// language (substitution, evaluation, the compiled table). Each stage sets its entries when it is
// in the program; an unset entry makes whatever needs it fail with its usual message.
struct TContextServices {
  // Substitute parameters and evaluate (value unquoted).
  std::function<ContextStatus(const TStringList* groups, const TLineText& line, const std::string& text,
                              std::string& value)>
      SubstituteAndEvaluate;
  // Substitute parameters only (the "file" operand).
  std::function<ContextStatus(const TStringList* groups, const TLineText& line, const std::string& text,
                              std::string& value)>
      SubstituteParameters;
  // Substitute system variables.
  std::function<std::string(const std::string& text)> SubstituteSystemVariables;
  // Substitute the current side-list lines ("&N|...").
  std::function<ContextStatus(const std::string& text, std::string& value)> SubstituteListLine;
  // Evaluate an expression (the "loop" operands).
  std::function<ContextStatus(std::string& text)> EvaluateExpression;
  // Set system variable N.
  std::function<void(int n, const std::string& value)> SetSysVar;
  // The value of sysretblk.
  std::function<std::string()> ReturnBlockHeader;
  // The declared conditions and the header of the row being parsed (compiler).
  std::function<const std::vector<TStringList>*()> DeclaredConditions;
  std::function<std::string()> ParsingRowHeader;
};
extern TContextServices ContextServices;
