#include "pageblock/PauseFiles.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "foundation/EditRec.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FindMask.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/RunStop.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "pageblock/ContinueRecord.h"
#include "pageblock/LineConvert.h"
#include "pageblock/LineCycle.h"
#include "pageblock/LineIO.h"
#include "pageblock/OutdirOptions.h"
#include "pageblock/OutputPlacement.h"
#include "pageblock/PauseBytes.h"
#include "pageblock/PauseRecord.h"
#include "pageblock/PageRun.h"
#include "pageblock/RunFileNames.h"
#include "pageblock/RunDriver.h"
#include "pageblock/RunOptions.h"
#include "pageblock/UserCodeTable.h"
#include "pageblock/WorkFiles.h"

namespace {

using namespace pause_bytes;

const char* const kCrLf = "\r\n";

void PutByte(std::string& out, bool v) { out += static_cast<char>(v ? 1 : 0); }

// Field 35: the run's page settings, then its output-directory options.
void PutRunSettings(std::string& out, const TPageRunOptions& o, const TOutdirOptions& d) {
  for (int v : {o.InputKind, o.OutputKind, o.Regime}) PutInt(out, v);
  PutText(out, o.OutputField, false);
  PutInt(out, o.PageInputCode);
  PutText(out, o.InputCodeText, false);
  PutText(out, o.OutputCodeText, false);
  PutInt(out, o.CaseWork);
  PutByte(out, o.LineRangeOn);
  PutInt(out, o.PageOutputCode);
  for (bool v : {o.UseUserTable, o.IgnoreCase, o.ProtocolOnly}) PutByte(out, v);
  PutText(out, d.Outdir, false);
  PutText(out, d.Rabdir, false);
  PutByte(out, d.SaveCopy);
  PutInt(out, d.ContDirInd);
  PutInt(out, d.RegWorkInd);
  PutByte(out, d.StructDir);
  PutByte(out, d.FileRen);
  PutText(out, d.PostNameRen, false);
  PutText(out, d.ExtrRen, false);
  PutByte(out, d.RenameFile);
}

// A choice of a control back, within first and last; a flag back, 0 or 1.
bool ReadItem(Reader& r, int& v, int first, int last, const char* field) {
  std::int32_t x = 0;
  if (!r.Int(x, field)) return false;
  if (x < first || x > last) return r.Refuse(field);
  v = x;
  return true;
}
bool ReadFlag(Reader& r, bool& v, const char* field) {
  unsigned char c = 0;
  if (!r.Byte(c, field)) return false;
  if (c > 1) return r.Refuse(field);
  v = c == 1;
  return true;
}

// Field 35 back; every choice within the items its control has (-1: none chosen).
bool ReadRunSettings(Reader& r, TPageRunOptions& o, TOutdirOptions& d) {
  const char* const f = "35";
  const auto item = [&](int& v, int last) { return ReadItem(r, v, -1, last, f); };
  const auto flag = [&](bool& v) { return ReadFlag(r, v, f); };
  return item(o.InputKind, InputFromRightList) && item(o.OutputKind, OutputToRightList) &&
         item(o.Regime, RegimeByContent) && r.Text(o.OutputField, false, f) && item(o.PageInputCode, InCodeCpTyped) &&
         r.Text(o.InputCodeText, false, f) && r.Text(o.OutputCodeText, false, f) && item(o.CaseWork, CaseSwap) &&
         flag(o.LineRangeOn) && item(o.PageOutputCode, OutCodeCpTyped) && flag(o.UseUserTable) &&
         flag(o.IgnoreCase) && flag(o.ProtocolOnly) && r.Text(d.Outdir, false, f) && r.Text(d.Rabdir, false, f) &&
         flag(d.SaveCopy) && item(d.ContDirInd, ContDirChangedFiles) && item(d.RegWorkInd, RegWorkToSourceDir) &&
         flag(d.StructDir) && flag(d.FileRen) && r.Text(d.PostNameRen, false, f) && r.Text(d.ExtrRen, false, f) &&
         flag(d.RenameFile);
}

// Field 36: the page as the run took it (its texts, its choices and numbers, its flags, its
// table), then its user code table.
void PutRunPage(std::string& out, const TPageSnapshot& p, bool hasUserTable, const std::string& userTable) {
  PutInt(out, p.Page);
  for (const std::string* v : {&p.Input, &p.Output, &p.WorkDir, &p.Masks, &p.InputCodeText, &p.OutputCodeText})
    PutText(out, *v, false);
  for (int v : {p.InputKind, p.OutputKind, p.Regime, p.ProtocolKind, p.InputCode, p.OutputCode, p.CaseWork,
                p.LineRangeFirst, p.LineRangeLast})
    PutInt(out, v);
  for (bool v : {p.Subdirs, p.ProtocolOnly, p.Statistics, p.OutdirButton, p.IgnoreCase, p.Summary, p.LineRangeOn,
                 p.UseUserTable, p.Table.SearchOnly})
    PutByte(out, v);
  for (const std::string& title : p.Table.Titles) PutText(out, title, false);
  PutInt(out, static_cast<std::int32_t>(p.Table.Rows.size()));
  for (const ContextRow& row : p.Table.Rows)
    for (const std::string* cell : {&row.Number, &row.Search, &row.Replace, &row.Name}) PutText(out, *cell, false);
  PutByte(out, hasUserTable);
  if (hasUserTable) PutText(out, userTable, false);
}

// Field 36 back; every choice within the items its control has (-1: none chosen).
bool ReadRunPage(Reader& r, TPageSnapshot& p, bool& hasUserTable, std::string& userTable) {
  const char* const f = "36";
  bool ok = ReadItem(r, p.Page, 0, 2, f);
  for (std::string* v : {&p.Input, &p.Output, &p.WorkDir, &p.Masks, &p.InputCodeText, &p.OutputCodeText})
    ok = ok && r.Text(*v, false, f);
  const std::pair<int*, int> items[] = {{&p.InputKind, InputFromRightList}, {&p.OutputKind, OutputToRightList},
                                        {&p.Regime, RegimeByContent},       {&p.ProtocolKind, 5},
                                        {&p.InputCode, InCodeCpTyped},      {&p.OutputCode, OutCodeCpTyped},
                                        {&p.CaseWork, CaseSwap}};
  for (const auto& [v, last] : items) ok = ok && ReadItem(r, *v, -1, last, f);
  std::int32_t first = 0, lastLine = 0, rows = 0;
  ok = ok && r.Int(first, f) && r.Int(lastLine, f);
  p.LineRangeFirst = first;
  p.LineRangeLast = lastLine;
  for (bool* v : {&p.Subdirs, &p.ProtocolOnly, &p.Statistics, &p.OutdirButton, &p.IgnoreCase, &p.Summary,
                  &p.LineRangeOn, &p.UseUserTable, &p.Table.SearchOnly})
    ok = ok && ReadFlag(r, *v, f);
  for (std::string& title : p.Table.Titles) ok = ok && r.Text(title, false, f);
  ok = ok && r.Count(rows, 16, 0, f);
  p.Table.Rows.resize(ok ? static_cast<size_t>(rows) : 0);
  for (ContextRow& row : p.Table.Rows)
    for (std::string* cell : {&row.Number, &row.Search, &row.Replace, &row.Name}) ok = ok && r.Text(*cell, false, f);
  ok = ok && ReadFlag(r, hasUserTable, f);
  if (ok && hasUserTable) ok = r.Text(userTable, false, f);
  return ok;
}

std::string Joined(const TStringList& list) {
  std::string text;
  for (int i = 0; i < list.Count(); ++i) text += list[i] + kCrLf;
  return text;
}

// The lines of a text file; a file without a final line end keeps its last line.
std::vector<std::string> Lines(const std::string& text) { return SplitLinesAt(text, kCrLf); }

std::string PageFile(const TPerPageWorkFile& files, int page) {
  return ProgramFile(files.Stem + std::to_string(page) + files.Ext);
}

}  // namespace

std::string EncodePauseState(const TPauseState& s) {
  std::string out;
  out += static_cast<char>(s.ListFileInput ? 1 : 0);
  PutText(out, s.BaseDir.empty() ? std::string(" ") : s.BaseDir, false);
  PutText(out, s.MaskListText, true);
  PutText(out, s.TemplateText, false);
  PutText(out, s.PendingMasks, true);
  PutText(out, s.CurrentDir, false);
  PutText(out, s.CurrentFile, false);
  PutText(out, s.InputLine, false);
  for (int v : {s.LastMatchPos, s.LineNumber, s.LineRangeFirst, s.LineRangeLast, s.FilesDone, s.GaugeMax})
    PutInt(out, v);
  PutText(out, s.ArchiveText.empty() ? std::string(" ") : s.ArchiveText, true);
  if (s.InputSize >= 0 || s.HasCounts) {
    PutInt64(out, s.InputSize);
    PutInt64(out, s.InputTime);
  }
  if (s.HasCounts) {
    PutInt(out, s.FoundCount);
    PutInt(out, static_cast<std::int32_t>(s.Statistics.size()));
    for (const TStatis& st : s.Statistics) PutStatis(out, st);
    PutMark(out, s.FileStart);
    PutInt(out, static_cast<std::int32_t>(s.ChangedFileStarts.size()));
    for (const TStatisMark& m : s.ChangedFileStarts) PutMark(out, m);
    if (s.HasReadLine) PutText(out, s.ReadLine, false);
    if (s.HasReadLine && s.HasOutput) {
      out += static_cast<char>(s.SummaryFileOn ? 1 : 0);
      PutText(out, s.SummaryShortName, false);
      PutText(out, s.Output, false);
      PutInt64(out, s.FileStart.OutputBytes);
      PutInt(out, static_cast<std::int32_t>(s.ChangedFileStarts.size()));
      for (const TStatisMark& m : s.ChangedFileStarts) PutInt64(out, m.OutputBytes);
      if (s.HasBackups) {
        PutPairs(out, s.Backups);
        if (s.HasWritten) {
          PutInt(out, static_cast<std::int32_t>(s.Written.size()));
          for (const std::string& file : s.Written) PutText(out, file, false);
          if (s.HasProgress) {
            PutInt(out, static_cast<std::int32_t>(s.Inputs.size()));
            for (const std::string& file : s.Inputs) PutText(out, file, false);
            PutInt(out, static_cast<std::int32_t>(s.Finished.size()));
            for (const TFinishedFile& f : s.Finished)
              for (std::int64_t v : {f.Id.Device, f.Id.Node, f.Id.Size, f.Id.Time}) PutInt64(out, v);
            if (s.HasStanding) {
              PutInt(out, static_cast<std::int32_t>(s.Finished.size()));
              for (const TFinishedFile& f : s.Finished) PutText(out, f.Path, false);
              out += static_cast<char>(s.Standing);
              if (s.HasStart) {
                out += static_cast<char>(s.PageStarted ? 1 : 0);
                PutText(out, s.OutputFolder, false);
                PutText(out, s.CopiesFolder, false);
                if (s.HasResults) {
                  PutPairs(out, s.Results);
                  if (s.HasRun) {
                    PutRunSettings(out, s.Run, s.Outdir);
                    if (s.HasPage) {
                      PutRunPage(out, s.Page, s.HasUserTable, s.UserTable);
                      if (s.HasLostChars) {
                        PutInt(out, s.LostChars);
                        if (s.HasOriginals) {
                          PutInt(out, static_cast<std::int32_t>(s.Finished.size()));
                          for (const TFinishedFile& f : s.Finished)
                            for (std::int64_t v : {f.Original.Device, f.Original.Node, f.Original.Size, f.Original.Time})
                              PutInt64(out, v);
                        }
                      }
                    }
                  }
                }
              }
            }
          }
        }
      }
    }
  }
  return out;
}

bool DecodePauseState(const std::string& bytes, TPauseState& state, std::string& error) {
  Reader r(bytes);
  TPauseState s;
  unsigned char list = 0;
  std::int32_t ints[6] = {};
  const char* const intFields[6] = {"9", "10", "11", "12", "13", "14"};
  bool ok = r.Byte(list, "1") && r.Text(s.BaseDir, false, "2") && r.Text(s.MaskListText, true, "3") &&
            r.Text(s.TemplateText, false, "4") && r.Text(s.PendingMasks, true, "5") &&
            r.Text(s.CurrentDir, false, "6") && r.Text(s.CurrentFile, false, "7") &&
            r.Text(s.InputLine, false, "8");
  for (int i = 0; ok && i < 6; ++i) ok = r.Int(ints[i], intFields[i]);
  ok = ok && r.Text(s.ArchiveText, true, "15");
  // The file's stamp follows in files written since it was kept, and the run's counts after it
  // in those written since they are kept.
  const char* last = "15";
  const bool stamped = ok && r.Left() >= 16;
  if (stamped) {
    ok = r.Int64(s.InputSize, "16") && r.Int64(s.InputTime, "17");
    last = "17";
  }
  if (ok && stamped && r.Left() > 0) {
    std::int32_t entries = 0, marks = 0;
    ok = r.Int(s.FoundCount, "18") && r.Count(entries, kStatisBytes, 1, "19");
    s.Statistics.resize(ok ? static_cast<size_t>(entries) : 0);
    for (TStatis& st : s.Statistics) ok = ok && ReadStatis(r, st, "19");
    ok = ok && ReadMark(r, s.FileStart, s.Statistics.size(), "20") && r.Count(marks, kMarkBytes, 0, "21");
    s.ChangedFileStarts.resize(ok ? static_cast<size_t>(marks) : 0);
    for (TStatisMark& m : s.ChangedFileStarts) ok = ok && ReadMark(r, m, s.Statistics.size(), "21");
    s.HasCounts = ok;
    last = "21";
    // The line in hand as read follows in files written since it is kept.
    if (ok && r.Left() > 0) {
      ok = r.Text(s.ReadLine, false, "22");
      s.HasReadLine = ok;
      last = "22";
    }
    // The output gathered follows in files written since it is kept; each size lies within it.
    if (ok && s.HasReadLine && r.Left() > 0) {
      unsigned char summary = 0;
      std::int32_t sizes = 0;
      const auto size = [&](std::int64_t& v, const char* field) {
        return r.Int64(v, field) && (v >= 0 && static_cast<std::uint64_t>(v) <= s.Output.size() ? true : r.Refuse(field));
      };
      ok = r.Byte(summary, "23") && (summary <= 1 || r.Refuse("23")) && r.Text(s.SummaryShortName, false, "24") &&
           r.Text(s.Output, false, "25") && size(s.FileStart.OutputBytes, "26") && r.Count(sizes, 8, 0, "26") &&
           (static_cast<size_t>(sizes) == s.ChangedFileStarts.size() || r.Refuse("26"));
      for (TStatisMark& m : s.ChangedFileStarts) ok = ok && size(m.OutputBytes, "26");
      s.SummaryFileOn = summary == 1;
      s.HasOutput = ok;
      last = "26";
      // The run's backups follow in files written since they are kept.
      if (ok && r.Left() > 0) {
        ok = ReadPairs(r, s.Backups, "27");
        s.HasBackups = ok;
        last = "27";
        // The files the run wrote follow in files written since they are kept.
        if (ok && r.Left() > 0) {
          std::int32_t written = 0;
          ok = r.Count(written, 4, 0, "28");
          s.Written.resize(ok ? static_cast<size_t>(written) : 0);
          for (std::string& file : s.Written) ok = ok && r.Text(file, false, "28");
          s.HasWritten = ok;
          last = "28";
          // The run's own inputs and the files it finished follow in files written since they
          // are kept.
          if (ok && r.Left() > 0) {
            std::int32_t inputs = 0, finished = 0;
            ok = r.Count(inputs, 4, 0, "29");
            s.Inputs.resize(ok ? static_cast<size_t>(inputs) : 0);
            for (std::string& file : s.Inputs) ok = ok && r.Text(file, false, "29");
            ok = ok && r.Count(finished, 32, 0, "30");
            s.Finished.resize(ok ? static_cast<size_t>(finished) : 0);
            for (TFinishedFile& f : s.Finished)
              ok = ok && r.Int64(f.Id.Device, "30") && r.Int64(f.Id.Node, "30") && r.Int64(f.Id.Size, "30") &&
                   r.Int64(f.Id.Time, "30");
            s.HasProgress = ok;
            last = "30";
            // The paths of the files finished and how the pause stands follow in files written
            // since they are kept: a path for each file finished, a known standing.
            if (ok && r.Left() > 0) {
              std::int32_t paths = 0;
              ok = r.Count(paths, 4, 0, "31") && (static_cast<size_t>(paths) == s.Finished.size() || r.Refuse("31"));
              for (TFinishedFile& f : s.Finished) ok = ok && r.Text(f.Path, false, "31");
              unsigned char standing = 0;
              ok = ok && r.Byte(standing, "32") &&
                   (standing <= static_cast<unsigned char>(TPauseStanding::Spent) || r.Refuse("32"));
              s.Standing = static_cast<TPauseStanding>(standing);
              s.HasStanding = ok;
              last = "32";
              // Whether a start button had begun a run follows in files written since it is kept.
              if (ok && r.Left() > 0) {
                unsigned char started = 0;
                ok = r.Byte(started, "33") && (started <= 1 || r.Refuse("33")) &&
                     r.Text(s.OutputFolder, false, "33") && r.Text(s.CopiesFolder, false, "33");
                s.PageStarted = started == 1;
                s.HasStart = ok;
                last = "33";
                // The run's results under names of their own follow in files written since they
                // are kept.
                if (ok && r.Left() > 0) {
                  ok = ReadPairs(r, s.Results, "34");
                  s.HasResults = ok;
                  last = "34";
                  // The settings the run runs with follow in files written since they are kept.
                  if (ok && r.Left() > 0) {
                    ok = ReadRunSettings(r, s.Run, s.Outdir);
                    s.HasRun = ok;
                    last = "35";
                    // The page as the run took it follows in files written since it is kept.
                    if (ok && r.Left() > 0) {
                      ok = ReadRunPage(r, s.Page, s.HasUserTable, s.UserTable);
                      s.HasPage = ok;
                      last = "36";
                      // The characters lost before the pause follow in files written since they
                      // are kept.
                      if (ok && r.Left() > 0) {
                        ok = r.Int(s.LostChars, "37") && (s.LostChars >= 0 || r.Refuse("37"));
                        s.HasLostChars = ok;
                        last = "37";
                        // The originals of the files finished in place follow in files written
                        // since they are kept: one for each file finished.
                        if (ok && r.Left() > 0) {
                          std::int32_t originals = 0;
                          ok = r.Count(originals, 32, 0, "38") &&
                               (static_cast<size_t>(originals) == s.Finished.size() || r.Refuse("38"));
                          for (TFinishedFile& f : s.Finished)
                            ok = ok && r.Int64(f.Original.Device, "38") && r.Int64(f.Original.Node, "38") &&
                                 r.Int64(f.Original.Size, "38") && r.Int64(f.Original.Time, "38");
                          s.HasOriginals = ok;
                          last = "38";
                        }
                      }
                    }
                  }
                }
              }
            }
          }
        }
      }
    }
  }
  ok = ok && r.AtEnd(last);
  if (!ok) {
    error = r.Error();
    return false;
  }
  if (list > 1) {
    error = TranslateStr("Поле ") + "1: " + TranslateStr("неверное значение");
    return false;
  }
  s.ListFileInput = list == 1;
  if (s.BaseDir == " ") s.BaseDir.clear();
  if (s.ArchiveText == " ") s.ArchiveText.clear();
  s.LastMatchPos = ints[0];
  s.LineNumber = ints[1];
  s.LineRangeFirst = ints[2];
  s.LineRangeLast = ints[3];
  s.FilesDone = ints[4];
  s.GaugeMax = ints[5];
  state = std::move(s);
  return true;
}

std::string EncodeChangedFiles(const TGridModel& grid) {
  // Rows from the first to the last filled one; the empty row kept after them is not written.
  size_t last = 0;
  for (size_t r = 1; r < grid.Rows.size(); ++r)
    for (const std::string& cell : grid.Rows[r])
      if (!cell.empty()) last = r;
  std::string text;
  for (size_t r = 1; r <= last; ++r) {
    const auto& row = grid.Rows[r];
    text += (row.empty() ? std::string() : row[0]) + '\t' + (row.size() > 1 ? row[1] : std::string()) + kCrLf;
  }
  return text;
}

std::vector<std::pair<std::string, std::string>> DecodeChangedFiles(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const std::string& line : Lines(text)) {
    size_t cut = line.find('\t');
    if (cut == std::string::npos) cut = line.find(' ');
    if (cut == std::string::npos) rows.emplace_back(std::string(), line);
    else rows.emplace_back(line.substr(0, cut), line.substr(cut + 1));
  }
  return rows;
}

std::string EncodePauseContexts(const ContextTable& table) {
  std::string text;
  for (const ContextRow& row : table.Rows)
    text += row.Number + '\t' + row.Search + '\t' + row.Replace + '\t' + row.Name + kCrLf;
  return text;
}

std::vector<ContextRow> DecodePauseContexts(const std::string& text) {
  std::vector<ContextRow> rows;
  for (const std::string& line : Lines(text)) {
    ContextRow row;
    const size_t t1 = line.find('\t');
    if (t1 == std::string::npos) {
      // The old form: the number, one blank, the search context.
      const size_t blank = line.find(' ');
      row.Number = line.substr(0, blank);
      if (blank != std::string::npos) row.Search = line.substr(blank + 1);
    } else {
      const size_t t2 = line.find('\t', t1 + 1);
      const size_t t3 = t2 == std::string::npos ? t2 : line.find('\t', t2 + 1);
      row.Number = line.substr(0, t1);
      row.Search = line.substr(t1 + 1, t2 == std::string::npos ? std::string::npos : t2 - t1 - 1);
      if (t2 != std::string::npos)
        row.Replace = line.substr(t2 + 1, t3 == std::string::npos ? std::string::npos : t3 - t2 - 1);
      if (t3 != std::string::npos) row.Name = line.substr(t3 + 1);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string PauseStateFile(int page) { return PageFile(kPauseStateFiles, page); }
std::string PauseChangedFile(int page) { return PageFile(kPauseChangedFiles, page); }
std::string PauseContextFile() { return ProgramFile(kPauseContextFile); }
std::string PauseOutputFile(int page) { return PageFile(kPauseOutputFiles, page); }

TPauseState CapturePauseState() {
  TPauseState s;
  if (!EDR) return s;
  const TEditRec& e = *EDR;
  s.ListFileInput = e.ByFileList;
  s.BaseDir = e.BaseDir;
  s.MaskListText = e.MaskText;
  s.TemplateText = e.TemplateText;
  if (e.MaskList) s.PendingMasks = Joined(*e.MaskList);
  if (e.LDir && !e.LDir->Empty()) s.CurrentDir = (*e.LDir)[e.LDir->Count() - 1];
  s.CurrentFile = e.CurrentFileName;
  s.InputLine = e.InputLine;
  s.HasReadLine = true;
  // Between two lines no line is in hand: the line read last is the line before.
  if (!e.InputLine.empty() || e.LineChanged) s.ReadLine = e.SavedInputLine;
  // A code or case conversion offers its line whole: it is proposed again from its start (the
  // matcher's last position belongs to whatever context run came before). A context run paused
  // at a find proposes that find again; one paused between the passes over its line goes on where
  // the next pass would have begun (the text before it holds the replacements taken).
  s.LastMatchPos = e.PageIndex == 1 || e.PageIndex == 2 ? 1 : e.PauseAtFind ? e.Lang().LastMatchPos : e.LinePos;
  s.LineNumber = e.LineNumber;
  s.LineRangeFirst = LineRangeFirst;
  s.LineRangeLast = LineRangeLast;
  s.FilesDone = e.ProgressCount;
  s.GaugeMax = e.GaugeMax;
  s.ArchiveText = Joined(ArchiveCells);
  s.InputSize = e.InputStampSize;
  s.InputTime = e.InputStampTime;
  s.HasCounts = true;
  TStatisMark now = CurrentStatisMark();
  // The find that waits for a decision is counted already; the continuation proposes it again.
  if (e.PauseAtFind && now.FoundCount > 0) {
    --now.FoundCount;
    if (e.StatisticsOn && now.Last.FoundContexts > 0) --now.Last.FoundContexts;
  }
  s.FoundCount = now.FoundCount;
  s.Statistics = e.Statistics;
  if (!s.Statistics.empty()) s.Statistics.back() = now.Last;
  s.FileStart = e.FileStartMark;
  s.ChangedFileStarts = e.ChangedFileMarks;
  s.HasOutput = true;
  s.SummaryFileOn = e.SummaryFileOn;
  s.SummaryShortName = e.SummaryShortName;
  // The summary file as the run has written it so far (its output is flushed before the state
  // is taken), or what the run has put into a list or onto the clipboard.
  if (!e.SummaryFileOn) s.Output = e.GatheredOutput;
  else if (!ReadWholeFile(ProgramFile(kSummaryFile), s.Output)) s.Output.clear();
  // A mark taken before the summary was cut back by a block function reaches no further than it.
  const auto within = [&](TStatisMark& m) {
    m.OutputBytes = std::clamp<std::int64_t>(m.OutputBytes, 0, static_cast<std::int64_t>(s.Output.size()));
  };
  within(s.FileStart);
  for (TStatisMark& m : s.ChangedFileStarts) within(m);
  s.HasBackups = true;
  s.Backups = RunBackupsMade();
  s.HasResults = true;
  s.Results = RunResultsMade();
  s.HasWritten = true;
  s.Written = RunWrittenFiles();
  s.HasProgress = true;
  if (e.ByFileList && e.InputList)
    for (int i = 0; i < e.InputList->Count(); ++i) s.Inputs.push_back((*e.InputList)[i]);
  s.Finished = RunFinishedFiles();
  s.HasStanding = true;
  s.HasStart = true;
  s.PageStarted = e.PageStarted;
  if (PageRunOptions.OutputKind == OutputToDirectory && !e.ProtocolOnly) {
    s.OutputFolder = OutdirOptions.Outdir;
    if (OutdirOptions.RegWorkInd == RegWorkToSourceDir && OutdirOptions.SaveCopy) s.CopiesFolder = OutdirOptions.Rabdir;
  }
  s.HasRun = true;
  s.Run = PageRunOptions;
  s.Outdir = OutdirOptions;
  s.HasPage = true;
  s.Page = RunPageSnapshot;
  s.HasUserTable = RunUserTable.Held;
  if (s.HasUserTable) s.UserTable = RunUserTable.Bytes;
  s.HasLostChars = true;
  s.LostChars = e.LostChars;
  s.HasOriginals = true;
  return s;
}

namespace {

// The pause standing of page p checked against its manifest (one of the older form as it is):
// where its parts lie; false with the reason when a part is missing (missing) or damaged.
bool StandingParts(int page, std::vector<TPausePartFound>& parts, bool& older, bool& missing, std::string& why) {
  missing = false;
  const TPauseRecordCheck check = CheckPauseRecord(page, parts, why);
  older = check == TPauseRecordCheck::Older;
  if (older) {
    // The older form: the files as they lie, unchecked. A state file of the form the manifest
    // came with was written with one: without it, its other files cannot be told whole (a
    // partial output cut short would be taken as it reads), and the pause is refused.
    std::string bytes;
    TPauseState state;
    if (ReadWholeFile(PauseStateFile(page), bytes) && DecodePauseState(bytes, state, why) && WrittenWithManifest(state)) {
      why = PauseManifestFile(page) + kCrLf + TranslateStr("опись приостановки отсутствует");
      return false;
    }
    why.clear();
    parts.clear();
    for (const std::string& file : {PauseStateFile(page), PauseChangedFile(page), PauseContextFile(), PauseOutputFile(page)})
      if (FileExists(file) && (file != PauseContextFile() || page == 0)) parts.push_back({file, file, 0, 0});
    return true;
  }
  missing = check == TPauseRecordCheck::Missing;
  return check == TPauseRecordCheck::Whole;
}

// A part read whole as the manifest gives it (as it lies, in the older form).
bool ReadPart(const TPausePartFound& part, bool older, std::string& bytes) {
  return ReadWholeFile(part.At, bytes) && (older || PartHolds(part, bytes));
}

// The state file of page p's pause read back; false when it is missing, damaged or differs from
// the manifest.
bool ReadPauseState(int page, TPauseState& state, std::string& bytes) {
  std::vector<TPausePartFound> parts;
  bool older = false, missing = false;
  std::string why, error;
  if (!StandingParts(page, parts, older, missing, why)) return false;
  const TPausePartFound* part = PausePart(parts, PauseStateFile(page));
  return part && ReadPart(*part, older, bytes) && DecodePauseState(bytes, state, error);
}

// The pause of page p written anew with the state given, its other parts as they stand but the
// partial output, which a spent pause no longer holds (keepOutput false). A state file of an
// older form is written into a pause of today's form. A failure is shown, or given to the caller
// in failure (the pause standing as it was either way).
bool RewritePause(int page, const TPauseState& state, bool keepOutput, std::string* failed = nullptr) {
  std::vector<TPausePartFound> standing;
  bool older = false, missing = false;
  std::string why, failure;
  if (!StandingParts(page, standing, older, missing, why)) return false;
  std::vector<TPausePart> parts = {PauseBytesPart(PauseStateFile(page), EncodePauseState(state))};
  for (const TPausePartFound& p : standing) {
    if (p.File == PauseStateFile(page) || (!keepOutput && p.File == PauseOutputFile(page))) continue;
    // The bytes as they stand now: the writing may give the file its own name first.
    std::string bytes;
    if (!ReadPart(p, older, bytes)) return false;
    parts.push_back(PauseBytesPart(p.File, bytes));
  }
  if (CommitPause(page, parts, false, failure)) return true;
  if (failed) *failed = failure;
  else ShowMsg(failure, 2);
  return false;
}

// Whether page p holds a pause that can be continued (open or overtaken).
bool PauseStands(int page) {
  TPauseState state;
  std::string bytes;
  return ReadPauseState(page, state, bytes) && state.Standing != TPauseStanding::Spent;
}

}  // namespace

bool WritePauseState(int page, const TPauseState& state) { return RewritePause(page, state, true); }

bool WriteRunPauseFiles(const ContextTable* pageTable) {
  // The self-test's runs are no page's: the page's pause files stay the user's.
  if (!EDR || EDR->NoPageStatus) return false;
  const TEditRec& e = *EDR;
  const int page = e.PageIndex;
  const std::string efout = PauseOutputFile(page);
  std::string failure;
  const auto notWritten = [&] {
    ShowMsg(failure + kCrLf + TranslateStr("Приостановка сеанса не записана.") + kCrLf +
                TranslateStr(PauseStands(page) ? "Прежний приостановленный сеанс сохранен: его можно продолжить."
                                               : "Приостановленного сеанса нет."),
            2);
    return false;
  };
  // What the run has written so far is in its file before the state takes it (the summary file).
  if (RunOutput.IsOpen() && !FlushRunOutput()) {
    failure = RunIoErrorText(RunOutput.Error()) + " " + ProgramFile(kSummaryFile);
    return notWritten();
  }
  std::vector<TPausePart> parts = {PauseBytesPart(PauseStateFile(page), EncodePauseState(CapturePauseState()))};
  parts.push_back(PauseBytesPart(PauseChangedFile(page),
                                 e.ChangedFilesGrid ? EncodeChangedFiles(*e.ChangedFilesGrid) : std::string()));
  if (page == 0 && pageTable) parts.push_back(PauseBytesPart(PauseContextFile(), EncodePauseContexts(*pageTable)));
  // The output of the file in hand so far: the work file as written (the lines held after it put
  // there first), or the held lines. With the summary file the run's output is that file, which
  // the state holds; nothing of the file in hand is written but its mark.
  if (HoldOutputLines && HeldOutputSpilled() && !e.WorkFileName.empty()) {
    RunOutput.Bind(e.WorkFileName);
    if (!JoinSpilledOutput(RunOutput)) {
      failure = RunIoErrorText(RunOutput.Error() ? RunOutput.Error() : 5) + " " + efout;
      return notWritten();
    }
  }
  if (!e.SummaryFileOn && !e.WorkFileName.empty() && FileExists(e.WorkFileName)) {
    parts.push_back(PauseCopyPart(efout, e.WorkFileName));
  } else if (HoldOutputLines && !HeldOutputEmpty()) {
    parts.push_back({efout, [](const std::string& staged) {
                       TRunOutput out;
                       out.Bind(staged);
                       if (SaveHeldOutputLines(out) && out.Close()) return true;
                       if (errno == 0) errno = EIO;
                       return false;
                     }});
  } else {
    parts.push_back(PauseBytesPart(efout, OutputFileMark()));
  }
  // The pause says all the run did: the record of a continue before it goes once it stands.
  if (!CommitPause(page, parts, true, failure)) return notWritten();
  return true;
}

namespace {

// The paused file among the changed files, whatever the protocol wrote before (so the
// continuation can begin it again), once: a file that ended changed is in the list already.
void PausedFileAmongChanged(TEditRec& e) {
  if (!e.ChangedFilesGrid) e.ChangedFilesGrid = std::make_unique<TGridModel>();
  auto& rows = e.ChangedFilesGrid->Rows;
  if (rows.empty()) rows.push_back({"", ""});
  // The current file becomes the last filled row, and one empty row follows it.
  while (rows.size() > 1 && rows.back()[0].empty() && rows.back()[1].empty()) rows.pop_back();
  const std::vector<std::string> paused = {GetCurrentFileDir(false), e.CurrentFileName};
  if (rows.size() == 1 || rows.back() != paused) {
    e.ChangedFileMarks.resize(rows.size() - 1);
    e.ChangedFileMarks.push_back(e.FileStartMark);
    rows.push_back(paused);
  }
  rows.push_back({"", ""});
}

// What a user's pause notes of the run once its files are written, wherever it is taken. A pause
// that stands for a stop by Esc, by the window's close or by a signal writes the line of that
// stop (one that came between two steps, a user's stop line, but for a close or a signal).
void NotePause(TEditRec& e, bool inStep) {
  if (e.PauseForStop) {
    const bool byUser = !inStep && !e.StopByClose && ProgramEndRequested() != TProgramEnd::Signal;
    AppendProtocolLine("");
    AppendProtocolLine(byUser ? ProtocolText("~~~ Сеанс прерван пользователем ~~~")
                              : RunStopText(e, TStopSaid::ProtocolLine));
  } else {
    AppendProtocolLine(TranslateStr("~~~ Сеанс прерван пользователем ~~~", KeepRussianTexts));
  }
  e.PausedByUser = true;
  BackupProtocol();
}

// A pause of a new run of the page (not the continuation of the pause it has) replaces the pause
// that stands there only on the user's word: that one can never be continued after it. The
// question names the earlier run's folder and what it had left; its default keeps the earlier
// pause, and a replay, which cannot ask, keeps it and stops with the reason.
bool MayReplaceStandingPause(const TEditRec& e) {
  if (e.ContinuesPause) return true;
  TPauseState earlier;
  std::string bytes;
  if (!ReadPauseState(e.PageIndex, earlier, bytes) || earlier.Standing == TPauseStanding::Spent) return true;
  const std::string left = AddBackslash(earlier.CurrentDir) + earlier.CurrentFile;
  const std::string text = TranslateStr("На этой странице приостановлен другой сеанс редактирования.") + kCrLf +
                           TranslateStr("Его входной каталог: ") + earlier.BaseDir + kCrLf +
                           TranslateStr("Не закончены файл ") + left + TranslateStr(" и файлы после него.") + kCrLf +
                           TranslateStr("Новая приостановка заменит его, и продолжить его будет нельзя.") + kCrLf +
                           TranslateStr("Заменить приостановленный сеанс новым?");
  if (ScriptRunning) {
    ShowMsg(text + kCrLf + TranslateStr("Приостановка сеанса не записана: прежний приостановленный сеанс сохранен."), 2);
    return false;
  }
  return Ui().Ask(text, "Korvix", BtnYes | BtnNo, UiAnswer::No) == UiAnswer::Yes;
}

// The pause written from the run as it stands, the paused file among the changed files; false
// (told, the list of changed files as it was) when it could not be written whole, or when the
// user kept the pause of another run that stands.
bool WritePauseOfRun(TEditRec& e) {
  if (!MayReplaceStandingPause(e)) return false;
  std::unique_ptr<TGridModel> rowsBefore = e.ChangedFilesGrid ? std::make_unique<TGridModel>(*e.ChangedFilesGrid) : nullptr;
  const std::vector<TStatisMark> marksBefore = e.ChangedFileMarks;
  PausedFileAmongChanged(e);
  if (!WritePauseFiles || WritePauseFiles()) return true;
  if (EDR.get() == &e) {
    e.ChangedFilesGrid = std::move(rowsBefore);
    e.ChangedFileMarks = marksBefore;
  }
  return false;
}

}  // namespace

std::string RunStopText(const TEditRec& e, TStopSaid said) {
  const bool status = said == TStopSaid::Status;
  const bool keep = said == TStopSaid::ProtocolLine && KeepRussianTexts;
  if (e.StopByClose)
    return TranslateStr(status ? "Процесс редактирования прерван закрытием окна" : "Процесс прерван закрытием окна", keep);
  if (ProgramEndRequested() == TProgramEnd::Signal) {
    const int sig = ProgramEndSignalNumber();
    if (sig == 0)
      return TranslateStr(status ? "Процесс редактирования прерван концом работы X-сервера"
                                 : "Процесс прерван концом работы X-сервера",
                          keep);
    const char* name = sig == SIGTERM ? "SIGTERM" : sig == SIGHUP ? "SIGHUP" : sig == SIGINT ? "SIGINT" : nullptr;
    return TranslateStr(status ? "Процесс редактирования прерван сигналом" : "Процесс прерван сигналом", keep) + " " +
           (name ? std::string(name) : std::to_string(sig));
  }
  return TranslateStr(status ? "Процесс редактирования прерван по Esc" : "Процесс прерван по Esc", keep);
}

bool PauseEditRun(bool stepRunning) {
  if (!EDR) return false;
  TEditRec& e = *EDR;
  if (e.NoPageStatus) {
    ShowMsg(TranslateStr("Сеанс тестирования нельзя приостановить: его можно закончить (\"Закончить\")"), 1);
    return false;
  }
  if (stepRunning) {
    // What the step has finished stands only at its boundaries: the pause is taken at the next.
    e.PauseRequested = true;
    return true;
  }
  // The pause is written first: a user's pause that cannot be written leaves the run waiting at
  // its find; a stop that was to leave a pause stops the run all the same, the pause before it
  // standing (the files the run finished are on its continue's record).
  // A long line held across the answers stands in the record again, as the pause takes it.
  (void)AnswerHeldFind(StepStop);
  e.PauseAtFind = true;
  const bool written = WritePauseOfRun(e);
  if (!EDR) return false;
  e.PauseAtFind = false;
  if (!written) {
    if (!e.PauseForStop) return false;
    e.PauseForStop = false;
    e.PauseFailed = true;
    StopWaitingRun(true);
    return true;
  }
  NotePause(e, false);
  e.PauseTaken = true;
  RunEditStep(StepStop);
  return true;
}

bool TakeRequestedPause() {
  if (!EDR || !EDR->PauseRequested) return false;
  TEditRec& e = *EDR;
  e.PauseRequested = false;
  // The pause files take the run as it stands; the step stops as Esc stops it. One that cannot be
  // written lets the step go on (told), or, standing for a stop, lets the stop go on without it.
  if (!WritePauseOfRun(e)) {
    if (!EDR || !e.PauseForStop) return false;
    e.PauseForStop = false;
    e.PauseFailed = true;
    e.StopRequested = true;
    return false;
  }
  NotePause(e, true);
  e.StopRequested = true;
  return true;
}

bool PauseFilesPresent(int page) {
  return FileExists(PauseManifestFile(page)) || (FileExists(PauseChangedFile(page)) && FileExists(PauseStateFile(page)));
}

bool ReadPauseFiles(int page, TPauseFiles& files, std::string& error) {
  const std::string stateFile = PauseStateFile(page);
  const std::string damaged = TranslateStr("Файл состояния прерванного сеанса испорчен") + kCrLf;
  // The manifest first: a part that differs from it refuses the pause before anything is read.
  std::vector<TPausePartFound> parts;
  bool older = false, missing = false;
  std::string why;
  if (!StandingParts(page, parts, older, missing, why)) {
    error = missing ? TranslateStr("Продолжение редактирования невозможно") + kCrLf +
                          TranslateStr("из-за отсутствия файлов восстановления")
                    : damaged + why;
    return false;
  }
  const TPausePartFound* state = PausePart(parts, stateFile);
  std::string bytes;
  if (!state || !ReadWholeFile(state->At, bytes)) {
    error = TranslateStr("Нет файла состояния прерванного сеанса") + kCrLf + stateFile;
    return false;
  }
  TPauseFiles f;
  if (!older && !PartHolds(*state, bytes)) {
    error = damaged + stateFile;
    return false;
  }
  f.StateBytes = bytes;
  if (!DecodePauseState(bytes, f.State, why)) {
    error = damaged + stateFile + kCrLf + why;
    return false;
  }
  f.Digest = PauseDigest(f.State);
  std::string text, unread;
  const auto read = [&](const std::string& file) {
    const TPausePartFound* part = PausePart(parts, file);
    if (!part) return false;
    if (ReadPart(*part, older, text)) return true;
    unread = file;
    return false;
  };
  if (read(PauseChangedFile(page))) f.ChangedFiles = DecodeChangedFiles(text);
  if (page == 0 && unread.empty() && read(PauseContextFile())) {
    f.HasContexts = true;
    f.Contexts = DecodePauseContexts(text);
  }
  if (!unread.empty()) {
    error = damaged + unread;
    return false;
  }
  if (const TPausePartFound* output = PausePart(parts, PauseOutputFile(page))) f.OutputFile = output->At;
  files = std::move(f);
  return true;
}

TPauseStanding PauseStandingOf(int page) {
  TPauseState state;
  std::string bytes;
  return ReadPauseState(page, state, bytes) ? state.Standing : TPauseStanding::Open;
}

namespace {

// A state file of an older form, without the fields before the standing, cannot say how it stands.
bool CanSayStanding(const TPauseState& state) {
  return state.HasCounts && state.HasReadLine && state.HasOutput && state.HasBackups && state.HasWritten &&
         state.HasProgress;
}

// The state written back standing so, with the partial output or without it (one that cannot say
// it: false, and it stays as it is). A failure is shown, or given to the caller in failed.
bool WriteStanding(int page, TPauseState state, TPauseStanding standing, bool keepOutput,
                   std::string* failed = nullptr) {
  if (!CanSayStanding(state)) return false;
  state.HasStanding = true;
  state.Standing = standing;
  return RewritePause(page, state, keepOutput, failed);
}

}  // namespace

void SpendPause(int page, const std::string& stateRead) {
  TPauseState state;
  std::string bytes;
  if (!ReadPauseState(page, state, bytes) || bytes != stateRead) return;
  // A state file of an older form goes: nothing else would keep it from being continued again.
  if (!CanSayStanding(state)) {
    RemoveOwnFile(PauseStateFile(page));
    RemoveOwnFile(PauseOutputFile(page));
    RemoveDoneRecord(page);
    return;
  }
  std::string failure;
  if (WriteStanding(page, state, TPauseStanding::Spent, false, &failure)) {
    RemoveDoneRecord(page);
    return;
  }
  // The run is done all the same (a full disk refused only the pause's new standing): the pause
  // stays whole with the record of every file the run finished, which says the run came to its
  // end where it could still be written (RecordRunEnded, before), and the next "Продолжить" finds
  // nothing left to do. Nothing of the run failed: the box warns, and a replay goes on.
  ShowMsg(failure + kCrLf + TranslateStr("Сеанс редактирования закончен, но отметка об этом не записана.") + kCrLf +
              TranslateStr("Повторное продолжение не отредактирует ни одного файла."),
          1);
}

bool PausedRunsFile(const TPauseState& s, const std::string& file) {
  const auto normal = [](const std::string& path) { return ToFsPath(path).lexically_normal(); };
  const std::filesystem::path f = normal(file);
  const auto same = [&](const std::string& path) { return !path.empty() && normal(path) == f; };
  if (same(AddBackslash(s.CurrentDir) + s.CurrentFile)) return true;
  if (std::any_of(s.Written.begin(), s.Written.end(), same)) return true;
  if (std::any_of(s.Finished.begin(), s.Finished.end(), [&](const TFinishedFile& d) { return same(d.Path); }))
    return true;
  for (const std::string* folder : {&s.OutputFolder, &s.CopiesFolder})
    if (!folder->empty() && folder->front() == '/' && PathIsInside(f, normal(*folder))) return true;
  if (s.ListFileInput) return std::any_of(s.Inputs.begin(), s.Inputs.end(), same);
  // A file of the base directory's tree (its subfolders too, whether the run went into them or
  // not) that one of the run's masks takes.
  if (s.BaseDir.empty() || !PathIsInside(f, normal(s.BaseDir))) return false;
  const std::string name = file.substr(file.rfind('/') + 1);
  for (const std::string& mask : Lines(s.MaskListText))
    if (!mask.empty() && MatchesFindMask(name, mask)) return true;
  return false;
}

namespace {

// The open pause of the page of the run whose work tag is Tag, as that run read it once (Done: it
// has marked it overtaken, or found none to mark).
struct TOvertaking {
  std::string Tag;
  bool Done = false;
  TPauseState State;
};
TOvertaking Overtaking;
const TKeptStartState kKeptForTests(Overtaking);

}  // namespace

bool MarkPauseOvertakenBefore(const std::string& file) {
  if (!EDR || EDR->ContinuesPause || EDR->NoPageStatus || EDR->EditorDriven || EDR->PageIndex < 0 ||
      EDR->PageIndex > 2)
    return true;
  RunWorkFileName();  // the run's tag
  const int page = EDR->PageIndex;
  if (Overtaking.Tag != EDR->WorkTag) {
    // Read once a run: the pause stays as it is while the run writes (the run's own pause comes
    // after its writes).
    Overtaking = {EDR->WorkTag, true, {}};
    std::string bytes;
    if (ReadPauseState(page, Overtaking.State, bytes) && Overtaking.State.Standing == TPauseStanding::Open &&
        CanSayStanding(Overtaking.State))
      Overtaking.Done = false;
  }
  if (Overtaking.Done || !PausedRunsFile(Overtaking.State, file)) return true;
  std::string failure;
  if (!WriteStanding(page, Overtaking.State, TPauseStanding::Overtaken, true, &failure)) {
    if (EDR->StopError.empty()) EDR->StopError = failure;
    EDR->StopRequested = true;
    return false;
  }
  Overtaking.Done = true;
  return true;
}

void NotePauseOvertaken(int page, const std::vector<std::string>& written) {
  TPauseState state;
  std::string bytes;
  if (!ReadPauseState(page, state, bytes) || state.Standing != TPauseStanding::Open) return;
  if (std::any_of(written.begin(), written.end(), [&](const std::string& f) { return PausedRunsFile(state, f); }))
    (void)WriteStanding(page, state, TPauseStanding::Overtaken, true);
}
