#pragma once
// The built program started as a batch job replays a script: "korvix ALL <script>" with the
// given program folder (also the working directory), the offscreen display and the program's own
// UI port. It ends by itself with the status of the replay.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <filesystem>
#include <string>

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
