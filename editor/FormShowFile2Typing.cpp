// The editor window's typing: characters typed into the text or over the bytes of the HEX view
// (after the auto-replacement, recoded into the file's code page), the key releases (Enter, F3,
// Alt+F3, F5, F6, F7, Tab and Shift+Tab), the case and keyboard-register change of the selection
// or of the last typed text, and the openers of the auto-replacement and autotext dialogs. The
// rules are the engine's (Typing.h, AutoReplace.h); the clipboard always holds Windows-1251 text,
// and the paste recodes it into the file's code page.
#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>

#include "editor/AutoReplace.h"
#include "editor/EditKeys.h"
#include "editor/FormAutoEditOptions.h"
#include "editor/FormAutoText.h"
#include "editor/FormShowFile2.h"
#include "editor/Typing.h"
#include "foundation/FileUtils.h"
#include "foundation/InputHelpers.h"
#include "foundation/Messages.h"
#include "foundation/ModalResult.h"
#include "foundation/SharedState.h"
#include "foundation/StartState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"

// F3 released in the text: the editor's own search ("Дальше", or "Начать" before any run).
std::function<void(TFormShowFile2*)> FindNextByKey = [](TFormShowFile2* w) {
  if (const QAction* item = w->Action("aFind"); item && item->isEnabled()) w->SearchKeyReleased();
};
// F7 released in the text: the spelling protocol of the file.
std::function<void(TFormShowFile2*)> SpellProtocolByKey = [](TFormShowFile2* w) {
  // Not where the command is taken away (the viewer mode).
  if (const QAction* item = w->Action("aOrfPr"); item && item->isEnabled()) w->aOrfPrExecute();
};
std::function<void(TFormShowFile2*)> FragmentViewTab;
const TKeptStartState kKeptForTests(FindNextByKey, SpellProtocolByKey, FragmentViewTab);

namespace {

// The keys that run their commands on the release, once per stroke.
bool IsReleaseCommandKey(int key) { return key == VkF3 || key == VkF5 || key == VkF6 || key == VkF7; }

// The digit of a numeric keypad key held with Alt alone, or -1. With the keyboard's own NumLock
// light off the keypad gives its movement keys: they stand for the digits printed beside them.
int AltKeypadDigit(const QKeyEvent* k) {
  const Qt::KeyboardModifiers mods = k->modifiers();
  if (!(mods & Qt::KeypadModifier) || !(mods & Qt::AltModifier) ||
      (mods & (Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier)))
    return -1;
  const int key = k->key();
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return key - Qt::Key_0;
  // The movement keys in the order of the digits 0 to 9.
  static const int movement[10] = {Qt::Key_Insert, Qt::Key_End,   Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Left,
                                   Qt::Key_Clear,  Qt::Key_Right, Qt::Key_Home, Qt::Key_Up,       Qt::Key_PageUp};
  for (int d = 0; d < 10; ++d)
    if (movement[d] == key) return d;
  return -1;
}

}  // namespace

void TFormShowFile2::CreateTypingCommands() {
  struct Item {
    const char* Name;
    const char* Caption;
    QKeySequence Keys;
  };
  // The case items stand at the end of "Правка".
  hmEditMenu->addSeparator();
  const Item cases[] = {{"hmKbReg", "Сменить регистр набора (Ru/In)", QKeySequence(Qt::Key_F9)},
                        {"hmDnCase", "Сменить регистр набора (Dn)", QKeySequence(Qt::Key_F10)},
                        {"hmUpCase", "Сменить регистр набора (Up)", QKeySequence(Qt::Key_F11)}};
  for (const Item& it : cases) {
    auto* a = new QAction(ToQt(TranslateStr(it.Caption)), this);
    a->setObjectName(QLatin1String(it.Name));
    a->setShortcut(it.Keys);
    hmEditMenu->addAction(a);
    actions_[it.Name] = a;
    const std::string name = it.Name;
    connect(a, &QAction::triggered, this, [this, name] { KbUpDnClick(name); });
  }
  QMenu* service = ServiceMenu();
  QAction* autoText = service->addAction(ToQt(TranslateStr("Автотекст ...")));
  autoText->setObjectName(QStringLiteral("hmAutoText"));
  autoText->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F3));
  actions_["hmAutoText"] = autoText;
  connect(autoText, &QAction::triggered, this, &TFormShowFile2::hmAutoTextClick);
  QAction* options = service->addAction(ToQt(TranslateStr("Параметры автозамены ...")));
  options->setObjectName(QStringLiteral("hmPar_5"));
  actions_["hmPar_5"] = options;
  connect(options, &QAction::triggered, this, &TFormShowFile2::hmPar_5Click);
}

// ---- Events ----

bool TFormShowFile2::TypingEvent(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  // Typing and the releases belong to the text, not to a control that has the focus.
  const bool textHasKeys = watched == this || watched == pbInfo;
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      // F3, F5, F6 and F7 run on the release: their shortcuts must not fire on the press too.
      auto* k = static_cast<QKeyEvent*>(event);
      if (!textHasKeys || PanelTab->isVisible()) return false;
      // A character code typed with Alt on the keypad is no shortcut.
      if (IsNumLockOn() && AltKeypadDigit(k) >= 0) {
        k->accept();
        return true;
      }
      const TShiftState shift = ShiftStateOfQt(k->modifiers(), 0);
      const int vk = VirtualKeyOfQt(k->key());
      if (!IsReleaseCommandKey(vk)) return false;
      armedReleaseKey_ = shift == 0 ? vk : 0;
      if (shift != 0) return false;
      k->accept();
      return true;
    }
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(event);
      if (textHasKeys && !k->isAutoRepeat() && IsReleaseCommandKey(VirtualKeyOfQt(k->key())))
        armedReleaseKey_ = ShiftStateOfQt(k->modifiers(), 0) == 0 ? VirtualKeyOfQt(k->key()) : 0;
      // The press is seen once, where it was first delivered.
      if (!textHasKeys || watched != lastKeyWidget_.data() || PanelTab->isVisible()) return false;
      const bool raw = IsNumLockOn();
      // Raw typing: Alt held with digits on the keypad gathers a character code, typed when Alt
      // is let go; any other key drops what was gathered.
      if (raw && AltKeypadDigit(k) >= 0) {
        altCode_ += static_cast<char>('0' + AltKeypadDigit(k));
        return true;
      }
      altCode_.clear();
      if (VirtualKeyOfQt(k->key()) == VkTab && !raw) return true;  // Tab acts on its release
      if (k->text().isEmpty() || (k->modifiers() & (Qt::AltModifier | Qt::MetaModifier))) return false;
      if (!FitsCp1251(k->text())) {
        Ui().Beep();
        return true;
      }
      std::string typed = FromQt(k->text());
      // The program's own Russian layout turns the Latin keys into Russian letters.
      if (!raw && !KeyboardLayoutEnglish) typed = RecodeLayoutText(typed, false);
      for (char c : typed) FormKeyPress(this, c);
      return true;
    }
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(event);
      // Alt let go after a gathered code types it (once: the code is gone after it).
      if (textHasKeys && k->key() == Qt::Key_Alt && !altCode_.empty()) {
        TypeAltCode();
        return true;
      }
      if (event == lastRelease_ || !textHasKeys) return false;
      lastRelease_ = event;
      const int key = VirtualKeyOfQt(k->key());
      if (key == 0) return false;
      const TShiftState shift = ShiftStateOfQt(k->modifiers(), QGuiApplication::mouseButtons());
      if (key == VkF7 && shift == 0) {
        // Only the release of an F7 pressed alone runs the protocol check: Alt+F7 let go Alt
        // first, or a press the desktop kept, is no F7.
        const bool armed = armedReleaseKey_ == key;
        armedReleaseKey_ = 0;
        if (!armed) {
          lastRelease_ = nullptr;
          return true;
        }
      }
      FormKeyUp(watched, key, shift);
      // Taken: it goes no further, and the next release may be a new event at the same address
      // (the function-key panel makes its releases on the stack).
      lastRelease_ = nullptr;
      return true;
    }
    case QEvent::MouseButtonRelease:
      // A click in the text starts the typed characters afresh.
      if (watched == pbInfo) ResetTypedChars();
      return false;
    default:
      return false;
  }
}

// ---- Typed characters ----

void TFormShowFile2::FormKeyPress(QObject* sender, char& key) {
  (void)sender;
  TStrucRec& rec = StrucRec;
  const unsigned char ch = static_cast<unsigned char>(key);
  if (rec.FileName.empty() || ch == 27) return;
  const bool raw = IsNumLockOn();
  switch (rec.ViewMode) {
    case 0:
    case 1:
      TypeInText(ch, raw);
      break;
    case 2:
      TypeInHex(ch, raw);
      break;
    case 6:
    case 7:
      ShowEditStatus();
      break;
    default:
      break;  // the comparison views take no characters
  }
}

void TFormShowFile2::TypeAltCode() {
  // The code is the file's own byte, counted modulo 256 as the keyboard counts it; code 0 types
  // nothing. It goes in as the keyboard would have delivered it, unconverted in raw typing.
  int code = 0;
  for (char d : altCode_) code = (code * 10 + (d - '0')) % 256;
  altCode_.clear();
  if (code == 0 || !IsNumLockOn() || PanelTab->isVisible()) return;
  char ch = static_cast<char>(code);
  FormKeyPress(this, ch);
}

void TFormShowFile2::TypeInText(unsigned char ch, bool raw) {
  TStrucRec& rec = StrucRec;
  // The caret's line is counted from TopLine: it must say where the view stands.
  ResolveTopStart();
  std::int64_t line = 0;
  TPos column = 0;
  if (!TypingPlace(rec, line, column)) return;
  unsigned char byte = ch;
  if (!raw) {
    if (!IsAcceptedTypedChar(ch)) {
      // A sign the file's code page lacks is refused with a word, as a paste of it is; one it has
      // stays outside the typed characters, as in Windows-1251.
      if (!HasPagePlace(FilePage(rec), ch)) ReportCharWithoutPlace(rec, ch);
      ShowEditStatus();
      setFocus();
      return;
    }
    TAutoReplaceEditor editor;
    editor.CaretColumn = column - 1;
    editor.Backspace = [this] { SendKey(VkBack, 0); };
    editor.Type = [this](char c) { FormKeyPress(this, c); };
    const char typed = AutoReplaceTyped(static_cast<char>(ch), editor);
    // A character the file's code page has no place for is refused, never stored as another.
    if (!NewTextFitsFileCodePage(rec, std::string(1, typed))) {
      ShowEditStatus();
      setFocus();
      return;
    }
    byte = static_cast<unsigned char>(EncodeToFileCodePage(rec, std::string(1, typed))[0]);
  }
  bool typed = false;
  EditJumpMarkers([&](std::vector<TJumpMarker>& markers) { typed = TypeByteAtCaret(rec, byte, PanelWidth(), markers); });
  if (!typed) return;
  Action("aRet1")->setEnabled(true);
  Action("aRet2")->setEnabled(false);
  ShowAfterKey();
  SetPanelText(4, "");
  ShowEditStatus();
  setFocus();
}

void TFormShowFile2::TypeInHex(unsigned char ch, bool raw) {
  switch (TypeCharInHex(StrucRec, ch, raw)) {
    case HexTyping::Refused:
      Ui().Beep();
      return;
    case HexTyping::Nothing:
      return;
    case HexTyping::Written:
      break;
  }
  Action("aRet1")->setEnabled(true);
  Action("aRet2")->setEnabled(false);
  RenderHexLines();
  pbInfo->update();
  SetPanelText(4, "");
  ShowEditStatus();
  setFocus();
}

// ---- Key releases ----

void TFormShowFile2::FormKeyUp(QObject* sender, int key, TShiftState shift) {
  (void)sender;
  TStrucRec& rec = StrucRec;
  if (PanelTab->isVisible()) return;  // the tab ruler's edit has the keys
  const bool textViews = rec.ViewMode <= 2;
  if (shift == 0) {
    switch (key) {
      case VkReturn:
        setFocus();
        ShowEditStatus();
        return;
      case VkF3:
        if (rec.ViewMode <= 3 && FindNextByKey) FindNextByKey(this);
        ShowEditStatus();
        return;
      case VkF5:
      case VkF6:
        // The binary tools, in HEX only; their actions know whether they may run.
        if (rec.ViewMode == 2) Action(key == VkF5 ? "hmSelBinFrag" : "hmRpHex")->trigger();
        ShowEditStatus();
        return;
      case VkF7:
        if (textViews && SpellProtocolByKey) SpellProtocolByKey(this);
        ShowEditStatus();
        return;
      case VkTab:
        if (IsNumLockOn()) return;  // raw typing wrote the Tab character
        TabKeyUp(false);
        return;
      default:
        return;
    }
  }
  if (shift == ssShift && key == VkTab && !IsNumLockOn()) TabKeyUp(true);
  if (shift == ssAlt && key == VkF3) AutoTextByName();
}

void TFormShowFile2::TabKeyUp(bool back) {
  TStrucRec& rec = StrucRec;
  if (rec.ViewMode == 0 && rec.FileName.empty()) {
    ShowMsg(TranslateStr("Нет файла показа"), 1);
    return;
  }
  if (rec.ViewMode == 0) {
    ResolveTopStart();
    TKeyView view{PanelWidth(), topStart_};
    const bool historyBefore = rec.HistoryIndex + 1 < static_cast<int>(rec.History.size());
    if (TabToStop(rec, tabStops_, back, view)) {
      topStart_ = view.TopStart;
      if (historyBefore && rec.HistoryIndex + 1 >= static_cast<int>(rec.History.size())) Action("aRet2")->setEnabled(false);
      ShowAfterKey();
    }
    ShowEditStatus();
    return;
  }
  if (back) return;
  if (rec.ViewMode == 2 && rec.Pieces.Size() > 0) {
    HexTabColumn(rec);
    caretPhase_ = true;
    pbInfo->update();
    ShowEditStatus();
  } else if ((rec.ViewMode == 4 || rec.ViewMode == 5) && FragmentViewTab) {
    FragmentViewTab(this);
  }
}

void TFormShowFile2::AutoTextByName() {
  std::string name, pattern;
  if (!SelectionText(StrucRec, name) || !FindAutoTextPattern(AutoTextList, name, pattern)) return;
  if (!NewTextFitsFileCodePage(StrucRec, pattern)) return;  // the name stays
  CutSelection(VkDelete, 0);  // the selected name goes
  PasteText(pattern);
  ShowEditStatus();
}

void TFormShowFile2::CutSelection(int key, TShiftState shift) {
  const TStrucRec& rec = StrucRec;
  const std::int64_t line = rec.SelFirstLine;
  const TPos column = rec.SelKind == 0 ? 1 : rec.SelFirstCol;
  SendKey(key, shift);
  // What goes in its place goes where the selection began.
  PlaceCaret(line, column);
}

void TFormShowFile2::PasteText(const std::string& text) {
  Ui().SetClipboardText("");
  Ui().SetClipboardText(text);
  PasteKind = 1;
  SendKey(VkInsert, ssShift);
}

// ---- Case and keyboard register ----

void TFormShowFile2::KbUpDnClick(const std::string& senderName) {
  TStrucRec& rec = StrucRec;
  const CaseCommand command = CaseCommandOf(senderName);
  if (command == CaseCommand::None || rec.FileName.empty() || rec.ViewMode > 1) return;
  const bool selection = rec.SelFirstLine != 0;
  std::string text;
  if (!selection && !LastTypedText(rec, command, text)) return;
  if (command == CaseCommand::Register && rec.HistoryIndex < 0) return;
  const bool toEnglish = command == CaseCommand::Register ? ToggleKeyboardLayout() : false;
  if (selection) {
    const int kind = rec.SelKind;
    CutSelection(VkDelete, ssShift);  // the selection is cut onto the clipboard
    std::string bytes;
    (void)ClipboardTextForFile(rec, bytes);  // the file's own characters: they always fit
    Ui().SetClipboardText("");
    const std::string converted = ConvertByCaseCommand(DecodeFromFileCodePage(rec, bytes), command, toEnglish, FilePage(rec));
    PutFileTextOnClipboard(rec, EncodeToFileCodePage(rec, converted));
    PasteKind = kind;  // the text goes back as it was cut
    SendKey(VkInsert, ssShift);
    ClearHistory(rec);
    Action("aRet1")->setEnabled(false);
    Action("aRet2")->setEnabled(false);
  } else {
    // The last typed text is taken back and typed again converted; the paste is the newest
    // entry then, so undo takes the converted text back.
    aRet1Execute();
    const std::string converted = ConvertByCaseCommand(text, command, toEnglish, FilePage(rec));
    Ui().SetClipboardText("");
    PutFileTextOnClipboard(rec, EncodeToFileCodePage(rec, converted));
    PasteKind = 1;
    SendKey(VkInsert, ssShift);
  }
  ShowEditStatus();
  setFocus();
}

// ---- The dialogs ----

void TFormShowFile2::hmPar_5Click() { RunAutoEditOptionsDialog(); }

void TFormShowFile2::hmAutoTextClick() {
  TStrucRec& rec = StrucRec;
  if (rec.FileName.empty()) {
    ShowMsg(TranslateStr("Автотекст: нет файла для работы"), 1);
    SetPanelText(4, "");
    return;
  }
  std::string pattern;
  const int result = RunAutoTextDialog(pattern);
  if (result != mrAutoTextReplace && result != mrAutoTextInsert) return;
  if (!NewTextFitsFileCodePage(rec, pattern)) return;  // the selection stays
  if (result == mrAutoTextReplace && rec.SelFirstLine != 0) CutSelection(VkDelete, 0);
  PasteText(pattern);
  ShowEditStatus();
  setFocus();
}
