// The context page replayed by the built program from a script ("korvix ALL script"), with rows a
// user writes and the program once ran wrongly: a replacement that writes text around the group
// it found ends, each find taken once; hexadecimal codes bound a set's range; a line break a row
// writes is a line break of the file wherever it stands in the line; and a run that an error of
// its table stops says that error on the console and in its protocol, never an Esc.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "CommandLineReplay.h"
#include "context/ContextTableFile.h"
#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"
#include "foundation/tests/ToolOutput.h"

namespace {

using Lines = std::vector<std::string>;

struct TRow {
  std::string search, replace;
};

// A file's text (Windows-1251), the rows run over it, and the same replacement as perl's program.
struct TPerlCase {
  const char* name;
  std::string text;
  std::vector<TRow> rows;
  const char* perl;
};

class ContextRowsReplay : public ::testing::Test {
 protected:
  QTemporaryDir home, work;
  std::string root;  // with a trailing "/"
  int sections = 0;

  void SetUp() override {
    ASSERT_TRUE(home.isValid() && work.isValid());
    root = work.path().toStdString() + "/";
  }

  // A section of the script: the context page over the folder in/<name>/ read in the input code
  // (0 Windows-1251, 1 DOS, 2 KOI8-R, 3 Auto) with the rows, every find taken, the changed files
  // written into out/<name>/ (in place: over the files themselves, with backups) and the protocol
  // saved as prot/<name>.txt.
  std::string Section(const std::string& name, int inputCode, const std::vector<TRow>& rows, bool inPlace = false) {
    ContextTable query;
    query.Titles = {"", "Поиск", "Замена", ""};
    for (const TRow& r : rows) query.Rows.push_back({std::to_string(query.Rows.size() + 1), r.search, r.replace, ""});
    const std::string queryFile = root + "query-" + name + ".txt";
    EXPECT_TRUE(SaveContextTable(query, queryFile, false).Ok());
    Put(root + "prot/.keep", "");
    const std::string in = root + "in/" + name + "/", out = inPlace ? in : root + "out/" + name + "/";
    const Lines outdir = inPlace ? Lines{"/1/запись измененных файлов (индекс): 1", "/2/выходной каталог: " + in,
                                         "/3/сохранять копии (признак): 0"}
                                 : Lines{"/1/запись измененных файлов (индекс): 0", "/2/выходной каталог: " + out,
                                         "/4/рабочий каталог: " + out};
    Lines lines = {"#[ЗАМЕНА КОНТЕКСТОВ] {" + std::to_string(++sections) + "}",
                   "/1/входной текст (индекс): 0",
                   "/2/выходной текст (индекс): 0",
                   "/3/входной каталог: " + in,
                   "/4/шаблоны входных файлов: *.txt",
                   "/7/режим замены (индекс): 1",
                   "/8/входная кодировка (индекс): " + std::to_string(inputCode),
                   "/9/выходной каталог: " + out,
                   "/15/файл запроса: " + queryFile,
                   "[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]"};
    lines.insert(lines.end(), outdir.begin(), outdir.end());
    lines.insert(lines.end(), {">НАЧАТЬ: 14", ">СОХРАНИТЬ ПРОТОКОЛ: " + root + "prot/" + name + ".txt"});
    std::string s;
    for (const std::string& line : lines) s += line + "\r\n";
    return s;
  }
  // The script replayed by the program; a replay that never ends is ended after a minute.
  TCommandLineReplay Replay(const std::string& script) {
    Put(home.path().toStdString() + "/сценарий.txt", script);
    return RunCommandLineScript(home.path(), "сценарий.txt", 60000);
  }
  std::string In(const std::string& name) const { return root + "in/" + name + "/a.txt"; }
  std::string Out(const std::string& name) const { return Get(root + "out/" + name + "/a.txt"); }
  std::string Protocol(const std::string& name) const { return Get(root + "prot/" + name + ".txt"); }

  // Each case's file replayed into an output tree and in place (one script each way): the file
  // is what perl makes of its text.
  void ExpectWhatPerlMakes(const std::vector<TPerlCase>& cases) {
    for (const bool inPlace : {false, true}) {
      SCOPED_TRACE(inPlace ? "in place" : "into an output tree");
      std::string script;
      for (const TPerlCase& c : cases) {
        const std::string name = c.name + std::string(inPlace ? "-in-place" : "");
        Put(In(name), c.text);
        script += Section(name, 0, c.rows, inPlace);
      }
      const TCommandLineReplay r = Replay(script);
      ASSERT_TRUE(r.finished) << "the replay did not end: " << r.err;
      EXPECT_EQ(r.rc, 0) << r.err;
      for (const TPerlCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name + std::string(inPlace ? "-in-place" : "");
        const std::string want = PerlLines(c.text, c.perl);
        ASSERT_NE(want, c.text);
        EXPECT_EQ(inPlace ? Get(In(name)) : Out(name), want) << Protocol(name);
      }
    }
  }
};

std::string InCode(const char8_t* utf8, const char* codePage) {
  return Iconv(reinterpret_cast<const char*>(utf8), "UTF-8", codePage);
}

// Rows that write literals around the group they found, over a Windows-1251 and a 866 file:
// the run ends, every find of the line is taken once and the literals stand around it. A set's
// range runs from one hexadecimal code to another.
TEST_F(ContextRowsReplay, RowsAroundTheirFindAndHexadecimalRangesOverFiles) {
  const struct {
    const char* name;
    int inputCode;
    const char* codePage;
    const char8_t* text;
    std::vector<TRow> rows;
    const char8_t* result;  // nullptr: the file is not changed
  } cases[] = {
      {"around", 0, "CP1251", u8"aббa\r\nб\r\n", {{"{б}", "<#1>"}}, u8"a<б><б>a\r\n<б>\r\n"},
      {"around-run", 0, "CP1251", u8"aббa бб\r\n", {{"{б+}", "<#1>"}}, u8"a<бб>a <бб>\r\n"},
      {"around-two", 0, "CP1251", u8"aббa\r\n", {{"{бб}", "<#1>"}}, u8"a<бб>a\r\n"},
      {"frame", 1, "CP866", u8"╔══╗\r\n║ ═ ║\r\n", {{"{\\u2550+}", "[#1]"}}, u8"╔[══]╗\r\n║ [═] ║\r\n"},
      {"hexrange", 0, "CP1251", u8"Кот и кит, Ёж 12\r\n", {{"[\\C0-\\FF]+", "X"}}, u8"X X X, ЁX 12\r\n"},
  };
  std::string script;
  for (const auto& c : cases) {
    Put(In(c.name), InCode(c.text, c.codePage));
    script += Section(c.name, c.inputCode, c.rows);
  }
  const TCommandLineReplay r = Replay(script);
  ASSERT_TRUE(r.finished) << "the replay did not end: " << r.err;
  EXPECT_EQ(r.rc, 0) << r.err;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Out(c.name), c.result ? InCode(c.result, c.codePage) : std::string()) << Protocol(c.name);
  }
}

// A row that puts the search back to the line's start after every find goes on as long as its
// finds change the line: a swap of two letters side by side ("б" before "а") sorts the line, with
// as many finds as the line has pairs out of order (2,500 for fifty of each), more than the number
// of steps a line of its length takes without going back.
TEST_F(ContextRowsReplay, ARowThatPutsTheSearchBackToTheLineStartSortsTheLine) {
  const std::vector<TRow> rows = {{"{б}~{а}", "#[2;BlockOper(\"setst\",\"\",\"\",\"-0\")]#1"}};
  std::string script;
  for (const int n : {20, 50}) {
    const std::string name = "sort" + std::to_string(n);
    Put(In(name), std::string(static_cast<size_t>(n), '\xE1') + std::string(static_cast<size_t>(n), '\xE0') + "\r\n");
    script += Section(name, 0, rows);
  }
  const TCommandLineReplay r = Replay(script);
  ASSERT_TRUE(r.finished) << "the replay did not end: " << r.err;
  EXPECT_EQ(r.rc, 0) << r.err;
  for (const int n : {20, 50}) {
    const std::string name = "sort" + std::to_string(n);
    EXPECT_EQ(Out(name), std::string(static_cast<size_t>(n), '\xE0') + std::string(static_cast<size_t>(n), '\xE1') + "\r\n")
        << Protocol(name);
  }
}

// A run that an error of its table stops says the error on the console (with the file it was met
// in) and in its protocol, and the replay stops: the row that fails, the line that stops advancing (the row puts the search back
// to the line's start after every find, and comes back to the same place of the same line, or
// makes the line longer at every find without end), the range that takes no character.
TEST_F(ContextRowsReplay, ARunStoppedByAnErrorOfItsTableSaysThatErrorNeverEsc) {
  const struct {
    const char* name;
    std::vector<TRow> rows;
    Lines told;  // on the console, in the order shown
    const char* protocolLine;  // in the protocol (nullptr: no run)
  } cases[] = {
      {"nogroup",
       {{"{кот}", "#[\\AB]#1"}},
       {"Процесс редактирования прерван из-за ошибок редактирования: Нет входного контекста группы 2"},
       "Нет входного контекста группы 2"},
      {"structure",
       {{"{кот}", "#[BlockRepl(\"\\\\BB\")]"}},
       {"Процесс редактирования прерван из-за ошибок редактирования: Неверная структура в контексте замены: "
        "BlockRepl(\"\\\\BB\")"},
       "Неверная структура в контексте замены:"},
      {"loop",
       {{"кот", "кот#[BLOCKOPER(\"setst\", \"\", \"\", \"-0\")]"}},
       {"Процесс редактирования прерван из-за ошибок редактирования: Поиск не продвигается по строке 1 контекст "
        "таблицы: кот"},
       "Поиск не продвигается по строке 1"},
      {"grows",
       {{"кот", "ккот#[BLOCKOPER(\"setst\", \"\", \"\", \"-0\")]"}},
       {"Процесс редактирования прерван из-за ошибок редактирования: Поиск не продвигается по строке 1 контекст "
        "таблицы: кот"},
       "Поиск не продвигается по строке 1"},
      {"range",
       {{"[\\FF-\\C0]+", "X"}},
       {"Ошибка в контексте поиска: [\\FF-\\C0]+ диапазон не содержит ни одного символа  '\\FF-\\C0'",
        "Ошибка в таблице контекстов: строка 1"},
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put(In(c.name), "мой кот\r\nкот и кот\r\n");
    const TCommandLineReplay r = Replay(Section(c.name, 0, c.rows));
    ASSERT_TRUE(r.finished) << "the replay did not end: " << r.err;
    EXPECT_EQ(r.rc, 1) << r.err;
    Lines told;
    for (const std::string& line : SplitLines(r.err))
      if (line.rfind("korvix: ", 0) == 0) told.push_back(line.substr(8));
    // A run's error names the file it was met in.
    Lines expected = c.told;
    if (c.protocolLine) expected.back() += " Файл: " + In(c.name);
    // The error's own message (a block function's, the table's row) comes first; then the run's
    // end names the error, and the replay stops.
    ASSERT_GE(told.size(), expected.size() + 1) << r.err;
    for (size_t k = 0; k < expected.size(); ++k)
      EXPECT_EQ(told[told.size() - 1 - expected.size() + k], Cp1251ToUtf8(expected[k])) << r.err;
    EXPECT_EQ(told.back(), Cp1251ToUtf8("Выполнение сценария прервано (см. протокол сценария)"));
    EXPECT_EQ(r.err.find("Esc"), std::string::npos) << r.err;
    // Nothing is written.
    EXPECT_EQ(Out(c.name), "");
    if (!c.protocolLine) continue;
    const std::string protocol = Get(home.path().toStdString() + "/_protoc.txt");
    EXPECT_NE(protocol.find(std::string("~~Строка: ")), std::string::npos) << protocol;
    EXPECT_NE(protocol.find(c.protocolLine), std::string::npos) << protocol;
    EXPECT_NE(protocol.find("~~~ Сеанс прерван из-за ошибок редактирования ~~~"), std::string::npos) << protocol;
    EXPECT_EQ(protocol.find("Esc"), std::string::npos) << protocol;
  }
}

// The file's own text is the user's: a Pascal source's codes "#13#10" stay six characters on every
// line a row finds something, and a blank line stays after a line whose lone CR a deletion brought
// in front of its LF. Into an output tree and in place, the files are what perl makes of them.
TEST_F(ContextRowsReplay, TheFilesOwnCodesAndLineEndsStayAsPerlLeavesThem) {
  const std::string pascal =
      "procedure TForm1.Save;\r\n"
      "begin\r\n"
      "  ShowMessage('Файл сохранён'#13#10'Всего строк: ' + IntToStr(N));\r\n"
      "  Caption := 'Сохранено'#13#10;\r\n"
      "end;\r\n";
  const std::vector<TPerlCase> cases = {
      {"pascal", pascal, {{"сохранён", "записан"}}, "s/сохранён/записан/g"},
      {"pascal-far", pascal, {{"IntToStr", "Format"}}, "s/IntToStr/Format/g"},
      {"mixed", "ткк\rко\n\r\nкот\rтк\r\nтт\r\n", {{"?о", "\"\""}}, "s/.о//g"},
  };
  ExpectWhatPerlMakes(cases);
}

// Every line break a row writes ("@#13@#10") is one of the file, followed by the line's own line
// end: at the very end of a line, at its start, as all the line holds, two in a row, after a last
// line without a line end, in a Linux text (also beside a row that searches line ends), and
// computed by a variable (the run then holds its lines as a list, which a line ending with a lone LF
// writes out, each held line with the file's own line end). Into an output tree and in place, the
// files are what perl makes of them.
TEST_F(ContextRowsReplay, LineBreaksARowWritesAreTheFilesWhereverTheyStand) {
  // A variable's text written by the row: the run holds its lines as a list.
  auto computed = [](const std::string& text) { return std::vector<TRow>{{"<var>|*|", "#[q=\"" + text + "\"]"}, {"{кот}", "#[q]"}}; };
  const std::vector<TPerlCase> cases = {
      {"end", "a кот\r\nb\r\n", {{"кот", "кот@#13@#10"}}, "s/кот/кот\\r\\n/g"},
      {"total", "Сумма: 12 ИТОГО\r\nдалее\r\n", {{"ИТОГО", "ИТОГО@#13@#10"}}, "s/ИТОГО/ИТОГО\\r\\n/g"},
      {"alone", "a\r\nкот\r\nb\r\n", {{"кот", "@#13@#10"}}, "s/кот/\\r\\n/g"},
      {"two", "a кот\r\nb\r\n", {{"кот", "кот@#13@#10@#13@#10"}}, "s/кот/кот\\r\\n\\r\\n/g"},
      {"start", "кот a\r\nb кот\r\n", {{"кот", "@#13@#10кот"}}, "s/кот/\\r\\nкот/g"},
      {"middle", "a кот b\r\n", {{"кот", "кот@#13@#10"}}, "s/кот/кот\\r\\n/g"},
      {"last", "a\r\nb кот", {{"кот", "кот@#13@#10"}}, "s/кот/кот\\r\\n/g"},
      {"linux", "a кот\nкот\nb кот", {{"кот", "кот@#13@#10"}}, "s/кот/кот\\r\\n/g"},
      // The same beside a row that searches the line's end as CR LF: what the first writes is its own.
      {"linux-ends", "a кот\nкот\nb кот", {{"кот", "кот@#13@#10"}, {"ёж\\0d\\0a", "ёж"}}, "s/кот/кот\\r\\n/g"},
      {"linux-ends-kept", "a кот\nкот\nb кот", {{"кот", "кот@#13@#10"}, {"\\0d\\0a", "\\0d\\0a"}},
       "s/кот/кот\\r\\n/g"},
      {"list", "a кот\r\nкот\r\nb\r\n", computed("кот#13#10"), "s/кот/кот\\r\\n/g"},
      {"linux-list", "x\na кот\nb\n", computed("кот#13#10#10"), "s/кот/кот\\r\\n\\n/g"},
  };
  ExpectWhatPerlMakes(cases);
}

}  // namespace
