#pragma once
// The one-list operations of the page "Файловые операции": copy, move, delete and join the files
// (or directories) of the chosen list. Each runs in the frame of FileOperPage.h: the common
// check, Esc between rows, the gauge, the status texts and the script lines.
//
// Script lines (after the header and the page's parameter lines):
//   copy ">ПЕРЕПИСАТЬ", move ">ПЕРЕМЕСТИТЬ", delete ">УДАЛИТЬ"   (before the work)
//   join ">ОБЪЕДИНИТЬ: " + output file (full path, or "Clipboard") (after a join that wrote it)
// A replayed operation is called with ScriptRunning set: it asks nothing and takes its argument
// from the call.
//
// A copied file is written through a temporary file and put in place by one rename, so an
// existing target stays whole until the copy is complete; a moved file is removed only after its
// copy is in place with the source's size. A row whose target is its source is passed over. Files
// that cannot be copied are counted and reported at the end.
#include <string>

#include "lists/FileOperPage.h"

// "Переписать" (move false) and "Переместить" (move true).
void CopyMoveByList(TFileOperPage& page, bool move);
// "Удалить": deletes the listed files or directories, to the desktop trash with cbReclBin_4.
void DeleteByList(TFileOperPage& page);
// "Объединить": joins the listed files into one file, or onto the clipboard. scriptTarget is
// the output file of a replayed script (read only while ScriptRunning). A join stopped by Esc
// leaves an existing output file as it was.
void JoinByList(TFileOperPage& page, const std::string& scriptTarget = {});
