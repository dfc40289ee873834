/*
 * Keeps the viewer's own snapshot of a run's link lists, bookmarks and page geometry, and answers
 * from it where a page stands on the image, what a click does and which links lie under a point. A
 * capture has to come first, because link objects are built, painted and resolved from the
 * snapshot and not from the run's lists. Each link object holds only its index and what it read
 * from the lists at that index. Clicks are first turned into an action value and then carried out
 * through two replaceable function slots, so the decision itself touches neither the scroll bar
 * nor the desktop.
 */
#include "typeset/SpecLinks.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "foundation/Fields.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecValues.h"
#include "typeset/SpecViewerImage.h"

std::function<void(int)> SpecScrollViewer;
std::function<bool(const std::string&)> SpecOpenLinkTarget;
const TKeptStartState kKeptForTests(SpecScrollViewer, SpecOpenLinkTarget);
QObject* SpecLinkPageImage = nullptr;
int SpecLinkIndex = -1;
TLink* SpecCurrentLink = nullptr;

namespace {

SpecScreenValues gScreen;

// The font style a link's style field left on the image; a value outside 0..3 keeps it.
struct LinkStyle {
  bool italic = false, bold = false, underline = false;
} gLastStyle;

// An index outside the list reads as empty text, so callers may pass the index of a link whose
// lists have since been cleared.
const std::string& Entry(const TStringList& list, int index) {
  static const std::string empty;
  return index >= 0 && index < list.Count() ? list[index] : empty;
}

// Missing or non-numeric text counts as 0.
int IntEntry(const TStringList& list, int index) {
  int value = 0;
  return ParseIntText(Trim(Entry(list, index)), value) ? value : 0;
}

// Field n of display data, a "%" inside double quotes not separating.
std::string InfoField(const std::string& info, int n) {
  // Fields count from 1. In Go%80%12%"A%B"%10%1 field 5 is 10, because the "%" within the font
  // name does not split it.
  const std::vector<std::string> fields = SplitQuoteAware(info, "%");
  return n >= 1 && n <= static_cast<int>(fields.size()) ? fields[static_cast<size_t>(n - 1)] : std::string();
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// At most nine digits pass, so the largest value, 999999999, fits an int and std::stoi cannot
// overflow on it.
bool AllDigits(const std::string& s) {
  return !s.empty() && s.size() < 10 && s.find_first_not_of("0123456789") == std::string::npos;
}

bool Inside(int index, int x, int y) {
  const SpecScreenValues& s = gScreen;
  return IntEntry(s.Left, index) <= x && x <= IntEntry(s.Right, index) && IntEntry(s.Top, index) <= y &&
         y <= IntEntry(s.Bottom, index);
}

}  // namespace

SpecScreenValues& SpecScreen() { return gScreen; }

void CaptureSpecScreenValues() {
  const SpecRunState& r = SpecRun();
  SpecScreenValues& s = gScreen;
  s.PageCount = r.SpecCurrentPage;
  s.PageWidth = SpecPageWidth;
  s.PageHeight = SpecPageHeight;
  s.ScreenPageHeight = r.SpecScreenPageHeight;
  s.LineHeight = r.SpecScreenLineHeight;
  s.ScaleX = SpecScaleX;
  s.ScaleY = SpecScaleY;
  s.Targets = SpecLinkTargets;
  s.Left = SpecLinkRectLeft;
  s.Right = SpecLinkRectRight;
  s.Top = SpecLinkRectTop;
  s.Bottom = SpecLinkRectBottom;
  s.Info = SpecLinkInfo;
  s.Bookmarks = r.SpecBookmarks;
  // Rebuilt from nothing at each capture, so that anchors of the previous run do not remain among
  // the new ones.
  s.PageAnchors.Clear();
  for (int i = 0; i < s.Bookmarks.Count(); ++i)
    if (StartsWith(s.Bookmarks[i], "Page#")) s.PageAnchors.Add(s.Bookmarks[i]);
}

void ClearSpecScreenLinks() {
  SpecScreenValues& s = gScreen;
  // PageAnchors and the page sizes are left out on purpose: SpecPageScrollTop and
  // SpecPageAtScrollTop still need them. Link objects are not deleted here; that is the work of
  // DestroySpecLinkObjects.
  for (TStringList* list : {&s.Targets, &s.Left, &s.Right, &s.Top, &s.Bottom, &s.Info, &s.Bookmarks}) list->Clear();
  SpecCurrentLink = nullptr;
  SpecLinkIndex = -1;
}

void RestoreSpecScreenLinkLists() {
  const SpecScreenValues& s = gScreen;
  SpecLinkTargets = s.Targets;
  SpecLinkRectLeft = s.Left;
  SpecLinkRectRight = s.Right;
  SpecLinkRectTop = s.Top;
  SpecLinkRectBottom = s.Bottom;
  SpecLinkInfo = s.Info;
  SpecRun().SpecBookmarks = s.Bookmarks;
}

namespace {

// The place on the viewer image (1 for the topmost page area) where a document page was drawn,
// from the page anchors the drawing pass leaves; 0 when the page was not drawn.
int ImageSlotOfPage(int page, const TStringList& marks = gScreen.Bookmarks) {
  const std::string anchor = "Page#" + std::to_string(page);
  for (int i = 0; i < marks.Count(); ++i) {
    int slot = 0;
    // The whole first field is compared, so "Page#1" does not match "Page#12". The mark
    // "Page#7%0%2" gives place 2 for page 7; with duplicates the first usable one wins.
    if (GetField(marks[i], "%", 1) == anchor && ParseIntText(GetField(marks[i], "%", 3), slot) && slot >= 1) return slot;
  }
  return 0;
}

// The top of an image page area: the page areas lie one under the other, each a page high.
int SlotTop(int slot) { return (slot - 1) * gScreen.ScreenPageHeight; }

}  // namespace

int SpecPageScrollTop(int page) {
  const int slot = page >= 1 && page <= gScreen.PageCount ? ImageSlotOfPage(page, gScreen.PageAnchors) : 0;
  return slot >= 1 ? SlotTop(slot) : -1;
}

int SpecPageAtScrollTop(int top) {
  const int height = gScreen.ScreenPageHeight;
  // With areas 800 high, positions 0 to 799 give place 1 and 800 gives place 2. Negative positions
  // count as 0, and a height of 0 gives place 1 instead of a division by zero.
  const int slot = height > 0 ? std::max(top, 0) / height + 1 : 1;
  // The document page drawn in that place; below the last page area, the last page drawn.
  int page = 0, lastSlot = 0, lastPage = 0;
  const TStringList& marks = gScreen.PageAnchors;
  for (int i = 0; i < marks.Count(); ++i) {
    const std::string name = GetField(marks[i], "%", 1);
    int number = 0, at = 0;
    if (!StartsWith(name, "Page#") || !ParseIntText(name.substr(5), number) ||
        !ParseIntText(GetField(marks[i], "%", 3), at))
      continue;
    if (at == slot) page = number;
    // The scan runs to the end even after a match, since the highest place has to be known for
    // positions below the last area.
    if (at > lastSlot) {
      lastSlot = at;
      lastPage = number;
    }
  }
  // With pages 3 and 7 in places 1 and 2, place 4 gives page 7. Without any anchors the place
  // number itself is taken as the page.
  if (page == 0) page = slot > lastSlot && lastPage > 0 ? lastPage : slot;
  // The upper bound is held at 1 or more, because std::clamp is undefined when it lies below the
  // lower one, as it would with no pages.
  return std::clamp(page, 1, std::max(gScreen.PageCount, 1));
}

int SpecShownPageNear(int page, int step) {
  // The step must not be 0, or the loop would not advance. The given page itself is not tested, so
  // page 0 with step 1 starts the search at page 1.
  for (int p = page + step; p >= 1 && p <= gScreen.PageCount; p += step)
    if (SpecPageScrollTop(p) >= 0) return p;
  return 0;
}

SpecLinkAction SpecLinkClickAction(const std::string& url) {
  SpecLinkAction action;
  if (url.empty()) return action;
  if (url.find("bmark:") != std::string::npos) {
    // The successful search guarantees at least six characters, so substr cannot throw.
    const std::string name = url.substr(6);
    const TStringList& marks = gScreen.Bookmarks;
    for (int i = 0; i < marks.Count(); ++i) {
      if (GetField(marks[i], "%", 1) != name) continue;
      int y = 0, page = 0;
      // A damaged entry makes the click do nothing.
      if (!ParseIntText(GetField(marks[i], "%", 2), y) || !ParseIntText(GetField(marks[i], "%", 3), page) ||
          gScreen.ScaleY <= 0)
        return action;
      // A page anchor names its image place already; a bookmark of the text names the document
      // page, which may stand elsewhere on the image, or not at all, when only some pages are
      // shown.
      const int slot = StartsWith(name, "Page#") ? page : ImageSlotOfPage(page);
      if (slot < 1) return action;
      action.Kind = SpecLinkAction::Scroll;
      // Only y is divided by the scale; the area's top is in image pixels already. With y 1200,
      // scale 6, place 2 and areas 800 high, the result is 200 + 800 = 1000.
      action.ScrollTop = static_cast<int>(SpecRound(y / gScreen.ScaleY)) + SlotTop(slot);
      return action;
    }
    return action;
  }
  if (AllDigits(url)) {
    const int page = std::stoi(url);
    const int slot = page >= 1 && page <= gScreen.PageCount ? ImageSlotOfPage(page) : 0;
    if (slot >= 1) {
      action.Kind = SpecLinkAction::Scroll;
      action.ScrollTop = SlotTop(slot);
    }
    return action;
  }
  // Only web and mail addresses leave the program: a target of any other kind could name a local
  // file or program.
  if (StartsWith(url, "http:") || StartsWith(url, "https:") || StartsWith(url, "mailto:")) {
    action.Kind = SpecLinkAction::Open;
    action.Url = url;
  }
  return action;
}

// ---- TLink ----

TLink::TLink(QObject* owner, int index) : QObject(owner), Index(index) {
  LinkColor = ALinkColor = VLinkColor = QColor(0, 0, 255);
  Load();
  const std::string& info = Entry(gScreen.Info, Index);
  ParseIntText(InfoField(info, 2), LinkWidth);
  ParseIntText(InfoField(info, 3), LinkHeight);
}

void TLink::Load() {
  URL = Entry(gScreen.Targets, Index);
  Text = InfoField(Entry(gScreen.Info, Index), 1);
  // The line end goes first, so that a closing quote is the last character when the quotes are
  // removed.
  if (Text.size() >= 2 && Text.compare(Text.size() - 2, 2, "\r\n") == 0) Text.resize(Text.size() - 2);
  Text = Unquote(Text);
}

void TLink::Paint() {
  const SpecScreenValues& s = gScreen;
  // A QRect made from two points includes both corners, which matches the inclusive edges tested
  // by Inside.
  const QRect area(QPoint(IntEntry(s.Left, Index), IntEntry(s.Top, Index)),
                   QPoint(IntEntry(s.Right, Index), IntEntry(s.Bottom, Index)));
  if (!area.isValid()) return;
  const std::string info = Entry(s.Info, Index);
  QFont font(ToQt(Unquote(InfoField(info, 4))));
  int size = 0;
  if (ParseIntText(InfoField(info, 5), size) && size > 0) font.setPointSize(size);
  int style = 0;
  // The style outlives this call: a link without a usable style is drawn in that of the link
  // painted before it, so the order of painting matters.
  if (ParseIntText(InfoField(info, 6), style) && style >= 0 && style <= 3) {
    gLastStyle = LinkStyle{};
    gLastStyle.italic = style == 1;
    gLastStyle.bold = style == 2;
    gLastStyle.underline = style == 3;
  }
  font.setItalic(gLastStyle.italic);
  font.setBold(gLastStyle.bold);
  font.setUnderline(gLastStyle.underline);
  const QColor back = QGuiApplication::palette().color(QPalette::ToolTipBase);
  const QString text = ToQt(Text);
  const QColor colour = LinkColor;
  SpecViewerPages().Paint(area.top(), area.bottom(), [&](QPainter& p) {
    // The background is filled before the text, so painting a link again replaces its old text.
    p.fillRect(area, back);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(area, Qt::TextWordWrap | Qt::TextExpandTabs, text);
  });
  // Finished pages are kept packed.
  SpecViewerPages().SettleAll();
}

void TLink::Click() {
  const SpecLinkAction action = SpecLinkClickAction(URL);
  // An unset slot is tested first, since calling an empty std::function throws.
  if (action.Kind == SpecLinkAction::Scroll && SpecScrollViewer) SpecScrollViewer(action.ScrollTop);
  if (action.Kind == SpecLinkAction::Open && SpecOpenLinkTarget) SpecOpenLinkTarget(action.Url);
}

// ---- The objects of a run ----

TLink* FindSpecLink(QObject* owner, int index) {
  if (!owner) return nullptr;
  return owner->findChild<TLink*>(QStringLiteral("RefLink%1").arg(index), Qt::FindDirectChildrenOnly);
}

void DestroySpecLinkObjects(QObject* owner) {
  if (!owner) return;
  // findChildren returns a separate list, so deleting the children, which removes them from the
  // owner, does not disturb the loop.
  for (TLink* link : owner->findChildren<TLink*>(QString(), Qt::FindDirectChildrenOnly)) delete link;
  SpecCurrentLink = nullptr;
}

void CreateSpecLinkObjects(QObject* owner) {
  DestroySpecLinkObjects(owner);
  if (!owner) return;
  for (int i = 0; i < gScreen.Targets.Count(); ++i) {
    SpecLinkIndex = i;
    // Skipped links leave gaps in the numbering: object names follow list positions, so "RefLink2"
    // belongs to entry 2 even when entry 1 has no object.
    if (Entry(gScreen.Info, i).empty()) continue;
    auto* link = new TLink(owner, i);
    link->setObjectName(QStringLiteral("RefLink%1").arg(i));
    SpecCurrentLink = link;
    link->Paint();
  }
}

std::vector<int> SpecLinksAt(int x, int y) {
  std::vector<int> hits;
  SpecLinkIndex = -1;
  for (int i = 0; i < gScreen.Targets.Count(); ++i) {
    if (Entry(gScreen.Info, i).empty()) break;
    SpecLinkIndex = i;
    // Areas may overlap, so the scan goes on after a hit and several indexes can be returned.
    if (Inside(i, x, y)) hits.push_back(i);
  }
  return hits;
}
