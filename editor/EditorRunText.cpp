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

bool TEditorChainRunText::LineInfoOf(int n, TLineInfo& info) const {
  if (n == lastLine_) {
    info = last_;
    return true;
  }
  return rec_.Pieces.Line(n, info);
}

std::string TEditorChainRunText::Line(int n, bool withEnd) {
  TLineInfo info;
  if (!LineInfoOf(n, info)) return {};
  lastLine_ = n;
  last_ = info;
  const TPos len = withEnd ? info.Length : info.Length - static_cast<TPos>(info.LineEnd.size());
  return DecodeFromFileCodePage(rec_, rec_.Pieces.Read(info.Start, len));
}

std::int64_t TEditorChainRunText::LineStart(int n) const {
  TLineInfo info;
  return LineInfoOf(n, info) ? info.Start : 0;
}

std::string TEditorChainRunText::LineEnd(int n) const {
  TLineInfo info;
  return LineInfoOf(n, info) ? info.LineEnd : std::string();
}

void TEditorChainRunText::PatchLine(int n, int pos, int count, const std::string& text) {
  TLineInfo info;
  if (!LineInfoOf(n, info) || pos < 1) return;
  lastLine_ = 0;
  const TPos textLen = info.Length - static_cast<TPos>(info.LineEnd.size());
  const TPos at = std::min<TPos>(pos - 1, textLen);
  ChangeText(rec_, info.Start + at, std::clamp<TPos>(count, 0, textLen - at), EncodeToFileCodePage(rec_, text));
}

void TEditorChainRunText::ReplaceLine(int n, const std::string& text) {
  TLineInfo info;
  if (!LineInfoOf(n, info)) return;
  lastLine_ = 0;
  const bool withEnd = !text.empty() && text.back() == '\n';
  const TPos len = info.Length - (withEnd ? 0 : static_cast<TPos>(info.LineEnd.size()));
  ChangeText(rec_, info.Start, len, EncodeToFileCodePage(rec_, text));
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
