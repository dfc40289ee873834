// The HTML writer of format resources and tables (Windows-1251 HTML 4.0).
#include <cerrno>
#include <cmath>

#include "foundation/CompilerAlarms.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/NumberSystems.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "markup/MarkupExport.h"
#include "markup/MarkupExportDoc.h"
#include "markup/MarkupScan.h"
#include "markup/TableFile.h"
#include "markup/TableModel.h"

namespace {

const char* const kCrLf = "\r\n";
// kParaOpen is cut from this string while the statics are set up, which goes in order of
// definition, so this one must stay above it and keep ending in the two characters "'>".
const std::string kParaStart = "<p class=MsoNormal style='text-autospace:none'>";
// The paragraph start without its closing "'>", for a style to be added.
const std::string kParaOpen = kParaStart.substr(0, kParaStart.size() - 2);
// An empty paragraph collapses in a browser; the non-breaking space gives it the height of a line.
const char* const kEmptyPara = "&nbsp;</p>";

std::string EscapeChar(char c) {
  switch (c) {
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '&': return "&amp;";
    default: return std::string(1, c);
  }
}

// A text as an attribute value between double quotes.
std::string Attr(const std::string& text) {
  std::string out;
  // A double quote would end the value, so it is escaped here and not in EscapeChar, where plain
  // text may keep it. Line breaks are dropped, and "a=1&b=2" becomes "a=1&amp;b=2", which a
  // browser reads back as it was.
  for (char c : text) out += c == '"' ? std::string("&quot;") : c == '\r' || c == '\n' ? std::string() : EscapeChar(c);
  return out;
}

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) out += EscapeChar(c);
  return out;
}

// Gathers the HTML of one text in out: WalkInlineTags takes the text apart and calls these methods
// in the order of its pieces, and the caller reads out when the walk has ended.
class THtmlSink : public TInlineSink {
 public:
  explicit THtmlSink(bool blanksAsNbsp) : blanks_(blanksAsNbsp) {}
  void Char(char c) override {
    // Dropping the carriage return makes a CR LF pair one "<br>", given by its line feed.
    if (c == '\r') return;
    if (c == '\n') out += "<br>";
    else if (c == ' ' && blanks_) out += "&nbsp;";
    else out += EscapeChar(c);
  }
  bool KeepsEntities() const override { return true; }
  void Nbsp(int n) override {
    for (int k = 0; k < n; ++k) out += "&nbsp;";
  }
  void Open(char s) override { out += std::string("<") + (s == 'u' ? 'u' : s) + ">"; }
  void Close(char s) override { out += std::string("</") + s + ">"; }
  void Break() override { out += "<br>"; }
  void Link(const std::string& kind, const std::string& name, const std::string& text, bool afterHash) override {
    // The link's text is walked into a sink of its own, so its inline tags are converted and the
    // result can be set whole inside the anchor. Without a text the name is shown: "hp" with the
    // name "a.htm" gives <a href="a.htm">a.htm</a>.
    THtmlSink inner(blanks_);
    // In this case no anchor is made: the name and the text go out as ordinary text with a blank
    // between them.
    if (kind == "mr" && afterHash) {
      WalkInlineTags(text.empty() ? name : name + " " + text, inner, false, nullptr);
      out += inner.out;
      return;
    }
    WalkInlineTags(text.empty() ? name : text, inner, false, nullptr);
    // "hp" leads to an address and "hm" to a bookmark of the same page, hence its "#"; what
    // remains sets the bookmark itself.
    if (kind == "hp") out += "<a href=\"" + Attr(name) + "\">" + inner.out + "</a>";
    else if (kind == "hm") out += "<a href=\"#" + Attr(name) + "\">" + inner.out + "</a>";
    else out += "<a name=\"" + Attr(name) + "\">" + inner.out + "</a>";
  }

 private:
  bool blanks_;
};

// The rules stand inside an HTML comment so that a reader without style sheets does not show them
// as text. The class defined here is the one the paragraphs name, so its name must change in both
// places.
std::string StyleBlock(const std::string& fontSize) {
  KORVIX_STRING_ALARMS_OFF  // GCC 12 misreads the moved temporary's buffer in this string sum
  return std::string("<style>\r\n<!--\r\n/* Style Definition */\r\np.MsoNormal\r\n     {margin:0cm;\r\n") +
         "     margin-bottom:.0001pt;\r\n     font-size:" + fontSize + ";\r\n" +
         "     font-family:\"Times New Roman\";\r\n     text-align:\"justify\";}\r\n/* Page Definition */\r\n" +
         "@page Section1\r\n     {size:595.3pt 792.0pt;\r\n     margin:2.0cm 42.5pt 2.0cm 3.0cm;}\r\n" +
         "div Section1;\r\n      {page:Section1;}\r\n-->\r\n</style>\r\n";
  KORVIX_STRING_ALARMS_ON
}

// The sink passes letters on byte for byte, so this charset has to match the code page of the
// source text.
const char* const kMeta = "<meta http-equiv=Content-Type content=\"text/html; charset=windows-1251\">\r\n";

std::string DocumentHeader() {
  KORVIX_STRING_ALARMS_OFF  // GCC 12 misreads the moved temporary's buffer in this string sum
  return std::string("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\">\r\n<html>\r\n<head>\r\n") + kMeta +
         "<title>Файл-структура</title>\r\n" + StyleBlock("12.0pt") + "</head>\r\n\r\n" +
         "<body link=\"blue\" vlink=\"maroon\" lang=RU style='text-justify-trim:punctuation'>\r\n" +
         "<div class=Section1>\r\n";
  KORVIX_STRING_ALARMS_ON
}

std::string TableFontSize(const TTableModel& t) {
  // TitlSize is asked first and wins when both flags are set.
  return t.Flag(TableFlag::TitlSize) ? "10.0pt" : t.Flag(TableFlag::TitlSize1) ? "14.0pt" : "12.0pt";
}

std::string TableHeader(const TTableModel& t) {
  return std::string("<html>\r\n<head>\r\n") + kMeta + "<title>Файл-структура</title>\r\n" +
         StyleBlock(TableFontSize(t)) + "</head>\r\n\r\n" +
         "<body lang=RU style='text-justify-trim:punctuation'>\r\n<div class=Section1>\r\n";
}

// Closes the div, body and html elements that both DocumentHeader and TableHeader leave open; a
// change in their nesting must be matched here.
const char* const kDocumentEnd = "</div>\r\n</body>\r\n</html>\r\n";

// Must choose the same element as ListOpen: below 0 a definition list, 0 to 5 an ordered one,
// above 5 an unordered one.
const char* ListCloseTag(const TMarkupList& l) { return l.Type < 0 ? "</dl>" : l.Type <= 5 ? "</ol>" : "</ul>"; }

// The list-style word of the list's markers.
std::string TypeWord(const TMarkupList& l) {
  // Type is the index, so it must lie from 0 to 9 here. The trailing blanks part these words from
  // those ListOpen adds, which trims the sum.
  static const char* const words[] = {"none ",        "decimal ",     "upper-roman ", "lower-roman ", "upper-alpha ",
                                      "lower-alpha ", "disc ",        "square ",      "circle ",      "none "};
  if (l.Type < 0) return std::string();
  // HTML numbers its items with a full stop. For another delimiter, as in "1)", ListItem writes
  // the marker itself, and "none" keeps the browser from adding a second one.
  if (l.Type >= 1 && l.Type <= 5 && l.Delim != ".") return "none ";
  return words[l.Type];
}

// Walks the lines once and writes each block as it is met, so what a line means depends on the
// state kept below. Run comes first and Finish after it.
class THtmlWriter : public TMarkupDocument {
 public:
  using TMarkupDocument::TMarkupDocument;
  void Run();

 private:
  std::string Inline(const std::string& text, bool blanksAsNbsp = false);
  void Paragraph(const std::string& text);
  void Picture(const std::string& text);
  void ListOpen(const std::string& text);
  void ListHead(const std::string& text);
  void ListItem(const std::string& text);
  void ListClose();
  // Two blanks for each level below the first: three open lists give four. The test for no list
  // keeps the unsigned size from wrapping round below zero.
  std::string Indent() const { return std::string(lists_.empty() ? 0 : 2 * (lists_.size() - 1), ' '); }

  std::string prev_;           // the tag of the previous block line
  std::string pendingClose_;   // written before the next new block ("</h3>")
  // inList_ follows lists_: ListOpen sets it, and ListClose clears it with the last list.
  // lastPicture_ tells whether the latest tagged line outside a list was a picture.
  bool inList_ = false, inPre_ = false, lastPicture_ = false;
  // The open lists, the innermost last; items and heads belong to that one.
  std::vector<TMarkupList> lists_;
};

std::string THtmlWriter::Inline(const std::string& text, bool blanksAsNbsp) {
  THtmlSink sink(blanksAsNbsp);
  std::string tag;
  // The message quotes the current line, so line_ must still stand on it. What was converted up to
  // the bad tag is returned and written, and the loop in Run ends after this line.
  if (!WalkInlineTags(text, sink, true, &tag)) Fail(MissingBracketMessage(tag, lines_[line_]));
  return sink.out;
}

void THtmlWriter::Paragraph(const std::string& text) {
  // Without text of its own the paragraph is either filled with a non-breaking space or just
  // opened, so that the untagged line after it supplies the content.
  if (!Trim(text).empty())
    Emit(kParaStart + Inline(text));
  else if (BeginsWithShortTag(NextLineText(lines_, line_, true)))
    Emit(kParaStart + kEmptyPara);
  else
    Emit(kParaStart);
}

void THtmlWriter::Run() {
  out_ = DocumentHeader();
  for (line_ = 0; line_ < lines_.size() && !failed_; ++line_) {
    const std::string& line = lines_[line_];
    // Blank lines count only in preformatted text. Elsewhere they are passed over without touching
    // prev_, so they do not end a block.
    if (IsBlankMarkupLine(line) && !inPre_) continue;
    std::string text;
    std::string tag = LineTag(line, inList_, text);
    // An untagged line in a list goes on with the item before it and must not reach the rules
    // below, which could make a paragraph of it.
    if (inList_ && tag.empty()) {
      Emit(Inline(line));
      continue;
    }
    if (!inList_) {
      // A "[br]" after a picture, before a paragraph, another "[br]" or a blank line, moves what
      // follows below a picture set at the side; a plain "<br>" would go on beside it.
      if (line == "[br]" && lastPicture_) {
        const std::string next = NextLineText(lines_, line_, false);
        if (StartsWithTag(next, "[p]") || next == "[br]" || IsBlankMarkupLine(next)) {
          Emit("<br clear=\"all\">");
          continue;
        }
      }
      if (!tag.empty()) lastPicture_ = tag == "[g]";
    }
    if (tag.empty()) {
      // An untagged line starts a paragraph at the top of the document and after a table, a
      // preformatted block or a list, since nothing is open there to take it. In other places the
      // tag stays empty and the line joins the current block.
      if (prev_.empty() || prev_ == "[t]" || prev_ == "[/f]" || (prev_ == "[/l]" && !inList_)) tag = "[p]";
      else if (inPre_) tag = "[f]";
    }
    // Lists, tables and pictures always start anew, also right after one of their kind.
    const bool always = tag == "[l]" || tag == "[lh]" || tag == "[li]" || tag == "[/l]" || tag == "[t]" || tag == "[g]";
    // A repeated tag goes on with its block: "[h]One" and "[h]Two" give a single h3 with two
    // lines. "[p]" is the exception and starts a new paragraph.
    if (tag.empty() || (tag == prev_ && !always)) {
      if (tag == "[p]") {
        Paragraph(text);
        continue;
      }
      const std::string s = Inline(text);
      // An empty line shows only in preformatted text, so elsewhere it is not written.
      if (!s.empty() || inPre_) Emit(s);
      continue;
    }
    // A new block.
    if (!pendingClose_.empty() && pendingClose_ != "</p>") Emit(pendingClose_);
    pendingClose_.clear();
    if (tag == "[h]") {
      Emit("<h3 align=\"left\">" + Inline(text, true));
      // The heading is left open because untagged lines after it still belong to it; the next new
      // block or the end of the document closes it.
      pendingClose_ = "</h3>";
    } else if (tag == "[p]") {
      Paragraph(text);
    } else if (tag == "[f]") {
      Emit("<pre>");
      inPre_ = true;
      if (!text.empty()) Emit(Inline(text));
    } else if (tag == "[/f]") {
      // A "[/f]" with no open block writes nothing, so the pre elements stay balanced.
      if (inPre_) Emit("</pre>");
      inPre_ = false;
    } else if (tag == "[t]") {
      TTableModel table;
      // An unreadable table does not set failed_: the reader has reported it, and the walk goes on
      // without it.
      if (ReadTable(text, table)) out_ += TableHtmlBody(table, options_.CharWidth);
    } else if (tag == "[g]") {
      Picture(text);
    } else if (tag == "[l]") {
      ListOpen(text);
    } else if (tag == "[lh]") {
      ListHead(text);
    } else if (tag == "[li]") {
      ListItem(text);
    } else if (tag == "[/l]") {
      ListClose();
    }
    const bool noText = Trim(text).empty();
    // An empty block right after a paragraph, such as a bare "[/f]", leaves a blank line in the
    // page, but not next to a table.
    if (noText && prev_ == "[p]" && tag != "[f]" && tag != "[g]" && !always &&
        !StartsWithTag(PrevLineText(lines_, line_), "[t]") && !StartsWithTag(NextLineText(lines_, line_, false), "[t]"))
      Emit(kParaStart + kEmptyPara);
    // Set last, since the tests above need the block before this one. Continued lines skip it, the
    // block being the same.
    prev_ = tag;
  }
  // Whatever is still open is closed.
  if (!pendingClose_.empty() && pendingClose_ != "</p>") Emit(pendingClose_);
  // This part also runs after an error has ended the loop, so a document cut short is still
  // closed. ListClose takes one list off at a call, the innermost first, which ends the loop
  // below.
  if (inPre_) Emit("</pre>");
  while (!lists_.empty()) ListClose();
  out_ += kDocumentEnd;
}

void THtmlWriter::Picture(const std::string& text) {
  std::string params, trailing;
  if (!TagParamText(text, params, trailing)) {
    Fail(MissingBracketMessage("[g]", lines_[line_]));
    return;
  }
  // The parameters become attributes of the img element in their order; align also decides what
  // stands around the picture and where the text after the tag goes.
  std::string attrs, prefix;
  bool centre = false, dropTrailing = false, trailingBefore = false;
  for (const TTagParam& p : SplitTagParams(params)) {
    if (p.Blank) continue;
    // A key that is no attribute name could break the element: it is left out.
    if (p.Key.empty() || p.Key.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_") != std::string::npos)
      continue;
    if (p.Key == "align") {
      const std::string v = LowerAscii(p.Value);
      if (v == "center") {
        // An img has no centred alignment of its own, so a div around it does the work.
        centre = dropTrailing = true;
      } else if (v == "left" || v == "right") {
        prefix = kParaStart;
        dropTrailing = true;
      } else if (v.rfind("left", 0) == 0 || v.rfind("right", 0) == 0) {
        const bool left = v[0] == 'l';
        const std::string digits = v.substr(left ? 4 : 5);
        // The rest of the value goes into the style unescaped, so just digits may pass: "left20"
        // leaves "20", while "leftside" is reported. The element is then written with the
        // attributes gathered so far.
        if (!IsDigits(digits)) {
          Fail(ParamErrorMessage(p.Value));
          break;
        }
        attrs += std::string("align=\"") + (left ? "left" : "right") + "\" style=\"margin-" + (left ? "left:" : "right:") +
                 digits + "\" ";
        // The align attribute is already written together with its style; going on would write it
        // a second time.
        continue;
      } else if (v == "top" || v == "middle" || v == "bottom") {
        // With these three values the text after the tag is set before the picture.
        trailingBefore = true;
      }
    }
    attrs += p.Key + "=\"" + Attr(p.Value) + "\" ";
  }
  // Converted even when it will be dropped, so a tag without its bracket in it is still reported.
  const std::string after = Inline(trailing);
  std::string element = prefix + (trailingBefore ? after : std::string()) + "<img " + attrs + ">" +
                        (dropTrailing ? std::string() : after);
  if (centre) element = "<div align=\"center\">\r\n" + element + "\r\n</div>";
  Emit(element);
}

void THtmlWriter::ListOpen(const std::string& text) {
  std::string error;
  const bool ok = ReadListTag(text, lines_[line_], lists_, error);
  inList_ = true;
  // Relies on ReadListTag having put a list on the stack even when it returns false: the opening
  // tag is written after an error too, and the end of Run closes it.
  const TMarkupList& l = lists_.back();
  if (!ok) {
    Fail(error);
  } else if (l.Type == 9 && l.UrlGiven && l.Url.empty()) {
    Fail(TranslateStr("Нет файла для маркера: ") + "liurl");
  }
  // The opening tag, once the items are read.
  std::string words = TypeWord(l);
  // Type 9 with the address "a.gif" and Posit "ins" gives "none url(a.gif) inside".
  if (!l.Url.empty()) words += l.Type == 9 ? "url(" + l.Url + ") " : "none ";
  if (l.Posit == "ins") words += "inside ";
  if (l.Posit == "out") words += "outside ";
  words = Trim(words);
  const std::string style = words.empty() ? std::string() : "style=\"list-style: " + Attr(words) + "\"";
  Emit(Indent() + (l.Type < 0 ? "<dl>" : std::string(l.Type <= 5 ? "<ol " : "<ul ") + style + ">"));
}

void THtmlWriter::ListHead(const std::string& text) {
  if (lists_.empty() || text.empty()) return;
  const TMarkupList& l = lists_.back();
  std::string open, close;
  if (l.HeadSize.find('l') != std::string::npos) {
    open += "<font size=+1>";
    close = "</font>";
  } else if (l.HeadSize.find('s') != std::string::npos) {
    open += "<font size=-1>";
    close = "</font>";
  }
  for (char s : {'i', 'b', 'u'}) {
    if (l.HeadStyle.find(s) == std::string::npos) continue;
    open += std::string("<") + s + ">";
    // Closing tags are put in front so that they mirror the opening ones: size "l" with style "ib"
    // opens font, i, b and closes b, i, font.
    close = std::string("</") + s + ">" + close;
  }
  Emit(Indent() + "<lh>" + kParaStart + open + Inline(text) + close);
}

void THtmlWriter::ListItem(const std::string& text) {
  if (lists_.empty() || text.empty()) return;
  TMarkupList& l = lists_.back();
  // Counted for every type before the number is used; an item without text has returned above and
  // takes no number.
  ++l.Counter;
  const std::string indent = Indent();
  if (l.Type < 0) {
    Emit(indent + "<dd>" + kParaStart + Inline(text));
  } else if (l.Type == 0) {
    Emit(indent + "<dd>" + kParaOpen + "; text-indent:-60px'>" + "-&nbsp;&nbsp;&nbsp;" + Inline(text));
  } else if (l.Type <= 5 && l.Delim != ".") {
    // The marker is written as text when the browser cannot number with this delimiter, so the
    // count comes from Counter and not from the li element.
    std::string marker = l.Type == 1   ? std::to_string(l.Counter)
                         : l.Type == 2 ? IntToRoman(l.Counter)
                         : l.Type == 3 ? LowerAscii(IntToRoman(l.Counter))
                         : l.Type == 4 ? UpperAscii(IntToLatinLabel(l.Counter))
                                       : IntToLatinLabel(l.Counter);
    std::string padded;
    // Pads on the left to MarkerLength; a marker already that long gets nothing. In the
    // fixed-width font the delimiters then stand under one another: 7 with length 2 and ")" gives
    // one blank and "7)".
    for (size_t k = marker.size(); k < static_cast<size_t>(l.MarkerLength); ++k) padded += "&nbsp;";
    const std::string font = "<font face=Courier size=2>" + padded + marker + Escape(l.Delim) + " " + "</font>";
    if (l.Posit != "ins") {
      // Ten pixels for each character of marker and delimiter: length 2 with ")" gives (1 + 2) *
      // 10 = 30. The first line is drawn back by that much, so the marker hangs left of the text;
      // with "ins" it stays inside.
      const size_t width = (l.Delim.size() + static_cast<size_t>(l.MarkerLength)) * 10;
      Emit(indent + "<li>" + kParaOpen + "; text-indent:-" + std::to_string(width) + "px'>" + font);
    } else {
      Emit(indent + "<li>" + kParaStart + font);
    }
    Emit(Inline(text));
  } else {
    Emit(indent + "<li>" + kParaStart + Inline(text));
  }
}

void THtmlWriter::ListClose() {
  if (lists_.empty()) return;
  // Written before the list is taken off, as both the indent and the closing tag depend on it.
  // With an outer list still open, inList_ stays true.
  Emit(Indent() + ListCloseTag(lists_.back()));
  lists_.pop_back();
  inList_ = !lists_.empty();
}

// The borders of a table cell.
std::string CellBorders(bool horz, bool vert, bool lastRow, bool lastCol) {
  const std::string line = "solid windowtext 1.0pt;";
  // The style's opening quote is put here and its closing one by TableHtmlBody after the padding,
  // so the two must be changed together.
  std::string b = "'";
  // A cell draws its top and left lines; bottom and right come in the last row and column alone.
  // Neighbours thus share one line instead of drawing two side by side.
  b += horz ? "border-top:" + line + (lastRow ? "border-bottom:" + line : std::string("border-bottom:none;"))
            : std::string("border-top:none;border-bottom:none;");
  b += vert ? "border-left:" + line + (lastCol ? "border-right:" + line : std::string("border-right:none;"))
            : std::string("border-left:none;border-right:none;");
  return b;
}

// The title is a table of its own whose first cell is as wide as the left margin, so the title
// starts where the table's first column does.
std::string TitleBlock(const TTableModel& t, int indent) {
  std::string open, close;
  if (t.Flag(TableFlag::TitlBold)) {
    open += "<b>";
    close = "</b>" + close;
  }
  if (t.Flag(TableFlag::TitlItalic)) {
    open += "<i>";
    close = "</i>" + close;
  }
  return "<table cellspacing=0 cellpadding=0 hspace=0 vspace=0>\r\n <tr>\r\n  <td width=" + std::to_string(indent) +
         ">&nbsp;</td>\r\n" +
         "  <td valign=top align=left style='padding-top:0cm;padding-right:0cm;padding-bottom:0cm;padding-left:0cm'>\r\n" +
         "<p class=MsoNormal>" + open + "<span style='font-size:" + TableFontSize(t) + "'>\r\n" +
         InlineTagsToHtml(t.TitleText(), true) + "\r\n</span>" + close + "</p>\r\n  </td>\r\n </tr>\r\n</table>\r\n";
}

}  // namespace

std::string InlineTagsToHtml(const std::string& text, bool blanksAsNbsp, std::string* error) {
  THtmlSink sink(blanksAsNbsp);
  std::string tag;
  // Unlike the writer's Inline this reports nothing itself: the message goes to error when the
  // caller gave one, and the text up to the bad tag is returned either way.
  if (!WalkInlineTags(text, sink, true, &tag) && error) *error = MissingBracketMessage(tag, text);
  return sink.out;
}

std::string TableHtmlBody(const TTableModel& t, int charWidth) {
  // The margin is counted in blank characters: 3 of them at 8 pixels give 24.
  const int indent = static_cast<int>(std::lround(static_cast<double>(t.OffsLeft()) * charWidth));
  const bool title = !Trim(t.TitleText()).empty();
  KORVIX_STRING_ALARMS_OFF  // GCC 12 misreads the moved temporary's buffer in this string sum
  const std::string emptyPara = std::string("<p class=MsoNormal>") + kEmptyPara + kCrLf;
  KORVIX_STRING_ALARMS_ON
  std::string out;
  // The title stands above the table here, or below it at the end when TitlPlace is set; one of
  // blanks alone is left out with its spacing paragraph.
  if (title && !t.Flag(TableFlag::TitlPlace)) out += TitleBlock(t, indent) + emptyPara;
  out += "<table cellspacing=0 cellpadding=0>\r\n";
  for (int r = 0; r < t.RowCount(); ++r) {
    // The fixed rows at the top have line flags of their own, so a head can be ruled while the
    // body is not.
    const bool fixed = r < t.FixedRows();
    const bool horz = t.Flag(fixed ? TableFlag::FixedHorzLine : TableFlag::HorzLine);
    const bool vert = t.Flag(fixed ? TableFlag::FixedVertLine : TableFlag::VertLine);
    // This extra cell without borders opens the row and makes the left margin; it is not a column
    // of the model.
    out += " <tr>\r\n  <td width=" + std::to_string(indent) + ">&nbsp;</td>\r\n";
    for (int c = 0; c < t.ColCount(); ++c) {
      const std::string& cell = t.Cell(c, r);
      out += "<td width=" + std::to_string(t.ColWidth(c)) + " valign=top style=" +
             CellBorders(horz, vert, r == t.RowCount() - 1, c == t.ColCount() - 1) + "padding:0cm 5.4pt 0cm 5.4pt'>\r\n";
      out += "<p class=MsoNormal>\r\n" + (cell.empty() ? std::string("&nbsp;") : InlineTagsToHtml(cell, false)) +
             "\r\n</p>\r\n  </td>\r\n";
    }
    out += " </tr>\r\n";
  }
  out += "</table>\r\n";
  if (title && t.Flag(TableFlag::TitlPlace)) out += emptyPara + TitleBlock(t, indent);
  return out;
}

bool WriteTableHtml(const TTableModel& table, const std::string& file, bool newDocument, int charWidth) {
  KORVIX_STRING_ALARMS_OFF  // GCC 12 misreads the moved temporary's buffer in this string sum
  if (newDocument) return WriteExportFile(file, TableHeader(table) + TableHtmlBody(table, charWidth) + kDocumentEnd);
  KORVIX_STRING_ALARMS_ON
  if (AppendToFile(file, TableHtmlBody(table, charWidth))) return true;
  // errno must be read before another call can change it. The branch for a new document needs no
  // report here, since WriteExportFile makes its own.
  ReportFileNotWritten(file, errno);
  return false;
}

bool ExportMarkupToHtml(const std::vector<std::string>& lines, const std::string& file,
                        const TMarkupExportOptions& options) {
  // The writer keeps a reference to options, not a copy, so they must live until Finish has
  // returned.
  THtmlWriter writer(lines, options);
  writer.Run();
  return writer.Finish(file);
}
