#include "editor/EditorRunText.h"

#include <climits>

#include "editor/EditOps.h"
#include "foundation/Messages.h"
#include "foundation/Translate.h"

namespace {

// Installs the text as EditorRunText for its lifetime.
class InstalledRunText : public TEditorChainRunText {
 public:
  explicit InstalledRunText(TStrucRec& rec) : TEditorChainRunText(rec) { EditorRunText = this; }
  ~InstalledRunText() override {
    if (EditorRunText == this) EditorRunText = nullptr;
  }
};

}  // namespace

int TEditorChainRunText::LineCount() const { return static_cast<int>(std::min<std::int64_t>(rec_.LineCount, INT_MAX)); }

const TLineInfo* TEditorChainRunText::LineInfoOf(int n, TLineInfo& found) const {
  if (n == lastLine_) return &last_;
  return rec_.Pieces.Line(n, found, false) ? &found : nullptr;
}

std::string TEditorChainRunText::Line(int n, bool withEnd) {
  if (n == lastLine_) {
    const TPos len = withEnd ? last_.Length : last_.Length - static_cast<TPos>(last_.LineEnd.size());
    return DecodeFromFileCodePage(rec_, rec_.Pieces.Read(last_.Start, len));
  }
  std::string text;
  if (!rec_.Pieces.LineWithText(n, last_, text, !withEnd)) {
    lastLine_ = 0;
    return {};
  }
  lastLine_ = n;
  return DecodeFromFileCodePage(rec_, std::move(text));
}

std::string TEditorChainRunText::FileLine(int n, bool withEnd) {
  TLineInfo found;
  const TLineInfo* info = LineInfoOf(n, found);
  if (!info) return {};
  return rec_.Pieces.Read(info->Start, withEnd ? info->Length : info->Length - static_cast<TPos>(info->LineEnd.size()));
}

bool TEditorChainRunText::CodePageKeepsBytes() {
  if (!keepsBytes_) {
    std::string allBytes(256, '\0');
    for (int i = 0; i < 256; ++i) allBytes[static_cast<size_t>(i)] = static_cast<char>(i);
    keepsBytes_ = EncodeToFileCodePage(rec_, DecodeFromFileCodePage(rec_, allBytes)) == allBytes;
  }
  return *keepsBytes_;
}

std::int64_t TEditorChainRunText::LineStart(int n) const {
  TLineInfo found;
  const TLineInfo* info = LineInfoOf(n, found);
  return info ? info->Start : 0;
}

std::string TEditorChainRunText::LineEnd(int n) const {
  TLineInfo found;
  const TLineInfo* info = LineInfoOf(n, found);
  return info ? info->LineEnd : std::string();
}

void TEditorChainRunText::PatchLine(int n, int pos, int count, const std::string& text) {
  TLineInfo found;
  const TLineInfo* info = LineInfoOf(n, found);
  if (!info || pos < 1) return;
  const TPos start = info->Start;
  const TPos textLen = info->Length - static_cast<TPos>(info->LineEnd.size());
  lastLine_ = 0;
  const TPos at = std::min<TPos>(pos - 1, textLen);
  ChangeText(rec_, start + at, std::clamp<TPos>(count, 0, textLen - at), EncodeToFileCodePage(rec_, text));
}

void TEditorChainRunText::ReplaceLine(int n, const std::string& text) {
  TLineInfo found;
  const TLineInfo* info = LineInfoOf(n, found);
  if (!info) return;
  // The text brings a line end of its own: an LF, or the lone CR of a line that ends with one.
  const bool withEnd = !text.empty() && (text.back() == '\n' || (text.back() == '\r' && info->LineEnd == "\r"));
  const TPos start = info->Start;
  const TPos len = info->Length - (withEnd ? 0 : static_cast<TPos>(info->LineEnd.size()));
  lastLine_ = 0;
  ChangeText(rec_, start, len, EncodeToFileCodePage(rec_, text));
}

std::unique_ptr<TEditorChainRunText> BeginEditorRun(TStrucRec& rec) {
  AdvanceIndex(rec, 0);
  if (rec.LineCount > INT_MAX) {
    ShowMsg(TranslateStr("Файл содержит слишком много строк для поиска и замены в редакторе") + "\r\n" +
                TranslateStr("(используйте Страничный Блок)"),
            1);
    return nullptr;
  }
  return std::make_unique<InstalledRunText>(rec);
}
