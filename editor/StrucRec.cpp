#include "editor/StrucRec.h"

#include "editor/EditorOptions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "foundation/FileDoor.h"
#include "foundation/CodeTables.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ReplacementFile.h"
#include "foundation/ShellFileOperation.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/TextView.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "foundation/UnsavedWork.h"

namespace fs = std::filesystem;

TStrucRec StrucRec;

namespace {

const char* const kCrLf = "\r\n";

// A colour of the options: a missing key gives the default, a value that is no number gives 0.
int ColourOf(const TIniFile& ini, const char* key, int def) {
  if (!ini.ValueExists("FileEditOptions", key)) return def;
  return ini.ReadInteger("FileEditOptions", key, 0);
}

}  // namespace

void SyncTotals(TStrucRec& rec) {
  rec.FirstPiece = rec.Pieces.First();
  // The last piece of a file without line ends is found only from the pass's anchors.
  rec.LastPiece = rec.Pieces.Indexed() ? rec.Pieces.Last() : NoPiece;
  rec.LineCount = rec.Pieces.LineCount();
  rec.RowCount = rec.Pieces.RowCount();
  rec.CharCount = rec.Pieces.CharCount();
}

void InitStrucRec(TStrucRec& rec, std::vector<std::string>* tabStops) {
  rec = TStrucRec{};
  TIniFile ini(ProgramFile("Korvix.ini"));
  if (tabStops) {
    tabStops->clear();
    for (auto& item : SplitLinesAt(DecodeLineBreaks(ini.ReadString("FileEdit", "TabulList", "")), kCrLf))
      if (!Trim(item).empty()) tabStops->push_back(item);
  }
  // Options come from the built-in values until the options window sets RefPar again.
  ini.WriteBool("FileEditOptions", "RefPar", false);
}

void ResetEditState(TStrucRec& rec) {
  rec.HistoryIndex = -1;
  rec.CleanIndex = -1;
  rec.History.clear();
  rec.PendingEdits.clear();
  rec.PendingStyleEdits.clear();
  rec.HexValueType = 3;
  rec.SelKind = 0;
  ResetSelection(rec);
  rec.TopLine = 1;
  rec.TopRow = 1;
  rec.HexTopOffset = 0;
}

void ResetSelection(TStrucRec& rec) {
  rec.SelFirstLine = rec.SelLastLine = 0;
  rec.SelFirstCol = rec.SelLastCol = 0;
  rec.SelBlockStarted = false;
  rec.SelFirstRow = rec.SelLastRow = -1;
}

void ReadFileEditOptions(TStrucRec& rec, int mode) {
  TIniFile ini(ProgramFile("Korvix.ini"));
  rec.ClrBgr = ColourOf(ini, "ClrBgr", 0xC9E0D1);
  rec.ClrSmb = ColourOf(ini, "ClrSmb", 0x17005C);
  rec.ClrSpc = ColourOf(ini, "ClrSpc", 0x0000FF);
  rec.ClrSin = ColourOf(ini, "ClrSin", 0xAAAAAA);
  rec.ClrDif = ColourOf(ini, "ClrDif", 0xFF0000);
  rec.ClrF1 = ColourOf(ini, "ClrF1", 0x8515C7);
  rec.ClrF2 = ColourOf(ini, "ClrF2", 0x556B2F);
  rec.ClrDlm = ColourOf(ini, "ClrDlm", 0x8000FF);
  rec.ProtocolNew = ini.ReadBool("FileEditOptions", "ProtNew", true);
  rec.ProtocolLineMax = ini.ReadInteger("FileEditOptions", "mszProt", 128);
  if (mode == 0 && ini.ReadBool("FileEditOptions", "RefPar", false)) {
    rec.MinLineSizeOpt = ini.ReadInteger("FileEditOptions", "Min", 0);
    rec.MaxLineSizeOpt = ini.ReadInteger("FileEditOptions", "Max", DefaultMaxLineSize);
    rec.StartOffsetOpt = ini.ReadInteger("FileEditOptions", "Off", 0);
    // Clamped as read: a piece size of 0 or beyond the loader's limit never reaches it.
    rec.MaxLineSizeOpt = std::clamp(rec.MaxLineSizeOpt, 1, 1024);
    rec.MinLineSizeOpt = std::clamp(rec.MinLineSizeOpt, 0, rec.MaxLineSizeOpt);
    rec.StartOffsetOpt = std::max<TPos>(rec.StartOffsetOpt, 0);
  } else {
    rec.MinLineSizeOpt = 0;
    rec.MaxLineSizeOpt = DefaultMaxLineSize;
    rec.StartOffsetOpt = 0;
  }
  if (mode == 0 && ReopenStructOptions) {
    rec.MinLineSizeOpt = ReopenStructOptions->Min;
    rec.MaxLineSizeOpt = ReopenStructOptions->Max;
    rec.StartOffsetOpt = ReopenStructOptions->Off;
  }
}

// ---- Loading ----

namespace {

// The line counter's judgement on the first megabyte of the held text.
bool JudgeBinary(const TPieceChain& chain, TPos bytes) {
  std::string head = chain.Read(0, bytes);
  bool irregular = false, noLineEnd = false;
  CountTextLines(head, irregular, noLineEnd);
  // A cut-off head has no final line end of its own; only its control characters count then.
  if (chain.Size() > bytes) return irregular && HasControlChars(head);
  return irregular;
}

}  // namespace

bool LoadFileIntoPieces(TStrucRec& rec, const std::string& fileName, TPos& size, bool skipBlankLines) {
  rec.LoadAbort = false;
  TPieceChain chain;
  int err = 0;
  const int maxLine = rec.MaxLineSizeOpt > 0 ? rec.MaxLineSizeOpt : DefaultMaxLineSize;
  switch (chain.OpenFile(fileName, rec.MinLineSizeOpt, maxLine, rec.StartOffsetOpt, err)) {
    case ChainOpen::Ok:
      break;
    case ChainOpen::OffsetBeyondSize: {
      std::error_code ec;
      const auto bytes = fs::file_size(ToFsPath(fileName), ec);
      size = ec ? 0 : static_cast<TPos>(bytes);
      Ui().Status(TranslateStr("Начальное смещение превышает размер файла"));
      return false;
    }
    case ChainOpen::IoError:
    case ChainOpen::NotRegular:
      ReportFileIoError(IoResultCode(err, fileName), fileName);
      return false;
  }
  size = chain.FileSize();
  if (skipBlankLines) {
    // The blank lines are left out of the spans of the file; a long file shows its progress
    // and stops on Esc, the record then unchanged.
    const bool done = chain.DropBlankLines([](TPos at, TPos total) {
      Ui().Progress(static_cast<int>(at * 1000 / std::max<TPos>(total, 1)), 1000, "");
      Ui().ProcessEvents();
      return !Ui().EscPressed();
    });
    Ui().Progress(0, 0, "");
    if (!done) {
      rec.LoadAbort = true;
      return false;
    }
  }
  rec.Pieces = std::move(chain);
  // Styles live with the text shown: a file loaded anew has none.
  rec.CharStyles.Clear();
  rec.HasStyles = false;
  rec.MinLineSize = rec.MinLineSizeOpt;
  rec.MaxLineSize = maxLine;
  rec.StartOffset = rec.StartOffsetOpt;
  rec.PieceCapacity = 1000;
  rec.FreePiece = NoPiece;
  rec.PieceCount = 0;
  rec.IsBinary = JudgeBinary(rec.Pieces, 1 << 20);
  // The first screen's lines are counted at once; the rest by the pass behind the open file.
  AdvanceIndex(rec, 1 << 20);
  return true;
}

bool AdvanceIndex(TStrucRec& rec, TPos budget) {
  const bool wasDone = rec.Pieces.Indexed();
  bool done = budget <= 0 ? (rec.Pieces.IndexAll(), true) : rec.Pieces.IndexStep(budget);
  SyncTotals(rec);
  if (done && !wasDone) {
    if (!rec.Pieces.FileName().empty() && rec.Pieces.StartOffset() == 0 && rec.Pieces.Size() > (1 << 20)) {
      bool irregular = false, noLineEnd = false;
      try {
        // The pass read the file: its tally decides, unless it missed some of the file's bytes.
        if (!rec.Pieces.FileIrregular(irregular)) CountFileLines(rec.Pieces.FileName(), irregular, noLineEnd);
        rec.IsBinary = irregular;
      } catch (const FileIoError&) {
      }
    }
  }
  return done;
}

void CutTextIntoPieces(TPieceChain& chain, const std::string& text, int minLineSize, int maxLineSize) {
  chain.SetText(text, minLineSize, maxLineSize);
}

// ---- Code pages ----

namespace {

// The stored tables: a file's bytes read into Windows-1251 and written back stay as they were.
const TCodeTable* ToWin(const std::string& cp) {
  if (cp == "KOI") return &TabKoiWinStored;
  if (cp == "DOS") return &TabDosWinStored;
  return nullptr;
}
const TCodeTable* FromWin(const std::string& cp) {
  if (cp == "KOI") return &TabWinKoiStored;
  if (cp == "DOS") return &TabWinDosStored;
  return nullptr;
}
const char* CodeName(int target) { return target == 1 ? "KOI" : target == 2 ? "DOS" : "WIN"; }

// The one or two tables that carry a text from codePage to target (none when they agree).
std::vector<const TCodeTable*> RecodeSteps(const std::string& codePage, int target) {
  const std::string to = CodeName(target);
  if (to == codePage || (codePage != "KOI" && codePage != "DOS" && to == "WIN")) return {};
  std::vector<const TCodeTable*> steps;
  if (auto t = ToWin(codePage)) steps.push_back(t);
  if (auto t = FromWin(to)) steps.push_back(t);
  return steps;
}

void RecodeInPlace(std::string& text, const std::vector<const TCodeTable*>& steps) {
  for (const TCodeTable* t : steps)
    for (char& c : text) c = static_cast<char>((*t)[static_cast<unsigned char>(c)]);
}

}  // namespace

CyrPage CyrPageOfCodeName(const std::string& codePage) {
  return codePage == "KOI" ? CyrPage::Koi : codePage == "DOS" ? CyrPage::Dos : CyrPage::Win;
}

CyrPage FilePage(const TStrucRec& rec) { return CyrPageOfCodeName(rec.CodePage); }

std::string DecodeFromFileCodePage(const TStrucRec& rec, const std::string& text) {
  const TCodeTable* t = ToWin(rec.CodePage);
  return t ? RecodeByTable(text, *t) : text;
}

std::string DecodeFromFileCodePage(const TStrucRec& rec, std::string&& text) {
  if (const TCodeTable* t = ToWin(rec.CodePage))
    for (char& c : text) c = static_cast<char>((*t)[static_cast<unsigned char>(c)]);
  return std::move(text);
}

std::string DecodeForLanguageTools(const TStrucRec& rec, const std::string& text) {
  return StandInsAsUnknown(DecodeFromFileCodePage(rec, text), FilePage(rec));
}

std::string EncodeToFileCodePage(const TStrucRec& rec, const std::string& text) {
  const TCodeTable* t = FromWin(rec.CodePage);
  return t ? RecodeByTable(text, *t) : text;
}

int FirstCharWithoutPlace(const std::string& codePage, const std::string& text) {
  const CyrPage page = CyrPageOfCodeName(codePage);
  for (char c : text)
    if (!HasPagePlace(page, static_cast<unsigned char>(c))) return static_cast<unsigned char>(c);
  return -1;
}

bool NewTextFitsFileCodePage(const TStrucRec& rec, const std::string& text) {
  const int missing = FirstCharWithoutPlace(rec.CodePage, text);
  if (missing < 0) return true;
  ReportCharWithoutPlace(rec, static_cast<unsigned char>(missing));
  return false;
}

void ReportCharWithoutPlace(const std::string& codePage, char16_t missing) {
  const QString one(QChar{missing});
  std::string named;
  if (FitsCp1251(one)) {
    const std::string c = FromQt(one);
    named = "\"" + c + "\" (" + std::to_string(static_cast<unsigned char>(c[0])) + ")";
  } else {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(missing));
    named = code;
  }
  ShowMsg(TranslateStr("Символ, которого нет в кодировке файла") + " " + codePage + ": " + named + kCrLf +
              TranslateStr("Текст не вставлен"),
          1);
}

void ReportCharWithoutPlace(const TStrucRec& rec, unsigned char missing) {
  ReportCharWithoutPlace(rec.CodePage, ToQt(std::string(1, static_cast<char>(missing)))[0].unicode());
}

void PutFileTextOnClipboard(const TStrucRec& rec, const std::string& bytes) {
  Ui().SetClipboardChars(CyrPageToQt(bytes, FilePage(rec)).toStdU16String());
}

bool ClipboardTextForFile(const TStrucRec& rec, std::string& bytes) {
  std::u16string chars = Ui().ClipboardChars();
  if (static_cast<TPos>(chars.size()) > rec.PasteLimit) chars.resize(static_cast<size_t>(std::max(rec.PasteLimit, 0)));
  TLostChars lost;
  bytes = CyrPageFromQt(QString::fromStdU16String(chars), FilePage(rec), &lost);
  if (lost.Count == 0) return true;
  bytes.clear();
  ReportCharWithoutPlace(rec.CodePage, lost.Chars[0]);
  return false;
}

std::string RecodeToCodePage(const std::string& codePage, const std::string& text, int target) {
  std::string out = text;
  RecodeInPlace(out, RecodeSteps(codePage, target));
  return out;
}

// ---- Saving ----

namespace {

std::string BakName(const fs::path& target) {
  fs::path bak = target;
  bak.replace_extension(".bak");
  return bak.string();
}

// The new content of a file being saved: an unnamed file in the target's folder that gets a
// name only when it is whole, so that a save that fails or is killed half-way leaves nothing.
class SaveTemp {
 public:
  // target: the file saved, where its folder takes no new file (a shared folder of mode 0555).
  explicit SaveTemp(const fs::path& folder, const fs::path& target = {}) : folder_(folder.empty() ? fs::path(".") : folder) {
    fd_ = OpenUnnamedFile(folder_);
    if (fd_ < 0) {
      err_ = errno;
      // A file system without unnamed files: a named one, removed unless committed.
      named_ = std::make_unique<TempOutFile>(folder_, ".korvix-save-");
      if (named_->IsOpen() || named_->Error()) err_ = 0;  // the named file's own failure tells why
      // A folder that takes no new file, holding the user's file: the text goes over the file's
      // bytes once it is whole, the earlier ones kept until then (ReplacementFile).
      if (!named_->IsOpen() && (named_->Error() == EACCES || named_->Error() == EPERM) && !target.empty()) {
        auto over = std::make_unique<ReplacementFile>(target);
        if (over->IsOpen()) {
          over_ = std::move(over);
          named_.reset();
        }
      }
    }
  }
  ~SaveTemp() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool IsOpen() const { return fd_ >= 0 || (named_ && named_->IsOpen()) || over_; }
  // The system's error code of the last failure (0: none known).
  int Error() const { return err_ ? err_ : named_ ? named_->Error() : over_ ? over_->Error() : 0; }
  bool Write(const char* data, size_t size) {
    if (over_) return over_->Write(data, size) || Fail(over_->Error());
    if (named_) return named_->Write(data, size);
    while (size > 0) {
      ssize_t n = ::write(fd_, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Fail(n < 0 ? errno : ENOSPC);
      data += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }
  bool Write(const std::string& s) { return Write(s.data(), s.size()); }
  // Appends len bytes of the file open as fd from offset at, within the kernel where it can.
  bool CopyFrom(int fd, TPos at, TPos len) {
    if (!named_ && !over_) {
      while (len > 0) {
        loff_t from = at;
        const ssize_t n = ::copy_file_range(fd, &from, fd_, nullptr, static_cast<size_t>(std::min<TPos>(len, 1 << 30)), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) break;
        if (n <= 0) return Fail(n < 0 ? errno : EIO);  // a read or write error, or the file ended early
        at += n;
        len -= n;
      }
    }
    // Where the kernel cannot copy between the two: read and write.
    std::vector<char> buf(static_cast<size_t>(std::min<TPos>(std::max<TPos>(len, 1), 1 << 20)));
    while (len > 0) {
      const ssize_t n = ::pread(fd, buf.data(), static_cast<size_t>(std::min<TPos>(len, static_cast<TPos>(buf.size()))), at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Fail(n < 0 ? errno : EIO);
      if (!Write(buf.data(), static_cast<size_t>(n))) return false;
      at += n;
      len -= n;
    }
    return true;
  }
  // The mode, the data on disk, then the name of target by one rename.
  bool Commit(const fs::path& target, mode_t mode, bool setMode) {
    // Copied over the file in place: its mode and its owner stay.
    if (over_) return over_->Commit() || Fail(over_->Error());
    if (named_) {
      if (setMode) ::chmod(named_->Path().c_str(), mode);
      return SyncPath(named_->Path()) && named_->Commit(target);
    }
    if (setMode) ::fchmod(fd_, mode);
    if (::fsync(fd_) != 0) return Fail(errno);
    for (int attempt = 0; attempt < 100; ++attempt) {
      fs::path name = folder_ / (".korvix-save-" + std::to_string(::getpid()) + "-" + std::to_string(attempt));
      if (!NameUnnamedFile(fd_, name)) {
        if (errno == EEXIST) continue;
        return Fail(errno);
      }
      if (std::error_code ec; !RenameReplacing(name, target, ec)) {
        RemoveOwnFile(name);
        return Fail(ec.value());
      }
      return true;
    }
    return Fail(EEXIST);
  }
  // The mode, the data on disk, then the name target, which no file may hold yet: false with
  // EEXIST when one does (it stays as it is).
  bool CommitNew(const fs::path& target, mode_t mode) {
    if (named_) {
      ::chmod(named_->Path().c_str(), mode);
      if (!named_->Close() || !SyncPath(named_->Path())) return Fail(named_->Error() ? named_->Error() : EIO);
      // The work file's name goes with `named_`; the text stays under the new one.
      return LinkAsNew(named_->Path(), target) || Fail(errno);
    }
    ::fchmod(fd_, mode);
    if (::fsync(fd_) != 0) return Fail(errno);
    return NameUnnamedFile(fd_, target) || Fail(errno);
  }

 private:
  bool Fail(int err) {
    err_ = err;
    return false;
  }
  static bool SyncPath(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
  }
  fs::path folder_;
  int fd_ = -1;
  int err_ = 0;
  std::unique_ptr<TempOutFile> named_;
  std::unique_ptr<ReplacementFile> over_;
};

// The mode of a new file under the process's umask.
mode_t NewFileModeNow() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Copies the first n bytes of the file src to out.
bool CopyPrefix(const std::string& src, TPos n, SaveTemp& out) {
  int fd = ::open(ToFsPath(src).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<char> buf(1 << 20);
  bool ok = true;
  for (TPos at = 0; ok && at < n;) {
    ssize_t r = ::pread(fd, buf.data(), static_cast<size_t>(std::min<TPos>(n - at, static_cast<TPos>(buf.size()))), at);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      ok = false;
      break;
    }
    ok = out.Write(buf.data(), static_cast<size_t>(r));
    at += r;
  }
  ::close(fd);
  return ok;
}

// Writes the held text to out as a save writes it: the first startOffset bytes of the file
// sourceName first when withPrefix is set, every byte recoded when a conversion is given. With
// readChecked (an open file changed under the text) the text is read block by block where the
// chain kept it, and a stretch it could not keep stops the write with lostUnder set. False when
// a read or a write failed (out tells why).
bool WriteHeldText(TPieceChain& chain, const std::string& sourceName, TPos startOffset, bool withPrefix,
                   const TPageConversion* conversion, bool readChecked, bool& lostUnder, SaveTemp& out) {
  bool ok = true;
  if (withPrefix) ok = CopyPrefix(sourceName, startOffset, out);
  std::string staging;
  staging.reserve(1 << 20);
  auto flush = [&] {
    if (conversion)
      for (char& c : staging) c = static_cast<char>(conversion->Bytes[static_cast<unsigned char>(c)]);
    ok = ok && out.Write(staging);
    staging.clear();
  };
  // Bytes join the staged ones, written a megabyte at a time.
  auto stage = [&](const char* data, size_t n) {
    staging.append(data, n);
    if (staging.size() >= (1u << 20)) flush();
  };
  if (readChecked) {
    chain.ForEachKeptBlock(
        0, chain.Size(),
        [&](const char* data, size_t n) {
          stage(data, n);
          return ok;
        },
        [&](size_t) { return !(lostUnder = true); });
  } else if (!conversion) {
    // Kept as held: unedited text goes from the open file to the new one within the kernel. The
    // short stretches between the changes of a text changed in many places join the staged
    // bytes instead, read a window of their file at a time (they follow each other in the
    // file), so that such a save makes a few large reads and writes, not a copy and a write per
    // change; a stretch the window cannot give is copied as a long one is.
    constexpr size_t kWindow = 1 << 20;
    std::vector<char> window;
    int windowFd = -1;
    TPos windowAt = 0, windowLen = 0;
    auto fromWindow = [&](int fd, TPos at, size_t n) {
      if (fd != windowFd || at < windowAt || at + static_cast<TPos>(n) > windowAt + windowLen) {
        window.resize(kWindow);
        windowFd = -1;
        windowAt = at;
        windowLen = 0;
        while (windowLen < static_cast<TPos>(kWindow)) {
          const ssize_t r = ::pread(fd, window.data() + windowLen, kWindow - static_cast<size_t>(windowLen), at + windowLen);
          if (r < 0 && errno == EINTR) continue;
          if (r <= 0) break;
          windowLen += r;
        }
        if (windowLen < static_cast<TPos>(n)) return false;
        windowFd = fd;
      }
      stage(window.data() + (at - windowAt), n);
      return true;
    };
    chain.ForEachStretch(0, chain.Size(), [&](const char* data, size_t n, int fd, TPos fileOffset) {
      if (data) {
        stage(data, n);
        return ok;
      }
      if (n < kWindow / 16 && fromWindow(fd, fileOffset, n)) return ok;
      flush();
      ok = ok && out.CopyFrom(fd, fileOffset, static_cast<TPos>(n));
      return ok;
    });
  } else {
    chain.ForEachBlock(0, chain.Size(), [&](const char* data, size_t n) {
      stage(data, n);
      return ok;
    });
  }
  flush();
  return ok;
}

// The one report of a save that failed: the file and why.
void ReportSaveFailure(const std::string& target, const std::string& reason) {
  ShowMsg(TranslateStr("Не удалось сохранить файл") + kCrLf + target + kCrLf + reason, 2);
}

}  // namespace

std::string FileChangeText(const TFileChange& change) {
  const auto bytes = [](TPos n) { return std::to_string(n); };
  std::string text;
  switch (change.What) {
    case TFileChange::None:
      break;
    case TFileChange::Touched:
      text = TranslateStr("тронут другой программой: его байты прежние, изменено только время записи");
      break;
    case TFileChange::Appended:
      text = TranslateStr("дополнен другой программой: после текста добавлено байт:") + " " +
             bytes(change.SizeNow - change.SizeBefore);
      break;
    case TFileChange::Shrunk:
      text = TranslateStr("укорочен другой программой: было байт") + " " + bytes(change.SizeBefore) + ", " +
             TranslateStr("стало") + " " + bytes(change.SizeNow);
      break;
    case TFileChange::Rewritten:
      text = TranslateStr("изменен другой программой");
      break;
    case TFileChange::Deleted:
      text = TranslateStr("удален с диска другой программой");
      break;
    case TFileChange::Replaced:
      text = TranslateStr("заменен на диске новым файлом (байт:") + " " + bytes(change.SizeNow) + ")";
      break;
    case TFileChange::Changed:
      text = TranslateStr("изменен после записи: было байт") + " " + bytes(change.SizeBefore) + ", " +
             TranslateStr("стало") + " " + bytes(change.SizeNow);
      break;
  }
  if (change.LostBytes > 0) text += "; " + TranslateStr("утрачено байт текста:") + " " + bytes(change.LostBytes);
  return text;
}

bool SaveEditorFile(TStrucRec& rec, const std::string& sourceName, const std::string& target, int code,
                    bool overChangedFile) {
  TPieceChain& chain = rec.Pieces;
  const auto failed = [&](const std::string& reason) {
    ReportSaveFailure(target, reason);
    return false;
  };
  // Unedited text is read from the open file: a file another program changed in place is read
  // only where the text kept its own bytes (SeeFileChange), and a text that lost some of them is
  // not written as if it were whole.
  const auto refused = [&](const TFileChange& change, const std::string& advice) {
    return failed(TranslateStr("Файл ") + chain.FileName() + kCrLf + FileChangeText(change) + "." + kCrLf +
                  TranslateStr(advice));
  };
  if (chain.ReadFailed())
    return failed(TranslateStr("Файл ") + chain.FileName() + kCrLf + TranslateStr("не читается:") + " " +
                  SaveErrorText(EIO));
  TFileChange change;
  if (!chain.SeeFileChange(change)) return false;
  if (change.LostBytes > 0) return refused(change, "Места утраты текста отмечаются в нем при показе файла.");
  // Written within the kernel only from a file as opened; one changed under the text is read
  // block by block against its sums.
  const bool readChecked = chain.OpenFileChanged();
  // A symlink keeps pointing at the file it names: the file is replaced, not the link.
  std::error_code ec;
  fs::path targetPath = ToFsPath(target);
  // (One that leads to no file yet makes that file.)
  if (fs::is_symlink(targetPath, ec)) targetPath = FileNameLeadsTo(targetPath).lexically_normal();
  const bool exists = fs::exists(targetPath, ec);
  bool inPlace = false;
  {
    std::error_code e1;
    inPlace = exists && fs::equivalent(ToFsPath(sourceName), targetPath, e1) && !e1;
  }
  // The open file's name no longer holds it as it was. Deleted by another program: the text is
  // still whole in the open file, so a save under that name makes the file anew (when the user
  // wants it) and a save under another name goes on. Another file put under that name, or the
  // file changed there, is written over only when the user agreed (overChangedFile), the file as
  // it is then kept in the trash (one only touched holds the text's bytes already).
  bool toTrash = false;
  if (!chain.FileName().empty() && change.What != TFileChange::None) {
    const bool ownName = target == chain.FileName() || sourceName == target;
    if (exists && ownName) {
      if (!overChangedFile) return refused(change, "Сохраните текст под другим именем.");
      toTrash = change.What != TFileChange::Touched;
      inPlace = true;
    }
    if (!exists && ownName) {
      if (Ui().Ask(TranslateStr("Файл ") + ShortenPath(target, 50) + kCrLf +
                       TranslateStr("удален с диска другой программой.") + kCrLf + TranslateStr("Создать его заново?"),
                   "", BtnYes | BtnNo, UiAnswer::Yes) != UiAnswer::Yes)
        return false;
      inPlace = true;
    }
  }
  // A change under the write: the write is given up.
  const auto changedUnder = [&] {
    return failed(TranslateStr("Файл ") + chain.FileName() + kCrLf +
                  TranslateStr("изменен другой программой во время записи."));
  };
  const auto readBroken = [&] { return chain.ReadFailed() || (!readChecked && chain.OpenFileChanged()); };

  bool withPrefix = false, makeBak = false;
  if (rec.StartOffset != 0) {
    std::string shown = ShortenPath(rec.FileName, 50);
    UiAnswer a = Ui().Ask(TranslateStr("Файл ") + shown + kCrLf + TranslateStr("имеет начальное смещение.") + kCrLf +
                              TranslateStr("Сохранить его от начала?"),
                          "", BtnYes | BtnNo | BtnCancel, UiAnswer::Cancel);
    if (a == UiAnswer::Cancel) return false;
    withPrefix = a == UiAnswer::Yes;
    makeBak = a == UiAnswer::No && inPlace;
  }
  // A file the user may not write, a folder of the name, a missing folder: refused before anything
  // is written.
  if (int err = 0; CheckReplacementPlace(targetPath, err) == ReplacementPlace::Refused) return failed(SaveErrorText(err));
  // Another code page is written by the characters the text holds (each character the target
  // has keeps its meaning, box drawing too), and one the target lacks would be written as "?":
  // the user is told which and how many before anything is written.
  const CyrPage from = FilePage(rec), to = code == 1 ? CyrPage::Koi : code == 2 ? CyrPage::Dos : CyrPage::Win;
  const TPageConversion* conversion = code < 0 || from == to ? nullptr : &PageConversion(from, to);
  if (conversion) {
    TLostChars lost;
    chain.ForEachBlock(0, chain.Size(), [&](const char* data, size_t n) {
      for (size_t i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        if (conversion->Lost[b]) lost.Add(CyrPageChar(from, b));
      }
      return true;
    });
    if (readBroken()) return changedUnder();
    if (lost.Count > 0 && !AskToWriteLostChars(lost, CyrPageName(to))) return false;
  }
  // Over another file in a folder that takes no new file the text is copied over it; never over
  // the open file itself, whose earlier bytes the text may still read.
  SaveTemp out(targetPath.parent_path(), exists && !inPlace ? targetPath : fs::path());
  if (!out.IsOpen()) return failed(SaveErrorText(out.Error()));
  bool lostUnder = false;
  const bool ok = WriteHeldText(chain, sourceName, rec.StartOffset, withPrefix, conversion, readChecked, lostUnder, out);
  // The unnamed file goes with `out`.
  if (lostUnder || readBroken()) return changedUnder();
  if (!ok) return failed(SaveErrorText(out.Error()));
  struct stat st;
  const bool keepMode = exists && ::stat(targetPath.c_str(), &st) == 0;
  std::string bak;
  if (makeBak) {
    // The earlier file is kept under a free name: a file of the backup's name (the user's own)
    // stays, and the backup takes the next ("x.bak", "x.txt.bak", "x.txt.bak-2" ...).
    std::error_code e;
    for (int n = 0; n < 1000; ++n) {
      bak = n == 0 ? BakName(targetPath) : targetPath.string() + ".bak" + (n == 1 ? "" : "-" + std::to_string(n));
      if (RenameAsNew(targetPath, bak, e) || e != std::errc::file_exists) break;
    }
    if (e) return failed(SaveErrorText(e.value()));
  }
  // The file as it stands goes to the trash once the text is whole beside it.
  if (toTrash && !makeBak && !MoveToTrash(targetPath)) {
    const int err = errno;
    return failed(TranslateStr("Не удалось перенести в корзину файл") + " " + target + kCrLf + SaveErrorText(err));
  }
  const auto syncFrom = std::chrono::steady_clock::now();
  const bool committed = out.Commit(targetPath, keepMode ? (st.st_mode & 07777) : NewFileModeNow(), true);
  rec.LastSaveSyncSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - syncFrom).count();
  if (!committed) {
    std::error_code back;
    if (!bak.empty()) RenameAsNew(bak, targetPath, back);
    return failed(SaveErrorText(out.Error()));
  }
  if (inPlace) {
    // The text reads the saved file from now on (the former one is closed), unless the file got
    // other bytes than the text's (recoded) or the history holds too much of the former file's
    // text: it then keeps reading the former file through its open descriptor, and the name's
    // new content is what later checks compare against.
    std::vector<TChainEdit*> records;
    for (Trestore& e : rec.History)
      for (TChainEdit& edit : e.Edits) records.push_back(&edit);
    for (TChainEdit& edit : rec.PendingEdits) records.push_back(&edit);
    const TPos fileOffset = withPrefix ? rec.StartOffset : 0;
    if (conversion || !chain.RebaseOnSavedFile(fileOffset, records, TPos(16) << 20)) chain.AcceptFileOnDisk();
    // Piece handles name pieces of the file they read: those the record keeps are taken anew.
    SyncTotals(rec);
    rec.TopLinePiece = LineBoundaryPiece(rec, rec.TopLine, false);
    TLineInfo top;
    if (rec.Pieces.LineOfRow(rec.TopRow, top, false))
      rec.TopRowPiece = rec.Pieces.PieceAt(top.Start + (rec.TopRow - top.FirstRow) * rec.MaxLineSize);
    rec.CleanIndex = rec.HistoryIndex;
    // Saved without its beginning, the file now starts where the held text does.
    if (makeBak) rec.StartOffset = 0;
  }
  return true;
}

std::string LostTextLine(TPos n, const std::string& why) {
  return "[Korvix: " + TranslateStr("здесь утрачено байт текста:") + " " + std::to_string(n) + " (" + why + ")]";
}

bool KeepHeldText(TPieceChain& chain, const std::string& sourceName, TPos startOffset, std::string& kept,
                  std::string& why, TBytesSum* written) {
  why.clear();
  // A file another program changed since it was opened (appended to, rewritten in place) is kept
  // all the same: the recovery file stands beside it, never over it. Its unedited text is the
  // text's own bytes as far as the text kept them; a stretch it could not keep is not taken from
  // the file as it is now (bytes the user never saw) but marked in the recovery file as lost.
  const bool changed = chain.OpenFileChanged() || chain.ReadFailed();
  struct stat st;
  const mode_t mode = ::stat(ToFsPath(sourceName).c_str(), &st) == 0 ? (st.st_mode & 0777) : NewFileModeNow();
  // A name taken between the choice and the write is passed over for the next free one.
  for (int attempt = 0; attempt < 100; ++attempt) {
    kept = RecoveryFileFor(sourceName);
    const fs::path target = ToFsPath(kept);
    SaveTemp out(target.parent_path());
    if (!out.IsOpen()) break;
    TBytesSum sum;
    TPos lost = 0;
    const auto put = [&](const char* data, size_t n) {
      sum.Add(data, n);
      return out.Write(data, n);
    };
    const auto mark = [&](TPos n) {
      lost += n;
      const std::string note = kCrLf + LostTextLine(n, TranslateStr("файл изменен другой программой")) + kCrLf;
      return put(note.data(), note.size());
    };
    // The whole file, as a save from its start writes it: the file's beginning before the text
    // as the file holds it, as long as the file is the one opened.
    bool ok = true;
    if (startOffset != 0) {
      if (changed) {
        ok = mark(startOffset);
      } else {
        const int fd = ::open(ToFsPath(sourceName).c_str(), O_RDONLY | O_CLOEXEC);
        std::vector<char> buf(1 << 16);
        for (TPos at = 0; ok && at < startOffset;) {
          const ssize_t r = fd < 0 ? -1 : ::pread(fd, buf.data(), static_cast<size_t>(std::min<TPos>(startOffset - at, static_cast<TPos>(buf.size()))), at);
          if (r < 0 && errno == EINTR) continue;
          ok = r > 0 && put(buf.data(), static_cast<size_t>(r));
          at += std::max<ssize_t>(r, 0);
        }
        if (fd >= 0) ::close(fd);
      }
    }
    chain.ForEachKeptBlock(
        0, chain.Size(), [&](const char* data, size_t n) { return ok = ok && put(data, n); },
        [&](size_t n) { return ok = ok && mark(static_cast<TPos>(n)); });
    if (ok && out.CommitNew(target, mode)) {
      if (changed || chain.OpenFileChanged()) why = TranslateStr("файл изменен другой программой");
      if (lost > 0) why += ", " + TranslateStr("утрачено байт текста:") + " " + std::to_string(lost) + ", " +
                           TranslateStr("места утраты отмечены в файле");
      if (written) *written = sum;
      return true;
    }
    if (out.Error() != EEXIST) {
      why = SaveErrorText(out.Error() ? out.Error() : EIO);
      return false;
    }
  }
  why = SaveErrorText(EEXIST);
  return false;
}

bool KeepFileText(TPieceChain& chain, const std::string& name, TPos startOffset) {
  TBytesSum sum;
  return KeepInRecoveryFile(
      TranslateStr("Несохраненный текст файла") + " " + name,
      [&](std::string& kept, std::string& note) { return KeepHeldText(chain, name, startOffset, kept, note, &sum); },
      [&](const std::string& kept) { return FileHoldsSum(kept, sum); }, TRecoveryOffer{TRecovered::Text, name});
}

// ---- Lines ----

TPiece LineBoundaryPiece(const TStrucRec& rec, std::int64_t line, bool last) {
  TLineInfo info;
  if (!rec.Pieces.Line(line, info, last)) return NoPiece;
  if (!last) return info.FirstPiece;
  TPiece p = info.FirstPiece;
  for (size_t i = 1; i < info.PieceRanges.size(); ++i) p = rec.Pieces.Next(p);
  return p;
}

int ByteAtColumn(const TStrucRec& rec, std::int64_t line, bool rawLineEnd, TPos column) {
  TLineInfo info;
  if (!rec.Pieces.Line(line, info, false) || column < 1) return -1;
  const TPos textLen = info.Length - static_cast<TPos>(info.LineEnd.size());
  if (column > info.Length) {
    // Just after the last character, as long as that position lies inside the held text.
    return column == textLen + 1 && info.Start + textLen < rec.Pieces.Size() ? 13 : -1;
  }
  const std::string b = rec.Pieces.Read(info.Start + column - 1, 1);
  const unsigned char c = static_cast<unsigned char>(b[0]);
  if (column > textLen) return c == '\n' && rawLineEnd ? 10 : 13;
  return c;
}

std::string GetLineTextChain(const TStrucRec& rec, std::int64_t line, bool withoutLineEnd) {
  return rec.Pieces.LineText(line, withoutLineEnd);
}

// ---- Range lists ----

void ParseRangeItem(const std::vector<std::string>& list, int item, TPos& from, TPos& to) {
  from = to = 0;
  if (item < 1 || item > static_cast<int>(list.size())) return;
  const std::string& s = list[static_cast<size_t>(item - 1)];
  const size_t dash = s.find('-');
  if (dash == std::string::npos) {  // one number n stands for n-n ("0" for no range)
    from = to = std::atoll(s.c_str());
    return;
  }
  from = std::atoll(s.substr(0, dash).c_str());
  to = std::atoll(s.substr(dash + 1).c_str());
}

void WriteRangeItem(std::vector<std::string>& list, int item, TPos from, TPos to) {
  if (item < 1) return;
  if (static_cast<int>(list.size()) < item) list.resize(static_cast<size_t>(item), "0");
  list[static_cast<size_t>(item - 1)] = from == 0 ? "0" : std::to_string(from) + "-" + std::to_string(to);
}

void ShiftRangeItems(std::vector<std::string>& list, int item, TPos count) {
  TPos from, to;
  ParseRangeItem(list, item, from, to);
  WriteRangeItem(list, item, from, to + count);
  for (int k = item + 1; k <= static_cast<int>(list.size()); ++k) {
    ParseRangeItem(list, k, from, to);
    if (from != 0) WriteRangeItem(list, k, from + count, to + count);
  }
}

int FindRangeItemIndex(const std::vector<std::string>& list, TPos column) {
  for (int k = 1; k <= static_cast<int>(list.size()); ++k) {
    TPos from, to;
    ParseRangeItem(list, k, from, to);
    if (column >= from && column <= to) return k - 1;
  }
  return -1;
}

std::vector<std::string> RangeListText(const std::vector<std::pair<TPos, TPos>>& ranges) {
  std::vector<std::string> list;
  for (size_t i = 0; i < ranges.size(); ++i) WriteRangeItem(list, static_cast<int>(i + 1), ranges[i].first, ranges[i].second);
  return list;
}

// ---- Positions ----

TPos DisplayColumnOffset(const TStrucRec& rec, std::int64_t line, TPos column) {
  TLineInfo info;
  if (!rec.Pieces.Line(line, info, false)) return 0;
  if (column == -1) return info.Start + info.Length - static_cast<TPos>(info.LineEnd.size());
  return column + info.Start - 1;
}

bool FindDisplayLine(const TStrucRec& rec, TPos& offset, TPos step, TPos& column, std::int64_t& line) {
  offset += step;
  if (offset < 0 || offset > rec.Pieces.Size()) return false;
  TLineInfo info;
  if (!rec.Pieces.LineAt(offset, info, false)) return false;
  line = info.Line;
  column = offset - info.Start + 1;
  return true;
}

bool RowToLineColumn(const TStrucRec& rec, std::int64_t row, TPos& column, std::int64_t& line, TPos rowColumn) {
  TLineInfo info;
  if (!rec.Pieces.LineOfRow(row, info, false)) return false;
  line = info.Line;
  column = std::min<TPos>((row - info.FirstRow) * rec.MaxLineSize + rowColumn, info.Length);
  return true;
}

bool LineColumnToRow(const TStrucRec& rec, std::int64_t line, TPos& rowColumn, std::int64_t& row, TPos column) {
  TLineInfo info;
  if (!rec.Pieces.Line(line, info, false) || column < 1) return false;
  const int w = rec.MaxLineSize;
  const std::int64_t rows = RowsOfLine(info.Length, info.LineEnd, w);
  std::int64_t k = (column - 1) / w;
  if (k >= rows) k = rows - 1;  // a column on a CR LF that starts no row of its own
  row = info.FirstRow + k;
  rowColumn = column - k * w;
  return true;
}

void BuildBriefLines(TStrucRec& rec, std::int64_t startRow, bool fromTop) {
  rec.BriefLines.clear();
  if (startRow == -1 && !fromTop) return;
  std::int64_t row = fromTop ? rec.TopRow : startRow;
  const int w = rec.MaxLineSize;
  const size_t rows = static_cast<size_t>(std::max(0, rec.ViewRows)) + 1;
  TLineInfo info;
  if (!rec.Pieces.LineOfRow(row, info, false)) return;
  while (rec.BriefLines.size() < rows) {
    const std::int64_t count = RowsOfLine(info.Length, info.LineEnd, w);
    for (std::int64_t k = row - info.FirstRow; k < count && rec.BriefLines.size() < rows; ++k, ++row) {
      Tbrif b;
      b.LineNum = info.Line;
      b.Column = k * w;
      b.RowLength = static_cast<int>(k == count - 1 ? info.Length - b.Column : w);
      b.Text = rec.Pieces.Read(info.Start + b.Column, b.RowLength);
      b.SubRow = k == count - 1 ? 0 : static_cast<int>(k) + 1;
      b.RowNumber = row;
      // The selected columns of the line that fall into this row.
      if (rec.SelFirstLine != 0 && info.Line >= rec.SelFirstLine && info.Line <= rec.SelLastLine) {
        // A stream takes the line ends of the lines it goes on from.
        const bool block = rec.SelKind == 2;
        TPos from = block || info.Line == rec.SelFirstLine ? std::max<TPos>(1, rec.SelFirstCol) : 1;
        TPos to = (block || info.Line == rec.SelLastLine) && rec.SelLastCol > 0 ? rec.SelLastCol : std::max<TPos>(info.Length, 1);
        from = std::max<TPos>(from, b.Column + 1);
        to = std::min<TPos>(to, b.Column + b.RowLength);
        if (from <= to) {
          b.SelFrom = static_cast<int>(from - b.Column);
          b.SelTo = to == b.Column + b.RowLength ? -1 : static_cast<int>(to - b.Column);
        }
      }
      rec.BriefLines.push_back(std::move(b));
    }
    if (!rec.Pieces.Line(info.Line + 1, info, false)) break;
    row = info.FirstRow;
  }
}

void ResetViewToFileStart(TStrucRec& rec) {
  rec.TopLinePiece = rec.TopRowPiece = rec.Pieces.First();
  rec.TopLine = rec.TopRow = 1;
  rec.TopRowColumn = rec.TopRowPieceColumn = 1;
}

TPos HexCaretOffset(const TStrucRec& rec, int caretRow, int column) {
  const int byte = HexColumnByteIndex(column, -1, rec.HexOffsetExtra);
  return rec.HexTopOffset + 16 * static_cast<TPos>(caretRow) + (byte < 0 ? -1 : byte);
}
