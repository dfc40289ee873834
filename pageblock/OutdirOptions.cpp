/*
 * Moves the output-directory options between the shared record OutdirOptions, one section for each
 * page and a common snapshot section of the settings file. The active page selects the section in
 * both directions. Saving the snapshot stores the page number with it; loading the snapshot
 * activates that page and fills its section, so the record shows the restored values only after a
 * further LoadOutdirOptions(false).
 */
#include "pageblock/OutdirOptions.h"

#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/StartState.h"
#include "foundation/Translate.h"

TOutdirOptions OutdirOptions;

namespace {

int LastActivated = 0;

std::string PageSection(int page) { return "EditOutdir_" + std::to_string(page); }

// A registered callback takes precedence. LastActivated follows only the default
// ActivateOutdirPage, so replacing one callback without the other can separate the two.
int ActivePage() { return ActiveComplexEditPage ? ActiveComplexEditPage() : LastActivated; }

}  // namespace

std::function<int()> ActiveComplexEditPage;
std::function<void(int)> ActivateOutdirPage = [](int page) { LastActivated = page; };
const TKeptStartState kKeptForTests(OutdirOptions, LastActivated, ActiveComplexEditPage, ActivateOutdirPage);

// Missing keys give the same values as a fresh TOutdirOptions, StructDir being the one flag that
// defaults to true. The page number is not checked here, unlike in WriteOutdirSection.
TOutdirOptions ReadOutdirSection(int page) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  const std::string s = PageSection(page);
  TOutdirOptions o;
  o.Outdir = ini.ReadString(s, "Outdir", "");
  o.Rabdir = ini.ReadString(s, "Rabdir", "");
  o.SaveCopy = ini.ReadBool(s, "SaveCopy", false);
  o.ContDirInd = ini.ReadInteger(s, "ContDirInd", 0);
  o.RegWorkInd = ini.ReadInteger(s, "RegWorkInd", 0);
  o.StructDir = ini.ReadBool(s, "StructDir", true);
  o.FileRen = ini.ReadBool(s, "FileRen", false);
  o.PostNameRen = ini.ReadString(s, "PostNameRen", "");
  o.ExtrRen = ini.ReadString(s, "ExtrRen", "");
  o.RenameFile = ini.ReadBool(s, "RenameFile", false);
  return o;
}

namespace {

// The keys must stay the same as in ReadOutdirSection, or a saved option would come back as its
// default.
void WritePageSection(TIniFile& ini, int page, const TOutdirOptions& o) {
  const std::string s = PageSection(page);
  ini.WriteString(s, "Outdir", o.Outdir);
  ini.WriteString(s, "Rabdir", o.Rabdir);
  ini.WriteBool(s, "SaveCopy", o.SaveCopy);
  ini.WriteInteger(s, "ContDirInd", o.ContDirInd);
  ini.WriteInteger(s, "RegWorkInd", o.RegWorkInd);
  ini.WriteBool(s, "StructDir", o.StructDir);
  ini.WriteBool(s, "FileRen", o.FileRen);
  ini.WriteString(s, "PostNameRen", o.PostNameRen);
  ini.WriteString(s, "ExtrRen", o.ExtrRen);
  ini.WriteBool(s, "RenameFile", o.RenameFile);
}

}  // namespace

void WriteOutdirSection(int page, const TOutdirOptions& o) {
  if (page < 0 || page > 2) return;
  TIniFile ini(ProgramFile("Korvix.ini"));
  WritePageSection(ini, page, o);
}

void SaveOutdirOptions(bool common) {
  TOutdirOptions& o = OutdirOptions;
  // This changes the shared record itself, so an unselected choice (-1) becomes 0 even when the
  // page is out of range and nothing is written.
  if (o.RegWorkInd < 0) o.RegWorkInd = RegWorkToWorkDir;
  const int page = ActivePage();
  TIniFile ini(ProgramFile("Korvix.ini"));
  if (!common) {
    if (page < 0 || page > 2) return;
    WritePageSection(ini, page, o);
  } else {
    const std::string s = "EditOutdir";
    ini.WriteString(s, "Outdir", o.Outdir);
    ini.WriteBool(s, "SaveCopy", o.SaveCopy);
    ini.WriteInteger(s, "ContDirInd", o.ContDirInd);
    ini.WriteInteger(s, "RegWorkInd", o.RegWorkInd);
    ini.WriteBool(s, "StructDir", o.StructDir);
    ini.WriteInteger(s, "ActivePage", page);
    // The working directory of the snapshot: the work directory when results go back into the
    // source directory, else the output directory.
    ini.WriteString(s, "Rabdir", o.RegWorkInd == RegWorkToSourceDir ? o.Rabdir : o.Outdir);
    ini.WriteBool(s, "FileRen", o.FileRen);
    ini.WriteString(s, "PostNameRen", o.PostNameRen);
    ini.WriteString(s, "ExtrRen", o.ExtrRen);
    ini.WriteBool(s, "RenameFile", o.RenameFile);
  }
}

void LoadOutdirOptions(bool common) {
  if (!common) {
    const int page = ActivePage();
    if (page < 0 || page > 2) return;
    OutdirOptions = ReadOutdirSection(page);
    return;
  }
  TIniFile ini(ProgramFile("Korvix.ini"));
  const std::string c = "EditOutdir";
  const int page = ini.ReadInteger(c, "ActivePage", 0);
  if (ActivateOutdirPage) ActivateOutdirPage(page);
  // The page is asked for again because a registered callback decides which tab is really active.
  // With the default callbacks, a stored 1 sets LastActivated to 1 and the values go to
  // [EditOutdir_1].
  const int active = ActivePage();
  if (active < 0 || active > 2) return;
  const std::string s = PageSection(active);
  // Every key of the page's section is overwritten: one missing from the snapshot writes its
  // default over the page's earlier value. The texts pass through TranslateStr here, while
  // ReadOutdirSection takes them as stored.
  ini.WriteString(s, "Outdir", TranslateStr(ini.ReadString(c, "Outdir", "")));
  ini.WriteString(s, "Rabdir", TranslateStr(ini.ReadString(c, "Rabdir", "")));
  ini.WriteBool(s, "SaveCopy", ini.ReadBool(c, "SaveCopy", false));
  ini.WriteInteger(s, "ContDirInd", ini.ReadInteger(c, "ContDirInd", 0));
  ini.WriteInteger(s, "RegWorkInd", ini.ReadInteger(c, "RegWorkInd", 0));
  ini.WriteBool(s, "StructDir", ini.ReadBool(c, "StructDir", true));
  ini.WriteBool(s, "FileRen", ini.ReadBool(c, "FileRen", false));
  ini.WriteString(s, "PostNameRen", TranslateStr(ini.ReadString(c, "PostNameRen", "")));
  ini.WriteString(s, "ExtrRen", TranslateStr(ini.ReadString(c, "ExtrRen", "")));
  ini.WriteBool(s, "RenameFile", ini.ReadBool(c, "RenameFile", false));
}
