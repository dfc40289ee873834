#pragma once
// The input walk: hands an editing run its input files one at a time. It walks the input
// directory tree depth first once per mask, in the order the masks were typed (so "*.txt;*.htm"
// gives every .txt of the tree before any .htm), with or without subfolders, or it goes through
// the rows of the input list once per mask. Its whole state lives in the run record EDR between
// calls, so each call goes on exactly where the previous one stopped.
//
// The record's parts it uses: MaskList (the current mask is the last item), BaseDir, the
// directory stack LDir with its level markers DirMarks (FalseCell when pushed, TrueCell once the
// level's files were taken), the directory search DirSearch and the file search FileSearch with
// their open flags, SavedDirSearches (the directory search of every parent level), DirFilesTaken,
// MaskExhausted, IncludeSubdirs, and for list input ByFileList, InputList, ListIndex, ListLastDir.
//
// Each folder is listed once, when the walk enters it, sorted by name; the walk uses absolute
// paths, never changes the process's current folder, never follows a link to a folder, and
// never takes the run's own work files. A name that Windows-1251 cannot hold is reported and
// skipped.
#include <memory>
#include <string>

#include "foundation/StringList.h"

class TUnrepresentableNames;  // foundation/FileUtils.h

// While it exists, the walk adds every directory level whose listing is exhausted (post-order,
// the base directory last). The directory-list builder makes it for the time of its walk.
extern std::unique_ptr<TStringList> FinishedDirList;
// While it exists, the names Windows-1251 cannot hold go there, each once, instead of being
// reported folder by folder; its owner reports them once. The list builders make it for the
// time of their walk, so that a build over many folders brings one box.
extern std::unique_ptr<TUnrepresentableNames> HeldUnrepresentableNames;

// False: the next input file is current (its folder the top of LDir, its name CurrentFileName,
// its FileLineCount, BinaryFile and NoFinalLineEnd set). True: no further input file; the
// searches are closed and the directory stack is empty.
bool NextListFile();
// The current input file (at path) was put back as it was before (its original, to be edited
// again): its line count and file flags are taken anew.
void RecountCurrentFile(const std::string& path);
// While false, NextListFile only finds the files and leaves the line count and the file flags
// alone (a walk that only counts the files sets it for its time).
extern bool WalkCountsLines;
// A walk that only counts the files (on: before it; off: after it) keeps the folder listings it
// takes for the next walk of the same run, which then lists no folder again and hands over
// exactly the files counted, as the tree was at the count: a file made since is not taken, a
// file gone since is passed over. Listings beyond a bound (4 MiB of names) are not kept: that
// walk lists its folders itself. The kept listings go when the next walk ends.
void KeepWalkListings(bool on);
// Tests: the bound of the kept listings in bytes (0 puts back the default).
void SetKeptListingLimit(size_t bytes);
// Used by NextListFile. True: a folder cannot be listed (reported). False: the top of the stack
// is a folder whose files are to be searched now, or the stack has become empty.
bool NextEditDir();
// Used by NextListFile. True: the folder on top cannot be listed (reported). False otherwise,
// with MaskExhausted telling whether a file was found.
bool NextEditFile();
// Closes the directory search, the file search and every saved directory search.
void CloseEditSearches();
// Pushes a level on the directory stack with its FalseCell marker.
void PushEditDir(const std::string& dir);
// The walk's start as a run is prepared: the base directory BaseDir pushed as the only level,
// both searches closed, and the masks typed (";"-separated; an empty one or "*.*" is "?*.?*")
// put into MaskList so that the first typed is the last item, the one walked first.
void PrepareEditWalk(const std::string& masks);
