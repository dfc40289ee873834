#pragma once
// Splitting one file into numbered part files (by byte sizes, or for text files by line counts
// or at pattern lines) and joining the files of a list into one file.
//
// Part files are named outFolder + baseName + part number (from 1) and, when extension is not
// empty, "." + extension. A file that stands under a part's name is the user's: asked about as the
// other file operations ask (TReplacementAnswers of foundation/FileDoor.h: "Да", "Нет" (that part
// is not written), "Все", "Отмена" (the split ends)), refused by a replay, which ends the split
// with the reason in its protocol. Every file is written through a temporary file of its own in
// the target's folder and put in place by a rename.
#include <cstdint>
#include <string>
#include <vector>

// Bytes moved at a time.
constexpr int SplitJoinBufferSize = 36000;
// A text split by line counts makes at most this many parts; the last one takes the rest.
constexpr int MaxTextSplitParts = 256;

// Results of JoinFiles besides the byte count.
constexpr std::int64_t JoinNothingFound = -1;  // no file of the list exists; target untouched
constexpr std::int64_t JoinDeclined = -2;      // the existing target kept: the user's "Нет", or refused
constexpr std::int64_t JoinStopped = -3;       // stopped by Esc; target untouched
// A split ended by the answers about a part file that stands already (the user's "Отмена", a
// replay's refusal); the parts before it stay written.
constexpr int SplitEnded = -1;

class TReplacementAnswers;

// Splits by byte sizes: sizes is one number (every part that size) or a ";"-list (part k takes
// the k-th size; an empty entry, and every part past the list, takes the rest less the later
// sizes). Numbers are decimal or "$"-hexadecimal and must be positive: a wrong list is refused
// with a message before anything is written. Returns the number of parts written (0 when
// refused, or every part kept by the user's "Нет"), or SplitEnded; an empty input gives one empty
// part. Raises FileIoError on input/output failures.
// answers: the operation's answers about the files that stand (null: the split's own).
int SplitFileBySizes(const std::string& inputFile, const std::string& outFolder, const std::string& baseName,
                     const std::string& extension, const std::string& sizes, TReplacementAnswers* answers = nullptr);

// Splits a text file by line counts (byPattern false; sizesOrPattern as for the byte split, a
// count of 0 ends the split) or at the lines equal to the pattern line (byPattern true).
// ignoreEmptyLines leaves out lines that are empty after trimming; keepPatternLine writes the
// pattern lines into the parts; ignoreCase and trimLines choose how a line is compared with the
// pattern. Lines keep the input's line end (LF for a file without CR, else CR LF). Returns the
// number of parts written; 0 with a message when the input cannot be opened.
int SplitTextFile(const std::string& inputFile, const std::string& outFolder, const std::string& baseName,
                  const std::string& extension, const std::string& sizesOrPattern, bool byPattern,
                  bool ignoreEmptyLines, bool keepPatternLine, bool ignoreCase, bool trimLines,
                  TReplacementAnswers* answers = nullptr);

// Joins, in list order, the bytes of every listed file (entries trimmed) that exists and whose
// name matches maskList into target. An existing target is the user's: asked about in a window
// ("Нет" by default), refused by a replay with the reason in its protocol, and a file the user may
// not write is refused before (ConfirmReplacement); a link is written through. Returns the number
// of bytes joined, or JoinNothingFound, JoinDeclined, JoinStopped. Raises FileIoError when a
// listed file cannot be read or the target cannot be written (its earlier bytes kept).
std::int64_t JoinFiles(const std::string& target, const std::vector<std::string>& list, const std::string& maskList);
