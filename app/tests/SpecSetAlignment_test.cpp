// The alignment marks of the special set as a user meets them: "[ml]" (the line centred), "[fl]"
// (the line spread over the width, one word pushed to the right edge) and a leader of "[sp](0)",
// a dot and "[fl]" (a contents line typed by hand), each at a line's start, middle and end, with
// a word or alone, in every kind of line: a plain line, a paragraph, a list item, a line inside
// a drawing frame and a table cell. One document holds them all; it is typeset from the
// editor's menu, written by the viewer's "PDF-файл", and every line is read back from the PDF's
// text layer (pdftotext -bbox) and its ink (pdftoppm), and set beside the viewer's page: no mark
// is drawn as text, each line stands where its mark puts it, and the viewer shows it where the
// paper has it.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/tests/SpecPageReading.h"
#include "app/tests/SpecSetFromMenu.h"
#include "editor/FormShowFile2.h"
#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "markup/TableFile.h"
#include "markup/TableModel.h"
#include "typeset/SpecLinks.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecRunState.h"

namespace {

// Where a line stands by its mark.
enum class Aligned {
  Centred,       // its middle at the middle of the room
  CentredLong,   // longer than the room: a full first line, the rest centred on the next
  Spread,        // from the room's left edge to its right edge
  Right,         // one word at the right edge
  LeaderAlone,   // dots from edge to edge
  LeaderAfter,   // a word at the left edge, dots up to the right edge
  LeaderNumber,  // a word, dots, and a number at the right edge
};

// The kinds of line the marks stand in.
enum class Kind { Plain, Paragraph, List, Frame, Cell };

// One form of the marks: its text ("#" for the line's own word) and where it puts the line.
struct Form {
  const char* text;
  Aligned aligned;
};

const std::vector<Form> kForms = {
    {"[ml]# одна центрированная", Aligned::Centred},
    {"# одна [ml] центрированная", Aligned::Centred},
    {"# одна центрированная[ml]", Aligned::Centred},
    {"[ml] # одна центрированная", Aligned::Centred},
    {"[ml]#", Aligned::Centred},
    {"#[ml]", Aligned::Centred},
    {"[fl]# квартала по складам", Aligned::Spread},
    {"# квартала [fl] по складам", Aligned::Spread},
    {"# квартала по складам[fl]", Aligned::Spread},
    {"[fl]#", Aligned::Right},
    {"#[fl]", Aligned::Right},
    {"[sp](0). [fl]", Aligned::LeaderAlone},
    {"# [sp](0). [fl]", Aligned::LeaderAfter},
    {"# [sp](0). [fl] 3", Aligned::LeaderNumber},
};

// A line longer than the room, centred by a mark at its start.
const char* const kLong =
    "[ml]# отчёт описывает работу подразделения за прошедший период и сравнивает её с планом года по "
    "всем складам и сводит показатели в общие таблицы";

struct ExpectedLine {
  Kind kind;
  std::string id;  // the line's own word ("" for a leader alone)
  Aligned aligned;
};

// A line of the document beside its words on the PDF page.
struct FoundLine {
  const ExpectedLine* expected = nullptr;
  int page = 0;  // from 1
  SpecPdfWordLine words;
  SpecPdfWordLine next;  // the line after a long one
};

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Plain: return "plain line";
    case Kind::Paragraph: return "paragraph";
    case Kind::List: return "list item";
    case Kind::Frame: return "frame";
    case Kind::Cell: return "cell";
  }
  return "";
}

std::string Utf8(const QString& text) { return text.toStdString(); }
std::string Words(const SpecPdfWordLine& line) {
  std::string text;
  for (const SpecPdfWord& w : line) text += (text.empty() ? "" : " ") + Utf8(w.text);
  return text;
}

// A leader's dots, behind an item's number perhaps.
bool LeaderDots(const QString& text) {
  static const QRegularExpression dots(QStringLiteral("^(\\d+\\.)?\\.{20,}$"));
  return dots.match(text).hasMatch();
}

// A line's own word: the letters of its kind and the form's number; and the form's text with it.
std::string LineWord(const char* kind, size_t form) {
  return std::string(kind) + (form < 9 ? "0" : "") + std::to_string(form + 1);
}
std::string WithWord(const char* form, const std::string& word) {
  std::string text = form;
  const size_t at = text.find('#');
  if (at != std::string::npos) text.replace(at, 1, word);
  return text;
}

// The document and the lines it is read back as, in their order.
struct AlignmentDocument {
  std::string text;
  std::vector<ExpectedLine> lines;
};

AlignmentDocument MakeDocument(const std::string& table) {
  AlignmentDocument doc;
  // Each kind of line: its letters, and what stands around a form.
  struct Lines {
    Kind kind;
    const char* letters;
    const char* before;
    const char* after;
  };
  const Lines kinds[] = {{Kind::Cell, "Яч", "", ""},
                         {Kind::Frame, "Рм", "", ""},
                         {Kind::List, "Сп", "[li]", ""},
                         {Kind::Plain, "Пс", "", ""},
                         {Kind::Paragraph, "Аб", "[pp]", "[/p]"}};
  const std::map<Kind, std::pair<std::string, std::string>> around = {
      {Kind::Cell, {"[p]Проверка выравнивания строк.[/p]\r\n[t](" + table + ")\r\n", ""}},
      {Kind::Frame, {"[p]Рамка.[/p]\r\n[o](fgtype=\"rect\")\r\n", "[/o]\r\n"}},
      {Kind::List, {"[p]Список.[/p]\r\n[l](type=\"1\" lipref=\"\" lidelim=\".\" liposit=\"\" lilength=\"\" lioff=\"\" "
                    "liwidth=\"\" listyle=\"\" lifont=\"\" lhsize=\"\" shift=\"\")\r\n",
                    "[/l]\r\n"}},
      {Kind::Plain, {"[p]Строки.[/p]\r\n", ""}},
      {Kind::Paragraph, {"[p]Абзацы.[/p]\r\n", "[p]Конец.[/p]\r\n"}}};
  for (const Lines& k : kinds) {
    doc.text += around.at(k.kind).first;
    for (size_t f = 0; f < kForms.size(); ++f) {
      const std::string word = LineWord(k.letters, f);
      // The table's cells are in its file.
      if (k.kind != Kind::Cell) doc.text += k.before + WithWord(kForms[f].text, word) + k.after + "\r\n";
      doc.lines.push_back({k.kind, std::string(kForms[f].text).find('#') == std::string::npos ? std::string() : word,
                           kForms[f].aligned});
    }
    // A line longer than the room where the marks act on the lines a text is broken into.
    if (k.kind == Kind::Plain || k.kind == Kind::Paragraph) {
      const std::string word = LineWord(k.letters, kForms.size());
      doc.text += k.before + WithWord(kLong, word) + k.after + "\r\n";
      doc.lines.push_back({k.kind, word, Aligned::CentredLong});
    }
    doc.text += around.at(k.kind).second;
  }
  return doc;
}

// The table of the cells: one column, a form in each row.
bool WriteFormsTable(const std::string& path) {
  TTableModel t;
  t.SetColCount(1);
  t.SetRowCount(static_cast<int>(kForms.size()));
  t.SetColWidth(0, 460);
  for (int r = 0; r < t.RowCount(); ++r) {
    t.SetRowHeight(r, 24);
    t.SetCell(0, r, WithWord(kForms[static_cast<size_t>(r)].text, LineWord("Яч", static_cast<size_t>(r))));
  }
  for (TableFlag f : {TableFlag::VertLine, TableFlag::HorzLine}) t.SetFlag(f, true);
  return WriteFileTable(t, path);
}

// The ink of a band of a page picture: the first and last columns from `from` to `to` that hold
// ink in some row of the band, leaving out the columns that hold it in every row (a frame's or a
// table's rule); and those rules nearest outside of `from` .. `to`. Columns of the picture.
struct BandInk {
  int left = -1, right = -1;
  int ruleLeft = -1, ruleRight = -1;
};
BandInk InkOfBand(const QImage& page, int top, int bottom, int from, int to) {
  BandInk ink;
  top = std::max(0, top);
  bottom = std::min(page.height() - 1, bottom);
  const auto column = [&](int x, bool& rule) {
    int dark = 0;
    for (int y = top; y <= bottom; ++y) dark += qGray(page.pixel(x, y)) < 128;
    rule = dark == bottom - top + 1;
    return dark > 0;
  };
  for (int x = std::max(0, from); x <= std::min(page.width() - 1, to); ++x) {
    bool rule = false;
    if (!column(x, rule) || rule) continue;
    if (ink.left < 0) ink.left = x;
    ink.right = x;
  }
  for (int x = std::max(0, from - 1); x >= 0 && ink.ruleLeft < 0; --x) {
    bool rule = false;
    if (column(x, rule) && rule) ink.ruleLeft = x;
  }
  for (int x = to + 1; x < page.width() && ink.ruleRight < 0; ++x) {
    bool rule = false;
    if (column(x, rule) && rule) ink.ruleRight = x;
  }
  return ink;
}

using SpecSetAlignment = SpecSetFromMenuTest;

// Every form of the marks in every kind of line, printed once and read back line by line.
TEST_F(SpecSetAlignment, EveryFormOfTheMarksStandsWhereItsMarkPutsItOnPaperAndInTheViewer) {
  ASSERT_NO_FATAL_FAILURE(TypesetWithoutPageNumbers());
  ASSERT_TRUE(WriteFormsTable(ProgramFile("формы.tbl")));
  const AlignmentDocument doc = MakeDocument("формы.tbl");
  ASSERT_NO_FATAL_FAILURE(TypesetAllSpecSetPages(ProgramFile("формы.txt"), doc.text));
  const int pages = SpecScreen().PageCount;
  const std::string pdf = ProgramFile("формы.pdf");
  SaveAllSpecSetPagesAsPdf(pdf);
  ASSERT_TRUE(FileExists(pdf));
  const std::vector<std::vector<SpecPdfWordLine>> text = SpecPdfWordLines(pdf);
  ASSERT_EQ(text.size(), static_cast<size_t>(pages));

  // The sheet and its text area in points; the pictures at 144 pixels an inch.
  const double pt = 72.0 / SpecPrinterDpi, px = 2.0;
  int marginX = 0, marginY = 0;
  SpecPageMargins(SpecPrinterDpi, SpecPrinterDpi, marginX, marginY);
  const double sheetWidth = SpecPrinterPageWidth * pt, sheetHeight = SpecPrinterPageHeight * pt;
  const double areaLeft = marginX * pt, areaRight = sheetWidth - marginX * pt;
  const std::vector<QImage> pictures = SpecPdfPageImages(pdf, 144);
  ASSERT_EQ(pictures.size(), static_cast<size_t>(pages));

  // What stands apart from where it is to stand, each told once.
  std::vector<std::string> apart;

  // No mark is text of any page.
  for (int p = 0; p < pages; ++p)
    for (const SpecPdfWordLine& line : text[static_cast<size_t>(p)])
      for (const char* mark : {"[fl]", "[ml]", "[sp]", "[li]", "[pp]", "[/p]"})
        if (QString::fromStdString(Words(line)).contains(QLatin1String(mark)))
          apart.push_back("page " + std::to_string(p + 1) + " shows " + mark + ": " + Words(line));

  // The document's lines found in their order, each by its own word, a leader alone by its dots
  // on the line after the one before it.
  std::vector<std::pair<int, const SpecPdfWordLine*>> all;
  for (int p = 0; p < pages; ++p) {
    std::vector<const SpecPdfWordLine*> lines;
    for (const SpecPdfWordLine& line : text[static_cast<size_t>(p)]) lines.push_back(&line);
    std::sort(lines.begin(), lines.end(), [](const auto* a, const auto* b) { return a->front().top < b->front().top; });
    for (const SpecPdfWordLine* line : lines) all.emplace_back(p + 1, line);
  }
  std::vector<FoundLine> found;
  size_t at = 0;
  for (const ExpectedLine& expected : doc.lines) {
    const QString id = QString::fromStdString(Cp1251ToUtf8(expected.id));
    const std::string what = std::string(KindName(expected.kind)) + " " + Cp1251ToUtf8(expected.id);
    size_t k = at;
    for (; k < all.size() && (k == at || !expected.id.empty()); ++k) {
      const SpecPdfWordLine& words = *all[k].second;
      const bool match = std::any_of(words.begin(), words.end(), [&](const SpecPdfWord& w) {
        return expected.id.empty() ? LeaderDots(w.text) : w.text.contains(id);
      });
      if (match) break;
    }
    if (k == all.size() || (expected.id.empty() && k > at)) {
      apart.push_back(what + (expected.id.empty() && at < all.size() ? ": a leader of dots, but the line there reads " + Words(*all[at].second)
                                                                      : ": not on the pages"));
      continue;
    }
    FoundLine line{&expected, all[k].first, *all[k].second, {}};
    if (expected.aligned == Aligned::CentredLong && k + 1 < all.size()) line.next = *all[++k].second;
    found.push_back(line);
    at = k + 1;
  }

  // The ink of a line on its PDF page, in points, and the rules beside it (a frame's sides, a
  // table's): the band of its words below their upper third, where no other line reaches.
  const auto pdfInk = [&](const FoundLine& line, double& inkLeft, double& inkRight, double& ruleLeft, double& ruleRight) {
    const QImage& picture = pictures[static_cast<size_t>(line.page - 1)];
    const SpecPdfWord& first = line.words.front();
    const int top = static_cast<int>((first.top + (first.bottom - first.top) / 3) * px);
    const int bottom = static_cast<int>(first.bottom * px) - 1;
    const BandInk around = InkOfBand(picture, top, bottom, static_cast<int>(first.left * px) - 2,
                                     static_cast<int>(line.words.back().right * px) + 2);
    ruleLeft = around.ruleLeft < 0 ? -1 : around.ruleLeft / px;
    ruleRight = around.ruleRight < 0 ? -1 : around.ruleRight / px;
    const int from = around.ruleLeft >= 0 ? around.ruleLeft + 1 : static_cast<int>((areaLeft - 20) * px);
    const int to = around.ruleRight >= 0 ? around.ruleRight - 1 : static_cast<int>((areaRight + 20) * px);
    const BandInk ink = InkOfBand(picture, top, bottom, from, to);
    inkLeft = ink.left / px;
    inkRight = (ink.right + 1) / px;
  };

  // The room of each kind of line: the text area for plain lines and paragraphs; for list items
  // from the end of the items' numbers; inside a frame and a table cell the width their spread
  // line takes, which stands in the middle between the frame's sides or the cell's rules and
  // fills most of it.
  std::map<Kind, std::pair<double, double>> room;
  room[Kind::Plain] = room[Kind::Paragraph] = {areaLeft, areaRight};
  for (const FoundLine& line : found) {
    const Kind kind = line.expected->kind;
    const std::string what = std::string(KindName(kind)) + " " + Words(line.words);
    if (kind == Kind::List && !room.count(kind)) room[kind] = {line.words.front().right, areaRight};
    if ((kind == Kind::Frame || kind == Kind::Cell) && line.expected->id.find("09") != std::string::npos) {
      double inkLeft = 0, inkRight = 0, ruleLeft = 0, ruleRight = 0;
      pdfInk(line, inkLeft, inkRight, ruleLeft, ruleRight);
      const double left = line.words.front().left, right = line.words.back().right;
      if (ruleLeft < 0 || ruleRight < 0)
        apart.push_back(what + ": no rules beside it");
      else if (std::abs((left + right) / 2 - (ruleLeft + ruleRight) / 2) > 2 || right - left < 0.9 * (ruleRight - ruleLeft))
        apart.push_back(what + ": spread from " + std::to_string(left) + " to " + std::to_string(right) + " between rules at " +
                        std::to_string(ruleLeft) + " and " + std::to_string(ruleRight));
      else
        room[kind] = {left, right};
    }
  }

  // Each line where its mark puts it, by its words and by its ink; its words as written.
  for (const FoundLine& line : found) {
    const ExpectedLine& e = *line.expected;
    if (!room.count(e.kind)) continue;
    const auto [left, right] = room[e.kind];
    const double middle = (left + right) / 2;
    const std::string what = std::string(KindName(e.kind)) + " " + Cp1251ToUtf8(e.id) + " (" + Words(line.words) + ")";
    const auto near = [&](const char* edge, double at, double want, double below, double above) {
      if (at < want - below || at > want + above)
        apart.push_back(what + ": " + edge + " at " + std::to_string(at) + ", not " + std::to_string(want));
    };
    // A list item's number stands in front of its text.
    SpecPdfWordLine words = line.words;
    if (e.kind == Kind::List && words.size() > 1 && words.front().right <= left + 0.5) words.erase(words.begin());
    const double textLeft = words.front().left, textRight = words.back().right;
    const bool numberGlued = e.kind == Kind::List && words.front().left < left - 0.5;
    switch (e.aligned) {
      case Aligned::Centred:
        near("middle", (textLeft + textRight) / 2, middle, 2.0, 2.0);
        break;
      case Aligned::CentredLong:
        near("left", textLeft, left, 2.0, 2.0);
        near("right", textRight, right, 2.5, 2.5);
        if (line.next.empty()) apart.push_back(what + ": no second line");
        else near("second line's middle", (line.next.front().left + line.next.back().right) / 2, middle, 2.0, 2.0);
        break;
      case Aligned::Spread:
        if (!numberGlued) near("left", textLeft, left, 2.0, 2.0);
        near("right", textRight, right, 2.5, 2.5);
        if (words.size() < 4 && !numberGlued) apart.push_back(what + ": its words run together");
        break;
      case Aligned::Right:
        near("right", textRight, right, 2.5, 2.5);
        if (textLeft < middle) apart.push_back(what + ": not at the right");
        break;
      case Aligned::LeaderAlone:
      case Aligned::LeaderAfter:
        // The dots end short of the edge by less than a dot rather than pass it.
        if (!numberGlued) near("left", textLeft, left, 2.0, 2.0);
        near("right", textRight, right, 3.5, 1.5);
        if (!LeaderDots(words.back().text) && !words.back().text.endsWith(QStringLiteral("..........")))
          apart.push_back(what + ": no dots");
        break;
      case Aligned::LeaderNumber:
        if (!numberGlued) near("left", textLeft, left, 2.0, 2.0);
        near("number's right", textRight, right, 2.5, 2.5);
        if (words.size() < 2 || words.back().text != QStringLiteral("3") ||
            !words[words.size() - 2].text.endsWith(QStringLiteral("..........")))
          apart.push_back(what + ": not a word, dots and a number");
        else
          near("dots' right", words[words.size() - 2].right, words.back().left, 8.0, 0.0);
        break;
    }
    // The ink is where the words are: nothing is drawn that the text does not say.
    double inkLeft = 0, inkRight = 0, ruleLeft = 0, ruleRight = 0;
    pdfInk(line, inkLeft, inkRight, ruleLeft, ruleRight);
    // (A letter's ink may stand in from its box by its side bearing: a "1" by two points.)
    near("ink's left", inkLeft, line.words.front().left, 2.5, 2.5);
    near("ink's right", inkRight, line.words.back().right, 2.5, 2.5);

    // The viewer's page shows the line where the paper has it: the ink of its band, taken to the
    // printed page's scale, begins and ends where the printed ink does, give or take the
    // viewer's letters, which are a little wider or narrower than the printed ones.
    const SpecPagePicture viewer = SpecViewerPagePicture(line.page);
    const double areaTop = marginY * pt, areaBottom = sheetHeight - marginY * pt;
    const double sx = (viewer.right - viewer.left) / (areaRight - areaLeft);
    const double sy = (viewer.bottom - viewer.top) / (areaBottom - areaTop);
    const auto vx = [&](double x) { return static_cast<int>(std::lround(viewer.left + (x - areaLeft) * sx)); };
    const auto vy = [&](double y) { return static_cast<int>(std::lround(viewer.top + (y - areaTop) * sy)); };
    const SpecPdfWord& first = line.words.front();
    const int top = vy(first.top + (first.bottom - first.top) / 3), bottom = vy(first.bottom) - 1;
    const BandInk around = InkOfBand(viewer.image, top, bottom, vx(first.left) - 1, vx(line.words.back().right) + 1);
    const BandInk shown = InkOfBand(viewer.image, top, bottom, around.ruleLeft >= 0 ? around.ruleLeft + 1 : 0,
                                    around.ruleRight >= 0 ? around.ruleRight - 1 : viewer.image.width() - 1);
    if (shown.left < 0) {
      apart.push_back(what + ": nothing in the viewer");
      continue;
    }
    const double shownLeft = areaLeft + (shown.left - viewer.left) / sx;
    const double shownRight = areaLeft + (shown.right + 1 - viewer.left) / sx;
    const double slack = 2.5 + 0.02 * (inkRight - inkLeft);
    const auto besidePaper = [&](const char* edge, double at, double paper) {
      if (std::abs(at - paper) > slack)
        apart.push_back(what + ": the viewer's " + edge + " at " + std::to_string(at) + ", the paper's at " +
                        std::to_string(paper));
    };
    besidePaper("left", shownLeft, inkLeft);
    besidePaper("right", shownRight, inkRight);
  }
  std::string told;
  for (const std::string& fault : apart) told += "\n  " + fault;
  EXPECT_TRUE(apart.empty()) << apart.size() << " apart:" << told;
}

}  // namespace
