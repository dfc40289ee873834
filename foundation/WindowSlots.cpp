/*
 * Defines the window slots, empty until they are assigned, and hands them all to one constant
 * object.
 */
#include "foundation/WindowSlots.h"
#include "foundation/StartState.h"

std::function<QWidget*(const std::vector<std::string>&)> ShowPageBlockWindow;
std::function<bool(const std::string&)> LoadQueryIntoPageBlock;
std::function<bool(const std::string&, const std::string&)> LoadTableIntoTableEditor;
std::function<QWidget*()> ShowFileEditorWindow;
std::function<void()> SetFileEditorBlockMode;
std::function<bool()> FileEditorOpen;
std::function<void()> ShowDirectoryManager;
std::function<QWidget*()> ShowTableEditorWindow;
std::function<bool()> CloseTableEditorWindow;
std::function<void()> ShowCodePageRegistry;
// Objects of one source file are constructed from top to bottom, so this one stands below the
// slots: its constructor gets them already made.
const TKeptStartState kKeptForTests(ShowPageBlockWindow, LoadQueryIntoPageBlock, LoadTableIntoTableEditor, ShowFileEditorWindow,
                                    SetFileEditorBlockMode, FileEditorOpen, ShowDirectoryManager,
                                    ShowTableEditorWindow, CloseTableEditorWindow, ShowCodePageRegistry);
