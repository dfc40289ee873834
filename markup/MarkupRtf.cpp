// The RTF writer of format resources and tables.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "foundation/CompilerAlarms.h"
#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/NumberSystems.h"
#include "foundation/StartState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "markup/MarkupExport.h"
#include "markup/MarkupExportDoc.h"
#include "markup/MarkupScan.h"
#include "markup/TableFile.h"
#include "markup/TableModel.h"

// While this hook is empty, Picture reports that the picture could not be inserted.
std::function<bool(const std::string& file, TExportPicture& picture)> ReadExportPicture;
const TKeptStartState kKeptForTests(ReadExportPicture);

namespace {

const char* const kCrLf = "\r\n";
constexpr int kTwipsPerPixel = 15;
// The paper width less both side margins set in HeaderEnd: 11906 - 1701 - 850 = 9355. At 15 twips
// a pixel that makes 623 whole pixels, the next constant, so both must follow a change of the
// margins.
constexpr int kTextWidthTwips = 9355;
constexpr int kTextWidthPixels = 623;
const char* const kParagraph = "\\pard\\plain \\qj\\fs24\\f0";

// The parameter is unsigned so that a byte such as 0xC4 prints as "c4"; a negative char would
// widen to ffffffc4 and be cut off by the buffer.
std::string Hex2(unsigned char c) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02x", c);
  return buf;
}

bool IsLatinLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// One character of text in RTF: "\", braces, letters and every byte from 0x80 up escaped.
std::string RtfChar(char c, bool blanksAsNbsp) {
  // Escaping plain letters too keeps them from running on into a control word written just before
  // them; "a" becomes \'61. The carriage return is dropped so that a CR LF pair gives a single
  // \par.
  const auto u = static_cast<unsigned char>(c);
  if (c == '\r') return std::string();
  if (c == '\n') return "\\par ";
  if (c == '\\') return "\\\\";
  if (c == '{' || c == '}' || IsLatinLetter(c) || u >= 0x80) return "\\'" + Hex2(u);
  if (c == ' ' && blanksAsNbsp) return "\\~";
  return std::string(1, c);
}

// A link address or bookmark name: what RTF itself needs escaped, letters stay. A double quote
// would end the quoted argument of the field instruction and let the rest of the address add
// switches of its own, so it is written as "%22", as a link address spells it; a bookmark name
// is written the same way, so a link to it still finds it.
std::string RtfName(const std::string& name) {
  std::string out;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\') out += "\\\\";
    else if (c == '"') out += "%22";
    else if (c == '{' || c == '}' || u >= 0x80) out += "\\'" + Hex2(u);
    else if (c != '\r' && c != '\n') out += c;
  }
  return out;
}

// Receives the pieces found by WalkInlineTags and collects them as RTF in out. The groups begun in
// Open are ended in Close, so both must treat a tag letter alike; letters other than i and b count
// as underline in both.
class TRtfSink : public TInlineSink {
 public:
  explicit TRtfSink(bool blanksAsNbsp) : blanks_(blanksAsNbsp) {}
  void Char(char c) override { out += RtfChar(c, blanks_); }
  void Nbsp(int n) override {
    for (int k = 0; k < n; ++k) out += "\\~";
  }
  void Open(char s) override { out += s == 'i' ? "{\\i " : s == 'b' ? "{\\b " : "{\\ul "; }
  void Close(char s) override { out += s == 'i' ? "\\i0 }" : s == 'b' ? "\\b0 }" : "\\ul0 }"; }
  void Break() override { out += "\\line "; }
  void Link(const std::string& kind, const std::string& name, const std::string& text, bool) override {
    // A link or bookmark without its own text shows its address or name.
    const std::string shown = text.empty() ? name : text;
    // The shown text gets a sink of its own, so tags inside it are converted too, and its blanks
    // become \~ whatever the outer sink does. The result is then wrapped by kind: "hp" links to an
    // address, "hm" jumps inside the document through the \l switch, and other kinds set a
    // bookmark.
    TRtfSink inner(true);
    WalkInlineTags(shown, inner, false, nullptr);
    if (kind == "hp")
      out += "{\\field{\\*\\fldinst { HYPERLINK \"" + RtfName(name) + "\" }}{\\fldrslt {\\cs15\\ul\\cf2 " + inner.out +
             "}}}";
    else if (kind == "hm")
      out += "{\\field{\\*\\fldinst { HYPERLINK  \\\\l \"" + RtfName(name) + "\" }}{\\fldrslt {\\cs15\\ul\\cf2 " +
             inner.out + "}}}";
    else
      out += "{\\*\\bkmkstart " + RtfName(name) + "}" + inner.out + "{\\*\\bkmkend " + RtfName(name) + "}";
  }

 private:
  bool blanks_;
};

// Table widths and offsets use this factor of about 14.92 twips a pixel, not kTwipsPerPixel: 100
// pixels give 1492.
int Twips(double pixels) { return static_cast<int>(std::lround(pixels * 0.026456 * 564)); }

// Leaves the outer {\rtf1 group open; Run and WriteTableRtf write the brace that ends it. The rest
// of the writer picks \f0 for running text and \f2 for fixed-pitch text.
std::string HeaderStart() {
  return std::string("{\\rtf1\\ansi\r\n{\\fonttbl\r\n{\\f0\\froman\\fcharset204\\fprq2Times New Roman;}\r\n") +
         "{\\f2\\fmodern\\fcharset204\\fprq1Courier New;}\r\n}\r\n";
}

// The title as \'xx escapes of its Windows-1251 bytes.
std::string HexTitle(const std::string& title) {
  std::string out;
  for (char c : title) out += "\\'" + Hex2(static_cast<unsigned char>(c));
  return out;
}

// The second closing brace ends the \info group opened by the caller, so this has to come right
// after the title.
std::string HeaderEnd() {
  return std::string("{\\author Korvix}}\r\n") +
         "\\paperw11906\\paperh16838\\margl1701\\margr850\\margt1134\\margb1134\r\n";
}

// The colour table starts with an empty entry, colour 0, which makes \cf2 the second colour
// listed, blue. Links written by TRtfSink depend on that position and on style \cs15, so
// reordering the colours would recolour them.
std::string DocumentHeader() {
  KORVIX_STRING_ALARMS_OFF  // GCC 12 misreads the moved temporary's buffer in this string sum
  return HeaderStart() +
         "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;\r\n"
         "\\red0\\green255\\blue0;\\red255\\green0\\blue255;\\red255\\green0\\blue0;\r\n"
         "\\red255\\green255\\blue0;\\red255\\green255\\blue255;\\red0\\green0\\blue128;\r\n"
         "\\red0\\green128\\blue128;\\red0\\green128\\blue0;\\red128\\green0\\blue128;\r\n"
         "\\red128\\green0\\blue0;\\red128\\green128\\blue0;\\red128\\green128\\blue128;\\red192\\green192\\blue192;}\r\n"
         "{\\stylesheet {\\*\\cs15 \\ul\\cf2 Hyperlink;}}\r\n"
         "{\\info{\\title " +
         HexTitle("Файл-структура") + "}\r\n" + HeaderEnd();
  KORVIX_STRING_ALARMS_ON
}

std::string TableHeader() { return HeaderStart() + "{\\info{\\title " + HexTitle("Файл-таблица") + "}\r\n" + HeaderEnd(); }

// A marker outside the item text: any liposit value but "out" puts it inside.
bool Outside(const TMarkupList& l) { return l.Posit.empty() || l.Posit == "out"; }

// Estimates the marker's width in twips. The extra character is the \~ that ListItem puts after
// the marker. With a one-character delimiter and MarkerLength 2 there are 4 characters: 400 twips
// for numbers, 480 for the capital numerals and letters of types 2 and 4. A marker inside the text
// needs no room.
int MarkerIndent(const TMarkupList& l) {
  if (!Outside(l)) return 0;
  const int chars = static_cast<int>(l.Delim.size()) + l.MarkerLength + 1;
  switch (l.Type) {
    case 2:
    case 4: return chars * 120;
    case 6:
    case 7:
    case 8: return 200;
    case 9:
    case -1: return 0;
    default: return chars * 100;
  }
}

// The marker of the counter in the list's style, as RTF text (without the delimiter).
std::string ListMarker(const TMarkupList& l, int& visible) {
  visible = 1;
  std::string m;
  switch (l.Type) {
    case 0: return "-";
    case 1: m = std::to_string(l.Counter); break;
    case 2: m = IntToRoman(l.Counter); break;
    case 3: m = LowerAscii(IntToRoman(l.Counter)); break;
    case 4: m = UpperAscii(IntToLatinLabel(l.Counter)); break;
    case 5: m = IntToLatinLabel(l.Counter); break;
    case 6: return "\\bullet ";
    case 7: return "\\u9642\\'3f";
    case 8: return "\\u9675\\'30";
    default: visible = 0; return std::string();
  }
  visible = static_cast<int>(m.size());
  std::string out;
  for (char c : m) out += RtfChar(c, false);
  return out;
}

// The hexadecimal digits of the bytes, a line break after every perLine bytes.
std::string HexLines(const std::string& bytes, int perLine) {
  static const char* const digits = "0123456789ABCDEF";
  std::string out;
  // Room for two digits a byte plus line breaks at 32 bytes a line. Another perLine changes only
  // how well the guess fits; zero or less gives one unbroken line.
  out.reserve(bytes.size() * 2 + bytes.size() / 32 * 2);
  int n = 0;
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    out += digits[u >> 4];
    out += digits[u & 15];
    if (perLine > 0 && ++n == perLine) {
      out += kCrLf;
      n = 0;
    }
  }
  return out;
}

// Converts the markup in one pass over the lines. prev_ tells whether a line continues the block
// before it, while pending_ holds RTF that must wait: outside lists the start of a paragraph,
// inside lists the end of the current item. lists_ is the stack of open lists, the innermost last.
class TRtfWriter : public TMarkupDocument {
 public:
  using TMarkupDocument::TMarkupDocument;
  void Run();

 private:
  std::string Inline(const std::string& text);
  // A blank for the line break before a line that continues a paragraph or list item.
  std::string Continued(const std::string& text) const;
  void Picture(const std::string& text);
  void ListOpen(const std::string& text);
  void ListHead(const std::string& text);
  void ListItem(const std::string& text);
  void ListClose();
  void FlushPending() {
    if (!pending_.empty()) Emit(pending_);
    pending_.clear();
  }

  std::string prev_;     // the tag of the previous block line
  std::string pending_;  // the paragraph start written before the block's next text
  bool inList_ = false, inPre_ = false;
  // A following paragraph, table or preformatted block ends the line of the last picture.
  bool picParOwed_ = false;
  std::vector<TMarkupList> lists_;
};

std::string TRtfWriter::Continued(const std::string& text) const {
  // The line break between two lines of a paragraph is a blank between their words (the lines
  // after a picture start a text of their own).
  if (line_ == 0 || prev_ == "[g]") return std::string();
  // RTF readers skip raw line breaks, so "one" followed by "two" would read as "onetwo" without
  // this blank. If either side already brings a blank or is empty, no second one is added.
  const std::string& before = lines_[line_ - 1];
  const bool blank = text.empty() || text[0] == ' ' || before.empty() || before.back() == ' ';
  return blank ? std::string() : " ";
}

std::string TRtfWriter::Inline(const std::string& text) {
  TRtfSink sink(false);
  std::string tag;
  // After a missing bracket the text converted so far is still returned and emitted by the caller;
  // Run looks at failed_ before it takes the next line.
  if (!WalkInlineTags(text, sink, true, &tag)) Fail(MissingBracketMessage(tag, lines_[line_]));
  return sink.out;
}

// For each line it finds the tag, decides whether the line continues the current block, and
// otherwise closes the old block and starts the new one. The order matters: paragraph ends owed by
// the previous block are written before the new block's own RTF.
void TRtfWriter::Run() {
  out_ = DocumentHeader();
  for (line_ = 0; line_ < lines_.size() && !failed_; ++line_) {
    const std::string& line = lines_[line_];
    if (IsBlankMarkupLine(line)) {
      // A table and a closed preformatted block already end with an empty paragraph of their own,
      // so blank lines after them add nothing. prev_ stays as it was, so untagged text after the
      // gap still belongs to the earlier block.
      if (prev_ != "[t]" && prev_ != "[/f]") {
        Emit("\\par");
        Emit("{\\par}");
      }
      continue;
    }
    std::string text;
    std::string tag = LineTag(line, inList_, text);
    // The item's end is still in pending_ here, so the added text lands in the same table cell or
    // paragraph as the item.
    if (inList_ && tag.empty()) {
      Emit("{" + Continued(line) + Inline(line) + "}");
      continue;
    }
    // The block before this line, also when a block of the same kind starts anew below.
    const std::string last = prev_;
    if (!inList_ && !tag.empty() && tag != "[/f]") {
      if (prev_ == "[p]" && tag == "[p]" && PrevLineText(lines_, line_) != "[p]") Emit("\\par");
      // A second block of the same kind starts anew.
      if (tag == prev_) prev_.clear();
    }
    if (tag.empty()) {
      // Untagged text becomes a paragraph at the start of the document, after a table or
      // preformatted block, and after the outermost list has closed. After a heading, paragraph or
      // picture the tag stays empty and the text simply continues.
      if (prev_.empty() || prev_ == "[t]" || prev_ == "[/f]" || (prev_ == "[/l]" && !inList_)) tag = "[p]";
      else if (inPre_) tag = "[f]";
    }
    const bool listTag = tag == "[l]" || tag == "[lh]" || tag == "[li]" || tag == "[/l]";
    // A repeated tag such as a second "[p]" does not end up here, since prev_ was cleared above.
    // List tags are exempt because two "[li]" lines in a row are two items. Preformatted lines
    // open with \par to keep their line breaks.
    if (tag.empty() || (tag == prev_ && !listTag)) {
      Emit(inPre_ ? "{\\par " + Inline(text) + "}" : "{" + Continued(text) + Inline(text) + "}");
      continue;
    }
    // A new block.
    if (prev_ == "[g]" && picParOwed_ && (tag == "[p]" || tag == "[t]" || tag == "[f]")) Emit("\\par");
    // A heading ends its paragraph before any new block, a second heading too.
    if (last == "[h]") Emit("\\par");
    if (tag == "[h]") {
      pending_ = "\\pard\\plain \\fs30\\f0";
    } else if (tag == "[p]") {
      // An empty paragraph line directly before a line with a short tag serves as spacing: it
      // gives one empty paragraph and no paragraph start.
      if (Trim(text).empty() && BeginsWithShortTag(NextLineText(lines_, line_, true)))
        Emit("{\\par}");
      else
        pending_ = kParagraph;
    } else if (tag == "[f]") {
      // After a paragraph two \par are needed, one to end it and one as the gap; otherwise the gap
      // is enough.
      pending_ = std::string(prev_ == "[p]" ? "\\par\r\n{\\par}\r\n" : "{\\par}\r\n") + "\\pard\\plain \\qj\\fs22\\f2";
      inPre_ = true;
    } else if (tag == "[/f]") {
      inPre_ = false;
      Emit("\\par");
      Emit("{\\par}");
      pending_.clear();
      text.clear();
    } else if (tag == "[t]") {
      // The text before the table ends its paragraph, or it would run into the first cell.
      if (prev_ == "[p]") Emit("\\par");
      pending_.clear();
      TTableModel table;
      // The body goes straight into out_ because it carries its own line breaks. If ReadTable
      // returns false, the block adds nothing and the loop goes on.
      if (ReadTable(text, table)) out_ += TableRtfBody(table, options_.CharWidth);
      text.clear();
    } else if (tag == "[g]") {
      Picture(text);
      // The handlers use up the text themselves; left in place, it could be written again as
      // paragraph text below.
      text.clear();
    } else if (tag == "[l]") {
      ListOpen(text);
      text.clear();
    } else if (tag == "[lh]") {
      ListHead(text);
      text.clear();
    } else if (tag == "[li]") {
      ListItem(text);
      text.clear();
    } else if (tag == "[/l]") {
      ListClose();
      text.clear();
    }
    prev_ = tag;
    // Inside a list pending_ is the end of the current item and must wait for possible
    // continuation lines, so it is written here only outside lists.
    if (!inList_ && !pending_.empty()) {
      Emit(pending_);
      if (!text.empty())
        Emit(inPre_ ? "{\\par " + Inline(text) + "}" : "{" + Inline(text) + "}");
      pending_.clear();
    }
  }
  // A list row or item still waiting for its end is ended.
  FlushPending();
  // Ends the {\rtf1 group opened by HeaderStart.
  Emit("}");
}

// Reads the parameters, loads the picture, then writes it either in the text line or as a floating
// shape. nextP matters throughout: when a "[p]" line follows, that paragraph brings its own start,
// so no closing text is written.
void TRtfWriter::Picture(const std::string& text) {
  const bool prevP = prev_ == "[p]";
  const bool nextP = StartsWithTag(NextLineText(lines_, line_, true), "[p]");
  std::string params, trailing;
  if (!TagParamText(text, params, trailing)) {
    Fail(MissingBracketMessage("[g]", lines_[line_]));
    return;
  }
  std::string goals;  // goal sizes and frame of the picture
  std::string shape = "{\\shp{\\*\\shpinst\r\n\\shpbxignore\\shpbyignore\\pvpara";
  std::string closing;
  TExportPicture picture;
  bool loaded = false, floating = false;
  int width = -1, height = -1;
  bool goalW = false, goalH = false;
  // Parameters take effect in the order written, so align calculates with the sizes known by then.
  for (const TTagParam& p : SplitTagParams(params)) {
    if (p.Blank) {
      if (p.Key == "align" && !nextP) closing = "{\\pard\\plain \\qj\\fs24\\f0  }";
      continue;
    }
    if (p.Key == "src") {
      const std::string file = ResolveMarkupFile(p.Value, options_.BaseDir);
      if (!FileExists(file)) {
        Fail(TranslateStr("Нет файла Картинки") + "\r\n" + p.Value);
        return;
      }
      if (!ReadExportPicture || !ReadExportPicture(file, picture) || picture.Bytes.empty()) {
        Fail(TranslateStr("Не удалось вставить Картинку") + "\r\n" + p.Value);
        return;
      }
      loaded = true;
      // A size given before src is kept, and one given after it overwrites the file's own size, so
      // an explicit size wins in either order.
      if (width < 0) width = picture.Width;
      if (height < 0) height = picture.Height;
    } else if (p.Key == "width" || p.Key == "height") {
      int v = 0;
      // The upper limit keeps the later product small enough for an int: 100000 * 15 is 1500000.
      if (!IsDigits(p.Value) || !ParseIntText(p.Value, v) || v > 100000) {
        Fail(ParamErrorMessage(p.Value));
        return;
      }
      const bool w = p.Key == "width";
      (w ? width : height) = v;
      (w ? goalW : goalH) = true;
      goals += (w ? "\\picwgoal" : "\\pichgoal") + std::to_string(v * kTwipsPerPixel);
    } else if (p.Key == "align") {
      const std::string v = LowerAscii(p.Value);
      const int w = std::max(width, 0), h = std::max(height, 0);
      floating = true;
      if (v.rfind("left", 0) == 0 || v.rfind("right", 0) == 0) {
        const bool left = v[0] == 'l';
        // What follows the word is the distance from that edge in pixels, 0 if absent. "left10"
        // with a width of 100 spans pixels 10 to 110, giving \shpleft150 and \shpright1650.
        const std::string digits = v.substr(left ? 4 : 5);
        int margin = 0;
        if (!digits.empty() && (!IsDigits(digits) || !ParseIntText(digits, margin) || margin > 100000)) {
          Fail(ParamErrorMessage(p.Value));
          return;
        }
        const int l = left ? margin : kTextWidthPixels + 1 - w - margin;
        const int r = left ? margin + w : kTextWidthPixels - margin;
        shape += std::string("\r\n") + (left ? "\\shpwr2\\shpwrk2" : "\\shpwr2\\shpwrk1") + "\\shptop0\\shpbottom" +
                 std::to_string(h * kTwipsPerPixel) + "\\shpleft" + std::to_string(l * kTwipsPerPixel) +
                 "\\shpright" + std::to_string(r * kTwipsPerPixel);
      } else if (v == "center") {
        // A width of 223 leaves (623 - 223) / 2 = 200 pixels on the left, so the shape runs from
        // 3000 to 6345 twips.
        const int l = (kTextWidthPixels - w) / 2;
        shape += std::string("\r\n") + (nextP ? "\\shpwr1" : "\\shpwr2\\shpwrk0") + "\\shptop0\\shpbottom" +
                 std::to_string(h * kTwipsPerPixel) + "\\shpleft" + std::to_string(l * kTwipsPerPixel) +
                 "\\shpright" + std::to_string((w + l) * kTwipsPerPixel);
      } else {
        // Any other value places the picture in the text line.
        floating = false;
      }
      if (!nextP) closing = floating ? kParagraph : "{\\pard\\plain \\fs24\\f0  }";
    } else if (p.Key == "border") {
      int v = 0;
      if (!IsDigits(p.Value) || !ParseIntText(p.Value, v)) {
        Fail(ParamErrorMessage(p.Value));
        return;
      }
      // The number chooses a frame style, not a width: 0 draws none, and values above 1 share one
      // style.
      if (v == 1) goals += "\\brdrs\\brdrhair\\piccropt-1\\piccropb-1\\piccropr-1\\piccropl-1";
      if (v > 1) goals += "\\brdrs\\brdrth\\piccropt-2\\piccropb-2\\piccropr-2\\piccropl-2";
    }
  }
  if (!loaded) {
    Fail(TranslateStr("Нет файла Картинки") + "\r\n");
    return;
  }
  // A size that was not given falls back to the file's own, so setting the width alone leaves the
  // height unscaled.
  if (!goalW) goals += "\\picwgoal" + std::to_string(picture.Width * kTwipsPerPixel);
  if (!goalH) goals += "\\pichgoal" + std::to_string(picture.Height * kTwipsPerPixel);
  goals += "\\picw" + std::to_string(width) + "\\pich" + std::to_string(height);
  // The format word has to come last, because the hexadecimal data follows it directly; its
  // trailing blank ends the control word.
  goals += picture.Jpeg ? "\\jpegblip " : "\\pngblip ";
  if (prevP) Emit("{\\par}");
  const std::string hex = HexLines(picture.Bytes, options_.HexLineBytes);
  if (!floating) {
    // In the text line (also when no alignment was given).
    Emit("{\\pard\\plain \\fs24\\f0  }{\\pard{\\pict" + goals);
    Emit(hex + "}}");
    picParOwed_ = true;
  } else {
    // The shape's groups are closed on the picture's own line, so the text after the picture
    // is body text, never hidden inside the shape.
    Emit(shape);
    Emit("{\\sp{\\sn pib}{\\sv{\\pict\r\n" + goals);
    // Five braces match the five open groups: \shp, \shpinst, \sp, \sv and \pict. The branch above
    // has just two open, \pard and \pict. A change to either opening must keep these counts equal.
    Emit(hex + "}}}}}");
    picParOwed_ = !nextP;
  }
  if (!nextP && !closing.empty()) Emit(closing);
  pending_.clear();
}

void TRtfWriter::ListOpen(const std::string& text) {
  inPre_ = false;
  if (lists_.empty() && prev_ == "[p]") Emit("\\par");
  // A nested list starts while the outer item still waits for its end. Writing that end first
  // keeps the new list out of the outer item's cell.
  FlushPending();
  std::string error;
  if (!ReadListTag(text, lines_[line_], lists_, error)) Fail(error);
  inList_ = true;
}

void TRtfWriter::ListHead(const std::string& text) {
  if (lists_.empty() || text.empty()) return;
  FlushPending();
  const TMarkupList& l = lists_.back();
  // The sizes are in half-points, so these are 13, 11 and 12 points; "l" wins if both letters are
  // present.
  const std::string size = l.HeadSize.find('l') != std::string::npos   ? "26"
                           : l.HeadSize.find('s') != std::string::npos ? "22"
                                                                       : "24";
  const int indent = static_cast<int>(lists_.size() - 1) * 400 + MarkerIndent(l);
  std::string open, close;
  for (const auto& [letter, on, off] : {std::tuple{'i', "\\i", "\\i0"}, {'b', "\\b", "\\b0"}, {'u', "\\ul", "\\ul0"}}) {
    if (l.HeadStyle.find(letter) == std::string::npos) continue;
    open += on;
    // Each end is put in front of the earlier ones, so styles are switched off in reverse order:
    // \i\b is undone by \b0\i0.
    close = off + close;
  }
  if (!open.empty()) open += " ";
  if (!close.empty()) close += " ";
  Emit("\\pard\\plain \\ql\\fs" + size + "\\f0\\li" + std::to_string(indent));
  Emit("{" + open + Inline(text) + close + "}");
  pending_ = "\\par";
}

// Writes the marker and text but leaves the item's end in pending_, so later untagged lines can
// still join it. Empty items are skipped without being counted. The counter goes up before the
// marker is made, so it must start one below the first number shown.
void TRtfWriter::ListItem(const std::string& text) {
  if (lists_.empty() || text.empty()) return;
  FlushPending();
  TMarkupList& l = lists_.back();
  ++l.Counter;
  int visible = 0;
  std::string marker = ListMarker(l, visible);
  const bool marked = l.Type >= 0 && l.Type <= 8;
  // A delimiter belongs only to the counted markers, types 1 to 5; the dash and the bullets go
  // without.
  const std::string delim = marked && l.Type != 0 && l.Type < 6 ? l.Delim : std::string();
  std::string delimRtf;
  for (char c : delim) delimRtf += RtfChar(c, false);
  const int indent = static_cast<int>(lists_.size() - 1) * 400 + MarkerIndent(l);
  if (marked && Outside(l)) {
    // An outside marker is laid out as a table row of its own with two cells, the marker
    // right-aligned in the first. At the second level, with type 1, a one-character delimiter and
    // MarkerLength 2, the edge is 400 + 400 = 800 twips.
    Emit("\\trowd\\lastrow\\cellx" + std::to_string(indent) + "\\cellx" + std::to_string(kTextWidthTwips));
    Emit("\\pard\\plain \\qr\\fs22\\f2\\intbl");
    Emit("{" + marker + delimRtf + "\\~}\\cell");
    Emit("\\pard\\plain \\ql\\fs24\\f0\\intbl");
    Emit("{" + Inline(text) + "}");
    pending_ = "\\cell\\row";
    return;
  }
  // Blanks in front right-align the marker in the fixed-pitch font: with MarkerLength 3, "7" gets
  // two and "12" gets one. Lists without a marker have visible 0 and get the full MarkerLength of
  // blanks.
  for (int k = visible; k < l.MarkerLength; ++k) marker = "\\~" + marker;
  if (marked) marker += delimRtf + "\\~";
  Emit("\\pard\\plain \\ql\\fs20\\f2");
  Emit("{" + marker + "}");
  Emit("\\pard\\plain \\fs24\\f0\\li" + std::to_string(indent));
  Emit("{" + Inline(text) + "}");
  pending_ = "\\par";
}

void TRtfWriter::ListClose() {
  if (lists_.empty()) return;
  // The last item's end must be written before its list is dropped. After an inner list closes,
  // inList_ stays true and further lines belong to the outer list.
  FlushPending();
  lists_.pop_back();
  inList_ = !lists_.empty();
}

std::string TitleLine(const TTableModel& t, const std::string& size, int indent) {
  std::string open, close;
  const std::tuple<TableFlag, const char*, const char*> styles[] = {
      {TableFlag::TitlBold, "\\b", "\\b0"}, {TableFlag::TitlItalic, "\\i", "\\i0"}, {TableFlag::TitlUnderline, "\\ul", "\\ul0"}};
  for (const auto& [flag, on, off] : styles) {
    if (!t.Flag(flag)) continue;
    open += on;
    close += off;
  }
  if (!open.empty()) open += " ";
  if (!close.empty()) close += " ";
  // The tab stop at indent together with \tab moves the title to the table's offset. Blanks are
  // kept as \~ so that runs of them survive. The paragraph end is left to the caller.
  return "\\pard\\plain \\fs" + size + "\\f0\\ql\\tx" + std::to_string(indent) + "\\tab\r\n{" + open +
         InlineTagsToRtf(t.TitleText(), true) + close + "}\r\n";
}

}  // namespace

// Returns the text converted up to the fault when a bracket is missing. error may be null and is
// written only on failure, so a caller that tests it must clear it first.
std::string InlineTagsToRtf(const std::string& text, bool blanksAsNbsp, std::string* error) {
  TRtfSink sink(blanksAsNbsp);
  std::string tag;
  if (!WalkInlineTags(text, sink, true, &tag) && error) *error = MissingBracketMessage(tag, text);
  return sink.out;
}

// Builds the table without document header or final brace, so that it can stand in a larger
// document as well as in one of its own. With TitlPlace set the title goes below the table,
// otherwise above; a blank title is left out.
std::string TableRtfBody(const TTableModel& t, int charWidth) {
  const std::string size = t.Flag(TableFlag::TitlSize) ? "20" : t.Flag(TableFlag::TitlSize1) ? "26" : "24";
  const int indent = Twips(static_cast<double>(t.OffsLeft()) * charWidth);
  const bool title = !Trim(t.TitleText()).empty();
  std::string out;
  if (title && !t.Flag(TableFlag::TitlPlace)) out += TitleLine(t, size, indent) + "\\par\r\n{\\par}\r\n";
  const std::string border = "\\brdrs\\brdrw10 ";
  for (int r = 0; r < t.RowCount(); ++r) {
    const bool last = r == t.RowCount() - 1;
    out += "\\trowd\\irow" + std::to_string(r) + kCrLf;
    if (last) out += std::string("\\lastrow") + kCrLf;
    out += "\\trgaph108\\trleft-108\r\n";
    out += "\\trbrdrt" + border + "\\trbrdrb" + border + kCrLf;
    out += "\\trbrdrl" + border + "\\trbrdrr" + border + kCrLf;
    out += "\\trbrdrh" + border + "\\trbrdrv" + border + kCrLf;
    out += "\\trautofit1\\clvertalt\r\n\\trpaddl108\\trpaddr108\\trpaddfl3\\trpaddft3\\trpaddfb3\\trpaddfr3\r\n";
    // The first FixedRows rows take their lines from the Fixed flags, the others from the plain
    // ones.
    const bool fixed = r < t.FixedRows();
    const bool horz = t.Flag(fixed ? TableFlag::FixedHorzLine : TableFlag::HorzLine);
    const bool vert = t.Flag(fixed ? TableFlag::FixedVertLine : TableFlag::VertLine);
    int sum = 0;
    for (int c = 0; c < t.ColCount(); ++c) {
      // \cellx wants the right edge of a cell, not its width, so widths are summed first and
      // rounded afterwards. Three columns of 10 pixels end at 149, 298 and 448 twips; adding
      // rounded widths would drift to 447.
      sum += t.ColWidth(c);
      std::string cell;
      // Inner rows get no bottom line, since the top line of the row below serves for it. The line
      // under the fixed rows therefore depends on the flag of the first ordinary row.
      if (horz) cell += "\\clbrdrt" + border + (last ? "\\clbrdrb" + border : std::string());
      if (vert) cell += "\\clbrdrl" + border + "\\clbrdrr" + border;
      out += cell + "\\cellx" + std::to_string(Twips(sum)) + kCrLf;
    }
    out += "\\pard \\plain \\fs" + size + "\\f0\\ql \\intbl \\trleft" + std::to_string(indent) + kCrLf;
    for (int c = 0; c < t.ColCount(); ++c) out += "{" + InlineTagsToRtf(t.Cell(c, r), false) + "\\cell }" + kCrLf;
    out += std::string("\\row") + kCrLf;
  }
  // \pard resets the in-table property, so the paragraph after it stands outside the table and
  // later text cannot join the last row.
  out += "\\pard\\par\r\n";
  if (title && t.Flag(TableFlag::TitlPlace)) out += TitleLine(t, size, indent) + "\\par\r\n";
  return out;
}

bool WriteTableRtf(const TTableModel& table, const std::string& file, bool newDocument, int charWidth) {
  KORVIX_STRING_ALARMS_OFF  // GCC 12 misreads the moved temporary's buffer in this string sum
  if (newDocument) return WriteExportFile(file, TableHeader() + TableRtfBody(table, charWidth) + "}\r\n");
  KORVIX_STRING_ALARMS_ON
  if (AppendToFile(file, TableRtfBody(table, charWidth))) return true;
  // errno must be read right after the failed append, before another call can change it.
  ReportFileNotWritten(file, errno);
  return false;
}

bool ExportMarkupToRtf(const std::vector<std::string>& lines, const std::string& file,
                       const TMarkupExportOptions& options) {
  // The writer keeps its block and list state across the whole run, so each export builds a new
  // one and calls Run once before Finish.
  TRtfWriter writer(lines, options);
  writer.Run();
  return writer.Finish(file);
}
