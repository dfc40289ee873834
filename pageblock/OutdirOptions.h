#pragma once
// The output-directory options of the pages 0 to 2: where a run writes its results. The
// output-directory window fills the plain record OutdirOptions; each page keeps its own values
// in the settings file "Korvix.ini" in [EditOutdir_0] .. [EditOutdir_2], and [EditOutdir] holds
// the snapshot taken before a script is replayed, from which the active page's section is
// restored afterwards.
#include <functional>
#include <string>

// Items of the "Запись измененных файлов:" choice cmbRegWork.
enum : int {
  RegWorkToWorkDir = 0,    // "В рабочий каталог"
  RegWorkToSourceDir = 1,  // "В исходный каталог"
};
// Items of " Копировать в рабочий каталог " rgContDir.
enum : int {
  ContDirAllFiles = 0,      // "Все файлы исходного каталога"
  ContDirMaskFiles = 1,     // "Только файлы заданного шаблона"
  ContDirChangedFiles = 2,  // "Только изменяемые файлы"
};

struct TOutdirOptions {
  std::string Outdir;          // edOutdir: output directory, ending with "/"
  std::string Rabdir;          // edRabdir: work directory
  bool SaveCopy = false;       // cbSaveCopy "Сохранить копию"
  int ContDirInd = ContDirAllFiles;  // rgContDir
  int RegWorkInd = RegWorkToWorkDir;  // cmbRegWork (-1: nothing selected)
  bool StructDir = true;       // cbStructDir "Создать дерево исходного каталога"
  bool FileRen = false;        // cbFileRen "Переименовать после редакции"
  std::string PostNameRen;     // edPostNameRen: text added to a renamed file's name
  std::string ExtrRen;         // edExtrRen: new extension of a renamed file
  bool RenameFile = false;     // cbRenameFile "Изменить имя"
};
// The values of the output-directory window.
extern TOutdirOptions OutdirOptions;

// The page block's active tab, and making a tab the active one: the page block registers them
// (without it the tab is the one last activated through ActivateOutdirPage).
extern std::function<int()> ActiveComplexEditPage;
extern std::function<void(int)> ActivateOutdirPage;

// common false: OutdirOptions into the section of the active page ([EditOutdir_0..2]; any other
// page writes nothing). common true: into [EditOutdir] with the active page.
void SaveOutdirOptions(bool common);
// common false: the active page's section into OutdirOptions (defaults for missing keys; any
// other page reads nothing). common true: the page stored in [EditOutdir] is made active and the
// snapshot is copied into its section; OutdirOptions is not touched.
void LoadOutdirOptions(bool common);
// The section of a page into the record, as the preparation of a run reads it, and back.
TOutdirOptions ReadOutdirSection(int page);
void WriteOutdirSection(int page, const TOutdirOptions& o);
