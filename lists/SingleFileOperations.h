#pragma once
// The operations of the page "Файловые операции" in the work type "Без списков": one file named
// in the file field (edInpdir_4) renamed, created, deleted or duplicated, and one directory named
// in the directory field (edOutdir_4) renamed, created, cleaned or deleted. Each asks for its
// name (or a confirmation) unless a script replays it, records its script line after the page's
// parameter lines, and leaves its result in the page's fields and status.
//
// Script lines (and the argument a replay passes):
//   ">ПЕРЕИМЕНОВАТЬ ФАЙЛ: " + new short name     ">СОЗДАТЬ ФАЙЛ: " + short name
//   ">ДУБЛИРОВАТЬ ФАЙЛ: " + new short name       ">УДАЛИТЬ ФАЙЛ"
//   ">ПЕРЕИМЕНОВАТЬ КАТАЛОГ: " + new name        ">СОЗДАТЬ КАТАЛОГ: " + name
//   ">ОЧИСТИТЬ КАТАЛОГ"                          ">УДАЛИТЬ КАТАЛОГ"
//
// A rename never replaces another existing entry; a duplicate or a new file replaces an existing
// file by one rename once it is complete. A directory field is taken as ending with "/". Cleaning
// and deleting keep the refusals of the file utilities (the root, the home folder, the program
// folder).
#include <string>

#include "lists/FileOperPage.h"

// The group " Файл ": bb61FileOper_4 .. bb64FileOper_4.
void RenameFileOper(TFileOperPage& page, const std::string& scriptName = {});
void CreateFileOper(TFileOperPage& page, const std::string& scriptName = {});
void DeleteFileOper(TFileOperPage& page);
void DuplicateFileOper(TFileOperPage& page, const std::string& scriptName = {});
// The group " Каталог ": bb71FileOper_4 .. bb74FileOper_4.
void RenameDirOper(TFileOperPage& page, const std::string& scriptName = {});
void CreateDirOper(TFileOperPage& page, const std::string& scriptName = {});
void CleanDirOper(TFileOperPage& page);
void DeleteDirOper(TFileOperPage& page);
