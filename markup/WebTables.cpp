/*
 * Reads tables out of web pages and clipboard text as rows of cell texts and writes such rows into
 * the table model; a document goes through an outside converter that makes a page of it first. For
 * a page, the bytes are decoded, the HTML is parsed into tables with their rows and the place of
 * each start tag, and the kept source is then written again with an icon link before those tags. A
 * table is known everywhere by its index in page.Tables: links, picks and hovering all use it.
 * Picking and hovering change the icon state inside the page, so the marked HTML has to be made
 * again to show it.
 */
#include "markup/WebTables.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "foundation/DesktopAdapters.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/HelperProcess.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "lists/ProcessStart.h"
#include "markup/HtmlTree.h"
#include "markup/TableModel.h"

namespace {

const GumboNode* Child(const GumboElement& e, unsigned i) { return static_cast<const GumboNode*>(e.children.data[i]); }

// The type is tested first because v is a union: its element member may be read only for an
// element node.
bool IsElement(const GumboNode* n, GumboTag tag) { return n->type == GUMBO_NODE_ELEMENT && n->v.element.tag == tag; }

// TD and TH are left out on purpose: Enter sets nested cells apart with a tab, and a line end here
// would break their row into lines.
bool IsBlock(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_P: case GUMBO_TAG_DIV: case GUMBO_TAG_LI: case GUMBO_TAG_UL: case GUMBO_TAG_OL:
    case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5:
    case GUMBO_TAG_H6: case GUMBO_TAG_TR: case GUMBO_TAG_TABLE: case GUMBO_TAG_PRE: case GUMBO_TAG_BLOCKQUOTE:
      return true;
    default:
      return false;
  }
}

// The text a reader sees in an element: runs of white space read as one blank, a line break or
// the edge of a block as a line end, the cells of a nested row apart by a tab.
class TInnerText {
 public:
  // May be called for several nodes in turn: the text and the pending blank carry over, so "a " in
  // one child and "b" in the next read as "a b".
  void Walk(const GumboNode* node) {
    WalkHtmlNodes(
        node, [this](const GumboNode* n) { return Enter(n); },
        [this](const GumboNode* n) {
          if (IsBlock(n->v.element.tag)) Break();
        });
  }
  // The text, its line ends CR LF, without leading and trailing blanks and line ends.
  std::string Result() const {
    // Enter and Break write bare LF, and only here does each become CR LF. Blanks on both sides of
    // a line end go, while tabs there stay, since they stand for cell edges: "a \n b" comes out as
    // "a", CR LF, "b".
    std::string t = text_;
    while (!t.empty() && (t.back() == '\n' || t.back() == ' ' || t.back() == '\t')) t.pop_back();
    size_t from = 0;
    while (from < t.size() && (t[from] == '\n' || t[from] == ' ' || t[from] == '\t')) ++from;
    std::string out;
    for (size_t i = from; i < t.size(); ++i) {
      if (t[i] == '\n') {
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += "\r\n";
        while (i + 1 < t.size() && t[i + 1] == ' ') ++i;
      } else {
        out += t[i];
      }
    }
    return out;
  }

 private:
  // Takes a node's own text; true when its children are to be walked.
  bool Enter(const GumboNode* node) {
    // White space is only remembered in space_ and written when a visible character follows. So a
    // run of it, even one split over several nodes, gives one blank, and none is written at the
    // start of the text, after a line end or after a tab.
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
      for (const char* p = node->v.text.text; *p; ++p) {
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
          space_ = true;
        } else {
          if (space_ && !text_.empty() && text_.back() != '\n' && text_.back() != '\t') text_ += ' ';
          space_ = false;
          text_ += c;
        }
      }
      return false;
    }
    if (node->type != GUMBO_NODE_ELEMENT) return false;
    const GumboElement& e = node->v.element;
    if (e.tag == GUMBO_TAG_SCRIPT || e.tag == GUMBO_TAG_STYLE) return false;
    if (e.tag == GUMBO_TAG_BR) {
      // Unlike Break, a BR adds its line end unconditionally, so two in a row leave an empty line.
      // The pending blank is dropped, as it would otherwise be carried to the next line.
      space_ = false;
      text_ += '\n';
      return false;
    }
    if (IsBlock(e.tag)) Break();
    // Reached only for cells of a table nested in the cell being read, because AddRow walks a
    // cell's children and not the cell itself. The first cell of a nested row follows a line end
    // or the start of the text and gets no tab.
    if ((e.tag == GUMBO_TAG_TD || e.tag == GUMBO_TAG_TH) && !text_.empty() && text_.back() != '\n') text_ += '\t';
    return true;
  }
  void Break() {
    space_ = false;
    // Adds a line end only when the text does not already end with one, so blocks that close or
    // open together, such as a DIV around a P, give a single line end.
    if (!text_.empty() && text_.back() != '\n') text_ += '\n';
  }
  std::string text_;
  bool space_ = false;
};

std::string Cp1251OfUtf8(const std::string& utf8) {
  return FromQt(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

// A cell's span ("rowspan", "colspan") as a reader takes it: a number from 1 (a missing, bad or
// zero value is 1), at most limit.
int CellSpan(const GumboElement& cell, const char* name, int limit) {
  const GumboAttribute* a = gumbo_get_attribute(&cell.attributes, name);
  if (!a) return 1;
  long long n = 0;
  // Reading stops at the first character that is no digit, so "2x" gives 2 and "-3" gives 1. It
  // also stops once n passes limit, which keeps a long run of digits from overflowing: with limit
  // 1000, "50000" stops at 5000 and is clamped to 1000.
  for (const char* p = a->value; *p >= '0' && *p <= '9' && n <= limit; ++p) n = n * 10 + (*p - '0');
  return static_cast<int>(std::clamp<long long>(n, 1, limit));
}

// The rows of a table grid: each cell takes the columns the page shows it in, after the places
// that the merged cells of rows above still hold (rowspan) and across the columns it spans itself
// (colspan). A merged cell's text stands in its first row and column; the places it covers besides
// are empty cells.
class TGridRows {
 public:
  // Between cells, cells.size() equals col, so a text lands in the column the page shows it in.
  // For example, a first row with A (rowspan 2) and B leaves held_ at 1, 0. In the next row the
  // only cell C skips column 0, and the row becomes "", C.
  void AddRow(const GumboElement& tr) {
    std::vector<std::string> cells;
    size_t col = 0;
    // Steps over the columns held from above and gives each an empty text. It runs before each
    // cell is placed and once more after the last one.
    auto skipHeld = [&] {
      while (col < held_.size() && held_[col] > 0) {
        if (cells.size() <= col) cells.resize(col + 1);
        ++col;
      }
    };
    for (unsigned i = 0; i < tr.children.length; ++i) {
      const GumboNode* c = Child(tr, i);
      if (!IsElement(c, GUMBO_TAG_TD) && !IsElement(c, GUMBO_TAG_TH)) continue;
      const GumboElement& cell = c->v.element;
      TInnerText text;
      for (unsigned k = 0; k < cell.children.length; ++k) text.Walk(Child(cell, k));
      skipHeld();
      const int across = CellSpan(cell, "colspan", kMaxSpan), down = CellSpan(cell, "rowspan", kMaxSpan);
      if (cells.size() < col + 1) cells.resize(col + 1);
      cells[col] = Cp1251OfUtf8(text.Result());
      // held_ only grows, and it lives across rows: a column no row has reached yet counts as
      // free.
      if (held_.size() < col + static_cast<size_t>(across)) held_.resize(col + static_cast<size_t>(across), 0);
      for (int k = 0; k < across; ++k) {
        // The row's own place counts too: it is taken down from every place as the row ends.
        held_[col + static_cast<size_t>(k)] = std::max(held_[col + static_cast<size_t>(k)], down);
        if (k > 0) cells.emplace_back();
      }
      col += static_cast<size_t>(across);
    }
    // Places merged cells of rows above hold after the row's last cell.
    skipHeld();
    // The hold was stored with the current row counted in, so a plain cell's 1 falls to 0 here and
    // frees the column for the next row, while a rowspan of 3 leaves 2.
    for (int& h : held_)
      if (h > 0) --h;
    rows_.push_back(std::move(cells));
  }
  // Moves the rows out, so it is called once, after the last AddRow.
  TWebRows Take() { return std::move(rows_); }

 private:
  // Beyond what any table editor holds: a span written larger is read as this.
  static constexpr int kMaxSpan = 1000;
  std::vector<int> held_;  // per column: the rows (this one included) a merged cell still holds
  TWebRows rows_;
};

// The table's own rows: its tr and those of its own thead, tbody and tfoot.
TWebRows OwnRows(const GumboElement& table) {
  // One grid serves all sections, so rows come in the order they stand in the tree and a rowspan
  // may run from one section into the next. Rows of a table nested in a cell are not taken as rows
  // here; their text becomes part of that cell.
  TGridRows grid;
  for (unsigned i = 0; i < table.children.length; ++i) {
    const GumboNode* c = Child(table, i);
    if (IsElement(c, GUMBO_TAG_TR)) {
      grid.AddRow(c->v.element);
    } else if (IsElement(c, GUMBO_TAG_TBODY) || IsElement(c, GUMBO_TAG_THEAD) || IsElement(c, GUMBO_TAG_TFOOT)) {
      const GumboElement& section = c->v.element;
      for (unsigned k = 0; k < section.children.length; ++k)
        if (IsElement(Child(section, k), GUMBO_TAG_TR)) grid.AddRow(Child(section, k)->v.element);
    }
  }
  return grid.Take();
}

// The value of an attribute as a tag writes it again (in double quotes, its own quotes escaped).
std::string Quoted(const std::string& value) {
  std::string out = "\"";
  for (char c : value) out += c == '"' ? std::string("&quot;") : std::string(1, c);
  return out + "\"";
}

}  // namespace

QString HtmlPageText(const std::string& bytes) {
  const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
  // Lower-cased so that "CHARSET" is found as well; a name further in than 1024 bytes does not
  // count.
  const QByteArray head = data.left(1024).toLower();
  // Without this test a page that names no encoding would be settled at once, as decoderForHtml
  // then returns a UTF-8 decoder that is valid too, and the fallback below would never be reached.
  const bool named = head.contains("charset") || data.startsWith("\xEF\xBB\xBF") || data.startsWith("\xFF\xFE") ||
                     data.startsWith("\xFE\xFF");
  QStringDecoder decoder = QStringDecoder::decoderForHtml(data);
  if (named && decoder.isValid()) return decoder.decode(data);
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(data);
  // UTF-8 is tried before the single-byte reading because it can fail: Cyrillic text in a
  // single-byte code page seldom forms valid UTF-8 sequences, whereas a single-byte reading would
  // take UTF-8 bytes without complaint and garble them.
  if (!utf8.hasError()) return text;
  return ToQt(bytes);
}

TWebPage ParseWebPage(const std::string& utf8Html) {
  TWebPage page;
  // The tag offsets below count bytes in exactly this text, so Source must not be changed
  // afterwards.
  page.Source = utf8Html;
  const THtmlTree tree(utf8Html);
  if (!tree.Root()) return page;
  const char* source = utf8Html.data();
  bool bodySeen = false;
  ForEachElement(tree.Root(), [&](const GumboElement& e) {
    if (e.tag == GUMBO_TAG_BODY && !bodySeen) {
      bodySeen = true;
      if (const GumboAttribute* bg = gumbo_get_attribute(&e.attributes, "bgcolor")) page.PageBackColor = bg->value;
    }
    if (e.tag != GUMBO_TAG_TABLE) return;
    TWebTable t;
    // A table the parser made up has no place in the source; it is read but gets no icon.
    if (e.original_tag.length > 0 && e.original_tag.data >= source &&
        e.original_tag.data + e.original_tag.length <= source + utf8Html.size()) {
      t.TagOffset = static_cast<size_t>(e.original_tag.data - source);
      t.TagLength = e.original_tag.length;
      // Starts after the "<" and keeps the name in the letter case of the source, so "<TABLE
      // border=1>" gives "TABLE".
      size_t nameEnd = 1;
      while (nameEnd < e.original_tag.length && std::isalpha(static_cast<unsigned char>(e.original_tag.data[nameEnd])))
        ++nameEnd;
      t.TagName.assign(e.original_tag.data + 1, nameEnd - 1);
    }
    for (unsigned i = 0; i < e.attributes.length; ++i) {
      const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
      const std::string name = LowerAscii(a->name);
      // The id is dropped because MarkedPageHtml writes its own, and the style is kept apart
      // because it gets declarations added there. A bgcolor goes both into Background, for the
      // border colour, and into the attributes.
      if (name == "id") continue;
      if (name == "style") {
        t.Style = a->value;
        continue;
      }
      if (name == "bgcolor") t.Background = a->value;
      t.Attributes.emplace_back(a->name, a->value);
    }
    t.Rows = OwnRows(e);
    page.Tables.push_back(std::move(t));
  });
  return page;
}

std::string TableIconFile(TableIconState state) {
  switch (state) {
    case TableIconState::Hovered: return "tb_mv.jpg";
    case TableIconState::Picked: return "tb_gr.jpg";
    case TableIconState::Plain: break;
  }
  return "tb_el.jpg";
}

std::string TableBorderColour(const TWebPage& page, const TWebTable& table) {
  // A hovered or picked table gets a grey frame, or a white one when its own background is that
  // same grey and would hide it. A plain table's frame takes the colour of the background; its
  // width is the same in every state, so a change of state does not shift the page.
  if (table.Icon != TableIconState::Plain) return LowerAscii(table.Background) == "#c0c0c0" ? "#FFFFFF" : "#C0C0C0";
  if (!table.Background.empty()) return table.Background;
  if (!page.PageBackColor.empty()) return page.PageBackColor;
  return "#FFFFFF";
}

std::string MarkedPageHtml(const TWebPage& page, const std::string& iconFolderUrl) {
  // Starts from the untouched source each time, so icons and styles of an earlier marking never
  // pile up.
  std::string html = page.Source;
  // From the last table back, so the earlier offsets stay right.
  for (size_t n = page.Tables.size(); n-- > 0;) {
    const TWebTable& t = page.Tables[n];
    // Skipped but still counted, so the numbers in the links stay equal to the indexes in
    // page.Tables.
    if (t.TagLength == 0) continue;
    const bool picked = t.Icon == TableIconState::Picked;
    std::string tag = "<" + t.TagName + " ID=\"#" + std::to_string(n) + "\"";
    for (const auto& [name, value] : t.Attributes) {
      // Left out because the picked colour is written as bgcolor below, and of two attributes with
      // one name an HTML parser keeps the first.
      if (picked && LowerAscii(name) == "bgcolor") continue;
      tag += " " + name + "=" + Quoted(value);
    }
    std::string style = t.Style;
    // The added declarations come last, so they win over ordinary ones of the page for the same
    // property; the semicolon keeps the page's last declaration from running into them.
    if (!style.empty() && style.back() != ';') style += ';';
    style += " border-style: double; border-width: 3px; border-color: " + TableBorderColour(page, t) + ";";
    if (picked) {
      style += " color: #FFFF00; background-color: #C0C0C0;";
      tag += " bgcolor=\"#C0C0C0\"";
    }
    tag += " style=" + Quoted(style) + ">";
    const std::string icon = "<A HREF=\"#" + std::to_string(n) + "\"><IMG SRC=\"" + iconFolderUrl +
                             TableIconFile(t.Icon) + "\" BORDER=\"0\"  ID=\"" + std::to_string(n) + "\" ></A>";
    html.replace(t.TagOffset, t.TagLength, icon + tag);
  }
  return html;
}

int TableOfLink(const std::string& address) {
  const size_t hash = address.find('#');
  // The length test lets through at most nine digits after the "#", so the number cannot overflow
  // an int. "page.htm#12" gives 12, while "#", "#1a" and an address without "#" give -1.
  if (hash == std::string::npos || hash + 1 >= address.size() || address.size() - hash > 10) return -1;
  int n = 0;
  for (size_t i = hash + 1; i < address.size(); ++i) {
    if (address[i] < '0' || address[i] > '9') return -1;
    n = n * 10 + (address[i] - '0');
  }
  return n;
}

bool TWebPicks::Toggle(TWebPage& page, int n) {
  if (n < 0 || static_cast<size_t>(n) >= page.Tables.size()) return false;
  TWebTable& t = page.Tables[static_cast<size_t>(n)];
  const auto at = std::find(Tables.rbegin(), Tables.rend(), n);
  if (at != Tables.rend()) {
    // A reverse iterator's base() points one past its element, hence the step by next before
    // erase.
    Tables.erase(std::next(at).base());
    // Goes to plain even with the pointer still on the icon; the next HoverTableIcon call for this
    // table makes it hovered again.
    t.Icon = TableIconState::Plain;
  } else {
    Tables.push_back(n);
    t.Icon = TableIconState::Picked;
  }
  return true;
}

// The rows follow the order of picking, not that of the page: picks 2, 0 put the rows of table 2
// first.
TWebRows TWebPicks::Rows(const TWebPage& page) const {
  TWebRows rows;
  for (int n : Tables) {
    if (n < 0 || static_cast<size_t>(n) >= page.Tables.size()) continue;
    const TWebRows& own = page.Tables[static_cast<size_t>(n)].Rows;
    rows.insert(rows.end(), own.begin(), own.end());
  }
  return rows;
}

// True when some icon changed and the page has to be marked again. A picked icon keeps its state
// when the pointer comes or goes, though hovered still records its number. Any n outside the
// tables, such as -1, means the pointer is on no icon.
bool HoverTableIcon(TWebPage& page, int n, int& hovered) {
  bool changed = false;
  if (hovered >= 0 && hovered != n && static_cast<size_t>(hovered) < page.Tables.size()) {
    TWebTable& old = page.Tables[static_cast<size_t>(hovered)];
    if (old.Icon == TableIconState::Hovered) {
      old.Icon = TableIconState::Plain;
      changed = true;
    }
  }
  hovered = -1;
  if (n >= 0 && static_cast<size_t>(n) < page.Tables.size()) {
    TWebTable& t = page.Tables[static_cast<size_t>(n)];
    if (t.Icon == TableIconState::Plain) {
      t.Icon = TableIconState::Hovered;
      changed = true;
    }
    hovered = n;
  }
  return changed;
}

TWebRows ClipboardTableRows(const std::string& clip) {
  // Longer text is cut at this many bytes, possibly in the middle of a line.
  std::string text = clip.substr(0, 49999);
  // One line end form: CR LF, LF and a lone CR all end a line.
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(line);
      line.clear();
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  lines.push_back(line);
  // The text's one final line end gives no line of its own.
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  TWebRows rows;
  std::vector<std::string> row;
  bool open = false;
  for (const std::string& l : lines) {
    // Each line is one field, and a line of exactly one blank ends the row: the lines "a", "b", "
    // ", "c" give the rows a, b and c. An empty line, or one of two blanks, is an empty field
    // instead.
    if (l == " ") {
      rows.push_back(row);
      row.clear();
      open = false;
      continue;
    }
    const size_t first = l.find_first_not_of(' ');
    row.push_back(first == std::string::npos ? std::string() : l.substr(first));
    open = true;
  }
  // A row not closed by a separator is still taken, while a text that ends with the separator
  // gives no extra empty row.
  if (open) rows.push_back(row);
  return rows;
}

TableLoad WriteRowsToTable(TTableModel& table, const TWebRows& rows, bool append) {
  // The fixed zone goes in both modes, so appended rows and the old ones share one plain grid
  // counted from 0.
  table.SetFixedRows(0);
  table.SetFixedCols(0);
  bool cut = false;
  const int start = append ? table.RowCount() : 0;
  // Rows that do not fit are dropped from the end: with a MaxCount of 100, ten rows appended to 95
  // give want 100, and the first five are written.
  int want = start + static_cast<int>(rows.size());
  if (want > TTableModel::MaxCount) {
    want = TTableModel::MaxCount;
    cut = true;
  }
  size_t widest = 0;
  for (const auto& r : rows) widest = std::max(widest, r.size());
  int cols = static_cast<int>(std::min<size_t>(widest, TTableModel::MaxCount));
  if (widest > static_cast<size_t>(TTableModel::MaxCount)) cut = true;
  if (start >= TTableModel::MaxCount && !rows.empty()) cut = true;
  if (append) {
    if (cols > table.ColCount()) {
      // The old rows' places in the columns about to be shown are emptied first, so nothing they
      // may still hold comes into view. Appending never narrows the table.
      for (int r = 0; r < start; ++r)
        for (int c = table.ColCount(); c < cols; ++c) table.SetCell(c, r, std::string());
      table.SetColCount(cols);
    }
  } else {
    table.SetColCount(std::max(cols, 1));
  }
  // The table keeps at least one row and one column even when there is nothing to write.
  table.SetRowCount(std::max(want, 1));
  for (int r = start; r < want; ++r) {
    const auto& fields = rows[static_cast<size_t>(r - start)];
    // Writes the full width of the table, so a short row also overwrites the places after its last
    // field with empty texts.
    for (int c = 0; c < table.ColCount(); ++c)
      table.SetCell(c, r, static_cast<size_t>(c) < fields.size() ? fields[static_cast<size_t>(c)] : std::string());
  }
  return cut ? TableLoad::Incomplete : TableLoad::Loaded;
}

DocConversion ConvertDocumentToHtml(const std::string& document, const std::string& outDir, std::string& page) {
  page.clear();
  std::vector<std::string> argv = SplitCommandLine(DocumentConverterCommand());
  if (argv.empty()) return DocConversion::NoConverter;
  // A command with a slash is a path and must exist as a file; a bare name is looked up on PATH.
  if (argv.front().find('/') != std::string::npos ? !FileExists(argv.front()) : FindProgramOnPath(argv.front()).empty())
    return DocConversion::NoConverter;
  argv.push_back("--outdir");
  argv.push_back(outDir);
  argv.push_back(document);
  int code = 0;
  // An exit code of 0 is not enough for success: the page must also be found in outDir below.
  if (RunHelperProcess(argv, outDir, code) != HelperEnd::Finished || code != 0) return DocConversion::Failed;
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(ToFsPath(outDir), ec), end; !ec && it != end; it.increment(ec)) {
    std::string name;
    if (it->is_regular_file(ec) && FromFsPath(it->path().filename(), name)) names.push_back(name);
  }
  // A directory is listed in no fixed order, so sorting makes the choice among several pages
  // repeatable. The first page by name is taken whatever put it there, so outDir must hold no
  // other pages before the call.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string lower = LowerAscii(name);
    if ((lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".htm") == 0) ||
        (lower.size() > 5 && lower.compare(lower.size() - 5, 5, ".html") == 0)) {
      page = AddBackslash(outDir) + name;
      return DocConversion::Converted;
    }
  }
  return DocConversion::Failed;
}
