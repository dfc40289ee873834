#include "context/StepDialogFill.h"

#include <algorithm>
#include <string_view>

#include "context/ContextState.h"
#include "context/LineInterpreter.h"
#include "foundation/EditRec.h"
#include "foundation/Messages.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

namespace {

bool HasNulOrEof(const std::string& s) { return s.find('\0') != std::string::npos || s.find('\x1A') != std::string::npos; }

// The stretch [from, to) of a line appended to out.
void AppendStretch(const TStepFillLine& line, int from, int to, std::string& out) {
  TFillPieces pieces;
  line.Pieces(from, to, pieces);
  for (int k = 0; k < pieces.Count; ++k) out.append(pieces.Piece[k].Text, pieces.Piece[k].Length);
}

// A stretch of a line in one piece: a short one (what a step changed) in a buffer of its own.
class Stretch {
 public:
  Stretch(const TStepFillLine& line, int from, int to) {
    if (to - from > kShort) {
      AppendStretch(line, from, to, long_);
      text_ = long_;
      return;
    }
    TFillPieces pieces;
    line.Pieces(from, to, pieces);
    char* p = short_;
    for (int k = 0; k < pieces.Count; ++k) {
      CopyFewBytes(p, pieces.Piece[k].Text, pieces.Piece[k].Length);
      p += pieces.Piece[k].Length;
    }
    text_ = std::string_view(short_, static_cast<size_t>(p - short_));
  }
  std::string_view Text() const { return text_; }

 private:
  static constexpr int kShort = 64;
  char short_[kShort];
  std::string long_;
  std::string_view text_;
};

// A line read whole at most once, when a short box or a comparison needs it.
class WholeLine {
 public:
  explicit WholeLine(const TStepFillLine& line) : line_(line) {}
  const std::string& Text() {
    if (!read_) AppendStretch(line_, 0, line_.Size(), text_);
    read_ = true;
    return text_;
  }

 private:
  const TStepFillLine& line_;
  std::string text_;
  bool read_ = false;
};

// A short line's preview as TextPreview gives it: the other line is its reference, read only
// when the line holds #0 or Ctrl-Z (the only time a short line's preview compares with it).
std::string ShortPreview(WholeLine& line, WholeLine& other) {
  const std::string& text = line.Text();
  return TextPreview(text, HasNulOrEof(text) ? other.Text() : text, kStepPreviewWidth, kStepPreviewMargin);
}

// A long line's preview: the stretch around [from, from + length), the mark's place in it.
void LongPreview(const TStepFillLine& line, int from, int length, std::string& preview, int& selStart,
                 int& selLength) {
  const int size = line.Size();
  from = std::clamp(from, 0, size);
  length = std::clamp(length, 0, size - from);
  int first = 0, last = 0;
  StepPreviewStretch(size, from, length, first, last);
  TFillPieces pieces;
  line.Pieces(first, last, pieces);
  if (!PreviewAround(preview, first, last, size, pieces.Piece, pieces.Count, line.Plain())) {
    selStart = -1;
    selLength = 0;
    return;
  }
  selStart = (first > 0 ? 6 : 3) + from - first;  // behind "<!>..." or "<!>"
  selLength = std::min(length, last - from);
}

}  // namespace

void StepPreviewStretch(int size, int from, int length, int& first, int& last) {
  first = std::clamp(from - kStepPreviewMargin, 0, size);
  // A mark longer than a whole box shows is shown from its start.
  last = std::clamp(from + std::min(length, kStepPreviewWidth) + kStepPreviewMargin, first, size);
}

std::string ShownMasksOfRun(const TEditRec& e, const std::string& masks) {
  return e.StandInName.empty() ? masks : e.StandInName;
}

void FillStepTitles(TEditStepFill& f, const TEditRec& e, const std::string& searchText, const std::string& replaceText) {
  if (ArchiveCellTarget) f.StatusPrefix = TranslateStr("Контекст записан в архив; ");
  else f.StatusPrefix.clear();
  const TStringList* parts = e.CurrentFileParts.get();
  static const std::string none;
  auto part = [&](int k) -> const std::string& { return parts && parts->Count() > k ? (*parts)[k] : none; };
  f.Directory = part(0);
  f.FileName = part(1);
  ShownFileOfRun(e, f.Directory, f.FileName);
  f.LineText = part(2);
  f.Masks = ShownMasksOfRun(e, e.TemplateText);  // shown as typed; the walk matches it ignoring case
  auto doubled = [](const std::string& text, std::string& out) {
    if (text.find('&') == std::string::npos) out = text;
    else out = DoubleAmpersands(text);
  };
  doubled(searchText, f.SearchText);
  doubled(replaceText, f.ReplaceText);
}

void FillStepLines(TEditStepFill& f, const TStepFillLine& input, const TStepFillLine& output, const TStepFillMarks& m) {
  WholeLine in(input), out(output);
  // The input box: the found context marked (a short preview that is no whole line has none).
  f.OutputIsMessage = false;
  if (input.Size() > kStepPreviewWidth) {
    LongPreview(input, m.FoundFrom, m.FoundLength, f.InputPreview, f.InputSelStart, f.InputSelLength);
  } else {
    f.InputPreview = ShortPreview(in, out);
    f.InputSelStart = f.InputPreview.starts_with("<!>") ? -1 : m.FoundFrom;
    f.InputSelLength = m.FoundLength;
  }
  const std::string_view status = m.Status;
  // The builder's message in place of a line it could not change.
  if (status.starts_with("?") && input.Size() == output.Size() && in.Text() == out.Text()) {
    f.OutputIsMessage = true;
    f.OutputPreview.assign(status.substr(1));
    return;
  }
  // What the builder's status marks: the literal it placed last; the line's end after a line
  // break or a deletion; the text up to the position after a group; else the position.
  int from = m.Pos, length = 0;
  const int len = output.Size();
  const bool literal = status.starts_with("@");
  if (literal) {
    from = m.MatchStart - 1;
    length = static_cast<int>(status.size()) - 1 - (status.size() > 1 && status[1] == '"' ? 2 : 0);
  } else if (status.starts_with("$") || status.starts_with("%")) {
    from = len;
  } else if (status.starts_with("#")) {
    if (m.SpanSelection) {
      from = m.PrevPos - 1;
      length = m.Pos - m.PrevPos + 1;
    } else {
      from = 0;
      length = m.Pos;
    }
  }
  if (len <= kStepPreviewWidth) {
    f.OutputPreview = ShortPreview(out, in);
    f.OutputSelStart = from;
    f.OutputSelLength = length;
    return;
  }
  // A long line is shown around the literal placed, or around the stretch that changed (where
  // the find stood, when nothing did).
  if (!literal) {
    const bool whole = m.ChangedFrom < 0;
    const int at = whole ? 0 : m.ChangedFrom;
    const Stretch was(input, at, at + (whole ? input.Size() : m.ChangedOld));
    const Stretch is(output, at, at + (whole ? output.Size() : m.ChangedNew));
    const std::string_view a = was.Text(), b = is.Text();
    const size_t most = std::min(a.size(), b.size());
    size_t head = 0, tail = 0;
    while (head < most && a[head] == b[head]) ++head;
    while (tail < most - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    from = at + static_cast<int>(head);
    length = static_cast<int>(b.size() - tail - head);
    if (SameBytes(a, b)) from = std::max(m.FoundFrom, 0), length = m.FoundLength;
  }
  LongPreview(output, from, length, f.OutputPreview, f.OutputSelStart, f.OutputSelLength);
}
