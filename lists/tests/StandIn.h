#pragma once
// Stand-in programs for the launcher and archiver tests: small shell scripts that log their
// current directory and each argument they were given, one line each, so a test can check
// exactly what a started program received.
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"

// A temporary folder (ASCII path) with a trailing "/".
inline std::string TempFolder(const QTemporaryDir& dir) { return dir.path().toStdString() + "/"; }

// Writes an executable script at path that appends "cwd=" + its directory and then "<" + each
// argument + ">" to logFile, then runs the extra shell lines (exit codes, sleeps).
inline bool WriteLoggingScript(const std::string& path, const std::string& logFile, const std::string& extra = "") {
  const std::string text = "#!/bin/sh\n{ printf 'cwd=%s\\n' \"$(pwd)\"; for a in \"$@\"; do printf '<%s>\\n' \"$a\"; done; } >> '" +
                           logFile + "'\n" + extra + "\n";
  return WriteFileAtomic(path, text) && chmod(path.c_str(), 0755) == 0;
}

// The lines of a log (the arguments arrive in UTF-8 and come back in Windows-1251).
inline std::vector<std::string> ReadLog(const std::string& logFile) {
  std::string bytes, cp1251;
  if (!ReadWholeFile(logFile, bytes)) return {};
  if (!Utf8ToCp1251(bytes, cp1251)) return {"<not Windows-1251>"};
  return SplitLines(cp1251);
}

// Waits for a started process to end (the test's own wait, not the launcher's).
inline int WaitChild(int pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A test with a folder of its own holding the stand-in program "stand in" (its log "log.txt")
// and the folder "base dir", and without settings left by an earlier test.
class StandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")));
    dir = TempFolder(tmp);
    log = dir + "log.txt";
    script = dir + "stand in";
    ASSERT_TRUE(WriteLoggingScript(script, log));
    std::filesystem::create_directories(dir + "base dir");
  }
  QTemporaryDir tmp;
  std::string dir, log, script;
};
