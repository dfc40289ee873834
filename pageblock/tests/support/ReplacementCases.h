#pragma once
// The texts and tables that replacement runs (the page block's and the file editor's) are
// checked with, each table with what Python's bytes.replace and sed make of a text: every
// occurrence replaced from the left, the search going on behind the text the replacement before
// it wrote; a line-end context standing for the line end a run reads a text with (CR LF in a
// text that holds a CR, else LF). No line of the texts ends empty, which a page-block run would
// leave out of its file.
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Every occurrence of what replaced by by, from the left, each search going on behind the text
// the replacement before it wrote.
inline std::string ReplaceAll(std::string text, const std::string& what, const std::string& by) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
    text.replace(at, what.size(), by);
  return text;
}

// The same for several texts at once: at each place the first pair whose text stands there, so a
// text that a replacement brings together from the text before it and after it is not found.
inline std::string ReplaceEach(const std::string& text, const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    bool found = false;
    for (const auto& [what, by] : pairs)
      if (text.compare(at, what.size(), what) == 0) {
        out += by;
        at += what.size();
        found = true;
        break;
      }
    if (!found) out += text[at++];
  }
  return out;
}

// Lines with CR LF, with LF, with a lone CR inside, a last line without its line end; the codes
// "#13#10" as a text's own characters; a line whose lone CR a deletion brings in front of the LF
// that ends it.
inline const std::vector<std::string>& ReplacementTexts() {
  static const std::vector<std::string> texts = {
      "xккототy\r\nкккототот\r\nкот и кот\r\n",
      "xккототy\nкккототот\nкоткот, ккот\n",
      "xккототy\rкккототот\r\nк\rкот\r\n",
      "кккототот\r\nпоследняя кот",
      "ккототот\nи последняя",
      "'кот'#13#10'кот'\r\n#13кот#10\r\n",
      "ткк\rкот\n\r\nкот\rтк\r\nтт\r\n",
  };
  return texts;
}

struct TReplacementCase {
  std::vector<std::pair<std::string, std::string>> table;  // search and replacement cells
  std::function<std::string(const std::string&)> want;      // the text the run leaves
  // The table as a trace names it.
  std::string Name() const { return table.front().first + " -> " + table.front().second + (table.size() > 1 ? " ..." : ""); }
};

// Deletions by one row and by two (the plain walk), line ends kept and marked, and both at once.
inline const std::vector<TReplacementCase>& ReplacementCases() {
  static const std::vector<TReplacementCase> cases = [] {
    auto eol = [](const std::string& t) { return std::string(t.find('\r') != std::string::npos ? "\r\n" : "\n"); };
    auto deleted = [](const std::string& t) { return ReplaceAll(t, "кот", ""); };
    auto marked = [eol](const std::string& t) { return ReplaceAll(t, eol(t), ";" + eol(t)); };
    return std::vector<TReplacementCase>{
        {{{"кот", "\"\""}}, deleted},
        {{{"кот", "%"}}, deleted},
        {{{"кот", "\"\""}, {"zzz", "q"}}, deleted},
        {{{"кот", "%"}, {"zzz", "q"}}, deleted},
        {{{"\\0d\\0a", "\\0d\\0a"}}, [](const std::string& t) { return t; }},
        {{{"\\0d\\0a", ";\\0d\\0a"}}, marked},
        {{{"кот", "\"\""}, {"\\0d\\0a", ";\\0d\\0a"}},
         [=](const std::string& t) { return ReplaceEach(t, {{"кот", ""}, {eol(t), ";" + eol(t)}}); }},
    };
  }();
  return cases;
}
