// The launcher's start without its window: a program with its parameters and base path (waited
// for, or not), the named applications through their Linux commands from "Korvix.ini", a
// document through its associated program, the launch-error table, the refusals before a start,
// the e-mail items, Esc during the wait, and the script block a start records and a replay reads.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>

#include "StandIn.h"
#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/ScopedEnv.h"
#include "foundation/testing/TestSupport.h"
#include "lists/Associations.h"
#include "lists/ProcessLauncher.h"
#include "lists/ProcessStart.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

class LauncherTest : public StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    // RunExternalProcess leaves its code in this global. Starting from 0 lets a test that expects
    // a refusal prove that no start was even tried.
    LaunchResultCode = 0;
  }
  // Tests put lambdas into these hooks that capture their own local variables by reference. A hook
  // left in place would reach into a dead stack frame when a later test starts something.
  void TearDown() override {
    AssociationLookup = FindAssociatedProgram;
    OpenEMailWindow = nullptr;
    RecordLaunchScript = nullptr;
  }
  void SetIni(const char* key, const std::string& value) {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteString(CallWinExecSection, key, value);
  }
  // Builds the request of a user who typed the name by hand: index -1 stands for no list item, and
  // LaunchItemDefaults knows no such item. A blank time means that the launcher does not wait.
  TLaunchRequest Typed(const std::string& name, const std::string& params = "", const std::string& catalog = "",
                       const std::string& time = "") const {
    TLaunchRequest r;
    r.Name = name;
    r.Item = -1;
    r.ItemText = name;
    r.Params = params;
    r.Catalog = catalog;
    r.Time = time;
    return r;
  }
  // Waits for a start that the launcher did not wait for, then reads what it logged.
  Lines LogOf(const TLaunchOutcome& out) {
    EXPECT_TRUE(out.Started);
    // The expectation above does not end the function, so this check keeps a failed start from
    // waiting on a process that does not exist. Waiting before reading matters, because the child
    // may still be writing its log.
    if (out.Started) WaitChild(out.Pid);
    return ReadLog(log);
  }
};

TEST_F(LauncherTest, AProgramGetsItsParametersAndBasePathAndIsWaitedFor) {
  // The parameter text has outer spaces, a quoted name, shell syntax and an empty pair of quotes.
  // It must split into five arguments: my file.txt, $(touch, pwned), a;b and an empty one. The
  // time of 100 makes the launcher wait, so the log can be read directly afterwards.
  const TLaunchOutcome out =
      RunExternalProcess(Typed(script, " \"my file.txt\" $(touch pwned) a;b \"\" ", dir + "base dir", "100"));
  EXPECT_EQ(out.ModalResult, mrOk);
  EXPECT_TRUE(out.Started);
  EXPECT_FALSE(out.Abandoned);
  EXPECT_EQ(out.ExitCode, 0);
  EXPECT_EQ(LaunchResultCode, LaunchStarted);
  EXPECT_EQ(ReadLog(log), (Lines{"cwd=" + dir + "base dir", "<my file.txt>", "<$(touch>", "<pwned)>", "<a;b>", "<>"}));
  // Had a shell expanded the text, touch would have created this file in the child's working
  // directory.
  EXPECT_FALSE(FileExists(dir + "base dir/pwned"));
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Внешний процесс завершен!"});
}

// A process waited for that ends with a failure status is a warning with the status; a hidden one
// (whose output nobody saw) adds the last lines it wrote, blank ones left out.
TEST_F(LauncherTest, AFailureStatusIsAWarningWithTheLastLinesOfAHiddenProcess) {
  const std::string failing = dir + "failing";
  // The script writes twelve numbered lines, each followed by a blank one, then one line to the
  // error stream, and ends with status 3. That gives thirteen non-blank lines, more than the
  // warning quotes.
  ASSERT_TRUE(WriteLoggingScript(failing, log,
                                 "i=0; while [ $i -lt 12 ]; do i=$((i+1)); echo \"line $i\"; echo; done\n"
                                 "echo 'no archive' >&2; exit 3"));
  std::string lines;
  for (int i = 4; i <= 12; ++i) lines += "\r\nline " + std::to_string(i);
  const struct {
    // Mode 1 is the hidden start, whose warning quotes the output; with mode 0 the status stands
    // alone.
    int showMode;
    std::string message;
  } cases[] = {
      {1, "Внешний процесс завершен с кодом ошибки: 3\r\nПоследние строки вывода процесса:" + lines + "\r\nno archive"},
      {0, "Внешний процесс завершен с кодом ошибки: 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.showMode);
    TestUi().Clear();
    TLaunchRequest rq = Typed(failing, "", "", "20");
    rq.ShowMode = c.showMode;
    const TLaunchOutcome out = RunExternalProcess(rq);
    EXPECT_EQ(out.ModalResult, mrOk);
    EXPECT_EQ(out.ExitCode, 3);
    // Whole records are collected instead of using Texts, because the kind of message is checked
    // as well as its wording.
    std::vector<UiRecord> shown;
    for (const UiRecord& r : TestUi().records)
      if (r.what == "message") shown.push_back(r);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, static_cast<int>(MsgKind::Warning));
    EXPECT_EQ(shown[0].text, c.message);
  }
}

TEST_F(LauncherTest, WithoutATimeThereIsNoWaitAndTheEndIsReportedAtOnce) {
  const TLaunchOutcome out = RunExternalProcess(Typed(script, "x"));
  EXPECT_EQ(out.ModalResult, mrOk);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Внешний процесс завершен!"});
  // Two log lines are the working directory and the single argument x. The closing message was
  // checked before this wait, so it cannot depend on the child having ended.
  EXPECT_EQ(LogOf(out).size(), 2u);
}

TEST_F(LauncherTest, FailedStartsReportTheErrorTable) {
  // One plain file serves two cases. Started itself, it lacks the execute permission and gives
  // code 5; used as if it were a directory, in data.txt/x, it gives code 3. A name that does not
  // exist gives code 2.
  ASSERT_TRUE(WriteFileAtomic(dir + "data.txt", "no program"));
  const struct {
    std::string name, params, catalog;
    int code;
    std::string message;
  } cases[] = {
      {dir + "missing.exe", "-v", "", 2,
       "Ошибка выполнения внешнего процесса: 2\r\nНе найден файл\r\nдля приложения " + dir + "missing.exe -v"},
      {dir + "missing", "", "", 2, "Ошибка выполнения внешнего процесса: 2\r\nНе найден файл\r\nдля приложения " + dir + "missing"},
      {dir + "data.txt", "", "", 5, "Ошибка выполнения внешнего процесса: 5\r\nОшибка защиты"},
      {dir + "data.txt/x", "", "", 3,
       "Ошибка выполнения внешнего процесса: 3\r\nНе найден путь\r\nдля приложения " + dir + "data.txt/x"},
  };
  for (const auto& c : cases) {
    TestUi().Clear();
    const TLaunchOutcome out = RunExternalProcess(Typed(c.name, c.params, c.catalog));
    // A failed start asks for a retry, unlike a refusal before the start, which returns mrNone.
    // The message for code 2 repeats the parameters after the name, while the one for code 5 names
    // no application.
    EXPECT_EQ(out.ModalResult, mrRetry) << c.name;
    EXPECT_FALSE(out.Started);
    EXPECT_EQ(LaunchResultCode, c.code) << c.name;
    EXPECT_EQ(TestUi().Texts("message"), Lines{c.message}) << c.name;
  }
}

TEST_F(LauncherTest, ABasePathThatCannotBeEnteredStartsNothing) {
  const TLaunchOutcome out = RunExternalProcess(Typed(script, "x", dir + "no such dir"));
  EXPECT_EQ(out.ModalResult, mrRetry);
  EXPECT_FALSE(out.Started);
  const Lines shown = TestUi().Texts("message");
  ASSERT_EQ(shown.size(), 1u);
  // A bad base path is reported as an input/output error with the path, not through the
  // launch-error table. The check covers the beginning of the message and the path, and leaves the
  // error number open.
  EXPECT_EQ(shown[0].rfind("Ошибка ввода/вывода N", 0), 0u);
  EXPECT_NE(shown[0].find(dir + "no such dir"), std::string::npos);
  EXPECT_TRUE(ReadLog(log).empty());
}

TEST_F(LauncherTest, UnderAScriptAFailureStopsTheScript) {
  // With a script running, the same missing program that gives mrRetry in a manual start must give
  // mrAbort and request a stop, since nobody is there to correct the name.
  ScriptRunning = true;
  WriteScriptProtocol("test.scr", true);
  const TLaunchOutcome out = RunExternalProcess(Typed(dir + "missing.exe"));
  EXPECT_EQ(out.ModalResult, mrAbort);
  EXPECT_TRUE(ScriptStopRequest);
  // The failure stops the script but leaves the protocol switched on, and the error text must have
  // reached the protocol file.
  EXPECT_TRUE(ScriptProtocolOn);
  std::string protocol;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("_protscr.txt"), protocol));
  EXPECT_NE(protocol.find("Ошибка выполнения внешнего процесса: 2"), std::string::npos);

  // A start that succeeds under a script shows no closing message.
  ScriptStopRequest = false;
  TestUi().Clear();
  EXPECT_EQ(RunExternalProcess(Typed(script, "", "", "50")).ModalResult, mrOk);
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST_F(LauncherTest, RefusalsBeforeAStartLeaveTheWindowOpen) {
  // The configured terminal command points to a program that does not exist, so the refusal comes
  // from looking up the Linux command behind the item, not from the item's own name.
  SetIni("AppNortonCommander", dir + "no-terminal -e mc");
  TLaunchRequest norton;
  norton.Item = ItemNortonCommander;
  norton.ItemText = "Norton Commander";
  norton.Name = LaunchItemDefaults(ItemNortonCommander).Name;
  TLaunchRequest picked;
  picked.Item = ItemPickInDialog;
  picked.ItemText = "Выбор в диалоге (DblClick)";
  picked.Name = dir + "nothing here";
  const struct {
    TLaunchRequest request;
    std::string message;
  } cases[] = {
      {Typed("   "), "Не задано имя внешнего процесса"},
      {norton, "Не найден exe-файл приложения \r\nNorton Commander"},
      {picked, "Не найден exe-файл приложения \r\nВыбор в диалоге (DblClick)"},
      {Typed(script, "", "", "12a"), "Время работы процесса задается числом миллисекунд"},
  };
  for (const auto& c : cases) {
    TestUi().Clear();
    const TLaunchOutcome out = RunExternalProcess(c.request);
    // mrNone marks a request turned down before any start. The message shows the item's caption
    // rather than its Name, as the picked case proves: its Name is a path, yet the caption
    // appears.
    EXPECT_EQ(out.ModalResult, mrNone) << c.message;
    EXPECT_EQ(TestUi().Texts("message"), Lines{c.message});
  }
  EXPECT_EQ(LaunchResultCode, 0);
  // The case with the time "12a" names a script that could run, so an empty log shows that the
  // time is checked before the process is started.
  EXPECT_TRUE(ReadLog(log).empty());
}

TEST_F(LauncherTest, NamedApplicationsStartTheirLinuxCommands) {
  // The setting is read as a command line, so the script path is quoted to stay one argument even
  // if the temporary directory has a space in it.
  SetIni("AppExcel", QuoteArgument(script) + " --calc");
  SetIni("AppWinWord", QuoteArgument(script) + " --writer");
  SetIni("AppNortonCommander", QuoteArgument(script) + " -e mc");
  const struct {
    TLaunchRequest request;
    Lines log;
  } cases[] = {
      // The spreadsheet gets its workbook; a start through the shell is never waited for.
      {Typed("Excel", "\"book 1.xlsx\"", dir + "base dir", "100"),
       {"cwd=" + dir + "base dir", "<--calc>", "<book 1.xlsx>"}},
      // The word processor starts empty, in the program's own directory.
      {Typed("WinWord", "x.doc", dir + "base dir"), {"cwd=" + fs::current_path().string(), "<--writer>"}},
      {Typed("Norton Commander"), {"cwd=" + fs::current_path().string(), "<-e>", "<mc>"}},
  };
  for (const auto& c : cases) {
    TestUi().Clear();
    // Removing the log keeps a case from passing on lines left by the one before it.
    fs::remove(log);
    TLaunchRequest r = c.request;
    // Excel and WinWord are recognised by name with index -1, while this request also carries its
    // item number.
    if (r.Name == "Norton Commander") r.Item = ItemNortonCommander;
    const TLaunchOutcome out = RunExternalProcess(r);
    EXPECT_EQ(out.ModalResult, mrOk) << r.Name;
    // A start through the shell leaves a code of its own, different from the LaunchStarted of a
    // direct start. Even the Excel case with a time of 100 shows no closing message, so LogOf has
    // to do the waiting.
    EXPECT_EQ(LaunchResultCode, ShellStartDone) << r.Name;
    EXPECT_EQ(LogOf(out), c.log) << r.Name;
    EXPECT_TRUE(TestUi().Texts("message").empty()) << r.Name;
  }
}

TEST_F(LauncherTest, ADocumentStartsWithItsAssociatedProgram) {
  ASSERT_TRUE(WriteFileAtomic(dir + "base dir/a.txt", "text\n"));
  std::string seenDoc, seenBase;
  AssociationLookup = [&](const std::string& doc, const std::string& base) {
    seenDoc = doc;
    seenBase = base;
    TAssociation a;
    a.Code = AssociationFound;
    a.Command = {script, "--open"};
    // The position in Command where the document goes. With 1, the other parameters and then the
    // document are inserted right after the program, ahead of --open, so the child gets -x, a.txt,
    // --open.
    a.FileArg = 1;
    return a;
  };
  const TLaunchOutcome out = RunExternalProcess(Typed("notepad", "a.txt -x", dir + "base dir", "100"));
  EXPECT_EQ(out.ModalResult, mrOk);
  EXPECT_EQ(seenDoc, "a.txt");
  EXPECT_EQ(seenBase, dir + "base dir");
  // The document reaches the program, after the other parameters.
  EXPECT_EQ(ReadLog(log), (Lines{"cwd=" + dir + "base dir", "<-x>", "<a.txt>", "<--open>"}));

  // An association left at its defaults counts as none found and becomes code 31. The message then
  // names the document, not the typed "notepad".
  AssociationLookup = [](const std::string&, const std::string&) { return TAssociation{}; };
  TestUi().Clear();
  EXPECT_EQ(RunExternalProcess(Typed("notepad", "a.txt -x")).ModalResult, mrRetry);
  EXPECT_EQ(LaunchResultCode, 31);
  EXPECT_EQ(TestUi().Texts("message"),
            Lines{"Ошибка выполнения внешнего процесса: 31\r\nНет приложения, связанного с файлом\r\nв процессе a.txt"});
}

TEST_F(LauncherTest, TheDesktopsDefaultProgramOpensTheDocument) {
  // This test leaves AssociationLookup alone, so the real lookup runs against a private set of
  // desktop files: mimeapps.list maps text/plain to stand.desktop, whose Exec line starts the
  // script.
  fs::create_directories(dir + "xdg/config");
  fs::create_directories(dir + "xdg/data/applications");
  ASSERT_TRUE(WriteFileAtomic(dir + "xdg/config/mimeapps.list", "[Default Applications]\ntext/plain=stand.desktop\n"));
  ASSERT_TRUE(WriteFileAtomic(dir + "xdg/data/applications/stand.desktop",
                              "[Desktop Entry]\nType=Application\nExec=\"" + script + "\" --view %U\n"));
  ASSERT_TRUE(WriteFileAtomic(dir + "base dir/notes.txt", "text\n"));
  ScopedEnv a("XDG_CONFIG_HOME", dir + "xdg/config");
  // Pointing the system-wide configuration at a directory that does not exist keeps the defaults
  // of the machine running the test out of the result.
  ScopedEnv b("XDG_CONFIG_DIRS", dir + "xdg/none");
  ScopedEnv c("XDG_DATA_HOME", dir + "xdg/data");
  ScopedEnv d("XDG_CURRENT_DESKTOP", "");
  const TLaunchOutcome out = RunExternalProcess(Typed("viewer", "notes.txt -x", dir + "base dir", "100"));
  EXPECT_EQ(out.ModalResult, mrOk);
  // The document takes the place of %U and arrives as the plain name, not as a URL. The remaining
  // parameter -x goes in just before it, after --view.
  EXPECT_EQ(ReadLog(log), (Lines{"cwd=" + dir + "base dir", "<--view>", "<-x>", "<notes.txt>"}));

  TestUi().Clear();
  // A document that is missing from the base directory fails with code 2 and its own name, before
  // any program is started for it.
  EXPECT_EQ(RunExternalProcess(Typed("viewer", "gone.txt", dir + "base dir")).ModalResult, mrRetry);
  EXPECT_EQ(TestUi().Texts("message"),
            Lines{"Ошибка выполнения внешнего процесса: 2\r\nНе найден файл\r\nдля приложения gone.txt"});
}

TEST_F(LauncherTest, TheEMailItems) {
  TLaunchRequest local;
  local.Item = ItemLocalEmail;
  local.Name = "Local Email";
  // With no window hook installed the item reports that the window is unavailable. Once the hook
  // is set, the same request calls it, and both ways return mrNone because no process starts.
  EXPECT_EQ(RunExternalProcess(local).ModalResult, mrNone);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Окно отправки электронной почты недоступно"});

  int opened = 0;
  OpenEMailWindow = [&] { ++opened; };
  TestUi().Clear();
  EXPECT_EQ(RunExternalProcess(local).ModalResult, mrNone);
  EXPECT_EQ(opened, 1);

  SetIni(MailProgramKey, dir + "no-mail-program");
  TLaunchRequest mail;
  mail.Item = ItemOutlookExpress;
  mail.Name = LaunchItemDefaults(ItemOutlookExpress).Name;
  EXPECT_EQ(mail.Name, dir + "no-mail-program");
  // Two runs with a missing mail program use these answers in turn: Yes opens the local window, No
  // does nothing. The counter therefore goes from 1 to 2 and stays there, although the question
  // was asked twice.
  TestUi().answers = {UiAnswer::Yes, UiAnswer::No};
  EXPECT_EQ(RunExternalProcess(mail).ModalResult, mrNone);
  EXPECT_EQ(RunExternalProcess(mail).ModalResult, mrNone);
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(TestUi().Texts("ask"),
            Lines(2, "Не найден exe-файл приложения Outlook Express\r\nОсуществить местную отправку почтового сообщения?"));
  EXPECT_EQ(LaunchResultCode, 0);

  // With the mail program there, item 7 starts it.
  SetIni(MailProgramKey, script);
  // The name has to be fetched again, because the request still holds the missing path that the
  // settings gave earlier.
  mail.Name = LaunchItemDefaults(ItemOutlookExpress).Name;
  // One log line is the working directory alone: the mail program is started without arguments.
  EXPECT_EQ(LogOf(RunExternalProcess(mail)).size(), 1u);
}

TEST_F(LauncherTest, EscDuringTheWait) {
  const std::string slow = dir + "slow";
  // exec replaces the shell with sleep, so the returned process id is that of sleep itself and the
  // kill below leaves nothing running. Thirty seconds outlast the wait by far.
  ASSERT_TRUE(WriteLoggingScript(slow, log, "exec sleep 30"));
  // The test UI reports Esc at the second check, so the wait has begun before it is given up.
  TestUi().escAfter = 2;
  TLaunchOutcome out = RunExternalProcess(Typed(slow, "", "", "100"));
  EXPECT_EQ(out.ModalResult, mrOk);
  // Giving up the wait still counts as a successful start, so mrOk alone cannot tell it from a
  // normal end; this flag does. The process runs on and must be killed here.
  EXPECT_TRUE(out.Abandoned);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Внешний процесс продолжает работу без ожидания"});
  kill(out.Pid, SIGKILL);

  TestUi().Clear();
  // Under a script, as a replay starts it: with its protocol, which the stop is written into.
  ScriptRunning = true;
  WriteScriptProtocol("script.txt", true);
  TestUi().escAfter = 2;
  out = RunExternalProcess(Typed(slow, "", "", "100"));
  // In a script, Esc during the wait stops the whole script as well, so the result changes from
  // mrOk to mrAbort and the message speaks of the script.
  EXPECT_EQ(out.ModalResult, mrAbort);
  EXPECT_TRUE(ScriptStopRequest);
  EXPECT_EQ(TestUi().Texts("message"), Lines{"Выполнение сценария прервано по Esc"});
  kill(out.Pid, SIGKILL);
}

TEST_F(LauncherTest, ASuccessfulStartIsRecordedIntoTheScript) {
  std::vector<TLaunchRequest> recorded;
  // The hook keeps a copy of each recorded request, so the test can change or reuse its own
  // afterwards.
  RecordLaunchScript = [&](const TLaunchRequest& r) { recorded.push_back(r); };
  ScriptRecording = true;
  RunExternalProcess(Typed(dir + "missing.exe"));
  // Recording follows a successful start. The missing program leaves no block, so a replay would
  // not repeat a start that never worked.
  EXPECT_TRUE(recorded.empty());
  TLaunchRequest r = Typed(script, "a b", dir + "base dir", "50");
  r.ShowMode = 3;
  r.FilePath = true;
  RunExternalProcess(r);
  ASSERT_EQ(recorded.size(), 1u);
  // The numbers 1 to 7 in these lines are the ones SetLaunchScriptParam takes when a script is
  // read back, so changing one side breaks the replay of existing scripts.
  EXPECT_EQ(LaunchScriptLines(recorded[0]),
            (Lines{"[ЗАПУСК ВНЕШНЕГО ПРОЦЕССА]", "/1/имя внешнего процесса: " + script,
                   "/2/источник выбора процесса (индекс): -1", "/3/параметры командной строки: a b",
                   "/4/путь доступа: " + dir + "base dir", "/5/добавить параметр (признак): 1",
                   "/6/режим открытия внешнего процесса (индекс): 3", "/7/время внешнего процесса: 50",
                   ">ВНЕШНИЙ ПРОЦЕСС"}));
}

TEST(LaunchScript, ParameterLinesOfTheBlock) {
  TLaunchRequest r;
  const struct {
    int number;
    const char* value;
    // Whether the line is accepted. The three refused ones, an unknown number 8 and two modes or
    // indexes that are no numbers, stand at the end, so the checks below also prove that a refused
    // line leaves the earlier value: Item stays -1 and ShowMode stays 2.
    bool ok;
  } lines[] = {{1, "/usr/bin/x", true}, {2, "-1", true}, {3, "\"a b\" c", true}, {4, "/tmp", true},
               {5, "1", true},          {6, "2", true},  {7, "500", true},        {8, "x", false},
               {2, "two", false},       {6, "", false}};
  for (const auto& l : lines) EXPECT_EQ(SetLaunchScriptParam(r, l.number, l.value), l.ok) << l.number;
  EXPECT_EQ(r.Name, "/usr/bin/x");
  EXPECT_EQ(r.Item, -1);
  EXPECT_EQ(r.Params, "\"a b\" c");
  EXPECT_EQ(r.Catalog, "/tmp");
  EXPECT_TRUE(r.FilePath);
  EXPECT_EQ(r.ShowMode, 2);
  EXPECT_EQ(r.Time, "500");
  // The flag is set by exactly "1". The value "11" does not count as set, and it clears the flag
  // instead of leaving the earlier true.
  SetLaunchScriptParam(r, 5, "11");
  EXPECT_FALSE(r.FilePath);
}

TEST(LaunchErrorTable, TextsAndMessages) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {0, "Испорчен выполняемый файл\r\nдля приложения app"},
      {2, "Не найден файл\r\nдля приложения app"},
      {8, "Недостаточно памяти для запуска\r\nприложения app"},
      {12, "Приложение app\r\nдля другой операционной системы"},
      {30, "Трансакциия DDE не может быть выполнена,\r\n т.к. выполняется другая DDE"},
      {31, "Нет приложения, связанного с файлом\r\nв процессе app"},
      {32, "Не найдена библиотека DLL"},
      {1, ""},
      {33, ""},
      {1026, ""},
  };
  // Codes outside the table, such as 1, 33 and 1026, give an empty text. Codes above 1000 come
  // from system errors without an entry of their own: 1026 is 1000 plus error number 26.
  for (const auto& c : cases) EXPECT_EQ(LaunchErrorText(c.code, "app"), c.text) << c.code;
  // Without a table text the message ends after the number, with no trailing line break.
  EXPECT_EQ(LaunchFailureMessage(1026, "app"), "Ошибка выполнения внешнего процесса: 1026");
  // In the English interface the heading is translated through the glossary, and the message ends
  // with the number: the Russian explanation for code 2 is not added.
  InterfaceLang = "EN";
  InterfaceGlossary.Add("Ошибка выполнения внешнего процесса: =External process error: ");
  EXPECT_EQ(LaunchFailureMessage(2, "app"), "External process error: 2");
}

TEST_F(LauncherTest, ItemDefaultsAndTheMapInTheSettings) {
  // Item 6 takes its name from this setting, while item 7, whose key is not set here, falls back
  // to the built-in mail program.
  SetIni("WinRarPath", "/opt/arch/rar");
  const struct {
    int item;
    std::string name;
    bool modeAndTime;
    int paramGroups;
  } cases[] = {
      {0, "", true, 1},           {1, "WinWord", false, 1},     {2, "Excel", false, 1},
      {3, "DOS Command", false, 1}, {4, "Norton Commander", false, 1}, {5, "Iexplore", false, -1},
      {6, "/opt/arch/rar", true, 1}, {7, MailProgramDefault, false, 0}, {8, "Local Email", false, 0},
  };
  for (const auto& c : cases) {
    const TItemDefaults d = LaunchItemDefaults(c.item);
    EXPECT_TRUE(d.Known);
    EXPECT_EQ(d.Name, c.name) << c.item;
    EXPECT_TRUE(d.Params.empty() && d.Catalog.empty()) << c.item;
    EXPECT_EQ(d.ModeAndTime, c.modeAndTime) << c.item;
    EXPECT_EQ(d.ParamGroups, c.paramGroups) << c.item;
  }
  EXPECT_FALSE(LaunchItemDefaults(-1).Known);

  EXPECT_EQ(NamedAppCommand("Excel"), "libreoffice --calc");
  EXPECT_EQ(NamedAppCommand("excel"), "");  // names are told apart by case
  SetIni("AppExcel", "gnumeric");
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    // Fills in the keys that are absent and leaves present ones alone: AppExcel was set above and
    // keeps its value, while AppWinWord gets the default.
    WriteLaunchDefaults(ini);
  }
  TIniFile ini(ProgramFile("Korvix.ini"));
  EXPECT_EQ(ini.ReadString(CallWinExecSection, "AppExcel", ""), "gnumeric");  // the user's value stays
  EXPECT_EQ(ini.ReadString(CallWinExecSection, "AppWinWord", ""), "libreoffice --writer");
  EXPECT_EQ(ini.ReadString(CallWinExecSection, "AppOutlookExpress", ""), MailProgramDefault);
}

TEST(PickedParameters, FilesAndDirectoriesRelativeToTheBase) {
  const auto yes = [] { return true; };
  const auto no = [] { return false; };
  const struct {
    const char* what;
    TParamPick now;
    // An empty file means that the directory itself was picked.
    std::string dir, file;
    bool fromBase;
    // Stands for the user's reply on replacing the base path. It has no effect where there is
    // nothing to decide: in "file, no base" the reply is yes, yet the base stays empty and the
    // full path is added.
    std::function<bool()> answer;
    TParamPick result;
  } cases[] = {
      {"file, from base, no base", {"-v", ""}, "/d/sub", "/d/sub/a.txt", true, no, {"-v a.txt", "/d/sub/"}},
      {"file, from base, inside", {"", "/d"}, "/d/sub", "/d/sub/my a.txt", true, no, {"\"sub/my a.txt\"", "/d"}},
      {"file, from base, outside", {"", "/e"}, "/d/sub", "/d/sub/a.txt", true, no, {"/d/sub/a.txt", "/e"}},
      {"file, replace base", {"x", "/e"}, "/d", "/d/a.txt", false, yes, {"x a.txt", "/d/"}},
      {"file, keep base", {"x", "/e"}, "/d", "/d/a.txt", false, no, {"x /d/a.txt", "/e"}},
      {"file, no base", {"", ""}, "/d", "/d/a.txt", false, yes, {"/d/a.txt", ""}},
      {"dir, from base, no base", {"p", ""}, "/d/sub", "", true, no, {"p", "/d/sub/"}},
      {"dir, replace base", {"p", "/d"}, "/d/sub", "", true, yes, {"p", "/d/sub/"}},
      {"dir, keep base, inside", {"p", "/d/"}, "/d/sub x", "", true, no, {"p \"sub x/\"", "/d/"}},
      {"dir, keep base, outside", {"p", "/e"}, "/d", "", true, no, {"p /d/", "/e"}},
      {"dir, not from base", {"", "/e"}, "/d", "", false, yes, {"/d/", "/e"}},
  };
  for (const auto& c : cases) {
    // Two traces: with base /d, picking /d/sub/my a.txt adds "sub/my a.txt", quoted for its space,
    // and keeps the base. With base /e and the reply yes, picking /d/a.txt moves the base to /d/
    // and adds just a.txt. A path outside a base that is kept is added in full.
    const TParamPick r = AddPickedParam(c.now, c.dir, c.file, c.fromBase, c.answer);
    EXPECT_EQ(r.Params, c.result.Params) << c.what;
    EXPECT_EQ(r.Base, c.result.Base) << c.what;
  }
}

}  // namespace
