#pragma once
// The application's hint handler. The long part of a control's hint (its status tip, the text
// after "|") is shown by one window for the whole program: the file editor while it exists, the
// page block once the mouse has crossed it. The owner's handler is asked for every status tip of
// a control in another window and says whether it took it; a hint it does not take stays with
// the control's own window.
#include <functional>
#include <string>

class QObject;
class QStatusBar;
class QWidget;

// window: the top-level window of the control under the mouse; hint: its status tip (empty when
// the mouse leaves the control). True when the handler has shown it.
using TApplicationHintHandler = std::function<bool(QWidget* window, const std::string& hint)>;

// Makes the owner's handler the application's; it is dropped when the owner is destroyed.
void SetApplicationHintHandler(QObject* owner, TApplicationHintHandler handler);
// Drops the handler when the owner's is the current one.
void ClearApplicationHintHandler(const QObject* owner);
// The owner of the current handler, or nullptr.
const QObject* ApplicationHintOwner();

// A window's own long hints that no handler has taken go to its status bar, translated, as
// its simple text.
void ShowStatusTipsIn(QWidget* window, QStatusBar* bar);
