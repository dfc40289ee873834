#pragma once
// The program's start: the single-instance lock, the splash window, the command line (a
// configuration word and an optional script with its arguments), the one main window and the
// ordered shutdown. main() only creates the application and the UI port and calls RunKorvix.
#include <QApplication>
#include <string>
#include <vector>

class QWidget;

// The single-instance lock "Korvix.lock" in the program folder.
enum class InstanceLockState {
  Acquired,     // this process holds the lock
  HeldByOther,  // a live Korvix holds it: end silently
  Failed,       // the lock could not be created or read: an error to report
};
struct InstanceLockResult {
  InstanceLockState state = InstanceLockState::Failed;
  std::string error;  // Windows-1251 text for Failed
};
// Takes the lock (a lock left by a process that no longer runs is taken over) and sets InstanceMutex;
// a lock held by another waits up to waitMs for it to come free.
InstanceLockResult AcquireInstanceLock(int waitMs = 0);
void ReleaseInstanceLock();

// Result of reading the command line: messages (a), (b) and (c).
enum class CommandLineCheck { Ok, BadScript, Incompatible, BadConfig };

// Reads the parameters after the program name, already converted to Windows-1251 (convertible[i]
// false: parameter i holds a character the code page lacks). Sets ConfigMode (upper-cased,
// trimmed) and ScriptParams (the script, with the program folder when it names no folder, then
// its arguments up to the first empty one).
CommandLineCheck ReadCommandLine(const std::vector<std::string>& params, const std::vector<bool>& convertible = {});
// With no configuration word: [Options] ParamConfig when InstalConfig is on.
void ApplyStoredConfig();
// The message of a failed check, both lines translated and joined by CR LF.
std::string CommandLineMessage(CommandLineCheck check);
// The line the program writes on the console for a failed check (Windows-1251, one line):
// the message, and for a configuration word the word given and the words there are.
std::string CommandLineConsoleText(CommandLineCheck check, const std::string& word);
// Whether a failed start (a wrong command line, a lock that cannot be taken), always told on the
// console, is shown in a message box too: only for a start on a desktop, with no script to run
// unattended and a platform with a display (xcb, wayland; QGuiApplication::platformName()).
// Otherwise nobody may be there to close the box, and the start must end at once.
bool StartErrorInBox(bool scriptGiven, const std::string& platformName);
// The console line when the windows have no display to go to (the platform and the two display
// variables as the environment gives them, null when unset); empty when there is one.
std::string NoDisplayText(const char* platform, const char* display, const char* waylandDisplay);

// The main window a configuration word chooses.
enum class MainWindowKind { Menu, PageBlock, Editor, Unknown };
MainWindowKind MainWindowFor(const std::string& config);
// The page-block tabs a configuration hides (names of the tab sheets).
std::vector<std::string> HiddenTabsOf(const std::string& config);
// Opens the window of a configuration word ("ALL", "ED", "DFED", "LED", "NS"): gets or creates
// the page block or the file editor, hides the configuration's tabs and shows it (through the
// windows' registration points, WindowSlots.h). nullptr for a word outside the table.
QWidget* OpenConfiguration(const std::string& config);

// The application's title, translated at start.
extern std::string ApplicationTitle;

// Registers the program's pictures and texts compiled into the foundation library.
void InitKorvixResources();
// The program's window icon.
QIcon KorvixIcon();

// How long the splash window stays, in milliseconds: "Korvix.ini" [Options] SplashTime (0: no
// splash, as unattended script runs want), three seconds when it is not set; the environment's
// KORVIX_SPLASH_MS, the tests' own setting, comes before it. Never below 0.
inline constexpr int kSplashTimeMs = 3000;
int SplashTimeMs();

// The exit status of a script given on the command line: the page block sets 0 when the replay
// ended and 1 when it stopped (on an error or Esc); the program ends with it.
extern int CommandLineScriptStatus;

// The whole start, message loop and shutdown; the exit status of the program (with a script on
// the command line, CommandLineScriptStatus).
int RunKorvix(QApplication& app, int argc, char** argv);
