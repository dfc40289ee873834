#include "context/ContextText.h"

#include <array>

namespace ctxtext {

namespace {

std::array<unsigned char, 256> MakeLowerTable() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<unsigned char>(i);
  for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<size_t>(c)] = static_cast<unsigned char>(c + 32);
  for (int c = 0xC0; c <= 0xDF; ++c) t[static_cast<size_t>(c)] = static_cast<unsigned char>(c + 32);
  t[0xA8] = 0xB8;  // Ё
  return t;
}

const std::array<unsigned char, 256> kLower = MakeLowerTable();

}  // namespace

const unsigned char* LowerTable() { return kLower.data(); }

std::string Lower(const std::string& s) {
  std::string r = s;
  for (char& c : r) c = static_cast<char>(kLower[static_cast<unsigned char>(c)]);
  return r;
}

std::string Tr(const std::string& s) { return s; }

std::string DoubleAmp(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    r += c;
    if (c == '&') r += '&';
  }
  return r;
}

std::string Unquote(const std::string& s) {
  std::string body = s;
  std::string tail;
  if (body.size() >= 2 && body.compare(body.size() - 2, 2, "\r\n") == 0) {
    tail = "\r\n";
    body.resize(body.size() - 2);
  }
  if (body.size() >= 2 && body.front() == '"' && body.back() == '"') return body.substr(1, body.size() - 2) + tail;
  return s;
}

std::string DecodeBreaks(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '#' && i + 2 < s.size() + 0 && s[i + 1] == '1' && (s[i + 2] == '3' || s[i + 2] == '0')) {
      r += s[i + 2] == '3' ? '\r' : '\n';
      i += 2;
    } else {
      r += s[i];
    }
  }
  return r;
}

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

bool IsDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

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
