#pragma once
// What the RTF and HTML writers share: reading the lines of a format resource, the parameters
// of picture and list tags, and the walk over the inline tags of a text.
#include <string>
#include <vector>

// ---- Lines ----
// Nothing but blanks (or nothing at all).
bool IsBlankMarkupLine(const std::string& line);
// The line begins with the tag, letter case of Latin letters ignored.
bool StartsWithTag(const std::string& line, const char* tag);
// The first line after line i that is not empty (skipEmpty) or simply the next line; empty at
// the end.
std::string NextLineText(const std::vector<std::string>& lines, size_t i, bool skipEmpty);
// The line before line i; empty at the start.
std::string PrevLineText(const std::vector<std::string>& lines, size_t i);
// The line begins with "[", a character and "]" (a block tag of one letter).
bool BeginsWithShortTag(const std::string& line);
// A list line inside a list: "[l]", "[/l]", "[lh]" or "[li]" at its start.
bool IsListTagLine(const std::string& line);
// The tag of a line as the writers see it: a list line's tag up to its first "]" (inside a
// list), or one of "[h]" "[p]" "[t]" "[f]" "[g]" "[l]" "[/f]" (outside); lower case; empty
// when the line has none. rest receives the text after the tag.
std::string LineTag(const std::string& line, bool inList, std::string& rest);

// The lines with every "[/f]" that ends a line of a preformatted block (text before it, or the
// "[f]" that opened the block on the same line) put on a line of its own after that text, so
// the block ends there and the next line is read as what it is.
std::vector<std::string> PreformatEndsApart(const std::vector<std::string>& lines);

// ---- Tag parameters ----
struct TTagParam {
  std::string Key;    // lower case
  std::string Value;  // without its quotes and a trailing CR LF
  bool Blank = true;  // the value is empty or one blank
};
// Splits "key="value" key=value ..." at the blanks outside double quotes.
std::vector<TTagParam> SplitTagParams(const std::string& text);
// The parameters of "(" ... ")" at the start of text: the text between the "(" and the first
// ")" outside double quotes, and what follows that ")". False when the ")" is missing.
bool TagParamText(const std::string& text, std::string& params, std::string& trailing);
// "Нет закрывающей скобки в списке параметров тега " + tag + "(...):" + line break + line.
std::string MissingBracketMessage(const std::string& tag, const std::string& line);
// "Ошибка в задании параметра: " + value.
std::string ParamErrorMessage(const std::string& value);
// Reports an error of the export once (a message box of the error kind).
void ReportExportError(const std::string& text);
// A file name of a tag taken from the document's folder when it is not a full path.
std::string ResolveMarkupFile(const std::string& name, const std::string& baseDir);

// ---- Lists ----
// One open list of a document.
struct TMarkupList {
  int Type = -1;  // marker kind 0..9; -1: no markers (a definition list)
  std::string Delim = ".";
  std::string Posit;  // the liposit value; empty when none was given
  int MarkerLength = 3;
  int Counter = 0;
  std::string HeadStyle, HeadSize;  // lhstyle, lhsize
  std::string Url;                  // liurl
  bool UrlGiven = false;            // a liurl item was given, blank or not
};
// Reads the text of a list tag ("(" items ")") in the items' order: "type" opens a new list on
// lists (empty: no markers; else one digit), the other items set the values of the list this tag
// opened; a tag without a type opens a list without markers. False with the message (line is
// the whole markup line) at a missing ")" or a type that is not a digit; the list is then open.
bool ReadListTag(const std::string& text, const std::string& line, std::vector<TMarkupList>& lists,
                 std::string& error);

// ---- Inline tags ----
// Receives the parts of a text as the walk finds them; styles arrive balanced.
class TInlineSink {
 public:
  virtual ~TInlineSink() = default;
  // An ordinary character of the text (CR and LF included).
  virtual void Char(char c) = 0;
  // An entity reference the user typed ("&amp;", "&#8212;"); only HTML keeps them.
  virtual bool KeepsEntities() const { return false; }
  virtual void Entity(const std::string& text) { out += text; }
  // n non-breaking spaces (a space field "[" blanks "]").
  virtual void Nbsp(int n) = 0;
  // Style 'i', 'b' or 'u' on and off.
  virtual void Open(char style) = 0;
  virtual void Close(char style) = 0;
  // "[br]".
  virtual void Break() = 0;
  // A link ("hp", "hm") or a bookmark ("mr"): its address or name and its text (the raw text
  // after the first blank; empty when there is none). afterHash: a bookmark tag right after "#".
  virtual void Link(const std::string& kind, const std::string& name, const std::string& text, bool afterHash) = 0;
  std::string out;
};
// Walks the text: tags, space fields, links and characters go to the sink. Returns false (and
// the tag, "[hp]", "[hm]" or "[mr]", in badTag) at a link or bookmark tag without its closing
// bracket; what came before it has been given to the sink, and every style still open is closed.
bool WalkInlineTags(const std::string& text, TInlineSink& sink, bool links, std::string* badTag);
