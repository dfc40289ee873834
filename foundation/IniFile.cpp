/*
 * Loads a settings file into memory as an ordered list of sections and lines, answers reads from
 * that copy and writes it back whole. Comments, blanks and other lines without a key stay in the
 * same list as the keys, so their places survive a rewrite. Changes set dirty_, UpdateFile()
 * clears it whether or not the write succeeds, and the destructor writes only when it is still
 * set. The set of unwritable files is shared by all objects, so reopening a file does not repeat
 * its error message.
 */
#include "foundation/IniFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <set>

#include "foundation/FileIO.h"
#include "foundation/Messages.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"

namespace {

// Works on single Windows-1251 bytes without asking the locale. А-Я lie 32 below а-я, so 0xC0
// becomes 0xE0; Ё lies outside that run and needs its own pair.
unsigned char FoldCase(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDF) return static_cast<unsigned char>(c + 32);  // А-Я
  if (c == 0xA8) return 0xB8;                                            // Ё
  return c;
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Reads decimal, "$" or "0x" numbers with an optional sign in front: "$1F" gives 31, "-0x10" gives
// -16, and "010" gives 10 because a leading zero does not mean octal. Trailing text as in "12a"
// fails, and out is left untouched on failure.
bool ParseInt(const std::string& text, int& out) {
  std::string t = Trim(text);
  if (t.empty()) return false;
  const char* s = t.c_str();
  bool neg = false;
  if (*s == '-' || *s == '+') {
    neg = *s == '-';
    ++s;
  }
  int base = 10;
  if (*s == '$') {
    base = 16;
    ++s;
  } else if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s += 2;
  }
  if (!*s) return false;
  char* end = nullptr;
  long long v = std::strtoll(s, &end, base);
  if (*end != '\0') return false;
  if (neg) v = -v;
  // The range covers signed and unsigned 32-bit values, so "$FFFFFFFF" (4294967295) passes and
  // wraps to -1 in the cast below. A number too long for strtoll comes back as its limit and is
  // refused here.
  if (v < -2147483648LL || v > 4294967295LL) return false;
  out = static_cast<int>(static_cast<long long>(static_cast<int>(v)));
  return true;
}

}  // namespace

// Keyed by the file name as it was given, so two spellings of one path count as two files.
std::set<std::string>& TIniFile::UnwritableFiles() {
  static std::set<std::string> files;
  return files;
}

TIniFile::TIniFile(const std::string& fileName) : fileName_(fileName) {
  std::string bytes;
  // A file that cannot be read gives an empty object that is not dirty, so nothing is written
  // unless a value is set later.
  if (!ReadWholeFile(fileName_, bytes)) return;
  Section* current = nullptr;
  for (const std::string& line : SplitLines(bytes)) {
    std::string t = Trim(line);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      sections_.push_back({Trim(t.substr(1, t.size() - 2)), {}});
      // Adding a section may move the vector's elements, so the pointer is taken anew after each
      // push_back and never used across one.
      current = &sections_.back();
      continue;
    }
    Entry e;
    size_t eq = line.find('=');
    // The split is at the first "=", so "a=b=c" gives key "a" and value "b=c". A line failing this
    // test keeps an empty key, which marks it as text to be written back from raw.
    if (!t.empty() && t[0] != ';' && eq != std::string::npos) {
      e.key = Trim(line.substr(0, eq));
      e.value = Trim(line.substr(eq + 1));
    }
    e.raw = line;
    (current ? current->entries : preamble_).push_back(std::move(e));
  }
}

TIniFile::~TIniFile() {
  // A write left to the end is reported here, once for a file until a write to it succeeds. A
  // failure that UpdateFile() returned is its caller's to report: not a second time here. The
  // caller's errno stays as that failure left it.
  const int callerErr = errno;
  if (dirty_ && !UpdateFile()) {
    // Taken at once, since the insertion and the report may change errno.
    const int err = errno;
    if (UnwritableFiles().insert(fileName_).second) ReportFileNotWritten(fileName_, err);
  }
  errno = callerErr;
}

// The first match wins: a second section of the same name is kept and written back, but lookups do
// not reach it.
const TIniFile::Section* TIniFile::FindSection(const std::string& name) const {
  for (const Section& s : sections_)
    if (SameName(s.name, name)) return &s;
  return nullptr;
}

TIniFile::Section* TIniFile::FindSection(const std::string& name) {
  for (Section& s : sections_)
    if (SameName(s.name, name)) return &s;
  return nullptr;
}

const TIniFile::Entry* TIniFile::FindEntry(const std::string& section, const std::string& key) const {
  const Section* s = FindSection(section);
  if (!s) return nullptr;
  // Entries without a key are passed over, so an empty key never matches a comment or blank line.
  for (const Entry& e : s->entries)
    if (!e.key.empty() && SameName(e.key, key)) return &e;
  return nullptr;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  const Entry* e = FindEntry(section, key);
  return e ? e->value : def;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  const Entry* e = FindEntry(section, key);
  int v = 0;
  if (e && ParseInt(e->value, v)) return v;
  return def;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  std::string v = Trim(value);
  Section* s = FindSection(section);
  if (!s) {
    sections_.push_back({section, {}});
    s = &sections_.back();
  }
  for (Entry& e : s->entries) {
    if (!e.key.empty() && SameName(e.key, key)) {
      // An equal value leaves dirty_ alone, so storing unchanged settings causes no write at the
      // end. The key keeps the spelling it has in the file.
      if (e.value != v) {
        e.value = v;
        dirty_ = true;
      }
      return;
    }
  }
  // New keys go after the last key of the section, before trailing blank lines.
  size_t pos = s->entries.size();
  while (pos > 0 && s->entries[pos - 1].key.empty() && Trim(s->entries[pos - 1].raw).empty()) --pos;
  // With two keys followed by two blank lines, pos goes from 4 down to 2 and the new key lands
  // right behind the second key.
  s->entries.insert(s->entries.begin() + static_cast<long>(pos), Entry{key, v, {}});
  dirty_ = true;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(const std::string& section) const { return FindSection(section) != nullptr; }

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  return FindEntry(section, key) != nullptr;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(section))
    for (const Entry& e : s->entries)
      if (!e.key.empty()) keys.push_back(e.key);
  return keys;
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) names.push_back(s.name);
  return names;
}

void TIniFile::EraseSection(const std::string& section) {
  for (auto it = sections_.begin(); it != sections_.end(); ++it) {
    if (SameName(it->name, section)) {
      sections_.erase(it);
      dirty_ = true;
      // erase() has made the iterator invalid, so the loop must end here.
      return;
    }
  }
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
  Section* s = FindSection(section);
  if (!s) return;
  for (auto it = s->entries.begin(); it != s->entries.end(); ++it) {
    if (!it->key.empty() && SameName(it->key, key)) {
      s->entries.erase(it);
      dirty_ = true;
      return;
    }
  }
}

bool TIniFile::UpdateFile() {
  // From here the result is the caller's: a failure is not reported again at the end.
  dirty_ = false;
  std::string out;
  auto put = [&out](const Entry& e) {
    // A line with a key is rebuilt from its trimmed parts, so "a = 1" in the file is written as
    // "a=1".
    out += e.key.empty() ? e.raw : e.key + "=" + e.value;
    out += "\r\n";
  };
  for (const Entry& e : preamble_) put(e);
  for (const Section& s : sections_) {
    out += "[" + s.name + "]\r\n";
    for (const Entry& e : s.entries) put(e);
  }
  // A settings file the user made read-only keeps its contents: the temporary file and the
  // rename would replace it regardless of its protection.
  struct stat st;
  const bool exists = ::stat(ToFsPath(fileName_).c_str(), &st) == 0;
  // This tests the owner's write bit itself, so the protection also holds when the program runs as
  // root, whom the system would let write.
  if (exists && !(st.st_mode & S_IWUSR)) {
    errno = EACCES;
    return false;
  }
  // Settings written back as they stand (a window saving its state at every start and end) leave
  // the file alone: no temporary file and rename in the program folder for nothing.
  std::string current;
  // The sizes are compared first, so the file is read again only when they match.
  const bool unchanged = exists && S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(out.size()) &&
                         ReadWholeFile(fileName_, current) && current == out;
  if (!unchanged && !WriteFileAtomic(fileName_, out)) return false;
  // Reached for an unchanged file too; a later failure on this file is then reported afresh.
  UnwritableFiles().erase(fileName_);
  return true;
}
