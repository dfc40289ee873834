#pragma once
// Texts and names shared by the editor window's file commands (FormShowFile2Files.cpp and
// FormShowFile2Save.cpp).
#include <string>

#include "editor/OpenFiles.h"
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

}  // namespace editorfiles
