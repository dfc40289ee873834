#pragma once
// The line counter of CountFileLines (FileUtils.h) fed from outside.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The line counter of CountFileLines fed a file's bytes in order by a reader that reads them
// anyway (the editor's index pass), so that its judgement needs no read of the file of its own.
// The file is read again only for the block walk over a file with control characters.
class TFileLineTally {
 public:
  TFileLineTally();
  ~TFileLineTally();
  TFileLineTally(const TFileLineTally&) = delete;
  TFileLineTally& operator=(const TFileLineTally&) = delete;
  void Add(const char* data, size_t n);
  // Bytes added so far.
  std::int64_t Size() const;
  // What CountFileLines gives for fileName, once every byte of it was added in order. Raises
  // FileIoError when the file must be read for the block walk and cannot be.
  std::int64_t Finish(const std::string& fileName, bool& irregular, bool& noLineEnd) const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};
