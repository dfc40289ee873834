// The replay of a script's lines.
#include "pageblock/ScriptRun.h"

#include <QElapsedTimer>
#include <QThread>
#include <filesystem>

#include "context/LineRanges.h"
#include "foundation/EditRec.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/Fields.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/RunState.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/ScriptFile.h"
#include "pageblock/ScriptWriter.h"

namespace {

const char* const kLoopHead = "#ЦИКЛ:";
const char* const kLoopEnd = "#КОНЕЦ:";
const char* const kWrongLoop = "Ошибка в сценарии: неверный цикл ";

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

void ProtocolLine(const std::string& text) { WriteScriptProtocol(text, false); }

// The run's work file "ququ" of the program folder (a run on the clipboard writes it).
void RemoveProgramQuqu() { RemoveOwnFile(ProgramFile(kSystemRunWorkFile)); }

// Waits the given time while the window's events go on; Esc of a script ends the wait.
void Delay(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms && !ScriptStopRequest) {
    Ui().ProcessEvents();
    QThread::msleep(static_cast<unsigned long>(std::min<qint64>(10, ms - t.elapsed() > 0 ? ms - t.elapsed() : 0)));
  }
}

// One replay.
class TScriptReplay {
 public:
  TScriptReplay(const std::string& sender, std::vector<std::string> lines, TScriptHost& host)
      : sender_(sender), original_(lines), work_(std::move(lines)), host_(host) {}

  TScriptEnd Run();

 private:
  std::vector<TScriptLoop>& Loops() { return LangRun.ScriptLoopStack; }
  int Innermost() { return static_cast<int>(Loops().size()) - 1; }
  bool StopAsked() const { return ScriptStopRequest || (EDR && EDR->StopRequested); }

  // Restores the lines first..last from the text as handed in and substitutes the innermost
  // loop's references (written back only when write is set).
  void RestoreBody(size_t first, size_t last, bool write);
  void OpenLoop(size_t at, const std::string& line);
  void CloseLoop(size_t at, const std::string& line, size_t& next);
  // True at the end line "#[КОНЕЦ СЦЕНАРИЯ]".
  bool Section(size_t at, const std::string& line);
  void Block(const std::string& line);
  void Param(const std::string& line);
  void Command(const std::string& line);
  void RunHandler(const TScriptCommandDef& def, const TScriptCall& call);

  std::string sender_;
  const std::vector<std::string> original_;
  std::vector<std::string> work_;
  TScriptHost& host_;
  int section_ = ScriptSectionNone;
  int group_ = ScriptSectionNone;
  bool block_ = false;
  bool outdir_ = false;
  bool skip_ = false;
  std::string skipToEnd_;  // the number of the loop whose lines are passed over, as written
};

void TScriptReplay::RestoreBody(size_t first, size_t last, bool write) {
  if (Loops().empty()) return;
  const TScriptLoop& loop = Loops().back();
  CurrentListRow = loop.Current + 1;
  for (size_t k = first; k <= last && k < work_.size(); ++k) {
    work_[k] = original_[k];
    std::string t = Trim(work_[k]);
    SubstLoopRefs(Loops(), Innermost(), t);
    if (write && t != Trim(work_[k])) work_[k] = t;
  }
}

void TScriptReplay::OpenLoop(size_t at, const std::string& line) {
  const TScriptLoopLine head = ParseScriptLoop(line);
  std::string file = head.ValueFile;
  // A name that is no full path lies in the folder of the script.
  if (file.empty() || file[0] != '/') {
    const size_t slash = ScriptFileName.rfind('/');
    file = (slash == std::string::npos ? ProgramDir() : ScriptFileName.substr(0, slash + 1)) + file;
  }
  std::error_code ec;
  if (!FileExists(file)) {
    ReportScriptError(TranslateStr("Файл не существует") + "\r\n" + file);
    return;
  }
  int number = 0;
  if (!ParseIntText(head.Label, number)) {
    ReportScriptError(TranslateStr(kWrongLoop) + head.Label);
    return;
  }
  // A head without its end is a fault of the script, whatever its value file holds.
  const std::string end = kLoopEnd + std::to_string(number);
  size_t last = at;
  while (last < work_.size() && Trim(work_[last]) != end) ++last;
  if (last >= work_.size()) {
    ReportScriptError(TranslateStr(kWrongLoop) + std::to_string(number));
    return;
  }
  TScriptLoop loop;
  loop.Number = number;
  loop.FirstLine = static_cast<int>(at) + 1;
  const auto size = std::filesystem::file_size(ToFsPath(file), ec);
  if (!ec && size > 2) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) {
      ReportScriptError(TranslateStr("Файл не существует") + "\r\n" + file);
      return;
    }
    for (const std::string& v : SplitLines(bytes)) {
      const std::string t = Trim(v);
      if (!t.empty() && t[0] != '!') loop.Values.Add(v);
    }
  }
  // A value file of at most two bytes, or one with nothing but blank and comment lines: the loop's
  // lines are passed over up to its end.
  if (loop.Values.Empty()) {
    skipToEnd_ = head.Label;
    return;
  }
  Loops().push_back(std::move(loop));
  RestoreBody(at + 1, last, true);
}

void TScriptReplay::CloseLoop(size_t at, const std::string& line, size_t& next) {
  const TScriptLoopLine end = ParseScriptLoop(line);
  int number = 0;
  if (Loops().empty() || !ParseIntText(end.Label, number) || number != Loops().back().Number) {
    ReportScriptError(TranslateStr(kWrongLoop) + (Loops().empty() ? std::string() : std::to_string(Loops().back().Number)));
    return;
  }
  TScriptLoop& loop = Loops().back();
  if (loop.Current + 1 < loop.Values.Count()) {
    ++loop.Current;
    RestoreBody(static_cast<size_t>(loop.FirstLine), at, !ScriptStopRequest);
    next = static_cast<size_t>(loop.FirstLine);
    return;
  }
  Loops().pop_back();
}

bool TScriptReplay::Section(size_t at, const std::string& line) {
  const std::string op = ScriptHeaderOperation(line);
  block_ = false;
  if (op == "КОНЕЦ СЦЕНАРИЯ") return true;
  int kind = ScriptSectionNone;
  if (!ScriptSectionOfOperation(op, kind)) {
    ReportScriptError(TranslateStr("Ошибка в сценарии: неверная операция ") + "\r\n" + op);
    return false;
  }
  if (kind >= 0 && kind <= 2) {
    RemoveProgramQuqu();
  } else {
    // The operation gauge counts the command lines of the section.
    int commands = 0;
    for (size_t k = at + 1; k < work_.size(); ++k) {
      const std::string t = Trim(work_[k]);
      if (StartsWith(t, "#")) break;
      if (StartsWith(t, ">")) ++commands;
    }
    host_.PrepareOperationGauge(commands);
  }
  host_.ShowScriptLine(static_cast<int>(at) + 1);
  ProtocolLine("");
  ProtocolLine(line);
  section_ = group_ = kind;
  host_.ActivateSection(kind);
  return false;
}

void TScriptReplay::Block(const std::string& line) {
  const int group = ScriptBlockGroup(ScriptBlockName(line));
  if (group == 0) return;
  group_ = group;
  block_ = true;
  if (group == 1) outdir_ = true;
}

void TScriptReplay::Param(const std::string& line) {
  int number = 0;
  std::string value;
  if (!ParseScriptParam(line, number, value)) {
    ReportScriptError(TranslateStr("Ошибка в сценарии: неверное число ") + "\r\n" + line);
    return;
  }
  // The code page's run records its user code table after the block of the output-directory
  // options, which has no line 15: the line is the page's.
  if (block_ && group_ == 1 && section_ == 1 && number == 15) {
    ApplyScriptParam(sender_, value, number, false, section_, host_);
    return;
  }
  ApplyScriptParam(sender_, value, number, block_, group_, host_);
}

void TScriptReplay::Command(const std::string& line) {
  // A run of the page reads the output-directory options from its section of the settings.
  if (outdir_) SaveOutdirOptions(false);
  ProtocolLine(line);
  const TScriptCommand cmd = ParseScriptCommand(line);
  ScriptStepCodes.clear();
  TScriptCall call;
  call.Sender = sender_;
  call.Section = section_;
  call.Word = cmd.Word;
  call.Args = cmd.Args;
  if (!cmd.Args.empty()) {
    if (cmd.Args.find(',') == std::string::npos) {
      call.Fields.push_back(cmd.Args);
    } else {
      size_t from = 0;
      for (size_t comma; (comma = cmd.Args.find(',', from)) != std::string::npos; from = comma + 1)
        call.Fields.push_back(Trim(cmd.Args.substr(from, comma - from)));
      call.Fields.push_back(Trim(cmd.Args.substr(from)));
    }
  }
  const TScriptCommandDef* def = FindScriptCommand(section_, cmd.Word);
  if (!def) {
    host_.StepOperationGauge();
    def = FindCommonScriptCommand(cmd.Word);
  }
  if (def) RunHandler(*def, call);
}

void TScriptReplay::RunHandler(const TScriptCommandDef& def, const TScriptCall& call) {
  auto field = [&](size_t i) { return i < call.Fields.size() ? call.Fields[i] : std::string(); };
  auto number = [&](size_t i, int& n) {
    if (ParseIntText(field(i), n)) return true;
    ReportScriptError(TranslateStr("Ошибка в сценарии: неверное число ") + "\r\n" + field(i));
    return false;
  };
  int item = 0, cell = 0;
  switch (def.Args) {
    case ScriptArgUse::None:
    case ScriptArgUse::List:
      break;
    case ScriptArgUse::StepCodes: ScriptStepCodes = call.Args; break;
    case ScriptArgUse::Files:
    case ScriptArgUse::FilesList: ScriptArgFiles = field(0); break;
    case ScriptArgUse::Text: ScriptArgText = field(0); break;
    case ScriptArgUse::TextItem:
    case ScriptArgUse::TextItemCell:
      if (!number(1, item) || (def.Args == ScriptArgUse::TextItemCell && !number(2, cell))) return;
      ScriptArgText = field(0);
      ScriptArgItem = item;
      if (def.Args == ScriptArgUse::TextItemCell) ScriptArgCell = cell;
      break;
    case ScriptArgUse::Item:
    case ScriptArgUse::ItemText:
      if (!number(0, item)) return;
      ScriptArgItem = item;
      if (def.Args == ScriptArgUse::ItemText) ScriptArgText = field(1);
      break;
    case ScriptArgUse::Delay: {
      int ms = 0;
      if (number(0, ms)) Delay(ms);
      return;
    }
  }
  const auto& handlers = ScriptHandlers();
  const auto it = handlers.find(def.Handler);
  if (it == handlers.end() || !it->second) {
    ReportScriptError(TranslateStr("Ошибка в сценарии: команда недоступна ") + "\r\n" + call.Word);
    return;
  }
  it->second(call);
}

TScriptEnd TScriptReplay::Run() {
  Loops().clear();
  bool stopped = false;
  bool ended = false;
  for (size_t at = 0; at < work_.size() && !ended;) {
    Ui().ProcessEvents();
    if (StopAsked()) {
      stopped = true;
      break;
    }
    size_t next = at + 1;
    const std::string line = Trim(work_[at]);
    if (!skipToEnd_.empty()) {
      if (line == kLoopEnd + skipToEnd_) skipToEnd_.clear();
    } else if (line.empty()) {
    } else if (line == "{") {
      skip_ = true;
    } else if (line == "}") {
      skip_ = false;
    } else if (skip_ || line[0] == '!') {
    } else if (StartsWith(line, kLoopHead)) {
      OpenLoop(at, line);
    } else if (StartsWith(line, kLoopEnd)) {
      CloseLoop(at, line, next);
    } else {
      std::string text = line;
      if (text.find('&') != std::string::npos) SubstLoopRefs(Loops(), Innermost(), text);
      if (StartsWith(text, "#[")) ended = Section(at, text);
      else if (text[0] == '[') Block(text);
      else if (text[0] == '/') Param(text);
      else if (text[0] == '>') Command(text);
    }
    at = next;
  }
  // A fault on the last line stops the script as on any other line.
  if (!ended && !stopped && StopAsked()) stopped = true;

  TScriptEnd end = TScriptEnd::Ended;
  if (stopped) {
    ScriptStopRequest = true;
    end = TScriptEnd::Stopped;
    // The page block's window closed, which stops a run of the script as Esc does; else Esc:
    // a run of the script stopped by it, or the key heard by the page block while the script ran.
    if (ScriptStoppedByClose) {
      end = TScriptEnd::StoppedByClose;
      if (EDR) EDR->StopRequested = false;
    } else if (ProgramEndRequested() == TProgramEnd::Signal) {
      end = TScriptEnd::StoppedBySignal;
      if (EDR) EDR->StopRequested = false;
    } else if ((EDR && EDR->StopRequested) || ScriptRunStoppedByEsc || EscPressed) {
      end = TScriptEnd::StoppedByEsc;
      if (EDR) EDR->StopRequested = false;
    }
    host_.ShowEndMessage(end, sender_);
    ProtocolLine("");
    // The protocol gives the reason the closing message gives; a fault stands above this line.
    ProtocolLine(TranslateStr(end == TScriptEnd::StoppedByClose    ? "ВЫПОЛНЕНИЕ СЦЕНАРИЯ ПРЕРВАНО ЗАКРЫТИЕМ ОКНА"
                              : end == TScriptEnd::StoppedBySignal ? "ВЫПОЛНЕНИЕ СЦЕНАРИЯ ПРЕРВАНО СИГНАЛОМ"
                              : end == TScriptEnd::StoppedByEsc    ? "ВЫПОЛНЕНИЕ СЦЕНАРИЯ ПРЕРВАНО ПО ESC"
                                                                   : "ВЫПОЛНЕНИЕ СЦЕНАРИЯ ПРЕРВАНО",
                              KeepRussianTexts));
  } else {
    host_.FinishGauges(static_cast<int>(work_.size()));
    host_.ShowEndMessage(end, sender_);
    ProtocolLine("");
    ProtocolLine(TranslateStr("КОНЕЦ СЦЕНАРИЯ", KeepRussianTexts));
  }
  RemoveProgramQuqu();
  Loops().clear();
  Ui().BusyCursor(false);
  return end;
}

}  // namespace

TScriptEnd RunScriptLines(const std::string& sender, std::vector<std::string> lines, TScriptHost& host) {
  TScriptReplay replay(sender, std::move(lines), host);
  return replay.Run();
}
