/*
 * Gives a search and replace run line-by-line access to the text of an open file. Lines are read
 * from the piece chain and decoded from the file's code page; replacements are encoded back and go
 * through ChangeText. Line remembers the place of the line it read last, the other lookups reuse
 * it, and both edit methods drop it before the text changes. BeginEditorRun starts a run and
 * publishes it in EditorRunText until the returned object is destroyed.
 */
#include "editor/EditorRunText.h"

#include <algorithm>
#include <climits>

#include "context/ContextMatcher.h"

#include "editor/EditOps.h"
#include "foundation/Messages.h"
#include "foundation/Translate.h"

namespace {

// Installs the text as EditorRunText for its lifetime.
class InstalledRunText : public TEditorChainRunText {
 public:
  explicit InstalledRunText(TStrucRec& rec) : TEditorChainRunText(rec) { EditorRunText = this; }
  ~InstalledRunText() override {
    // Clears the pointer only while it is still this object's, so a run installed later stays in
    // place.
    if (EditorRunText == this) EditorRunText = nullptr;
  }
};

}  // namespace

int TEditorChainRunText::LineCount() const { return static_cast<int>(std::min<std::int64_t>(rec_.LineCount, INT_MAX)); }

// The result points either at the cached last_ or at the caller's found, so found must live as
// long as the pointer is used. Lines count from 1; lastLine_ 0 means nothing is cached.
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
    // The failed call was given last_ to fill, so its contents must no longer be matched to a
    // line.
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
    // Sends all 256 byte values through decoding and encoding once; the answer is then kept for
    // the life of the object.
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
  // Both clamps keep the line end out of the change. With 10 bytes of text, pos 9 and count 5
  // remove the last 2 bytes; pos 20 appends and removes nothing.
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
  // For a line "abc" with CR LF, a text ending in LF replaces all 5 bytes, and one without an end
  // replaces 3 and leaves the old CR LF.
  const TPos len = info->Length - (withEnd ? 0 : static_cast<TPos>(info->LineEnd.size()));
  lastLine_ = 0;
  ChangeText(rec_, start, len, EncodeToFileCodePage(rec_, text));
}

std::int64_t TEditorChainRunText::KnownLineLength(int n) {
  TPos start = 0, length = 0;
  if (!rec_.Pieces.KnownLineSpan(n, start, length)) return -1;
  // Less its line end, which its last two bytes tell.
  const std::string tail = rec_.Pieces.Read(start + length - std::min<TPos>(length, 2), std::min<TPos>(length, 2));
  if (tail.size() == 2 && tail == "\r\n") return length - 2;
  const bool ends = !tail.empty() && (tail.back() == '\n' || (tail.back() == '\r' && rec_.Pieces.CrLineEnds()));
  return length - (ends ? 1 : 0);
}

// from and to are inclusive and count from 1 in the line; to is not cut to the line's length.
// Returns the literal's position in the line, 0 when there is none, -1 when goOn stopped the
// search.
std::int64_t TEditorChainRunText::FindLiteral(int n, std::int64_t from, std::int64_t to, const std::string& literal,
                                              bool fold, bool last, const std::function<bool()>& goOn) {
  TPos start = 0, length = 0;
  const TPos m = static_cast<TPos>(literal.size());
  if (m == 0 || !rec_.Pieces.KnownLineSpan(n, start, length)) return 0;
  from = std::max<std::int64_t>(from, 1);
  if (to - from + 1 < m) return 0;
  const bool decode = FilePage(rec_) != CyrPage::Win;
  // The window searched holds a block and the m - 1 bytes that join it to the next (forward) or
  // to the one before (backward), so that a literal across two blocks is found once.
  constexpr TPos kBlock = TPos(1) << 20;
  std::string window;
  std::int64_t found = 0;
  if (!last) {
    TPos at = start + from - 1;  // the window's first byte
    const TPos end = start + to;
    bool stopped = false;
    rec_.Pieces.ForEachBlock(at, end, [&](const char* data, size_t size) {
      window.append(data, size);
      // Gathers blocks until the window is full or reaches the range's end, so goOn is asked once
      // a window, not once a block.
      if (static_cast<TPos>(window.size()) < kBlock && at + static_cast<TPos>(window.size()) < end) return true;
      if (decode) window = DecodeFromFileCodePage(rec_, std::move(window));
      const int c = FindLiteralText(window.data(), window.size(), literal, 0, fold);
      if (c >= 0) {
        found = at + c - start + 1;
        return false;
      }
      const TPos keep = std::min<TPos>(m - 1, static_cast<TPos>(window.size()));
      // at moves on by exactly the bytes dropped, so that at + c still gives the place in the
      // text.
      at += static_cast<TPos>(window.size()) - keep;
      window.erase(0, window.size() - static_cast<size_t>(keep));
      if (!goOn()) {
        stopped = true;
        return false;
      }
      return true;
    });
    if (found == 0 && !stopped && !window.empty() && static_cast<TPos>(window.size()) >= m) {
      if (decode) window = DecodeFromFileCodePage(rec_, std::move(window));
      const int c = FindLiteralText(window.data(), window.size(), literal, 0, fold);
      if (c >= 0) found = at + c - start + 1;
    }
    return stopped ? -1 : found;
  }
  // Backward: windows from the end, the last place in each.
  TPos hi = start + to;  // the window's end
  const TPos lo = start + from - 1;
  while (hi - lo >= m) {
    // With m = 5 a full window is 1048580 bytes and the next one ends at a + 4, where a literal
    // starting at a - 1 would end.
    const TPos a = std::max(lo, hi - kBlock - (m - 1));
    window = rec_.Pieces.Read(a, hi - a);
    if (decode) window = DecodeFromFileCodePage(rec_, std::move(window));
    int best = -1;
    // Steps by one byte, not by m, so overlapping places count: "aa" in "aaa" gives the second.
    for (int c = FindLiteralText(window.data(), window.size(), literal, 0, fold); c >= 0;
         c = FindLiteralText(window.data(), window.size(), literal, static_cast<size_t>(c) + 1, fold))
      best = c;
    if (best >= 0) return a + best - start + 1;
    hi = a + m - 1;
    // Leaves before goOn is asked, so a search that has covered the whole range answers 0, not -1.
    if (a == lo) break;
    if (!goOn()) return -1;
  }
  return 0;
}

std::unique_ptr<TEditorChainRunText> BeginEditorRun(TStrucRec& rec) {
  // Must come before the test, which relies on LineCount; line numbers in a run are int, so a
  // larger count gives a message and null.
  AdvanceIndex(rec, 0);
  if (rec.LineCount > INT_MAX) {
    ShowMsg(TranslateStr("Файл содержит слишком много строк для поиска и замены в редакторе") + "\r\n" +
                TranslateStr("(используйте Страничный Блок)"),
            1);
    return nullptr;
  }
  return std::make_unique<InstalledRunText>(rec);
}
