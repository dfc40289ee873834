#pragma once
// Texts, names and questions shared by the editor window's file commands (FormShowFile2Files.cpp,
// FormShowFile2Save.cpp, FormShowFile2Styles.cpp and FormShowFile2Block.cpp).
#include <string>

#include "editor/OpenFiles.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/Messages.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

namespace editorfiles {

inline constexpr char kCrLf[] = "\r\n";
inline constexpr char kAllFiles[] = "Все файлы (*.*)|*.*";
inline constexpr char kNoCaption[] = "Korvix - редактор файлов";

inline std::string Tr(const std::string& text) { return TranslateStr(text); }
inline void Warn(const std::string& text) { ShowMsg(Tr(text), 1); }
inline void Inform(const std::string& text) { ShowMsg(text, 4); }

inline std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
inline std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The page block's context table travels through its exchange file of the program folder.
inline bool IsContextExchangeFile(const std::string& path) {
  return !path.empty() && path == CanonicalFilePath(ProgramFile(kContextExchangeFile));
}

// True when path is free, or holds a file the user lets the save replace; a file the user may not
// write, or a folder of the name, is refused before the question (ConfirmReplacement).
inline bool MayReplace(const std::string& path) { return ConfirmReplacement(path); }

// A short file name asked through the UI port, so that a run nobody watches takes its answer
// instead of waiting for a person; false when cancelled or left empty.
inline bool AskShortName(const std::string& prompt, std::string& name) {
  return Ui().InputQuery(Tr("Информационный запрос"), prompt, name) && !name.empty() && name != "<break>";
}

}  // namespace editorfiles
