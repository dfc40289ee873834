#pragma once
// The editor's key interpreter as an engine: which command a key with its modifier set names,
// and what the movement and selection commands do to the record in the TEX, WTX and HEX views.
// The window (FormShowFile2Keys.cpp) turns a key press into a call of FormKeyDown, which picks
// the command here, runs it and draws; everything here is a plain function of the key and the
// record, so the rules run headless.
#include <cstdint>

#include "editor/StrucRec.h"

// ---- Key codes and the modifier set ----

// The 16-bit key codes the interpreter and its synthetic callers speak.
enum VirtualKey : int {
  VkBack = 0x08,
  VkTab = 0x09,
  VkReturn = 0x0D,
  VkEscape = 0x1B,
  VkPrior = 0x21,  // PgUp
  VkNext = 0x22,   // PgDn
  VkEnd = 0x23,
  VkHome = 0x24,
  VkLeft = 0x25,
  VkUp = 0x26,
  VkRight = 0x27,
  VkDown = 0x28,
  VkInsert = 0x2D,
  VkDelete = 0x2E,
  VkY = 0x59,
  VkF1 = 0x70,
  VkF3 = 0x72,
  VkF5 = 0x74,
  VkF6 = 0x75,
  VkF7 = 0x76,
  VkF8 = 0x77,
  VkF9 = 0x78,
  VkNumLock = 0x90,
};

// The modifier set: the modifier keys and the mouse buttons held with the key.
enum ShiftFlag : unsigned {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
};
using TShiftState = unsigned;

// The key code of a Qt key (Qt::Key) and the modifier set of Qt's modifier and mouse-button
// masks; 0 for a key the interpreter has no code for. The keypad flag is not a modifier.
int VirtualKeyOfQt(int qtKey);
TShiftState ShiftStateOfQt(unsigned qtModifiers, unsigned qtMouseButtons);

// Raw typing is the foundation's NumLock flag (IsNumLockOn, SetNumLockState): the program's own,
// off at start whatever the keyboard's light says, and toggled by the NumLock key inside the
// editor. While it is on, keys are no commands and typed characters go into the text unchanged.

// ---- Dispatch ----

// The interpreter's commands in the order in which it tests them: the first that matches a key
// runs. A command is chosen by the exact modifier set: none, Shift, Ctrl or Alt alone.
enum class KeyCommand {
  None,
  NextFile,      // Alt+Right
  PrevFile,      // Alt+Left
  ShiftF7,
  CtrlF8F9,
  Escape,
  Help,          // F1: the application's help, as the function-key panel's F1
  CtrlHome,
  AltHome,
  CtrlEnd,
  AltEnd,
  Home,
  End,
  Left,
  Right,
  Up,
  Down,
  PageUp,
  PageDown,
  Insert,
  Enter,
  Delete,
  Backspace,
  CtrlY,
  ShiftDown,
  ShiftUp,
  CtrlIns,
  ShiftIns,
  ShiftDel,
  ShiftLeft,
  ShiftRight,
  CtrlRight,
  CtrlLeft,
  AltIns,
  AltDel,
};
KeyCommand KeyCommandOf(int key, TShiftState shift);

// True for the commands that only move the caret or the view (Home to PgDn).
bool IsMovementCommand(KeyCommand c);
// True for the six selection keys.
bool IsSelectionCommand(KeyCommand c);

// ---- The view the keys work in ----

struct TKeyView {
  int PanelWidth = 0;     // width of the text panel in pixels
  // TEX: the start of the first shown line while the pass behind the open file has not counted
  // the lines up to it (NoPos when TopLine says where the view stands). Ctrl+End on a file whose
  // lines are not counted yet shows its end from here; Ctrl+Home clears it.
  TPos TopStart = NoPos;
};

// The caret's window row and column (cells, from 0).
int CaretRow(const TStrucRec& rec);
int CaretCell(const TStrucRec& rec);

// Puts ViewShiftX so that the cell `cell` (from 0 in the text) lies within a text area of
// panelWidth pixels: no shift when it lies inside the right limit, else shifted a character at
// a time until it lies in the left half.
void ShiftViewToCell(TStrucRec& rec, TPos cell, int panelWidth);

// Runs a movement command (Home ... PgDn, Ctrl/Alt+Home, Ctrl/Alt+End) in the view of
// ViewMode 0, 1 or 2. The selection is cleared; the caret, TopLine, TopRow, HexTopOffset and
// ViewShiftX follow the key. True when the command applied (the view is then drawn again).
bool RunMovementKey(TStrucRec& rec, KeyCommand c, TKeyView& view);

// Runs a selection key (Shift+Up/Down/Left/Right, Ctrl+Left/Right) in TEX or WTX: the selection
// fields change as the key says and the caret moves. True when the key applied.
bool RunSelectionKey(TStrucRec& rec, KeyCommand c, TKeyView& view);

// Gives TopLine the number of the line that starts at topStart (counting the lines up to it)
// and clears topStart; nothing when it is NoPos.
void ResolveTopStart(TStrucRec& rec, TPos& topStart);

// The start of the line that lies `back` lines before the text's last line (its own start for
// 0), found by walking the text backwards from its end, so that a file whose lines are not
// counted yet shows its end at once.
TPos LineStartBeforeEnd(const TStrucRec& rec, std::int64_t back);
