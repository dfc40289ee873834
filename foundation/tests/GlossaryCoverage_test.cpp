// The interface glossary against the program's own texts: every Russian text the sources hand to
// the glossary has its English line in "Korvix.gls", and no Russian text stands there twice.
//
// The sources of the subsystem folders (their tests left out) are read as the compiler reads
// their literals: comments skipped, escapes decoded, adjacent literals joined into one (so a text
// split over lines is one text), the UTF-8 of the source recoded to Windows-1251 as the build
// does. A text counts when it reaches the glossary whole:
//   - an argument of `TranslateStr` (a keep flag written as `true` keeps it Russian), or of a
//     function that hands one of its text parameters straight to `TranslateStr` or to another
//     such function (the `Tr` of many windows, `Lines2`, `ProtocolText` ...): those are found in
//     the file and in the project headers it includes, directly or through other headers;
//   - the argument is a literal, each literal branch of a `?:`, a name (or an element of an
//     array) that the file or such a header defines with literals only, or a call of a function
//     whose whole body returns such literals; a function that walks a list parameter with a
//     range-for and translates each element takes every element of a braced list.
// A literal glued to a value by "+" before the translation is not a text of the glossary (the
// value makes every text different) and is left out; so is a text with no Russian letter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/CodeTables.h"
#include "foundation/FileIO.h"
#include "foundation/StringList.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"

namespace {

namespace fs = std::filesystem;

const char* const kFolders[] = {"foundation", "context", "pageblock", "lists", "editor",
                                "compare",    "markup",  "typeset",   "app"};

struct Token {
  enum Kind { Name, Literal, Punct } kind;
  std::string text;  // a literal's text in Windows-1251, after its escapes
  int line;
};

struct Source {
  std::string path;  // relative to the source folder, "/" separated
  std::vector<Token> tokens;
  std::vector<std::string> includes;  // the "..." includes
};

bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// One escape after the backslash at s[i]; i ends past it.
char Escape(const std::string& s, size_t& i) {
  const char c = s[i + 1];
  i += 2;
  switch (c) {
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'x': {
      int v = 0;
      for (; i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])); ++i)
        v = v * 16 + (std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0' : (s[i] | 0x20) - 'a' + 10);
      return static_cast<char>(v);
    }
    default:
      if (c >= '0' && c <= '7') {
        int v = c - '0';
        for (int n = 0; n < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++n) v = v * 8 + (s[i++] - '0');
        return static_cast<char>(v);
      }
      return c;  // \" \\ \' \?
  }
}

// The tokens of a UTF-8 source; preprocessor lines give only their "..." includes.
Source Tokenize(const std::string& path, const std::string& s) {
  Source out{path, {}, {}};
  int line = 1;
  bool lineStart = true;
  size_t i = 0;
  auto recoded = [&](const std::string& utf8) {
    std::string cp;
    EXPECT_TRUE(Utf8ToCp1251(utf8, cp)) << path << ":" << line;
    return cp;
  };
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\n') ++line, lineStart = true, ++i;
    else if (std::isspace(static_cast<unsigned char>(c))) ++i;
    else if (lineStart && c == '#') {
      size_t end = i;
      while (end < s.size() && s[end] != '\n') end = s[end] == '\\' && s[end + 1] == '\n' ? (++line, end + 2) : end + 1;
      const std::string directive = s.substr(i, end - i);
      const size_t q = directive.find('"');
      if (directive.find("include") != std::string::npos && q != std::string::npos)
        out.includes.push_back(directive.substr(q + 1, directive.find('"', q + 1) - q - 1));
      i = end;
    } else if (s.compare(i, 2, "//") == 0) i = s.find('\n', i);
    else if (s.compare(i, 2, "/*") == 0) {
      const size_t end = s.find("*/", i + 2);
      line += static_cast<int>(std::count(s.begin() + i, s.begin() + end, '\n'));
      i = end + 2;
    } else if (c == '"' || c == '\'' || (c == 'R' && s[i + 1] == '"')) {
      lineStart = false;
      std::string text;
      if (c == 'R') {  // R"delim( ... )delim"
        const size_t open = s.find('(', i);
        const std::string close = ")" + s.substr(i + 2, open - i - 2) + "\"";
        const size_t end = s.find(close, open);
        text = recoded(s.substr(open + 1, end - open - 1));
        line += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        i = end + close.size();
      } else {
        std::string raw;
        for (++i; s[i] != c;) {
          if (s[i] != '\\') raw += s[i++];
          else {
            text += recoded(raw);
            raw.clear();
            text += Escape(s, i);
          }
        }
        text += recoded(raw);
        ++i;
      }
      if (c == '\'') out.tokens.push_back({Token::Punct, "'", line});  // a character: no text
      else if (!out.tokens.empty() && out.tokens.back().kind == Token::Literal) out.tokens.back().text += text;
      else out.tokens.push_back({Token::Literal, text, line});
    } else if (NameChar(c)) {
      lineStart = false;
      size_t end = i;  // a number may hold digit separators: 1'000
      while (end < s.size() && (NameChar(s[end]) || (std::isdigit(static_cast<unsigned char>(c)) && s[end] == '\'' &&
                                                     NameChar(s[end + 1]))))
        ++end;
      out.tokens.push_back({Token::Name, s.substr(i, end - i), line});
      i = end;
    } else {
      lineStart = false;
      const bool pair = s.compare(i, 2, "::") == 0 || s.compare(i, 2, "->") == 0;
      out.tokens.push_back({Token::Punct, s.substr(i, pair ? 2 : 1), line});
      i += pair ? 2 : 1;
    }
  }
  return out;
}

using Tokens = std::vector<Token>;
using Span = std::pair<size_t, size_t>;  // [first, last) of a token range

bool Is(const Tokens& t, size_t i, const char* text) {
  return i < t.size() && t[i].kind != Token::Literal && t[i].text == text;
}

// The index just past the bracket that closes the one at t[open].
size_t Closing(const Tokens& t, size_t open) {
  int depth = 0;
  for (size_t i = open; i < t.size(); ++i) {
    if (t[i].kind != Token::Punct) continue;
    const std::string& p = t[i].text;
    if (p == "(" || p == "[" || p == "{") ++depth;
    if ((p == ")" || p == "]" || p == "}") && --depth == 0) return i + 1;
  }
  return t.size();
}

// The top-level pieces of the tokens [first, last), split at the separators given.
std::vector<Span> Pieces(const Tokens& t, size_t first, size_t last, std::initializer_list<const char*> separators) {
  std::vector<Span> out;
  size_t start = first;
  for (size_t i = first; i < last;) {
    if (Is(t, i, "(") || Is(t, i, "[") || Is(t, i, "{")) {
      i = Closing(t, i);
      continue;
    }
    for (const char* sep : separators)
      if (Is(t, i, sep)) out.push_back({start, i}), start = i + 1;
    ++i;
  }
  out.push_back({start, last});
  return out;
}
std::vector<Span> Arguments(const Tokens& t, size_t open) { return Pieces(t, open + 1, Closing(t, open) - 1, {","}); }

// A parameter through which a function hands text to the glossary: the text itself, or (each)
// every element of a braced list, which the function walks with a range-for.
struct TextParam {
  size_t index;
  bool each;
  auto operator<=>(const TextParam&) const = default;
};

// What a file knows: the functions that translate a text parameter, and the names (functions
// as "NAME()") that stand for literals only.
struct Known {
  std::map<std::string, std::set<TextParam>> translators = {{"TranslateStr", {{0, false}}}};
  std::map<std::string, std::vector<std::string>> constants;
};

// The translator called at t[k] (a plain call, not a member's), or the end of the map.
auto CalledTranslator(const Tokens& t, size_t k, const Known& known) {
  const auto callee = known.translators.find(t[k].text);
  const bool plainCall =
      t[k].kind == Token::Name && Is(t, k + 1, "(") && !(k > 0 && (Is(t, k - 1, ".") || Is(t, k - 1, "->")));
  return plainCall ? callee : known.translators.end();
}

// TranslateStr(text, true) keeps the text Russian.
bool KeepsRussian(const Tokens& t, const std::string& callee, const std::vector<Span>& args) {
  return callee == "TranslateStr" && args.size() > 1 && args[1].second == args[1].first + 1 &&
         Is(t, args[1].first, "true");
}

// The whole texts an argument gives: its literal operands, named literals and calls of functions
// that return literals, each branch of "?:" apart.
std::vector<std::string> TextsOf(const Tokens& t, Span arg, const Known& known) {
  std::vector<std::string> texts;
  for (auto [first, last] : Pieces(t, arg.first, arg.second, {"?", ":"})) {
    if (last == first + 1 && t[first].kind == Token::Literal) texts.push_back(t[first].text);
    if (t[first].kind != Token::Name) continue;
    std::string name = t[first].text;
    if (last > first + 1 && Is(t, first + 1, "(") && Closing(t, first + 1) == last) name += "()";
    else if (!(last == first + 1 || (Is(t, first + 1, "[") && Closing(t, first + 1) == last))) continue;
    const auto c = known.constants.find(name);
    if (c != known.constants.end()) texts.insert(texts.end(), c->second.begin(), c->second.end());
  }
  return texts;
}

// The texts a call hands to the glossary through one of its parameters.
std::vector<std::string> TextsPassed(const Tokens& t, Span arg, TextParam param, const Known& known) {
  if (!param.each) return TextsOf(t, arg, known);
  std::vector<std::string> texts;
  if (!Is(t, arg.first, "{") || Closing(t, arg.first) != arg.second) return texts;
  for (Span element : Pieces(t, arg.first + 1, arg.second - 1, {","})) {
    const std::vector<std::string> more = TextsOf(t, element, known);
    texts.insert(texts.end(), more.begin(), more.end());
  }
  return texts;
}

// Names defined as NAME = "..." ; or NAME[...] = { "...", ... } ; and functions whose whole body
// is "return" and literals (NAME(...) { return a ? "..." : "..."; }), kept as "NAME()".
void FindConstants(const Tokens& t, Known& known) {
  for (size_t i = 0; i + 2 < t.size(); ++i) {
    if (t[i].kind != Token::Name) continue;
    if (Is(t, i + 1, "(")) {
      size_t body = Closing(t, i + 1);
      while (body < t.size() && Is(t, body, "const")) ++body;
      if (!Is(t, body, "{") || !Is(t, body + 1, "return")) continue;
      const size_t end = Closing(t, body);
      if (!Is(t, end - 2, ";")) continue;
      const std::vector<std::string> texts = TextsOf(t, {body + 2, end - 2}, known);
      if (!texts.empty()) known.constants[t[i].text + "()"] = texts;
      continue;
    }
    size_t eq = i + 1;
    if (Is(t, eq, "[")) eq = Closing(t, eq);
    if (!Is(t, eq, "=")) continue;
    std::vector<std::string> texts;
    if (t[eq + 1].kind == Token::Literal && Is(t, eq + 2, ";")) texts.push_back(t[eq + 1].text);
    else if (Is(t, eq + 1, "{")) {
      const size_t end = Closing(t, eq + 1);
      bool literalsOnly = Is(t, end, ";");
      for (const Span& e : Pieces(t, eq + 2, end - 1, {","})) {
        if (e.second == e.first + 1 && t[e.first].kind == Token::Literal) texts.push_back(t[e.first].text);
        else if (e.second != e.first) literalsOnly = false;
      }
      if (!literalsOnly) texts.clear();
    }
    auto& all = known.constants[t[i].text];
    all.insert(all.end(), texts.begin(), texts.end());
  }
}

// Functions and lambdas of the file that hand a text parameter straight to a translator (or
// each element of it, walked by "for (... element : parameter)"); true when a new one was found.
bool FindTranslators(const Tokens& t, Known& known) {
  static const std::set<std::string> kStatements = {"if", "for", "while", "switch", "catch", "return"};
  bool found = false;
  for (size_t open = 1; open < t.size(); ++open) {
    if (!Is(t, open, "(")) continue;
    std::string name;
    if (t[open - 1].kind == Token::Name && !kStatements.contains(t[open - 1].text)) name = t[open - 1].text;
    else if (Is(t, open - 1, "]")) {  // a lambda: NAME = [...](...)
      size_t b = open - 1;
      for (int depth = 0; b > 0; --b) {
        if (Is(t, b, "]")) ++depth;
        if (Is(t, b, "[") && --depth == 0) break;
      }
      if (b >= 2 && Is(t, b - 1, "=") && t[b - 2].kind == Token::Name) name = t[b - 2].text;
    }
    if (name.empty()) continue;
    size_t body = Closing(t, open);  // past ")": qualifiers and a return type, then "{"
    while (body < t.size() && (t[body].kind == Token::Name || Is(t, body, "::") || Is(t, body, "->") ||
                               Is(t, body, "<") || Is(t, body, ">") || Is(t, body, "*") || Is(t, body, "&")))
      ++body;
    if (!Is(t, body, "{")) continue;
    const size_t bodyEnd = Closing(t, body);
    const std::vector<Span> params = Arguments(t, open);
    for (size_t p = 0; p < params.size(); ++p) {
      auto [first, last] = params[p];
      for (size_t k = first; k < last; ++k)
        if (Is(t, k, "=")) last = k;  // a default value
      bool text = false;
      for (size_t k = first; k < last; ++k) text |= Is(t, k, "char") || Is(t, k, "string") || Is(t, k, "string_view");
      if (!text || last == first || t[last - 1].kind != Token::Name) continue;
      const std::string& param = t[last - 1].text;
      std::string element;  // for (... element : param)
      for (size_t k = body + 1; k + 2 < bodyEnd && element.empty(); ++k)
        if (t[k].kind == Token::Name && Is(t, k + 1, ":") && Is(t, k + 2, param.c_str()) && Is(t, k + 3, ")"))
          element = t[k].text;
      for (size_t k = body + 1; k + 1 < bodyEnd; ++k) {
        const auto callee = CalledTranslator(t, k, known);
        if (callee == known.translators.end()) continue;
        const std::vector<Span> args = Arguments(t, k + 1);
        if (KeepsRussian(t, callee->first, args)) continue;
        for (const TextParam& a : callee->second) {
          if (a.each || a.index >= args.size()) continue;
          for (auto [from, to] : Pieces(t, args[a.index].first, args[a.index].second, {"?", ":"})) {  // a branch
            if (to != from + 1) continue;
            if (Is(t, from, param.c_str())) found |= known.translators[name].insert({p, false}).second;
            if (!element.empty() && Is(t, from, element.c_str()))
              found |= known.translators[name].insert({p, true}).second;
          }
        }
      }
    }
  }
  return found;
}

bool HasRussianLetter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0xC0 || u == 0xA8 || u == 0xB8;  // А..я, Ё, ё
  });
}

std::map<std::string, Source> ReadSources(const fs::path& root) {
  std::map<std::string, Source> sources;
  for (const char* folder : kFolders)
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const fs::path rel = entry.path().lexically_relative(root);
      const std::string ext = rel.extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".inc")) continue;
      if (std::any_of(rel.begin(), rel.end(), [](const fs::path& p) { return p == "tests" || p == "testing"; }))
        continue;
      std::string bytes;
      EXPECT_TRUE(ReadWholeFile(entry.path().string(), bytes)) << rel;
      sources.emplace(rel.generic_string(), Tokenize(rel.generic_string(), bytes));
    }
  return sources;
}

TEST(GlossaryCoverage, EveryTranslatedTextOfTheSourcesHasItsEnglish) {
  TStringList glossary;
  ASSERT_TRUE(glossary.LoadFromFile(std::string(KORVIX_DATA_DIR) + "/Korvix.gls"));
  const std::map<std::string, Source> sources = ReadSources(fs::path(KORVIX_DATA_DIR).parent_path());
  ASSERT_GT(sources.size(), 300u);

  // What each file knows by itself, then with the project headers it includes.
  std::map<std::string, Known> own;
  for (const auto& [path, src] : sources) {
    FindConstants(src.tokens, own[path]);
    while (FindTranslators(src.tokens, own[path])) {
    }
  }
  int checked = 0;
  std::string missing;
  std::set<std::string> reported;
  for (const auto& [path, src] : sources) {
    Known known = own[path];
    std::set<std::string> seen;  // the project headers the file includes, directly or not
    for (std::vector<std::string> next = src.includes; !next.empty();) {
      const std::string header = next.back();
      next.pop_back();
      const auto h = own.find(header);
      if (h == own.end() || !seen.insert(header).second) continue;
      next.insert(next.end(), sources.at(header).includes.begin(), sources.at(header).includes.end());
      for (const auto& [name, params] : h->second.translators)
        known.translators[name].insert(params.begin(), params.end());
      known.constants.insert(h->second.constants.begin(), h->second.constants.end());
    }
    while (FindTranslators(src.tokens, known)) {
    }
    const Tokens& t = src.tokens;
    for (size_t k = 0; k + 1 < t.size(); ++k) {
      const auto callee = CalledTranslator(t, k, known);
      if (callee == known.translators.end()) continue;
      const std::vector<Span> args = Arguments(t, k + 1);
      if (KeepsRussian(t, callee->first, args)) continue;
      for (const TextParam& param : callee->second) {
        if (param.index >= args.size()) continue;
        for (const std::string& text : TextsPassed(t, args[param.index], param, known)) {
          if (!HasRussianLetter(text)) continue;
          ++checked;
          if (!LookupGlossary(glossary, text).empty() || !reported.insert(LowerCaseRu(text)).second) continue;
          missing += "\n  " + path + ":" + std::to_string(t[k].line) + " \"" + Cp1251ToUtf8(text) + "\"";
        }
      }
    }
  }
  EXPECT_GT(checked, 1500);
  EXPECT_TRUE(missing.empty()) << "Russian texts without an English line in Korvix.gls:" << missing;
}

// The lookup takes the first line whose Russian part matches, letter case ignored: a second such
// line is never used.
TEST(GlossaryCoverage, NoRussianTextStandsTwice) {
  TStringList glossary;
  ASSERT_TRUE(glossary.LoadFromFile(std::string(KORVIX_DATA_DIR) + "/Korvix.gls"));
  std::map<std::string, int> first;
  for (int i = 0; i < glossary.Count(); ++i) {
    const size_t eq = glossary[i].find('=');
    if (eq == std::string::npos) continue;
    const auto [it, added] = first.emplace(LowerCaseRu(glossary[i].substr(0, eq)), i + 1);
    EXPECT_TRUE(added) << "line " << i + 1 << " repeats the Russian text of line " << it->second << ": "
                       << Cp1251ToUtf8(glossary[i]);
  }
}

}  // namespace
