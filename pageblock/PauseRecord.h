#pragma once
// A pause of page p as one record. Its parts (the state "_Ecntx<p>.bnr", the changed files
// "_Efile<p>.txt", the table "_Ecntx.txt" of the context page, the partial output "_Efout<p>.txt")
// are written whole and synced under staged names of their own first; then the manifest
// "_Epause<p>.bnr", which names each part with its size and checksum, is written and synced and
// takes its name by one rename: that rename is the pause. Only then does each part take its own
// name, and what the pause no longer holds goes. Whatever ends the writing before the manifest's
// rename (a kill, a full disk), the pause before it stands whole, or none; after it, the new one.
//
// A continue reads the manifest first: every part must be there with the size and checksum the
// manifest gives it, under its own name or, when the writing ended before the part took its name,
// under its staged name; a part that differs is damage, and the pause is refused with nothing
// written. Pause files with no manifest are of an older form, written before the manifest was
// kept: they are read as they always were.
//
//   manifest  "KVXPAUSE", the number of parts (32-bit), for each its name in the program folder
//             (a text behind its 32-bit length), its size and its checksum (64-bit each), then a
//             digest of all that (64-bit); integers little-endian
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// "_Epause<p>.bnr" in the program folder.
std::string PauseManifestFile(int page);

// A part as the manifest of the pause standing gives it: its file (full path), where its bytes
// lie now (the file, or its staged name), their size and checksum.
struct TPausePartFound {
  std::string File;
  std::string At;
  std::int64_t Size = 0;
  std::uint64_t Sum = 0;
};

enum class TPauseRecordCheck {
  Older,    // no manifest: pause files of the older form (or none)
  Whole,    // every part as the manifest gives it
  Missing,  // a part the manifest names is nowhere
  Damaged,  // the manifest is not whole, or a part differs from it (why says which and how)
};
// Checks the pause of page p against its manifest.
TPauseRecordCheck CheckPauseRecord(int page, std::vector<TPausePartFound>& parts, std::string& why);
// The part of parts for file; null when the manifest does not name it.
const TPausePartFound* PausePart(const std::vector<TPausePartFound>& parts, const std::string& file);
// bytes are those of the part as the manifest gives them.
bool PartHolds(const TPausePartFound& part, const std::string& bytes);
// A file's checksum as the manifest keeps it (false when it cannot be read).
bool PausePartSum(const std::string& path, std::int64_t& size, std::uint64_t& sum);

// A part of a new pause: its file (full path in the program folder) and how its bytes are made
// under the staged name given (false with errno when they could not be).
struct TPausePart {
  std::string File;
  std::function<bool(const std::string& staged)> Make;
};
// A part of the bytes given; a part copied from a file (its bytes read as they stand).
TPausePart PauseBytesPart(const std::string& file, const std::string& bytes);
TPausePart PauseCopyPart(const std::string& file, const std::string& source);

// Writes parts as the pause of page p, one record as above; removeRecord: the record of a continue
// of the pause before goes once the new pause stands (a new pause says all the run did). False
// with failure (the I/O error and the file) when the pause could not be written whole: the pause
// that stood before stands as it was, and nothing of the new one is left.
bool CommitPause(int page, const std::vector<TPausePart>& parts, bool removeRecord, std::string& failure);
