#pragma once
// The built program started as a batch job replays a script: "korvix ALL <script>" with the
// given program folder (also the working directory), the offscreen display and the program's own
// UI port. It ends by itself with the status of the replay.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QProcess>
#include <cerrno>
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "GuardedProgram.h"
#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"

// A file the replay reads, written with the folders it lies in (path in Windows-1251).
inline void Put(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(ToFsPath(path).parent_path());
  ASSERT_TRUE(WriteFileAtomic(path, bytes)) << path;
}

// A file's bytes; empty when there is none.
inline std::string Get(const std::string& path) {
  std::string bytes;
  ReadWholeFile(path, bytes);
  return bytes;
}

struct TCommandLineReplay {
  bool finished = false;  // within the time given (two minutes)
  int rc = -1;            // the exit status; -1 when it did not exit normally
  std::string err;        // standard error, UTF-8
};

// Starts "korvix ALL <script>" in p as a batch job over the program folder home, with the
// variables of more added to its environment.
inline void StartCommandLineScript(QProcess& p, const QString& home, const std::string& script,
                                   const QProcessEnvironment& more = QProcessEnvironment()) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("KORVIX_HOME"), home);
  env.insert(QStringLiteral("KORVIX_SPLASH_MS"), QStringLiteral("50"));
  env.remove(QStringLiteral("KORVIX_UI"));
  env.remove(QStringLiteral("KORVIX_TEST_QUIT_MS"));
  // What a replay moves to the desktop's trash stays with the test's own folder.
  env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/xdg"));
  env.insert(more);
  UnderTheFileGuard(env);
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(home);
  p.start(QStringLiteral(KORVIX_BIN_DIR "/korvix"), {QStringLiteral("ALL"), ToQt(script)});
}

inline TCommandLineReplay RunCommandLineScript(const QString& home, const std::string& script, int timeoutMs = 120000) {
  QProcess p;
  StartCommandLineScript(p, home, script);
  TCommandLineReplay r;
  if (!p.waitForStarted(10000)) return r;
  r.finished = p.waitForFinished(timeoutMs);
  if (!r.finished) {
    p.kill();
    p.waitForFinished();
  }
  r.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.err = p.readAllStandardError().toStdString();
  return r;
}

// Waits until a replay started with a stop point (KORVIX_TEST_STOP_AT_ITEM ...) has stopped itself
// there: true; false when it ended first (its end's status stays for QProcess to take).
inline bool StoppedItself(const QProcess& p) {
  siginfo_t info{};
  int r;
  while ((r = ::waitid(P_PID, static_cast<id_t>(p.processId()), &info, WSTOPPED | WEXITED | WNOWAIT)) != 0 &&
         errno == EINTR) {
  }
  return r == 0 && info.si_code == CLD_STOPPED;
}

// The script lines of a file operation by a list: the left list made from the files (dirs: the
// folders) of base with names relative to it, then the operation (">ПЕРЕПИСАТЬ", ">ПЕРЕМЕСТИТЬ")
// of that list based on base into out, structured by the base or flat.
inline std::vector<std::string> ListOperationLines(const std::string& base, const std::string& out, const std::string& command,
                                                   bool dirs, bool structured) {
  const std::string content = dirs ? "1" : "0";
  return {"#[СОЗДАНИЕ СПИСКОВ] {1}",
          "/1/источник списка (индекс): 0",
          "/2/входной (базовый) каталог: " + base,
          "/3/шаблоны входных файлов: *.*",
          "/4/искать в подкаталогах (признак): 0",
          "/5/неполный путь к файлу (признак): 1",
          "/6/левый список (признак): 1",
          "/7/правый список (признак): 0",
          "/8/новый список (признак): 1",
          "/9/добавить в список (признак): 0",
          "/10/содержимое списка (индекс): " + content,
          ">ПО ВХОДНОМУ КАТАЛОГУ",
          "#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {2}",
          "/1/тип операции (индекс): 0",
          "/2/входной (базовый) каталог: " + base,
          "/3/шаблоны входных файлов: *.*",
          "/4/базировать путь к файлу (признак): 1",
          "/5/выходной каталог: " + out,
          std::string("/8/создать структуру базы (признак): ") + (structured ? "1" : "0"),
          "/9/левый список (признак): 1",
          "/10/правый список (признак): 0",
          "/11/содержимое списка (индекс): " + content,
          command};
}
