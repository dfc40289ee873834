/*
 * Passes the text calls of the context stages on to the foundation's routines, adapting the form
 * where needed: in-place edits become returned copies, and counted fields become a vector. The
 * only state is the lower-case table, built on first use and then kept for the whole run. It is
 * made with the same routine as Lower, so comparing by table and comparing lowered strings agree.
 */
#include "context/ContextText.h"

#include <array>

#include "foundation/CodeTables.h"
#include "foundation/Fields.h"
#include "foundation/FileUtils.h"
#include "foundation/TextHelpers.h"
#include "foundation/TextTrim.h"
#include "foundation/Translate.h"
#include "foundation/WordSearch.h"

namespace ctxtext {

namespace {

std::array<unsigned char, 256> MakeLowerTable() {
  std::string all(256, '\0');
  for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<char>(i);
  const std::string low = LowerCaseRu(all);
  std::array<unsigned char, 256> t{};
  // Relies on LowerCaseRu returning one byte for each byte given, so that place i holds the lower
  // case of byte i.
  for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<unsigned char>(low[static_cast<size_t>(i)]);
  return t;
}

}  // namespace

const unsigned char* LowerTable() {
  static const std::array<unsigned char, 256> table = MakeLowerTable();
  return table.data();
}

std::string Lower(const std::string& s) { return LowerCaseRu(s); }

std::string Tr(const std::string& s) { return TranslateStr(s); }

std::string DoubleAmp(const std::string& s) { return DoubleAmpersands(s); }

std::string Unquote(const std::string& s) {
  std::string r = s;
  UnquoteText(r);
  return r;
}

std::string DecodeBreaks(const std::string& s) { return DecodeLineBreaks(s); }

std::string Trim(const std::string& s) { return std::string(TrimView(s)); }

int FindOutsideQuotes(const std::string& word, const std::string& text) { return FindWordOutsideQuotes(word, text); }

std::vector<std::string> SplitQuoteAware(const std::string& text, char delim) {
  const std::string d(1, delim);
  const int count = CountFields(text, d, false, true);
  std::vector<std::string> out;
  // Fields are numbered from 1, and one is fetched even when the count is 0, so callers always get
  // at least one entry.
  for (int i = 1; i <= std::max(count, 1); ++i) out.push_back(GetField(text, d, i, false, false, true));
  return out;
}

// The leading "::" picks the foundation's function; without it the call would find this one and
// recurse without end.
bool IsDigits(const std::string& s) { return ::IsDigits(s); }

std::string ShortenPath(const std::string& path, int width) { return ::ShortenPath(path, width); }

std::vector<std::pair<size_t, size_t>> BlockCallSpans(const std::string& text) { return ::BlockCallSpans(text); }

}  // namespace ctxtext
