#pragma once
// The text services of the foundation that the compiler, matcher and builder call, gathered in
// one place under short names; each forwards to the foundation's routine.
#include <string>
#include <vector>

namespace ctxtext {

// Lower case of a Windows-1251 text (Latin and Cyrillic letters, Ё).
std::string Lower(const std::string& s);
// The lower-case table, for the matcher's per-character compare.
const unsigned char* LowerTable();
// An interface text in the current interface language.
std::string Tr(const std::string& s);
// Every "&" doubled, so a message box shows it.
std::string DoubleAmp(const std::string& s);
// Surrounding double quotes removed (a trailing CR LF is kept after the closing quote).
std::string Unquote(const std::string& s);
// "#13" and "#10" turned into CR and LF.
std::string DecodeBreaks(const std::string& s);
// Blanks cut on both ends.
std::string Trim(const std::string& s);
// 1-based position of the first `word` in `text` that lies outside double quotes, 0 when none.
int FindOutsideQuotes(const std::string& word, const std::string& text);
// Fields of a text separated by `delim`, with delimiters inside double quotes not counted.
std::vector<std::string> SplitQuoteAware(const std::string& text, char delim);
// True when the text is one or more decimal digits.
bool IsDigits(const std::string& s);

}  // namespace ctxtext

namespace ctxtext {
// A path shortened to at most `width` characters for a message ("..." in place of its middle).
std::string ShortenPath(const std::string& path, int width);
// Spans (0-based, inclusive) of the block-function calls of a text: from the "b" of "block" to
// the first ")" outside quotes after it.
std::vector<std::pair<size_t, size_t>> BlockCallSpans(const std::string& text);
}  // namespace ctxtext
