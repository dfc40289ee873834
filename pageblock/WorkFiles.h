#pragma once
// The work files of a run. The output of each input file goes first into a work file in that
// file's folder (the program folder for clipboard and list input); its name holds "ququ", as the
// block functions expect, but is unique to the run, so it never meets a user's file. The input
// walk skips it, and every work file the run made is removed when the run ends, stops or only
// writes a protocol; only a result that could not be put in place is kept (and reported).
#include <string>
#include <vector>

// ".ququ-" + the run's tag (made when the run record has none yet).
std::string RunWorkFileName();
// The work file of the run in the folder dir (ending with "/").
std::string RunWorkFilePath(const std::string& dir);
// The name is one of this run's work files (kept ones included).
bool IsRunWorkFile(const std::string& name);
// The run made this work file (it is removed at the run's end unless kept).
void NoteRunWorkFile(const std::string& path);
// The work file is gone (renamed into place): removing it asks nothing of the file system until
// it is opened or noted again. A removal marks it so itself.
void NoteRunWorkFileGone(const std::string& path);
// The file is opened for writing (it may exist again).
void NoteRunWorkFileOpened(const std::string& path);
// The work file holds a result that could not be put in place: it is renamed to the input file's
// name + ".edited" (then ".edited-2", ...) in the folder dir (ending with "/"; empty: its own
// folder), a name the user sees and that no run takes for a work file, and it stays after the run.
// A name that exists is never replaced; into a folder of another file system the result is copied
// and the work file then removed. Returns where it now lies (the work file's own path when it
// could not be kept there).
std::string KeepRunWorkFile(const std::string& path, const std::string& inputName, const std::string& dir = {});
// Removes the work file now (when it exists and is one of this run's); false when it exists and
// could not be removed. The run asks this at several steps of a file's end: only the first
// asks the file system.
bool RemoveRunWorkFile(const std::string& path);
// Removes every work file the run made that still exists and is not kept; forgets them all.
void RemoveRunWorkFiles();

// Files the run wrote outside its work files (its results put in place, the kept ones, its
// backups and copies): the input walk never takes one of them as an input of the same run.
void NoteRunWrote(const std::string& path);
bool RunWrote(const std::string& path);
// The result just noted replaced its own input (in-place editing): a continuation of the run may
// edit that file again, so it is no file the run hands on.
void NoteRunRewroteInput(const std::string& path);
// The files this run noted so far, but for its inputs it rewrote, for a pause to hand them on to
// its continuation (which notes them again: a continued run never takes them as inputs either);
// with inputs, those too.
std::vector<std::string> RunWrittenFiles(bool inputs = false);
// This run has written a file: a result put in place (over its own input too), a kept one, a
// backup or a copy.
bool RunWroteAnyFile();
