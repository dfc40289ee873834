#pragma once
// The program's sources as the source checks read them (FileDoorCheck_test, FileWriters_test):
// every .cpp and .h of the program's folders but their tests, comments and the texts of literals
// blanked, and the functions of a source with their names.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "foundation/FileIO.h"

// The program's folders.
inline const char* const kSourceFolders[] = {"foundation", "context", "pageblock", "lists", "editor",
                                "compare",    "markup",  "typeset",   "app"};

// ---- Reading a source ----

struct TSource {
  std::string path;  // relative to the source folder, "/" separated
  std::string text;  // as it is
  std::string code;  // the same length: comments and the texts of literals blanked, line ends kept
};

// Nothing but blanks stands between the line's start and i.
inline bool OnlyBlanksBefore(const std::string& c, size_t i) {
  while (i > 0 && (c[i - 1] == ' ' || c[i - 1] == '\t')) --i;
  return i == 0 || c[i - 1] == '\n';
}

inline TSource Blanked(const std::string& path, const std::string& text) {
  TSource s{path, text, text};
  std::string& c = s.code;
  for (size_t i = 0; i < c.size();) {
    if (c.compare(i, 2, "//") == 0) {
      for (; i < c.size() && c[i] != '\n'; ++i) c[i] = ' ';
    } else if (c.compare(i, 2, "/*") == 0) {
      const size_t end = std::min(c.size(), c.find("*/", i + 2) == std::string::npos ? c.size() : c.find("*/", i + 2) + 2);
      for (; i < end; ++i)
        if (c[i] != '\n') c[i] = ' ';
    } else if (c[i] == 'R' && i + 1 < c.size() && c[i + 1] == '"' && (i == 0 || !(std::isalnum(static_cast<unsigned char>(c[i - 1])) || c[i - 1] == '_'))) {
      const size_t open = c.find('(', i);
      const std::string close = ")" + c.substr(i + 2, open - i - 2) + "\"";
      const size_t end = c.find(close, open);
      for (size_t k = open + 1; k < end; ++k)
        if (c[k] != '\n') c[k] = ' ';
      i = end + close.size();
    } else if (c[i] == '"' || c[i] == '\'') {
      // A digit separator (1'000) is no character literal.
      if (c[i] == '\'' && i > 0 && std::isxdigit(static_cast<unsigned char>(c[i - 1])) && i + 1 < c.size() &&
          std::isxdigit(static_cast<unsigned char>(c[i + 1]))) {
        ++i;
        continue;
      }
      const char q = c[i++];
      for (; i < c.size() && c[i] != q; ++i) {
        if (c[i] == '\\') c[i++] = ' ';
        if (i < c.size() && c[i] != '\n') c[i] = ' ';
      }
      ++i;
    } else if (c[i] == '#' && OnlyBlanksBefore(c, i)) {
      // A preprocessor line ("#include <fstream>") calls nothing.
      for (; i < c.size() && !(c[i] == '\n' && text[i - 1] != '\\'); ++i)
        if (c[i] != '\n') c[i] = ' ';
    } else {
      ++i;
    }
  }
  return s;
}

// The functions of a source: where each body begins and ends, and its name (a class's method
// qualified as the source writes it, "SaveTemp::Commit" or "Commit" inside its class "SaveTemp").
struct TFunction {
  size_t begin = 0, end = 0;
  std::string name;
};

inline std::string NameBefore(const std::string& head) {
  // The name before the parameter list: the last word (with its qualifiers) before the first "("
  // that is not an operator's or an attribute's.
  const size_t paren = head.find('(');
  if (paren == std::string::npos) return {};
  size_t end = paren;
  while (end > 0 && std::isspace(static_cast<unsigned char>(head[end - 1]))) --end;
  size_t start = end;
  while (start > 0 && (std::isalnum(static_cast<unsigned char>(head[start - 1])) || head[start - 1] == '_' ||
                       head[start - 1] == ':' || head[start - 1] == '~'))
    --start;
  return head.substr(start, end - start);
}

inline std::vector<TFunction> Functions(const std::string& code) {
  std::vector<TFunction> found;
  // The open braces: what each opened (a function's body, a class's, a namespace's, a block).
  struct TOpen {
    enum Kind { Scope, Class, Function, Block } kind;
    std::string name;
    size_t at;
  };
  std::vector<TOpen> open;
  size_t headStart = 0;
  bool preprocessor = false;
  for (size_t i = 0; i < code.size(); ++i) {
    const char ch = code[i];
    if (ch == '#' && (i == 0 || code[i - 1] == '\n' || std::all_of(code.begin() + static_cast<long>(code.rfind('\n', i) + 1), code.begin() + static_cast<long>(i), [](char x) { return x == ' '; })))
      preprocessor = true;
    if (ch == '\n') {
      if (preprocessor && (i == 0 || code[i - 1] != '\\')) {
        preprocessor = false;
        headStart = i + 1;
      }
      continue;
    }
    if (preprocessor) continue;
    const bool inFunction = std::any_of(open.begin(), open.end(), [](const TOpen& o) { return o.kind == TOpen::Function; });
    if (ch == ';') {
      if (!inFunction) headStart = i + 1;
    } else if (ch == '{') {
      if (inFunction) {
        open.push_back({TOpen::Block, {}, i});
        continue;
      }
      std::string head = code.substr(headStart, i - headStart);
      // A brace inside a parameter list (a default argument "= {}") opens no body: it is passed
      // over whole, and the head goes on.
      if (std::count(head.begin(), head.end(), '(') > std::count(head.begin(), head.end(), ')')) {
        for (int depth = 0; i < code.size(); ++i) {
          if (code[i] == '{') ++depth;
          if (code[i] == '}' && --depth == 0) break;
        }
        continue;
      }
      static const std::regex scope(R"(^\s*(namespace\b|extern\b))");
      static const std::regex type(R"((^|\s)(class|struct|union|enum)\s+(\w+)[^()]*$)");
      std::smatch m;
      if (std::regex_search(head, scope)) {
        open.push_back({TOpen::Scope, {}, i});
      } else if (std::regex_search(head, m, type)) {
        open.push_back({TOpen::Class, m[3].str(), i});
      } else if (head.find('(') != std::string::npos && head.find('(') < head.find('=')) {
        std::string name = NameBefore(head);
        if (name.find("::") == std::string::npos)
          for (auto it = open.rbegin(); it != open.rend(); ++it)
            if (it->kind == TOpen::Class) {
              name = it->name + "::" + name;
              break;
            }
        open.push_back({TOpen::Function, name, i});
      } else {
        open.push_back({TOpen::Block, {}, i});  // an initializer, an array of values
      }
      headStart = i + 1;
    } else if (ch == '}') {
      if (open.empty()) continue;
      const TOpen closed = open.back();
      open.pop_back();
      if (closed.kind == TOpen::Function) found.push_back({closed.at, i, closed.name});
      if (!std::any_of(open.begin(), open.end(), [](const TOpen& o) { return o.kind == TOpen::Function; }))
        headStart = i + 1;
    }
  }
  return found;
}

inline std::vector<TSource> ReadSources(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::vector<TSource> sources;
  for (const char* folder : kSourceFolders)
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const fs::path rel = entry.path().lexically_relative(root);
      const std::string ext = rel.extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      // Test code, and the display checks that drive the program from outside.
      if (std::any_of(rel.begin(), rel.end(), [](const fs::path& p) { return p == "tests" || p == "testing" || p == "display"; }))
        continue;
      std::string bytes;
      if (!ReadWholeFile(entry.path().string(), bytes)) continue;
      sources.push_back(Blanked(rel.generic_string(), bytes));
    }
  return sources;
}

