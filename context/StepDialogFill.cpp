#include "context/StepDialogFill.h"

#include <algorithm>

#include "context/ContextState.h"
#include "context/LineInterpreter.h"
#include "foundation/EditRec.h"
#include "foundation/Messages.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

namespace {

bool HasNulOrEof(const std::string& s) { return s.find('\0') != std::string::npos || s.find('\x1A') != std::string::npos; }

// A line read whole at most once, when a short box or a comparison needs it.
class WholeLine {
 public:
  explicit WholeLine(const TStepFillLine& line) : line_(line) {}
  const std::string& Text() {
    if (!read_) line_.Append(0, line_.Size(), text_);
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
  PreviewAroundHead(preview, first);
  const size_t at = preview.size();
  line.Append(first, last, preview);
  if (!PreviewAroundTail(preview, at, first, last, size)) {
    selStart = -1;
    selLength = 0;
    return;
  }
  selStart = static_cast<int>(at) + from - first;
  selLength = std::min(length, last - from);
}

}  // namespace

void StepPreviewStretch(int size, int from, int length, int& first, int& last) {
  first = std::clamp(from - kStepPreviewMargin, 0, size);
  // A mark longer than a whole box shows is shown from its start.
  last = std::clamp(from + std::min(length, kStepPreviewWidth) + kStepPreviewMargin, first, size);
}

void FillStepTitles(TEditStepFill& f, const TEditRec& e, const std::string& searchText, const std::string& replaceText) {
  if (ArchiveCellTarget) f.StatusPrefix = TranslateStr("Контекст записан в архив; ");
  else f.StatusPrefix.clear();
  const TStringList* parts = e.CurrentFileParts.get();
  static const std::string none;
  auto part = [&](int k) -> const std::string& { return parts && parts->Count() > k ? (*parts)[k] : none; };
  f.Directory = part(0);
  f.FileName = part(1);
  f.LineText = part(2);
  f.Masks = e.TemplateText;  // shown as typed; the walk matches it ignoring case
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
    std::string a, b;
    input.Append(at, at + (whole ? input.Size() : m.ChangedOld), a);
    output.Append(at, at + (whole ? output.Size() : m.ChangedNew), b);
    const size_t most = std::min(a.size(), b.size());
    size_t head = 0, tail = 0;
    while (head < most && a[head] == b[head]) ++head;
    while (tail < most - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    from = at + static_cast<int>(head);
    length = static_cast<int>(b.size() - tail - head);
    if (a == b) from = std::max(m.FoundFrom, 0), length = m.FoundLength;
  }
  LongPreview(output, from, length, f.OutputPreview, f.OutputSelStart, f.OutputSelLength);
}
