// The context page over files in code page 866 and KOI8-R, "Начать" pressed as a user presses it
// and every find taken: a search character the file's code page lacks finds nothing there (the
// file's own box drawing and signs are not the Windows-1251 characters whose bytes stand for them
// as it is read), a row whose replacement would write such a character is refused for the file
// with a line of the protocol, and every character no row touches is written back as it was. The
// files are written and read back by iconv, by their characters.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/ProgramFolder.h"
#include "foundation/QtUiPort.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/tests/TempTree.h"
#include "foundation/tests/ToolOutput.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/PageRun.h"
#include "pageblock/RunDriver.h"
#include "pageblock/RunOptions.h"
#include "support/PageBlockTesting.h"

namespace {

// A text given in UTF-8 as iconv writes it in a code page ("CP866", "KOI8-R", "CP1251").
std::string In(const char8_t* utf8, const char* codePage) {
  return Iconv(reinterpret_cast<const char*>(utf8), "UTF-8", codePage);
}

std::string Protocol() {
  std::string text;
  ReadWholeFile(ProgramFile("_protoc.txt"), text);
  return text;
}

struct TRow {
  std::string search, replace;
};

// The typographic clean-up: quotes, dashes and the ellipsis to ASCII.
const std::vector<TRow> kCleanUp = {{"«", "\""}, {"»", "\""}, {"“", "\""}, {"”", "\""},
                                    {"—", "-"},  {"–", "-"},  {"…", "..."}};

class ContextPageCodePages : public PageBlockTest {
 protected:
  void SetUp() override {
    PageBlockTest::SetUp();
    SetRunEventInterval(std::chrono::milliseconds(0));
    ConfigMode = "ALL";
    // At the first find the user takes every find of every file.
    ShowStepDialogModal = [] {
      for (int guard = 0; guard < 100 && EDR && EDR->LDir && !EDR->LDir->Empty(); ++guard) RunEditStep(StepReplaceAll);
    };
  }
  void TearDown() override {
    ShowStepDialogModal = nullptr;
    PageBlockTest::TearDown();
  }
  // The context page over the ".txt" files of in with the input code chosen (1 DOS, 2 KOI8-R,
  // 3 Auto) and the table's rows, into out; "Начать" pressed.
  void Run(const TempTree& in, const TempTree& out, int inputCode, const std::vector<TRow>& rows) {
    WorkingDirectory(0, out.Root());
    TFormComplexEdit* w = Shown();
    Type(w->edInpdir_0, in.Root());
    w->cmbInpfile_0->setEditText(QStringLiteral("*.txt"));
    Type(w->edOutdir_0, out.Root());
    Choose(w->cmbInpcode_0, inputCode);
    ContextTable t = w->TaskTable();
    t.Rows.clear();
    for (const TRow& r : rows) t.Rows.push_back({std::to_string(t.Rows.size() + 1), r.search, r.replace, ""});
    w->SetTaskTable(t);
    QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);
    EXPECT_FALSE(EDR);
  }
  // "Auto" on the page (0 the context page with the table's rows, 1 the code page to KOI8-R, 2
  // the case page to capitals) over the ".txt" files of in, into out; "Начать" pressed.
  void BeginAuto(int page, const TempTree& in, const TempTree& out, const std::vector<TRow>& rows) {
    WorkingDirectory(page, out.Root());
    TFormComplexEdit* w = Shown();
    w->pcComplexEdit->setCurrentIndex(page);
    if (page == 0) {
      Type(w->edInpdir_0, in.Root());
      w->cmbInpfile_0->setEditText(QStringLiteral("*.txt"));
      Type(w->edOutdir_0, out.Root());
      Choose(w->cmbInpcode_0, 3);  // Auto
      ContextTable t = w->TaskTable();
      t.Rows.clear();
      for (const TRow& r : rows) t.Rows.push_back({std::to_string(t.Rows.size() + 1), r.search, r.replace, ""});
      w->SetTaskTable(t);
      QTest::mouseClick(w->bbBegin_0, Qt::LeftButton);
    } else if (page == 1) {
      Type(w->edInpdir_1, in.Root());
      w->cmbInpfile_1->setEditText(QStringLiteral("*.txt"));
      Type(w->edOutdir_1, out.Root());
      Choose(w->cmbInpcode_1, 4);  // Auto (WIN-DOS-KOI)
      Choose(w->cmbOutcode_1, 4);  // KOI8-R
      QTest::mouseClick(w->bbBegin_1, Qt::LeftButton);
    } else {
      Type(w->edInpdir_2, in.Root());
      w->cmbInpfile_2->setEditText(QStringLiteral("*.txt"));
      Type(w->edOutdir_2, out.Root());
      Choose(w->cmbInpcode_2, 3);  // Auto
      Choose(w->cmbWork_2, CaseToUpper);
      QTest::mouseClick(w->bbBegin_2, Qt::LeftButton);
    }
    EXPECT_FALSE(EDR);
  }
  // The file as the run left it: its output, or the input where nothing was written.
  static std::string Result(const TempTree& in, const TempTree& out, const std::string& name) {
    return out.Exists(name) ? out.Read(name) : in.Read(name);
  }
};

// What a row searches finds in a 866 or KOI8-R file only where the file holds that character.
TEST_F(ContextPageCodePages, ASearchCharacterTheCodePageLacksFindsNothing) {
  const struct {
    const char* name;
    const char* codePage;  // iconv's name
    int inputCode;
    const char8_t* text;
    std::vector<TRow> rows;
    const char8_t* result;
  } cases[] = {
      // The frame of a 866 file through the clean-up: none of its signs is in 866.
      {"frame", "CP866", 1, u8"╔═══╗ \"Кот\" - да\r\n║ x │ ─\r\n╚═══╝ ░▒▓\r\n", kCleanUp,
       u8"╔═══╗ \"Кот\" - да\r\n║ x │ ─\r\n╚═══╝ ░▒▓\r\n"},
      {"quote", "CP866", 1, u8"═ ─ ═\r\n", {{"“", "\""}}, u8"═ ─ ═\r\n"},
      // KOI8-R has no "№": its "╧" is not one.
      {"number", "KOI8-R", 2, u8"╧1 ╧2 Nr\r\n", {{"№", "N"}}, u8"╧1 ╧2 Nr\r\n"},
      // 866 has it: it is found, the box drawing beside it stays.
      {"number866", "CP866", 1, u8"╧№1 ─№2─\r\n", {{"№", "N"}}, u8"╧N1 ─N2─\r\n"},
      // A set takes no character the code page lacks; a negated one and "?" take the file's own.
      {"sets", "CP866", 1, u8"x═y x─y\r\n", {{"x[“«]y", "1"}, {"x[~“]y", "2"}, {"x?y", "3"}}, u8"2 2\r\n"},
      // Letters as in Windows-1251, around box drawing and blocks.
      {"letters", "KOI8-R", 2, u8"┌─кот─┐ ░▒▓ ≤ ёж\r\n", {{"кот", "пёс"}, {"ёж", "ЁЖ"}},
       u8"┌─пёс─┐ ░▒▓ ≤ ЁЖ\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree in, out;
    const std::string bytes = In(c.text, c.codePage);
    ASSERT_EQ(Iconv(bytes, c.codePage, "UTF-8"), reinterpret_cast<const char*>(c.text));
    in.Write("a.txt", bytes);
    Run(in, out, c.inputCode, c.rows);
    EXPECT_EQ(Result(in, out, "a.txt"), In(c.result, c.codePage));
    delete FormComplexEdit;
  }
}

// A row whose replacement writes a character the file's code page lacks (a literal, a
// hexadecimal code, a text of its group expression) is refused for that file with a protocol line; the file's other rows go on,
// and a file of a code page that has the character takes the row.
TEST_F(ContextPageCodePages, ARowWritingACharacterTheCodePageLacksIsRefusedWithAProtocolLine) {
  TempTree in, out;
  in.Write("a.txt", In(u8"кот и кот ┌─┐\r\nпёс ёж\r\n", "KOI8-R"));
  Run(in, out, 2, {{"кот", "№«»—"}, {"пёс", "\\97"}, {"{ёж}", "#[BlockRepl(\"»\")]"}, {"и", "или"}});
  const std::string kept = In(u8"кот или кот ┌─┐\r\nпёс ёж\r\n", "KOI8-R");
  EXPECT_EQ(Result(in, out, "a.txt"), kept);
  const std::string protocol = Protocol();
  EXPECT_NE(protocol.find("~~Контекст не применен, знака \"№\" нет в кодировке файла KOI8-R: кот\r\n"),
            std::string::npos)
      << protocol;
  EXPECT_NE(protocol.find("~~Контекст не применен, знака \"—\" нет в кодировке файла KOI8-R: пёс\r\n"),
            std::string::npos)
      << protocol;
  EXPECT_NE(protocol.find("~~Контекст не применен, знака \"»\" нет в кодировке файла KOI8-R: {ёж}\r\n"),
            std::string::npos)
      << protocol;
  delete FormComplexEdit;

  // The same rows over a 866 file: "№" it has, "«" it lacks.
  TempTree in2, out2;
  in2.Write("b.txt", In(u8"кот ╔═╗ №\r\n", "CP866"));
  Run(in2, out2, 1, {{"кот", "№"}, {"№", "«"}});
  const std::string taken = In(u8"№ ╔═╗ №\r\n", "CP866");
  EXPECT_EQ(Result(in2, out2, "b.txt"), taken);
  EXPECT_NE(Protocol().find("~~Контекст не применен, знака \"«\" нет в кодировке файла DOS: №\r\n"), std::string::npos)
      << Protocol();
}

// "Auto" reads each file in the code page found for it: the table goes with it from file to file.
TEST_F(ContextPageCodePages, AutoTakesEachFileInItsOwnCodePage) {
  const char8_t* text = u8"Съешь же ещё этих мягких французских булок, да выпей чаю. Номер: %s\r\n";
  auto line = [&](const char8_t* number) {
    std::string s = reinterpret_cast<const char*>(text);
    s.replace(s.find("%s"), 2, reinterpret_cast<const char*>(number));
    return s;
  };
  TempTree in, out;
  in.Write("a.txt", Iconv(line(u8"№1 ─"), "UTF-8", "CP866"));
  in.Write("b.txt", Iconv(line(u8"╧1 ─"), "UTF-8", "KOI8-R"));
  in.Write("c.txt", Iconv(line(u8"№1 «»"), "UTF-8", "CP1251"));
  Run(in, out, 3, {{"№", "N"}});
  const std::string a = Iconv(line(u8"N1 ─"), "UTF-8", "CP866"), b = Iconv(line(u8"╧1 ─"), "UTF-8", "KOI8-R"),
                    c = Iconv(line(u8"N1 «»"), "UTF-8", "CP1251");
  EXPECT_EQ(Result(in, out, "a.txt"), a);
  EXPECT_EQ(Result(in, out, "b.txt"), b);
  EXPECT_EQ(Result(in, out, "c.txt"), c);
}

// "Auto" over a short file of box drawing, whose code page its text cannot tell: the user leaves
// it as it is, or names its code page, DOS and KOI8-R as well as Windows-1251; the clean-up then
// changes only what the file holds in that code page.
TEST_F(ContextPageCodePages, AutoAsksForAFileItCannotTellAndTheUserLeavesItOrNamesDosOrKoi8) {
  std::vector<TRow> rows = kCleanUp;
  rows.push_back({"Кот", "Пёс"});
  const struct {
    const char* name;
    const char* codePage;
    const char8_t* text;
    std::vector<UiAnswer> answers;  // go on; Windows-1251; KOI8-R (else DOS)
    const char8_t* result;          // nullptr: left as it is
  } cases[] = {
      {"dos", "CP866", u8"╔══╗ Кот №1\r\n", {UiAnswer::Yes, UiAnswer::No, UiAnswer::No}, u8"╔══╗ Пёс №1\r\n"},
      {"koi", "KOI8-R", u8"╚════╝ Кот\r\n", {UiAnswer::Yes, UiAnswer::No, UiAnswer::Yes}, u8"╚════╝ Пёс\r\n"},
      {"left", "CP866", u8"╔══╗ Кот №1\r\n", {UiAnswer::No}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree in, out;
    in.Write("a.txt", In(c.text, c.codePage));
    TestUi().Clear();
    TestUi().answers.assign(c.answers.begin(), c.answers.end());
    Run(in, out, 3, rows);
    EXPECT_EQ(Result(in, out, "a.txt"), In(c.result ? c.result : c.text, c.codePage));
    EXPECT_EQ(out.Exists("a.txt"), c.result != nullptr);
    const std::vector<std::string> asked = TestUi().Texts("ask");
    ASSERT_EQ(asked.size(), c.answers.size());
    EXPECT_NE(asked[0].find("не может быть определена однозначно."), std::string::npos) << asked[0];
    const char* const questions[] = {"", "WIN1251 - в случае согласия (YES),\r\nKOI8R или DOS - в случае несогласия (NO)",
                                     "KOI8R - в случае согласия (YES),\r\nDOS - в случае несогласия (NO)"};
    for (size_t k = 1; k < asked.size(); ++k) {
      EXPECT_EQ(asked[k].rfind("Установка кодировки файла ", 0), 0u) << asked[k];
      EXPECT_NE(asked[k].find(questions[k]), std::string::npos) << asked[k];
    }
    EXPECT_EQ(Protocol().find("~~Кодировка файла не определена, файл оставлен без изменений: a.txt") != std::string::npos,
              c.result == nullptr)
        << Protocol();
    delete FormComplexEdit;
  }
}

// "Auto" in the window on the context page, the code page and the case page, each started with
// its own "Начать": a form of box drawing in 866 is read in 866 (its frame stays, its words are
// changed, recoded or put in capitals), and a UTF-8 file is asked about by a question that names
// UTF-8 and offers to leave it: the user leaves it, and the protocol says so; or goes on and names
// the code page to read it in.
TEST_F(ContextPageCodePages, AutoReadsA866FormInTheWindowAndAsksToLeaveAUtf8File) {
  const char8_t* form =
      u8"╔════════════════════╤═══════╗\r\n"
      u8"║ Кот учёного соседа │ 12 шт ║\r\n"
      u8"║ Самарская область  │  3 шт ║\r\n"
      u8"╚════════════════════╧═══════╝\r\n";
  const std::string utf8 = reinterpret_cast<const char*>(u8"Кот «сидел» у окна — и смотрел на улицу.\r\n");
  std::vector<TRow> rows = kCleanUp;
  rows.push_back({"Кот", "Пёс"});
  const struct {
    const char* name;
    int page;
    std::vector<UiAnswer> answers;  // leave the UTF-8 file; Windows-1251
    std::string form;               // the form as the page writes it
  } cases[] = {
      {"context", 0, {UiAnswer::Yes},
       In(u8"╔════════════════════╤═══════╗\r\n"
          u8"║ Пёс учёного соседа │ 12 шт ║\r\n"
          u8"║ Самарская область  │  3 шт ║\r\n"
          u8"╚════════════════════╧═══════╝\r\n",
          "CP866")},
      {"code page", 1, {UiAnswer::Yes}, In(form, "KOI8-R")},
      {"case", 2, {UiAnswer::Yes},
       In(u8"╔════════════════════╤═══════╗\r\n"
          u8"║ КОТ УЧЁНОГО СОСЕДА │ 12 ШТ ║\r\n"
          u8"║ САМАРСКАЯ ОБЛАСТЬ  │  3 ШТ ║\r\n"
          u8"╚════════════════════╧═══════╝\r\n",
          "CP866")},
      {"goes on", 0, {UiAnswer::No, UiAnswer::Yes}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree in, out;
    in.Write("a.txt", In(form, "CP866"));
    in.Write("u.txt", utf8);
    TestUi().Clear();
    TestUi().answers.assign(c.answers.begin(), c.answers.end());
    BeginAuto(c.page, in, out, rows);
    if (!c.form.empty()) {
      EXPECT_EQ(Result(in, out, "a.txt"), c.form);
    }
    const std::vector<std::string> asked = TestUi().Texts("ask");
    ASSERT_EQ(asked.size(), c.answers.size());
    EXPECT_EQ(asked[0], "Файл " + ShortenPath(in.Root() + "u.txt", 40) +
                            " в кодировке UTF-8,\r\nа не WIN1251, KOI8R или DOS.\r\nОставить файл без изменений?");
    const bool left = c.answers[0] == UiAnswer::Yes;
    EXPECT_EQ(in.Read("u.txt"), utf8);
    EXPECT_EQ(out.Exists("u.txt"), !left);
    EXPECT_EQ(Protocol().find("~~Файл в кодировке UTF-8 оставлен без изменений: u.txt") != std::string::npos, left)
        << Protocol();
    if (!left) {
      EXPECT_EQ(asked[1].rfind("Установка кодировки файла ", 0), 0u) << asked[1];
    }
    delete FormComplexEdit;
  }
}

// "Auto" in the window over UTF-8 into which three no-break spaces of Windows-1251 came (lone A0
// bytes among the sequences of its letters), on the context page, the code page and the case page:
// the question of a code page that cannot be told comes, and "Нет" leaves the file as it is with
// the protocol's line; nothing reads its letters as Windows-1251.
TEST_F(ContextPageCodePages, AutoAsksAboutUtf8DamagedInSeveralPlacesAndNoLeavesIt) {
  std::string damaged =
      reinterpret_cast<const char*>(u8"Кот «сидел» у окна — и смотрел на улицу, где шёл дождь, и ждал хозяина.\r\n");
  for (size_t at = 0, k = 0; k < 3; ++k) damaged[at = damaged.find(' ', at + 9)] = '\xA0';
  for (int page : {0, 1, 2}) {
    SCOPED_TRACE(page);
    TempTree in, out;
    in.Write("u.txt", damaged);
    TestUi().Clear();
    TestUi().answers = {UiAnswer::No};
    BeginAuto(page, in, out, kCleanUp);
    const std::vector<std::string> asked = TestUi().Texts("ask");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Кодировка файла " + ShortenPath(in.Root() + "u.txt", 40) +
                            "\r\nне может быть определена однозначно.\r\nТекст похож на UTF-8, но часть его байтов в "
                            "UTF-8 не читается.\r\nПродолжить процесс редактирования?");
    EXPECT_EQ(in.Read("u.txt"), damaged);
    EXPECT_FALSE(out.Exists("u.txt"));
    EXPECT_NE(Protocol().find("~~Кодировка файла не определена, файл оставлен без изменений: u.txt\r\n"),
              std::string::npos)
        << Protocol();
    delete FormComplexEdit;
  }
}

// Esc on the question about a UTF-8 file, in the desktop's own question box, answers as "Да"
// does, on each page that asks it: the file stays as it is with its protocol line, and nothing
// more is asked (no code page to read it in, no run-step dialog over garbled text).
TEST_F(ContextPageCodePages, EscOnTheQuestionAboutAUtf8FileLeavesItAsYesDoes) {
  const std::string utf8 = reinterpret_cast<const char*>(u8"Кот «сидел» у окна — и смотрел на улицу.\r\n");
  std::unique_ptr<UiPort> queued = SetUiPort(std::make_unique<QtUiPort>());
  for (int page : {0, 1, 2}) {
    SCOPED_TRACE(page);
    TempTree in, out;
    in.Write("u.txt", utf8);
    std::string asked, told;
    {
      // The question, then the message of the run's end.
      ModalDriver modal;
      modal.Then([&asked](QWidget* box) {
        if (auto* question = qobject_cast<QMessageBox*>(box)) asked = FromQt(question->text());
        QTest::keyClick(box, Qt::Key_Escape);
      });
      modal.Then([&told](QWidget* box) {
        if (auto* message = qobject_cast<QMessageBox*>(box)) told = FromQt(message->text());
        QTest::keyClick(box, Qt::Key_Return);
      });
      BeginAuto(page, in, out, kCleanUp);
      EXPECT_EQ(modal.Left(), 0u);
      EXPECT_EQ(modal.Unexpected(), 0);
    }
    EXPECT_NE(asked.find(" в кодировке UTF-8,\r\nа не WIN1251, KOI8R или DOS.\r\nОставить файл без изменений?"),
              std::string::npos)
        << asked;
    EXPECT_EQ(told.rfind("Редакторский диалог закончен", 0), 0u) << told;
    EXPECT_EQ(in.Read("u.txt"), utf8);
    EXPECT_FALSE(out.Exists("u.txt"));
    EXPECT_NE(Protocol().find("~~Файл в кодировке UTF-8 оставлен без изменений: u.txt\r\n"), std::string::npos)
        << Protocol();
    delete FormComplexEdit;
  }
  SetUiPort(std::move(queued));
}

// A computed replacement (a block function, a variable, the system variable it is kept in) that
// would write a character the KOI8-R file lacks leaves that find as it is, and the protocol names
// the row; a computed text the file's code page has is written.
TEST_F(ContextPageCodePages, AComputedCharacterTheCodePageLacksIsRefusedAtItsFind) {
  // The markers that tell a declared variable from a list, as the program's start sets them.
  InitSharedState();
  TempTree in, out;
  in.Write("a.txt", In(u8"пёс ёж ┌─┐ и кот\r\n", "KOI8-R"));
  Run(in, out, 2,
      {{"<var>|*|", "#[q=\"»\";r=\"ЁЖ\"]"}, {"{ёж}", "#[BlockRepl(\"\\BB\")]"}, {"{ё}", "#[q]"}, {"{и}", "#[sysvar0]"},
       {"{кот}", "#[r]"}});
  const std::string written = In(u8"пёс ёж ┌─┐ и ЁЖ\r\n", "KOI8-R");
  EXPECT_EQ(Result(in, out, "a.txt"), written);
  const std::string protocol = Protocol();
  for (const char* row : {"{ёж}", "{ё}", "{и}"})
    EXPECT_NE(protocol.find(std::string("~~Контекст не применен, знака \"»\" нет в кодировке файла KOI8-R: ") + row +
                            "\r\n"),
              std::string::npos)
        << row << "\n"
        << protocol;
  EXPECT_EQ(protocol.find("{кот}"), std::string::npos) << protocol;
}

}  // namespace
