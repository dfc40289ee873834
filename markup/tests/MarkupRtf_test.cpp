// The RTF export read back: the documents are parsed by the small RTF reader of RtfReader.h
// (groups, control words, \'xx), and by the word processor where soffice is installed.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <csignal>
#include <filesystem>

#include "RtfReader.h"
#include "TableTestSupport.h"
#include "foundation/FileIO.h"
#include "markup/MarkupExport.h"
#include "markup/TableFile.h"
#include "markup/TableModel.h"

namespace {

class RtfExport : public ::testing::Test {
 protected:
  void TearDown() override { ReadExportPicture = nullptr; }

  // Exports the lines to "out.rtf" of the test's folder; the document's bytes.
  std::string Export(const std::vector<std::string>& lines, bool expectOk = true) {
    TMarkupExportOptions options;
    options.BaseDir = dir.Path("");
    EXPECT_EQ(ExportMarkupToRtf(lines, dir.Path("out.rtf"), options), expectOk) << lines.front();
    return dir.Read("out.rtf");
  }
  // Exports and reads back; the document must be well formed.
  TRtfRead ExportAndRead(const std::vector<std::string>& lines) {
    const TRtfRead r = ReadRtf(Export(lines));
    EXPECT_EQ(r.error, "") << lines.front();
    return r;
  }
  std::vector<std::string> Messages() const { return TestUi().Texts("message"); }
  // "out.rtf" converted by the word processor to the given filter; the converted file's bytes.
  std::string ConvertWithWordProcessor(const QString& soffice, const char* filter, const std::string& result) {
    QProcess p;
    // A profile of its own, so a word processor the user has open is neither used nor disturbed.
    const QString profile = QStringLiteral("-env:UserInstallation=file://") + QString::fromStdString(dir.Path("profile"));
    p.start(soffice, {profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"), QString::fromUtf8(filter),
                      QStringLiteral("--outdir"), QString::fromStdString(dir.Path("")),
                      QString::fromStdString(dir.Path("out.rtf"))});
    EXPECT_TRUE(p.waitForFinished(-1));
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(dir.Path(result), bytes)) << result;
    return bytes;
  }

  TableFolder dir;
};

std::vector<std::string> Lines(const std::string& bytes) { return SplitLines(bytes); }

TEST_F(RtfExport, OneParagraphGivesTheHeaderTheParagraphStartAndEscapedLetters) {
  const std::vector<std::string> lines = Lines(Export({"[p]Hello"}));
  const std::vector<std::string> expected = {
      "{\\rtf1\\ansi",
      "{\\fonttbl",
      "{\\f0\\froman\\fcharset204\\fprq2Times New Roman;}",
      "{\\f2\\fmodern\\fcharset204\\fprq1Courier New;}",
      "}",
      "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;",
      "\\red0\\green255\\blue0;\\red255\\green0\\blue255;\\red255\\green0\\blue0;",
      "\\red255\\green255\\blue0;\\red255\\green255\\blue255;\\red0\\green0\\blue128;",
      "\\red0\\green128\\blue128;\\red0\\green128\\blue0;\\red128\\green0\\blue128;",
      "\\red128\\green0\\blue0;\\red128\\green128\\blue0;\\red128\\green128\\blue128;\\red192\\green192\\blue192;}",
      "{\\stylesheet {\\*\\cs15 \\ul\\cf2 Hyperlink;}}",
      "{\\info{\\title \\'d4\\'e0\\'e9\\'eb\\'2d\\'f1\\'f2\\'f0\\'f3\\'ea\\'f2\\'f3\\'f0\\'e0}",
      "{\\author Korvix}}",
      "\\paperw11906\\paperh16838\\margl1701\\margr850\\margt1134\\margb1134",
      "\\pard\\plain \\qj\\fs24\\f0",
      "{\\'48\\'65\\'6c\\'6c\\'6f}",
      "}"};
  EXPECT_EQ(lines, expected);
  const TRtfRead r = ReadRtf(Export({"[p]Hello"}));
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.text, "Hello");
}

// The text and styles of a paragraph as a reader sees them.
TEST_F(RtfExport, TextAndStylesReadBackOnTheRightCharacters) {
  const std::string cyr = "Привет, {мир} & «ёлка» №5 \\ ЁЯ";
  struct Case {
    std::string line;
    std::string text;
    std::vector<std::pair<std::string, std::string>> styles;  // part of the text, its styles
  } cases[] = {
      {"[p][b]2024[/b] C:\\temp", "2024 C:\\temp", {{"2024", "b"}, {" C:\\temp", "-"}}},
      {"[p][i]a[b]b[/i]c[/b]d", "abcd", {{"a", "i"}, {"b", "bi"}, {"c", "b"}, {"d", "-"}}},
      {"[p]x[/b]y[u]z", "xyz", {{"xy", "-"}, {"z", "u"}}},
      {"[p][u][i]under[/u] italic[/i] plain[b]", "under italic plain", {{"under", "iu"}, {" italic", "i"}, {" plain", "-"}}},
      {"[p]" + cyr, cyr, {{cyr, "-"}}},
      {"[p]a[   ]b[br]c", "a   b\nc", {}},
      {"[p][ b ] [i] [/i]", "[ b ]  ", {}},
      // Former faults: a backslash before a letter made a control word of the text.
      {"[p]\\par\\b0 {\\}", "\\par\\b0 {\\}", {{"\\par", "-"}}},
  };
  for (const Case& c : cases) {
    const std::string bytes = Export({c.line});
    for (char ch : bytes) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << c.line;
    const TRtfRead r = ReadRtf(bytes);
    EXPECT_EQ(r.error, "") << c.line;
    EXPECT_EQ(r.text, c.text) << c.line;
    for (const auto& [part, style] : c.styles) EXPECT_EQ(r.StyleOf(part), style) << c.line << " / " << part;
  }
}

TEST_F(RtfExport, LinksAndBookmarksBecomeFieldsAndBookmarkGroups) {
  const TRtfRead r = ExportAndRead({"[p]See [hp](http://example.org/a?b=1 the [b]site[/b]) or [hp](http://x.org)",
                                    "[p]Go to [hm](part2 Часть два), [mr](part2 Часть 2) {x}"});
  ASSERT_EQ(r.fields.size(), 3u);
  EXPECT_EQ(r.fields[0], " HYPERLINK \"http://example.org/a?b=1\" ");
  EXPECT_EQ(r.fields[1], " HYPERLINK \"http://x.org\" ");
  EXPECT_EQ(r.fields[2], " HYPERLINK  \\l \"part2\" ");
  EXPECT_EQ(r.bookmarks, std::vector<std::string>{"part2"});
  EXPECT_EQ(r.text, "See the site or http://x.org\nGo to Часть два, Часть 2 {x}");
  EXPECT_EQ(r.StyleOf("the "), "u");
  EXPECT_EQ(r.StyleOf("site"), "bu");
  EXPECT_EQ(r.StyleOf("http://x.org"), "u");
  EXPECT_EQ(r.StyleOf("Часть два"), "u");
  EXPECT_EQ(r.StyleOf("Часть 2"), "-");
}

// A link address is one quoted argument of its field, whatever it holds: a double quote is
// written as "%22" (a former fault let it end the argument and add switches of the document's
// own), a backslash and braces are escaped for RTF. A bookmark name is written the same way, so
// a link to it still finds it.
const struct {
  std::string line;
  std::string field;     // the field instruction read back
  std::string bookmark;  // the bookmark read back, if any
  std::string text;      // the paragraph's text read back
} kLinkCases[] = {
    {"[p][hp](http://x.org/a\"\\t\"_blank\"\\o\"tip site) end", " HYPERLINK \"http://x.org/a%22\\t%22_blank%22\\o%22tip\" ", "",
     "site end"},
    {"[p][hp](http://x.org/}}{\\b0\\par{x\" site)", " HYPERLINK \"http://x.org/}}{\\b0\\par{x%22\" ", "", "site"},
    {"[p][hp](C:\\docs\\a.doc)", " HYPERLINK \"C:\\docs\\a.doc\" ", "", "C:\\docs\\a.doc"},
    {"[p][hm](a\"b go) [mr](a\"b here)", " HYPERLINK  \\l \"a%22b\" ", "a%22b", "go here"},
};

TEST_F(RtfExport, LinkAddressesStayOneArgumentOfTheirField) {
  for (const auto& c : kLinkCases) {
    const TRtfRead r = ExportAndRead({c.line});
    ASSERT_EQ(r.fields.size(), 1u) << c.line;
    EXPECT_EQ(r.fields[0], c.field) << c.line;
    EXPECT_EQ(r.bookmarks, c.bookmark.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.bookmark});
    EXPECT_EQ(r.text, c.text) << c.line;
  }
}

// The word processor, where it is installed, reads each address whole and no switch of the
// document's own.
TEST_F(RtfExport, TheWordProcessorReadsLinkAddressesWhole) {
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) GTEST_SKIP() << "soffice is not on the PATH: the word processor's reading was skipped";
  std::vector<std::string> lines;
  for (const auto& c : kLinkCases) lines.push_back(c.line);
  Export(lines);
  const std::string flat = ConvertWithWordProcessor(soffice, "fodt", "out.fodt");
  QXmlStreamReader xml(QByteArray::fromStdString(flat));
  QStringList hrefs, bookmarks, text;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isCharacters()) text << xml.text().toString();
    if (!xml.isStartElement()) continue;
    if (xml.qualifiedName() == QLatin1String("text:bookmark-start") || xml.qualifiedName() == QLatin1String("text:bookmark"))
      bookmarks << xml.attributes().value(QLatin1String("text:name")).toString();
    if (xml.qualifiedName() != QLatin1String("text:a")) continue;
    hrefs << QUrl::fromPercentEncoding(xml.attributes().value(QLatin1String("xlink:href")).toUtf8());
    for (const QXmlStreamAttribute& a : xml.attributes())
      EXPECT_TRUE(a.qualifiedName() == QLatin1String("xlink:href") || a.qualifiedName() == QLatin1String("xlink:type") ||
                  a.qualifiedName().endsWith(QLatin1String("style-name")))
          << a.qualifiedName().toString().toStdString() << "=" << a.value().toString().toStdString();
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(hrefs, (QStringList{QStringLiteral("http://x.org/a\"\\t\"_blank\"\\o\"tip"),
                                QStringLiteral("http://x.org/}}{\\b0\\par{x\""), QStringLiteral("C:\\docs\\a.doc"),
                                QStringLiteral("#a\"b")}))
      << flat;
  EXPECT_EQ(bookmarks, QStringList{QStringLiteral("a%22b")});
  EXPECT_TRUE(text.join(QString()).contains(QStringLiteral("site end"))) << flat;
}

TEST_F(RtfExport, BlocksFollowTheirTags) {
  const TRtfRead r = ExportAndRead({"[h]Заголовок", "[h]Второй", "[p]First", "second", "[p]Next", "", "[f]  code {x}", "  more",
                                    "[/f]dropped", "after", "[P]upper case tag"});
  EXPECT_EQ(r.text,
            "Заголовок\nВторой\nFirst second\nNext\n\n\n\n\n  code {x}\n  more\n\nafter\nupper case tag");
  EXPECT_TRUE(r.HasWord("fs30"));
  EXPECT_TRUE(r.HasWord("f2"));
}

// A "[/f]" at the end of a block's line (or of the "[f]" line itself) ends the block there: the
// line keeps its text, the next line is a paragraph again.
TEST_F(RtfExport, APreformattedBlockEndsAtATagThatEndsALine) {
  const TRtfRead r = ExportAndRead({"[f]  code {x}", "  last line[/f]  ", "Next paragraph", "[f]one[/F]", "After"});
  EXPECT_EQ(r.text, "\n\n  code {x}\n  last line\n\nNext paragraph\n\n\none\n\nAfter");
}

TEST_F(RtfExport, ListsWriteTheirMarkersAndNest) {
  const TRtfRead r = ExportAndRead({"[p]Intro", "[l](type=\"1\" lidelim=\")\" lilength=\" \" liurl=\"\" liposit=\" \")",
                                    "[lh]Шаги", "[li]one", "[li]two", "continued", "[l](type=\"2\" liposit=\"ins\")",
                                    "[li]sub", "[li]sub2", "[/l]", "[li]three", "[/l]", "[l](type=\"5\")", "[li]x",
                                    "[/l]", "[l](type=\"6\")", "[li]dot", "[/l]", "after the lists"});
  EXPECT_NE(r.text.find("Шаги"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("1) |one|"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("2) |two continued|"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("3) |three|"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("  I. sub"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find(" II. sub2"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("a. |x|"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("* |dot|"), std::string::npos) << r.text;
  EXPECT_EQ(r.text.substr(r.text.size() - 15), "after the lists");
  // The first list's marker field: (delimiter + marker length + 1) x 100 twips; the nested
  // list is indented by 400 more.
  EXPECT_TRUE(r.HasWord("cellx500"));
  EXPECT_TRUE(r.HasWord("li400"));
  EXPECT_TRUE(r.HasWord("cellx200"));  // bullets
}

// Outside a list its item and end tags do nothing: they stay text of the paragraph.
TEST_F(RtfExport, ListTagsOutsideAListAreText) {
  const TRtfRead r = ExportAndRead({"[p]a", "[/l]", "[li]b"});
  EXPECT_EQ(r.text, "a [/l] [li]b");
}

TEST_F(RtfExport, TablesAreReadFromTheirFiles) {
  dir.Write("quarter.tbl", FixtureBytes("quarter.tbl"));
  const TRtfRead r = ExportAndRead({"[p]Before", "[t](quarter.tbl)", "[p]After"});
  EXPECT_NE(r.text.find("№|Статья|Сумма, руб.|\n1|Аренда|12 500|\n2|Связь\nи почта|a>b|\n3||Итого: 15 000|"),
            std::string::npos)
      << r.text;
  // The title stands under the table, bold and underlined.
  EXPECT_NE(r.text.find("Таблица 1\nРасходы за квартал"), std::string::npos) << r.text;
  EXPECT_EQ(r.StyleOf("Таблица"), "bu");
  // Column widths 40, 96 and 120 pixels: right edges at 40, 136 and 256 pixels in twips.
  for (const char* w : {"cellx597", "cellx2029", "cellx3820", "fs26", "trleft239"}) EXPECT_TRUE(r.HasWord(w)) << w;
  EXPECT_LT(r.text.find("Before"), r.text.find("№"));
  EXPECT_GT(r.text.find("After"), r.text.find("Итого"));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(RtfExport, AMissingOrDamagedTableIsReportedAndTheExportGoesOn) {
  dir.Write("bad.tbl", "ColCount>x\r\n");
  const TRtfRead r = ExportAndRead({"[p]Before", "[t](missing.tbl)", "[t](bad.tbl)", "[p]After"});
  EXPECT_EQ(r.text, "Before\nAfter");
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[0], "Нет tbl-файла загрузки\r\n" + dir.Path("missing.tbl"));
}

TEST_F(RtfExport, BadInputIsReportedAndTheDocumentIsClosed) {
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  } cases[] = {
      {{"[p]a [hp](http://x", "[p]never"},
       "Нет закрывающей скобки в списке параметров тега [hp](...):\r\n[p]a [hp](http://x"},
      {{"[p][b]bold [mr](name text", "[p]never"},
       "Нет закрывающей скобки в списке параметров тега [mr](...):\r\n[p][b]bold [mr](name text"},
      {{"[l](type=\"x\")", "[li]never"}, "Ошибка в задании параметра: x"},
      {{"[g](src=\"missing.jpg\")", "[p]never"}, "Нет файла Картинки\r\nmissing.jpg"},
      {{"[g](src=\"a.jpg\"", "[p]never"}, "Нет закрывающей скобки в списке параметров тега [g](...):\r\n[g](src=\"a.jpg\""},
  };
  for (const Case& c : cases) {
    TestUi().Clear();
    const TRtfRead r = ReadRtf(Export(c.lines, false));
    EXPECT_EQ(r.error, "") << c.message;
    EXPECT_EQ(r.text.find("never"), std::string::npos) << c.message;
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
  }
  // The text before an unclosed link stays, its style closed.
  const TRtfRead r = ReadRtf(dir.Read("out.rtf"));
  EXPECT_EQ(r.error, "");
}

TEST_F(RtfExport, AFailedWriteLeavesNoHalfWrittenFile) {
  const std::string target = dir.Write("out.rtf", "former");
  // The file may not grow beyond 64 bytes: the document cannot be written whole.
  rlimit old{}, small{};
  getrlimit(RLIMIT_FSIZE, &old);
  small = old;
  small.rlim_cur = 64;
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  TMarkupExportOptions options;
  const bool rtf = ExportMarkupToRtf({"[p]new text"}, target, options);
  const bool html = ExportMarkupToHtml({"[p]new text"}, target, options);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(rtf);
  EXPECT_FALSE(html);
  EXPECT_EQ(dir.Read("out.rtf"), "former");
  EXPECT_EQ(Messages().size(), 2u);
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(ToFsPath(dir.Path("")))) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(RtfExport, AReadOnlyTargetIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "run as root: every file may be written";
  const std::string target = dir.Write("out.rtf", "former");
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  TMarkupExportOptions options;
  EXPECT_FALSE(ExportMarkupToRtf({"[p]new"}, target, options));
  EXPECT_EQ(dir.Read("out.rtf"), "former");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Файл " + target + "\r\nзанят другим Приложением"});
  // No temporary file is left beside it.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(ToFsPath(dir.Path("")))) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

// The picture reader as the tests give it: JPEG files by their name, anything else as PNG.
bool FakePictures(const std::string& file, TExportPicture& p) {
  p.Jpeg = file.size() > 4 && file.substr(file.size() - 4) == ".jpg";
  p.Width = p.Jpeg ? 20 : 8;
  p.Height = p.Jpeg ? 10 : 4;
  if (!ReadWholeFile(file, p.Bytes)) return false;
  return file.find("broken") == std::string::npos;
}

TEST_F(RtfExport, PicturesAreEmbeddedInTwips) {
  ReadExportPicture = FakePictures;
  std::string jpeg(200, '\0');
  for (size_t k = 0; k < jpeg.size(); ++k) jpeg[k] = static_cast<char>(k * 7);
  dir.Write("a.jpg", jpeg);
  dir.Write("b.gif", "GIFDATA");
  dir.Write("broken.gif", "x");
  const std::string bytes = Export({"[p]x", "[g](src=\"a.jpg\" width=\" \" height=\" \" align=\"left5\" border=\"1\")",
                                    "[p]y", "[g](src=\"b.gif\" width=\"40\" align=\"middle\")", "text"});
  const TRtfRead r = ReadRtf(bytes);
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.pictures.size(), 2u);
  std::string hex;
  for (unsigned char c : jpeg) {
    static const char* const d = "0123456789ABCDEF";
    hex += d[c >> 4];
    hex += d[c & 15];
  }
  EXPECT_EQ(r.pictures[0], hex);
  // 70 bytes a line: 140 digits.
  EXPECT_NE(bytes.find("\r\n" + hex.substr(140, 140) + "\r\n"), std::string::npos);
  for (const char* w : {"jpegblip", "picwgoal300", "pichgoal150", "picw20", "pich10", "shpleft75", "shpright375",
                        "shpbottom150", "brdrhair", "pngblip", "picwgoal600", "pichgoal60", "picw40"})
    EXPECT_TRUE(r.HasWord(w)) << w;
  // The blanks around a picture in the text line.
  EXPECT_EQ(r.text, "x\ny\n  text");

  TestUi().Clear();
  Export({"[g](src=\"broken.gif\")"}, false);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Не удалось вставить Картинку\r\nbroken.gif"});
  TestUi().Clear();
  Export({"[g](src=\"b.gif\" align=\"left2x\")"}, false);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Ошибка в задании параметра: left2x"});
}

TEST_F(RtfExport, TheTableEditorsDocumentReadsBack) {
  TTableModel table;
  ASSERT_TRUE(ReadFileTable(table, Fixture("quarter.tbl")));
  table.SetFlag(TableFlag::TitlPlace, false);
  const std::string file = dir.Path("table.rtf");
  ASSERT_TRUE(WriteTableRtf(table, file, true, 8));
  const std::string bytes = dir.Read("table.rtf");
  EXPECT_NE(bytes.find("{\\info{\\title \\'d4\\'e0\\'e9\\'eb\\'2d\\'f2\\'e0\\'e1\\'eb\\'e8\\'f6\\'e0}"), std::string::npos);
  const TRtfRead r = ReadRtf(bytes);
  ASSERT_EQ(r.error, "");
  EXPECT_LT(r.text.find("Расходы за квартал"), r.text.find("Аренда"));
  EXPECT_EQ(r.StyleOf("Расходы за квартал"), "bu");
}

// The word processor, where it is installed, reads the same text.
TEST_F(RtfExport, TheWordProcessorReadsTheText) {
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) GTEST_SKIP() << "soffice is not on the PATH: the word processor's reading was skipped";
  dir.Write("quarter.tbl", FixtureBytes("quarter.tbl"));
  Export({"[h]Отчёт", "[p][b]2024[/b] C:\\temp", "[p]Ссылка: [hp](http://example.org сайт)", "[t](quarter.tbl)",
          "[l](type=\"1\" lidelim=\")\")", "[li]первый", "[/l]"});
  const std::string txt = ConvertWithWordProcessor(soffice, "txt:Text (encoded):UTF8", "out.txt");
  const QString text = QString::fromUtf8(txt.data(), static_cast<qsizetype>(txt.size()));
  for (const char* part : {"Отчёт", "2024 C:\\temp", "Ссылка: сайт", "Аренда", "Итого: 15 000", "первый"})
    EXPECT_TRUE(text.contains(ToQt(part))) << part << "\n" << txt;
}

}  // namespace
