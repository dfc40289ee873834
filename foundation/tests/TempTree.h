#pragma once
// A temporary folder tree for the tests of the file utilities: files are written and read as
// raw bytes, and the tree is listed as sorted relative paths (folders end with "/").
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/testing/ScopedEnv.h"
#include "foundation/testing/TestsHand.h"

class TempTree {
 public:
  TempTree() : root_(dir_.path().toStdString() + "/") {}
  // The tree's root folder, ending with "/".
  const std::string& Root() const { return root_; }
  std::string operator()(const std::string& rel) const { return root_ + rel; }

  // A fixture of the test's own, also where the program calls the test back.
  void Write(const std::string& rel, const std::string& bytes) const {
    const TByTheTestsHand hand;
    std::filesystem::path p(root_ + rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << rel;
  }
  std::string Read(const std::string& rel) const {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(root_ + rel, bytes)) << rel;
    return bytes;
  }
  bool Exists(const std::string& rel) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(root_ + rel, ec));
  }
  void Mkdir(const std::string& rel) const { std::filesystem::create_directories(root_ + rel); }
  void Link(const std::string& target, const std::string& rel) const {
    std::filesystem::create_symlink(target, root_ + rel);
  }
  // Every entry below sub (relative to sub), sorted; folders end with "/". Links are listed,
  // never followed.
  std::vector<std::string> List(const std::string& sub = "") const {
    std::vector<std::string> out;
    std::filesystem::path base(root_ + sub);
    for (auto it = std::filesystem::recursive_directory_iterator(base); it != std::filesystem::recursive_directory_iterator();
         ++it) {
      std::string rel = it->path().lexically_relative(base).string();
      if (it->is_directory() && !it->is_symlink()) rel += "/";
      out.push_back(rel);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  QTemporaryDir dir_;
  std::string root_;
};

// The lines of the work protocol "_protoc.txt".
inline std::vector<std::string> ProtocolLines() {
  std::string bytes;
  if (!ReadWholeFile(ProgramFile("_protoc.txt"), bytes)) return {};
  return SplitLines(bytes);
}

inline bool RunningAsRoot() { return ::geteuid() == 0; }

// Every test of the file utilities starts without a run record and with an empty protocol.
class FileOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeEditRec();
    std::remove(ProgramFile("_protoc.txt").c_str());
  }
  void TearDown() override { FreeEditRec(); }
  TempTree tree;
};
