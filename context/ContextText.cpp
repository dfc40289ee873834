#include "context/ContextText.h"

#include <array>

#include "foundation/CodeTables.h"
#include "foundation/TextHelpers.h"

namespace ctxtext {

namespace {

std::array<unsigned char, 256> MakeLowerTable() {
  std::string all(256, '\0');
  for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<char>(i);
  const std::string low = LowerCaseRu(all);
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<unsigned char>(low[static_cast<size_t>(i)]);
  return t;
}

}  // namespace

const unsigned char* LowerTable() {
  static const std::array<unsigned char, 256> table = MakeLowerTable();
  return table.data();
}

std::string Lower(const std::string& s) { return LowerCaseRu(s); }

std::string Tr(const std::string& s) { return s; }

std::string DoubleAmp(const std::string& s) { return DoubleAmpersands(s); }

std::string Unquote(const std::string& s) {
  std::string r = s;
  UnquoteText(r);
  return r;
}

std::string DecodeBreaks(const std::string& s) { return DecodeLineBreaks(s); }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

int FindOutsideQuotes(const std::string& word, const std::string& text) {
  if (word.empty()) return 0;
  const std::string lw = Lower(word), lt = Lower(text);
  size_t from = 0;
  while (true) {
    size_t p = lt.find(lw, from);
    if (p == std::string::npos) return 0;
    int quotes = 0;
    for (size_t i = 0; i < p; ++i) quotes += text[i] == '"';
    if (quotes % 2 == 1 && text.substr(0, p).find("\"\"\"") != std::string::npos) --quotes;
    if (quotes % 2 == 0) return static_cast<int>(p) + 1;
    from = p + 1;
  }
}

std::vector<std::string> SplitQuoteAware(const std::string& text, char delim) {
  std::vector<std::string> out;
  std::string cur;
  bool inQuote = false;
  for (char c : text) {
    if (c == '"') inQuote = !inQuote;
    if (c == delim && !inQuote) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

bool IsDigits(const std::string& s) { return ::IsDigits(s); }

}  // namespace ctxtext

namespace ctxtext {

std::string ShortenPath(const std::string& path, int width) {
  if (static_cast<int>(path.size()) <= width || width < 8) return path;
  const size_t keep = static_cast<size_t>(width) - 3;
  const size_t head = keep / 3;
  return path.substr(0, head) + "..." + path.substr(path.size() - (keep - head));
}

std::vector<std::pair<size_t, size_t>> BlockCallSpans(const std::string& text) {
  std::vector<std::pair<size_t, size_t>> spans;
  size_t offset = 0;
  while (offset < text.size()) {
    const std::string rest = text.substr(offset);
    const int b = FindOutsideQuotes("block", rest);
    if (b == 0) break;
    const std::string after = rest.substr(static_cast<size_t>(b - 1));
    const int close = FindOutsideQuotes(")", after);
    if (close == 0) break;
    const size_t from = offset + static_cast<size_t>(b - 1);
    const size_t to = from + static_cast<size_t>(close - 1);
    spans.emplace_back(from, to);
    offset = to + 1;
  }
  return spans;
}

}  // namespace ctxtext
