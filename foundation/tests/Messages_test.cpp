// The message reporter and the protocol files, byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"

namespace {

const char* const ProtocolFiles[] = {"_protoc.txt", "_oldprot.txt", "_prototl.txt", "_protscr.txt", "_declf.txt"};

std::string Bytes(const std::string& name) {
  std::string b;
  return ReadWholeFile(ProgramFile(name), b) ? b : std::string("<missing>");
}

void Put(const std::string& name, const std::string& bytes) { ASSERT_TRUE(WriteFileAtomic(ProgramFile(name), bytes)); }

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMessagesForTests();
    for (const char* f : ProtocolFiles) std::filesystem::remove_all(ToFsPath(ProgramFile(f)));
    SetProtocolTimeForTests("12.12.2026", "17:05:09");
  }
  void TearDown() override {
    ResetMessagesForTests();
    for (const char* f : ProtocolFiles) std::filesystem::remove_all(ToFsPath(ProgramFile(f)));
  }
};

TEST_F(MessagesTest, KindsWithoutScript) {
  ShowMsg("Внимание", 1);
  ShowMsg("Ошибка", 2);
  ShowMsg("a#13#10b#13c", 2);
  ShowMsg("a#13b", 1);
  ShowMsg("", 1);
  ShowMsg("beep", 3);
  ShowMsg("note", 0);
  ShowMsg("other", 7);
  // Former fault: information (kind 4) was shown nowhere.
  ShowMsg("info#13#10two", 4);
  const auto& r = TestUi().records;
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(r[0].what, "message");
  EXPECT_EQ(r[0].kind, 1);
  EXPECT_EQ(r[0].text, "Внимание");
  EXPECT_EQ(r[0].caption, "Korvix");
  EXPECT_EQ(r[1].kind, 2);
  // "#13#10" turns every "#13" and "#10" into line breaks; a lone "#13" alone does not.
  EXPECT_EQ(r[2].text, "a\r\nb\rc");
  EXPECT_EQ(r[3].text, "a#13b");
  EXPECT_EQ(r[4].text, "");
  EXPECT_EQ(r[5].what, "beep");
  EXPECT_EQ(r[6].what, "message");
  EXPECT_EQ(r[6].kind, static_cast<int>(MsgKind::Info));
  EXPECT_EQ(r[6].text, "info\r\ntwo");
  EXPECT_EQ(r[6].caption, "Korvix");
  EXPECT_FALSE(ScriptStopRequest);
  // Without the script protocol nothing is written anywhere.
  EXPECT_EQ(Bytes("_protscr.txt"), "<missing>");
}

TEST_F(MessagesTest, CommandLineScriptCaption) {
  ScriptParams = std::make_unique<TStringList>();
  InterfaceLang = "RU";
  ShowMsg("x", 1);
  InterfaceLang = "EN";
  ShowMsg("x", 2);
  ShowMsg("x", 4);
  ScriptParams.reset();
  const auto& r = TestUi().records;
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].caption, "Korvix: редактирование каталогов и файлов");
  EXPECT_EQ(r[1].caption, "Korvix: the editor of directories and files");
  EXPECT_EQ(r[1].kind, 2);
  EXPECT_EQ(r[2].caption, "Korvix: the editor of directories and files");
}

TEST_F(MessagesTest, ScriptProtocolGetsEveryMessageButBeeps) {
  WriteScriptProtocol("C:/скрипты/s1.txt", true);
  const std::string header = "*** 12.12.2026 ( 17:05:09 ) ***\r\n~~Сценарий редактирования из: C:/скрипты/s1.txt\r\n\r\n";
  EXPECT_EQ(Bytes("_protscr.txt"), header);

  ScriptProtocolOn = true;
  ShowMsg("note", 0);
  ShowMsg("warn#13#10two", 1);
  ShowMsg("info", 4);
  EXPECT_FALSE(ScriptStopRequest);
  ShowMsg("beep", 3);
  ShowMsg("err", 2);
  EXPECT_TRUE(ScriptStopRequest);
  WriteScriptProtocol("line", false);
  EXPECT_EQ(Bytes("_protscr.txt"), header + "\r\nnote\r\n\r\nwarn\r\ntwo\r\n\r\ninfo\r\n\r\nerr\r\nline\r\n");

  // A new start begins the file anew.
  WriteScriptProtocol("s2", true);
  EXPECT_EQ(Bytes("_protscr.txt"), "*** 12.12.2026 ( 17:05:09 ) ***\r\n~~Сценарий редактирования из: s2\r\n\r\n");
}

TEST_F(MessagesTest, ScriptProtocolHeaderLanguage) {
  InterfaceGlossary.Add("~~Сценарий редактирования из: =~~Editing script from: ");
  InterfaceLang = "EN";
  WriteScriptProtocol("s", true);
  EXPECT_EQ(Bytes("_protscr.txt"), "*** 12.12.2026 ( 17:05:09 ) ***\r\n~~Editing script from: s\r\n\r\n");
  // The self-test keeps its protocols Russian.
  KeepRussianTexts = true;
  WriteScriptProtocol("s", true);
  EXPECT_EQ(Bytes("_protscr.txt"), "*** 12.12.2026 ( 17:05:09 ) ***\r\n~~Сценарий редактирования из: s\r\n\r\n");
}

TEST_F(MessagesTest, HeaderUsesTheClock) {
  SetProtocolTimeForTests("", "");
  const std::string line = ProtocolHeaderLine();
  // "*** dd.mm.yyyy ( hh:mm:ss ) ***"
  ASSERT_EQ(line.size(), 31u) << line;
  EXPECT_EQ(line.substr(0, 4), "*** ");
  EXPECT_EQ(line[6], '.');
  EXPECT_EQ(line[9], '.');
  EXPECT_EQ(line.substr(14, 3), " ( ");
  EXPECT_EQ(line[19], ':');
  EXPECT_EQ(line.substr(25), " ) ***");
}

TEST_F(MessagesTest, WorkProtocolLifecycle) {
  // Appending to a missing protocol creates it; lines are written as they are, CR LF after each.
  AppendProtocolLine("первая");
  AppendProtocolLine("a\r\nb");
  AppendProtocolLine("");
  EXPECT_EQ(Bytes("_protoc.txt"), "первая\r\na\r\nb\r\n\r\n");
  InitProtocol(true);
  EXPECT_EQ(Bytes("_protoc.txt"), "первая\r\na\r\nb\r\n\r\n");

  BackupProtocol();
  EXPECT_EQ(Bytes("_oldprot.txt"), Bytes("_protoc.txt"));
  InitProtocol(false);
  EXPECT_EQ(Bytes("_protoc.txt"), "");
  AppendProtocolLine("new");
  SaveTotalProtocol();
  EXPECT_EQ(Bytes("_prototl.txt"), "new\r\n");

  // A continued run puts the saved protocol back.
  RestoreProtocol();
  EXPECT_EQ(Bytes("_protoc.txt"), "первая\r\na\r\nb\r\n\r\n");
  EXPECT_EQ(Bytes("_oldprot.txt"), "первая\r\na\r\nb\r\n\r\n");

  // Without a saved copy the work protocol starts empty.
  std::filesystem::remove(ToFsPath(ProgramFile("_oldprot.txt")));
  RestoreProtocol();
  EXPECT_EQ(Bytes("_protoc.txt"), "");

  // Without a work protocol the copies are only removed.
  std::filesystem::remove(ToFsPath(ProgramFile("_protoc.txt")));
  Put("_oldprot.txt", "old");
  Put("_prototl.txt", "total");
  BackupProtocol();
  SaveTotalProtocol();
  EXPECT_EQ(Bytes("_oldprot.txt"), "<missing>");
  EXPECT_EQ(Bytes("_prototl.txt"), "<missing>");
  InitProtocol(true);
  EXPECT_EQ(Bytes("_protoc.txt"), "");
  EXPECT_TRUE(TestUi().records.empty());
}

TEST_F(MessagesTest, UnwritableProtocolIsReportedOnce) {
  std::filesystem::create_directory(ToFsPath(ProgramFile("_protoc.txt")));
  for (int i = 0; i < 3; ++i) AppendProtocolLine("x");
  InitProtocol(true);
  std::vector<std::string> shown = TestUi().Texts("message");
  ASSERT_EQ(shown.size(), 1u);
  // A folder stands where the file should be: the system's code of it is the reason.
  EXPECT_EQ(shown[0], "Файл " + ProgramFile("_protoc.txt") + "\r\nОшибка ввода/вывода N" + std::to_string(EISDIR));

  // Once it can be written again, a later failure is a new one.
  std::filesystem::remove(ToFsPath(ProgramFile("_protoc.txt")));
  AppendProtocolLine("ok");
  EXPECT_EQ(Bytes("_protoc.txt"), "ok\r\n");
  std::filesystem::remove(ToFsPath(ProgramFile("_protoc.txt")));
  std::filesystem::create_directory(ToFsPath(ProgramFile("_protoc.txt")));
  AppendProtocolLine("y");
  AppendProtocolLine("z");
  EXPECT_EQ(TestUi().Texts("message").size(), 2u);
}

// The work protocol's file stays open between lines; a protocol another step replaced, removed
// or made read-only meanwhile is met as a fresh append would meet it.
TEST_F(MessagesTest, ProtocolLinesFollowTheFileUnderItsName) {
  InitProtocol(false);
  AppendProtocolLine("one");
  Put("_protoc.txt", "replaced\r\n");  // a new file put in place by a rename
  AppendProtocolLine("two");
  EXPECT_EQ(Bytes("_protoc.txt"), "replaced\r\ntwo\r\n");
  BackupProtocol();
  RestoreProtocol();  // removed and copied back
  AppendProtocolLine("three");
  EXPECT_EQ(Bytes("_protoc.txt"), "replaced\r\ntwo\r\nthree\r\n");
  std::filesystem::remove(ToFsPath(ProgramFile("_protoc.txt")));
  AppendProtocolLine("four");
  EXPECT_EQ(Bytes("_protoc.txt"), "four\r\n");
  EXPECT_TRUE(TestUi().Texts("message").empty());
  if (::geteuid() != 0) {
    // Read-only: refused and reported, as when the file could not be opened.
    std::filesystem::permissions(ToFsPath(ProgramFile("_protoc.txt")), std::filesystem::perms::owner_read);
    AppendProtocolLine("five");
    EXPECT_EQ(Bytes("_protoc.txt"), "four\r\n");
    EXPECT_EQ(TestUi().Texts("message").size(), 1u);
  }
}

// A run asks about the protocol's file once per input file, not at every line: whatever replaced
// or removed it before a recheck, or the program's own restart of it at any time, is still met
// as a fresh append would meet it; once the run is over, every line asks again.
TEST_F(MessagesTest, HeldProtocolChecksFollowTheFileAtEachRecheck) {
  InitProtocol(false);
  {
    const WorkProtocolChecksHeld run;
    AppendProtocolLine("one");
    InitProtocol(false);
    AppendProtocolLine("two");
    EXPECT_EQ(Bytes("_protoc.txt"), "two\r\n");
    Put("_oldprot.txt", "saved\r\n");
    RestoreProtocol();
    AppendProtocolLine("three");
    EXPECT_EQ(Bytes("_protoc.txt"), "saved\r\nthree\r\n");
    {
      const WorkProtocolChecksHeld nested;
      Put("_protoc.txt", "replaced\r\n");
      RecheckWorkProtocol();
      AppendProtocolLine("four");
      AppendProtocolLine("five");
      EXPECT_EQ(Bytes("_protoc.txt"), "replaced\r\nfour\r\nfive\r\n");
    }
    std::filesystem::remove(ToFsPath(ProgramFile("_protoc.txt")));
    RecheckWorkProtocol();
    AppendProtocolLine("six");
    EXPECT_EQ(Bytes("_protoc.txt"), "six\r\n");
  }
  Put("_protoc.txt", "after\r\n");
  AppendProtocolLine("seven");
  EXPECT_EQ(Bytes("_protoc.txt"), "after\r\nseven\r\n");
  if (::geteuid() != 0) {
    const WorkProtocolChecksHeld run;
    std::filesystem::permissions(ToFsPath(ProgramFile("_protoc.txt")), std::filesystem::perms::owner_read);
    RecheckWorkProtocol();
    AppendProtocolLine("eight");
    EXPECT_EQ(Bytes("_protoc.txt"), "after\r\nseven\r\n");
    EXPECT_EQ(TestUi().Texts("message").size(), 1u);
  }
}

// Lines held back by a batch reach the protocol in their order, together with the lines around
// them: at a recheck (where a run lets the user act), before the protocol is backed up or started
// anew, when 64 KiB have gathered, and when the outermost batch ends.
TEST_F(MessagesTest, BatchedProtocolLinesAreWrittenInTheirOrder) {
  InitProtocol(false);
  AppendProtocolLine("before");
  {
    const ProtocolLinesBatched batch;
    AppendProtocolLine("one");
    EXPECT_EQ(Bytes("_protoc.txt"), "before\r\n");
    RecheckWorkProtocol();
    EXPECT_EQ(Bytes("_protoc.txt"), "before\r\none\r\n");
    AppendProtocolLine("two");
    BackupProtocol();
    EXPECT_EQ(Bytes("_oldprot.txt"), "before\r\none\r\ntwo\r\n");
    AppendProtocolLine("three");
    {
      const ProtocolLinesBatched nested;
      AppendProtocolLine("four");
    }
    EXPECT_EQ(Bytes("_protoc.txt"), "before\r\none\r\ntwo\r\n");
    const std::string wide(1000, 'w');
    for (int i = 0; i < 70; ++i) AppendProtocolLine(wide);
    EXPECT_GE(Bytes("_protoc.txt").size(), size_t{64} << 10);
    AppendProtocolLine("last");
  }
  const std::string all = Bytes("_protoc.txt");
  const std::string first = "before\r\none\r\ntwo\r\nthree\r\nfour\r\n";
  EXPECT_EQ(all.substr(0, first.size() + 5), first + std::string(5, 'w'));
  EXPECT_TRUE(all.ends_with(std::string(1000, 'w') + "\r\nlast\r\n"));
  EXPECT_EQ(all.size(), first.size() + 70 * 1002 + 6u);
  InitProtocol(false);
  {
    const ProtocolLinesBatched batch;
    AppendProtocolLine("gone");
    InitProtocol(false);  // the lines before a restart go into the protocol restarted
    AppendProtocolLine("new");
  }
  EXPECT_EQ(Bytes("_protoc.txt"), "new\r\n");
}

TEST_F(MessagesTest, ScriptProtocolMustBeStartedFirst) {
  // Lines for a script protocol that was never started are refused (reported once), and the
  // report itself does not loop back into the protocol.
  ScriptProtocolOn = true;
  ShowMsg("one", 1);
  ShowMsg("two", 0);
  EXPECT_EQ(Bytes("_protscr.txt"), "<missing>");
  std::vector<std::string> shown = TestUi().Texts("message");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "one");
  EXPECT_EQ(shown[1], "Файл не существует\r\n" + ProgramFile("_protscr.txt"));
}

TEST(TextPreview, Forms) {
  const std::string line300(300, 'x');
  EXPECT_EQ(TextPreview(line300, line300, 128, 40), std::string(40, 'x') + "... (300 символов)");
  // A short clean text is itself.
  EXPECT_EQ(TextPreview("abc", "zzz", 128, 40), "abc");
  EXPECT_EQ(TextPreview("", "", 0, 40), "");
  // A long text that differs from the reference is shown from the first difference.
  std::string changed = std::string(200, 'a') + "XYZ" + std::string(100, 'b');
  std::string reference = std::string(200, 'a') + "xyz";
  EXPECT_EQ(TextPreview(changed, reference, 128, 5), "<!>...XYZbb... (303 символов)");
  // Places beyond the reference's end do not differ.
  EXPECT_EQ(TextPreview(reference + "tail", reference, 10, 5), "<!>...... (207 символов)");
  // A Ctrl-Z or a NUL forces the preview form even in a short text; the cut part is clean here.
  EXPECT_EQ(TextPreview(std::string("abcd\x1A", 5), std::string("abXd\x1A", 5), 128, 2), "<!>...cd... (5 символов)");
  EXPECT_EQ(TextPreview(std::string("abc\x1A", 4), "abc", 128, 2), "<!>Cтрока содержит код управления (4 символов)");
  EXPECT_EQ(TextPreview(std::string("ab\0cd", 5), std::string("ab\0cd", 5), 128, 2), "ab... (5 символов)");
  // Control codes in the result give the fixed text (its first letter is a Latin C).
  EXPECT_EQ(TextPreview("a\tb", "a\tb", 128, 40), "<!>Cтрока содержит код управления (3 символов)");
  EXPECT_EQ(TextPreview(std::string("ab\0cd", 5), "abxcd", 128, 40), "<!>Cтрока содержит код управления (5 символов)");
  EXPECT_EQ(TextPreview("«да»", "", 128, 40), "<!>Cтрока содержит код управления (4 символов)");
  EXPECT_EQ(TextPreview("Ёлка ёж\r\n", "", 128, 40), "Ёлка ёж\r\n");
}

TEST(TextPreview, TranslatedTexts) {
  InterfaceGlossary.Add(" символов= characters");
  InterfaceGlossary.Add("<!>Cтрока содержит код управления =<!>The line holds a control code ");
  InterfaceLang = "EN";
  EXPECT_EQ(TextPreview(std::string(10, 'x'), std::string(10, 'x'), 5, 3), "xxx... (10 characters)");
  EXPECT_EQ(TextPreview("\t", "", 5, 3), "<!>The line holds a control code (1 characters)");
  KeepRussianTexts = true;
  EXPECT_EQ(TextPreview("\t", "", 5, 3), "<!>Cтрока содержит код управления (1 символов)");
}

TEST(HasControlChars, Table) {
  struct Case {
    std::string text;
    bool expected;
  };
  const Case cases[] = {
      {"", false},         {"plain text", false}, {"\r\n", false},           {"Ёё", false},
      {"Привет", false},   {"a\tb", true},        {std::string(1, '\0'), true}, {"\x1F", true},
      {"\x7F", true},      {"\xBF", true},        {"\x80", true},            {"\xA7", true},
      {"\xC0\xFF", false}, {" ~", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HasControlChars(c.text), c.expected) << c.text;
}

// The block-by-block look agrees with the byte rule on texts of every length up to a few blocks,
// whichever byte is a control code: the first, the last, one in the bytes a whole block does not
// reach at the end, and none (the line ends and Ё, which the blocks pass over as the byte rule
// does, and the other letters around them).
TEST(HasControlChars, AgreesWithTheByteRuleAtEveryPlaceAndLength) {
  auto byByte = [](const std::string& t) {
    for (unsigned char c : t)
      if ((c < 32 && c != 10 && c != 13) || (c >= 127 && c <= 191 && c != 168 && c != 184)) return true;
    return false;
  };
  const std::string letters = "ab\xC0\xFF\xA8\xB8 \r\n~z";
  for (size_t length = 0; length <= 70; ++length) {
    std::string clean;
    for (size_t k = 0; k < length; ++k) clean += letters[(k * 7 + length) % letters.size()];
    ASSERT_FALSE(HasControlChars(clean)) << length;
    for (const char control : {'\0', '\t', '\x1A', '\x7F', '\x80', '\xBF'})
      for (size_t at = 0; at < length; ++at) {
        std::string t = clean;
        t[at] = control;
        ASSERT_EQ(HasControlChars(t), byByte(t)) << "length " << length << ", byte " << at;
        ASSERT_TRUE(HasControlChars(t.data(), t.size())) << "length " << length << ", byte " << at;
        // Looked at from a place inside a longer text, as a preview's stretch is.
        const std::string framed = "\x01" + t + "\x01";
        ASSERT_TRUE(HasControlChars(framed.data() + 1, t.size())) << "length " << length << ", byte " << at;
      }
    const std::string framed = "\x01" + clean + "\x01";
    ASSERT_FALSE(HasControlChars(framed.data() + 1, clean.size())) << length;
  }
}

// The place note of a stretch of a long text: the numbers of its first and last character and
// the text's length, "..." on the side where the text goes on, in the interface's language; a
// note made for one length or language is not kept for another.
TEST_F(MessagesTest, PlaceNoteOfAStretchFollowsTheLengthAndTheLanguage) {
  auto note = [](const std::string& stretch, int first, int size) {
    static std::string preview = "what the preview held before";  // kept from call to call, as the dialog's fill keeps it
    // The stretch in up to three pieces, as a line with a gap or with a stretch put back gives it.
    const size_t a = stretch.size() / 3, b = 2 * stretch.size() / 3;
    const TTextPiece pieces[] = {{stretch.data(), a}, {stretch.data() + a, b - a}, {stretch.data() + b, stretch.size() - b}};
    const bool plain = PreviewAround(preview, first, first + static_cast<int>(stretch.size()), size, pieces, 3);
    return (plain ? "" : "control: ") + preview;
  };
  // In order: a stretch at the text's start, at its end, inside it, lengths of one to ten
  // digits; then the lengths of two lines by turns (a find's line and the line proposed, made
  // once and kept), and a third.
  struct Case {
    int first, size;
    const char* expected;
  };
  const Case cases[] = {
      {0, 5000, "<!>abc... (1-3 из 5000 символов)"},
      {4997, 5000, "<!>...abc (4998-5000 из 5000 символов)"},
      {99, 4194300, "<!>...abc... (100-102 из 4194300 символов)"},
      {1234566, 4194300, "<!>...abc... (1234567-1234569 из 4194300 символов)"},
      {9, 12, "<!>...abc (10-12 из 12 символов)"},
      {0, 1000000000, "<!>abc... (1-3 из 1000000000 символов)"},
      {10, 7000, "<!>...abc... (11-13 из 7000 символов)"},
      {10, 7003, "<!>...abc... (11-13 из 7003 символов)"},
      {10, 7000, "<!>...abc... (11-13 из 7000 символов)"},
      {10, 7003, "<!>...abc... (11-13 из 7003 символов)"},
      {10, 6997, "<!>...abc... (11-13 из 6997 символов)"},
      {10, 7003, "<!>...abc... (11-13 из 7003 символов)"},
      {10, 7000, "<!>...abc... (11-13 из 7000 символов)"},
  };
  for (const Case& c : cases) EXPECT_EQ(note("abc", c.first, c.size), c.expected) << c.first << " of " << c.size;
  EXPECT_EQ(note("a\tc", 7, 5000), "control: <!>Cтрока содержит код управления (5000 символов)");
  // Stretches of every length a box shows around a find, and longer ones (a long mark).
  for (const size_t length : {1u, 2u, 5u, 15u, 16u, 17u, 63u, 64u, 70u, 255u, 256u, 257u, 4156u}) {
    std::string stretch;
    for (size_t k = 0; k < length; ++k) stretch += "кот xy "[k % 7];
    EXPECT_EQ(note(stretch, 40, 10000),
              "<!>..." + stretch + "... (41-" + std::to_string(40 + length) + " из 10000 символов)")
        << length;
    stretch.back() = '\x1A';
    EXPECT_EQ(note(stretch, 0, 10000), "control: <!>Cтрока содержит код управления (10000 символов)") << length;
  }
  InterfaceGlossary.Add(" из = of ");
  InterfaceGlossary.Add(" символов= characters");
  InterfaceLang = "EN";
  EXPECT_EQ(note("abc", 9, 12), "<!>...abc (10-12 of 12 characters)");
  InterfaceLang = "RU";
  EXPECT_EQ(note("abc", 9, 12), "<!>...abc (10-12 из 12 символов)");
}

class DeclarationsTest : public MessagesTest {
 protected:
  void SetUp() override {
    MessagesTest::SetUp();
    InitSharedState();  // the marker objects
  }
};

TEST_F(DeclarationsTest, GlobalAndLocalScopes) {
  std::vector<TStringList> decl(5);
  decl[0].Add("a", FalseMarkerList);
  decl[0].Add("b", TrueMarkerList);
  decl[2].Add("c", FalseCell);
  decl[3].Add("d", TrueMarkerList);
  decl[4].Add("e", FalseMarkerList);
  decl[4].Add("f", nullptr);
  ListDeclarations(decl);
  const std::string expected =
      "\r\n"
      "    ГЛОБАЛЬНЫЕ ИДЕНТИФИКАТОРЫ\r\n"
      "    =========================\r\n"
      ">   Системные & Авторские   <\r\n"
      "\r\n"
      "glb: sysvar0 = glb: a\r\n"
      "glb: syslist1 = glb: b\r\n"
      "\r\n"
      "    ЛОКАЛЬНЫЕ ИДЕНТИФИКАТОРЫ\r\n"
      "    ========================\r\n"
      ">   Системные & Авторские   <\r\n"
      "\r\n"
      "loc_||: sysvar2 = loc_||: c\r\n"
      "loc_|1|: syslist2 = loc_|1|: d\r\n"
      "loc_|2|: sysvar2 = loc_|2|: e\r\n"
      "loc_|2|: syslist3 = loc_|2|: f\r\n";
  EXPECT_EQ(Bytes("_declf.txt"), expected);
  EXPECT_EQ(DeclaredIdentifiers.Text(), expected);
}

TEST_F(DeclarationsTest, OnlyGlobalsOrOnlyLocals) {
  std::vector<TStringList> decl(2);
  decl[0].Add("x", FalseMarkerList);
  ListDeclarations(decl);
  EXPECT_EQ(Bytes("_declf.txt"),
            "\r\n    ГЛОБАЛЬНЫЕ ИДЕНТИФИКАТОРЫ\r\n    =========================\r\n"
            ">   Системные & Авторские   <\r\n\r\nglb: sysvar0 = glb: x\r\n");

  // The file is rewritten whole; locals without globals count from 0.
  std::vector<TStringList> locals(2);
  locals[1].Add("y", FalseMarkerList);
  ListDeclarations(locals);
  EXPECT_EQ(Bytes("_declf.txt"),
            "\r\n    ЛОКАЛЬНЫЕ ИДЕНТИФИКАТОРЫ\r\n    ========================\r\n"
            ">   Системные & Авторские   <\r\n\r\nloc: sysvar0 = loc: y\r\n");

  ListDeclarations(std::vector<TStringList>{});
  EXPECT_EQ(Bytes("_declf.txt"), "");
  // A null list leaves everything as it was.
  Put("_declf.txt", "kept");
  ListDeclarations(static_cast<const std::vector<TStringList>*>(nullptr));
  EXPECT_EQ(Bytes("_declf.txt"), "kept");
}

TEST_F(DeclarationsTest, HeadingsAreTranslated) {
  InterfaceGlossary.Add("    ГЛОБАЛЬНЫЕ ИДЕНТИФИКАТОРЫ=    GLOBAL IDENTIFIERS");
  InterfaceGlossary.Add(">   Системные & Авторские   <=>   System & User   <");
  InterfaceLang = "EN";
  std::vector<TStringList> decl(1);
  decl[0].Add("x", TrueMarkerList);
  ListDeclarations(decl);
  EXPECT_EQ(Bytes("_declf.txt"),
            "\r\n    GLOBAL IDENTIFIERS\r\n    =========================\r\n"
            ">   System & User   <\r\n\r\nglb: syslist0 = glb: x\r\n");
}

}  // namespace
