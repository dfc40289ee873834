#pragma once
// A small RTF reader for the tests of the RTF export: it checks the structure a word processor
// relies on (balanced groups, lower-case control words of the RTF vocabulary, \'xx with two
// hexadecimal digits) and gives back the body text with the bold, italic and underline state of
// each character, the field instructions, the bookmarks and the picture data.
#include <set>
#include <string>
#include <vector>

struct TRtfStyledChar {
  char c;
  bool b, i, u;
};

struct TRtfRead {
  std::string error;  // empty when the document is well formed
  std::string text;   // \par \line \row as LF, \cell as "|", \~ as a blank
  std::vector<TRtfStyledChar> chars;
  std::vector<std::string> fields;     // the text of each field instruction
  std::vector<std::string> bookmarks;  // the names of \bkmkstart
  std::vector<std::string> pictures;   // the hexadecimal data of each \pict
  std::vector<std::string> words;      // every control word, with its parameter
  // The styles of the first occurrence of a text in the body: "b", "i", "u" for the styles held
  // by every character of it, "-" when none, "?" when the text is not there.
  std::string StyleOf(const std::string& part) const {
    const size_t at = text.find(part);
    if (at == std::string::npos) return "?";
    bool b = true, i = true, u = true;
    for (size_t k = at; k < at + part.size(); ++k) {
      b = b && chars[k].b;
      i = i && chars[k].i;
      u = u && chars[k].u;
    }
    std::string s = std::string(b ? "b" : "") + (i ? "i" : "") + (u ? "u" : "");
    return s.empty() ? "-" : s;
  }
  bool HasWord(const std::string& word) const {
    for (const std::string& w : words)
      if (w == word) return true;
    return false;
  }
};

inline TRtfRead ReadRtf(const std::string& rtf) {
  // The control words the export may write; anything else is a malformed word (a letter of the
  // text run into a control word, "\temp" from "C:\temp").
  static const std::set<std::string> known = {
      "rtf", "ansi", "fonttbl", "f", "froman", "fmodern", "fcharset", "fprq", "colortbl", "red", "green", "blue",
      "stylesheet", "cs", "ul", "cf", "info", "title", "author", "paperw", "paperh", "margl", "margr", "margt",
      "margb", "pard", "plain", "qj", "qr", "ql", "fs", "par", "i", "b", "line", "field", "fldinst", "fldrslt",
      "bkmkstart", "bkmkend", "trowd", "irow", "lastrow", "trgaph", "trleft", "trbrdrt", "trbrdrb", "trbrdrl",
      "trbrdrr", "trbrdrh", "trbrdrv", "brdrs", "brdrw", "trautofit", "clvertalt", "trpaddl", "trpaddr", "trpaddfl",
      "trpaddft", "trpaddfb", "trpaddfr", "clbrdrt", "clbrdrb", "clbrdrl", "clbrdrr", "cellx", "intbl", "cell",
      "row", "tx", "tab", "li", "bullet", "u", "shp", "shpinst", "shpbxignore", "shpbyignore", "pvpara", "shpwr",
      "shpwrk", "shptop", "shpbottom", "shpleft", "shpright", "sp", "sn", "sv", "pict", "picwgoal", "pichgoal",
      "picw", "pich", "jpegblip", "pngblip", "brdrhair", "brdrth", "piccropt", "piccropb", "piccropr", "piccropl"};
  static const std::set<std::string> skipped = {"fonttbl", "colortbl", "stylesheet", "info", "sn", "bkmkend"};
  enum Dest { Body, Skip, FieldInst, Bookmark, Picture };
  struct State {
    bool b = false, i = false, u = false;
    Dest dest = Body;
  };
  TRtfRead r;
  std::vector<State> stack;
  State s;
  bool starred = false;
  int skipFallback = 0;
  auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto isHex = [&](char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
  auto put = [&](char c) {
    if (skipFallback > 0) {
      --skipFallback;
      return;
    }
    switch (s.dest) {
      case Body:
        r.text += c;
        r.chars.push_back({c, s.b, s.i, s.u});
        break;
      case FieldInst: r.fields.back() += c; break;
      case Bookmark: r.bookmarks.back() += c; break;
      case Picture: r.pictures.back() += c; break;
      case Skip: break;
    }
  };
  if (rtf.compare(0, 6, "{\\rtf1") != 0) r.error = "no {\\rtf1 at the start";
  for (size_t p = 0; p < rtf.size() && r.error.empty(); ++p) {
    const char c = rtf[p];
    if (c == '{') {
      if (stack.empty() && p != 0) r.error = "text after the document's group";
      stack.push_back(s);
      continue;
    }
    if (c == '}') {
      if (stack.empty()) {
        r.error = "unbalanced } at " + std::to_string(p);
        break;
      }
      s = stack.back();
      stack.pop_back();
      continue;
    }
    if (c == '\r' || c == '\n') continue;
    if (stack.empty()) {
      r.error = "text outside the document's group";
      break;
    }
    if (c != '\\') {
      if (s.dest == Picture && !isHex(c)) r.error = "not hexadecimal in \\pict";
      put(c);
      continue;
    }
    if (++p >= rtf.size()) {
      r.error = "\\ at the end";
      break;
    }
    const char n = rtf[p];
    if (isLetter(n)) {
      std::string word;
      while (p < rtf.size() && isLetter(rtf[p])) word += rtf[p++];
      std::string param;
      if (p < rtf.size() && (rtf[p] == '-' || isDigit(rtf[p]))) {
        param += rtf[p++];
        while (p < rtf.size() && isDigit(rtf[p])) param += rtf[p++];
      }
      if (p < rtf.size() && rtf[p] != ' ') --p;  // the delimiter belongs to what follows
      r.words.push_back(word + param);
      if (!known.count(word)) {
        r.error = "unknown control word \\" + word;
        break;
      }
      const bool on = param.empty() || param != "0";
      if (word == "b") s.b = on;
      if (word == "i") s.i = on;
      if (word == "ul") s.u = on;
      if (word == "plain") s.b = s.i = s.u = false;
      if (word == "par" || word == "line" || word == "row") put('\n');
      if (word == "cell") put('|');
      if (word == "tab") put('\t');
      if (word == "bullet") put('*');
      if (word == "u") {
        put('#');
        skipFallback = 1;
      }
      if (skipped.count(word)) s.dest = Skip;
      if (word == "fldinst") {
        s.dest = FieldInst;
        r.fields.emplace_back();
      }
      if (word == "bkmkstart") {
        s.dest = Bookmark;
        r.bookmarks.emplace_back();
      }
      if (word == "pict") {
        s.dest = Picture;
        r.pictures.emplace_back();
      }
      starred = false;
      continue;
    }
    if (n == '\'') {
      if (p + 2 >= rtf.size() || !isHex(rtf[p + 1]) ||
          !isHex(rtf[p + 2])) {
        r.error = "\\' without two hexadecimal digits";
        break;
      }
      put(static_cast<char>(std::stoi(rtf.substr(p + 1, 2), nullptr, 16)));
      p += 2;
      continue;
    }
    if (n == '\\' || n == '{' || n == '}') put(n);
    else if (n == '~') put(' ');
    else if (n == '*') starred = true;
    else r.error = std::string("unknown control symbol \\") + n;
  }
  (void)starred;
  if (r.error.empty() && !stack.empty()) r.error = std::to_string(stack.size()) + " groups left open";
  return r;
}
