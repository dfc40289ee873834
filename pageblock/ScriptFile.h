#pragma once
// Reading the lines of a script file (the format is told in ScriptWriter.h): the kind of a line
// by its first characters after trimming, and the parts of headers, parameter lines, blocks,
// loops and commands, as a replay and the script windows take them.
#include <string>
#include <vector>

enum class ScriptLineKind {
  Empty,       // nothing but blanks
  Comment,     // "!" ...
  SkipStart,   // exactly "{": the lines up to the next "}" are not read
  SkipEnd,     // exactly "}"
  EndLine,     // "#[КОНЕЦ СЦЕНАРИЯ]": nothing after it is read
  Header,      // "#[" + operation + "] {" + n + "}"
  LoopHead,    // "#ЦИКЛ:" + label + "?" + value file
  LoopEnd,     // "#КОНЕЦ:" + label
  Block,       // "[" + block name + "]"
  Param,       // "/" + number + "/" + label + ": " + value
  Command,     // ">" + word [":" + arguments]
  Other,       // anything else: not read
};

ScriptLineKind ClassifyScriptLine(const std::string& line);

// The operation of a header: the text between "#[" and the first "]" of the trimmed line.
std::string ScriptHeaderOperation(const std::string& line);
// The name of a block: the trimmed line without its first and last character.
std::string ScriptBlockName(const std::string& line);

// A parameter line: the decimal number between the first and the second "/" and the value, the
// text after the first ":" trimmed. False when the number is not a decimal number.
bool ParseScriptParam(const std::string& line, int& number, std::string& value);

// A command line: the word between ">" and the first ":" and the arguments after that ":", each
// trimmed (a command without ":" has none).
struct TScriptCommand {
  std::string Word;
  std::string Args;
};
TScriptCommand ParseScriptCommand(const std::string& line);

// A loop line, trimmed: the label (between the first ":" and the first "?" of a head, after the
// first ":" of an end) and, of a head, the value file as written after the first "?".
struct TScriptLoopLine {
  std::string Label;
  std::string ValueFile;
};
TScriptLoopLine ParseScriptLoop(const std::string& line);
