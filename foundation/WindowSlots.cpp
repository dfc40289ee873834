#include "foundation/WindowSlots.h"

std::function<QWidget*(const std::vector<std::string>&)> ShowPageBlockWindow;
std::function<QWidget*()> ShowFileEditorWindow;
std::function<void()> SetFileEditorBlockMode;
std::function<bool()> FileEditorOpen;
std::function<void()> ShowDirectoryManager;
std::function<QWidget*()> ShowTableEditorWindow;
std::function<void()> CloseTableEditorWindow;
std::function<void()> ShowCodePageRegistry;
