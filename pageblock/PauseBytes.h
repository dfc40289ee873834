#pragma once
// The bytes of the pause files' binary forms ("_Ecntx<p>.bnr" and the record of a continued run,
// "_Edone<p>.bnr"): integers 32- and 64-bit little-endian, texts behind their length, the run's
// statistics entries and marks, lists of path pairs; and a reader that takes the fields in order
// and remembers the first thing that does not fit. For the pause files' own units only.
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/EditRec.h"
#include "foundation/Translate.h"

namespace pause_bytes {

inline void PutInt(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

// A text behind its length; a terminated text counts and carries one zero byte.
inline void PutText(std::string& out, const std::string& text, bool terminated) {
  PutInt(out, static_cast<std::int32_t>(text.size() + (terminated ? 1 : 0)));
  out += text;
  if (terminated) out += '\0';
}

// Reads the fields in order and remembers the first thing that does not fit.
class Reader {
 public:
  explicit Reader(const std::string& bytes) : b_(bytes) {}
  bool Int(std::int32_t& v, const char* field) {
    if (b_.size() - pos_ < 4) return Fail(field, "файл короче поля");
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(b_[pos_ + i])) << (8 * i);
    pos_ += 4;
    v = static_cast<std::int32_t>(u);
    return true;
  }
  bool Text(std::string& text, bool terminated, const char* field) {
    std::int32_t len = 0;
    if (!Int(len, field)) return false;
    if (len < (terminated ? 1 : 0)) return Fail(field, "неверная длина");
    if (static_cast<std::uint64_t>(len) > b_.size() - pos_) return Fail(field, "длина больше файла");
    text = b_.substr(pos_, static_cast<size_t>(len));
    pos_ += static_cast<size_t>(len);
    if (terminated) {
      if (text.back() != '\0') return Fail(field, "нет завершающего нуля");
      text.pop_back();
    }
    return true;
  }
  bool Byte(unsigned char& c, const char* field) {
    if (pos_ >= b_.size()) return Fail(field, "файл короче поля");
    c = static_cast<unsigned char>(b_[pos_++]);
    return true;
  }
  bool Int64(std::int64_t& v, const char* field) {
    std::int32_t lo = 0, hi = 0;
    if (!Int(lo, field) || !Int(hi, field)) return false;
    v = static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(hi)) << 32) |
                                  static_cast<std::uint32_t>(lo));
    return true;
  }
  size_t Left() const { return b_.size() - pos_; }
  // A count of items that each take at least itemBytes of the rest of the file.
  bool Count(std::int32_t& n, size_t itemBytes, std::int32_t least, const char* field) {
    if (!Int(n, field)) return false;
    if (n < least || static_cast<std::uint64_t>(n) * itemBytes > Left()) return Fail(field, "неверное значение");
    return true;
  }
  bool Refuse(const char* field) { return Fail(field, "неверное значение"); }
  bool AtEnd(const char* field) { return pos_ == b_.size() || Fail(field, "лишние байты в конце файла"); }
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const char* field, const char* reason) {
    error_ = TranslateStr("Поле ") + field + ": " + TranslateStr(reason);
    return false;
  }
  const std::string& b_;
  size_t pos_ = 0;
  std::string error_;
};

inline void PutInt64(std::string& out, std::int64_t v) {
  PutInt(out, static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) & 0xFFFFFFFFu)));
  PutInt(out, static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32)));
}

// The least bytes of a statistics entry (two empty texts) and of a mark.
constexpr size_t kStatisBytes = 2 * 4 + 6 * 4 + 3 * 8;
constexpr size_t kMarkBytes = 2 * 4 + kStatisBytes;

inline void PutStatis(std::string& out, const TStatis& s) {
  PutText(out, s.DirName, false);
  PutText(out, s.FileName, false);
  for (int v : {s.ChangedLines, s.ChangedFiles, s.UnchangedFiles, s.LinesChanged, s.LinesUnchanged}) PutInt(out, v);
  PutInt64(out, s.BytesChanged);
  PutInt64(out, s.BytesUnchanged);
  PutInt(out, s.FoundContexts);
  PutInt64(out, std::llround(s.Seconds * 1000));
}

inline void PutMark(std::string& out, const TStatisMark& m) {
  PutInt(out, m.FoundCount);
  PutInt(out, m.Entries);
  PutStatis(out, m.Last);
}

inline bool ReadStatis(Reader& r, TStatis& s, const char* field) {
  std::int64_t ms = 0;
  const bool ok = r.Text(s.DirName, false, field) && r.Text(s.FileName, false, field) && r.Int(s.ChangedLines, field) &&
                  r.Int(s.ChangedFiles, field) && r.Int(s.UnchangedFiles, field) && r.Int(s.LinesChanged, field) &&
                  r.Int(s.LinesUnchanged, field) && r.Int64(s.BytesChanged, field) && r.Int64(s.BytesUnchanged, field) &&
                  r.Int(s.FoundContexts, field) && r.Int64(ms, field);
  s.Seconds = static_cast<long double>(ms) / 1000;
  return ok;
}

// A list of path pairs (the backups, the results): their number, then two texts each.
inline void PutPairs(std::string& out, const std::vector<std::pair<std::string, std::string>>& pairs) {
  PutInt(out, static_cast<std::int32_t>(pairs.size()));
  for (const auto& [first, second] : pairs) {
    PutText(out, first, false);
    PutText(out, second, false);
  }
}

inline bool ReadPairs(Reader& r, std::vector<std::pair<std::string, std::string>>& pairs, const char* field) {
  std::int32_t n = 0;
  bool ok = r.Count(n, 8, 0, field);
  pairs.resize(ok ? static_cast<size_t>(n) : 0);
  for (auto& [first, second] : pairs) ok = ok && r.Text(first, false, field) && r.Text(second, false, field);
  return ok;
}

// A mark, its entries at most those of the statistics.
inline bool ReadMark(Reader& r, TStatisMark& m, size_t entries, const char* field) {
  std::int32_t found = 0, count = 0;
  if (!r.Int(found, field) || !r.Count(count, 0, 1, field) || !ReadStatis(r, m.Last, field)) return false;
  if (static_cast<size_t>(count) > entries) return r.Refuse(field);
  m.FoundCount = found;
  m.Entries = count;
  return true;
}

}  // namespace pause_bytes
