#pragma once
// The program's string list: ordered Windows-1251 texts, each with an optional object reference
// (used as a tag: the marker objects are compared by reference only).
#include <string>
#include <vector>

class TStringList {
 public:
  struct Item {
    std::string Str;
    const void* Obj = nullptr;
  };

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  const std::string& operator[](int i) const { return items_[static_cast<size_t>(i)].Str; }
  std::string& operator[](int i) { return items_[static_cast<size_t>(i)].Str; }
  const void* Object(int i) const { return items_[static_cast<size_t>(i)].Obj; }
  void SetObject(int i, const void* obj) { items_[static_cast<size_t>(i)].Obj = obj; }

  int Add(const std::string& s, const void* obj = nullptr);
  void Insert(int i, const std::string& s, const void* obj = nullptr);
  void Delete(int i);
  void Clear() { items_.clear(); }
  // Index of the first item equal to s, or -1.
  int IndexOf(const std::string& s) const;
  // "name=value" items: the part before the first "=", and after it.
  std::string Name(int i) const;
  std::string Value(int i) const;

  // The items joined, each followed by CR LF.
  std::string Text() const;
  // Replaces the items by the lines of text (CR LF, LF or CR end a line).
  void SetText(const std::string& text);
  // Loads the file's lines; false (and the list empty) when it cannot be read.
  bool LoadFromFile(const std::string& path);
  // Writes the items with CR LF through a temporary file; false on failure.
  bool SaveToFile(const std::string& path) const;

  std::vector<Item>& Items() { return items_; }
  const std::vector<Item>& Items() const { return items_; }

 private:
  std::vector<Item> items_;
};
