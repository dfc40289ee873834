// The HTML export read back by a real reader: the page is decoded by the charset its meta tag
// names and loaded into QTextDocument, which gives its text, styles, tables, lists and links.
// Also the editor's two "Сохранить как" commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <memory>

#include "RtfReader.h"
#include "TableTestSupport.h"
#include "foundation/FileUtils.h"
#include "foundation/FormShowFile1.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/testing/ModalDriver.h"
#include "markup/FormDemoBrowser.h"
#include "markup/MarkupCommands.h"
#include "markup/MarkupExport.h"
#include "markup/TableFile.h"
#include "markup/TableModel.h"

namespace {

// The page as a browser takes it: decoded by the charset of its meta tag.
std::unique_ptr<QTextDocument> LoadHtml(const std::string& bytes) {
  // The name runs from just behind "charset=" to the next double quote, so the value has to be the
  // last thing inside its quoted attribute. For charset=windows-1251" the result is windows-1251.
  const std::string key = "charset=";
  const size_t at = bytes.find(key);
  EXPECT_NE(at, std::string::npos);
  const std::string charset = bytes.substr(at + key.size(), bytes.find('"', at) - at - key.size());
  EXPECT_EQ(charset, "windows-1251");
  // Building the decoder from the page's own words, not from a fixed codec, makes a wrong meta tag
  // fail here. isValid is false when this Qt build has no decoder for the name.
  QStringDecoder decode(charset.c_str());
  EXPECT_TRUE(decode.isValid());
  auto doc = std::make_unique<QTextDocument>();
  // setHtml receives text that is already decoded, so a byte written in another encoding shows up
  // as a wrong letter in the comparisons of the tests.
  doc->setHtml(decode(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))));
  return doc;
}

// The replacement is one character for one, so an index found in this text is also a position in
// the document. StyleOf, FormatAt, ListOf and the blockOf helpers rely on that.
QString Plain(const QTextDocument& doc) { return doc.toPlainText().replace(QChar(0xA0), QLatin1Char(' ')); }

// A text of the reader without the blank that the line break after it in the page gives, line
// separators as LF, non-breaking spaces as blanks.
std::string Shown(QString text) {
  // A "br" reads back as U+2028, and a selection across paragraphs holds U+2029; both become LF so
  // that expected texts can be written as plain strings.
  text.replace(QChar(0x2028), QLatin1Char('\n')).replace(QChar(0x2029), QLatin1Char('\n'));
  // This has to come before the trimming below, so that non-breaking spaces at the end are cut as
  // well. A paragraph that holds just one of them becomes an empty string.
  text.replace(QChar(0xA0), QLatin1Char(' '));
  while (text.endsWith(QLatin1Char(' '))) text.chop(1);
  return FromQt(text);
}

// The styles every character of the first occurrence of the text holds: "b", "i", "u", "-" for
// none, "?" when the text is not there.
std::string StyleOf(const QTextDocument& doc, const std::string& part) {
  // Starts with all three styles set and drops a style at the first character that lacks it, so a
  // part of mixed formatting gives just what its characters share. In "[i]a[b]b[/i]c" the part
  // "ab" would give "i".
  const QString text = Plain(doc);
  const qsizetype at = text.indexOf(ToQt(part));
  // "?" equals no style a test expects, so a text missing from the page fails the comparison
  // instead of passing as unstyled.
  if (at < 0) return "?";
  bool b = true, i = true, u = true;
  for (qsizetype k = at; k < at + ToQt(part).size(); ++k) {
    // QTextCursor takes a non-const document; this one is used for reading alone.
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    // charFormat describes the character before the cursor, hence the one added. To read "z" of
    // "xyz", at index 2, the cursor goes to position 3.
    c.setPosition(static_cast<int>(k + 1));
    const QTextCharFormat f = c.charFormat();
    b = b && f.fontWeight() >= QFont::Bold;
    i = i && f.fontItalic();
    u = u && f.fontUnderline();
  }
  const std::string s = std::string(b ? "b" : "") + (i ? "i" : "") + (u ? "u" : "");
  return s.empty() ? "-" : s;
}

// The character format at the first character of the text.
QTextCharFormat FormatAt(const QTextDocument& doc, const std::string& part) {
  const qsizetype at = Plain(doc).indexOf(ToQt(part));
  EXPECT_GE(at, 0) << part;
  QTextCursor c(const_cast<QTextDocument*>(&doc));
  // One past the index, for the same reason as in StyleOf: the cursor reports the format of the
  // character to its left.
  c.setPosition(static_cast<int>(at + 1));
  return c.charFormat();
}

// Gives the tables that sit directly in the root frame; one nested in a cell would not be counted.
// The document owns them, so the pointers must not outlive it.
std::vector<QTextTable*> Tables(const QTextDocument& doc) {
  std::vector<QTextTable*> out;
  for (QTextFrame* f : doc.rootFrame()->childFrames())
    if (auto* t = qobject_cast<QTextTable*>(f)) out.push_back(t);
  return out;
}

// Selects from the first to the last position of the cell and passes the selection through Shown,
// so a cell of two paragraphs or with a line break reads as "Связь\nи почта".
std::string CellText(QTextTable* t, int row, int col) {
  QTextCursor c = t->cellAt(row, col).firstCursorPosition();
  c.setPosition(t->cellAt(row, col).lastCursorPosition().position(), QTextCursor::KeepAnchor);
  return Shown(c.selectedText());
}

// The list of the block that holds the text.
QTextList* ListOf(const QTextDocument& doc, const std::string& part) {
  // Items of one list give the same pointer, which lets a test compare lists by address. The
  // result is null when the block belongs to no list.
  const qsizetype at = Plain(doc).indexOf(ToQt(part));
  EXPECT_GE(at, 0) << part;
  return doc.findBlock(static_cast<int>(at)).textList();
}

// Exports lines of markup into the folder of the test and hands back the bytes written, for
// LoadHtml to read. The fixtures for saving and showing build on it for the folder and the
// collected messages.
class HtmlExport : public ::testing::Test {
 protected:
  // Returns what the file holds even when the export is expected to fail, so a test can look at
  // the page that a refused input leaves. The lines must not be empty, as the failure text quotes
  // the first one.
  std::string Export(const std::vector<std::string>& lines, bool expectOk = true) {
    TMarkupExportOptions options;
    // Names without a folder in the markup, such as "[t](quarter.tbl)", are looked up here.
    options.BaseDir = dir.Path("");
    EXPECT_EQ(ExportMarkupToHtml(lines, dir.Path("out.htm"), options), expectOk) << lines.front();
    return dir.Read("out.htm");
  }
  // Messages pile up until TestUi().Clear(), so a test with several steps clears between them or
  // counts the total.
  std::vector<std::string> Messages() const { return TestUi().Texts("message"); }
  TableFolder dir;
};

// The cases cover tags closed out of order, an end tag with no start, a style left open to the end
// of the line, and entities: "&amp;" in the markup reads back as "&", while "<tag>" and "a&b" come
// back as they were typed.
TEST_F(HtmlExport, TextAndStylesReadBack) {
  struct Case {
    std::string line;
    std::string text;
    std::vector<std::pair<std::string, std::string>> styles;
  } cases[] = {
      {"[p][b]2024[/b] C:\\temp <tag> a&b &amp; &#169;", "2024 C:\\temp <tag> a&b & \xA9", {{"2024", "b"}, {" C:\\temp", "-"}}},
      {"[p][i]a[b]b[/i]c[/b]d", "abcd", {{"a", "i"}, {"b", "bi"}, {"c", "b"}, {"d", "-"}}},
      {"[p]x[/b]y[u]z", "xyz", {{"xy", "-"}, {"z", "u"}}},
      {"[p]Привет, «ёлка» №5 {x}", "Привет, «ёлка» №5 {x}", {{"Привет", "-"}}},
      {"[p]a[   ]b[br]c", "a   b\nc", {}},
      {"[h]Глава  [b]первая[/b]", "Глава  первая", {{"первая", "b"}}},
  };
  for (const Case& c : cases) {
    const std::string bytes = Export({c.line});
    auto doc = LoadHtml(bytes);
    // Trimming takes off the white space around the paragraph, leaving the blanks inside it, which
    // "[   ]" and the double blank of the heading are there to check.
    EXPECT_EQ(Shown(Plain(*doc).trimmed()), c.text) << c.line;
    for (const auto& [part, style] : c.styles) EXPECT_EQ(StyleOf(*doc, part), style) << c.line << " / " << part;
  }
}

// A "[/f]" at the end of a block's line ends the block there: the next line is a paragraph again.
TEST_F(HtmlExport, APreformattedBlockEndsAtATagThatEndsALine) {
  // Covers both places of the end tag: on a later line of the block, and on the "[f]" line itself.
  auto doc = LoadHtml(Export({"[f]  code <x>", "  last line[/f]", "Next paragraph", "[f]one[/f]", "After"}));
  std::string blocks;
  // The bar after each block makes its borders visible in one string, so a wrongly joined or split
  // paragraph shows in the comparison.
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    if (!b.text().isEmpty()) blocks += Shown(b.text()) + "|";
  EXPECT_EQ(blocks, "  code <x>|  last line|Next paragraph|one|After|");
  auto blockOf = [&](const char* part) { return doc->findBlock(static_cast<int>(Plain(*doc).indexOf(ToQt(part)))); };
  // Qt's HTML import marks blocks of preformatted text with non-breakable lines, which tells them
  // from ordinary paragraphs.
  EXPECT_TRUE(blockOf("last line").blockFormat().nonBreakableLines());
  EXPECT_TRUE(blockOf("one").blockFormat().nonBreakableLines());
  EXPECT_FALSE(blockOf("Next paragraph").blockFormat().nonBreakableLines());
  EXPECT_FALSE(blockOf("After").blockFormat().nonBreakableLines());
}

TEST_F(HtmlExport, BlocksReadBackAsParagraphsHeadingsAndPreformattedText) {
  // A line without a tag continues the paragraph before it, joined by a blank ("First second").
  // Text behind a "[/f]" that starts a line is left out, and the line after it begins a paragraph.
  const std::string bytes = Export({"[h]Заголовок", "[p]First", "second", "[p]Next", "[f]  code <x>", "", "  more",
                                    "[/f]dropped", "after", "[p]", "[h]Конец"});
  // A bare paragraph before a tag line is an empty paragraph of its own.
  EXPECT_NE(bytes.find("after\r\n<p class=MsoNormal style='text-autospace:none'>&nbsp;</p>\r\n<h3"), std::string::npos);
  auto doc = LoadHtml(bytes);
  std::string blocks;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    if (!b.text().isEmpty()) blocks += Shown(b.text()) + "|";
  // The "||" is the bare "[p]": its block holds a non-breaking space, so it passes the isEmpty
  // test, and Shown then trims it to nothing. The empty line within the preformatted block has no
  // text at all and is skipped.
  EXPECT_EQ(blocks, "Заголовок|First second|Next|  code <x>|  more|after||Конец|");
  auto blockOf = [&](const char* part) { return doc->findBlock(static_cast<int>(Plain(*doc).indexOf(ToQt(part)))); };
  EXPECT_GT(blockOf("Заголовок").blockFormat().headingLevel(), 0);
  EXPECT_TRUE(blockOf("code").blockFormat().nonBreakableLines());
  EXPECT_FALSE(blockOf("after").blockFormat().nonBreakableLines());
}

TEST_F(HtmlExport, TablesReadBackWithTheirCells) {
  // The table is copied into the folder of the test because the markup names it without a path and
  // BaseDir points there.
  dir.Write("quarter.tbl", FixtureBytes("quarter.tbl"));
  auto doc = LoadHtml(Export({"[p]Before", "[t](quarter.tbl)", "[t](quarter.tbl)", "[p]After"}));
  const std::vector<QTextTable*> tables = Tables(*doc);
  // Each table, its title under it in a table of its own.
  ASSERT_EQ(tables.size(), 4u);
  // The order is table, title, table, title, so index 1 is the title of the first table and index
  // 2 the second reading of the same file.
  QTextTable* t = tables[0];
  EXPECT_EQ(t->rows(), 4);
  EXPECT_EQ(t->columns(), 4);  // the margin column and three cells
  // Column 0 is the margin, so the first real cell of each row is at column 1.
  EXPECT_EQ(CellText(t, 0, 1), "№");
  EXPECT_EQ(CellText(t, 1, 2), "Аренда");
  EXPECT_EQ(CellText(t, 2, 2), "Связь\nи почта");
  EXPECT_EQ(CellText(t, 2, 3), "a>b");
  EXPECT_EQ(CellText(t, 3, 2), "");
  EXPECT_EQ(CellText(tables[1], 0, 1), "Таблица 1\nРасходы за квартал");
  EXPECT_EQ(StyleOf(*doc, "Расходы"), "b");
  EXPECT_EQ(CellText(tables[2], 1, 2), "Аренда");
  EXPECT_TRUE(Plain(*doc).contains(QStringLiteral("After")));
}

TEST_F(HtmlExport, ListsReadBackAsLists) {
  // The second list opens inside item "two" of the first, after a line that continues the item;
  // "three" follows its end tag and has to fall back into the outer list.
  auto doc = LoadHtml(Export({"[l](type=\"1\" lidelim=\" \" lilength=\" \" liurl=\"\" liposit=\" \")", "[lh]Шаги",
                              "[li]one", "[li]two", "continued", "[l](type=\"7\")", "[li]nested", "[/l]", "[li]three",
                              "[/l]", "[l](type=\"1\" lidelim=\")\")", "[li]first", "[li]second", "[/l]",
                              "[l](type=\"\")", "[li]term", "[/l]", "[p]after"}));
  QTextList* numbered = ListOf(*doc, "one");
  ASSERT_NE(numbered, nullptr);
  EXPECT_EQ(numbered->format().style(), QTextListFormat::ListDecimal);
  // Three items: the nested one belongs to its own list, and "continued" is part of "two".
  EXPECT_EQ(numbered->count(), 3);
  // The same object, not just an equal style: a page that closed and reopened the outer list
  // around the nested one would start its numbers again.
  EXPECT_EQ(ListOf(*doc, "three"), numbered);
  QTextList* squares = ListOf(*doc, "nested");
  ASSERT_NE(squares, nullptr);
  EXPECT_EQ(squares->format().style(), QTextListFormat::ListSquare);
  EXPECT_GT(squares->format().indent(), numbered->format().indent());
  // A delimiter of its own: the page writes the numbers, the list shows none.
  const QString text = Plain(*doc);
  EXPECT_TRUE(text.contains(QStringLiteral("1) first"))) << FromQt(text);
  EXPECT_TRUE(text.contains(QStringLiteral("2) second"))) << FromQt(text);
  QTextList* own = ListOf(*doc, "first");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->format().style(), QTextListFormat::ListStyleUndefined);
  EXPECT_TRUE(text.contains(ToQt("Шаги")));
  // Either reading is accepted, as the test is about the line staying in the item and not about
  // the blank at the join.
  EXPECT_TRUE(text.contains(QStringLiteral("twocontinued")) || text.contains(QStringLiteral("two continued")));
  // A list left open by a missing end tag would take this paragraph in as well.
  EXPECT_EQ(ListOf(*doc, "after"), nullptr);
}

TEST_F(HtmlExport, LinksAndBookmarksReadBackAsAnchors) {
  // The first blank in the brackets parts the address from the label, and the label may hold tags
  // of its own. Without a label the address is shown. A "#" before "[mr]" keeps the whole bracket
  // text, so "kept" is not taken for a bookmark name.
  auto doc = LoadHtml(Export({"[p]See [hp](http://example.org/a?b=1&c=\"2\" the [b]site[/b]) or [hp](http://x.org)",
                              "[p]Go to [hm](part2 Часть два), [mr](part2 Часть 2) and #[mr](kept text)"}));
  const QTextCharFormat site = FormatAt(*doc, "the site");
  EXPECT_TRUE(site.isAnchor());
  // The quotes and the ampersand in the address must survive the trip through the href attribute
  // unchanged.
  EXPECT_EQ(site.anchorHref(), QStringLiteral("http://example.org/a?b=1&c=\"2\""));
  // The underline comes with the link, the bold from the "[b]" inside its label.
  EXPECT_EQ(StyleOf(*doc, "site"), "bu");
  EXPECT_EQ(FormatAt(*doc, "http://x.org").anchorHref(), QStringLiteral("http://x.org"));
  EXPECT_EQ(FormatAt(*doc, "Часть два").anchorHref(), QStringLiteral("#part2"));
  // The name carries no "#", while the link to it above does; the two must otherwise match for the
  // jump to work.
  EXPECT_EQ(FormatAt(*doc, "Часть 2").anchorNames(), QStringList{QStringLiteral("part2")});
  EXPECT_TRUE(Plain(*doc).contains(QStringLiteral("and #kept text")));
}

TEST_F(HtmlExport, PicturesKeepTheirAttributes) {
  // Neither picture exists in the folder: the HTML export writes a reference and succeeds without
  // opening the file, unlike the RTF export, which reports a missing picture.
  const std::string bytes =
      Export({"[p]x", "[g](src=\"pic one.png\" width=\"40\" height=\" \" title=\"a \"\"b\" align=\"left10\")",
              "[g](src=\"c.gif\" align=\"center\") dropped", "[br]", "[p]y"});
  // After a picture a line of its own "[br]" clears the floating pictures.
  EXPECT_NE(bytes.find("\r\n<br clear=\"all\">\r\n"), std::string::npos);
  // The blank height is left out, the quotes in the title are escaped, and "left10" is split into
  // the alignment "left" and a margin of 10.
  EXPECT_NE(bytes.find("<img src=\"pic one.png\" width=\"40\" title=\"a &quot;&quot;b\" align=\"left\" "
                       "style=\"margin-left:10\" >"),
            std::string::npos);
  auto doc = LoadHtml(bytes);
  std::vector<QTextImageFormat> images;
  // QTextDocument keeps a picture as a text fragment with an image format, so finding pictures
  // means going through the fragments of each block.
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) images.push_back(it.fragment().charFormat().toImageFormat());
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].name(), QStringLiteral("pic one.png"));
  EXPECT_EQ(images[0].width(), 40);
  EXPECT_EQ(images[1].name(), QStringLiteral("c.gif"));
  EXPECT_FALSE(Plain(*doc).contains(QStringLiteral("dropped")));
}

TEST_F(HtmlExport, BadInputIsReportedAndThePageIsClosed) {
  // The missing bracket stops the export at the second line, so the third is not written.
  const std::string bytes = Export({"[l](type=\"1\")", "[li]a [hp](http://x", "[li]never"}, false);
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"Нет закрывающей скобки в списке параметров тега [hp](...):\r\n[li]a [hp](http://x"});
  EXPECT_EQ(bytes.find("never"), std::string::npos);
  // The list was open when the export stopped; its end tag and those of the page are still
  // written.
  EXPECT_NE(bytes.find("</ol>\r\n</div>\r\n</body>\r\n</html>\r\n"), std::string::npos);
  TestUi().Clear();
  // This list type takes its marker from a file, so an empty liurl is an error and not a default.
  Export({"[l](type=\"9\" liurl=\"\")"}, false);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Нет файла для маркера: liurl"});
}

TEST_F(HtmlExport, TheTableEditorsPageReadsBack) {
  TTableModel table;
  ASSERT_TRUE(ReadFileTable(table, Fixture("quarter.tbl")));
  // With the flag off the title goes above the table, so here the title is tables[0]; in
  // TablesReadBackWithTheirCells it comes second.
  table.SetFlag(TableFlag::TitlPlace, false);
  ASSERT_TRUE(WriteTableHtml(table, dir.Path("t.htm"), true, 8));
  auto doc = LoadHtml(dir.Read("t.htm"));
  const std::vector<QTextTable*> tables = Tables(*doc);
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(CellText(tables[0], 0, 1), "Таблица 1\nРасходы за квартал");
  EXPECT_EQ(CellText(tables[1], 3, 3), "Итого: 15 000");
  // Index 0 is the margin column, so index 2 is the second column of the table, 96 pixels wide.
  EXPECT_EQ(tables[1]->format().columnWidthConstraints().at(2).rawValue(), 96);
}

// ---- The editor's commands ----

class SaveMarkup : public HtmlExport {
 protected:
  // Replaces the call that opens a file in the editor with one that notes the name and reports
  // success.
  void SetUp() override {
    OpenFileInEditor = [this](const std::string& file, bool) {
      opened.push_back(file);
      return true;
    };
  }
  // The hook captures this fixture, which is destroyed after the test; left in place it would
  // point to a dead object.
  void TearDown() override { OpenFileInEditor = nullptr; }
  std::vector<std::string> opened;
};

TEST_F(SaveMarkup, WritesTheChosenFileAndOpensIt) {
  const std::string source = dir.Write("doc.txt", "[p]Hello\r\n[p][i]world[/i]\r\n");
  // The file dialog takes its answer from this queue, so the name has to be there before the
  // command runs.
  TestUi().files.push_back(dir.Path("doc.htm"));
  std::string status;
  ASSERT_TRUE(SaveMarkupAs(source, true, status));
  // The first thing the user meets must be the save dialog, ahead of any question or message.
  ASSERT_EQ(TestUi().records.front().what, "save");
  EXPECT_EQ(TestUi().records.front().caption, "Выбор файла для записи");
  EXPECT_EQ(status, "Файл " + ShortenPath(dir.Path("doc.htm"), 30) + " создан");
  EXPECT_EQ(opened, std::vector<std::string>{dir.Path("doc.htm")});
  auto doc = LoadHtml(dir.Read("doc.htm"));
  EXPECT_EQ(StyleOf(*doc, "world"), "i");

  // The same name again: replaced only when the user says so.
  TestUi().files.push_back(dir.Path("doc.htm"));
  TestUi().answers.push_back(UiAnswer::No);
  EXPECT_FALSE(SaveMarkupAs(source, true, status));
  // One question in all: the first save found no file of that name and asked nothing.
  EXPECT_EQ(TestUi().Texts("ask").size(), 1u);
  TestUi().files.push_back(dir.Path("doc.rtf"));
  // The second argument picks the kind of file: true writes HTML, false RTF.
  EXPECT_TRUE(SaveMarkupAs(source, false, status));
  EXPECT_EQ(ReadRtf(dir.Read("doc.rtf")).text, "Hello\nworld");
}

// Without a file nothing is written; a name chosen of another type gets the type's extension,
// so the source file itself chosen as the target is never written over.
TEST_F(SaveMarkup, RefusesAMissingFileAndGivesANameOfAnotherTypeItsExtension) {
  const std::string source = dir.Write("doc.txt", "[p]Hello\r\n");
  std::string status;
  // An empty source name is refused with a message before a target is needed; no file name has
  // been queued yet.
  EXPECT_FALSE(SaveMarkupAs(std::string(), false, status));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Нет файла записи"});
  // The extension is added, not exchanged: "doc.txt" becomes "doc.txt.rtf", and below
  // "doc.rtf.bak" becomes "doc.rtf.bak.htm", as just the last extension counts.
  TestUi().files.push_back(dir.Path("doc.txt"));
  EXPECT_TRUE(SaveMarkupAs(source, false, status));
  TestUi().files.push_back(dir.Path("doc.rtf.bak"));
  EXPECT_TRUE(SaveMarkupAs(source, true, status));
  EXPECT_EQ(dir.Read("doc.txt"), "[p]Hello\r\n");
  EXPECT_EQ(ReadRtf(dir.Read("doc.txt.rtf")).text, "Hello");
  EXPECT_TRUE(LoadHtml(dir.Read("doc.rtf.bak.htm"))->toPlainText().contains(QStringLiteral("Hello")));
  EXPECT_EQ(opened, (std::vector<std::string>{dir.Path("doc.txt.rtf"), dir.Path("doc.rtf.bak.htm")}));
  // Still the one message of the refused call: neither of the two saves added another.
  EXPECT_EQ(Messages().size(), 1u);
}

// ---- Showing the format resource ----

class ShowMarkup : public HtmlExport {
 protected:
  void SetUp() override {
    // Work files of an earlier run or test would let Work and FileExists report an export that
    // this test did not make.
    for (const char* work : {"_tmp.htm", "_tmp.rtf"}) std::remove(ToFsPath(ProgramFile(work)).c_str());
    // Stands in for handing the file to the system. The name is noted before the answer is given,
    // so a refused file is listed too.
    OpenShownDocument = [this](const std::string& file) {
      handed.push_back(file);
      return application;
    };
  }
  void TearDown() override {
    OpenShownDocument = nullptr;
    // A form released with deleteLater is destroyed when its event is delivered, and no event loop
    // runs here. Sending these events by hand lets the next line check that the form is gone and
    // its global pointer cleared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FormDemoBrowser, nullptr);
  }
  // "(none)" tells a missing file from an empty one in a failed comparison.
  std::string Work(const char* name) const {
    std::string bytes;
    return ReadWholeFile(ProgramFile(name), bytes) ? bytes : std::string("(none)");
  }
  std::vector<std::string> handed;
  // What OpenShownDocument answers; false plays a system with no application for the file type.
  bool application = true;
  ModalDriver driver;
};

TEST_F(ShowMarkup, TheWordProcessorGetsTheFileOrItsExport) {
  const std::string source = dir.Write("doc.txt", "[p]Привет, [i]мир[/i]\r\n");
  // A markup file leads to the question and an export into a work file. RTF and HTML files go on
  // under their own names unasked, and "given.RTF" shows that the case of the extension does not
  // matter.
  struct Case {
    std::string file;
    std::vector<UiAnswer> answers;  // to the question of the extension
    bool asked;
    std::string shown;  // empty: nothing handed on
  } cases[] = {
      {source, {UiAnswer::No}, true, ProgramFile("_tmp.htm")},
      {source, {UiAnswer::Yes}, true, ProgramFile("_tmp.rtf")},
      {source, {UiAnswer::Cancel}, true, ""},
      {dir.Write("given.RTF", "{\\rtf1 x}"), {}, false, dir.Path("given.RTF")},
      {dir.Write("page.html", "<p>x</p>"), {}, false, dir.Path("page.html")},
  };
  for (const Case& c : cases) {
    TestUi().Clear();
    handed.clear();
    for (UiAnswer a : c.answers) TestUi().answers.push_back(a);
    // The old text must be gone in each case, even after Cancel, so a former status cannot be
    // taken for the result of this call.
    std::string status = "old";
    EXPECT_EQ(ShowMarkupInWord(c.file, status), !c.shown.empty()) << c.file;
    EXPECT_EQ(status, "") << c.file;
    ASSERT_EQ(TestUi().Texts("ask").size(), c.asked ? 1u : 0u) << c.file;
    if (c.asked) {
      EXPECT_EQ(TestUi().Texts("ask")[0],
                "Выберите расширение для файла показа:\r\n     .RTF - Yes,    .HTM - No,      Exit - Cancel");
    }
    EXPECT_EQ(handed, c.shown.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.shown}) << c.file;
  }
  // What was handed on reads back in the readers of the two kinds.
  EXPECT_EQ(StyleOf(*LoadHtml(Work("_tmp.htm")), "мир"), "i");
  EXPECT_EQ(ReadRtf(Work("_tmp.rtf")).text, "Привет, мир");
  // Showing works on copies: the source keeps its markup.
  EXPECT_EQ(dir.Read("doc.txt"), "[p]Привет, [i]мир[/i]\r\n");
}

TEST_F(ShowMarkup, WithoutAnApplicationOrAnExportNothingIsShown) {
  // No application for the type: the written file stays and the user is told where it is; under
  // a script the information goes into the script protocol as well.
  const std::string source = dir.Write("doc.txt", "[p]Hello\r\n");
  application = false;
  WriteScriptProtocol("script.scr", true);
  ScriptProtocolOn = true;
  TestUi().answers.push_back(UiAnswer::Yes);
  std::string status;
  EXPECT_FALSE(ShowMarkupInWord(source, status));
  // The flag is shared by the whole program, so it is switched off at once; otherwise later
  // messages, in other tests too, would be written to the protocol.
  ScriptProtocolOn = false;
  const std::string told = "Нет приложения для показа файла; он записан в файл\r\n" + ProgramFile("_tmp.rtf");
  EXPECT_EQ(Messages(), std::vector<std::string>{told});
  std::string protocol;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_protscr.txt"), protocol));
  EXPECT_NE(protocol.find("\r\n\r\n" + told + "\r\n"), std::string::npos) << protocol;
  EXPECT_EQ(ReadRtf(Work("_tmp.rtf")).text, "Hello");

  // A failed export is reported in the status and handed nowhere, nor shown in the web view.
  application = true;
  // The refused file above was noted as well, so the list is emptied before checking that a failed
  // export hands nothing on.
  handed.clear();
  const std::string broken = dir.Write("broken.txt", "[p]see [hp](http://x\r\n");
  TestUi().answers.push_back(UiAnswer::No);
  EXPECT_FALSE(ShowMarkupInWord(broken, status));
  EXPECT_EQ(status, "Ошибка доступа к данным");
  // ExportMarkupToHtml leaves a closed but partial page on bad input, as
  // BadInputIsReportedAndThePageIsClosed shows; the command must not leave it as the work file.
  EXPECT_FALSE(FileExists(ProgramFile("_tmp.htm")));
  EXPECT_FALSE(ShowMarkupInBrowser(broken, status));
  EXPECT_EQ(status, "Ошибка доступа к данным");
  EXPECT_TRUE(handed.empty());
  // Zero here means that no form came up without a step queued for it, so the web view stayed
  // closed.
  EXPECT_EQ(driver.Unexpected(), 0);

  // No file at all.
  TestUi().Clear();
  EXPECT_FALSE(ShowMarkupInWord(std::string(), status));
  EXPECT_FALSE(ShowMarkupInBrowser(std::string(), status));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Нет файла показа", "Нет файла показа"}));
}

TEST_F(ShowMarkup, TheWebViewShowsTheExportOrThePageAsItIs) {
  const std::string source = dir.Write("doc.txt", "[p]Привет, [b]мир[/b]\r\n");
  std::string title, address, text;
  // The form is modal and holds the call until it is closed, so the step is queued first. It
  // copies what it needs into locals while the form lives, then closes it with reject.
  driver.Then([&](QWidget* w) {
    auto* browser = static_cast<TFormDemoBrowser*>(w);
    title = FromQt(browser->windowTitle());
    address = FromQt(browser->sbMesg->currentMessage());
    text = FromQt(browser->WebBrowser1->toPlainText());
    browser->reject();
  });
  std::string status = "old";
  ASSERT_TRUE(ShowMarkupInBrowser(source, status));
  EXPECT_EQ(status, "");
  EXPECT_EQ(title, "WebBrowser");
  EXPECT_EQ(address, ProgramFile("_tmp.htm"));
  EXPECT_NE(text.find("Привет, мир"), std::string::npos) << text;

  // An HTML page is shown as it is; its links lead to pages of the disk, never to the network.
  std::remove(ToFsPath(ProgramFile("_tmp.htm")).c_str());
  dir.Write("next.htm", "<html><head><meta charset=\"windows-1251\"></head><body>Следующая</body></html>");
  const std::string page = dir.Write("page.htm", "<p>Первая <a href=\"next.htm\">дальше</a></p>");
  std::vector<std::string> messages;
  driver.Then([&](QWidget* w) {
    auto* browser = static_cast<TFormDemoBrowser*>(w);
    text = FromQt(browser->WebBrowser1->toPlainText());
    // Emitting the signal plays a click on a link without needing its place on the screen.
    emit browser->WebBrowser1->anchorClicked(QUrl(QStringLiteral("http://example.org/x.htm")));
    // Taken before the second click, so the single message counted below belongs to the network
    // address alone.
    messages = TestUi().Texts("message");
    // The bare name is resolved against the folder of the page on view, which gives the full path
    // expected below.
    emit browser->WebBrowser1->anchorClicked(QUrl(QStringLiteral("next.htm")));
    address = browser->CurrentURL;
    title = FromQt(browser->WebBrowser1->toPlainText());
    browser->reject();
  });
  TestUi().Clear();
  ASSERT_TRUE(ShowMarkupInBrowser(page, status));
  EXPECT_NE(text.find("Первая"), std::string::npos) << text;
  EXPECT_FALSE(FileExists(ProgramFile("_tmp.htm")));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("http://example.org/x.htm"), std::string::npos);
  EXPECT_EQ(address, dir.Path("next.htm"));
  EXPECT_EQ(title, "Следующая");
  // Both queued steps were used, so the form was really opened twice and the values above are not
  // leftovers.
  EXPECT_EQ(driver.Left(), 0u);
}

}  // namespace
