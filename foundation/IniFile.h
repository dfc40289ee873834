#pragma once
// The settings file "Korvix.ini": Windows-1251 bytes, CR LF lines, section and key names matched
// without regard to case, values trimmed, booleans "1"/"0", the order of sections and keys kept.
// Changes are kept in memory and written through a temporary file and a rename by UpdateFile(),
// which the destructor calls when something changed that no UpdateFile() call took. A file
// without write permission is never replaced; the destructor reports such a failed write once
// (until a write to the file succeeds again), with the reason as every writer of the program
// reports it (ReportFileNotWritten); callers of UpdateFile report their own.
#include <set>
#include <string>
#include <vector>

class TIniFile {
 public:
  explicit TIniFile(const std::string& fileName);
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const std::string& FileName() const { return fileName_; }

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  // Decimal or "$"-prefixed hexadecimal; def when missing or not a number.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  // Any integer other than 0 is true; def when missing or not a number.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  // Key names of a section, in file order.
  std::vector<std::string> ReadSection(const std::string& section) const;
  std::vector<std::string> ReadSections() const;
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& key);

  // Writes pending changes; false when the file cannot be written or is read-only (the old file
  // stays whole), with errno telling why (EACCES for a read-only file, ENOSPC, EFBIG ...).
  bool UpdateFile();

 private:
  struct Entry {
    std::string key;  // empty for a line kept as it stands (comment, blank)
    std::string value;
    std::string raw;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  const Section* FindSection(const std::string& name) const;
  Section* FindSection(const std::string& name);
  const Entry* FindEntry(const std::string& section, const std::string& key) const;
  // The files whose failed write was reported and not yet followed by a good one.
  static std::set<std::string>& UnwritableFiles();

  std::string fileName_;
  std::vector<Entry> preamble_;
  std::vector<Section> sections_;
  // Changed since the last UpdateFile(), whose result, good or bad, its caller took.
  bool dirty_ = false;
};
