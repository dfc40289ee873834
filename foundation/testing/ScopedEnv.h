#pragma once
// Sets an environment variable for the life of the object, then puts back the old value (or
// removes the variable when it was not set). The program folder is looked up again both times,
// since KORVIX_HOME may be the variable changed.
#include <cstdlib>
#include <string>

#include "foundation/ProgramFolder.h"

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value.c_str(), 1);
    ResetProgramDirForTests();
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
    ResetProgramDirForTests();
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};
