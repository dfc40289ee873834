#pragma once
// What a tool of the system (sed, iconv, python3) makes of bytes: the tests set the program's
// results beside the tools a user would otherwise pick.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <string>

// The standard output of program run with args and input on its standard input, in the C locale
// (bytes are bytes); "<program failed>" when it could not run or ended with an error.
inline std::string ToolOutput(const QString& program, const QStringList& args, const std::string& input) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  p.setProcessEnvironment(env);
  p.start(program, args);
  if (!p.waitForStarted(60000)) return "<" + program.toStdString() + " failed>";
  p.write(QByteArray::fromStdString(input));
  p.closeWriteChannel();
  if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return "<" + program.toStdString() + " failed>";
  return p.readAllStandardOutput().toStdString();
}

// The bytes recoded by iconv from one of its code names to another.
inline std::string Iconv(const std::string& bytes, const char* from, const char* to) {
  return ToolOutput(QStringLiteral("iconv"),
                    {QStringLiteral("-f"), QString::fromLatin1(from), QStringLiteral("-t"), QString::fromLatin1(to)},
                    bytes);
}

// Every occurrence of what replaced by by, as sed's "s/what/by/g" makes it of the bytes; what
// and by are taken literally (their bytes passed as hexadecimal escapes).
inline std::string SedReplaceAll(const std::string& bytes, const std::string& what, const std::string& by) {
  auto escaped = [](const std::string& s) {
    std::string out;
    static const char* const hex = "0123456789abcdef";
    for (unsigned char c : s) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
    return out;
  };
  return ToolOutput(QStringLiteral("sed"),
                    {QStringLiteral("s/") + QString::fromLatin1(escaped(what)) + QStringLiteral("/") +
                     QString::fromLatin1(escaped(by)) + QStringLiteral("/g")},
                    bytes);
}

// The same by Python's bytes.replace.
inline std::string PythonReplaceAll(const std::string& bytes, const std::string& what, const std::string& by) {
  return ToolOutput(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"),
                     QStringLiteral("import sys\n"
                                    "w, b = (bytes.fromhex(a) for a in sys.argv[1:3])\n"
                                    "sys.stdout.buffer.write(sys.stdin.buffer.read().replace(w, b))\n"),
                     QString::fromLatin1(QByteArray::fromStdString(what).toHex()),
                     QString::fromLatin1(QByteArray::fromStdString(by).toHex())},
                    bytes);
}

// What perl makes of the bytes line by line ("perl -pe program"; a line runs to its LF, a lone CR
// is a character of it). The program's bytes above 127 (a Windows-1251 text's letters) are passed
// as hexadecimal escapes, which perl's patterns and replacements read as those bytes.
inline std::string PerlLines(const std::string& bytes, const std::string& program) {
  std::string ascii;
  static const char* const hex = "0123456789abcdef";
  for (unsigned char c : program) {
    if (c < 128) {
      ascii += static_cast<char>(c);
      continue;
    }
    ascii += "\\x";
    ascii += hex[c >> 4];
    ascii += hex[c & 15];
  }
  return ToolOutput(QStringLiteral("perl"), {QStringLiteral("-pe"), QString::fromLatin1(ascii)}, bytes);
}
