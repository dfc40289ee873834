#pragma once
// Errors of the context language's compiler as values: a code, the offending fragment, a
// position and the text it was found in. `ContextErrorText` is the one place that turns them
// into the system's message texts.
#include <string>

enum class ContextErrorCode {
  None,
  Silent,              // an error without a message of its own (empty search text, empty group)
  SearchMisuse,        // a special character where it may not stand; Fragment is the symbol
  SearchTooManyGroups, // a tenth group
  SearchBadHex,        // "\" without two hexadecimal digits in a search context
  ReplaceBadGroup,     // "#" not followed by a digit 1-9, "*" or "["; Position is 1-based
  ReplaceMisuse,       // "#[]"; Fragment is the symbol, Position 1-based
  ReplaceBadHex,       // "\" without two hexadecimal digits in a replacement context
  TableSearch,         // a row of the table with a bad search cell; Position is the row R
  TableReplace,        // a row with a bad replacement cell; Position is the row R
  TableContext,        // a context of the table failed to compile; Position is its list number
};

struct ContextError {
  ContextErrorCode Code = ContextErrorCode::None;
  std::string Fragment;
  int Position = 0;
  std::string Source;  // the context text (or the table cell) the error was found in
};

// The message text, translated phrase by phrase; empty for None and Silent.
std::string ContextErrorText(const ContextError& e);
// Shows the message (nothing for a silent error) with the given ShowMsg kind.
void ReportContextError(const ContextError& e, int kind);
