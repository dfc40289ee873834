// Applying a script's parameter line: what each number sets on the five editing pages and in
// the output-directory options, as data, and the conversions of the values. The dialogs' blocks
// go to the units that own the dialogs.
#include <QDate>
#include <QString>

#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/ScriptRun.h"
#include "pageblock/ScriptWriter.h"
#include "pageblock/UserCodeTable.h"

namespace {

enum class Conv {
  Index,         // the item index of a drop-down
  IndexChange,   // the same, then the control's change handler
  IndexColour,   // the same, and the control's colour back to the window colour
  Flag,          // checked exactly when the value is "1"; its click handler runs on a change
  FlagClick,     // the same, and the click handler runs in any case
  Text,          // the text as it stands
  TextParen,     // the text, translated when it holds "(" (a fixed hint shown instead of a folder)
  TextNotFound,  // the text, translated when it holds "не найден"
  SummaryName,   // ScriptArgSummaryName
  OutputName,    // ScriptArgOutputName
  LineRange,     // "first..last" into edDiap1_0 and edDiap2_0
  UserTable,     // the user code table made from the named template file
  LevelDir,      // the comparison of edLevelDir_3, right-aligned in four places
  Spin,          // the value of a spin edit
};

struct TTarget {
  int Number;
  const char* Control;
  Conv How;
};

const std::vector<TTarget> kContextPage = {
    {1, "cmbInpText_0", Conv::IndexChange}, {2, "cmbOutText_0", Conv::IndexChange},
    {3, "edInpdir_0", Conv::TextParen},     {4, "cmbInpfile_0", Conv::Text},
    {5, "cbSubdir_0", Conv::Flag},          {6, "cbCase_0", Conv::Flag},
    {7, "cmbRegim_0", Conv::IndexChange},   {8, "cmbInpcode_0", Conv::Index},
    {9, "edOutdir_0", Conv::TextParen},     {10, "edRabdir_0", Conv::Text},
    {11, "cbSharfile_0", Conv::Flag},       {12, "cbProtocol_0", Conv::Flag},
    {13, "cmbViewProt_0", Conv::IndexColour}, {14, "cbStatistic_0", Conv::Flag},
    {15, "cmbQuery_0", Conv::Text},         {16, "", Conv::SummaryName},
    {17, "", Conv::OutputName},             {18, "cbDiap_0", Conv::Flag},
    {19, "", Conv::LineRange},
};

const std::vector<TTarget> kCodePage = {
    {1, "cmbInpText_1", Conv::IndexChange}, {2, "cmbOutText_1", Conv::IndexChange},
    {3, "edInpdir_1", Conv::TextParen},     {4, "cmbInpfile_1", Conv::Text},
    {5, "cbSubdir_1", Conv::Flag},          {6, "cbTabuse_1", Conv::FlagClick},
    {7, "cmbRegim_1", Conv::IndexChange},   {8, "edOutdir_1", Conv::TextParen},
    {9, "edRabdir_1", Conv::Text},          {10, "cbProtocol_1", Conv::Flag},
    {11, "cmbViewProt_1", Conv::Index},     {12, "cbStatistic_1", Conv::Flag},
    {13, "cmbInpcode_1", Conv::Index},      {14, "cmbOutcode_1", Conv::Index},
    {15, "", Conv::UserTable},
};

const std::vector<TTarget> kCasePage = {
    {1, "cmbInpText_2", Conv::IndexChange}, {2, "cmbOutText_2", Conv::IndexChange},
    {3, "edInpdir_2", Conv::TextParen},     {4, "cmbInpfile_2", Conv::Text},
    {5, "cbSubdir_2", Conv::Flag},          {6, "cmbRegim_2", Conv::IndexChange},
    {7, "edOutdir_2", Conv::TextParen},     {8, "edRabdir_2", Conv::Text},
    {9, "cbProtocol_2", Conv::Flag},        {10, "cmbViewProt_2", Conv::Index},
    {11, "cbStatistic_2", Conv::Flag},      {12, "cmbWork_2", Conv::Index},
    {13, "cmbInpcode_2", Conv::Index},
};

const std::vector<TTarget> kListPage = {
    {1, "cmbListSourse_3", Conv::IndexChange}, {2, "edInpdir_3", Conv::Text},
    {3, "cmbInpfile_3", Conv::Text},           {4, "cbSubDir_3", Conv::Flag},
    {5, "cbBasePath_3", Conv::Flag},           {6, "rbListType0_3", Conv::Flag},
    {7, "rbListType1_3", Conv::Flag},          {8, "rbListRg0_3", Conv::Flag},
    {9, "rbListRg1_3", Conv::Flag},            {10, "cmbListext_3", Conv::IndexChange},
    {11, "edLevelDir_3", Conv::LevelDir},      {12, "seLevelDir_3", Conv::Spin},
};

const std::vector<TTarget> kFilePage = {
    {1, "cmbWorkType_4", Conv::IndexChange}, {2, "edInpdir_4", Conv::TextNotFound},
    {3, "cmbInpfile_4", Conv::Text},         {4, "cbBasePath_4", Conv::FlagClick},
    {5, "edOutdir_4", Conv::TextNotFound},   {6, "cmbOutfile_4", Conv::Text},
    {7, "cmbSubdir_4", Conv::Index},         {8, "cbBaseStrc_4", Conv::Flag},
    {9, "rbListType0_4", Conv::Flag},        {10, "rbListType1_4", Conv::Flag},
    {11, "cmbListext_4", Conv::IndexChange}, {12, "cbReclBin_4", Conv::Flag},
};

const std::vector<TTarget>* PageTargets(int page) {
  switch (page) {
    case 0: return &kContextPage;
    case 1: return &kCodePage;
    case 2: return &kCasePage;
    case 3: return &kListPage;
    case 4: return &kFilePage;
    default: return nullptr;
  }
}

const char* const kWrongNumber = "Ошибка в сценарии: неверное число ";

// A decimal integer (with an optional sign), or a script error naming the value.
bool ScriptNumber(const std::string& value, int& n) {
  if (ParseIntText(value, n)) return true;
  ReportScriptError(TranslateStr(kWrongNumber) + "\r\n" + value);
  return false;
}

// A date in the fixed form dd.mm.yyyy, or a script error.
bool ScriptDate(const std::string& value) {
  if (QDate::fromString(QString::fromLatin1(value.c_str()), QStringLiteral("dd.MM.yyyy")).isValid()) return true;
  ReportScriptError(TranslateStr("Ошибка в сценарии: неверная дата ") + "\r\n" + value);
  return false;
}

// Page 1's number 15: the user code table "_tabdec.tab" made from the named template (a name
// that is no full path is a file of the program folder).
void ApplyUserCodeTable(const std::string& value) {
  const std::string file = !value.empty() && value[0] != '/' ? ProgramFile(value) : value;
  std::string bytes;
  if (value.empty() || !ReadWholeFile(file, bytes)) {
    ReportScriptError(TranslateStr("Файл не существует") + "\r\n" + file);
    return;
  }
  const TCodeTableCompile table = CompileCodeTableTemplate(SplitLines(bytes));
  if (!table.Ok) {
    ReportScriptError(CodeTableErrorText(table) + "\r\n" + file);
    return;
  }
  // A table that cannot be written is reported by the writer; the script stops then.
  if (!WriteUserCodeTable(table.Lines)) ScriptStopRequest = true;
}

void ApplyPageParam(const TTarget& t, const std::string& value, TScriptHost& host) {
  int n = 0;
  switch (t.How) {
    case Conv::Index:
    case Conv::IndexChange:
    case Conv::IndexColour:
      if (!ScriptNumber(value, n)) return;
      host.SetControlIndex(t.Control, n, t.How == Conv::IndexChange);
      if (t.How == Conv::IndexColour) host.ResetControlColour(t.Control);
      return;
    case Conv::Flag:
    case Conv::FlagClick:
      host.SetControlFlag(t.Control, value == "1", t.How == Conv::FlagClick);
      return;
    case Conv::Text:
      host.SetControlText(t.Control, value);
      return;
    case Conv::TextParen:
      host.SetControlText(t.Control, value.find('(') != std::string::npos ? TranslateStr(value) : value);
      return;
    case Conv::TextNotFound:
      host.SetControlText(t.Control, value.find("не найден") != std::string::npos ? TranslateStr(value) : value);
      return;
    case Conv::SummaryName:
      ScriptArgSummaryName = value;
      return;
    case Conv::OutputName:
      ScriptArgOutputName = value;
      return;
    case Conv::LineRange: {
      const size_t dots = value.find("..");
      host.SetControlText("edDiap1_0", value.substr(0, dots));
      host.SetControlText("edDiap2_0", dots == std::string::npos ? std::string() : value.substr(dots + 2));
      return;
    }
    case Conv::UserTable:
      ApplyUserCodeTable(value);
      return;
    case Conv::LevelDir:
      // The field holds a comparison of one or two characters, right-aligned in four places.
      host.SetControlText(t.Control, value == "=" ? "   =" : "  " + value);
      return;
    case Conv::Spin:
      if (ScriptNumber(value, n)) host.SetControlValue(t.Control, n);
      return;
  }
}

// The output-directory block: the options of the dialog, as its controls hold them.
void ApplyOutdirParam(int number, const std::string& value, TScriptHost& host) {
  TOutdirOptions& o = OutdirOptions;
  const bool flag = value == "1";
  int n = 0;
  switch (number) {
    case 1:
      if (!ScriptNumber(value, n)) return;
      o.RegWorkInd = n;
      host.OutdirHandler("cmbRegWorkClick");
      return;
    case 2: o.Outdir = value.find('(') != std::string::npos ? TranslateStr(value) : value; return;
    case 3:
      o.SaveCopy = flag;
      host.OutdirHandler("cbSaveCopyClick");
      return;
    case 4: o.Rabdir = value; return;
    case 5: o.StructDir = flag; return;
    case 6:
      if (ScriptNumber(value, n)) o.ContDirInd = n;
      return;
    case 7:
      o.RenameFile = flag;
      host.OutdirHandler("cbRenameFileClick");
      return;
    case 8: o.FileRen = flag; return;
    case 9: o.PostNameRen = value; return;
    case 10: o.ExtrRen = value; return;
    default: return;
  }
}

// The continuation dialog's block: the choices the next ">ПРОДОЛЖИТЬ" takes (numbers checked).
void ApplyContinuationParam(int number, const std::string& value) {
  TScriptContinuation& c = ScriptArgContinuation;
  c.Given = true;
  switch (number) {
    case 1: (void)ParseIntText(value, c.Start); return;
    case 2: (void)ParseIntText(value, c.Patterns); return;
    case 3: (void)ParseIntText(value, c.Protocol); return;
    case 4: c.Dir = value; return;
    case 5: c.Name = value; return;
    default: return;
  }
}

// A dialog's block: the numbers that hold indexes, row counts, kinds, sizes and dates are checked
// here, so every dialog refuses a value that is no number alike; then the dialog's unit sets it.
void ApplyBlockParam(int group, int number, const std::string& value) {
  const std::string& name = ScriptAuxBlockNames()[static_cast<size_t>(group - 1)];
  const std::vector<TScriptParamDef>* table = ScriptAuxParamTable(name);
  int n = 0;
  if (table)
    for (const TScriptParamDef& d : *table) {
      if (d.Number != number) continue;
      const bool numeric = d.Kind == ScriptParamKind::Index || d.Kind == ScriptParamKind::GridRows ||
                           d.Kind == ScriptParamKind::Operation || std::string(d.Control) == "seSize";
      if (numeric && !ScriptNumber(value, n)) return;
      if ((std::string(d.Control) == "DateTimePicker1" || std::string(d.Control) == "DateTimePicker2") &&
          !ScriptDate(value))
        return;
    }
  if (name == ScriptContinuationBlock) {
    ApplyContinuationParam(number, value);
    return;
  }
  auto& handlers = ScriptBlockParamHandlers();
  const auto it = handlers.find(group);
  if (it != handlers.end() && it->second) it->second(name, number, value);
}

}  // namespace

void ReportScriptError(const std::string& text) {
  ScriptProtocolOn = true;
  ScriptStopRequest = true;
  ShowMsg(text, 1);
}

void ApplyScriptParam(const std::string& /*sender*/, const std::string& value, int number, bool block, int group,
                      TScriptHost& host) {
  if (!block) {
    const std::vector<TTarget>* targets = PageTargets(group);
    if (!targets) return;
    for (const TTarget& t : *targets)
      if (t.Number == number) {
        ApplyPageParam(t, value, host);
        return;
      }
    return;
  }
  if (group == 1) {
    ApplyOutdirParam(number, value, host);
  } else if (group >= 2 && group <= static_cast<int>(ScriptAuxBlockNames().size())) {
    ApplyBlockParam(group, number, value);
  }
}
