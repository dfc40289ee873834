/*
 * Keeps texts and their object tags together in one vector, so inserting or deleting moves both at
 * once. Loading splits the file's bytes into items, and saving joins them and hands over the whole
 * text in one write. Indexes are not checked here, so callers must stay within Count().
 */
#include "foundation/StringList.h"

#include "foundation/FileIO.h"

int TStringList::Add(const std::string& s, const void* obj) {
  items_.push_back({s, obj});
  return Count() - 1;
}

void TStringList::Insert(int i, const std::string& s, const void* obj) {
  // An i equal to Count() appends.
  items_.insert(items_.begin() + i, Item{s, obj});
}

void TStringList::Delete(int i) { items_.erase(items_.begin() + i); }

int TStringList::IndexOf(const std::string& s) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<size_t>(i)].Str == s) return i;
  return -1;
}

std::string TStringList::Name(int i) const {
  const std::string& s = (*this)[i];
  size_t p = s.find('=');
  // Only the first "=" splits: "a=b=c" has the name "a" and the value "b=c". An item without "="
  // is all name, with an empty value.
  return p == std::string::npos ? s : s.substr(0, p);
}

std::string TStringList::Value(int i) const {
  const std::string& s = (*this)[i];
  size_t p = s.find('=');
  return p == std::string::npos ? std::string() : s.substr(p + 1);
}

std::string TStringList::Text() const {
  std::string out;
  for (const Item& it : items_) {
    out += it.Str;
    out += "\r\n";
  }
  return out;
}

void TStringList::SetText(const std::string& text) {
  items_.clear();
  // The new items carry no object, so tags set before are gone.
  for (std::string& line : SplitLines(text)) items_.push_back({std::move(line), nullptr});
}

bool TStringList::LoadFromFile(const std::string& path) {
  std::string bytes;
  items_.clear();
  if (!ReadWholeFile(path, bytes)) return false;
  SetText(bytes);
  return true;
}

bool TStringList::SaveToFile(const std::string& path) const { return WriteFileAtomic(path, Text()); }
