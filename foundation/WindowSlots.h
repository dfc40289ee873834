#pragma once
// Registration points of the windows: what a window of a lower library asks of a window that
// lives in a library above it. The lower library owns the slot; the program's start-up fills it
// (app/Registration.cpp). An unset slot means that window is not in the program; each comment
// says what the caller does then.
#include <functional>
#include <string>
#include <vector>

class QWidget;

// Gets or creates the page block, hides the named tabs, shows and raises it; the window, or
// nullptr when unset.
extern std::function<QWidget*(const std::vector<std::string>& hiddenTabs)> ShowPageBlockWindow;
// Loads a query file into the page block's context table (the page block got or created, shown
// and raised), the table then not saved in a query file; false when the file could not be read.
// Unset: false (the page block is not in the program).
extern std::function<bool(const std::string& file)> LoadQueryIntoPageBlock;
// Loads a table file a signal kept into the table editor (got or created, shown and raised), the
// table then not saved: its close asks about it, naming original, the table's own file (empty for
// a table that had none). False when the file could not be read. Unset: false.
extern std::function<bool(const std::string& file, const std::string& original)> LoadTableIntoTableEditor;
// Gets or creates the file editor, shows and raises it; the window, or nullptr when unset.
extern std::function<QWidget*()> ShowFileEditorWindow;
// The page block's "Редактор файлов": turns on the file editor's block-editor access (its menu
// "&Блок-редактор" shown, condition numbers marked). Unset: nothing happens.
extern std::function<void()> SetFileEditorBlockMode;
// The file editor window exists. Unset: it does not.
extern std::function<bool()> FileEditorOpen;
// "Операции по дереву" of the page block: shows the directory manager modally and frees it when
// the user closed it. Unset: the manager is not in the program and nothing happens.
extern std::function<void()> ShowDirectoryManager;
// The editor's "&Таблица": gets or creates the table editor, shows and raises it; the window, or
// nullptr when unset (the table editor is not in the program).
extern std::function<QWidget*()> ShowTableEditorWindow;
// The editor closing itself closes the table editor for good (it asks to save a changed table
// first); false when the table stays (that question answered "Отмена"), and the editor with it.
// Unset, or no table editor open: nothing happens (true).
extern std::function<bool()> CloseTableEditorWindow;
// The page block's "Реестр кодов": shows the code-page registry modally and frees it when the
// user closed it. Unset: the registry is not in the program and nothing happens.
extern std::function<void()> ShowCodePageRegistry;
