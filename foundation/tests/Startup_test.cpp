/*
 * Checks what happens between the command line and the first window. ReadCommandLine leaves its
 * findings in the globals ConfigMode and ScriptParams, the configuration word then picks the main
 * window and its hidden tabs, and a wrong line becomes a message for a box or the console. The
 * other tests cover the display check, the lock file against a second instance, the splash and the
 * icon. Several tests write files such as "Korvix.ini" into the program folder or change globals
 * and the environment, so the order of steps inside a test matters.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QWidget>
#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTimer>

#include "foundation/FileIO.h"
#include "foundation/FormULogoEd.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/Startup.h"
#include "foundation/TextBoundary.h"

namespace {

// One command line and what reading it must leave behind: the returned check, the word in
// ConfigMode and the list in ScriptParams. The last two are compared for rejected lines too, since
// the word and the script name are stored even when the check fails.
struct LineCase {
  std::vector<std::string> params;
  CommandLineCheck check;
  std::string config;
  std::vector<std::string> script;  // empty: no ScriptParams
};

TEST(CommandLine, ConfigurationWordAndScriptParameters) {
  // The script has to exist: "s.txt" passes with the word ALL, while "nosuch.txt" with the same
  // word is BadScript.
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("s.txt"), "x\r\n"));
  // A bare script name is expected with the program folder in front of it. In the row with " s.txt
  // ", "a", "  ", "b" the name is trimmed, gets the folder, "a" follows as it is, and the blank
  // entry ends the list before "b".
  const std::string dir = ProgramDir();
  const LineCase cases[] = {
      {{}, CommandLineCheck::Ok, "", {}},
      {{" all\t"}, CommandLineCheck::Ok, "ALL", {}},
      {{"ed"}, CommandLineCheck::Ok, "ED", {}},
      {{"LED", "s.txt"}, CommandLineCheck::Ok, "LED", {dir + "s.txt"}},
      // The list ends at the first parameter that is empty after trimming.
      {{"ALL", " s.txt ", "a", "  ", "b"}, CommandLineCheck::Ok, "ALL", {dir + "s.txt", "a"}},
      {{"ALL", dir + "s.txt", " x y "}, CommandLineCheck::Ok, "ALL", {dir + "s.txt", "x y"}},
      // A second parameter that is blank gives no script.
      {{"ED", " ", "b"}, CommandLineCheck::Ok, "ED", {}},
      {{"DFLED", "s.txt"}, CommandLineCheck::Ok, "DFLED", {dir + "s.txt"}},
      {{"ALL", "nosuch.txt"}, CommandLineCheck::BadScript, "ALL", {dir + "nosuch.txt"}},
      // A name with a folder is taken as it stands.
      {{"ALL", "sub/s.txt"}, CommandLineCheck::BadScript, "ALL", {"sub/s.txt"}},
      {{"ED", "s.txt"}, CommandLineCheck::Incompatible, "ED", {dir + "s.txt"}},
      {{"NS", "s.txt"}, CommandLineCheck::Incompatible, "NS", {dir + "s.txt"}},
      {{"", "s.txt"}, CommandLineCheck::Incompatible, "", {dir + "s.txt"}},
  };
  // The globals are not cleared between rows, so each call must replace what the previous one
  // left: the row "ED", " ", "b" expects a null ScriptParams right after a row that left two
  // strings in it.
  for (const LineCase& c : cases) {
    std::string what;
    for (const auto& p : c.params) what += "[" + p + "]";
    EXPECT_EQ(ReadCommandLine(c.params), c.check) << what;
    EXPECT_EQ(ConfigMode, c.config) << what;
    if (c.script.empty()) {
      EXPECT_EQ(ScriptParams, nullptr) << what;
    } else {
      ASSERT_NE(ScriptParams, nullptr) << what;
      // Stops the test on a different length, because the loop below indexes c.script by the
      // positions of ScriptParams.
      ASSERT_EQ(ScriptParams->Count(), static_cast<int>(c.script.size())) << what;
      for (int i = 0; i < ScriptParams->Count(); ++i) EXPECT_EQ((*ScriptParams)[i], c.script[i]) << what;
    }
  }
  // A parameter with a character Windows-1251 lacks.
  EXPECT_EQ(ReadCommandLine({"ALL"}, {false}), CommandLineCheck::BadConfig);
  // The flags belong to the parameters by position. Here the second is marked as not
  // representable, so the script is refused although the word is good and "s.txt" exists.
  EXPECT_EQ(ReadCommandLine({"ALL", "s.txt"}, {true, false}), CommandLineCheck::BadScript);
}

// Case is ignored here but blanks are not: "ns" finds its window and "ALL " does not, so the word
// must arrive trimmed, as ReadCommandLine delivers it. Passing that check does not promise a
// window either: "DFLED" with a script is Ok there and Unknown here.
TEST(CommandLine, ConfigurationTable) {
  EXPECT_EQ(MainWindowFor(""), MainWindowKind::Menu);
  EXPECT_EQ(MainWindowFor("ED"), MainWindowKind::Editor);
  for (const char* w : {"ALL", "DFED", "LED", "NS", "ns"}) EXPECT_EQ(MainWindowFor(w), MainWindowKind::PageBlock) << w;
  for (const char* w : {"DFLED", "XYZ", "AL", "ALL "}) EXPECT_EQ(MainWindowFor(w), MainWindowKind::Unknown) << w;
  EXPECT_TRUE(HiddenTabsOf("ALL").empty());
  // The lists are compared as vectors, so the order of the tab names counts as well as the names.
  EXPECT_EQ(HiddenTabsOf("DFED"), (std::vector<std::string>{"tsListFile", "tsOperFile", "tsNumbSyst"}));
  EXPECT_EQ(HiddenTabsOf("LED"), (std::vector<std::string>{"tsConvCntx", "tsConvSymb", "tsConvCase", "tsNumbSyst"}));
  EXPECT_EQ(HiddenTabsOf("NS"),
            (std::vector<std::string>{"tsConvCntx", "tsConvSymb", "tsConvCase", "tsListFile", "tsOperFile"}));
}

TEST(CommandLine, StoredConfigurationOnlyWithoutAWord) {
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), "[Options]\r\nInstalConfig=1\r\nParamConfig=dfed\r\n"));
  // The stored word is taken only while ConfigMode is empty, so it is emptied before each call
  // that is meant to look at the settings.
  ConfigMode.clear();
  ApplyStoredConfig();
  EXPECT_EQ(ConfigMode, "dfed");  // taken as stored; compared upper-cased later
  EXPECT_EQ(MainWindowFor(ConfigMode), MainWindowKind::PageBlock);
  ConfigMode = "ED";
  ApplyStoredConfig();
  EXPECT_EQ(ConfigMode, "ED");
  // The same stored word without InstalConfig=1: it must be ignored, and ConfigMode stays empty.
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), "[Options]\r\nParamConfig=dfed\r\n"));
  ConfigMode.clear();
  ApplyStoredConfig();
  EXPECT_EQ(ConfigMode, "");
}

TEST(CommandLine, MessagesAreTwoLines) {
  EXPECT_EQ(CommandLineMessage(CommandLineCheck::BadScript),
            "Неверно задан параметр имени\r\nскрипта (2пар.) в командной строке!");
  EXPECT_EQ(CommandLineMessage(CommandLineCheck::Incompatible),
            "Параметры конфигурации редактора (1пар.) и имени\r\nскрипта (2пар.) в командной строке несовместимы!");
  EXPECT_EQ(CommandLineMessage(CommandLineCheck::BadConfig),
            "Неверно задан параметр конфигурации\r\nредактора (1пар.) в командной строке!");
  EXPECT_EQ(CommandLineMessage(CommandLineCheck::Ok), "");
}

// The console gets the box's message on one line, with a blank where the CR LF stood and "korvix:
// " in front. Only a wrong configuration word is repeated and followed by the list of words; for a
// wrong script the given word is left out.
TEST(CommandLine, ConsoleLineNamesTheWordAndTheWordsThereAre) {
  EXPECT_EQ(CommandLineConsoleText(CommandLineCheck::BadConfig, "FOO"),
            "korvix: Неверно задан параметр конфигурации редактора (1пар.) в командной строке! \"FOO\" (ALL, ED, "
            "DFED, LED, NS)");
  EXPECT_EQ(CommandLineConsoleText(CommandLineCheck::BadScript, "ALL"),
            "korvix: Неверно задан параметр имени скрипта (2пар.) в командной строке!");
  EXPECT_EQ(CommandLineConsoleText(CommandLineCheck::Ok, "ALL"), "");
}

// A failed start waits for a box to be closed only where someone can close it.
TEST(CommandLine, AFailedStartShowsABoxOnlyOnADesktopWithoutAScript) {
  struct Case {
    bool script;
    const char* platform;
    bool box;
  } cases[] = {
      {false, "xcb", true},        {false, "wayland", true},     {false, "wayland-egl", true},
      {true, "xcb", false},        {true, "wayland", false},     {false, "offscreen", false},
      {false, "minimal", false},   {true, "offscreen", false},   {false, "", false},
  };
  // "wayland-egl" must count like "wayland", so an exact comparison with the two desktop names
  // would not be enough. An empty platform name gives no box.
  for (const Case& c : cases) EXPECT_EQ(StartErrorInBox(c.script, c.platform), c.box) << c.script << " " << c.platform;
}

TEST(Display, FoundMissingBeforeTheWindowsStart) {
  struct Case {
    const char* platform;
    const char* display;
    const char* wayland;
    bool missing;
  } cases[] = {
      {nullptr, nullptr, nullptr, true},      {"", "", "", true},          {"xcb", nullptr, nullptr, true},
      {"wayland;xcb", "", nullptr, true},     {nullptr, ":0", nullptr, false}, {nullptr, nullptr, "wayland-0", false},
      {"xcb", ":1", nullptr, false},          {"offscreen", nullptr, nullptr, false},
      {"minimal", nullptr, nullptr, false},
  };
  // Null and empty values count alike: the first two rows both report a missing display. Either
  // display variable is enough, a platform list such as "wayland;xcb" still needs one, and
  // "offscreen" and "minimal" need none.
  for (const Case& c : cases) {
    const std::string text = NoDisplayText(c.platform, c.display, c.wayland);
    EXPECT_EQ(!text.empty(), c.missing) << (c.platform ? c.platform : "-") << " " << (c.display ? c.display : "-");
    if (c.missing) {
      EXPECT_NE(text.find("xvfb-run"), std::string::npos);
    }
  }
}

TEST(InstanceLock, LiveStaleAndBrokenLocks) {
  const QString lockPath = QString::fromStdString(ToFsPath(ProgramFile("Korvix.lock")).string());
  QFile::remove(lockPath);
  // Held by a live process (this one, through a second lock object).
  {
    // The block limits the life of this lock: its destructor releases it and removes the file, so
    // the steps after the block start without a lock.
    QLockFile other(lockPath);
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_EQ(AcquireInstanceLock().state, InstanceLockState::HeldByOther);
    EXPECT_FALSE(InstanceMutex);
  }
  // Left by a process that has ended: taken over.
  QProcess gone;
  gone.start(QStringLiteral("/bin/sleep"), {QStringLiteral("0.1")});
  ASSERT_TRUE(gone.waitForStarted());
  // The id must be read while the process runs, since QProcess gives 0 once it has ended. Waiting
  // for the end afterwards makes it the id of a process that is gone.
  const qint64 pid = gone.processId();
  ASSERT_TRUE(gone.waitForFinished());
  // Written in QLockFile's own form: process id, program name, host name. The host has to be this
  // machine's, because a process id can only be looked up on the machine it came from.
  ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.lock"), std::to_string(pid) + "\nkorvix\n" +
                                                              QSysInfo::machineHostName().toStdString() + "\n"));
  InstanceLockResult r = AcquireInstanceLock();
  EXPECT_EQ(r.state, InstanceLockState::Acquired);
  EXPECT_TRUE(InstanceMutex);
  ReleaseInstanceLock();
  EXPECT_FALSE(InstanceMutex);
  // Releasing must also remove the file; the next step creates a folder under the same name, which
  // would fail if the file were still there.
  EXPECT_FALSE(QFile::exists(lockPath));
  // A folder in its place is no lock of a running Korvix: an error with the file's name.
  ASSERT_TRUE(QDir().mkpath(lockPath));
  r = AcquireInstanceLock();
  EXPECT_EQ(r.state, InstanceLockState::Failed);
  EXPECT_NE(r.error.find(ProgramFile("Korvix.lock")), std::string::npos);
  QDir().rmdir(lockPath);
}

TEST(Splash, TitleRotatesOneCharacterPerTick) {
  TFormULogoEd splash;
  EXPECT_EQ(splash.size(), QSize(240, 240));
  EXPECT_EQ(splash.Timer1->interval(), 200);
  EXPECT_TRUE(splash.Timer1->isActive());
  EXPECT_EQ(FromQt(splash.lbLoad->text()), "Идет загрузка ...");
  const QString start = splash.lbTitle->text();
  EXPECT_EQ(start, QStringLiteral("Korvix  Korvix  "));
  // The slot is called directly, so the test needs no event loop and the running timer cannot add
  // ticks of its own.
  splash.Timer1Timer();
  EXPECT_EQ(splash.lbTitle->text(), QStringLiteral("orvix  Korvix  K"));
  // One tick has already run, so fifteen more make sixteen, the length of the title and thus a
  // full turn. The title is two equal halves of eight characters, so it also looks like the start
  // after eight ticks.
  for (int i = 1; i < 16; ++i) splash.Timer1Timer();
  EXPECT_EQ(splash.lbTitle->text(), start);
}


// The icon's pictures are read only when asked for, and then they are the program's own: the
// same sizes and pixels as an icon made of the two files, in a copy of the icon too.
// The splash's time comes from "Korvix.ini" [Options] SplashTime (0: none, for unattended runs),
// three seconds without it; the tests' KORVIX_SPLASH_MS comes first.
TEST(Splash, TimeFromTheSettingsUnlessTheTestsSetIt) {
  struct Case {
    const char* ini;  // nullptr: no "Korvix.ini"
    const char* env;  // nullptr: KORVIX_SPLASH_MS unset
    int ms;
  };
  const Case cases[] = {
      {nullptr, nullptr, 3000},
      {"[Options]\r\nScale=0\r\n", nullptr, 3000},
      {"[Options]\r\nSplashTime=0\r\n", nullptr, 0},
      {"[options]\r\nsplashtime=750\r\n", nullptr, 750},
      {"[Options]\r\nSplashTime=-5\r\n", nullptr, 0},
      {"[Options]\r\nSplashTime=0\r\n", "50", 50},
      {nullptr, "0", 0},
  };
  const char* kept = std::getenv("KORVIX_SPLASH_MS");
  // The value is copied because the setenv and unsetenv calls below may invalidate the pointer
  // from getenv. Afterwards the pointer only tells whether the variable was set.
  const std::string keptValue = kept ? kept : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ini ? c.ini : "no settings") + " / " + (c.env ? c.env : "unset"));
    // Removed before each row, so that a row without settings does not read the file of the row
    // before.
    QFile::remove(QString::fromStdString(ProgramFile("Korvix.ini")));
    if (c.ini) {
      ASSERT_TRUE(WriteFileAtomic(ProgramFile("Korvix.ini"), c.ini));
    }
    if (c.env) setenv("KORVIX_SPLASH_MS", c.env, 1);
    else unsetenv("KORVIX_SPLASH_MS");
    // A negative time becomes 0, not the default 3000, and the section and key are found in lower
    // case too. The variable wins even when it is "0": the last row gives 0 although there are no
    // settings.
    EXPECT_EQ(SplashTimeMs(), c.ms);
  }
  if (kept) setenv("KORVIX_SPLASH_MS", keptValue.c_str(), 1);
  else unsetenv("KORVIX_SPLASH_MS");
  QFile::remove(QString::fromStdString(ProgramFile("Korvix.ini")));
}

TEST(Icon, PicturesComeWhenAskedFor) {
  const QIcon icon = KorvixIcon();
  QWidget window;
  window.setWindowIcon(icon);
  // QWidget sets this attribute only for an icon that is not null, so the icon must count as
  // present before a picture has been requested.
  EXPECT_TRUE(window.testAttribute(Qt::WA_SetWindowIcon));
  QIcon files;
  files.addFile(QStringLiteral(":/pictures/icon32.png"));
  files.addFile(QStringLiteral(":/pictures/icon64.png"));
  // Makes sure both resource files were found; otherwise the comparisons below could agree on two
  // empty icons.
  ASSERT_EQ(files.availableSizes().size(), 2);
  for (const QIcon& i : {icon, QIcon(window.windowIcon())}) {
    ASSERT_FALSE(i.isNull());
    EXPECT_EQ(i.availableSizes(), files.availableSizes());
    // The pixmaps are turned into images because QImage compares pixel by pixel, which QPixmap
    // does not offer.
    for (const int side : {16, 32, 64})
      EXPECT_EQ(i.pixmap(side, side).toImage(), files.pixmap(side, side).toImage()) << side;
  }
}

}  // namespace
