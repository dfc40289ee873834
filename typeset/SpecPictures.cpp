// Pictures: laid out in pass 1 (printer pixels), drawn by the drawing passes.
#include "typeset/SpecPictures.h"

#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "foundation/Fields.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "editor/SpecSetTags.h"
#include "typeset/InlineMarkup.h"
#include "typeset/MarkupNames.h"
#include "typeset/SpecLineKinds.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecParagraphDraw.h"
#include "typeset/SpecPass1.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"

namespace {

bool IsAlign(const std::string& value) {
  return value == "center" || value == "left" || value == "right" || value == "line";
}

// The title cut at its "[br]" marks.
std::vector<std::string> TitleLines(const std::string& title) {
  std::vector<std::string> lines;
  const std::string text = BrTagsToLineBreaks(title);
  for (const std::string& line : SplitLines(text)) lines.push_back(line);
  if (lines.empty()) lines.push_back(std::string());
  return lines;
}

int TitleSizeStep(const std::string& offtitsz) {
  int step = -1;
  return IsSignedNumberText(offtitsz) && ParseIntText(offtitsz, step) ? step : -1;
}

// The missing or unreadable picture stops the run: the message names the path (and what the
// reader said).
bool PictureFileError(const std::string& path, const std::string& reason) {
  std::string text = TranslateStr("Нет файла Картинки") + "\r\n" + path;
  if (!reason.empty()) text += "\r\n" + reason;
  ShowMsg(text, 1);
  if (SpecEditorGauge) SpecEditorGauge(1, 0, 0);
  return false;
}

// The picture of a line, found and read, or the stop.
bool PictureOfLine(const SpecPictureAttrs& attrs, QImage& image) {
  const std::string path = SpecPicturePath(attrs.src);
  if (attrs.src.empty() || path.empty() || !FileExists(path))
    return PictureFileError(path.empty() ? (attrs.src.empty() ? ProgramDir() : attrs.src) : path, std::string());
  std::string reason;
  if (!LoadSpecPicture(path, image, reason)) return PictureFileError(path, reason);
  return true;
}

// The spaces and the border in viewer pixels, each held to the size limit of a picture.
void ReadSpaces(const SpecPictureAttrs& attrs, int& hspace, int& vspace, int& border) {
  for (const auto& [slot, value] :
       {std::pair{&attrs.hspace, &hspace}, {&attrs.vspace, &vspace}, {&attrs.border, &border}}) {
    *value = 0;
    if (ParseIntText(*slot, *value)) *value = std::clamp(*value, 0, SpecPictureSizeLimit);
  }
}

// ---- Pass 1 ----

bool IsTextLine(const std::string& line) {
  const std::string t = TrimLeft(line);
  if (Trim(t).empty()) return false;
  for (const char* tag : {"[pp]", "[p]", "[sz]", "[l]", "[h"})
    if (StartsWith(t, tag)) return false;
  return !Holds(t, "[g]") && !Holds(t, "[t]");
}

bool HoldsObject(const std::string& line) { return Holds(line, "[g]") || Holds(line, "[t]"); }

// The room, in viewer pixels, between a picture and the text above it: the descenders of a line
// reach the foot of its box, where the letters of the next line keep a little room above them; a
// picture keeps as much (as a line keeps above a part taller than its letters, 0.15 of the body
// font's em), so that it never touches their ink. It goes above the group the picture starts, so
// that a table or text beside the picture keeps the picture's top; a picture at the top of a
// page needs none.
int RoomBelowText() {
  const long double em = SpecScreenFontSize * static_cast<long double>(SpecViewerPpi) / 72.0L;
  return std::max(1, static_cast<int>(SpecRound(0.15L * em)));
}

// The title field of the laid-out line rewritten with the numbered links.
std::string WithNumberedTitle(const std::string& line, const std::vector<std::string>& indexed) {
  std::vector<std::string> fields = SplitQuoteAware(line, " ");
  TStringList lines;
  for (const std::string& l : indexed) lines.Add(l);
  for (std::string& field : fields) {
    if (!StartsWith(TrimLeft(field), "title")) continue;
    field = "title=\"" + JoinLinesWithBr(&lines) + "\"" + (EndsWith(field, ")") ? ")" : "");
    break;
  }
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) out += (i ? " " : "") + fields[i];
  return out;
}

bool LayOutPicture(const std::string& trimmed) {
  SpecRunState& r = SpecRun();
  LayoutState& l = SpecLayout();
  const TStringList& source = r.SpecSourceLines;
  TStringList& out = r.SpecOutputLines;
  const int index = r.SourceIndex;
  // 1. What follows: a "[sz]" line right after a picture that text follows is set before it.
  l.ObjectPending = true;
  l.TextFollows = false;
  int back = 1;
  if (out.Count() > 0 && Holds(out[out.Count() - 1], "[sz]")) {
    back = 2;
    if (out.Count() > 1 && Holds(out[out.Count() - 2], "[sz]")) back = 3;
  }
  const int previous = index - back;
  const bool newGroup = index == 0 || previous < 0 || !HoldsObject(source[previous]);
  const bool sizeAfter = index + 1 < source.Count() && StartsWith(TrimLeft(source[index + 1]), "[sz]");
  const int next = index + (sizeAfter ? 2 : 1);
  if (next < source.Count() && IsTextLine(source[next])) {
    l.TextFollows = true;
    if (sizeAfter) {
      const std::string size = Trim(source[index + 1]);
      TakeSpecSizeLine(size);
      if (out.Count() > 0 && out[out.Count() - 1] == "[sz]()") out.Insert(out.Count() - 1, size);
      else out.Add(size);
      ++r.SourceIndex;
      ++back;
    }
  }
  // 2. A group of objects side by side starts unless an object line stands before this one,
  // clear of the text above it on its page.
  if (newGroup && r.CurY > r.TopMargin) r.CurY += static_cast<int>(SpecTrunc(RoomBelowText() * SpecScaleY));
  l.GroupBottom = r.CurY;
  if (newGroup) {
    l.BesideHeight = 0;
    l.GroupTop = r.CurY;
    l.ObjectWidth = l.LeftPicturesWidth = l.RightPicturesWidth = 0;
  }
  // 3. The line itself.
  std::string line = trimmed;
  out.Add(line);
  l.BlockStartIndex = out.Count();
  // 4., 5. Attributes and the file.
  const std::string attributes = SpecPictureAttrText(line);
  if (!IsValidImageAttrs(attributes)) return false;
  const SpecPictureAttrs attrs = ReadSpecPictureAttrs(attributes);
  QImage image;
  if (!PictureOfLine(attrs, image)) return false;
  // 6. The size in viewer pixels, then in printer pixels.
  const int w = SpecPictureSize(attrs.width, image.width());
  const int h = SpecPictureSize(attrs.height, image.height());
  int hspace = 0, vspace = 0, border = 0;
  ReadSpaces(attrs, hspace, vspace, border);
  const int totalWidth = static_cast<int>(SpecRound((2LL * (hspace + border) + w) * SpecScaleX));
  int totalHeight = static_cast<int>(SpecTrunc((2LL * (vspace + border) + h) * SpecScaleY));
  l.ObjectWidth = std::max(l.ObjectWidth, totalWidth + r.IndentUnit);
  // 7. The title: its links numbered, its lines measured under the picture.
  if (!attrs.title.empty()) {
    const int step = TitleSizeStep(attrs.offtitsz);
    std::vector<std::string> indexed;
    bool links = false;
    int titleHeight = 0;
    for (std::string titleLine : TitleLines(attrs.title)) {
      const std::string plain = titleLine;
      if (!NumberSpecLinks(titleLine)) return false;
      links = links || titleLine != plain;
      int lineHeight = 0, lineWidth = 0;
      MeasureSpecLine(SpecPrinterCanvas(), SpecDefaultFace(), SpecPrinterFontSize + step, lineHeight, lineWidth,
                      LinksAsDisplayText(titleLine), 0);
      titleHeight += lineHeight;
      indexed.push_back(titleLine);
    }
    totalHeight += static_cast<int>(SpecRound(r.LineHeight / 2.0L)) + titleHeight;
    if (links) out[out.Count() - 1] = line = WithNumberedTitle(line, indexed);
  }
  // 8. The height taken.
  l.GroupBottom += totalHeight;
  int advance = totalHeight;
  if (l.TableBefore && (previous < 0 || Trim(source[previous]) != "[sz]()")) r.CurY -= totalHeight;
  if (index + 1 < source.Count() && StartsWith(TrimLeft(source[index + 1]), "[sz]()")) l.BesideHeight += totalHeight;
  // 9. The placement. Pictures at both margins leave the text the column between them.
  const std::string align = attrs.align;
  if (align == "left") l.LeftPicturesWidth = std::max(l.LeftPicturesWidth, totalWidth + r.IndentUnit);
  if (align == "right") l.RightPicturesWidth = std::max(l.RightPicturesWidth, totalWidth + r.IndentUnit);
  if (l.LeftPicturesWidth > 0 && l.RightPicturesWidth > 0)
    l.ObjectWidth = std::max(l.ObjectWidth, l.LeftPicturesWidth + l.RightPicturesWidth);
  if (align == "left") {
    l.Placement = 1;
    l.RowHeight = totalHeight;
    l.RowCount = 0;
  } else if (align == "right") {
    // Right after a picture at the left margin it stands beside that one, from its top: the two
    // are as high as the higher, and so is the text between them.
    const bool besideLeft = !newGroup && l.Placement == 1 && l.RowHeight > 0;
    if (besideLeft) l.GroupBottom = std::max(l.GroupBottom, l.GroupBottom - totalHeight + l.RowHeight);
    l.RowHeight = besideLeft ? std::max(l.RowHeight, totalHeight) : 0;
    l.Placement = 2;
    l.RowCount = 0;
  } else if (align == "line") {
    l.Placement = 0;
    const bool startsRow = index == 0 || !HoldsObject(source[index - 1]);
    l.RowHeight = startsRow ? totalHeight : std::max(l.RowHeight, totalHeight);
    l.RowCount = startsRow ? 1 : l.RowCount + 1;
  } else {
    l.Placement = 0;
    l.RowHeight = 0;
    l.RowCount = 0;
  }
  // 10. A picture that does not fit starts the next page, with the lines written before it.
  if (static_cast<long long>(r.TextHeight) + r.TopMargin + r.SpecPageSlack < static_cast<long long>(r.CurY) + advance) {
    const bool row = align == "line" && l.RowCount > 0;
    StartSpecPage(std::max(0, l.BlockStartIndex - (row ? l.RowCount : back)));
    l.GroupTop = r.TopMargin;
    l.GroupBottom = r.TopMargin + totalHeight;
    l.BesideHeight = 0;
  }
  // 11., 12. A row goes on at the same height; else CurY moves below the picture.
  const bool rowGoesOn =
      l.RowHeight != 0 && r.SourceIndex + 1 < source.Count() && Holds(source[r.SourceIndex + 1], "[g]");
  if (rowGoesOn) advance = 0;
  else if (l.RowHeight != 0) advance = l.RowHeight;
  r.CurY += advance;
  l.GroupPage = r.PageNo;
  const size_t at = static_cast<size_t>(out.Count() - 1);
  if (r.SpecLineHeights.size() <= at) r.SpecLineHeights.resize(at + 1, 0);
  r.SpecLineHeights[at] = advance;
  l.ObjectPending = align == "left" || align == "right" || align == "line";
  l.TextBesideObject = l.TextFollows && (align == "left" || align == "right");
  NextSpecSourceLine();
  return true;
}

// ---- Drawing ----

int FromViewer(int viewerPixels) {
  return SpecTarget().Viewer() ? viewerPixels : static_cast<int>(SpecRound(viewerPixels * SpecScaleX));
}
int FromViewerY(int viewerPixels) {
  return SpecTarget().Viewer() ? viewerPixels : static_cast<int>(SpecRound(viewerPixels * SpecScaleY));
}

// The align value of a laid-out picture line ("" when it has none).
std::string AlignOf(const std::string& line) {
  const size_t at = line.find("align=\"");
  if (at == std::string::npos) return std::string();
  const size_t end = line.find('"', at + 7);
  return line.substr(at + 7, end == std::string::npos ? std::string::npos : end - at - 7);
}

bool DrawPicture() {
  SpecRunState& r = SpecRun();
  LayoutState& layout = SpecLayout();
  const SpecDrawTarget& target = SpecTarget();
  const TStringList& lines = r.SpecOutputLines;
  const int index = r.LineIndex;
  const std::string line = lines[index];
  const std::string next = index + 1 < lines.Count() ? TrimLeft(lines[index + 1]) : std::string();
  const std::string afterNext = index + 2 < lines.Count() ? TrimLeft(lines[index + 2]) : std::string();
  const std::string previous = index > 0 ? lines[index - 1] : std::string();
  // 1., 2. The flags for the text beside; a new group unless an object stands before.
  r.PictureBeside = true;
  r.TextBeside = StartsWith(next, "[pf]") || (StartsWith(next, "[sz]") && StartsWith(afterNext, "[pf]"));
  const bool newGroup = index == 0 || !(Holds(previous, "[g]") || Holds(previous, "[t]") || Holds(previous, "[sz]()"));
  if (newGroup) {
    if (r.CurY > r.TextTop) r.CurY += FromViewerY(RoomBelowText());
    r.PictureGroupHeight = r.PictureGroupWidth = r.PictureRowHeight = 0;
    layout.GroupTop = r.CurY;
  }
  // 3. - 8. The box.
  const SpecPictureAttrs attrs = ReadSpecPictureAttrs(SpecPictureAttrText(line));
  QImage image;
  std::string reason;
  const std::string path = SpecPicturePath(attrs.src);
  if (path.empty() || !LoadSpecPicture(path, image, reason)) return false;
  const int viewerWidth = SpecPictureSize(attrs.width, image.width());
  const int w = FromViewer(viewerWidth);
  const int h = FromViewerY(SpecPictureSize(attrs.height, image.height()));
  int hspace = 0, vspace = 0, border = 0;
  ReadSpaces(attrs, hspace, vspace, border);
  // The border line keeps its value on the printed page too: its width and its distance from the
  // picture are that many pixels of the page.
  const int hi = FromViewer(hspace + border), vi = FromViewerY(vspace + border), b = border;
  const int step = TitleSizeStep(attrs.offtitsz);
  const int measureSize = target.MeasureSize() + step;
  std::vector<std::string> title;
  int titleHeight = 0;
  if (!attrs.title.empty()) {
    for (const std::string& titleLine : TitleLines(Trim(attrs.title))) {
      int lineHeight = 0, lineWidth = 0;
      MeasureSpecLine(target.Canvas, SpecDefaultFace(), measureSize, lineHeight, lineWidth,
                      LinksAsDisplayText(titleLine), 0);
      titleHeight += lineHeight;
      const bool marked =
          Holds(titleLine, "[s]") || Holds(titleLine, "[i]") || Holds(titleLine, "[b]") || Holds(titleLine, "[u]");
      title.push_back(marked ? titleLine : ExpandSpacingTags(titleLine, " "));
    }
  }
  const int boxWidth = 2 * hi + w;
  // The title stands half a line below the picture: the box holds that half line too, as pass 1
  // counted it, so the text after the picture never runs into the title.
  const int titleGap = title.empty() ? 0 : static_cast<int>(SpecRound(r.LineHeight / 2.0L));
  const int boxHeight = 2 * vi + h + titleGap + titleHeight;
  // 10. The placement.
  const std::string align = attrs.align;
  const std::string previousAlign = StartsWith(previous, "[g]") ? AlignOf(previous) : std::string("-");
  const bool previousAligned = StartsWith(previous, "[g]") && Holds(previous, "align=\"");
  int left = 0;
  if (align == "left") {
    if (previousAligned && (previousAlign.empty() || previousAlign == "center" || previousAlign == "right"))
      r.CurY -= r.LineAdvance;
    left = r.LeftMargin + hi;
    r.FlowSide = 1;
    r.PictureGroupHeight += boxHeight;
    r.PictureRowHeight = boxHeight;
    r.PreviousInset = hi;
    r.PictureGroupWidth += boxWidth;
  } else if (align == "right") {
    if (previousAligned && (previousAlign.empty() || previousAlign == "center" || previousAlign == "left"))
      r.CurY -= r.LineAdvance;
    // The picture keeps its width: its box ends the inset before the right margin.
    left = SpecPageWidth - r.LeftMargin - hi - w;
    r.FlowSide = 2;
    r.PictureGroupHeight += boxHeight;
    r.PictureRowHeight = std::max(r.PictureRowHeight, boxHeight);
    r.PreviousInset = hi;
  } else if (align == "line") {
    const bool firstOfRow = index == 0 || !Holds(previous, "[g]");
    if (firstOfRow) {
      left = r.LeftMargin + hi;
      r.PictureRowHeight = boxHeight;
    } else {
      r.CurY -= r.LineAdvance;
      left = r.PreviousRight + r.PreviousInset + hi;
      r.PictureRowHeight = std::max(r.PictureRowHeight, boxHeight);
    }
    r.PreviousInset = hi;
    r.PictureGroupWidth += boxWidth;
  } else {
    left = static_cast<int>(SpecRound((SpecPageWidth - boxWidth) / 2.0L)) + hi;
    r.FlowSide = 0;
  }
  const int top = r.CurY + vi;
  // 11., 12. The picture stretched into its rectangle, the border outside it. On the printer a
  // viewer pixel down the page is fewer printer pixels than across (the size choice's scale): the
  // picture keeps the proportions the viewer shows, as high as its rectangle and no wider than
  // it, at the rectangle's side for a picture at a margin, else in its middle.
  QRect drawn(left, top, w, h);
  if (!target.Viewer()) {
    const int kept = std::min(w, static_cast<int>(SpecRound(viewerWidth * SpecScaleY)));
    drawn.setWidth(kept);
    if (align == "right") drawn.moveLeft(left + w - kept);
    else if (align != "left" && align != "line") drawn.moveLeft(left + (w - kept) / 2);
  }
  const int bottomOfTitle = top + h + vi + titleGap + titleHeight;
  // The border is a line b pixels wide whose middle runs b pixels outside the picture: its
  // innermost pixels stand `inner` pixels out (the next pixel is 1), so a border of 2 leaves one
  // pixel of the page between it and the picture.
  const int inner = b - (b - 1) / 2, reach = inner + b - 1;
  target.Paint(top - reach - 1, std::max(top + h + reach + 1, bottomOfTitle), [&](QPainter& p) {
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(drawn, image);
    if (b > 0) {
      const QRect outer(drawn.left() - reach, top - reach, drawn.width() + 2 * reach, h + 2 * reach);
      p.fillRect(QRect(outer.left(), outer.top(), outer.width(), b), Qt::black);
      p.fillRect(QRect(outer.left(), outer.bottom() - b + 1, outer.width(), b), Qt::black);
      p.fillRect(QRect(outer.left(), outer.top(), b, outer.height()), Qt::black);
      p.fillRect(QRect(outer.right() - b + 1, outer.top(), b, outer.height()), Qt::black);
    }
  });
  // The row's next picture starts at this one's right edge.
  r.PreviousRight = left + w;
  // 13. The title under the picture.
  if (!title.empty()) {
    TStringList titleLines;
    for (const std::string& t : title) titleLines.Add(t);
    const int size = target.Viewer() ? SpecScreenFontSize + step
                                     : static_cast<int>(SpecRound((SpecPrinterFontSize + step) * SpecPrintFontScale));
    int y = top + h + titleGap;
    bool ok = true;
    const int titleTop = y;
    target.Paint(titleTop, titleTop + titleHeight + r.LineHeight, [&](QPainter& p) {
      SpecParagraphPlace place;
      place.canvas = target.Viewer() ? target.Canvas : target.DrawCanvas;
      place.painter = &p;
      place.fontName = SpecDefaultFace();
      place.size = size;
      place.x = left;
      place.brokenToColumn = false;
      place.text = target.Text;
      ok = LayoutSpecParagraph(place, boxWidth, -1, y, titleLines, !target.Viewer());
    });
    if (!ok) return false;
  }
  // 14., 15. The advance and the flags.
  r.LineAdvance = align == "line" ? r.PictureRowHeight : boxHeight;
  r.CurY += r.LineAdvance;
  r.PictureBeside = align == "left" || align == "right" || align == "line";
  ++r.LineIndex;
  return true;
}

}  // namespace

std::string SpecPictureAttrText(const std::string& line) {
  const size_t open = line.find('(');
  if (open == std::string::npos || line.size() < open + 2) return std::string();
  return Trim(line.substr(open + 1, line.size() - open - 2));
}

SpecPictureAttrs ReadSpecPictureAttrs(const std::string& attributes) {
  SpecPictureAttrs a;
  for (const auto& [name, value] : SpecAttributePairs(attributes)) {
    if (name == "src") a.src = value;
    else if (name == "title") a.title = value;
    else if (name == "align") {
      if (IsAlign(value)) a.align = value;
    } else if (value.empty()) continue;
    else if (name == "width") a.width = value;
    else if (name == "height") a.height = value;
    else if (name == "hspace") a.hspace = value;
    else if (name == "vspace") a.vspace = value;
    else if (name == "border") a.border = value;
    else if (name == "offtitsz") a.offtitsz = value;
  }
  return a;
}

std::string SpecPicturePath(const std::string& src) {
  if (!SpecSetDocumentFile.empty()) {
    const std::string beside = SpecPicturePathIn(src, ParentDir(SpecSetDocumentFile));
    if (!beside.empty() && FileExists(beside)) return beside;
  }
  return SpecPicturePathIn(src, ProgramDir());
}

std::string SpecPicturePathIn(const std::string& src, const std::string& folder) {
  std::string name = src;
  for (char& c : name)
    if (c == '\\') c = '/';
  if (StartsWith(name, "/")) return name;
  // An old document's drive-letter path names no file here.
  if (name.size() >= 2 && name[1] == ':') return std::string();
  std::string base = AddBackslash(folder);
  while (StartsWith(name, "../")) {
    base = ParentDir(base);
    name.erase(0, 3);
  }
  return AddBackslash(base) + name;
}

bool LoadSpecPicture(const std::string& path, QImage& image, std::string& reason) {
  std::map<std::string, QImage>& pictures = SpecRun().SpecPictures;
  const auto known = pictures.find(path);
  if (known != pictures.end()) {
    image = known->second;
    return true;
  }
  QImageReader reader(QString::fromStdString(ToFsPath(path).string()));
  if (!reader.read(&image)) {
    reason = FromQt(reader.errorString());
    return false;
  }
  pictures[path] = image;
  return true;
}

int SpecPictureSize(const std::string& slot, int natural) {
  if (slot == "0") return natural;
  int n = 0;
  long long size = natural;
  if (Holds(slot, "%")) {
    std::string digits = slot;
    EraseAll(digits, "%");
    digits = Trim(digits);
    if (IsDigits(digits) && ParseIntText(digits, n)) size = SpecRound(n * (natural / 100.0L));
  } else if (IsDigits(slot) && ParseIntText(slot, n)) {
    size = n;
  }
  return static_cast<int>(std::min<long long>(size, SpecPictureSizeLimit));
}

void InstallSpecPictures() {
  SpecPass1Handlers.Picture = LayOutPicture;
  SpecPass2Handlers[LaidOutLineKind::Picture] = DrawPicture;
}
