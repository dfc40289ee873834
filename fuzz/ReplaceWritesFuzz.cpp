// Drives the context page's run, unattended as a command-line replay runs it, over one file of
// Windows-1251, code page 866, KOI8-R or "Auto" (a short text whose code page cannot be told, or a
// sentence that tells it), with rows of groups, literal text and group references around them and
// replacements computed by expressions (a variable, the system variable it is kept in, a
// replacement inside the replacement), beside a plain model of what the run writes, character by
// character. The files' lines hold the codes "#13#10", "#13" and "#10" as their own text, double
// quotes, and lone CRs and LFs; rows search those characters too, delete ("\"\""), and write the
// codes: the run must change no byte outside what its rows found and wrote.
//
// The model: the file's lines are read as the characters of the code page the run reads them in
// ("Auto": the one the detection names; a text it cannot tell is left as it is); a line runs to the
// next CR LF. In each line the search goes from left to right; at each place the rows are tried in
// table order. A found context of groups is written as: its text in front of the first group, the
// literal in front of the first "#", the value of the first "#" in place of group 1, the literal
// after it, the value of the second "#" in place of group 2, the literal at the end (a row whose
// replacement is one literal writes it in place of the last group; the empty-text mark deletes
// it). A value is a group's text ("#N"), written as the line holds it, or a computed text; a
// computed text holding a character the code page lacks leaves the found context as it is, and a
// literal holding one refuses the row for the file. A literal or a computed text that holds
// "#13#10" writes its codes "#13" and "#10" as CR and LF; the codes of the line's own text, and of
// a group's copy of it, stay as they are. The search goes on right behind what was written (behind
// a context left as it is). So every find of the line as it was read is taken once, and nothing is
// written that the file's code page lacks.
//
// A file that holds LF but no CR is a Linux text, whose lines run to the next LF; any other file's
// lines run to the next CR LF. The lines are written with the file's line end (none after a last
// line that had none); a line a row left empty is no line of the file any more. Every CR LF a row
// writes stays in the line in front of the line's own end: one at the line's very end or start,
// one that is all the line holds, two in a row.
//
// Checked: the run ends within a number of Esc checks bounded by the file's length and the rows
// (the port reports Esc at the bound, and that run fails); the file the run writes is the model's
// byte for byte, in the code page it was read in (so no byte stands for a character the code page
// lacks); a file "Auto" cannot read is not changed and the protocol says so; and Esc pressed at a
// check of the run stops it with the file as it was (or as the model leaves it, where the file was
// done before that check).
//
// The result goes into an output folder (flat: "Создать дерево" off) where something may stand under
// its name already, laid before the run by a generator of its own seeded by the input (so an input
// makes the cases it made before): nothing, the user's file, a file of mode 0444, a symbolic link
// to the user's file outside the folder, one to another file of the folder, one to no file, a hard
// link to the user's file outside, a link to the run's own input. The model: no byte outside the
// names the user gave changes (the file outside, the folder's other file, the input, the place
// the dangling link leads to stays empty); a result written is a plain file of its own under its
// name; a file of mode 0444 is never replaced (the entry stays as it was); whatever else stood
// under the name and was replaced is in the desktop trash whole (a link as the link); an entry
// nothing replaced stays as it was.
//
// Input: cases one after the other (past the input's end the bytes come from a generator seeded
// by the input). A case: the code page (bits 0-1: Windows-1251, 866, KOI8-R, "Auto"; bit 2 with
// "Auto": the text a sentence, else a short line; bits 3 to 7: the variable's value), the lines (a
// count and per line a length and its characters), one to three rows (per row its form, characters
// and the replacement's items), and an Esc byte (below 64: Esc at that check, counted from 0, of the
// run). The cases after the first eight are such cases with line breaks: their rows write CR LF
// behind or in front of what they find, or alone, one or two, their lines end or begin with what
// the first row finds or hold only that, end with LF in one case of two, and their last line may
// have no line end (so the inputs that found faults before still make the cases they made).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzSupport.h"
#include "context/ContextState.h"
#include "context/LineInterpreter.h"
#include "foundation/CodeTables.h"
#include "foundation/EditRec.h"
#include "foundation/RunState.h"
#include "foundation/StartState.h"
#include "foundation/StringList.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/PageRun.h"
#include "pageblock/RunDriver.h"
#include "pageblock/ScriptArgs.h"

namespace {

// The fuzz input's bytes, then those of a splitmix generator seeded by all of them.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, size_t size) : data_(data), size_(size) {
    for (size_t k = 0; k < size; ++k) seed_ = seed_ * 31 + data[k] + 1;
  }
  // A generator of its own, seeded by the whole input and salt: it draws no byte of the input.
  static Bytes Generator(const std::uint8_t* data, size_t size, std::uint64_t salt) {
    Bytes g(data, size);
    g.at_ = g.size_;
    g.seed_ ^= salt;
    return g;
  }
  int Next(int modulo) {
    std::uint8_t b;
    if (at_ < size_) {
      b = data_[at_++];
    } else {
      std::uint64_t z = (seed_ += 0x9E3779B97F4A7C15ull);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      b = static_cast<std::uint8_t>(z ^ (z >> 31));
    }
    return modulo > 0 ? b % modulo : b;
  }

 private:
  const std::uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  std::uint64_t seed_ = 7;
};

using Text = std::u16string;

// The characters of the texts and rows: letters every code page has, "»" that only Windows-1251
// has, and box drawing only 866 and KOI8-R have ("╗" and "╩" stand at the byte of "»" in them).
const char16_t kLetters[] = {u'a', u'b', u'\u0431', u'\u0451'};  // a b б ё
const char16_t kWinOnly[] = {u'\u00BB'};  // »
const char16_t kBoxes[] = {u'\u2550', u'\u2557', u'\u2569'};  // ═ ╗ ╩

enum class Page { Win, Dos, Koi, Auto };

CyrPage CyrOf(Page p) { return p == Page::Dos ? CyrPage::Dos : p == Page::Koi ? CyrPage::Koi : CyrPage::Win; }

bool Has(CyrPage page, char16_t c) { return CyrPageByte(page, c) >= 0; }

// A text given in Windows-1251 (this source's narrow literals).
Text FromWin(const char* s) {
  Text t;
  for (; *s; ++s) t += CyrPageChar(CyrPage::Win, static_cast<unsigned char>(*s));
  return t;
}

// The codes the file's own text and the rows' literals hold.
const Text kCodes[] = {u"#13#10", u"#13", u"#10"};

// A character of the file's text in the code page it is written in, or its own codes, a double
// quote, a digit or "#" of a code, a lone CR or LF (never an LF right behind a CR: that pair ends
// the line).
void AddFileChars(Bytes& in, Page written, Text& line) {
  const int k = in.Next(16);
  if (k < 5) line += kLetters[k % 4];
  else if (k < 8) line += written == Page::Win ? kWinOnly[0] : kBoxes[k - 5];
  else if (k < 11) line += kCodes[k - 8];
  else if (k == 11) line += u'"';
  else if (k == 12) line += u"#130"[in.Next(4)];
  else if (k == 13) line += u'\r';
  else if (k == 14) line += !line.empty() && line.back() == u'\r' ? u'a' : u'\n';
  else line += kLetters[in.Next(4)];
}

// Any character of a row's literal: a letter, "»", box drawing, "#" or a digit of a code.
char16_t LiteralChar(Bytes& in) {
  const int k = in.Next(11);
  if (k < 4) return kLetters[k];
  if (k == 4) return kWinOnly[0];
  if (k < 8) return kBoxes[k - 5];
  return u"#13"[k - 8];
}

// Any character a row searches: those, "0" and a double quote.
char16_t RowChar(Bytes& in) {
  const int k = in.Next(13);
  if (k == 11) return u'0';
  if (k == 12) return u'"';
  return LiteralChar(in);
}

// The search forms: "{c}", "{c+}", "pc" with the group on c, "{c}{d}" (the text between the
// groups skipped up to the first d), "{c}~{d}" (d right after c), "{?c}" (any character and c),
// "{[#0-9]+}" (a run of the characters of codes).
enum class Form { One, Run, AfterLetter, Two, Touching, AnyBefore, Codes };

// One item of a replacement: a literal (empty: the empty-text mark), "#N", or a computed value.
struct Item {
  enum Kind { Literal, Ref, Variable, SysVar, Nested } kind = Literal;
  Text text;  // a literal's characters; the nested replacement's character
  int group = 1;
};

struct Row {
  Form form = Form::One;
  char16_t c = u'a', d = u'b', p = u'a';
  std::vector<Item> items;  // empty: the search only
  int Groups() const { return form == Form::Two || form == Form::Touching ? 2 : 1; }
  // One group of one character (a replacement inside the replacement writes in place of it).
  bool OneCharGroup() const { return form == Form::One || form == Form::AfterLetter; }
};

struct Case {
  Page page = Page::Win;  // as the run is told to read the file
  Page written = Page::Win;  // the code page the file is written in
  std::vector<Text> lines;
  bool lfEnds = false;        // the lines end with LF, not CR LF
  bool finalLineEnd = true;  // the last line ends with its line end
  std::vector<Row> rows;
  Text value;  // the variable's value
  int esc = -1;
  int landing = 0;  // what stands under the result's name before the run (Landing)
};

// What stands under the result's name in the output folder before the run.
enum class Landing { Absent, UsersFile, ReadOnly, LinkOut, LinkIn, Dangling, HardLink, LinkToInput, Count };

// A replacement's items: around each "#" (one for each group) a literal of up to two characters,
// or one literal alone, or a replacement inside the replacement alone.
std::vector<Item> Items(Bytes& in, const Row& row) {
  std::vector<Item> items;
  const int shape = in.Next(8);
  auto literal = [&](int most) {
    Item it;
    for (int n = in.Next(most + 1); n > 0; --n) {
      const int k = in.Next(8);
      if (k < 3) it.text += u"<>x"[k];
      else if (k == 3) it.text += kCodes[in.Next(3)];
      else it.text += LiteralChar(in);
    }
    if (!it.text.empty()) items.push_back(it);
  };
  if (shape == 0) return items;
  if (shape == 1) {
    // One literal, or the empty-text mark.
    literal(2);
    if (items.empty()) items.push_back({Item::Literal, u"", 1});
    return items;
  }
  if (shape == 2 && row.OneCharGroup()) {
    const char16_t nested[] = {u'\u00BB', u'\u0401', u'x'};  // » Ё x
    items.push_back({Item::Nested, Text(1, nested[in.Next(3)]), 1});
    return items;
  }
  literal(2);
  for (int g = 1; g <= row.Groups(); ++g) {
    const int k = in.Next(4);
    Item it;
    it.kind = k < 2 ? Item::Ref : k == 2 ? Item::Variable : Item::SysVar;
    it.group = 1 + in.Next(row.Groups());
    items.push_back(it);
    literal(2);
  }
  return items;
}

Case Read(Bytes& in) {
  Case c;
  const int o = in.Next(0);
  c.page = static_cast<Page>(o & 3);
  c.written = c.page;
  const Text values[] = {u"\u00BB", u"\u0401", u"x", u"\u00ABx", u"x#13#10"};  // » Ё x «x, and codes
  c.value = values[(o >> 3) % 5];
  if (c.page == Page::Auto) {
    c.written = static_cast<Page>(in.Next(3));
    if (o & 4) {
      // A sentence that tells its code page, with the rows' characters after it.
      Text line = FromWin("Съешь же ещё этих мягких французских булок, да выпей чаю ");
      for (int n = in.Next(6); n > 0; --n) AddFileChars(in, c.written, line);
      c.lines.push_back(line);
    } else {
      // A line too short to tell: box drawing (or "»", codes, quotes ...) around a word.
      Text line;
      for (int n = 1 + in.Next(4); n > 0; --n) AddFileChars(in, c.written, line);
      line += FromWin(" Кот");
      c.lines.push_back(line);
    }
  } else {
    for (int n = 1 + in.Next(3); n > 0; --n) {
      Text line;
      for (int k = in.Next(10); k > 0; --k) AddFileChars(in, c.written, line);
      if (line.empty()) line = u"a";
      c.lines.push_back(line);
    }
  }
  for (int r = 1 + in.Next(3); r > 0; --r) {
    Row row;
    row.form = static_cast<Form>(in.Next(7));
    row.c = RowChar(in);
    row.d = RowChar(in);
    row.p = RowChar(in);
    row.items = Items(in, row);
    c.rows.push_back(row);
  }
  const int esc = in.Next(0);
  c.esc = esc < 64 ? 1 + esc : -1;
  return c;
}

// A text the row finds, or "" where the form finds none of a fixed text.
Text FoundText(const Row& r) {
  switch (r.form) {
    case Form::One:
    case Form::Run: return Text(1, r.c);
    case Form::AfterLetter: return Text{r.p, r.c};
    case Form::Two:
    case Form::Touching: return Text{r.c, r.d};
    case Form::AnyBefore: return Text{u'a', r.c};
    case Form::Codes: return u"#1";
  }
  return {};
}

// A case with line breaks: in one row of two the replacement writes CR LF behind the groups the
// row found, in front of them, or alone in place of the last group, one CR LF or two in a row; the
// lines end with what the first row finds, begin with it, or hold only that; they end with CR LF or
// LF, and the last may have none.
Case ReadWithBreaks(Bytes& in) {
  Case c = Read(in);
  for (Row& row : c.rows) {
    const int shape = in.Next(12);
    if (shape >= 6) continue;
    const Item breaks{Item::Literal, shape % 2 ? u"#13#10#13#10" : u"#13#10", 1};
    std::vector<Item> groups;
    for (int g = 1; g <= row.Groups(); ++g) groups.push_back({Item::Ref, u"", g});
    row.items.clear();
    if (shape < 2) row.items = groups;  // behind them
    row.items.push_back(breaks);
    if (shape >= 2 && shape < 4) row.items.insert(row.items.end(), groups.begin(), groups.end());  // in front
  }
  const Text found = FoundText(c.rows.front());
  bool fits = !found.empty();
  for (const char16_t u : found) fits = fits && Has(CyrOf(c.written), u);
  for (Text& line : c.lines) {
    const int where = in.Next(4);
    if (!fits || where == 3) continue;
    if (where == 0) line += found;
    else if (where == 1) line.insert(0, found);
    else line = found;
  }
  const int ends = in.Next(4);
  c.finalLineEnd = ends < 2;
  c.lfEnds = ends % 2 == 1;
  return c;
}

// ---- The table as the page block's grid holds it (Windows-1251 texts) ----

// A character in a context: itself where Windows-1251 has it ("@" before a double quote), else
// "\u" and its number (search contexts only; a replacement holds no character Windows-1251 lacks).
std::string SearchChar(char16_t u) {
  if (u == u'"') return "@\"";
  const int b = CyrPageByte(CyrPage::Win, u);
  if (b >= 0) return std::string(1, static_cast<char>(b));
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(u));
  return buf;
}

std::string WinText(const Text& t) {
  std::string s;
  for (const char16_t u : t) s += SearchChar(u);
  return s;
}

std::string SearchCell(const Row& r) {
  switch (r.form) {
    case Form::One: return "{" + SearchChar(r.c) + "}";
    case Form::Run: return "{" + SearchChar(r.c) + "+}";
    case Form::AfterLetter: return SearchChar(r.p) + "{" + SearchChar(r.c) + "}";
    case Form::Two: return "{" + SearchChar(r.c) + "}{" + SearchChar(r.d) + "}";
    case Form::Touching: return "{" + SearchChar(r.c) + "}~{" + SearchChar(r.d) + "}";
    case Form::AnyBefore: return "{?" + SearchChar(r.c) + "}";
    case Form::Codes: return "{[@#0-9]+}";
  }
  return {};
}

// The replacement's hexadecimal code of a character (a replacement inside the replacement).
std::string HexOf(char16_t u) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\%02X", CyrPageByte(CyrPage::Win, u) & 0xFF);
  return buf;
}

std::string ReplaceCell(const Row& r) {
  std::string s;
  for (const Item& it : r.items) {
    switch (it.kind) {
      case Item::Literal:
        if (it.text.empty()) s += "\"\"";
        for (const char16_t u : it.text) {
          // A box character has no place in a replacement: the row writes "»" there instead; "#"
          // is written "@#".
          const int b = CyrPageByte(CyrPage::Win, u);
          if (u == u'#') s += "@";
          s += b >= 0 ? std::string(1, static_cast<char>(b)) : std::string("\xBB");
        }
        break;
      case Item::Ref: s += "#" + std::to_string(it.group); break;
      case Item::Variable: s += "#[q]"; break;
      case Item::SysVar: s += "#[sysvar0]"; break;
      case Item::Nested: s += "#[BlockRepl(\"" + HexOf(it.text[0]) + "\")]"; break;
    }
  }
  return s;
}

// ---- The model ----

// A text the row writes: where it holds "#13#10", its codes "#13" and "#10" are CR and LF.
Text WithLineBreaks(const Text& t) {
  if (t.find(u"#13#10") == Text::npos) return t;
  Text w;
  for (size_t k = 0; k < t.size();) {
    if (t.compare(k, 3, u"#13") == 0 || t.compare(k, 3, u"#10") == 0) {
      w += t[k + 2] == u'3' ? u'\r' : u'\n';
      k += 3;
    } else {
      w += t[k++];
    }
  }
  return w;
}

// The characters a literal writes (a box character is written "»" in the table).
Text Written(const Text& t) {
  Text w;
  for (const char16_t u : t) w += Has(CyrPage::Win, u) ? u : u'\u00BB';
  return WithLineBreaks(w);
}

bool IsCodeChar(char16_t u) { return u == u'#' || (u >= u'0' && u <= u'9'); }

struct Found {
  size_t from = 0, length = 0;  // the found context
  size_t group[2] = {0, 0}, size[2] = {1, 1};
};

bool MatchAt(const Row& r, const Text& line, size_t at, Found& f) {
  if (at >= line.size()) return false;
  f.from = at;
  switch (r.form) {
    case Form::One:
      if (line[at] != r.c) return false;
      f.group[0] = at;
      f.length = 1;
      return true;
    case Form::Run: {
      size_t e = at;
      while (e < line.size() && line[e] == r.c) ++e;
      if (e == at) return false;
      f.group[0] = at;
      f.size[0] = f.length = e - at;
      return true;
    }
    case Form::AfterLetter:
      if (at + 1 >= line.size() || line[at] != r.p || line[at + 1] != r.c) return false;
      f.group[0] = at + 1;
      f.length = 2;
      return true;
    case Form::Two:
    case Form::Touching: {
      if (line[at] != r.c) return false;
      size_t q = at + 1;
      if (r.form == Form::Two)
        while (q < line.size() && line[q] != r.d) ++q;
      if (q >= line.size() || line[q] != r.d) return false;
      f.group[0] = at;
      f.group[1] = q;
      f.length = q + 1 - at;
      return true;
    }
    case Form::AnyBefore:
      if (at + 1 >= line.size() || line[at + 1] != r.c) return false;
      f.group[0] = at;
      f.size[0] = f.length = 2;
      return true;
    case Form::Codes: {
      size_t e = at;
      while (e < line.size() && IsCodeChar(line[e])) ++e;
      if (e == at) return false;
      f.group[0] = at;
      f.size[0] = f.length = e - at;
      return true;
    }
  }
  return false;
}

// The line as the run leaves it, read in page.
Text ModelLine(const Case& c, CyrPage page, Text line) {
  std::vector<bool> refused(c.rows.size());
  for (size_t r = 0; r < c.rows.size(); ++r)
    for (const Item& it : c.rows[r].items)
      if (it.kind == Item::Literal)
        for (const char16_t u : Written(it.text)) refused[r] = refused[r] || !Has(page, u);
  for (size_t at = 0; at < line.size();) {
    Found f;
    size_t r = 0;
    for (; r < c.rows.size(); ++r)
      if (!refused[r] && MatchAt(c.rows[r], line, at, f)) break;
    if (r == c.rows.size()) {
      ++at;
      continue;
    }
    const Row& row = c.rows[r];
    const int groups = row.Groups();
    auto groupText = [&](int g) { return line.substr(f.group[g - 1], f.size[g - 1]); };
    const size_t end = at + f.length;
    Text out;
    bool leave = row.items.empty();
    if (!leave && row.items.size() == 1 && row.items[0].kind == Item::Literal) {
      // One literal: in place of the last group.
      const size_t last = f.group[groups - 1];
      out = line.substr(at, last - at) + Written(row.items[0].text) +
            line.substr(last + f.size[groups - 1], end - last - f.size[groups - 1]);
    } else if (!leave && row.items[0].kind == Item::Nested) {
      const Text v = row.items[0].text;
      leave = !Has(page, v[0]);
      out = line.substr(at, f.group[0] - at) + v;
    } else if (!leave) {
      // The text in front of each group stays where it is; the k-th "#" writes group k.
      out = line.substr(at, f.group[0] - at);
      size_t cursor = f.group[0];
      int k = 0;
      for (const Item& it : row.items) {
        if (it.kind == Item::Literal) {
          out += Written(it.text);
          continue;
        }
        out += line.substr(cursor, f.group[k] - cursor);
        if (it.kind == Item::Ref) {
          out += groupText(it.group);
        } else {
          for (const char16_t u : c.value) leave = leave || !Has(page, u);
          out += WithLineBreaks(c.value);
        }
        cursor = f.group[k] + f.size[k];
        ++k;
      }
      out += line.substr(cursor, end - cursor);
    }
    if (leave) {
      at += f.length;
      continue;
    }
    line.replace(at, f.length, out);
    at += out.size();
  }
  return line;
}

// ---- The run ----

std::string Root, InDir, OutDir;

std::string Encode(const Text& t, CyrPage page) {
  std::string s;
  for (const char16_t u : t) s += static_cast<char>(CyrPageByte(page, u));
  return s;
}

Text Decode(const std::string& s, CyrPage page) {
  Text t;
  for (const char b : s) t += CyrPageChar(page, static_cast<unsigned char>(b));
  return t;
}

std::string Shown(const Text& t) {
  std::string s;
  for (const char16_t u : t) {
    if (u == u'\r' || u == u'\n') {
      s += u == u'\r' ? "\\r" : "\\n";
    } else if (u < 128) {
      s += static_cast<char>(u);
    } else {
      char buf[12];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(u));
      s += buf;
    }
  }
  return "\"" + s + "\"";
}

std::string ShownBytes(const std::string& b) {
  std::string s;
  for (const char ch : b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned char>(ch));
    s += buf;
  }
  return s;
}

[[noreturn]] void Fail(const Case& c, const std::string& what) {
  static const char* const kPages[] = {"Windows-1251", "866", "KOI8-R", "Auto"};
  std::string lines, table;
  for (const Text& l : c.lines) lines += " " + Shown(l);
  for (const Row& r : c.rows) table += " [" + SearchCell(r) + " -> " + ReplaceCell(r) + "]";
  const std::string ends = std::string(c.lfEnds ? " (lines ending with LF)" : "") +
                           (c.finalLineEnd ? "" : " (no line end after the last)");
  static const char* const kLandings[] = {"nothing",           "the user's file",     "a file of mode 0444",
                                          "a link outside",    "a link inside",       "a link to no file",
                                          "a hard link outside", "a link to the input"};
  std::fprintf(stderr, "replace writes: %s file (written in %s) of%s%s, the variable %s, table%s%s, %s under the result's name: %s\n",
               kPages[static_cast<int>(c.page)], kPages[static_cast<int>(c.written)], lines.c_str(), ends.c_str(),
               Shown(c.value).c_str(), table.c_str(),
               c.esc >= 0 ? (", Esc at check " + std::to_string(c.esc)).c_str() : "", kLandings[c.landing], what.c_str());
  std::abort();
}

// A fresh start for each run, as an unattended replay of the command line has it.
void Fresh() {
  RestoreStartState();
  FreshFuzzState();
  InitSharedState();
  ResetContextStateForTests();
  SetRunEventInterval(std::chrono::milliseconds(0));
  SetLineEventInterval(std::chrono::milliseconds(0));
}

// Esc checks a run may take: a few for every character of the file and every line, for each row.
int CheckBound(const Case& c) {
  int chars = 8;
  for (const Text& l : c.lines) chars += static_cast<int>(l.size()) + 4;
  return 16 * chars * (static_cast<int>(c.rows.size()) + 2);
}

// ---- Where the result lands ----

const char* const kMine = "THE USER'S OWN FILE\r\n";
const char* const kOther = "ANOTHER FILE OF THE OUTPUT FOLDER\r\n";
const char* const kEarlier = "AN EARLIER FILE OF THAT NAME\r\n";
const std::string kNotPlaced = "(not placed)";

std::string Got(const std::string& path) {
  std::string bytes;
  return ReadWholeFile(path, bytes) ? bytes : std::string("(none)");
}

std::string TrashDir() { return std::string(std::getenv("XDG_DATA_HOME")) + "/Trash"; }

// What was laid under the result's name: the entry's own status (a link not followed), its
// bytes or the link's text.
struct TLaid {
  Landing kind = Landing::Absent;
  bool exists = false;
  struct stat st {};
  std::string bytes, link;
};

TLaid Lay(Landing kind) {
  const TByTheTargetsHand hand;
  std::error_code ec;
  for (const std::string& dir : {Root + "mine", TrashDir()}) std::filesystem::remove_all(dir, ec);
  // The results the earlier cases kept in the program folder.
  for (const auto& e : std::filesystem::directory_iterator(ProgramFile("."), ec))
    if (e.path().filename().string().rfind("a.txt.edited", 0) == 0) std::filesystem::remove(e.path(), ec);
  std::filesystem::create_directories(Root + "mine", ec);
  FuzzWrite(Root + "mine/a.txt", kMine);
  // Another file of the folder, where the folder is not emptied for the output.
  if (kind != Landing::Absent) FuzzWrite(OutDir + "other.txt", kOther);
  const std::string name = OutDir + "a.txt";
  switch (kind) {
    case Landing::UsersFile:
    case Landing::ReadOnly:
      FuzzWrite(name, kEarlier);
      if (kind == Landing::ReadOnly) ::chmod(name.c_str(), 0444);
      break;
    case Landing::LinkOut: std::filesystem::create_symlink("../mine/a.txt", name, ec); break;
    case Landing::LinkIn: std::filesystem::create_symlink("other.txt", name, ec); break;
    case Landing::Dangling: std::filesystem::create_symlink("../mine/later.txt", name, ec); break;
    case Landing::HardLink: std::filesystem::create_hard_link(Root + "mine/a.txt", name, ec); break;
    case Landing::LinkToInput: std::filesystem::create_symlink("../in/a.txt", name, ec); break;
    default: break;
  }
  TLaid laid;
  laid.kind = kind;
  laid.exists = ::lstat(name.c_str(), &laid.st) == 0;
  if (laid.exists && S_ISLNK(laid.st.st_mode)) laid.link = std::filesystem::read_symlink(name, ec).string();
  else if (laid.exists) laid.bytes = Got(name);
  return laid;
}

// Whether the desktop trash holds the laid entry whole: the link with its text, or the bytes.
bool InTrash(const TLaid& laid) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(TrashDir() + "/files", ec)) {
    if (S_ISLNK(laid.st.st_mode)) {
      if (e.is_symlink(ec) && std::filesystem::read_symlink(e.path(), ec).string() == laid.link) return true;
    } else if (!e.is_symlink(ec) && e.is_regular_file(ec) && Got(e.path().string()) == laid.bytes) {
      return true;
    }
  }
  return false;
}

// The bytes of the result under its name, or kNotPlaced with the entry as it was laid; fails the
// case where a byte outside the names the user gave changed, or a replaced entry is not in the
// trash whole.
std::string CheckLanding(const Case& c, const TLaid& laid) {
  const std::string name = OutDir + "a.txt";
  std::error_code ec;
  if (Got(Root + "mine/a.txt") != kMine) Fail(c, "the user's file outside the output folder was changed");
  if (laid.kind != Landing::Absent && Got(OutDir + "other.txt") != kOther)
    Fail(c, "another file of the output folder was changed");
  if (std::filesystem::exists(std::filesystem::symlink_status(Root + "mine/later.txt", ec)))
    Fail(c, "a file was made where a link of the output folder led");
  struct stat now {};
  const bool there = ::lstat(name.c_str(), &now) == 0;
  const bool placed = there && S_ISREG(now.st_mode) && (!laid.exists || now.st_ino != laid.st.st_ino);
  if (placed) {
    if (laid.kind == Landing::ReadOnly) Fail(c, "a file of mode 0444 was replaced");
    if (laid.exists && !InTrash(laid)) Fail(c, "what stood under the result's name is not in the trash whole");
    return Got(name);
  }
  if (there != laid.exists) Fail(c, "the entry under the result's name came or went, and no result is there");
  if (there && (now.st_ino != laid.st.st_ino || now.st_mode != laid.st.st_mode))
    Fail(c, "the entry under the result's name was changed, and no result is there");
  if (there && S_ISLNK(now.st_mode) && std::filesystem::read_symlink(name, ec).string() != laid.link)
    Fail(c, "the link under the result's name leads elsewhere");
  if (there && S_ISREG(now.st_mode) && Got(name) != laid.bytes) Fail(c, "the file under the result's name was written over");
  return kNotPlaced;
}

void RunCase(const Case& c) {
  Fresh();
  std::error_code ec;
  {
    const TByTheTargetsHand hand;
    for (const std::string& dir : {InDir, OutDir}) std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::create_directories(InDir, ec);
  std::filesystem::create_directories(OutDir, ec);
  const CyrPage written = CyrOf(c.written);
  std::string bytes;
  for (size_t k = 0; k < c.lines.size(); ++k)
    bytes += Encode(c.lines[k], written) + (k + 1 < c.lines.size() || c.finalLineEnd ? c.lfEnds ? "\n" : "\r\n" : "");
  FuzzWrite(InDir + "a.txt", bytes);
  const TLaid laid = Lay(static_cast<Landing>(c.landing));

  ActivateOutdirPage(0);
  OutdirOptions = TOutdirOptions{};
  OutdirOptions.Outdir = OutdirOptions.Rabdir = OutDir;
  // An output folder emptied first ("Создать дерево исходного каталога") takes whatever stands
  // there: an entry under the result's name is met by a flat output only.
  OutdirOptions.StructDir = laid.kind == Landing::Absent;
  SaveOutdirOptions(false);
  TPageSnapshot p;
  p.Page = 0;
  p.Input = InDir;
  p.Output = OutDir;
  p.Masks = "*.txt";
  p.InputCode = static_cast<int>(c.page);  // 0 Windows-1251, 1 866, 2 KOI8-R, 3 Auto
  p.Table.Titles = {"", "Поиск", "Замена", ""};
  p.Table.Rows.push_back({"", "<var>|*|", "#[q=\"" + WinText(c.value) + "\"]", ""});
  for (const Row& r : c.rows) p.Table.Rows.push_back({"", SearchCell(r), ReplaceCell(r), ""});

  // Unattended: a command-line replay whose run takes every find.
  ScriptParams = std::make_unique<TStringList>();
  ScriptRunning = true;
  ScriptStepCodes = std::to_string(StepReplaceAll);
  const int bound = CheckBound(c);
  FuzzUi->escAfter = c.esc >= 0 ? c.esc : bound;
  const bool started = StartPageRun(p, {});
  FreeEditRecWhenIdle();
  ScriptParams.reset();
  ScriptRunning = false;
  ScriptStepCodes.clear();
  const int checks = FuzzUi->escChecks;
  FuzzUi->escAfter = -1;
  FuzzUi->escChecks = 0;
  if (!started) Fail(c, "the run did not start");
  std::string protocol;
  ReadWholeFile(ProgramFile("_protoc.txt"), protocol);
  std::string now;
  ReadWholeFile(InDir + "a.txt", now);
  if (now != bytes) Fail(c, "the input was changed");
  // The result written is a plain file of its own under its name; else the entry stays as laid.
  const std::string landed = CheckLanding(c, laid);
  const bool wrote = landed != kNotPlaced;
  const std::string out = wrote ? landed : std::string();

  const bool escPressed = c.esc >= 0 && checks >= c.esc;
  if (!escPressed && checks >= bound)
    Fail(c, "the run did not end within " + std::to_string(bound) + " Esc checks (Esc stopped it)");

  // The code page the run read the file in.
  CyrPage read = CyrOf(c.page);
  if (c.page == Page::Auto) {
    const int verdict = DetectCodePageOfText(bytes);
    if (verdict == CodePageUndecided || verdict == CodePageUtf8) {
      if (wrote) Fail(c, "a file whose code page cannot be told was written: " + ShownBytes(out));
      const char* left = verdict == CodePageUtf8 ? "~~Файл в кодировке UTF-8 оставлен без изменений: a.txt"
                                                 : "~~Кодировка файла не определена, файл оставлен без изменений: a.txt";
      if (!escPressed && protocol.find(left) == std::string::npos)
        Fail(c, "the protocol does not say the file was left as it is");
      return;
    }
    read = verdict == CodePageDos ? CyrPage::Dos : verdict == CodePageKoi ? CyrPage::Koi : CyrPage::Win;
  }
  // The lines as the run reads them: a file that holds LF but no CR is a Linux text, whose lines
  // end with LF and go back with it; any other file's lines end with CR LF.
  const bool lf = bytes.find('\n') != std::string::npos && bytes.find('\r') == std::string::npos;
  const std::string end = lf ? "\n" : "\r\n";
  std::vector<std::string> lines;
  for (size_t at = 0; at < bytes.size();) {
    const size_t next = std::min(bytes.find(end, at), bytes.size());
    lines.push_back(bytes.substr(at, next - at));
    at = next + end.size();
  }
  const bool finalEnd = bytes.ends_with(end);
  std::string want;
  for (size_t k = 0; k < lines.size(); ++k) {
    const Text asRead = Decode(lines[k], read);
    const Text out = ModelLine(c, read, asRead);
    if (out.empty() && !asRead.empty()) continue;
    want += Encode(out, read) + (k + 1 < lines.size() || finalEnd ? end : "");
  }
  if (want == bytes || (escPressed && !wrote)) {
    // Nothing to change, or Esc stopped the run before the file was done: it stays as it was.
    if (wrote && out != bytes) Fail(c, "the file was written as " + ShownBytes(out) + ", the model changes nothing");
    return;
  }
  // A file of mode 0444 under the result's name keeps it from being written (checked above).
  if (!wrote && laid.kind == Landing::ReadOnly) return;
  if (!wrote) Fail(c, "the file was not written; the model's " + Shown(Decode(want, read)));
  if (out != want)
    Fail(c, "the file read in " + std::string(CyrPageName(read)) + " is " + Shown(Decode(out, read)) + " (" +
                ShownBytes(out) + "), the model's " + Shown(Decode(want, read)));
}

constexpr int kCasesPerInput = 8, kCasesWithBreaks = 4;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzRunFolder("writes");
  Root = ProgramFile("runs") + "/";
  InDir = Root + "in/";
  OutDir = Root + "out/";
  std::filesystem::create_directories(InDir);
  RestoreStartState();  // the first call keeps the start state, every later one puts it back
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  Bytes in(data, size);
  Bytes landings = Bytes::Generator(data, size, 0x6C616E64ull);
  const auto landed = [&landings](Case c) {
    c.landing = landings.Next(static_cast<int>(Landing::Count));
    return c;
  };
  for (int k = 0; k < kCasesPerInput; ++k) RunCase(landed(Read(in)));
  for (int k = 0; k < kCasesWithBreaks; ++k) RunCase(landed(ReadWithBreaks(in)));
  return 0;
}
