#pragma once
// The program a test starts runs under the file guard (foundation/testing/FileGuard.cpp): a call
// that creates, truncates, renames or removes a file outside the door ends it with status 86 and
// the call's backtrace on its standard error, which the test shows.
#include <QProcessEnvironment>
#include <QString>

inline void UnderTheFileGuard(QProcessEnvironment& env) {
  env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KORVIX_FILE_GUARD));
}
