#include "foundation/Startup.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QCryptographicHash>
#include <QLockFile>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "foundation/ControlKeys.h"
#include "foundation/FileDoor.h"
#include "foundation/FileIO.h"
#include "foundation/FontStandIns.h"
#include "foundation/FormMenu.h"
#include "foundation/FormShowFile1.h"
#include "foundation/FormULogoEd.h"
#include "foundation/HelpViewer.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramEnding.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ReplacementFile.h"
#include "foundation/QtLanguage.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/UnsavedWork.h"
#include "foundation/WindowPlacement.h"
#include "foundation/WindowSlots.h"

void InitKorvixResources() { Q_INIT_RESOURCE(Korvix); }

namespace {

// The program's icon, its pictures decoded the first time something draws or measures it: a
// window with no frame to show it in (a script run under the offscreen platform) never reads
// them, and reading the first picture also loads the list of image-format plugins.
class TKorvixIconEngine final : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Loaded().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Loaded().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Loaded().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Loaded().availableSizes(mode, state);
  }
  // Asked as soon as a window takes the icon; the pictures are built into the program.
  bool isNull() override { return false; }
  QString key() const override { return QStringLiteral("KorvixIcon"); }
  QIconEngine* clone() const override { return new TKorvixIconEngine(*this); }

 private:
  const QIcon& Loaded() {
    if (!icon_) {
      icon_.emplace();
      icon_->addFile(QStringLiteral(":/pictures/icon32.png"));
      icon_->addFile(QStringLiteral(":/pictures/icon64.png"));
    }
    return *icon_;
  }
  std::optional<QIcon> icon_;
};

}  // namespace

QIcon KorvixIcon() { return QIcon(new TKorvixIconEngine); }

std::string ApplicationTitle = "Korvix";
int CommandLineScriptStatus = 0;

namespace {

std::unique_ptr<QLockFile> g_lock;

}  // namespace

InstanceLockResult AcquireInstanceLock(int waitMs) {
  InstanceLockResult r;
  const std::string path = ProgramFile("Korvix.lock");
  auto lock = std::make_unique<QLockFile>(QString::fromStdString(ToFsPath(path).string()));
  // A running Korvix keeps its lock however long it runs; only a lock whose process is gone is stale.
  lock->setStaleLockTime(0);
  if (lock->tryLock(std::max(waitMs, 0))) {
    g_lock = std::move(lock);
    InstanceMutex = true;
    r.state = InstanceLockState::Acquired;
    return r;
  }
  if (lock->error() == QLockFile::LockFailedError) {
    qint64 pid = 0;
    QString host, app;
    // A live Korvix wrote its process number into the lock; anything else in its place (a folder,
    // an unreadable file) is not a second instance and must not end the start silently. Nor is
    // the lock of a Korvix gone from this machine that could not be taken over (the program
    // folder takes no change now): no program is there to answer or to wait for.
    const bool read = lock->getLockInfo(&pid, &host, &app) && pid > 0;
    const bool gone = read && host == QSysInfo::machineHostName() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    if (read && !gone) {
      r.state = InstanceLockState::HeldByOther;
      return r;
    }
  }
  r.state = InstanceLockState::Failed;
  r.error = TranslateStr("Не удается создать файл блокировки Korvix") + "\r\n" + path;
  // Why, when the folder says it: missing, not a folder, not writable.
  if (const std::string why = ProgramFolderProblem(ProgramDir()); !why.empty()) r.error += "\r\n" + ProgramDir() + ": " + why;
  return r;
}

void ReleaseInstanceLock() {
  if (g_lock) g_lock->unlock();
  g_lock.reset();
  InstanceMutex = false;
}

CommandLineCheck ReadCommandLine(const std::vector<std::string>& params, const std::vector<bool>& convertible) {
  auto ok = [&](size_t i) { return i >= convertible.size() || convertible[i]; };
  ScriptParams.reset();
  // Only Latin words choose a configuration, so Latin letters are enough here: any other word is
  // refused whatever its case.
  ConfigMode = params.empty() ? std::string() : Trim(UpperAscii(params[0]));
  if (!params.empty() && !ok(0)) return CommandLineCheck::BadConfig;
  if (params.size() > 1 && !Trim(params[1]).empty()) {
    ScriptParams = std::make_unique<TStringList>();
    for (size_t i = 1; i < params.size(); ++i) {
      std::string p = Trim(params[i]);
      if (p.empty()) break;
      if (!ok(i)) return CommandLineCheck::BadScript;
      ScriptParams->Add(p);
    }
    std::string& script = (*ScriptParams)[0];
    // A name without a folder lies in the program folder.
    if (script.find('/') == std::string::npos) script = ProgramDir() + script;
    if (!FileExists(script)) return CommandLineCheck::BadScript;
    if (ConfigMode != "ALL" && ConfigMode != "DFLED" && ConfigMode != "DFED" && ConfigMode != "LED")
      return CommandLineCheck::Incompatible;
  }
  return CommandLineCheck::Ok;
}

void ApplyStoredConfig() {
  if (!ConfigMode.empty()) return;
  TIniFile ini(ProgramFile("Korvix.ini"));
  if (ini.ReadBool("Options", "InstalConfig", false)) ConfigMode = ini.ReadString("Options", "ParamConfig", {});
}

std::string CommandLineMessage(CommandLineCheck check) {
  const char* first = nullptr;
  const char* second = nullptr;
  switch (check) {
    case CommandLineCheck::BadScript:
      first = "Неверно задан параметр имени";
      second = "скрипта (2пар.) в командной строке!";
      break;
    case CommandLineCheck::Incompatible:
      first = "Параметры конфигурации редактора (1пар.) и имени";
      second = "скрипта (2пар.) в командной строке несовместимы!";
      break;
    case CommandLineCheck::BadConfig:
      first = "Неверно задан параметр конфигурации";
      second = "редактора (1пар.) в командной строке!";
      break;
    case CommandLineCheck::Ok:
      return {};
  }
  return TranslateStr(first) + "\r\n" + TranslateStr(second);
}

MainWindowKind MainWindowFor(const std::string& config) {
  std::string c = UpperAscii(config);
  if (c.empty()) return MainWindowKind::Menu;
  if (c == "ED") return MainWindowKind::Editor;
  if (c == "ALL" || c == "DFED" || c == "LED" || c == "NS") return MainWindowKind::PageBlock;
  return MainWindowKind::Unknown;
}

std::vector<std::string> HiddenTabsOf(const std::string& config) {
  std::string c = UpperAscii(config);
  if (c == "DFED") return {"tsListFile", "tsOperFile", "tsNumbSyst"};
  if (c == "LED") return {"tsConvCntx", "tsConvSymb", "tsConvCase", "tsNumbSyst"};
  if (c == "NS") return {"tsConvCntx", "tsConvSymb", "tsConvCase", "tsListFile", "tsOperFile"};
  return {};
}

std::string CommandLineConsoleText(CommandLineCheck check, const std::string& word) {
  if (check == CommandLineCheck::Ok) return {};
  std::string text = CommandLineMessage(check);
  for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p)) text.replace(p, 2, " ");
  if (check == CommandLineCheck::BadConfig)
    text += " \"" + word + "\" (ALL, ED, DFED, LED, NS)";
  return "korvix: " + text;
}

bool StartErrorInBox(bool scriptGiven, const std::string& platformName) {
  return !scriptGiven && (platformName == "xcb" || platformName.rfind("wayland", 0) == 0);
}

std::string NoDisplayText(const char* platform, const char* display, const char* waylandDisplay) {
  const auto set = [](const char* v) { return v != nullptr && *v != 0; };
  // A platform that needs no display (offscreen, minimal, vnc, ...) is asked for by name.
  if (set(platform)) {
    const std::string p = platform;
    if (p.find("xcb") == std::string::npos && p.find("wayland") == std::string::npos) return {};
  }
  if (set(display) || set(waylandDisplay)) return {};
  return "korvix: no display to show the windows on (neither DISPLAY nor WAYLAND_DISPLAY is set); start it in a "
         "desktop session, or without one as: xvfb-run korvix [ARGS]";
}

QWidget* OpenConfiguration(const std::string& config) {
  switch (MainWindowFor(config)) {
    case MainWindowKind::Editor:
      return ShowFileEditorWindow ? ShowFileEditorWindow() : nullptr;
    case MainWindowKind::PageBlock:
      return ShowPageBlockWindow ? ShowPageBlockWindow(HiddenTabsOf(config)) : nullptr;
    case MainWindowKind::Menu:
    case MainWindowKind::Unknown:
      break;
  }
  return nullptr;
}

namespace {

int EnvInt(const char* name, int def) {
  const char* v = std::getenv(name);
  if (!v || !*v) return def;
  return std::atoi(v);
}

// One Korvix per program folder. A second start asks the running one, over a local socket named
// after the folder (in the temporary folder, readable and writable by its owner only), to bring
// its main window to the front, and ends. A plain socket keeps the start-up from loading the
// network libraries.
std::string InstanceSocketPath() {
  const QByteArray folder = QByteArray::fromStdString(ToFsPath(ProgramDir()).string());
  const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16);
  return (QDir::tempPath().toLocal8Bit() + "/korvix-" + hash).toStdString();
}

// The socket address of path; false when the path does not fit.
bool InstanceAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

int g_raiseRequests = 0;

// A Windows-1251 text as the console shows it: UTF-8, line breaks as blanks.
std::string ConsoleText(std::string text) {
  for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p)) text.replace(p, 2, " ");
  return Cp1251ToUtf8(text);
}

// What a running Korvix answers a second start that asks it to come to the front.
const char kAnswerRaised[] = "raised\n";  // a window of it is in front now
const char kAnswerEnding[] = "ending\n";  // it has no window left to show: it is ending

// Listens for the second starts from the moment the lock is ours to the end of the program:
// each brings a window of the program to the front and answers whether there was one.
class SecondStartListener {
 public:
  ~SecondStartListener() {
    notifier_.reset();
    if (fd_ >= 0) {
      ::close(fd_);
      RemoveOwnFile(std::filesystem::path(path_));
    }
  }

  bool Listen() {
    path_ = InstanceSocketPath();
    sockaddr_un address;
    if (!InstanceAddress(path_, address)) return false;
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    // The lock is ours, so a socket of ours left by a Korvix that ended without cleaning up is
    // stale; anything else under that name is left alone.
    struct stat st;
    if (::lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid())
      RemoveOwnFile(std::filesystem::path(path_));
    const mode_t mask = ::umask(0077);
    const bool bound = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::umask(mask);
    if (!bound || ::listen(fd_, 8) != 0) {
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { TakeRequests(); });
    return true;
  }

  // The main window, from the moment it is made.
  void SetMainWindow(QWidget* main) {
    main_ = main;
    mainMade_ = true;
  }

 private:
  void TakeRequests() {
    for (int peer; (peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
      ++g_raiseRequests;
      const char* answer = BringToFront() ? kAnswerRaised : kAnswerEnding;
      [[maybe_unused]] const ssize_t sent = ::send(peer, answer, std::strlen(answer), MSG_NOSIGNAL);
      ::close(peer);
    }
  }

  // The window in front (the active one, else the last visible one) brought to the front. A
  // Korvix that shows no window while its main window is there shows that one again: a second
  // start is never turned away by a program nobody can see. False when the main window is gone
  // (the program is ending).
  bool BringToFront() {
    QWidget* w = QApplication::activeWindow();
    if (!w) {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) w = top;
    }
    if (!w) w = main_;
    // Before the main window is made, it is on its way to the front.
    if (!w) return !mainMade_;
    if (w->isMinimized() || !w->isVisible()) w->showNormal();
    w->raise();
    w->activateWindow();
    return true;
  }

  int fd_ = -1;
  std::string path_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QPointer<QWidget> main_;
  bool mainMade_ = false;
};

std::unique_ptr<SecondStartListener> ListenForSecondStarts() {
  auto listener = std::make_unique<SecondStartListener>();
  if (!listener->Listen()) return nullptr;
  return listener;
}

// How the running Korvix answered the request to come to the front.
enum class RunningAnswer {
  Raised,    // its window is in front
  Ending,    // it has no window left: it is ending
  NoAnswer,  // it does not listen or does not answer (busy ending, or stuck)
};

// How long a second start waits for the running Korvix's answer, and then for the lock of one
// that is ending or does not answer.
constexpr int kAnswerWaitMs = 5000;
constexpr int kLockWaitMs = 15000;

// Asks the running Korvix to come to the front and reads its answer.
RunningAnswer AskRunningInstanceToRaise() {
  sockaddr_un address;
  if (!InstanceAddress(InstanceSocketPath(), address)) return RunningAnswer::NoAnswer;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return RunningAnswer::NoAnswer;
  std::string got;
  // A local connection is made or refused at once; the running one counts the connection.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
    const char request[] = "raise\n";
    [[maybe_unused]] const ssize_t sent = ::send(fd, request, sizeof(request) - 1, MSG_NOSIGNAL);
    QElapsedTimer waited;
    waited.start();
    while (got.find('\n') == std::string::npos) {
      const qint64 left = kAnswerWaitMs - waited.elapsed();
      pollfd p{fd, POLLIN, 0};
      if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
      char buffer[32];
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  if (got == kAnswerRaised) return RunningAnswer::Raised;
  if (got == kAnswerEnding) return RunningAnswer::Ending;
  return RunningAnswer::NoAnswer;
}

// The main window gone, the program ends. The windows still shown are closed first, so that the
// work one of them does (a merge of PDF files) stops and says so; whatever their close answers,
// none of them keeps the program running without its main window.
void EndWithTheMainWindow() {
  QList<QPointer<QWidget>> shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) shown.append(w);
  for (const QPointer<QWidget>& w : shown)
    if (w && w->isVisible()) w->close();
  QCoreApplication::exit(0);
}

// Step 2: the splash window for its time, the window messages processed all the while.
void ShowSplash() {
  const int ms = SplashTimeMs();
  if (ms <= 0) return;
  auto splash = std::make_unique<TFormULogoEd>();
  if (InterfaceLang == "EN") TranslateForm(splash.get());
  splash->show();
  splash->repaint();
  QEventLoop loop;
  // A coarse timer may end up to 5 % early; the splash shows its full time.
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

// Tests of the whole program set KORVIX_TEST_QUIT_MS: after that time the program prints its
// visible windows (with the page block's visible tabs) to standard output and ends its loop;
// scripts/screenshot-menu uses it with KORVIX_SCREENSHOT.
void ArmTestQuit() {
  const int ms = EnvInt("KORVIX_TEST_QUIT_MS", -1);
  if (ms < 0) return;
  QTimer::singleShot(ms, qApp, [] {
    // KORVIX_SCREENSHOT names a PNG file that receives a picture of the whole screen.
    if (const char* shot = std::getenv("KORVIX_SCREENSHOT"); shot && *shot) {
      // A loaded machine may not have painted the windows yet: paint them now.
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->repaint();
      // The picture goes through the door as every file the program writes.
      QScreen* screen = QGuiApplication::primaryScreen();
      QByteArray png;
      QBuffer buffer(&png);
      std::string name;
      if (!screen || !buffer.open(QIODevice::WriteOnly) || !screen->grabWindow(0).save(&buffer, "PNG") ||
          !FromFsPath(std::filesystem::path(shot), name) || !WriteFileAtomic(name, png.toStdString()))
        std::fprintf(stderr, "korvix: no screen picture written to %s\n", shot);
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      std::string line = "window " + w->objectName().toStdString();
      if (auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("pcComplexEdit"))) {
        line += " tabs=";
        bool first = true;
        for (int i = 0; i < tabs->count(); ++i) {
          if (!tabs->isTabVisible(i)) continue;
          if (!first) line += ",";
          line += tabs->widget(i)->objectName().toStdString();
          first = false;
        }
      }
      std::printf("%s\n", line.c_str());
    }
    if (g_raiseRequests > 0) std::printf("raised %d\n", g_raiseRequests);
    std::fflush(stdout);
    QCoreApplication::quit();
  });
}

}  // namespace

int SplashTimeMs() {
  // The tests' own setting comes first.
  if (const char* v = std::getenv("KORVIX_SPLASH_MS"); v && *v) return std::max(std::atoi(v), 0);
  const TIniFile ini(ProgramFile("Korvix.ini"));
  return std::max(ini.ReadInteger("Options", "SplashTime", kSplashTimeMs), 0);
}

int RunKorvix(QApplication& app, int argc, char** argv) {
  InitKorvixResources();
  KeepShownWindowsOnScreen(app);
  KeepTypedTextOfDropDowns();
  InitSharedState();
  // Qt's own dialogs speak the interface language from the first message on; the fonts the
  // program names find their free stand-ins.
  ApplyQtLanguage();
  InstallFontStandIns();
  int rc = 0;

  InstanceLockResult lock = AcquireInstanceLock();
  if (lock.state == InstanceLockState::HeldByOther) {
    // In the interface language, as every text the program shows.
    const std::string running = TranslateStr("Korvix уже работает с этой папкой программы") + " (" + ProgramDir() + "); ";
    const RunningAnswer answer = AskRunningInstanceToRaise();
    if (answer == RunningAnswer::Raised) {
      std::fprintf(stderr, "korvix: %s\n", ConsoleText(running + TranslateStr("его окно выведено на передний план")).c_str());
      ReleaseSharedState();
      return 0;
    }
    // A Korvix with no window left is ending, and one that does not answer may be: this start
    // waits for its lock rather than being turned away by a program nobody can see.
    if (answer == RunningAnswer::NoAnswer)
      std::fprintf(stderr, "korvix: %s\n",
                   ConsoleText(running + TranslateStr("он не отвечает, новый запуск ждет его завершения")).c_str());
    lock = AcquireInstanceLock(kLockWaitMs);
    if (lock.state == InstanceLockState::HeldByOther) {
      std::fprintf(stderr, "korvix: %s\n",
                   ConsoleText(running + TranslateStr("он не отвечает, новый запуск не выполнен")).c_str());
      ReleaseSharedState();
      return 1;
    }
  }
  // A script is the second word, whatever it names.
  const bool scriptGiven = argc > 2 && !Trim(argv[2]).empty();
  const bool errorInBox = StartErrorInBox(scriptGiven, QGuiApplication::platformName().toStdString());
  if (lock.state == InstanceLockState::Failed) {
    std::fprintf(stderr, "korvix: %s\n", ConsoleText(lock.error).c_str());
    if (errorInBox) Ui().Message(MsgKind::Error, lock.error, "Korvix");
    ReleaseSharedState();
    return 3;
  }
  std::unique_ptr<SecondStartListener> secondStarts = ListenForSecondStarts();

  // The command line is read before the splash: a wrong one is told at once.
  std::vector<std::string> params;
  std::vector<bool> convertible;
  for (int i = 1; i < argc; ++i) {
    std::string p;
    convertible.push_back(Utf8ToCp1251(argv[i], p));
    params.push_back(p);
  }
  CommandLineCheck check = ReadCommandLine(params, convertible);
  if (check == CommandLineCheck::Ok) {
    ApplyStoredConfig();
    if (MainWindowFor(ConfigMode) == MainWindowKind::Unknown) check = CommandLineCheck::BadConfig;
  }
  if (check == CommandLineCheck::Ok) {
    ShowSplash();
    ApplicationHelpFile = ProgramDir() + (InterfaceLang == "EN" ? "Korvix_in.hlp" : "Korvix.hlp");
    ApplicationTitle = TranslateStr("Редактор Korvix");
    app.setWindowIcon(KorvixIcon());
    // The program ends when its main window closes; the start menu stays alive, hidden, while the
    // window it opened is shown.
    app.setQuitOnLastWindowClosed(false);
    QWidget* main = nullptr;
    if (MainWindowFor(ConfigMode) == MainWindowKind::Menu) {
      main = GetFormMenu();
      main->show();
    } else {
      main = OpenConfiguration(ConfigMode);
      if (!main) check = CommandLineCheck::BadConfig;
    }
    if (main) {
      if (secondStarts) secondStarts->SetMainWindow(main);
      // Once the main window has gone and the call that freed it has returned.
      const QMetaObject::Connection endWithMain = QObject::connect(
          main, &QObject::destroyed, qApp,
          [] { QMetaObject::invokeMethod(qApp, EndWithTheMainWindow, Qt::QueuedConnection); });
      ArmTestQuit();
      // Its close while a job runs, and a signal, stop the job first (ProgramEnding.h).
      WatchProgramEnd(main);
      // The work an earlier start kept when a signal ended it is offered once the main window is
      // up; an unattended script leaves it to a start with a user.
      if (!ScriptParams)
        QTimer::singleShot(0, qApp, [] {
          OfferRecoveredWork([](TRecovered kind, const std::string& file, const std::string& original) {
            if (kind == TRecovered::ContextTable) return LoadQueryIntoPageBlock && LoadQueryIntoPageBlock(file);
            if (kind == TRecovered::Table) return LoadTableIntoTableEditor && LoadTableIntoTableEditor(file, original);
            return OpenFileInEditor && OpenFileInEditor(file, false);
          });
        });
      // A copy over a user's file that an earlier program's end cut short is put right (or the
      // file's earlier bytes named) once the main window is up.
      QMetaObject::invokeMethod(qApp, [] { RecoverAndTellCutReplacements(); }, Qt::QueuedConnection);
      rc = app.exec();
      // A main window still there when the loop has ended (a signal ended it) is freed below.
      QObject::disconnect(endWithMain);
      if (ScriptParams && rc == 0) rc = CommandLineScriptStatus;
    }
  }
  if (check != CommandLineCheck::Ok) {
    const std::string word = params.empty() ? ConfigMode : Trim(params[0]);
    std::fprintf(stderr, "%s\n", ConsoleText(CommandLineConsoleText(check, word)).c_str());
    if (errorInBox) Ui().Message(MsgKind::Error, CommandLineMessage(check), "Korvix");
    rc = 2;
  }
  // Windows left over (a signal ends the loop with every window there) are freed before the
  // shared state they use; only those without a parent: the others go with the window that owns
  // them, which frees their actions in its own order.
  QList<QPointer<QWidget>> left;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!w->parentWidget()) left.append(w);
  for (const QPointer<QWidget>& w : left) delete w.data();
  EndWatching();
  secondStarts.reset();
  ReleaseInstanceLock();
  ReleaseSharedState();
  return rc;
}
