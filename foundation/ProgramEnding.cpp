#include "foundation/ProgramEnding.h"

#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "foundation/RunStop.h"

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
  const unsigned char number = static_cast<unsigned char>(sig);
  [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &number, 1);
  errno = saved;
}

// How often the main window's close that waits for a job looks whether the job has returned.
constexpr int kLookEveryMs = 50;

class TProgramEnding final : public QObject, public QAbstractNativeEventFilter {
 public:
  // Made as the main loop is about to run.
  explicit TProgramEnding(QWidget* main) : main_(main), mainLevel_(QThread::currentThread()->loopLevel() + 1) {
    main->installEventFilter(this);
    timer_.setInterval(kLookEveryMs);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
    // The window manager's close of a main window a modal window blocks never reaches the
    // window: Qt drops it. It is heard here, from the X server.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* c = QGuiApplication::platformName() == QLatin1String("xcb") && x11 ? x11->connection() : nullptr) {
      const auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return a;
      };
      protocols_ = atom("WM_PROTOCOLS");
      deleteWindow_ = atom("WM_DELETE_WINDOW");
      qApp->installNativeEventFilter(this);
    }
    ListenForSignals();
  }

  ~TProgramEnding() override {
    GiveSignalsBack();
    qApp->removeNativeEventFilter(this);
    if (main_) main_->removeEventFilter(this);
    ForgetProgramEnd();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != main_ || event->type() != QEvent::Close || passing_ || !WorkAtHand()) return false;
    event->ignore();
    EndAfterWork();
    return true;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || deleteWindow_ == XCB_ATOM_NONE || !main_) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (m->format != 32 || m->type != protocols_ || m->data.data32[0] != deleteWindow_) return false;
    if (m->window != main_->internalWinId()) return false;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == main_) return false;
    EndAfterWork();
    return true;
  }

 private:
  // The job at hand stops as Esc stops it; the main window closes once it has returned.
  void EndAfterWork() {
    RequestProgramEnd(TProgramEnd::WindowClosed);
    // The modal windows over the main window now (the window a job runs in, a question that
    // waits) close before it; one that comes later (a box that tells the stop) is the user's.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != main_ && w->isVisible() && w->isModal() && !over_.contains(w)) over_.append(w);
    closedModal_ = nullptr;
    if (!timer_.isActive()) timer_.start();
  }

  void Look() {
    if (ProgramEndRequested() != TProgramEnd::WindowClosed) {
      Stop();  // a signal ends the program, or the end was given up
      return;
    }
    if (WorkAtHand()) return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != main_) {
      if (!over_.contains(modal)) return;
      if (modal == closedModal_) {
        // It would not close: the program goes on with it.
        Stop();
        ForgetProgramEnd();
        return;
      }
      closedModal_ = modal;
      modal->close();
      return;
    }
    // A job that waits in an event loop of its own has not returned yet.
    if (QThread::currentThread()->loopLevel() > mainLevel_) return;
    Stop();
    if (!main_) return;
    passing_ = true;
    const bool closed = main_->close();
    passing_ = false;
    // Its question answered "Отмена": the program goes on.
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

  // The signals' actions as they were: a second signal while the program ends ends it at once.
  void GiveSignalsBack() {
    if (!std::exchange(listening_, false)) return;
    for (size_t i = 0; i < std::size(kEndSignals); ++i) ::sigaction(kEndSignals[i], &before_[i], nullptr);
  }

  // A signal: the job at hand stops as Esc stops it, with nobody asked, and every event loop
  // ends, the main one last; the windows are freed after it, with the work they hold.
  void TakeSignal() {
    unsigned char numbers[64];
    const ssize_t n = ::read(SignalPipe[0], numbers, sizeof numbers);
    if (n <= 0 || EndSignal != 0) return;
    EndSignal = numbers[0];
    GiveSignalsBack();
    Stop();
    RequestProgramEnd(TProgramEnd::Signal);
    QCoreApplication::exit(128 + EndSignal);
  }

  void Stop() {
    timer_.stop();
    over_.clear();
  }

  QPointer<QWidget> main_;
  QTimer timer_;
  int mainLevel_ = 1;
  QList<QPointer<QWidget>> over_;  // the modal windows the close found over the main window
  bool passing_ = false;  // the close made here, once the job has returned
  QPointer<QWidget> closedModal_;
  xcb_atom_t protocols_ = XCB_ATOM_NONE;
  xcb_atom_t deleteWindow_ = XCB_ATOM_NONE;
  std::unique_ptr<QSocketNotifier> signals_;
  struct sigaction before_[std::size(kEndSignals)] {};
  bool listening_ = false;
};

std::unique_ptr<TProgramEnding> Watch;

}  // namespace

TEventsAtWork::TEventsAtWork() { ++PumpDepth; }

TEventsAtWork::~TEventsAtWork() { --PumpDepth; }

void LetEventsThroughAtWork() {
  const TEventsAtWork atWork;
  QApplication::processEvents();
}

bool WorkAtHand() { return PumpDepth > 0; }

void WatchProgramEnd(QWidget* main) { Watch = std::make_unique<TProgramEnding>(main); }

void EndWatching() { Watch.reset(); }

int ProgramEndSignal() { return EndSignal; }
