#pragma once
// The replacement builder: walks the compiled replacement context of a found context over the
// line and hands back the edited line and the position where the search goes on. Outcome in
// ReplaceStatus ("?ERR: " + text after a failure), ReplaceFailed and the run record.
#include <string>

#include "context/CompiledContext.h"
#include "context/ReplaceBuild.h"
#include "foundation/StringList.h"

// Builds the replacement of the match described by `groups` (the matcher's result list) in
// `line`; result is the edited line, or the line itself after a failure.
void BuildReplacement(const TReplacePat1& pattern, const std::string& line, int& position, std::string& result,
                      const TStringList& groups);

// Writes value into the span "from|to" of text, both shifted by `shift`. An empty value leaves
// the text as it is (position := to); the empty-text mark `""` deletes the span; another quoted
// value is unquoted with "#13"/"#10" turned into CR/LF. position ends on the last character
// written (see the rules in the builder).
void ReplaceAtPositions(const std::string& text, int& position, const std::string& span, std::string& result,
                        int shift, const std::string& value);

// The spans of a group list: index of the span item of group k (after its ">k" header), or -1.
int GroupSpanIndex(const TStringList& groups, int k);
// The text of the span item at index i of the group list in line; the empty-text mark `""`
// for a group that matched nothing.
std::string GroupSpanText(const TStringList& groups, int i, const std::string& line);
// Reads "from|to"; false when the item is not a span.
bool ReadSpan(const std::string& item, int& from, int& to);
