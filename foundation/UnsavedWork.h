#pragma once
// Work a user typed into a window and has not saved, as every end of the program meets it. Each
// window that holds such work (the editor's changed files, the table editor's table, the page
// block's context table, the archive window, the database window, the code-table editor)
// registers it here while the window lives: whether it holds any now, the question its own close
// asks, and how it is kept where nobody can answer. The program's end passes here whichever way
// it comes:
//   - the main window's close (its close box, the window manager's, "Завершить работу"): before
//     the main window's own close goes on, every other window's question is asked, that window
//     brought to the front (ProgramEnding.cpp); "Отмена" keeps the program open with the work;
//   - a SIGTERM, SIGINT or SIGHUP: once the job at hand has stopped, every window's work is kept,
//     each in a recovery file beside its own file (or in the program folder), never over that
//     file, and the console says where; the editor's texts are offered at the next start.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QWidget;

struct TUnsavedWork {
  // The window that holds it: its own close asks about it, so the end by that window's close
  // leaves it to that close.
  const QWidget* Window = nullptr;
  // There is work typed and not saved now.
  std::function<bool()> Holds;
  // The window's own question (Да/Нет/Отмена, the window in front), answered as its close
  // answers it; false on "Отмена": the program goes on. A window whose close keeps its work
  // without a question keeps it here and gives true.
  std::function<bool()> Ask;
  // Keeps the work with nobody asked and tells the console where (TellKept, TellNotKept).
  std::function<void()> Keep;
};

// The registration of one window's work for as long as the object lives.
class TUnsavedWorkEntry {
 public:
  explicit TUnsavedWorkEntry(TUnsavedWork work);
  ~TUnsavedWorkEntry();
  TUnsavedWorkEntry(const TUnsavedWorkEntry&) = delete;
  TUnsavedWorkEntry& operator=(const TUnsavedWorkEntry&) = delete;

 private:
  int id_;
};

// A work is registered now as held by that window (its own question and keep stand for what it
// holds).
bool RegisteredAsWork(const QWidget* window);
// The program's end by the close of the window `closing`: the question of every other window's
// unsaved work, the window opened last first; false as soon as one is answered "Отмена".
bool AskAboutUnsavedWork(const QWidget* closing);
// The program's end by a signal: every window's unsaved work kept, nobody asked.
void KeepUnsavedWork();
// The number of the end at hand (0 before the first): each AskAboutUnsavedWork begins one, and
// so does each KeepUnsavedWork; an AskAboutUnsavedWork answered "Отмена" ends its own. An answer
// "Нет" holds for the rest of the end it was given in, so that a window closed later in it (the
// table editor with the file editor) does not ask again; once that end is given up, or a signal
// comes, the work is held again.
int ProgramEndAttempt();
// The questions of an end of the program are being asked now: a window whose own close asks the
// same question tells the two apart by it (its own close lets the work go for good).
bool AskingAtProgramEnd();

// A window's work answered "Нет" at the program's end: let go for the rest of that end only, and
// only as long as it stays what it was when the answer was given.
class TLetGoInThisEnd {
 public:
  // The answer "Нет" about the work as it stands now (its text, or anything that tells it).
  void Note(std::string work);
  // That answer holds now for the work as it stands.
  bool Holds(const std::string& work) const;
  void Forget();

 private:
  std::string work_;
  int end_ = 0;
};

// ---- Recovery files ----

// What a recovery file the next start offers holds: an editor's text, the page block's context
// table as a query file, the table editor's table as a table file, or another window's work kept
// as a text (original then says whose work it is, in the program's words).
enum class TRecovered { Text, ContextTable, Table, Work };

// Where a copy of the unsaved content of `file` (a full path; for work that has no file of its
// own, a name in the program folder) is kept: a free name beside it, "отчёт.txt" giving
// "отчёт.recovered.txt", then "отчёт.recovered-2.txt" ...; in the program folder when the file's
// folder cannot be written. Never the name of a file that exists.
std::string RecoveryFileFor(const std::string& file);
// The console's line for work kept with nobody asked: what it is and the file it is in; or why
// it could not be kept. A recovery file is named only once it was read back (KeepInRecoveryFile).
void TellKept(const std::string& what, const std::string& recovery);
void TellNotKept(const std::string& what, const std::string& why);

// A running sum of bytes (their count and a hash of them): a recovery file written in pieces is
// read back against it.
struct TBytesSum {
  std::uint64_t Size = 0;
  std::uint64_t Hash = 14695981039346656037ull;
  void Add(const char* data, size_t n);
  bool operator==(const TBytesSum&) const = default;
};
// The file's bytes sum to that.
bool FileHoldsSum(const std::string& file, const TBytesSum& sum);

// What the next start offers a recovery file as: an editor's text, a context table, a table, or a
// window's work (RememberRecovered).
struct TRecoveryOffer {
  TRecovered Kind = TRecovered::Work;
  std::string Original;
};
// One work kept with nobody asked. write makes the recovery file and names it in kept (false when
// it could not, note then says why; on success note is what the console adds to the work's name,
// empty when nothing). holds reads the file back and says whether it holds what the window holds.
// Only then is the file named on the console as the place of `what`, and with an offer remembered
// for the next start; otherwise the console says that the work was not kept, and a file that does
// not hold it goes. True when the work was kept.
bool KeepInRecoveryFile(const std::string& what, const std::function<bool(std::string& kept, std::string& note)>& write,
                        const std::function<bool(const std::string& kept)>& holds,
                        const std::optional<TRecoveryOffer>& offer);
// The same for bytes: written into a free recovery file for `file` (RecoveryFileFor) and read back
// equal to them.
bool KeepRecoveryBytes(const std::string& what, const std::string& file, const std::string& bytes,
                       const std::optional<TRecoveryOffer>& offer);
// A file holds exactly these bytes.
bool FileHoldsBytes(const std::string& file, const std::string& bytes);
// Work kept as a text with nobody asked: bytes in a recovery file for `file` (a name in the program
// folder, or beside the file the work comes from), named on the console as `what` once read back,
// and remembered for the next start: a window's work that has no file of its own
// (TRecovered::Work), or the text of `file` itself (TRecovered::Text).
void KeepWorkText(const std::string& what, const std::string& file, const std::string& bytes,
                  TRecovered kind = TRecovered::Work);
// The "Да" of a question about such work: the text saved in the file chosen in the file dialog
// (title, starting at `proposed`); false when the dialog was left or the file not written (told).
bool SaveWorkTextAs(const std::string& title, const std::string& proposed, const std::string& bytes);

// Remembers in "Korvix.ini" work kept in a recovery file, for the next start to offer: an
// editor's text (original: its own file), a context table (original: the query file it was
// loaded from, or empty), a table (original: its table file, or empty) or a window's work
// (original: what it is, "Письмо" for instance).
void RememberRecovered(TRecovered kind, const std::string& original, const std::string& recovery);
// At a start with a user there: each remembered recovery file that is still there offered in
// turn: "Да" opens it (open: a text or a window's work in the editor, a context table loaded into
// the page block's, a table into the table editor; the file stays), "Нет" asks whether to delete
// it, "Отмена" keeps it for the next start. Through the UI port. A signal (or the X server's end)
// while an offer stands ends the offers: nothing answered by it, each file kept for the next start.
void OfferRecoveredWork(
    const std::function<bool(TRecovered, const std::string& recovery, const std::string& original)>& open);
