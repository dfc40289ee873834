// Laid-out lines of a paragraph: tokens filled into lines of a width, full lines justified by
// widening their gaps from the right, words hyphenated at the line end, centred and aligned lines,
// leaders and forced breaks.
#include "typeset/SpecLineBreak.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "foundation/Hyphenation.h"
#include "foundation/TextHelpers.h"
#include "typeset/MathLayout.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"

namespace {

bool IsFormula(const SpecToken& t) { return t.OpenTags == "[s]"; }
bool IsColourTagAlone(const std::string& text) {
  if (!StartsWith(text, "[cl](")) return false;
  const size_t close = text.find(')');
  return close == text.size() - 1 || (close != std::string::npos && text.substr(close + 1) == "[ml]");
}

// The opening and closing tags of a style code; for the pairs the order that mirrors the token's
// closing tags.
std::string OpeningOfStyle(char code, const std::string& closing) {
  switch (code) {
    case '1': return "[i]";
    case '2': return "[b]";
    case '3': return "[u]";
    case '4': return closing == "[/i][/u]" ? "[u][i]" : "[i][u]";
    case '5': return closing == "[/i][/b]" ? "[b][i]" : "[i][b]";
    case '6': return closing == "[/b][/u]" ? "[u][b]" : "[b][u]";
    default: return {};
  }
}
std::string ClosingOfStyle(char code) {
  switch (code) {
    case '1': return "[/i]";
    case '2': return "[/b]";
    case '3': return "[/u]";
    case '4': return "[/u][/i]";
    case '5': return "[/b][/i]";
    case '6': return "[/u][/b]";
    default: return {};
  }
}
std::string Swapped(const std::string& pair) { return pair.size() >= 6 ? pair.substr(pair.size() / 2) + pair.substr(0, pair.size() / 2) : pair; }

// The style code of opening tags.
char StyleOfOpening(const std::string& tags) {
  if (tags == "[i][u]" || tags == "[u][i]") return '4';
  if (tags == "[i][b]" || tags == "[b][i]") return '5';
  if (tags == "[b][u]" || tags == "[u][b]") return '6';
  if (tags == "[i]") return '1';
  if (tags == "[b]") return '2';
  if (tags == "[u]") return '3';
  return '0';
}

class Breaker {
 public:
  // ragged: full lines keep their gaps as typed (no gap is widened), for lines that the marks set
  // one by one afterwards.
  Breaker(const QPaintDevice* canvas, const std::string& fontName, int size, int width, TStringList& out,
          bool ragged = false)
      : canvas_(canvas), font_(fontName), size_(size), width_(width), out_(out),
        blank_(std::max(1, SpecBlankWidth(canvas, fontName, size))), ragged_(ragged) {}

  void Run(int headingLevel, bool firstLineIndent, TStringList& textLines) {
    std::string joined;
    for (int i = 0; i < textLines.Count(); ++i) joined += textLines[i];
    if (Trim(joined).empty()) {
      out_.Add(" ");
      return;
    }
    if (textLines.Count() > 1 && textLines[0].empty()) firstLineIndent = false;
    severalLines_ = textLines.Count() > 1;
    t_ = SpecWordTokens(canvas_, font_, size_, headingLevel, firstLineIndent, width_ < 0 ? -1 : 1, blank_, textLines);
    if (t_.empty()) {
      out_.Add(" ");
      return;
    }
    InitialGaps();
    if (width_ > 0)
      Fill();
    else
      JustifyOne();
  }

 private:
  int Count() const { return static_cast<int>(t_.size()); }
  void Glue(int i) {
    if (i >= 0 && i < Count()) t_[i].Gap.clear();
  }
  void GlueCounted(int i) {
    if (i < 0 || i >= Count()) return;
    t_[i].Gap.clear();
    ++glued_;
  }

  void InitialGaps() {
    for (SpecToken& t : t_) t.Gap = " ";
    for (int i = 0; i < Count(); ++i) {
      const std::string& text = t_[i].Text;
      if (!severalLines_ && (text == "[fl]" || text == "[ml]" || text == "[ml][fl]")) {
        Glue(i);
        Glue(i - 1);
      } else if (IsColourTagAlone(text)) {
        if (StartsWith(text, "[cl](none)"))
          GlueCounted(i - 1);
        else
          GlueCounted(i);
      } else if (!severalLines_ && Holds(text, "[sp](")) {
        GlueSpacing(i, true);
      }
    }
  }

  // The gaps around a token with spacing tags: a tag that starts the token glues it to the word
  // before, a tag that ends it glues it to the word after.
  void GlueSpacing(int i, bool atStart) {
    const std::string& text = t_[i].Text;
    const size_t firstTag = text.find("[sp](");
    const size_t firstEnd = text.find(')', firstTag);
    if (atStart && firstEnd == text.size() - 1) {
      GlueCounted(i - 1);
      GlueCounted(i);
      return;
    }
    if (firstTag == 0 && (atStart || i > first_)) GlueCounted(i - 1);
    const size_t lastTag = text.rfind("[sp](");
    if (text.find(')', lastTag) == text.size() - 1) GlueCounted(i);
  }

  // The whole blanks still free on a line of tokens first_ .. k with gaps first_ .. k - 1.
  int FreeBlanks(int k, int indent) const {
    const long double free =
        width_ - (used_ + std::max(0, k - first_ - indent - glued_) * static_cast<long double>(blank_));
    return static_cast<int>(SpecRound(free / blank_));
  }

  bool StartsWithIndent() const { return first_ == 0 && t_[0].IndentToken; }

  void Fill() {
    first_ = 0;
    while (first_ < Count()) {
      used_ = 0;
      long long blanks = 0;
      int k = first_;
      for (;; ++k) {
        if (k > first_) blanks += static_cast<long long>(t_[k - 1].Gap.size());
        const long long room = width_ - used_ - blanks * blank_;
        if (t_[k].Width > room && !SplitLink(k, room)) {
          if (CutWideWord(k, room)) {
            EndWithCutWord(k, room);
            break;
          }
          DoesNotFit(k, blanks);
          break;
        }
        // A piece of a cut word as wide as a line: the line it starts ends with it.
        if (t_[k].FillsLine && k == first_) {
          EndWithCutWord(k, room);
          break;
        }
        last_ = k;
        used_ += t_[k].Width;
        if (Placed(k)) break;
      }
      first_ = last_ + 1;
    }
  }

  // A link that does not fit the room left on its line breaks between the words of its text as
  // text does: the words that fit stay on this line (each piece a link area of its own), the rest
  // goes on. True when token k is now a head that fits, the rest after it.
  bool IsLink(int k) const { return Holds(t_[k].Text, "[r]("); }
  bool SplitLink(int k, long long room) {
    if (!IsLink(k) || room <= 0) return false;
    SpecToken rest;
    // The room is never more than the line's width, so it fits an int.
    if (!SplitSpecLinkToken(canvas_, font_, size_, static_cast<int>(room), t_[k], rest)) return false;
    t_.insert(t_.begin() + k + 1, rest);
    return true;
  }

  // A word that no line can hold (a long address, a word of 200 letters) is cut at the edge of
  // the room left on this line, so nothing of it runs past the text area; its rest goes on over
  // the next lines, a line for each piece that fills one. True when token k is now a head that
  // fills the room, the pieces after it.
  bool CutWideWord(int k, long long room) {
    std::vector<SpecToken> rest;
    if (room <= 0 || !CutSpecWideWord(canvas_, font_, size_, width_, static_cast<int>(room), t_[k], rest)) return false;
    t_.insert(t_.begin() + k + 1, std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    return true;
  }
  // The line ends with the head of a cut word: what little room it leaves widens the gaps.
  void EndWithCutWord(int k, long long room) {
    last_ = k;
    used_ += t_[k].Width;
    const int left = static_cast<int>((room - t_[k].Width) / blank_);
    if (left > 0) Widen(first_, last_, left, StartsWithIndent() ? 1 : 0);
    else Glue(last_);
    Emit();
  }

  // Marks of the placed token k; true when the line has been emitted.
  bool Placed(int k) {
    SpecToken& tok = t_[k];
    const bool lineEnds = k == Count() - 1 || Holds(tok.Text, "[br]") || Holds(tok.Text, "[fl]") ||
                          Holds(tok.Text, "[ml]");
    if (lineEnds && severalLines_) SpacingAtLineEnd(k);
    if (Holds(tok.Text, "[ml]")) Centre(k);
    if (Holds(tok.Text, "[fl]")) Align(k);
    if (Holds(t_[k].Text, "[br]")) {
      if (!StartsWith(t_[k].Text, "[br]")) EraseFirst(t_[k].Text, "[br]");
      glued_ = 0;
      Emit();
      return true;
    }
    if (k == Count() - 1) {
      Emit();
      return true;
    }
    return false;
  }

  void SpacingAtLineEnd(int k) {
    for (int i = first_; i <= k; ++i) {
      const std::string& text = t_[i].Text;
      if (!Holds(text, "[sp](")) continue;
      const size_t end = text.find(')', text.find("[sp]("));
      if (StartsWith(text, "[sp](") && end == text.size() - 1) {
        if (i > first_) GlueCounted(i - 1);
        GlueCounted(i);
        continue;
      }
      if (StartsWith(text, "[sp](") && i > first_) GlueCounted(i - 1);
      if (text.find(')', text.rfind("[sp](")) == text.size() - 1) GlueCounted(i);
    }
  }

  // The first token from..to - 1 that begins a leader ("[sp](0)"); to when there is none.
  int LeaderStart(int from, int to) const {
    for (int i = from; i < to; ++i)
      if (StartsWith(t_[i].Text, "[sp](0)")) return i;
    return to;
  }

  // The width of the tokens from .. to on a line: theirs and that of the gaps between them.
  long long SpanWidth(int from, int to) const {
    long long width = 0;
    for (int i = from; i <= to; ++i) {
      width += t_[i].Width;
      if (i < to) width += static_cast<long long>(t_[i].Gap.size()) * blank_;
    }
    return width;
  }

  // A leader in the tokens first_ .. k of a line target pixels wide (k held the "[fl]", lead
  // begins with "[sp](0)"): the words in front of it keep their place, the words after its
  // pattern stand at the line's end, and as many copies of the pattern as the room between them
  // holds, measured as they are drawn, fill it. The pattern is the rest of the "[sp](0)" word, or
  // the word after a lone "[sp](0)"; its copies carry its tags once, in front and behind.
  //
  //   Введение [sp](0). 3   ->  Введение.......................3
  void FillLeader(int lead, int k, long long target) {
    EraseFirst(t_[lead].Text, "[sp](0)");
    int p = lead;
    if (t_[lead].Text.empty() && lead < k) {
      t_[lead].Gap.clear();
      p = lead + 1;
    }
    int end = k;  // the last word after the pattern (the mark may have stood alone)
    while (end > p && t_[end].Text.empty()) --end;
    for (int i = end + 1; i <= k; ++i) t_[i] = SpecToken{};
    SpecToken& pattern = t_[p];
    if (pattern.Text.empty()) return;
    long long room = target - (end > p ? static_cast<long long>(pattern.Gap.size()) * blank_ + SpanWidth(p + 1, end) : 0);
    if (lead > first_) room -= SpanWidth(first_, lead - 1) + static_cast<long long>(t_[lead - 1].Gap.size()) * blank_;
    const std::string one = pattern.Text;
    const auto copies = [&one](long long m) {
      std::string text;
      for (long long i = 0; i < m; ++i) text += one;
      return text;
    };
    const auto drawn = [&](long long m) {
      return CanvasSpecTextWidth(canvas_, font_, size_, 0, 0, pattern.OpenTags + copies(m) + pattern.CloseTags);
    };
    // Ten copies give the width of one closer than a rounded width of one would.
    const long double each = std::max(1, drawn(10)) / 10.0L;
    long long m = room > 0 ? static_cast<long long>(SpecTrunc(room / each)) : 0;
    while (m > 0 && drawn(m) > room) --m;
    while (drawn(m + 1) <= room) ++m;
    pattern.Text = copies(m);
    pattern.Width = m > 0 ? drawn(m) : 0;
    if (end == p) pattern.Gap.clear();
    else t_[end].Gap.clear();
    if (p > lead) t_[lead] = SpecToken{};
  }

  void Centre(int k) {
    EraseFirst(t_[k].Text, "[ml]");
    const int indent = StartsWithIndent() ? 1 : 0;
    const long double free =
        width_ - (used_ + std::max(0, k - first_ - indent - glued_) * static_cast<long double>(blank_));
    const int n = static_cast<int>(SpecRound(free / blank_ / 2));
    if (n > 0) {
      SpecToken& head = t_[first_];
      const bool colourBeforeFormula = StartsWith(head.Text, "[cl](") && first_ < k && IsFormula(t_[first_ + 1]);
      if (IsFormula(head) || colourBeforeFormula) {
        // A formula takes the blanks inside itself, behind the colour tag that stands before it.
        SpecToken& formula = colourBeforeFormula ? t_[first_ + 1] : head;
        if (colourBeforeFormula) head.Gap.clear();
        formula.Text = "String(" + std::string(static_cast<size_t>(n), ' ') + ")&" + formula.Text;
        formula.Width = CanvasSpecTextWidth(canvas_, font_, size_, 0, 0, "[s]" + formula.Text + "[/s]");
      } else {
        head.Text = "[sp](" + std::to_string(n) + ")" + head.Text;
      }
      used_ += static_cast<int>(SpecRound(static_cast<long double>(n) * blank_));
    }
    if (k + 1 < Count() && !Holds(t_[k + 1].Text, "[sp]")) t_[k].Gap = " ";
  }

  void Align(int k) {
    EraseFirst(t_[k].Text, "[fl]");
    const int lead = LeaderStart(first_, k + 1);
    if (lead <= k) {
      FillLeader(lead, k, width_);
      // The line is full: what follows starts the next one.
      used_ = width_;
      glued_ = 0;
      return;
    }
    int indent = StartsWithIndent() ? 1 : 0;
    int kk = k - 1;
    if (indent) {
      SpecToken& in = t_[0];
      if (Trim(in.Text).empty()) in.Gap.clear();
      if (!in.Text.empty()) {
        in.Text = "[sp](" + std::to_string(in.Text.size()) + ")";
        --kk;
      }
      indent = 0;
    }
    kk = std::max(kk, 0);
    if (kk < first_) return;
    const int n = FreeBlanks(kk, indent);
    glued_ = 0;
    if (n < 1) return;
    const int tokensOnLine = k - first_ + 1;
    if (tokensOnLine == 1 || (tokensOnLine == 2 && t_[k].Text.empty())) {
      SpecToken& head = t_[first_];
      head.Text = "[sp](" + std::to_string(n + (k - first_)) + ")" + head.OpenTags + head.Text + head.CloseTags;
      head.OpenTags.clear();
      head.CloseTags.clear();
      head.Gap.clear();
      return;
    }
    if (tokensOnLine == 2 && StartsWith(t_[first_].Text, "[sp]")) {
      SpecToken& second = t_[k];
      second.Text = second.OpenTags + std::string(static_cast<size_t>(n), ' ') + second.Text + second.CloseTags;
      second.OpenTags.clear();
      second.CloseTags.clear();
      t_[first_].Gap.clear();
      return;
    }
    // A colour tag standing before the last word stays glued to it.
    if (k - 1 > first_ && StartsWith(t_[k - 1].Text, "[cl](")) Glue(k - 2);
    Widen(first_, k, n, StartsWithIndent() ? 1 : 0);
  }

  void DoesNotFit(int k, long long blanks) {
    if (k == first_) {
      last_ = k;
      Emit();
      return;
    }
    last_ = k - 1;
    int n = static_cast<int>(SpecTrunc(
        (width_ - used_ - (blanks - static_cast<long long>(t_[k - 1].Gap.size())) * static_cast<long double>(blank_)) /
        blank_));
    if (n <= 0) {
      if (IsFormula(t_[last_]) && last_ > first_) {
        n += static_cast<int>(SpecTrunc(static_cast<long double>(t_[last_].Width) / blank_)) + 1;
        --last_;
        Widen(first_, last_, n, StartsWithIndent() ? 1 : 0);
      }
      Emit();
      return;
    }
    // A link of which not even a word fits here starts the next line: its words are never
    // hyphenated, and no line holds more of it than its room.
    if (IsFormula(t_[k]) || NoHyphenation || IsLink(k)) {
      Widen(first_, last_, n, StartsWithIndent() ? 1 : 0);
      Emit();
      return;
    }
    Hyphenate(k, n, blanks);
  }

  int StyledWidth(const std::string& text, char code) const {
    auto chain = std::make_unique<TFormulaChain>();
    chain->Append(RunElement(text, std::string(1, code)));
    return TFormulaLine(std::move(chain), font_, static_cast<long double>(size_ + SpecSizeDelta), canvas_).Width();
  }

  void Hyphenate(int k, int n, long long blanks) {
    SpecToken& tok = t_[k];
    char code = StyleOfOpening(tok.OpenTags);
    if (code == '0' && tok.OpenTags.empty() && tok.StyleCode.size() == 1) code = tok.StyleCode[0];
    if (code < '0' || code > '6') code = '0';
    const int hyphen = StyledWidth("-", code);
    // Marks inside tags would cut the markup: a word with tags is not hyphenated.
    const std::string marked = Holds(tok.Text, "[") && !Holds(tok.Text, "[r](") ? tok.Text : HyphenateText(tok.Text);
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : marked) {
      if (c == HyphenMark) {
        pieces.push_back(piece);
        piece.clear();
      } else {
        piece.push_back(c);
      }
    }
    pieces.push_back(piece);
    // The room after the blanks in front of the word: a hyphenated head never pushes the line
    // past the width.
    const long long room = width_ - used_ - blanks * static_cast<long long>(blank_);
    long long sum = 0;
    size_t taken = 0;
    for (const std::string& p : pieces) {
      const long long w = StyledWidth(p, code);
      if (sum + w + hyphen < room) {
        sum += w;
        ++taken;
      } else if (sum + w + hyphen == room) {
        sum += w;
        ++taken;
        break;
      } else {
        break;
      }
    }
    const int left = static_cast<int>(std::max<long long>(0, (room - sum - hyphen) / blank_));
    if (taken == 0) {
      Widen(first_, last_, n, StartsWithIndent() ? 1 : 0);
      Emit();
      return;
    }
    if (taken == pieces.size() || Holds(pieces[0], "[r](")) {
      last_ = k;
      Glue(last_);
      Emit();
      return;
    }
    std::string head, rest;
    long long restWidth = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (i < taken) {
        head += pieces[i];
      } else {
        rest += pieces[i];
        restWidth += StyledWidth(pieces[i], code);
      }
    }
    SpecToken tail = tok;
    tail.Text = rest;
    tail.Width = static_cast<int>(restWidth);
    tail.IndentToken = false;
    tok.Text = head + "-";
    tok.Width = static_cast<int>(sum + hyphen);
    t_.insert(t_.begin() + k + 1, tail);
    last_ = k;
    if (left > 0)
      Widen(first_, last_, left, StartsWithIndent() ? 1 : 0);
    else
      Glue(last_);
    Emit();
  }

  // Spreads n blanks over the gaps of first .. last from the right, one a gap in turn; empty
  // (glued) gaps and the gap after the indent get none.
  void Widen(int first, int last, int n, int indent) {
    Glue(last);
    if (ragged_) return;
    // A single word has no gap to widen, and the gap after the indent is never widened.
    const int start = std::max(first, indent);
    if (start > last - 1) return;
    while (n > 0) {
      bool any = false;
      for (int i = last - 1; i >= start && n > 0; --i) {
        if (t_[i].Gap.empty()) continue;
        t_[i].Gap.push_back(' ');
        --n;
        any = true;
      }
      if (!any) break;
    }
  }

  void JustifyOne() {
    first_ = 0;
    last_ = Count() - 1;
    long long lineWidth = 0;
    for (int i = 0; i <= last_; ++i) {
      lineWidth += t_[i].Width;
      if (i < last_) lineWidth += static_cast<long long>(t_[i].Gap.size()) * blank_;
    }
    const long long target = -static_cast<long long>(width_);
    if (lineWidth >= target) {
      if (lineWidth == target) keepIndentGap_ = true;
      DropAlignMarks();
      Emit();
      return;
    }
    const int n = static_cast<int>(SpecRound(static_cast<long double>(target - lineWidth) / blank_));
    const int lead = Holds(t_[last_].Text, "[fl]") ? LeaderStart(0, last_ + 1) : last_ + 1;
    if (lead <= last_) {
      EraseFirst(t_[last_].Text, "[fl]");
      FillLeader(lead, last_, target);
      Emit();
      return;
    }
    const bool markAlone = Count() == 2 && t_[1].Text == "[fl]";
    if ((Count() == 1 && Holds(t_[0].Text, "[fl]")) || markAlone) {
      // One word spread over the width stands at its right edge, as in the fill mode.
      if (markAlone) t_[1] = SpecToken{};
      SpecToken& word = t_[0];
      word.Gap.clear();
      const long double room = static_cast<long double>(target - word.Width) / blank_;
      word.Text = "[sp](" + std::to_string(std::max(0, static_cast<int>(SpecRound(room)))) + ")" + word.OpenTags +
                  word.Text + word.CloseTags;
      word.OpenTags.clear();
      word.CloseTags.clear();
    } else if (Count() == 2 && StartsWith(t_[0].Text, "[sp]")) {
      SpecToken& second = t_[1];
      second.Text = "[sp](" + std::to_string(n + 1) + ")" + second.OpenTags + second.Text + second.CloseTags;
      second.OpenTags.clear();
      second.CloseTags.clear();
      t_[0].Gap.clear();
    } else if (Count() > 1) {
      Widen(0, last_, n, t_[0].IndentToken ? 1 : 0);
    }
    DropAlignMarks();
    Emit();
  }

  // The stretched line is already as wide as it is to be: a centring or full-width mark left in
  // a word (measured without it) would otherwise be drawn as text.
  void DropAlignMarks() {
    for (int i = 0; i <= last_; ++i)
      for (const char* mark : {"[fl]", "[ml]"}) EraseFirst(t_[i].Text, mark);
  }

  void Emit() {
    SpecToken& head = t_[first_];
    const char headCode = head.StyleCode.empty() ? '0' : head.StyleCode[0];
    if (headCode != '0' && head.OpenTags.empty()) {
      const std::string open = OpeningOfStyle(headCode, head.CloseTags);
      if (!Holds(head.Text, open) && !Holds(head.Text, Swapped(open))) head.OpenTags = open;
    }
    // A style that began on an earlier line and ends inside this line's first word.
    for (const char* pair : {"[i][/i]", "[b][/b]", "[u][/u]"}) {
      const std::string open(pair, 3), close(pair + 3);
      const size_t closeAt = head.Text.find(close);
      if (closeAt != std::string::npos && head.Text.find(open) > closeAt && !Holds(head.OpenTags, open))
        head.OpenTags += open;
    }
    SpecToken& tail = t_[last_];
    const char tailCode = tail.StyleCode.empty() ? '0' : tail.StyleCode[0];
    if (tailCode != '0' && tail.CloseTags.empty()) {
      const std::string close = ClosingOfStyle(tailCode);
      if (!Holds(tail.Text, close) && !Holds(tail.Text, Swapped(close))) tail.CloseTags = close;
    }
    if (first_ == 0 && head.IndentToken && Trim(head.Text).empty() && !keepIndentGap_) head.Gap.clear();
    std::string line;
    for (int i = first_; i <= last_; ++i) {
      const SpecToken& t = t_[i];
      line += t.OpenTags + t.Text + t.CloseTags;
      if (!t.Text.empty() && t.Text.back() == '"' && t.Gap.size() > 1)
        line += " [sp](" + std::to_string(t.Gap.size() - 1) + ")";
      else
        line += t.Gap;
    }
    out_.Add(TrimRight(line));
  }

  const QPaintDevice* canvas_;
  const std::string& font_;
  int size_;
  int width_;
  TStringList& out_;
  int blank_;
  bool ragged_ = false;
  std::vector<SpecToken> t_;
  bool severalLines_ = false;
  int first_ = 0;
  int last_ = 0;
  int used_ = 0;
  int glued_ = 0;
  bool keepIndentGap_ = false;
};

}  // namespace

void BreakSpecLines(const QPaintDevice* canvas, const std::string& fontName, int size, int headingLevel,
                    bool firstLineIndent, int width, TStringList& lines, TStringList& textLines) {
  Breaker(canvas, fontName, size, width, lines).Run(headingLevel, firstLineIndent, textLines);
}

bool SpecHoldsAlignMark(const std::string& text) { return Holds(text, "[fl]") || Holds(text, "[ml]"); }

std::string SpecAlignMarksAtLineEnd(const std::string& line, bool centreToo) {
  const std::vector<const char*> marks = centreToo ? std::vector<const char*>{"[ml]", "[fl]"} : std::vector<const char*>{"[fl]"};
  std::string result;
  size_t from = 0;
  for (;;) {
    const size_t br = line.find("[br]", from);
    const size_t pieceEnd = br == std::string::npos ? line.size() : br;
    // The piece's text without the blanks and closing "[/p]" marks at its end.
    std::string text = line.substr(from, pieceEnd - from), tail;
    for (;;) {
      const size_t end = text.find_last_not_of(' ');
      tail.insert(0, text.substr(end == std::string::npos ? 0 : end + 1));
      text.resize(end == std::string::npos ? 0 : end + 1);
      if (!EndsWith(text, "[/p]")) break;
      tail.insert(0, "[/p]");
      text.resize(text.size() - 4);
    }
    // The marks it holds, in their order, and whether they all stand at its end already.
    std::string held, atEnd = text;
    for (const char* mark : marks)
      if (Holds(text, mark)) held += mark;
    bool inPlace = true;
    for (size_t at = held.size(); at > 0 && inPlace; at -= 4) {
      inPlace = EndsWith(atEnd, held.substr(at - 4, 4));
      if (inPlace) atEnd.resize(atEnd.size() - 4);
    }
    inPlace = inPlace && !SpecHoldsAlignMark(atEnd);
    if (!held.empty() && !inPlace) {
      for (const char* mark : marks)
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
          const bool blankBefore = at == 0 || text[at - 1] == ' ';
          const bool blankAfter = at + 4 < text.size() && text[at + 4] == ' ';
          text.erase(at, blankBefore && blankAfter ? 5 : 4);
        }
      const size_t end = text.find_last_not_of(' ');
      text.resize(end == std::string::npos ? 0 : end + 1);
      text += held;
    }
    // A leader's "[sp](0)" glued to the word in front of it (not to a tag) begins a word of its
    // own (the blank before it is glued again): the line breaker finds a leader at a word's start.
    if (Holds(text, "[fl]"))
      for (size_t at = text.find("[sp](0)", 1); at != std::string::npos; at = text.find("[sp](0)", at + 1))
        if (text[at - 1] != ' ' && text[at - 1] != ']') text.insert(at++, " ");
    result += text + tail;
    if (br == std::string::npos) return result;
    result += "[br]";
    from = br + 4;
  }
}

std::string SpecLeaderPattern(const std::string& text) {
  const size_t lead = text.find("[sp](0)");
  if (lead == std::string::npos) return {};
  const std::string after = TrimLeft(text.substr(lead + 7));
  return after.substr(0, std::min(after.find(' '), after.find("[fl]")));
}

std::string SpecAlignedLine(const QPaintDevice* canvas, const std::string& fontName, int size, const std::string& text,
                            int width, bool firstLineIndent) {
  TStringList in, out;
  const std::string line = SpecAlignMarksAtLineEnd(text, true);
  in.Add(line);
  const int w = std::max(1, width);
  BreakSpecLines(canvas, fontName, size, 0, firstLineIndent, Holds(line, "[ml]") ? w : -w, out, in);
  if (out.Count() > 1) {
    // A centred line longer than the width: every word of it on the one line, from its left end
    // (the stretched mode drops the marks of a line at least as wide as the width).
    TStringList whole;
    whole.Add(line);
    out.Clear();
    BreakSpecLines(canvas, fontName, size, 0, firstLineIndent, -w, out, whole);
  }
  return out.Empty() ? std::string(" ") : out[0];
}

std::vector<std::string> SpecWrappedLines(const QPaintDevice* canvas, const std::string& fontName, int size,
                                          const std::string& text, int width) {
  // The marks at the line's end, taken off while the words are filled into lines.
  std::string line = SpecHoldsAlignMark(text) ? SpecAlignMarksAtLineEnd(text, true) : text;
  std::string marks;
  for (bool more = true; more;) {
    more = false;
    for (const char* mark : {"[ml]", "[fl]"})
      if (EndsWith(line, mark)) {
        marks.insert(0, mark);
        line.resize(line.size() - 4);
        more = true;
      }
  }
  line = TrimRight(line);
  if (Trim(line).empty() || width <= 0) return {text};
  TStringList in, out;
  in.Add(line);
  Breaker(canvas, fontName, size, width, out, true).Run(0, false, in);
  if (out.Count() <= 1) return {text};
  std::vector<std::string> lines;
  for (int i = 0; i < out.Count(); ++i) lines.push_back(out[i] + marks);
  return lines;
}
