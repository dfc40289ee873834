#include "foundation/ProgramEnding.h"

#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAbstractItemView>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "foundation/ItemStop.h"
#include "foundation/RunStop.h"
#include "foundation/ShownWindowCheck.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/UiPort.h"
#include "foundation/UnsavedWork.h"

namespace {

// How many event pumps of jobs are on the stack.
int PumpDepth = 0;
// The signal that ended the program (0: none).
int EndSignal = 0;

// The signals that end the program, and the self-pipe their handler writes a signal's number
// into: the handler does nothing else, the main loop reads the pipe.
constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
int SignalPipe[2] = {-1, -1};

void OnEndSignal(int sig) {
  const int saved = errno;
  NoteEndSignalWaiting(true);
  const unsigned char number = static_cast<unsigned char>(sig);
  [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &number, 1);
  errno = saved;
}

// How often the main window's close that waits for a job, and a signal, look whether the job
// has returned; how long a signal waits for it.
constexpr int kLookEveryMs = 50;
constexpr qint64 kSignalWaitMs = 5000;

// What is being typed into a table's cell goes into the table, as when the cell is left: the
// program's end finds the work there.
void TakeTypedCells() {
  for (QWidget* top : QApplication::topLevelWidgets())
    for (QAbstractItemView* view : top->findChildren<QAbstractItemView*>())
      if (QWidget* editor = view->indexWidget(view->currentIndex()))
        QMetaObject::invokeMethod(view, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
}

// The X server gone (a logout, a remote display dropped): Qt's window system says so and ends the
// process at once, out of an event call, before any loop can end. A job that lets the window
// events through looks at the connection first (LetEventsThroughAtWork): broken, it lets no more
// events through, and the program's end is taken as a signal's, so that the job stops as a
// signal stops it (its protocol closed with its stop line, its work files gone, what it says on
// the console) and returns. When Qt's message comes (in the main loop, once the job has returned,
// or at once when none ran), what the windows hold is kept here as a signal keeps it: with nobody
// asked, in recovery files named on the console; then the windows are freed as the program's end
// frees them, which stops the work they do in the background (a merge's Ghostscript, its work
// file gone, told on the console). The earlier handler prints the message as before.
QtMessageHandler MessagesBefore = nullptr;
xcb_connection_t* WatchedDisplay = nullptr;
bool DisplayLost = false, LostDisplayPutAway = false, LostDisplayTold = false;

// The connection to the X server broke: the end is a signal's from now on.
bool DisplayBroke() {
  if (DisplayLost) return true;
  if (!WatchedDisplay || !xcb_connection_has_error(WatchedDisplay)) return false;
  DisplayLost = true;
  RequestProgramEnd(TProgramEnd::Signal);
  EndTaken();
  return true;
}

void KeepAtLostDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && !LostDisplayPutAway && text.startsWith(QLatin1String("The X11 connection broke")) &&
      QThread::currentThread() == qApp->thread()) {
    LostDisplayPutAway = true;
    if (MessagesBefore) MessagesBefore(type, context, text);
    if (!DisplayLost) {
      DisplayLost = true;
      RequestProgramEnd(TProgramEnd::Signal);
      EndTaken();
    }
    TakeTypedCells();
    LookAtWindowsAtProgramEnd();
    KeepUnsavedWork();
    // Only windows without a parent: the others go with the window that owns them.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!w->parentWidget()) windows.append(w);
    for (const QPointer<QWidget>& w : windows) delete w.data();
    std::fflush(nullptr);
    return;
  }
  if (MessagesBefore) MessagesBefore(type, context, text);
  else qt_message_output(type, context, text);
}

class TProgramEnding final : public QObject, public QAbstractNativeEventFilter {
 public:
  // Made as the main loop is about to run.
  explicit TProgramEnding(QWidget* main) : main_(main), mainLevel_(QThread::currentThread()->loopLevel() + 1) {
    // The main window's closes, and the window manager's closes of the program's other windows.
    qApp->installEventFilter(this);
    timer_.setInterval(kLookEveryMs);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
    // The window manager's close of a window a modal window blocks never reaches the window: Qt
    // drops it. It is heard here, from the X server.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* c = QGuiApplication::platformName() == QLatin1String("xcb") && x11 ? x11->connection() : nullptr) {
      protocols_ = XAtomNamed(c, "WM_PROTOCOLS");
      deleteWindow_ = XAtomNamed(c, "WM_DELETE_WINDOW");
      qApp->installNativeEventFilter(this);
      DisplayLost = LostDisplayPutAway = LostDisplayTold = false;
      WatchedDisplay = c;
      MessagesBefore = qInstallMessageHandler(KeepAtLostDisplay);
      watchingDisplay_ = true;
    }
    ListenForSignals();
  }

  ~TProgramEnding() override {
    GiveSignalsBack();
    if (std::exchange(watchingDisplay_, false)) qInstallMessageHandler(MessagesBefore);
    WatchedDisplay = nullptr;
    qApp->removeNativeEventFilter(this);
    qApp->removeEventFilter(this);
    ForgetProgramEnd();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Close || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!passing_ && WorkAtHand()) {
      // Another window's close waits for the job only when the window manager sends it: a window
      // the program closes itself goes as it always goes.
      if (window != main_ && !(event->spontaneous() && OwnWindow(window))) return false;
      event->ignore();
      CloseAfterWork(window);
      return true;
    }
    // The main window's close ends the program: the other windows' unsaved work is asked about
    // first, each as its own close asks, and "Отмена" keeps the program with it.
    if (window != main_ || ProgramEndRequested() == TProgramEnd::Signal) return false;
    TakeTypedCells();
    LookAtWindowsAtProgramEnd();
    if (AskAboutUnsavedWork(main_)) return false;
    event->ignore();
    return true;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || deleteWindow_ == XCB_ATOM_NONE) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (m->format != 32 || m->type != protocols_ || m->data.data32[0] != deleteWindow_) return false;
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->internalWinId() == m->window && (w == main_ || OwnWindow(w))) window = w;
    if (!window) return false;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == window) return false;
    CloseAfterWork(window);
    return true;
  }

 private:
  // A window of the program a user closes as a window, not a question or a job's own window that
  // a modal loop runs (their close is their answer).
  static bool OwnWindow(const QWidget* w) {
    return w->isWindow() && !w->isModal() && w->isVisible() &&
           (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog);
  }

  // The job at hand stops as Esc stops it; the window closes once it has returned: the main
  // window ends the program, another lets it go on.
  void CloseAfterWork(QWidget* window) {
    RequestProgramEnd(window == main_ ? TProgramEnd::WindowClosed : TProgramEnd::OtherWindowClosed);
    if (!closing_.contains(window)) closing_.append(window);
    // The modal windows over the program now (the window a job runs in, a question that waits)
    // close before it; one that comes later (a box that tells the stop) is the user's.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != window && w->isVisible() && w->isModal() && !over_.contains(w)) over_.append(w);
    closedModal_ = nullptr;
    if (!timer_.isActive()) timer_.start();
  }

  void Look() {
    const TProgramEnd end = ProgramEndRequested();
    if (end != TProgramEnd::WindowClosed && end != TProgramEnd::OtherWindowClosed) {
      Stop();  // a signal ends the program, or the end was given up
      return;
    }
    if (WorkAtHand()) return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && !closing_.contains(modal)) {
      if (!over_.contains(modal)) return;
      if (modal == closedModal_) {
        // It would not close: the program goes on with it.
        Stop();
        ForgetProgramEnd();
        return;
      }
      closedModal_ = modal;
      // The program's end closes what stands over its main window: what it holds is looked at first.
      if (end == TProgramEnd::WindowClosed) LookAtWindowsAtProgramEnd();
      modal->close();
      return;
    }
    // A job that waits in an event loop of its own has not returned yet.
    if (QThread::currentThread()->loopLevel() > mainLevel_) return;
    const QList<QPointer<QWidget>> closing = closing_;
    Stop();
    // The work has stopped: what the other windows' closes ask is asked with no stop at hand.
    if (end == TProgramEnd::OtherWindowClosed) ForgetProgramEnd();
    passing_ = true;
    bool closed = true;
    for (const QPointer<QWidget>& w : closing)
      if (w && w != main_ && w->isVisible()) closed = w->close() && closed;
    if (end == TProgramEnd::WindowClosed && main_) closed = closed && main_->close();
    passing_ = false;
    // A question answered "Отмена": the program goes on, and the window with it.
    if (!closed) ForgetProgramEnd();
  }

  void ListenForSignals() {
    if (SignalPipe[0] < 0 && ::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) SignalPipe[0] = SignalPipe[1] = -1;
    EndSignal = 0;
    if (SignalPipe[0] < 0) return;
    // What an earlier start of the program in this process did not read is no signal to this one.
    unsigned char stale[64];
    while (::read(SignalPipe[0], stale, sizeof stale) > 0) {
    }
    signals_ = std::make_unique<QSocketNotifier>(SignalPipe[0], QSocketNotifier::Read);
    QObject::connect(signals_.get(), &QSocketNotifier::activated, this, [this] { TakeSignal(); });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kEndSignals); ++i) ::sigaction(kEndSignals[i], &action, &before_[i]);
    listening_ = true;
  }

  // The signals' actions as they were, once the windows are gone: until then a second signal (a
  // logout sends SIGTERM and SIGHUP a moment apart) waits for the end the first one began.
  void GiveSignalsBack() {
    if (!std::exchange(listening_, false)) return;
    for (size_t i = 0; i < std::size(kEndSignals); ++i) ::sigaction(kEndSignals[i], &before_[i], nullptr);
  }

  // A signal: the job at hand stops as Esc stops it, with nobody asked, and every event loop
  // ends, the main one last; the windows are freed after it, with the work they hold.
  void TakeSignal() {
    unsigned char numbers[64];
    const ssize_t n = ::read(SignalPipe[0], numbers, sizeof numbers);
    NoteEndSignalWaiting(false);
    if (n <= 0 || EndSignal != 0) return;
    EndSignal = numbers[0];
    Stop();
    RequestProgramEnd(TProgramEnd::Signal, EndSignal);
    EndTaken();
    signalled_.start();
    EndBySignal();
  }

  // Once the job at hand has stopped (every Esc check reports Esc now), the windows' unsaved work
  // is kept as it stands between two steps, and every event loop ends. A job that does not stop
  // within the time is left to the loops' end, its windows' work kept as it stands.
  void EndBySignal() {
    if (WorkAtHand() && !signalled_.hasExpired(kSignalWaitMs)) {
      QTimer::singleShot(kLookEveryMs, this, [this] { EndBySignal(); });
      return;
    }
    TakeTypedCells();
    LookAtWindowsAtProgramEnd();
    KeepUnsavedWork();
    QCoreApplication::exit(128 + EndSignal);
  }

  void Stop() {
    timer_.stop();
    over_.clear();
    closing_.clear();
  }

  QPointer<QWidget> main_;
  QTimer timer_;
  int mainLevel_ = 1;
  QList<QPointer<QWidget>> closing_;  // the windows closed while the job ran, closed after it
  QList<QPointer<QWidget>> over_;     // the modal windows the close found over them
  bool passing_ = false;  // the close made here, once the job has returned
  QPointer<QWidget> closedModal_;
  xcb_atom_t protocols_ = XCB_ATOM_NONE;
  xcb_atom_t deleteWindow_ = XCB_ATOM_NONE;
  std::unique_ptr<QSocketNotifier> signals_;
  QElapsedTimer signalled_;
  struct sigaction before_[std::size(kEndSignals)] {};
  bool listening_ = false;
  bool watchingDisplay_ = false;
};

std::unique_ptr<TProgramEnding> Watch;

}  // namespace

TEventsAtWork::TEventsAtWork() { ++PumpDepth; }

TEventsAtWork::~TEventsAtWork() { --PumpDepth; }

void LetEventsThroughAtWork() {
  // With the X server gone the window system would end the process out of this call, under the
  // job: the job is stopped instead, as a signal stops it, and tells it on the console.
  if (DisplayBroke()) {
    if (!std::exchange(LostDisplayTold, true))
      SayOnConsole(Cp1251ToUtf8(TranslateStr("Соединение с X-сервером разорвано: работа останавливается")));
    return;
  }
  const TEventsAtWork atWork;
  QApplication::processEvents();
}

bool WorkAtHand() { return PumpDepth > 0; }

void WatchProgramEnd(QWidget* main) { Watch = std::make_unique<TProgramEnding>(main); }

void EndWatching() { Watch.reset(); }

int ProgramEndSignal() { return EndSignal; }

unsigned XAtomNamed(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return a;
}
