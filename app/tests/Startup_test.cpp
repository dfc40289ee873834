// The whole program started as a user starts it: single instance, command line, main window.
// Each start gets its own program folder, the queued UI port (its records go to a log file) and a
// short splash; the program prints its visible windows and ends its loop after a moment.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QSysInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include "GuardedProgram.h"

namespace {

// The lines the program itself wrote on the console (Qt may add warnings of its own).
QString KorvixLines(const QString& err) {
  QString out;
  for (const QString& line : err.split(QLatin1Char('\n')))
    if (line.startsWith(QStringLiteral("korvix: "))) out += line + QLatin1Char('\n');
  return out;
}

struct RunResult {
  int rc = -1;
  bool finished = false;
  QString out;  // standard output: one "window ..." line per visible window
  QString err;  // standard error
  QString log;  // what the UI port showed
};

class KorvixStart : public ::testing::Test {
 protected:
  QTemporaryDir home;

  QString Home() const { return home.path(); }
  QString LogPath() const { return home.filePath(QStringLiteral("ui.log")); }

  void WriteHomeFile(const QString& name, const QByteArray& bytes) {
    QFile f(home.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  QProcessEnvironment Env(const QString& programDir, int quitMs) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KORVIX_HOME"), programDir);
    env.insert(QStringLiteral("KORVIX_UI"), QStringLiteral("queued"));
    env.insert(QStringLiteral("KORVIX_UI_LOG"), LogPath());
    env.insert(QStringLiteral("KORVIX_SPLASH_MS"), QStringLiteral("50"));
    env.insert(QStringLiteral("KORVIX_TEST_QUIT_MS"), QString::number(quitMs));
    UnderTheFileGuard(env);
    return env;
  }

  // Run in the started program before it begins (a process of its own): empty, nothing.
  std::function<void()> childSetUp;

  void Start(QProcess& p, const QStringList& args, int quitMs = 200, const QString& programDir = {}) {
    p.setProcessEnvironment(Env(programDir.isEmpty() ? Home() : programDir, quitMs));
    if (childSetUp) p.setChildProcessModifier(childSetUp);
    p.start(QStringLiteral(KORVIX_BIN_DIR "/korvix"), args);
    ASSERT_TRUE(p.waitForStarted(10000));
  }

  RunResult Finish(QProcess& p, int timeoutMs = 30000) {
    RunResult r;
    r.finished = p.waitForFinished(timeoutMs);
    if (!r.finished) {
      p.kill();
      p.waitForFinished();
    }
    r.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    QFile log(LogPath());
    if (log.open(QIODevice::ReadOnly)) r.log = QString::fromUtf8(log.readAll());
    return r;
  }

  RunResult Korvix(const QStringList& args, const QString& programDir = {}) {
    QFile::remove(LogPath());
    QProcess p;
    Start(p, args, 200, programDir);
    return Finish(p);
  }
};

const QString kMsgA = QStringLiteral("Неверно задан параметр имени\r\nскрипта (2пар.) в командной строке!");
const QString kMsgB = QStringLiteral(
    "Параметры конфигурации редактора (1пар.) и имени\r\nскрипта (2пар.) в командной строке несовместимы!");
const QString kMsgC =
    QStringLiteral("Неверно задан параметр конфигурации\r\nредактора (1пар.) в командной строке!");

// A message as the console line gives it: its lines joined by a blank.
QString ConsoleLine(QString message) { return message.replace(QStringLiteral("\r\n"), QStringLiteral(" ")); }

TEST_F(KorvixStart, ConfigurationWordChoosesTheMainWindow) {
  const QString all = QStringLiteral("tsConvCntx,tsConvSymb,tsConvCase,tsListFile,tsOperFile,tsNumbSyst");
  struct Case {
    QStringList args;
    QString window;
  } cases[] = {
      {{}, QStringLiteral("window TFormMenu\n")},
      {{QStringLiteral("ed")}, QStringLiteral("window TFormShowFile2\n")},
      {{QStringLiteral("  ALL ")}, QStringLiteral("window TFormComplexEdit tabs=") + all + QLatin1Char('\n')},
      {{QStringLiteral("DFED")}, QStringLiteral("window TFormComplexEdit tabs=tsConvCntx,tsConvSymb,tsConvCase\n")},
      {{QStringLiteral("led")}, QStringLiteral("window TFormComplexEdit tabs=tsListFile,tsOperFile\n")},
      {{QStringLiteral("NS")}, QStringLiteral("window TFormComplexEdit tabs=tsNumbSyst\n")},
      // An empty first parameter is no configuration.
      {{QStringLiteral(" ")}, QStringLiteral("window TFormMenu\n")},
  };
  for (const Case& c : cases) {
    RunResult r = Korvix(c.args);
    ASSERT_TRUE(r.finished) << c.args.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(r.rc, 0) << c.args.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(r.out.toStdString(), c.window.toStdString()) << c.args.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(r.log.isEmpty()) << r.log.toStdString();
  }
}

TEST_F(KorvixStart, CommandLineErrorsShowTheirMessageAndFail) {
  WriteHomeFile(QStringLiteral("s.txt"), "#[КОНЕЦ СЦЕНАРИЯ]\r\n");
  const QString script = home.filePath(QStringLiteral("s.txt"));
  struct Case {
    QStringList args;
    QString message;
  } cases[] = {
      {{QStringLiteral("XYZ")}, kMsgC},
      {{QStringLiteral("ALL"), QStringLiteral("nosuch.txt")}, kMsgA},
      {{QStringLiteral("ALL"), home.filePath(QStringLiteral("nosuch.txt"))}, kMsgA},
      {{QStringLiteral("ED"), QStringLiteral("s.txt")}, kMsgB},
      {{QStringLiteral("NS"), script}, kMsgB},
      {{QString(), QStringLiteral("s.txt")}, kMsgB},
      // Accepted with a script, but not a configuration: refused afterwards.
      {{QStringLiteral("DFLED"), QStringLiteral("s.txt")}, kMsgC},
  };
  for (const Case& c : cases) {
    RunResult r = Korvix(c.args);
    const std::string what = c.args.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(r.finished) << what;
    EXPECT_NE(r.rc, 0) << what;
    EXPECT_TRUE(r.out.isEmpty()) << what << ": " << r.out.toStdString();
    // No desktop here (the offscreen platform): the console only, no box to wait on.
    EXPECT_TRUE(r.log.isEmpty()) << what << ": " << r.log.toStdString();
    EXPECT_TRUE(KorvixLines(r.err).startsWith(QStringLiteral("korvix: ") + ConsoleLine(c.message)))
        << what << ": " << r.err.toStdString();
  }
}

// A start nobody watches (a script given, or no display wanted) with a wrong command line ends at
// once with the message on the console, under the program's own UI port too: former fault, it
// opened a message box and waited for a person to close it.
TEST_F(KorvixStart, AnUnattendedStartWithAWrongCommandLineEndsAtOnce) {
  WriteHomeFile(QStringLiteral("s.txt"), "#[КОНЕЦ СЦЕНАРИЯ]\r\n");
  struct Case {
    QStringList args;
    QString message;
  } cases[] = {
      {{QStringLiteral("BOGUS")}, kMsgC},
      {{QStringLiteral("BOGUS"), QStringLiteral("s.txt")}, kMsgB},
      {{QStringLiteral("ALL"), QStringLiteral("nosuch.txt")}, kMsgA},
  };
  for (const Case& c : cases) {
    const std::string what = c.args.join(QLatin1Char('|')).toStdString();
    QProcess p;
    QProcessEnvironment env = Env(Home(), 200);
    env.remove(QStringLiteral("KORVIX_UI"));
    env.remove(QStringLiteral("KORVIX_TEST_QUIT_MS"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KORVIX_BIN_DIR "/korvix"), c.args);
    ASSERT_TRUE(p.waitForStarted(10000));
    const RunResult r = Finish(p, 20000);
    ASSERT_TRUE(r.finished) << what << ": still waiting";
    EXPECT_EQ(r.rc, 2) << what;
    EXPECT_TRUE(KorvixLines(r.err).startsWith(QStringLiteral("korvix: ") + ConsoleLine(c.message)))
        << what << ": " << r.err.toStdString();
  }
}

// A fresh program folder named by KORVIX_HOME gets the data files that lie beside the program
// (the interface glossary, the self-test's tables, the help), as the user's data folder does;
// the user's own files there stay as they are, and the build's list of the data is no data.
TEST_F(KorvixStart, AFreshProgramFolderGetsTheDataFilesAndKeepsTheUsersOwn) {
  const QByteArray mine = "[Options]\r\nLangIntrf=EN\r\n";
  WriteHomeFile(QStringLiteral("Korvix.ini"), mine);
  WriteHomeFile(QStringLiteral("_tabdrl.tab"), "my own table\r\n");
  RunResult r = Korvix({});
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.out.toStdString(), "window TFormMenu\n");
  for (const char* name : {"Korvix.gls", "_tstcnt1.tab", "_tstcnt1.txt", "_tstcnt1.prt", "help/Korvix.html",
                           "SSHTML/ListCodePage.htm"}) {
    SCOPED_TRACE(name);
    QFile shipped(QStringLiteral(KORVIX_DATA_DIR "/") + QLatin1String(name));
    QFile copy(home.filePath(QLatin1String(name)));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll() == shipped.readAll());
  }
  QFile ini(home.filePath(QStringLiteral("Korvix.ini")));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ini.readAll().startsWith(mine));
  QFile table(home.filePath(QStringLiteral("_tabdrl.tab")));
  ASSERT_TRUE(table.open(QIODevice::ReadOnly));
  EXPECT_EQ(table.readAll().toStdString(), "my own table\r\n");
  EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("KorvixData.lst"))));
  EXPECT_TRUE(r.log.isEmpty()) << r.log.toStdString();
}

TEST_F(KorvixStart, MessagesInEnglishWithTheEnglishInterface) {
  QFile gls(QStringLiteral(KORVIX_DATA_DIR "/Korvix.gls"));
  ASSERT_TRUE(gls.open(QIODevice::ReadOnly));
  WriteHomeFile(QStringLiteral("Korvix.gls"), gls.readAll());
  WriteHomeFile(QStringLiteral("Korvix.ini"), "[Options]\r\nLangIntrf=EN\r\n");
  RunResult r = Korvix({QStringLiteral("XYZ")});
  EXPECT_NE(r.rc, 0);
  EXPECT_TRUE(r.err.contains(
      QStringLiteral("Wrong configuration parameter of the editor (1st par.) on the command line!")))
      << r.err.toStdString();
}

TEST_F(KorvixStart, ScriptWithoutFolderIsTakenFromTheProgramFolder) {
  // The name arrives as UTF-8 and is looked up as the program folder's file.
  WriteHomeFile(QStringLiteral("сценарий.txt"), "#[КОНЕЦ СЦЕНАРИЯ]\r\n");
  RunResult r = Korvix({QStringLiteral(" LED "), QStringLiteral("сценарий.txt"), QStringLiteral("a"), QString(),
                  QStringLiteral("b")});
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.rc, 0) << r.log.toStdString();
  // The script was found there and replayed; the program ended with it.
  QFile protocol(home.filePath(QStringLiteral("_protscr.txt")));
  ASSERT_TRUE(protocol.open(QIODevice::ReadOnly));
  const QByteArray bytes = protocol.readAll();
  EXPECT_TRUE(bytes.contains(QByteArray("~~Сценарий редактирования из: ") + home.path().toUtf8() + "/сценарий.txt"))
      << bytes.toStdString();
  EXPECT_TRUE(bytes.endsWith("КОНЕЦ СЦЕНАРИЯ\r\n")) << bytes.toStdString();
  EXPECT_TRUE(r.log.isEmpty()) << r.log.toStdString();
}

TEST_F(KorvixStart, StoredConfigurationIsUsedWithoutAWord) {
  WriteHomeFile(QStringLiteral("Korvix.ini"), "[Options]\r\nInstalConfig=1\r\nParamConfig=ns\r\n");
  RunResult r = Korvix({});
  EXPECT_EQ(r.out.toStdString(), "window TFormComplexEdit tabs=tsNumbSyst\n");
  WriteHomeFile(QStringLiteral("Korvix.ini"), "[Options]\r\nInstalConfig=0\r\nParamConfig=ns\r\n");
  r = Korvix({});
  EXPECT_EQ(r.out.toStdString(), "window TFormMenu\n");
  // A stored word outside the table is refused like a typed one.
  WriteHomeFile(QStringLiteral("Korvix.ini"), "[Options]\r\nInstalConfig=1\r\nParamConfig=QQ\r\n");
  r = Korvix({});
  EXPECT_NE(r.rc, 0);
  EXPECT_TRUE(r.err.contains(ConsoleLine(kMsgC))) << r.err.toStdString();
}

TEST_F(KorvixStart, ScreenPictureOfTheFilledPageBlock) {
  // The page block of "ALL" on its context page, with the clock face from the program folder. The
  // picture stays in the temporary folder for a look: korvix-pageblock-ALL.png.
  QFile clock(QStringLiteral(KORVIX_DATA_DIR "/_clock.bmp"));
  ASSERT_TRUE(clock.open(QIODevice::ReadOnly));
  WriteHomeFile(QStringLiteral("_clock.bmp"), clock.readAll());
  const QString picture = home.filePath(QStringLiteral("pageblock.png"));
  QProcess p;
  QProcessEnvironment env = Env(Home(), 1500);
  env.insert(QStringLiteral("KORVIX_SCREENSHOT"), picture);
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(KORVIX_BIN_DIR "/korvix"), {QStringLiteral("ALL")});
  ASSERT_TRUE(p.waitForStarted(10000));
  RunResult r = Finish(p);
  ASSERT_TRUE(r.finished);
  EXPECT_TRUE(r.out.startsWith(QStringLiteral("window TFormComplexEdit"))) << r.out.toStdString();
  QImage shot(picture);
  ASSERT_FALSE(shot.isNull()) << picture.toStdString();
  // The window, the first one shown, stands in the middle of the screen: its face, its texts and
  // its controls.
  ASSERT_GE(shot.width(), 621);
  ASSERT_GE(shot.height(), 544);
  QRect face(0, 0, 621, 544);
  face.moveCenter(shot.rect().center());
  QSet<QRgb> colours;
  int dark = 0;
  for (int y = face.top(); y <= face.bottom(); y += 2)
    for (int x = face.left(); x <= face.right(); x += 2) {
      const QRgb c = shot.pixel(x, y);
      colours.insert(c);
      dark += qGray(c) < 100;
    }
  EXPECT_GT(colours.size(), 40);  // text is drawn smoothed, the clock in blue and red
  EXPECT_GT(dark, 500);           // there are letters
  EXPECT_LT(dark, 621 * 544 / 4 / 4);  // and no black screen
  const QString look = QDir::temp().filePath(QStringLiteral("korvix-pageblock-ALL.png"));
  QFile::remove(look);
  QFile::copy(picture, look);
}

// The splash stays three seconds, or the time of the user's setting "Korvix.ini" [Options]
// SplashTime (a longer one here, so that the default cannot pass for it).
TEST_F(KorvixStart, SplashShowsForItsTime) {
  struct Case {
    QByteArray ini;
    qint64 ms;
  };
  const Case cases[] = {{"", 3000}, {"[Options]\r\nSplashTime=4500\r\n", 4500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    WriteHomeFile(QStringLiteral("Korvix.ini"), c.ini);
    QProcess p;
    QProcessEnvironment env = Env(Home(), 100);
    env.remove(QStringLiteral("KORVIX_SPLASH_MS"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(KORVIX_BIN_DIR "/korvix"), {QStringLiteral("ED")});
    ASSERT_TRUE(p.waitForStarted(10000));
    RunResult r = Finish(p);
    EXPECT_GE(t.elapsed(), c.ms);
    EXPECT_EQ(r.out.toStdString(), "window TFormShowFile2\n");
  }
}

TEST_F(KorvixStart, SecondInstanceEndsSilently) {
  // The first instance runs long enough for the second one to start and end on a loaded machine.
  QProcess first;
  Start(first, {QStringLiteral("ALL")}, 20000);
  // The first instance holds the lock once its file is there.
  QElapsedTimer t;
  t.start();
  while (!QFile::exists(home.filePath(QStringLiteral("Korvix.lock"))) && t.elapsed() < 30000) QThread::msleep(20);
  ASSERT_TRUE(QFile::exists(home.filePath(QStringLiteral("Korvix.lock"))));

  RunResult r = Korvix({QStringLiteral("XYZ")});
  ASSERT_TRUE(r.finished);
  // It ended while the first one still runs: it did not wait for the lock.
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_EQ(r.rc, 0);
  EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
  EXPECT_TRUE(r.log.isEmpty()) << r.log.toStdString();
  // One line on the console says why, and the running window was asked to come forward.
  EXPECT_EQ(KorvixLines(r.err).count(QLatin1Char('\n')), 1) << r.err.toStdString();
  EXPECT_TRUE(KorvixLines(r.err).startsWith(QStringLiteral("korvix: Korvix уже работает с этой папкой программы (") +
                                            Home()))
      << r.err.toStdString();
  // The English interface says it in English: the glossary came with the first start.
  WriteHomeFile(QStringLiteral("Korvix.ini"), "[Options]\r\nLangIntrf=EN\r\n");
  ASSERT_TRUE(QFile::exists(home.filePath(QStringLiteral("Korvix.gls"))));
  RunResult english = Korvix({});
  ASSERT_TRUE(english.finished);
  EXPECT_EQ(english.rc, 0);
  EXPECT_TRUE(KorvixLines(english.err).startsWith(QStringLiteral("korvix: Korvix already runs with this program folder (") +
                                                  Home() + QStringLiteral("/); its window is brought to the front")))
      << english.err.toStdString();

  RunResult f = Finish(first);
  ASSERT_TRUE(f.finished);
  EXPECT_EQ(f.rc, 0);
  EXPECT_TRUE(f.out.startsWith(QStringLiteral("window TFormComplexEdit"))) << f.out.toStdString();
  EXPECT_TRUE(f.out.contains(QStringLiteral("raised 2\n"))) << f.out.toStdString();
  // Released at the end: the next start runs.
  EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("Korvix.lock"))));
  WriteHomeFile(QStringLiteral("Korvix.ini"), "");
  EXPECT_EQ(Korvix({}).out.toStdString(), "window TFormMenu\n");
}

// A lock left by a program that no longer runs (killed) is taken over. Where the program folder
// takes no change now, it cannot be: the start says at once that it cannot make its lock there,
// and why, instead of waiting for a program that is not there and saying it does not answer.
TEST_F(KorvixStart, StaleLockIsTakenOverOrToldWhereTheFolderTakesNoChange) {
  QProcess gone;
  gone.start(QStringLiteral("/bin/sleep"), {QStringLiteral("0.1")});
  ASSERT_TRUE(gone.waitForStarted());
  const qint64 pid = gone.processId();
  ASSERT_TRUE(gone.waitForFinished());
  const QByteArray lock = QByteArray::number(pid) + "\nkorvix\n" + QSysInfo::machineHostName().toUtf8() + "\n";
  struct Case {
    const char* what;
    bool writable;
  };
  for (const Case& c : {Case{"a folder that takes changes", true}, Case{"a folder that takes none", false}}) {
    SCOPED_TRACE(c.what);
    const QString folder = home.filePath(QString::fromLatin1(c.writable ? "rw" : "ro"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile held(folder + QStringLiteral("/Korvix.lock"));
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    held.write(lock);
    held.close();
    if (!c.writable) {
      QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
      // The program is bound by the folder's mode as a user is, also where the tests run as root.
      childSetUp = [] {
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
      };
    }
    RunResult r = Korvix({}, folder);
    childSetUp = nullptr;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(r.finished);
    EXPECT_FALSE(r.err.contains(QStringLiteral("уже работает"))) << r.err.toStdString();
    if (c.writable) {
      EXPECT_EQ(r.rc, 0);
      EXPECT_EQ(r.out.toStdString(), "window TFormMenu\n");
      EXPECT_TRUE(r.log.isEmpty()) << r.log.toStdString();
    } else {
      EXPECT_EQ(r.rc, 3);
      EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
      EXPECT_TRUE(KorvixLines(r.err).startsWith(QStringLiteral("korvix: Не удается создать файл блокировки Korvix ") + folder +
                                                QStringLiteral("/Korvix.lock ") + folder + QStringLiteral("/: Permission denied")))
          << r.err.toStdString();
    }
  }
}

TEST_F(KorvixStart, LockThatCannotBeCreatedIsAnError) {
  // Something that is not a lock stands in its place; and a program folder that does not exist.
  ASSERT_TRUE(QDir(Home()).mkdir(QStringLiteral("Korvix.lock")));
  RunResult r = Korvix({});
  EXPECT_NE(r.rc, 0);
  EXPECT_TRUE(r.out.isEmpty());
  EXPECT_TRUE(r.err.contains(QStringLiteral("Korvix.lock"))) << r.err.toStdString();
  // No desktop here (the offscreen platform): no box to wait on.
  EXPECT_TRUE(r.log.isEmpty()) << r.log.toStdString();

  r = Korvix({}, home.filePath(QStringLiteral("missing/folder")));
  EXPECT_NE(r.rc, 0);
  EXPECT_TRUE(r.out.isEmpty());
  EXPECT_TRUE(r.log.isEmpty()) << r.log.toStdString();
  // The message names the folder and the reason.
  const QString reason = home.filePath(QStringLiteral("missing/folder/")) + QStringLiteral(": No such file or directory");
  EXPECT_TRUE(r.err.contains(reason)) << r.err.toStdString();
}

TEST_F(KorvixStart, AWrongWordIsToldAtOnceOnTheConsoleToo) {
  struct Case {
    QString word;
  } cases[] = {{QStringLiteral("FOO")}, {QStringLiteral("--help")}};
  for (const Case& c : cases) {
    QFile::remove(LogPath());
    QProcess p;
    QProcessEnvironment env = Env(Home(), 200);
    // A splash would keep the program past the wait below.
    env.insert(QStringLiteral("KORVIX_SPLASH_MS"), QStringLiteral("60000"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KORVIX_BIN_DIR "/korvix"), {c.word});
    ASSERT_TRUE(p.waitForStarted(10000));
    RunResult r = Finish(p, 30000);
    ASSERT_TRUE(r.finished) << c.word.toStdString();
    EXPECT_EQ(r.rc, 2);
    EXPECT_TRUE(r.log.isEmpty()) << r.log.toStdString();
    EXPECT_TRUE(
        KorvixLines(r.err).startsWith(QStringLiteral("korvix: Неверно задан параметр конфигурации редактора (1пар.)")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1Char('"') + c.word + QStringLiteral("\" (ALL, ED, DFED, LED, NS)")))
        << r.err.toStdString();
  }
}

TEST_F(KorvixStart, WithoutADisplayItSaysSoAndTakesNoLock) {
  QProcess p;
  QProcessEnvironment env = Env(Home(), 200);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(KORVIX_BIN_DIR "/korvix"), {QStringLiteral("ALL")});
  ASSERT_TRUE(p.waitForStarted(10000));
  RunResult r = Finish(p);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.rc, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("xvfb-run"))) << r.err.toStdString();
  EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("Korvix.lock"))));
}

}  // namespace
