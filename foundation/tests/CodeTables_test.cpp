/*
 * Checks the byte tables that recode between Windows-1251, KOI8-R and code page 866, the case
 * changes, the code-page detection and the transliteration. Helpers read sample files from the
 * test data or build table files line by line and put them into the program folder, where the
 * table-file calls look them up by name. The tests then compare results byte for byte and read
 * TestUi() for the messages a call has shown. Narrow Cyrillic literals have to reach the program
 * as Windows-1251, one byte per letter, because they are compared directly with table output. The
 * last two tests take Qt's own converters as an independent reference for the stored code pages.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <filesystem>
#include <sstream>
#include <vector>

#include "foundation/CodeTables.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"

namespace {

// Uses EXPECT, not ASSERT: the ASSERT macros return without a value and so compile only in void
// functions. After a failed read the test goes on with whatever bytes holds, and the file name in
// the message tells which sample was at fault.
std::string Fixture(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(std::string(KORVIX_TEST_DATA) + "/" + name, bytes)) << name;
  return bytes;
}

// Puts a table file into the program folder under the given name.
void InstallTable(const std::string& bytes, const std::string& name) {
  // A failed ASSERT leaves only this helper; the calling test continues and meets the missing
  // table on its own.
  ASSERT_TRUE(WriteFileAtomic(ProgramFile(name), bytes));
}

void InstallTranslitTable() {
  std::string bytes;
  // Stops before the installation when the source cannot be read, so that no empty table lands in
  // the program folder.
  ASSERT_TRUE(ReadWholeFile(std::string(KORVIX_DATA_DIR) + "/_tabdrl.tab", bytes));
  InstallTable(bytes, "_tabdrl.tab");
}

// The lines of an identity table file, "ccc>ccc ".
std::vector<std::string> IdentityTableLines() {
  // The index of a line equals the code it describes. Tests rely on this when they overwrite
  // lines[n] to change the entry of byte n.
  std::vector<std::string> lines;
  char buf[16];
  for (int c = 0; c < 256; ++c) {
    // Eight characters and the closing zero, such as "065>065 ", fit the buffer; the blank after
    // the last code belongs to the format.
    std::snprintf(buf, sizeof buf, "%03d>%03d ", c, c);
    lines.push_back(buf);
  }
  return lines;
}

// The last line gets its CR LF too, so 256 entries give 256 line ends.
std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// Takes int so that codes above 127 can stand in the braces; a list of char would reject them as
// narrowing where char is signed.
std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s.push_back(static_cast<char>(c));
  return s;
}

// Adds the comparison as 0 or 1, so an identity table gives 0.
int ChangedEntries(const TCodeTable& t) {
  int n = 0;
  for (int i = 0; i < 256; ++i) n += t[static_cast<size_t>(i)] != i;
  return n;
}

}  // namespace

// The counts catch an entry added or lost anywhere in a table. TabWinKoi changes the 33 Russian
// letters in both cases, 66 bytes; TabWinDos changes № as well, hence 67. TabUpperComma has one
// more than TabUpper, the period that becomes a comma.
TEST(CodeTables, EachTableChangesAsManyBytesAsItsDefinitionLists) {
  struct Case {
    const char* name;
    const TCodeTable& table;
    int changed;
  } cases[] = {
      {"TabIdentity", TabIdentity, 0},     {"TabWinDos", TabWinDos, 67},        {"TabWinKoi", TabWinKoi, 66},
      {"TabUpper", TabUpper, 59},          {"TabLower", TabLower, 59},          {"TabCyrLat", TabCyrLat, 21},
      {"TabDosWin", TabDosWin, 67},        {"TabKoiWin", TabKoiWin, 66},        {"TabLatCyr", TabLatCyr, 21},
      {"TabTranslit", TabTranslit, 40},    {"TabCyrLatNoM", TabCyrLatNoM, 20},  {"TabLatCyrNoM", TabLatCyrNoM, 20},
      {"TabKeysLatCyr", TabKeysLatCyr, 72}, {"TabKeysCyrLat", TabKeysCyrLat, 72}, {"TabUpperComma", TabUpperComma, 60},
      {"TabLower2", TabLower2, 59},
  };
  for (const Case& c : cases) EXPECT_EQ(ChangedEntries(c.table), c.changed) << c.name;
}

TEST(CodeTables, EachWayBackUndoesItsTwin) {
  struct Case {
    const char* name;
    const TCodeTable& there;
    const TCodeTable& back;
  } cases[] = {{"WinDos", TabWinDos, TabDosWin},
               {"WinKoi", TabWinKoi, TabKoiWin},
               {"CyrLat", TabCyrLat, TabLatCyr},
               {"CyrLatNoM", TabCyrLatNoM, TabLatCyrNoM}};
  for (const Case& c : cases) {
    for (int b = 0; b < 256; ++b) {
      const unsigned char to = c.there[static_cast<size_t>(b)];
      if (to != b) {
        // A changed byte must come back exactly: WinDos sends 0xA8 to 0xF0, so DosWin has to send
        // 0xF0 to 0xA8.
        EXPECT_EQ(c.back[to], b) << c.name << " " << b;
      } else {
        // A byte the twin keeps comes back as itself unless the twin makes it from another byte.
        int from = -1;
        // The plain tables need not be one to one, so a kept byte can also be the target of
        // another. WinDos sends ж, 0xE6, to 0xA6; from is then 0xE6 for b = 0xA6, and the way back
        // must favour the letter over the byte that was kept.
        for (int o = 0; o < 256; ++o)
          if (o != b && c.there[static_cast<size_t>(o)] == b) from = o;
        EXPECT_EQ(c.back[static_cast<size_t>(b)], from >= 0 ? from : b) << c.name << " " << b;
      }
    }
  }
}

// The counts above cannot tell a right target from a wrong one; these entries fix individual
// targets, including bytes next to the letters that have to stay as they are.
TEST(CodeTables, SingleEntries) {
  struct Case {
    const char* name;
    const TCodeTable& table;
    // Bytes above 127 are given as numbers. A Cyrillic character literal is negative where char is
    // signed, and the cast to size_t would turn it into an index far beyond the table.
    int from, to;
  } cases[] = {
      {"WinDos Ё", TabWinDos, 0xA8, 0xF0},      {"WinDos ж", TabWinDos, 0xE6, 0xA6},
      {"WinDos №", TabWinDos, 0xB9, 0xFC},      {"WinDos no-break space", TabWinDos, 0xA0, 0xA0},
      {"WinDos Ў stays", TabWinDos, 0xA1, 0xA1}, {"WinDos ° stays", TabWinDos, 0xB0, 0xB0},
      {"WinKoi Ё", TabWinKoi, 0xA8, 0xB3},      {"WinKoi ё", TabWinKoi, 0xB8, 0xA3},
      {"WinKoi № stays", TabWinKoi, 0xB9, 0xB9}, {"KoiWin ю", TabKoiWin, 0xC0, 0xFE},
      {"DosWin р", TabDosWin, 0xE0, 0xF0},      {"DosWin box stays", TabDosWin, 0xB9, 0xB9},
      {"Upper ё", TabUpper, 0xB8, 0xA8},        {"Upper і stays", TabUpper, 0xB3, 0xB3},
      {"Lower Я", TabLower, 0xDF, 0xFF},        {"UpperComma .", TabUpperComma, '.', ','},
      {"Upper . stays", TabUpper, '.', '.'},    {"CyrLat м", TabCyrLat, 0xEC, 'm'},
      {"CyrLatNoM м stays", TabCyrLatNoM, 0xEC, 0xEC}, {"CyrLat Н", TabCyrLat, 0xCD, 'H'},
      {"CyrLat Б stays", TabCyrLat, 0xC1, 0xC1}, {"LatCyrNoM m stays", TabLatCyrNoM, 'm', 'm'},
      {"LatCyr y", TabLatCyr, 'y', 0xF3},       {"Translit Y", TabTranslit, 'Y', 0xC9},
      {"Translit h stays", TabTranslit, 'h', 'h'}, {"Translit v", TabTranslit, 'v', 0xE2},
      // The keyboard maps as they stand, quirks included: not inverses of each other.
      {"KeysLatCyr q", TabKeysLatCyr, 'q', 0xE9}, {"KeysLatCyr ?", TabKeysLatCyr, 63, 130},
      {"KeysLatCyr ^", TabKeysLatCyr, 94, 198},   {"KeysCyrLat Ж", TabKeysCyrLat, 198, 58},
      {"KeysLatCyr ~", TabKeysLatCyr, 126, 168},  {"KeysCyrLat э", TabKeysCyrLat, 253, 39},
      {"KeysLatCyr ' stays", TabKeysLatCyr, 39, 39},
  };
  for (const Case& c : cases) EXPECT_EQ(c.table[static_cast<size_t>(c.from)], c.to) << c.name;
}

TEST(CodeTables, RecodesRealFilesOfTheThreeCodePagesByteForByte) {
  // The three samples hold the same letters, one file per code page, so each recoding can be
  // compared with a file that did not come from the tables.
  const std::string win = Fixture("letters_win.txt"), koi = Fixture("letters_koi.txt"), dos = Fixture("letters_dos.txt");
  EXPECT_EQ(RecodeByTable(win, TabWinKoi), koi);
  EXPECT_EQ(RecodeByTable(win, TabWinDos), dos);
  EXPECT_EQ(RecodeByTable(koi, TabKoiWin), win);
  EXPECT_EQ(RecodeByTable(dos, TabDosWin), win);
  EXPECT_EQ(RecodeByTable("", TabWinDos), "");
  // Also shows that the literal itself is Windows-1251: its two bytes 0xA8 and 0xE6 become 0xF0
  // and 0xA6.
  EXPECT_EQ(RecodeByTable("Ёж", TabWinDos), Bytes({0xF0, 0xA6}));
  EXPECT_EQ(RecodeCharByTable(0xC0, TabWinKoi), Bytes({0xE1}));
}

TEST(CodeTables, EveryRussianLetterSurvivesTheRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    // А to я fill 0xC0 to 0xFF without a gap; Ё and ё lie apart at 0xA8 and 0xB8 and are easily
    // forgotten in a range check.
    const bool letter = b >= 0xC0 || b == 0xA8 || b == 0xB8;
    const auto u = static_cast<size_t>(b);
    if (letter) {
      EXPECT_EQ(TabKoiWin[TabWinKoi[u]], b) << b;
      EXPECT_EQ(TabDosWin[TabWinDos[u]], b) << b;
    }
    // The ASCII half has to pass unchanged, otherwise line ends, digits and Latin text would be
    // damaged by a recoding.
    if (b < 128) {
      EXPECT_EQ(TabWinKoi[u], b);
      EXPECT_EQ(TabWinDos[u], b);
    }
  }
}

// The case of every byte agrees with the Unicode case of its Windows-1251 character, whatever
// the machine's locale.
TEST(CodeTables, CaseFollowsTheUnicodeCaseOfEachCharacter) {
  for (int b = 1; b < 256; ++b) {
    const std::string s(1, static_cast<char>(b));
    const QString q = ToQt(s);
    // Unicode may answer with a character Windows-1251 cannot hold; the byte must then stay as it
    // is. The capital of µ is the Greek Mu, outside the code page, so µ is expected back
    // unchanged.
    auto expect = [&](const QString& changed) {
      return changed.size() == 1 && FitsCp1251(changed) ? FromQt(changed) : s;
    };
    EXPECT_EQ(UpperCaseRu(s), expect(q.toUpper())) << b;
    EXPECT_EQ(LowerCaseRu(s), expect(q.toLower())) << b;
  }
  EXPECT_EQ(UpperCaseRu("ёжик Ђђ ѓ ў ј ґ є ї і ѕ µ 1a"), "ЁЖИК ЂЂ Ѓ Ў Ј Ґ Є Ї І Ѕ µ 1A");
  EXPECT_EQ(LowerCaseRu("ЁЧЯ Ђ Ѓ Љ Њ Ќ Ћ Џ Ў Ј Ґ Є Ї І Ѕ ZX"), "ёчя ђ ѓ љ њ ќ ћ џ ў ј ґ є ї і ѕ zx");
  // The single-character forms take and return one char, which works for 'Ж' only as a one-byte
  // literal.
  EXPECT_EQ(LowerCharRu('Ж'), 'ж');
  EXPECT_EQ(UpperCharRu('q'), 'Q');
}

// "LU" goes through the rules of TabUpperComma, so "a.b" gives "A,B", while "UL" leaves both the
// comma and the period alone. The mode is case-sensitive: "lu" and the empty mode return the text
// untouched. Only Russian and Latin letters change here; Ђ and ђ keep their case.
TEST(CodeTables, ConvertCaseByTable) {
  struct Case {
    const char* text;
    const char* mode;
    const char* expected;
  } cases[] = {
      {"a.b", "LU", "A,B"},      {"ёж.Ђђ", "LU", "ЁЖ,Ђђ"}, {"A,B.ЁЖ", "UL", "a,b.ёж"},
      {"Ab.ЯЂ", "lu", "Ab.ЯЂ"}, {"Ab.", "", "Ab."},       {"", "LU", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertCaseByTable(c.text, c.mode), c.expected) << c.text << " " << c.mode;
}

// The three functions do not agree on what a letter is: ё and Ё do not count for
// HasCyrillicLetter, yet FirstCapitalPos finds the Ё in "ёЁ". Callers must not derive one answer
// from another.
TEST(CodeTables, LetterTests) {
  struct Case {
    const char* text;
    bool cyrillic, latin;
    // Counted from 1, with 0 for no capital: "abcD" gives 4.
    int firstCapital;
  } cases[] = {
      {"", false, false, 0},      {"123 !?", false, false, 0}, {"abcD", false, true, 4},
      {"abc", false, true, 0},    {"ёЁ", false, false, 2},    {"яЯ", true, false, 2},
      {"жZ", true, true, 2},      {"Ђ ђ", false, false, 0},   {"xА", true, true, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasCyrillicLetter(c.text), c.cyrillic) << c.text;
    EXPECT_EQ(HasLatinLetter(c.text), c.latin) << c.text;
    EXPECT_EQ(FirstCapitalPos(c.text), c.firstCapital) << c.text;
  }
}

// ---- Table files ----

TEST(CodeTableFile, UserTableRecodesEachCharacterToItsCodes) {
  // The sample table turns A into the two letters BC and Ш into Sh, so the result may be longer
  // than the input and cannot be written over it in place.
  InstallTable(Fixture("user_table.tab"), "_tabdec.tab");
  bool ok = false;
  EXPECT_EQ(RecodeByTableFile("xAyA Шар", "_tabdec.tab", &ok), "xBCyBC Shар");
  EXPECT_TRUE(ok);
  EXPECT_EQ(RecodeByTableFile("", "_tabdec.tab", &ok), "");
  // A successful recoding, the empty text included, must stay silent.
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST(CodeTableFile, CodesAreReadAsWrittenNotByLineNumber) {
  std::vector<std::string> lines = IdentityTableLines();
  lines[66] = "065>090 ";  // a second line for A, none for B
  // Two lines out of order must make no difference, since the code before ">" decides which byte
  // is meant.
  std::swap(lines[10], lines[200]);
  lines[250] = " 250 > 120  121 ";  // blanks around the codes
  lines[251] = "0251>0065 ";       // leading zeros
  InstallTable(Join(lines), "swap.tab");
  bool ok = false;
  // Six bytes in, seven out: A gives A and Z, B gives nothing, 10 and 200 stay, 250 gives x and y,
  // and 251 gives A.
  EXPECT_EQ(RecodeByTableFile(Bytes({'A', 'B', 10, 200, 250, 251}), "swap.tab", &ok), Bytes({'A', 'Z', 10, 200, 'x', 'y', 'A'}));
  EXPECT_TRUE(ok);
}

TEST(CodeTableFile, MissingTableIsReportedOnceAndNothingIsRecoded) {
  // The program folder may still hold a table from elsewhere; remove is content when there is no
  // such file.
  std::filesystem::remove(ToFsPath(ProgramFile("_none.tab")));
  // Starts with the opposite of the expected answer, so a call that forgets to set ok is noticed.
  bool ok = true;
  EXPECT_EQ(RecodeByTableFile("ABC абв", "_none.tab", &ok), "ABC абв");
  EXPECT_FALSE(ok);
  ASSERT_EQ(TestUi().records.size(), 1u);
  EXPECT_EQ(TestUi().records[0].kind, 2);
  EXPECT_EQ(TestUi().records[0].text, "Нет таблицы перекодировки\r\n_none.tab");

  // The glossary entry covers only the sentence, not the file name on the second line, so the
  // message has to be translated before the name is appended.
  InterfaceGlossary.Add("Нет таблицы перекодировки=No code table");
  InterfaceLang = "EN";
  // Drops the Russian message, leaving the list to hold just the one from the next call, which
  // also shows that the ok argument may be omitted.
  TestUi().Clear();
  RecodeByTableFile("x", "_none.tab");
  EXPECT_EQ(TestUi().Texts("message"), std::vector<std::string>{"No code table\r\n_none.tab"});
}

// Each case spoils one thing in an otherwise valid identity table, so the refusal can only come
// from that. A single bad line rejects the whole file, even when the text, as "abc" here, does not
// use the byte in question. The twenty-digit code is too large for a 64-bit integer and must be
// refused, not wrapped into the valid range.
TEST(CodeTableFile, MalformedTablesRecodeNothing) {
  struct Case {
    const char* what;
    int line;  // 0-based line to replace, -1 to cut the file to 255 lines
    const char* text;
  } cases[] = {
      {"255 lines", -1, ""},
      {"no code before >", 3, ">003 "},
      {"code not decimal", 3, "0x3>003 "},
      {"code above 255", 3, "256>003 "},
      {"no >", 3, "003 003 "},
      {"empty replacement", 3, "003>"},
      {"replacement of blanks only", 3, "003>   "},
      {"replacement not decimal", 3, "003>00A "},
      {"replacement above 255", 3, "003>300 "},
      {"replacement far above 255", 3, "003>99999999999999999999 "},
      {"negative replacement", 3, "003>-1 "},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = IdentityTableLines();
    // Without its last line the table has 255 entries; the remaining ones are all well formed.
    if (c.line < 0)
      lines.pop_back();
    else
      lines[static_cast<size_t>(c.line)] = c.text;
    InstallTable(Join(lines), "bad.tab");
    TestUi().Clear();
    bool ok = true;
    EXPECT_EQ(RecodeByTableFile("abc", "bad.tab", &ok), "abc") << c.what;
    EXPECT_FALSE(ok) << c.what;
    ASSERT_EQ(TestUi().Texts("message").size(), 1u) << c.what;
    EXPECT_EQ(TestUi().records[0].kind, 2) << c.what;
    // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
    // detail after the colon open.
    EXPECT_EQ(TestUi().records[0].text.rfind("Ошибка в таблице перекодировки\r\nbad.tab: ", 0), 0u) << c.what;
  }
  InstallTable(Fixture("bad_table.tab"), "_tabdec.tab");
  TestUi().Clear();
  EXPECT_EQ(RecodeByTableFile("xAy", "_tabdec.tab"), "xAy");
  ASSERT_EQ(TestUi().Texts("message").size(), 1u);
  // Here the detail after the colon is fixed as well.
  EXPECT_EQ(TestUi().records[0].text, "Ошибка в таблице перекодировки\r\n_tabdec.tab: 100");
}

// The transliteration table of the program folder: 256 lines "ccc>" with three-digit codes each
// followed by a blank, CR LF; bytes below 192 stay themselves.
TEST(CodeTableFile, TransliterationTableIsWellFormed) {
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(std::string(KORVIX_DATA_DIR) + "/_tabdrl.tab", bytes));
  std::vector<std::string> lines = SplitLines(bytes);
  ASSERT_EQ(lines.size(), 256u);
  size_t crlf = 0;
  // Steps over both bytes of a pair after each find, so the count is that of the CR LF pairs.
  for (size_t p = bytes.find("\r\n"); p != std::string::npos; p = bytes.find("\r\n", p + 2)) ++crlf;
  EXPECT_EQ(crlf, 256u);
  // The first LF of the file has to be the one of the first CR LF, which excludes a bare LF before
  // it.
  EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
  TCodeTableFile table;
  int badLine = -1;
  // Ends the test on a parse error, because the loop below would read replacements that were not
  // filled.
  ASSERT_EQ(ParseCodeTableLines(lines, table, badLine), TableFileStatus::Ok);
  char head[8];
  for (int c = 0; c < 256; ++c) {
    const std::string& line = lines[static_cast<size_t>(c)];
    std::snprintf(head, sizeof head, "%03d>", c);
    EXPECT_EQ(line.substr(0, 4), head);
    // Four characters for the head and four for each code with its blank: "198>090 104 " has 4 + 4
    // * 2 = 12. Extra blanks, which the parser would accept, fail here.
    EXPECT_EQ(line.size(), 4 + 4 * table.Replacement[static_cast<size_t>(c)].size()) << line;
    if (c < 192) {
      EXPECT_EQ(table.Replacement[static_cast<size_t>(c)], std::string(1, static_cast<char>(c)));
    }
  }
}

// ---- Code-page detection ----

TEST(CodePageDetection, LineVerdicts) {
  struct Case {
    const char* what;
    std::string line;
    // 0 stands for Windows-1251, 1 for a line that tells nothing, 2 for Cyrillic that remains
    // undecided, 3 for a line whose upper bytes are all letters of 866, and 4 for KOI8-R.
    int verdict;
  } cases[] = {
      {"Latin only", "plain text 123", 1},
      {"866 letters only", Bytes({0x80, 0xAF, 0xE0, 0xF1, ' '}), 3},
      {"866 with a byte outside it", Bytes({0x80, 0xB0}), 1},
      {"Windows-1251 word", "Проверка слова окно", 0},
      {"KOI8-R а о above Windows-1251 а о", Bytes({193, 207, 193, 'x'}), 4},
      {"KOI8-R capitals И О", Bytes({233, 239, 250}), 4},
      {"Windows-1251 small letters that 866 also has", "мама", 3},
      {"KOI8-R small, Windows-1251 capitals", Bytes({193, 207, 192, 206}), 2},
      {"Cyrillic without а о и", Bytes({0xFF, 0xFE}), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyCodePageLine(c.line), c.verdict) << c.what;
}

// The line counts alone, as the system's rule weighs them.
TEST(CodePageDetection, LineCounts) {
  const std::string koiLine = Bytes({193, 207, 193, 'x'});
  const std::string undecided = Bytes({193, 207, 192, 206});
  const std::string win = "Проверка слова окно";
  const std::string dos = Bytes({0x80, 0xAF, 0xE0});
  struct Case {
    const char* what;
    std::string text;
    int expected;
    // Tells whether the counts leave room for doubt; an empty file counts as close although an
    // answer is given.
    bool close;
  } cases[] = {
      {"empty file", "", CodePageWin, true},
      {"Latin only", "abc\r\ndef\r\n", CodePageWin, false},
      // Two of its lines lack the letters the rule weighs: they are undecided.
      {"Windows-1251 text", Fixture("text_win.txt"), CodePageWin, true},
      // Two of its lines hold ю and н, the bytes of Windows-1251 А and О.
      {"KOI8-R text", Fixture("text_koi.txt"), CodePageUndecided, true},
      {"KOI8-R text of clear lines", RecodeByTable("Окно программы открыто.\r\nКот спит на окне.\r\n", TabWinKoi), CodePageKoi,
       false},
      {"866 text", Fixture("text_dos.txt"), CodePageDos, false},
      {"866 alphabet", Fixture("letters_dos.txt"), CodePageDos, false},
      {"866 and Latin lines", dos + "\r\nabc\r\n\r\n" + dos + "\n", CodePageDos, true},
      {"KOI8-R outweighed by Windows-1251", koiLine + "\r\n" + win + "\r\n" + win + "\r\n", CodePageWin, true},
      {"KOI8-R outweighed by undecided lines", koiLine + "\r\n" + undecided + "\r\n" + undecided + "\r\n", CodePageUndecided,
       true},
      {"KOI8-R as many as undecided", koiLine + "\r\n" + undecided + "\r\n", CodePageKoi, true},
      {"866 among Windows-1251", dos + "\r\n" + win + "\r\n", CodePageWin, true},
      {"866 above Windows-1251", dos + "\r\n" + dos + "\r\n" + win + "\r\n", CodePageDos, true},
      {"866 well above Windows-1251", dos + "\r\n" + dos + "\r\n" + dos + "\r\n" + win + "\r\n", CodePageDos, false},
  };
  for (const Case& c : cases) {
    // Preset to the wrong value, so the function has to write it in every case.
    bool close = !c.close;
    EXPECT_EQ(DetectCodePageByLines(c.text, close), c.expected) << c.what;
    EXPECT_EQ(close, c.close) << c.what;
  }
}

// Whole texts: the score of the three readings decides where the line counts mislead.
TEST(CodePageDetection, Files) {
  struct Case {
    const char* what;
    std::string text;
    int expected;
  } cases[] = {
      {"empty file", "", CodePageWin},
      {"Latin only", "abc\r\ndef\r\n", CodePageWin},
      {"Windows-1251 text", Fixture("text_win.txt"), CodePageWin},
      {"KOI8-R text whose lines the counts call undecided", Fixture("text_koi.txt"), CodePageKoi},
      {"KOI8-R alphabet", Fixture("letters_koi.txt"), CodePageKoi},
      {"866 text", Fixture("text_dos.txt"), CodePageDos},
      {"866 alphabet", Fixture("letters_dos.txt"), CodePageDos},
      {"Windows-1251 alphabet", Fixture("letters_win.txt"), CodePageWin},
      // Upper-case б and й of Windows-1251 are KOI8-R's А and И: the counts tie.
      {"Windows-1251 with a line of capitals", "Мой кот любит молоко.\r\nКОТ большой.\r\n", CodePageWin},
      // The byte-order mark of UTF-8 some programs write before any text: the file's mark, which
      // tells nothing of the Windows-1251 text after it.
      {"Windows-1251 after the UTF-8 byte-order mark", "\xEF\xBB\xBFМой кот любит молоко.\r\nКОТ большой.\r\n",
       CodePageWin},
      // Words and short lines: CodePageWords_test.
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetectCodePageOfText(c.text), c.expected) << c.what;
    // The stream version must reach the same verdict as the one that takes the whole text.
    std::istringstream in(c.text);
    EXPECT_EQ(DetectFileCodePage(in), c.expected) << c.what;
  }
}

// The three scores of a text, for a failure's message.
std::string Scores(const std::string& text) {
  const TCodePageScores s = ScoreCodePages(text);
  return "win " + std::to_string(s.Win) + ", dos " + std::to_string(s.Dos) + ", koi " + std::to_string(s.Koi) +
         ", letters " + std::to_string(s.Letters);
}

// Two lines of ordinary Russian are enough in each of the three code pages.
TEST(CodePageDetection, TwoLinesOfOrdinaryRussian) {
  const std::vector<std::string> lines = {
      "Мой кот любит молоко.",
      "КОТ большой.",
      "Завтра мы поедем на дачу к бабушке.",
      "Поезд уходит в семь часов утра.",
      "ВНИМАНИЕ! Двери закрываются.",
      "Он долго смотрел в окно и молчал.",
      "Цены выросли на десять процентов.",
      "Где ты был вчера вечером?",
      "Съешь ещё этих мягких булок.",
      "Итого: 125 руб. 40 коп.",
      "Глава 3. Новые друзья",
      "Я не знаю, что сказать.",
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    // Both orders of each pair are tried: 12 * 11 = 132 texts, each in three code pages.
    for (size_t j = 0; j < lines.size(); ++j) {
      if (i == j) continue;
      const std::string text = lines[i] + "\r\n" + lines[j] + "\r\n";
      // The KOI8-R and 866 forms come from the plain tables, so an error in those would show up
      // here as a failed detection.
      const std::string koi = RecodeByTable(text, TabWinKoi), dos = RecodeByTable(text, TabWinDos);
      EXPECT_EQ(DetectCodePageOfText(text), CodePageWin) << text << Scores(text);
      EXPECT_EQ(DetectCodePageOfText(koi), CodePageKoi) << text << Scores(koi);
      EXPECT_EQ(DetectCodePageOfText(dos), CodePageDos) << text << Scores(dos);
    }
  }
}

// ---- Transliteration ----

TEST(Translit, LatinToCyrillic) {
  struct Case {
    const char* lat;
    const char* cyr;
  } cases[] = {
      {"schi", "щи"},          {"shchi", "шчи"},      {"tsya", "тся"},        {"Yelena", "Елена"},
      {"novye", "новые"},      {"eto", "это"},        {"poet", "поэт"},       {"moy", "мой"},
      {"my", "мы"},            {"novyy", "новый"},    {"yyx", "ейx"},         {"yama yula", "яма юла"},
      {"Zhuk", "Жук"},         {"ZHUK", "ЖУК"},       {"khleb", "хлеб"},      {"chay", "чай"},
      {"tsar'", "царь"},       {"SHCHI", "ШЧИ"},      {"Sasha", "Саша"},      {"cat", "сат"},
      {"kot", "кот"},          {"zub", "зуб"},        {"ye", "е"},            {"krasnye dni", "красные дни"},
      {"moye", "мое"},         {"hwjqx", "hwjqx"},    {"[a_b]^`\\", "[а_б]^`\\"}, {"1 + 2 = 3", "1 + 2 = 3"},
      {"Ёж ok", "Ёж ок"},      {"", ""},              {"ts", "ц"},            {"tsy", "цы"},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslitLatToCyr(c.lat), c.cyr) << c.lat;
}

// The table supplies the letters and the code adjusts them by context. Е gets its y at the start
// of a word and after a vowel ("поезд" gives "poyezd") but not after a consonant ("лес" gives
// "les"). A replacement of several letters is all capitals in "ЖУК" and only begins with one in
// "Жук"; a lone "Я" gives "YA". As й and ы both become y, the way back has to work from context.
TEST(Translit, CyrillicToLatinThroughTheProgramTable) {
  InstallTranslitTable();
  struct Case {
    const char* cyr;
    const char* lat;
  } cases[] = {
      {"Елена", "Yelena"},     {"лес", "les"},          {"поезд", "poyezd"},    {"Жук", "Zhuk"},
      {"ЖУК", "ZHUK"},         {"Щука", "Shchuka"},     {"ЩУКА", "SHCHUKA"},    {"объект", "ob\"ekt"},
      {"Это", "Eto"},          {"мой мы", "moy my"},    {"ель", "yel'"},        {"Яна", "Yana"},
      {"Ёж ё 12 abc", "Ёzh ё 12 abc"}, {"", ""},         {"ТСЯ", "TSYA"},        {"Я", "YA"},
      {"в Екатеринбург", "v Yekaterinburg"},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslitCyrToLat(c.cyr), c.lat) << c.cyr;
  EXPECT_TRUE(TestUi().records.empty());
}

TEST(Translit, MissingTableIsReportedOnceForTheWholeText) {
  // Other tests install this table, so it has to be removed first.
  std::filesystem::remove(ToFsPath(ProgramFile("_tabdrl.tab")));
  EXPECT_EQ(TranslitCyrToLat("Длинный русский текст"), "Длинный русский текст");
  // The text holds many letters that need the table, yet the user must see a single message, not
  // one per letter.
  ASSERT_EQ(TestUi().records.size(), 1u);
  EXPECT_EQ(TestUi().records[0].text, "Нет таблицы перекодировки\r\n_tabdrl.tab");
}

TEST(Translit, OneLetterReplacementsAreNeverCutOrCorrupted) {
  // A user's table that writes Е as a single "E" and Ж as "Zh".
  std::vector<std::string> lines = IdentityTableLines();
  // 197 is 0xC5, the byte of Е. Its replacement has one letter where the usual one has two, so the
  // context rules must not count on a second letter being there.
  lines[197] = "197>069 ";
  lines[198] = "198>090 104 ";
  InstallTable(Join(lines), "_tabdrl.tab");
  EXPECT_EQ(TranslitCyrToLat(Bytes({0xC1, 0xC5})), Bytes({0xC1, 'E'}));
  // Ж becomes Z and h from the table, and the small а after it, 0xE0, comes through the identity
  // line unchanged.
  EXPECT_EQ(TranslitCyrToLat(Bytes({0xC6, 0xE0})), Bytes({'Z', 'h', 0xE0}));
}

// A text read through the stored tables shows, at each byte of the file, the character an outside
// decoder reads there; a stand-in (a byte HasPagePlace refuses) is never a letter to a case change
// or a keyboard map and none is made; the language tools read it as "?".
TEST(CodeTables, StoredTextsStandForTheFilesCharacters) {
  struct Case {
    const char* codec;
    CyrPage page;
    const TCodeTable& toWin;
  } cases[] = {{"KOI8-R", CyrPage::Koi, TabKoiWinStored}, {"IBM866", CyrPage::Dos, TabDosWinStored}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codec);
    // Built from the ordinary case table but limited to the characters of the page, so that
    // editing cannot bring in something the file has no byte for.
    const TCodeTable upper = StoredTextTable(c.page, UpperCaseTable());
    const TCodeTable toLatin = StoredTextTable(c.page, TabKeysCyrLat);
    for (int b = 0x20; b < 256; ++b) {
      // DEL is a control character like those below 0x20, and has no glyph to compare.
      if (b == 0x7F) continue;
      const unsigned char stored = c.toWin[static_cast<unsigned char>(b)];
      QStringDecoder decoder(c.codec);
      const QString ch = decoder.decode(QByteArray(1, static_cast<char>(b)));
      ASSERT_EQ(ch.size(), 1) << b;
      EXPECT_EQ(StoredTextChar(c.page, stored), ch[0].unicode()) << b;
      if (!HasPagePlace(c.page, stored)) {
        EXPECT_EQ(upper[stored], stored) << b;
        EXPECT_EQ(toLatin[stored], stored) << b;
        EXPECT_EQ(StandInsAsUnknown(std::string(1, static_cast<char>(stored)), c.page), "?") << b;
      } else {
        // The result of a change must itself have a place in the page, otherwise the text could
        // not be saved as it is shown.
        EXPECT_TRUE(HasPagePlace(c.page, upper[stored])) << b;
        EXPECT_TRUE(HasPagePlace(c.page, toLatin[stored])) << b;
      }
    }
    // "‚" has no place in either code page: the keyboard map that would make it of "?" does not.
    EXPECT_EQ(StoredTextTable(c.page, TabKeysLatCyr)['?'], '?');
  }
  // Letters change as in Windows-1251 where the code page holds both forms.
  EXPECT_EQ(RecodeByTable("ёж ўєї", StoredTextTable(CyrPage::Dos, UpperCaseTable())), "ЁЖ ЎЄЇ");
  EXPECT_EQ(RecodeByTable("ёж ўєї", StoredTextTable(CyrPage::Koi, UpperCaseTable())), "ЁЖ ўєї");
  EXPECT_EQ(RecodeByTable("ёж ўєї", StoredTextTable(CyrPage::Win, UpperCaseTable())), "ЁЖ ЎЄЇ");
}

// The editor's stored code pages: each table is a permutation undone by its twin, and every
// Windows-1251 character that KOI8-R or code page 866 holds goes to the byte an outside encoder
// gives it; the others are exactly those HasKoiPlace / HasDosPlace refuse.
TEST(CodeTables, StoredCodePagesPutEveryCharacterInItsOwnPlace) {
  struct Case {
    const char* codec;
    const TCodeTable& fromWin;
    const TCodeTable& toWin;
    bool (*has)(unsigned char);
  } cases[] = {{"KOI8-R", TabWinKoiStored, TabKoiWinStored, &HasKoiPlace},
               {"IBM866", TabWinDosStored, TabDosWinStored, &HasDosPlace}};
  QStringDecoder win("windows-1251");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codec);
    // Qt offers these code pages by name only if its build brings converters for them; without
    // this check a missing one would look like wrong tables.
    ASSERT_TRUE(QStringEncoder(c.codec).isValid());
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      // Holding for all 256 bytes, this proves that no two bytes share a target, so a file can be
      // loaded and saved without loss. The plain tables above do not promise that.
      EXPECT_EQ(c.toWin[c.fromWin[byte]], byte) << b;
      if (b < 0x20 || b == 0x7F) {
        // Control characters keep their bytes (the outside encoder of 866 swaps a few of them
        // with its graphic glyphs, which files of this system never meant).
        EXPECT_TRUE(c.has(byte)) << b;
        EXPECT_EQ(c.fromWin[byte], byte) << b;
        continue;
      }
      // 0x98 is unassigned in Windows-1251, so it counts as having no character and must have no
      // place in either page.
      const QString ch = b == 0x98 ? QString() : win.decode(QByteArray(1, static_cast<char>(byte)));
      // A fresh encoder for each character: an error of the one before must not stick.
      QStringEncoder encoder(c.codec);
      const QByteArray there = ch.isEmpty() ? QByteArray() : encoder.encode(ch);
      // An encoder may put a substitute for a character it lacks, so the byte alone proves
      // nothing; the error flag has to be clear too.
      const bool placed = !encoder.hasError() && there.size() == 1 && !ch.isEmpty();
      EXPECT_EQ(c.has(byte), placed) << b;
      if (placed) {
        EXPECT_EQ(c.fromWin[byte], static_cast<unsigned char>(there[0])) << b;
      }
    }
  }
}
