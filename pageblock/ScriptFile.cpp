/*
 * Sorts script lines into kinds and cuts them into their parts, keeping no state between calls. A
 * reader first asks ClassifyScriptLine for the kind and then calls the parser for it, because most
 * parsers take the leading signs for granted. Each function trims the line itself, so indented
 * lines work too.
 */
#include "pageblock/ScriptFile.h"

#include "foundation/TextHelpers.h"
#include "pageblock/ScriptWriter.h"

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

// Looks at one line alone: whether it lies inside a skipped block or after the end line is for the
// caller to track.
ScriptLineKind ClassifyScriptLine(const std::string& line) {
  const std::string t = Trim(line);
  if (t.empty()) return ScriptLineKind::Empty;
  if (t == "{") return ScriptLineKind::SkipStart;
  if (t == "}") return ScriptLineKind::SkipEnd;
  switch (t[0]) {
    case '!': return ScriptLineKind::Comment;
    case '/': return ScriptLineKind::Param;
    case '>': return ScriptLineKind::Command;
    case '[': return ScriptLineKind::Block;
    default: break;
  }
  // Must come before the header test, since the end line also begins with "#[".
  if (t == ScriptEndLine) return ScriptLineKind::EndLine;
  if (StartsWith(t, "#[")) return ScriptLineKind::Header;
  if (StartsWith(t, "#ЦИКЛ:")) return ScriptLineKind::LoopHead;
  if (StartsWith(t, "#КОНЕЦ:")) return ScriptLineKind::LoopEnd;
  return ScriptLineKind::Other;
}

// For "#[X] {3}" the bracket is at 3, so one character from position 2 is taken: "X". Without a
// closing bracket the result is empty.
std::string ScriptHeaderOperation(const std::string& line) {
  const std::string t = Trim(line);
  const size_t close = t.find(']');
  return close == std::string::npos || close < 2 ? std::string() : t.substr(2, close - 2);
}

std::string ScriptBlockName(const std::string& line) {
  const std::string t = Trim(line);
  return t.size() < 2 ? std::string() : t.substr(1, t.size() - 2);
}

// "/12/A: 5" gives number 12 and value "5". On false neither output is changed.
bool ParseScriptParam(const std::string& line, int& number, std::string& value) {
  const std::string t = Trim(line);
  const size_t first = t.find('/');
  const size_t second = first == std::string::npos ? first : t.find('/', first + 1);
  const size_t colon = t.find(':');
  if (second == std::string::npos || colon == std::string::npos) return false;
  const std::string digits = t.substr(first + 1, second - first - 1);
  // Nine digits at most, so stoi cannot overflow an int.
  if (!IsDigits(digits) || digits.size() > 9) return false;
  number = std::stoi(digits);
  value = Trim(t.substr(colon + 1));
  return true;
}

// Drops the first character unchecked and splits at the first colon only: ">НАЧАТЬ: 11: 22" keeps
// "11: 22" as arguments.
TScriptCommand ParseScriptCommand(const std::string& line) {
  const std::string t = Trim(line);
  const std::string body = t.empty() ? t : t.substr(1);
  const size_t colon = body.find(':');
  if (colon == std::string::npos) return {Trim(body), {}};
  return {Trim(body.substr(0, colon)), Trim(body.substr(colon + 1))};
}

TScriptLoopLine ParseScriptLoop(const std::string& line) {
  const std::string t = Trim(line);
  const size_t colon = t.find(':');
  if (colon == std::string::npos) return {};
  // The search starts at the colon, so the label's length cannot become negative.
  const size_t question = t.find('?', colon);
  if (question == std::string::npos) return {t.substr(colon + 1), {}};
  // The value file stands as written after "?", the line being trimmed as a whole.
  return {t.substr(colon + 1, question - colon - 1), t.substr(question + 1)};
}
