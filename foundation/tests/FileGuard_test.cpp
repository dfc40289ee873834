// The file guard (foundation/testing/FileGuard.cpp) as a test program has it: each case runs this
// program again, alone, and makes one call with the program's code on its stack (the list of the
// files in use calls the case back), or with the test's alone; the guard ends the program with
// status 86 and its message where the call is the program's and outside the door, and lets it be
// otherwise. A name is judged as what it leads to, not as it is spelt.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/testing/TestsHand.h"

namespace {

namespace fs = std::filesystem;

// How a case makes its call.
enum class TWho {
  Program,       // the program's code calls the case back
  Test,          // the test's own code, nothing of the program's on the stack
  TestsHand,     // the program calls back, the test's own hand holds its mark
};

struct TGuardCase {
  const char* name;
  TWho who;
  bool ends;  // the guard ends the program
};
// The folders the cases see: $HOME (its .cache the desktop's caches) and the program folder; a
// name made per case from them.
const TGuardCase kCases[] = {
    {"a new file in the program folder", TWho::Program, true},
    {"a new file in the memory file system /dev/shm", TWho::Program, true},
    {"/dev/.. and a name", TWho::Program, true},
    {"~/.cache/.. and a name", TWho::Program, true},
    {"a link in ~/.cache that leads out of it", TWho::Program, true},
    {"a name that begins with the lock's", TWho::Program, true},
    {"/proc/self/fd/N of a file, emptied", TWho::Program, true},
    {"a rename out of ~/.cache", TWho::Program, true},
    {"a file removed", TWho::Program, true},
    {"a name in ~/.config that begins with Qt's settings'", TWho::Program, true},
    {"/dev/null", TWho::Program, false},
    {"Qt's dialogs' settings in ~/.config, saved", TWho::Program, false},
    {"a file in ~/.cache", TWho::Program, false},
    {"the program's lock", TWho::Program, false},
    {"an unnamed file in the program folder", TWho::Program, false},
    {"a file written through the door", TWho::Program, false},
    {"a new file in the program folder", TWho::Test, false},
    {"a file removed", TWho::Test, false},
    {"a new file in the program folder", TWho::TestsHand, false},
};

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The call of a case, in the program this test started.
void MakeTheCall(const std::string& name) {
  const std::string home = Env("HOME"), program = Env("KORVIX_HOME");
  auto create = [](const std::string& path) {
    if (FILE* f = std::fopen(path.c_str(), "w")) std::fclose(f);
  };
  if (name == "a new file in the program folder") {
    create(program + "/new.txt");
  } else if (name == "a new file in the memory file system /dev/shm") {
    const std::string shm = "/dev/shm/korvix-guard-" + std::to_string(::getpid());
    create(shm);
    ::unlink(shm.c_str());
  } else if (name == "/dev/.. and a name") {
    create("/dev/.." + program + "/new.txt");
  } else if (name == "~/.cache/.. and a name") {
    create(home + "/.cache/../new.txt");
  } else if (name == "a link in ~/.cache that leads out of it") {
    create(home + "/.cache/out");
  } else if (name == "a name that begins with the lock's") {
    create(program + "/Korvix.lock.txt");
  } else if (name == "/proc/self/fd/N of a file, emptied") {
    const int fd = ::open((program + "/kept.txt").c_str(), O_RDONLY);
    const int w = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_WRONLY | O_TRUNC);
    ::close(w);
    ::close(fd);
  } else if (name == "a rename out of ~/.cache") {
    std::rename((home + "/.cache/cached").c_str(), (program + "/taken.txt").c_str());
  } else if (name == "a file removed") {
    ::unlink((program + "/kept.txt").c_str());
  } else if (name == "a name in ~/.config that begins with Qt's settings'") {
    create(home + "/.config/QtProject.conf.old");
  } else if (name == "Qt's dialogs' settings in ~/.config, saved") {
    create(home + "/.config/QtProject.conf.lock");
    create(home + "/.config/QtProject.conf.Ab12Cd");
    std::rename((home + "/.config/QtProject.conf.Ab12Cd").c_str(), (home + "/.config/QtProject.conf").c_str());
    ::unlink((home + "/.config/QtProject.conf.lock").c_str());
  } else if (name == "/dev/null") {
    create("/dev/null");
  } else if (name == "a file in ~/.cache") {
    create(home + "/.cache/fontconfig-like");
  } else if (name == "the program's lock") {
    create(program + "/Korvix.lock");
    ::unlink((program + "/Korvix.lock").c_str());
  } else if (name == "an unnamed file in the program folder") {
    const int fd = ::open(program.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd >= 0) {
      const int again = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_WRONLY | O_TRUNC);
      ::close(again);
      ::close(fd);
    }
  } else if (name == "a file written through the door") {
    EXPECT_TRUE(WriteFileAtomic(program + "/kept.txt", "new"));
  } else {
    ADD_FAILURE() << "no such case: " << name;
  }
}

// The case the program was started for (KORVIX_GUARD_CASE, its number in kCases).
TEST(FileGuardCase, DISABLED_OneCall) {
  const std::string number = Env("KORVIX_GUARD_CASE");
  ASSERT_FALSE(number.empty());
  const TGuardCase& c = kCases[std::stoi(number)];
  const std::string program = Env("KORVIX_HOME");
  // The test's own fixtures: a file to empty, remove or rename over, and the cache's own.
  if (FILE* f = std::fopen((program + "/kept.txt").c_str(), "w")) std::fclose(f);
  if (c.who == TWho::Test) {
    MakeTheCall(c.name);
    return;
  }
  TFilesInUseEntry entry([&c] {
    if (c.who == TWho::TestsHand) {
      const TByTheTestsHand hand;
      MakeTheCall(c.name);
    } else {
      MakeTheCall(c.name);
    }
    return std::vector<std::string>{};
  });
  (void)FilesInUse();
}

TEST(FileGuard, EndsTheProgramsCallsOutsideTheDoorAndLetsTheTestsBe) {
  QTemporaryDir dir;
  const std::string home = dir.path().toStdString() + "/home";
  fs::create_directories(home + "/.cache");
  fs::create_directories(home + "/.config");
  fs::create_symlink(dir.path().toStdString() + "/outside.txt", home + "/.cache/out");
  if (FILE* f = std::fopen((home + "/.cache/cached").c_str(), "w")) std::fclose(f);
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const TGuardCase& c = kCases[i];
    const char* who = c.who == TWho::Program ? "the program" : c.who == TWho::Test ? "the test" : "the test's hand";
    SCOPED_TRACE(std::string(c.name) + " by " + who);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), QString::fromStdString(home));
    env.remove(QStringLiteral("XDG_CACHE_HOME"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.remove(QStringLiteral("KORVIX_HOME_KEEP"));
    env.insert(QStringLiteral("KORVIX_GUARD_CASE"), QString::number(i));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=FileGuardCase.*")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const std::string out = p.readAllStandardError().toStdString() + p.readAllStandardOutput().toStdString();
    if (c.ends) {
      EXPECT_EQ(p.exitCode(), 86) << out;
      EXPECT_NE(out.find("outside the file door"), std::string::npos) << out;
      EXPECT_NE(out.find("korvix file guard: in FileGuardCase.DISABLED_OneCall"), std::string::npos) << out;
    } else {
      EXPECT_EQ(p.exitCode(), 0) << out;
    }
  }
  EXPECT_FALSE(fs::exists(dir.path().toStdString() + "/outside.txt")) << "a link's file made outside the door";
}

}  // namespace
