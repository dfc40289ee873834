// Feeds random pause files to "Продолжить": the run state, the changed files, the context table
// of a paused run, and the record a continue of it keeps as it goes ("_Edone<p>.bnr"). The first
// byte chooses the page and what is written well formed; the rest is split at the first three
// separators "\x01\x02" into the four files.
//
// With bit 2 of the first byte the state file is the one a pause writes for a state made of the
// input's texts, with the results, the settings the paused run ran with and (perhaps) the page it
// took with its user code table, the characters it wrote as "?" and the originals of the files it
// finished drawn from the input, and it must read back as that state, results, settings and page
// and all, field by field: without a manifest when it is of the older form, and when it is of the
// form the manifest came with only with its manifest (without one it is refused, naming it). With bit 4 as well the record is the one a continue
// of that pause writes as it finishes files (paths, counts, changed rows and output drawn from the
// fourth part, a backup or a result under a name of its own made for each), ended at a byte the
// input chooses as a kill ends it: after a record written whole (its header counting it or not
// yet) or in the middle of one, the header counting the records before it: taken up with the
// pause, it gives exactly the files (with what lay at each as a run in place took it: the file, or
// the original its result replaced), counts, rows, output, backups and results of the records
// written whole, and whether the continue came to its end, and never a part of the one cut. With bit 5 too that record is damaged instead
// (a byte of what its header counts changed, cut short of that, or emptied): it must be refused,
// naming the file, and leave the pause as it was. Otherwise the fourth part follows a header that
// names the pause (of the first form, or with bit 5 of today's, counting a part of it), as records
// of any form. Whatever was taken up, the state must still be one a pause can write and read back.
//
// Before that, every input writes a pause as one record (pageblock/PauseRecord.h) over a pause
// written so before it, the two made of the input's parts, and ends that writing at a step the
// input chooses: killed there (nothing done after it), or with the disk full from
// there on (the file-size limit set to nothing). What stands after it must be one whole pause,
// part for part the one before or the new one (the one before when the writing failed, the new one
// when it came to its end), never a part of each; and a third pause written over it in the
// program stands whole.
#include <signal.h>
#include <sys/resource.h>

#include <map>

#include "FuzzSupport.h"
#include "foundation/EditRec.h"
#include "foundation/ItemStop.h"
#include "pageblock/ContinueRecord.h"
#include "pageblock/LineConvert.h"
#include "pageblock/PauseFiles.h"
#include "pageblock/PauseRecord.h"
#include "pageblock/RunFileNames.h"
#include "pageblock/RunProgress.h"

namespace {

// Bytes one after the other from a text, then from a generator seeded by it.
class Draw {
 public:
  explicit Draw(const std::string& bytes) : b_(bytes) {
    for (const char c : bytes) state_ = (state_ ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  int Byte() {
    if (at_ < b_.size()) return static_cast<unsigned char>(b_[at_++]);
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<int>((state_ >> 24) & 0xFF);
  }
  // -1 to last.
  int Item(int last) { return Byte() % (last + 2) - 1; }
  bool Flag() { return Byte() & 1; }
  std::string Text() {
    std::string t;
    for (int n = Byte() % 6; n > 0; --n) t += static_cast<char>(Byte());
    return t;
  }

 private:
  const std::string& b_;
  size_t at_ = 0;
  std::uint64_t state_ = 1469598103934665603ull;
};

void DrawSettings(Draw& d, TPageRunOptions& o, TOutdirOptions& od) {
  o.InputKind = d.Item(InputFromRightList);
  o.OutputKind = d.Item(OutputToRightList);
  o.Regime = d.Item(RegimeByContent);
  o.OutputField = d.Text();
  o.PageInputCode = d.Item(InCodeCpTyped);
  o.InputCodeText = d.Text();
  o.OutputCodeText = d.Text();
  o.CaseWork = d.Item(CaseSwap);
  o.LineRangeOn = d.Flag();
  o.PageOutputCode = d.Item(OutCodeCpTyped);
  o.UseUserTable = d.Flag();
  o.IgnoreCase = d.Flag();
  o.ProtocolOnly = d.Flag();
  od.Outdir = d.Text();
  od.Rabdir = d.Text();
  od.SaveCopy = d.Flag();
  od.ContDirInd = d.Item(ContDirChangedFiles);
  od.RegWorkInd = d.Item(RegWorkToSourceDir);
  od.StructDir = d.Flag();
  od.FileRen = d.Flag();
  od.PostNameRen = d.Text();
  od.ExtrRen = d.Text();
  od.RenameFile = d.Flag();
}

// The page as the run took it and the user code table it converts with.
void DrawPage(Draw& d, TPageSnapshot& p, TPauseState& s) {
  p.Page = d.Byte() % 3;
  for (std::string* v : {&p.Input, &p.Output, &p.WorkDir, &p.Masks, &p.InputCodeText, &p.OutputCodeText}) *v = d.Text();
  p.InputKind = d.Item(InputFromRightList);
  p.OutputKind = d.Item(OutputToRightList);
  p.Regime = d.Item(RegimeByContent);
  p.ProtocolKind = d.Item(5);
  p.InputCode = d.Item(InCodeCpTyped);
  p.OutputCode = d.Item(OutCodeCpTyped);
  p.CaseWork = d.Item(CaseSwap);
  p.LineRangeFirst = d.Byte() - 1;
  p.LineRangeLast = d.Byte() - 1;
  for (bool* v : {&p.Subdirs, &p.ProtocolOnly, &p.Statistics, &p.OutdirButton, &p.IgnoreCase, &p.Summary,
                  &p.LineRangeOn, &p.UseUserTable, &p.Table.SearchOnly})
    *v = d.Flag();
  for (std::string& title : p.Table.Titles) title = d.Text();
  p.Table.Rows.resize(static_cast<size_t>(d.Byte() % 3));
  for (ContextRow& row : p.Table.Rows)
    for (std::string* cell : {&row.Number, &row.Search, &row.Replace, &row.Name}) *cell = d.Text();
  s.HasUserTable = d.Flag();
  if (s.HasUserTable) s.UserTable = d.Text();
}

// The page a state holds, field by field.
std::string PageOf(const TPauseState& s) {
  const TPageSnapshot& p = s.Page;
  std::string t;
  for (int v : {p.Page, p.InputKind, p.OutputKind, p.Regime, p.ProtocolKind, p.InputCode, p.OutputCode, p.CaseWork,
                p.LineRangeFirst, p.LineRangeLast})
    t += std::to_string(v) + ",";
  for (bool v : {p.Subdirs, p.ProtocolOnly, p.Statistics, p.OutdirButton, p.IgnoreCase, p.Summary, p.LineRangeOn,
                 p.UseUserTable, p.Table.SearchOnly, s.HasUserTable})
    t += v ? '1' : '0';
  std::vector<const std::string*> texts = {&p.Input, &p.Output, &p.WorkDir, &p.Masks, &p.InputCodeText,
                                           &p.OutputCodeText, &s.UserTable};
  for (const std::string& title : p.Table.Titles) texts.push_back(&title);
  for (const ContextRow& row : p.Table.Rows)
    for (const std::string* cell : {&row.Number, &row.Search, &row.Replace, &row.Name}) texts.push_back(cell);
  for (const std::string* v : texts) t += "|" + std::to_string(v->size()) + ":" + *v;
  return t;
}

// The settings a state holds, field by field.
std::string SettingsOf(const TPauseState& s) {
  const TPageRunOptions& o = s.Run;
  const TOutdirOptions& d = s.Outdir;
  std::string t;
  for (int v : {o.InputKind, o.OutputKind, o.Regime, o.PageInputCode, o.CaseWork, o.PageOutputCode, d.ContDirInd,
                d.RegWorkInd})
    t += std::to_string(v) + ",";
  for (bool v : {o.LineRangeOn, o.UseUserTable, o.IgnoreCase, o.ProtocolOnly, d.SaveCopy, d.StructDir, d.FileRen,
                 d.RenameFile})
    t += v ? '1' : '0';
  for (const std::string* v : {&o.OutputField, &o.InputCodeText, &o.OutputCodeText, &d.Outdir, &d.Rabdir,
                               &d.PostNameRen, &d.ExtrRen})
    t += "|" + std::to_string(v->size()) + ":" + *v;
  return t;
}

// What the records written so far say, as the pause takes them up.
struct TWhole {
  std::vector<std::string> finished;
  int found = 0;
  std::string output;
  std::vector<std::pair<std::string, std::string>> rows;
  // The backups and the results under names of their own made for the files finished.
  std::vector<std::pair<std::string, std::string>> backups{}, results{};
  // What lay at each file finished as the run took it, where it edits in place (all zero
  // otherwise); whether the continue came to its end, its pause not marked spent.
  std::vector<TFileIdentity> originals{};
  bool ended = false;
};

// The record file as it stood after one record was written (its header counting it), and what the
// records so far say.
struct TWritten {
  std::string bytes;
  TWhole whole;
};

// A continue of the pause in files finishes files as the fourth part says and keeps its record.
// Returns the record file after each record written (the first that of the continue's start):
// one entry for each record of a file made and of a file finished.
std::vector<TWritten> WriteRecord(int page, const TPauseFiles& files, Draw& d) {
  std::vector<TWritten> whole;
  CreateEditRec();
  TEditRec& e = *EDR;
  e.PageIndex = page;
  e.LDir = std::make_unique<TStringList>();
  e.LDir->Add(ProgramDir() + "/");
  e.ChangedFilesGrid = std::make_unique<TGridModel>();
  e.ChangedFilesGrid->Rows = {{"", ""}, {"", ""}};
  e.Statistics.assign(1, TStatis{});
  e.FoundCount = files.State.FoundCount;
  e.GatheredOutput = files.State.Output;
  TWhole now{{}, files.State.FoundCount, files.State.Output, files.ChangedFiles};
  if (!BeginDoneRecord(page, files, "", "")) std::abort();
  // The run edits in place: each file finished keeps what lay there as the run took it (the file
  // as it was, or the original its result replaced).
  const bool inPlace = d.Flag();
  const auto size = [&] {
    std::string bytes;
    ReadWholeFile(PauseDoneFile(page), bytes);
    return bytes;
  };
  whole.push_back({size(), now});
  for (int n = d.Byte() % 6, k = 1; n > 0; --n, ++k) {
    const std::string name = "done" + std::to_string(k) + ".txt";
    e.CurrentFileName = name;
    FuzzProgramFile(name, d.Text());
    const std::string path = ProgramFile(name);
    // Each file before it finishes has a file made for it: a backup, or every second one its
    // result under a name of its own.
    const bool result = k % 2 == 0;
    const std::string made = path + (result ? ".new" : ".bak");
    NoteRunFile(result ? TRunFileKind::Result : TRunFileKind::Original, made, path);
    (result ? now.results : now.backups).emplace_back(made, path);
    whole.push_back({size(), now});
    TFileIdentity original;
    if (inPlace && FileIdentityOf(path, original) && d.Flag()) {
      // Its result replaces it.
      NoteInputReplaced(path);
      FuzzProgramFile(name, d.Text() + "*");
    }
    if (!inPlace) original = {};
    NoteFileFinished(path, inPlace);
    e.FoundCount += d.Byte() % 4;
    e.FileChanged = d.Flag();
    if (e.FileChanged) {
      e.ChangedFilesGrid->Rows.back() = {"", name};
      e.ChangedFileMarks.push_back(e.FileStartMark);
      e.ChangedFilesGrid->Rows.push_back({"", ""});
      now.rows.emplace_back(GetCurrentFileDir(false), name);
    }
    e.GatheredOutput += d.Text();
    RecordFileFinished(path);
    now.finished.push_back(path);
    now.originals.push_back(original);
    now.found = e.FoundCount;
    now.output = e.GatheredOutput;
    whole.push_back({size(), now});
  }
  // The continue came to its end and could not mark its pause spent.
  if (d.Flag()) {
    RecordRunEnded();
    now.ended = true;
    whole.push_back({size(), now});
  }
  EndDoneRecord();
  FreeEditRec();
  return whole;
}

// A record's header that names the pause of digest: of the first form (its name and the digest),
// or of today's, counting the bytes filled and checked by its own digest.
std::string RecordHeader(const char* form, std::uint64_t digest, std::uint64_t filled) {
  std::string header = form;
  const auto put = [&header](std::uint64_t v) {
    for (int i = 0; i < 8; ++i) header += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(digest);
  if (header.compare(0, 8, "KVXDONE1") == 0) return header;
  put(filled);
  std::uint64_t h = 1469598103934665603ull;
  for (const char c : header) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  put(h);
  return header;
}

// A pause's files by their full paths, with their bytes.
using TPauseBytes = std::map<std::string, std::string>;

// The files of a pause of page p made of the parts, with a tag of its own: the state, the changed
// files, the table (page 0; leftOut: none), the partial output (leftOut: none, as a spent pause).
TPauseBytes PauseOf(int page, const std::string* parts, const std::string& tag, bool leftOut) {
  TPauseBytes files = {{PauseStateFile(page), parts[0] + tag}, {PauseChangedFile(page), parts[1] + tag}};
  if (!leftOut) {
    if (page == 0) files[PauseContextFile()] = parts[2] + tag;
    files[PauseOutputFile(page)] = tag + parts[3];
  }
  return files;
}

bool Commit(int page, const TPauseBytes& files) {
  std::vector<TPausePart> parts;
  for (const auto& [file, bytes] : files) parts.push_back(PauseBytesPart(file, bytes));
  std::string failure;
  return CommitPause(page, parts, false, failure);
}

// The pause that stands on page p, by the manifest: each part's bytes where they lie; empty when
// it is not whole.
TPauseBytes Standing(int page) {
  std::vector<TPausePartFound> found;
  std::string why;
  TPauseBytes files;
  if (CheckPauseRecord(page, found, why) != TPauseRecordCheck::Whole) return files;
  for (const TPausePartFound& part : found)
    if (!ReadWholeFile(part.At, files[part.File])) std::abort();
  return files;
}

// Whether a staged part or manifest of the writing is left in the program folder.
bool StagedLeft() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(ProgramDir(), ec))
    if (entry.path().extension() == ".next") return true;
  return false;
}

void RemovePause(int page) {
  const TByTheTargetsHand hand;
  for (const std::string& file : {PauseStateFile(page), PauseChangedFile(page), PauseContextFile(),
                                  PauseOutputFile(page), PauseManifestFile(page)}) {
    std::remove(file.c_str());
    std::remove((file + ".next").c_str());
  }
}

// The end of a process at a step of the pause's writing: every call made before it is done, and
// nothing after it.
struct TKilled {};

void RecordWriting(int page, const std::string* parts, Draw& d) {
  RemovePause(page);
  const TPauseBytes before = PauseOf(page, parts, "1", d.Flag()), after = PauseOf(page, parts, "2", d.Flag());
  if (!Commit(page, before) || Standing(page) != before || StagedLeft()) std::abort();
  const int step = 1 + d.Byte() % 16;
  const bool full = d.Flag();
  // Killed at the step, or the disk full from it on (every write then fails as it would on a full
  // disk; the file-size limit is the fuzzer's own again once the writing has returned).
  // A write past the limit fails as it does in a process that ignores the signal (the fuzzer's
  // own handler of it comes back afterwards).
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  struct sigaction ignore {}, handler {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &handler);
  StopPointReached = [step, full, hard = limit.rlim_max, seen = 0](TStopPoint point) mutable {
    if (point != TStopPoint::PauseWriting || ++seen != step) return;
    if (!full) throw TKilled{};
    const rlimit none{0, hard};
    ::setrlimit(RLIMIT_FSIZE, &none);
  };
  enum { Killed, Written, NotWritten } end = Killed;
  try {
    end = Commit(page, after) ? Written : NotWritten;
  } catch (const TKilled&) {
  }
  StopPointReached = nullptr;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::sigaction(SIGXFSZ, &handler, nullptr);
  const TPauseBytes now = Standing(page);
  switch (end) {
    case Killed:
      if (now != before && now != after) std::abort();
      break;
    case Written:
      if (now != after) std::abort();
      break;
    case NotWritten:
      // Nothing of the new pause is left.
      if (now != before || StagedLeft()) std::abort();
      break;
  }
  const TPauseBytes third = PauseOf(page, parts, "3", d.Flag());
  if (!Commit(page, third) || Standing(page) != third || StagedLeft()) std::abort();
  RemovePause(page);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzRunFolder("pause");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FreshFuzzState();
  const int page = data[0] % 3;
  std::string parts[4];
  std::string rest = FuzzBytes(data + 1, size - 1);
  for (int i = 0; i < 3; ++i) {
    const size_t at = rest.find("\x01\x02");
    parts[i] = rest.substr(0, at);
    rest = at == std::string::npos ? std::string() : rest.substr(at + 2);
  }
  parts[3] = rest;
  {
    const std::string all = FuzzBytes(data, size);
    Draw writing(all);
    RecordWriting(page, parts, writing);
  }
  // With bit 2 of the first byte the state file is the one a pause writes for a state made of
  // the input's texts, and it must read back as that state.
  TPauseState written;
  const bool wellFormed = data[0] & 4;
  if (wellFormed) {
    written.ListFileInput = data[0] & 8;
    written.BaseDir = parts[0].substr(0, parts[0].size() / 2);
    written.CurrentFile = parts[0].substr(parts[0].size() / 2);
    written.InputLine = parts[1];
    written.LineNumber = static_cast<int>(size * 7919);
    written.LineRangeLast = -1;
    // The archive's field ends at a NUL byte, so a cell holding one cannot be written (a limit
    // of the file's form).
    written.ArchiveText = parts[2];
    for (char& c : written.ArchiveText)
      if (c == '\0') c = ' ';
    // The fields up to the settings the run ran with, which the input draws, and its results
    // under names of their own before them.
    written.HasCounts = written.HasReadLine = written.HasOutput = written.HasBackups = written.HasWritten = true;
    written.HasProgress = written.HasStanding = written.HasStart = written.HasResults = written.HasRun = true;
    written.Statistics.assign(1, TStatis{});
    Draw settings(parts[1]);
    DrawSettings(settings, written.Run, written.Outdir);
    for (int n = settings.Byte() % 3; n > 0; --n) written.Results.emplace_back(settings.Text(), settings.Text());
    written.HasPage = settings.Flag();
    if (written.HasPage) DrawPage(settings, written.Page, written);
    written.HasLostChars = written.HasPage && settings.Flag();
    if (written.HasLostChars) written.LostChars = settings.Byte();
    // The originals of the files the run finished (of a run in place; all zero otherwise).
    written.HasOriginals = written.HasLostChars && settings.Flag();
    if (written.HasOriginals)
      for (int n = settings.Byte() % 3; n > 0; --n) {
        TFinishedFile f;
        f.Path = settings.Text();
        for (std::int64_t* v : {&f.Id.Device, &f.Id.Node, &f.Id.Size, &f.Id.Time}) *v = settings.Byte() - 100;
        if (settings.Flag()) f.Original = {settings.Byte(), settings.Byte(), settings.Byte() - 1, settings.Byte()};
        written.Finished.push_back(f);
      }
    parts[0] = EncodePauseState(written);
  }
  // The names are full paths in the program folder; the files of an older form, with no manifest.
  {
    const TByTheTargetsHand hand;
    std::remove(PauseManifestFile(page).c_str());
    std::remove(PauseDoneFile(page).c_str());
  }
  FuzzWrite(PauseStateFile(page), parts[0]);
  FuzzWrite(PauseChangedFile(page), parts[1]);
  FuzzWrite(PauseContextFile(), parts[2]);
  TPauseFiles files;
  std::string error;
  bool read = ReadPauseFiles(page, files, error);
  // A state of the form the manifest came with, without one, is no pause of the older form: it is
  // refused, naming the manifest; written as a pause writes it, with its manifest, it is read.
  if (wellFormed && WrittenWithManifest(written)) {
    if (read || error.find(PauseManifestFile(page)) == std::string::npos) std::abort();
    TPauseBytes record = {{PauseStateFile(page), parts[0]}, {PauseChangedFile(page), parts[1]}};
    if (page == 0) record[PauseContextFile()] = parts[2];
    if (!Commit(page, record)) std::abort();
    read = ReadPauseFiles(page, files, error);
  }
  if (wellFormed && (!read || EncodePauseState(files.State) != parts[0] || !files.State.HasRun ||
                    SettingsOf(files.State) != SettingsOf(written) || files.State.Results != written.Results ||
                    files.State.HasPage != written.HasPage || (written.HasPage && PageOf(files.State) != PageOf(written)) ||
                    files.State.HasLostChars != written.HasLostChars || files.State.LostChars != written.LostChars))
    std::abort();
  if (!read) return 0;
  Draw record(parts[3]);
  if (wellFormed && (data[0] & 16)) {
    // The record a continue writes, ended where a kill came: after a record was written whole
    // (its header counting it, or not yet), or in the middle of writing one. The header counts the
    // records before it then.
    const std::vector<TWritten> whole = WriteRecord(page, files, record);
    const std::string& last = whole.back().bytes;
    const size_t headerBytes = 32;
    const size_t cut = headerBytes + 1 + static_cast<size_t>(record.Byte() * 256 + record.Byte()) % (last.size() - headerBytes);
    size_t k = 0;
    while (whole[k].bytes.size() < cut) ++k;
    std::string bytes = whole[k].bytes.substr(0, cut);
    TWhole want{{}, files.State.FoundCount, files.State.Output, files.ChangedFiles};
    bytes.replace(0, headerBytes, k > 0 ? whole[k - 1].bytes.substr(0, headerBytes) : RecordHeader("KVXDONE2", files.Digest, headerBytes));
    if (k > 0) want = whole[k - 1].whole;
    if (cut == whole[k].bytes.size()) want = whole[k].whole;
    TPauseFiles again = files;
    if (data[0] & 32) {
      // Damaged: a byte of what the header counts as whole changed, the file cut before its end, or
      // emptied. It is refused, and the pause stays as it was.
      const std::string counted = whole[k > 0 ? k - 1 : 0].bytes;
      const int how = record.Byte() % 3;
      const size_t at = static_cast<size_t>(record.Byte() * 256 + record.Byte()) % counted.size();
      bytes = how == 0 ? counted : how == 1 ? counted.substr(0, at) : std::string();
      if (how == 0) bytes[at] = static_cast<char>(bytes[at] ^ (1 + record.Byte() % 255));
      FuzzWrite(PauseDoneFile(page), bytes);
      bool pausedFinished = false;
      if (TakeUpDoneRecord(page, again, pausedFinished, error) ||
          error.find("_Edone") == std::string::npos || EncodePauseState(again.State) != EncodePauseState(files.State) ||
          again.ChangedFiles != files.ChangedFiles)
        std::abort();
    } else {
      FuzzWrite(PauseDoneFile(page), bytes);
      bool pausedFinished = false;
      if (!TakeUpDoneRecord(page, again, pausedFinished, error)) std::abort();
      const std::vector<TFinishedFile>& f = again.State.Finished;
      const size_t before = files.State.Finished.size();
      if (f.size() != before + want.finished.size()) std::abort();
      for (size_t n = 0; n < want.finished.size(); ++n)
        if (f[before + n].Path != want.finished[n] || f[before + n].Original != want.originals[n]) std::abort();
      if (again.RunEnded != want.ended) std::abort();
      // The files made for them follow those of the pause, in the order they were made.
      const auto madeAfter = [](const auto& got, const auto& pause, const auto& made) {
        return got.size() == pause.size() + made.size() && std::equal(made.begin(), made.end(), got.begin() + pause.size());
      };
      if (!madeAfter(again.State.Backups, files.State.Backups, want.backups) ||
          !madeAfter(again.State.Results, files.State.Results, want.results))
        std::abort();
      if (!want.finished.empty() &&
          (again.State.FoundCount != want.found || again.State.Output != want.output || again.ChangedFiles != want.rows))
        std::abort();
      files = std::move(again);
    }
  } else {
    // Records of any form after a header that names this pause: of the first form, or of today's
    // counting some of them. Refused, they leave the pause as it was.
    const std::string header =
        data[0] & 32 ? RecordHeader("KVXDONE2", files.Digest, 32 + static_cast<std::uint64_t>(record.Byte()) % (parts[3].size() + 1))
                     : RecordHeader("KVXDONE1", files.Digest, 0);
    FuzzWrite(PauseDoneFile(page), header + parts[3]);
    const std::string before = EncodePauseState(files.State);
    TPauseFiles again = files;
    bool pausedFinished = false;
    if (TakeUpDoneRecord(page, again, pausedFinished, error)) files = std::move(again);
    else if (EncodePauseState(again.State) != before) std::abort();
  }
  // What was accepted is written back as it was read, whatever a record added to it.
  TPauseState again;
  if (!DecodePauseState(EncodePauseState(files.State), again, error)) std::abort();
  return 0;
}
