#pragma once
// What the block functions ask of the subsystems above the context language: the page block's
// number page (BlockNumb shows its conversions there while the page block exists) and the file
// editor's batch spelling check (BlockOrfg). Each is a registration point that the program's
// start-up fills (app/Registration.cpp); the context language never includes their headers.
#include <functional>
#include <string>

// The number page shows a conversion the number block function made with its row (1..12): the
// input constant and, for rows 9 and 10, the base go into the row's fields; then the output
// constant (ok) or the page's status line (not ok) receives text. Unset, or no page block
// exists: nothing is shown.
extern std::function<void(int row, int base, const std::string& input, bool ok, const std::string& text)>
    ShowNumberRowSlot;

// The batch-spelling state that BlockOrfg sets before it runs the check; a value the call does
// not give stays from the call before.
extern bool SpellAppendProtocol;       // the protocol is appended to ("add") rather than written anew ("new")
extern int SpellLanguageId;            // 1049 Russian, 1033 English
extern std::string SpellInputFile;     // the file checked
extern std::string SpellProtocolFile;  // the protocol file

// The file editor's batch spelling check of inputFile in the language languageId, its protocol
// written into protocolFile (anew, or appended after an empty line) when misspelt words were
// found; it works without any window. False after its own message. Unset: the spelling service
// is not in the program.
extern std::function<bool(const std::string& inputFile, const std::string& protocolFile, bool append, int languageId)>
    BatchSpellCheckSlot;

// The page block's left (side 0) and right (side 1) file lists, for BlockFile: all rows of the
// list written anew into a file, and a file loaded into the list in place of its items. They
// work on the lists' model whether or not the list window was ever shown. False after their own
// message. Unset: the file lists are not in the program ("Не задан какой-либо список").
extern std::function<bool(const std::string& file, int side)> SaveFileListSlot;
extern std::function<bool(const std::string& file, int side)> LoadFileListSlot;
