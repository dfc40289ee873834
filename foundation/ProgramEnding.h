#pragma once
// The program's end while it works. A long job (a print, a run over a tree, a comparison, a PDF)
// lets the window events through between its steps; the main window's close that comes then,
// and one the window manager sends while a modal window blocks the main window, do not take the
// window from under the job: the job stops as Esc stops it (what it finished kept and told as
// Esc keeps and tells it), and the main window is closed once the job has returned, asking what
// its close asks. A SIGTERM, SIGINT or SIGHUP stops the job the same way, with nobody asked, and
// ends the program: its work files go as a stopped job's go, and the programs it started end.
// Whichever way the program ends, the work typed and not saved in its windows passes through
// UnsavedWork.h: the main window's close first asks each other window's question ("Отмена" keeps
// the program), a signal keeps that work in recovery files once the job at hand has stopped.
// Another window of the program that the window manager closes while a job runs (also while a
// modal window stands over it) does the same short of the end: the job stops as Esc stops it, the
// window closes once the job has returned, and the program goes on with its main window.
class QWidget;
struct xcb_connection_t;

// Lets pending window events through from inside a long job (the UI port's Esc check and event
// pumping, a progress window's repaint); what comes meanwhile comes while work is at hand.
void LetEventsThroughAtWork();
// A job is letting events through below the current one.
bool WorkAtHand();
// Work is at hand while one lives: what LetEventsThroughAtWork lets through, or what a test's
// port does in the place of those events.
class TEventsAtWork {
 public:
  TEventsAtWork();
  ~TEventsAtWork();
  TEventsAtWork(const TEventsAtWork&) = delete;
  TEventsAtWork& operator=(const TEventsAtWork&) = delete;
};

// Watches the program's windows and the end signals from the main loop's start (WatchProgramEnd)
// until the windows left after it are freed (EndWatching, which gives the signals their usual
// actions back).
void WatchProgramEnd(QWidget* main);
void EndWatching();
// The signal that ended the program, 0 when none did: main() raises it again once all is put away,
// so that whoever started the program sees it ended by that signal.
int ProgramEndSignal();

// The X server's number of the atom of that name (0, "None", when the server has none).
unsigned XAtomNamed(xcb_connection_t* c, const char* name);
