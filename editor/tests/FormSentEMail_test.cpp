// The e-mail window offscreen against a local SMTP sink (aiosmtpd under the system's Python, on
// 127.0.0.1 at a free port) that stores each message in the test's folder: a Russian letter with
// two recipients and a binary and a text attachment as a mail reader sees it, a sink that greets
// seconds late, LOGIN accepted and refused, every refusal before sending with the sink left empty,
// a host where nothing listens and one that takes no connection, a server that refuses (in one
// line or several) or drops the line at each stage, the settings without the password, and the
// address book.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <memory>

#include "editor/FormSentEMail.h"
#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "foundation/testing/TestSupport.h"
#include "support/FreePort.h"

namespace {

// The sink: every message as msgN.eml (its bytes) and msgN.rcpt (the envelope recipients).
// With "login" it asks for LOGIN as user "user", password "secret"; with "late" it greets each
// client (after its own start) only 2.5 seconds after the connection, as servers that hold their
// greeting back against spam do; with "mute" it never greets. A server that refuses: with
// "refuse-mail" the sender, with "refuse-rcpt" the recipient two@example.org, and with
// "refuse-greeting" every client at its greeting (a plain socket server in the sink's place).
// Plain socket servers too: "drop-<stage>-close" and "drop-<stage>-reset" lose the line, closed or
// reset, right after the connection (stage "connect"), in answer to EHLO, STARTTLS or AUTH (each
// offered in that stage only), MAIL FROM, the first RCPT TO or DATA, or after the letter's text
// came in whole ("letter"); "refuse-lines" refuses the
// first recipient with a reply of three lines.
const char* const kSink = R"(
import sys, os, asyncio, socket, struct, threading
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword
folder, port, mode = sys.argv[1], int(sys.argv[2]), sys.argv[3]
if mode.startswith('drop-') or mode == 'refuse-lines':
    _, stage, how = (mode.split('-') + ['', ''])[:3]
    listener = socket.create_server(('127.0.0.1', port))
    def drop(client):
        if how == 'reset':
            client.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))
        client.close()
    def talk(client):
        f = client.makefile('rwb')
        def say(text):
            f.write(text.encode() + b'\r\n'); f.flush()
        if stage == 'connect': return drop(client)
        say('220 localhost ESMTP')
        for line in f:
            word = line.split(b' ')[0].strip().upper()
            if word in (b'EHLO', b'HELO'):
                if stage == 'ehlo': return drop(client)
                say('250-localhost')
                if stage == 'starttls': say('250-STARTTLS')
                if stage == 'auth': say('250-AUTH LOGIN')
                say('250 8BITMIME')
            elif word in (b'STARTTLS', b'AUTH'):
                return drop(client)
            elif word == b'MAIL':
                if stage == 'mail': return drop(client)
                say('250 OK')
            elif word == b'RCPT':
                if stage == 'rcpt': return drop(client)
                if mode == 'refuse-lines':
                    say('550-5.1.1 The account you tried to reach does not exist.')
                    say('550-5.1.1 Please check the address for typing mistakes')
                    say('550 5.1.1 or unnecessary spaces.')
                else:
                    say('250 OK')
            elif word == b'DATA':
                if stage == 'data': return drop(client)
                say('354 End data with <CR><LF>.<CR><LF>')
                for text in f:
                    if text.rstrip(b'\r\n') == b'.': break
                if stage == 'letter': return drop(client)
                say('250 OK')
            elif word == b'QUIT':
                say('221 Bye')
                break
            else:
                say('250 OK')
        client.close()
    def serve():
        while True:
            client, _ = listener.accept()
            threading.Thread(target=talk, args=(client,), daemon=True).start()
    threading.Thread(target=serve, daemon=True).start()
    print('ready', flush=True)
    sys.stdin.read()
    sys.exit(0)
if mode == 'refuse-greeting':
    listener = socket.create_server(('127.0.0.1', port))
    def serve():
        while True:
            client, _ = listener.accept()
            with client, client.makefile('rwb') as f:
                f.write(b'554 5.7.1 No SMTP service for you\r\n'); f.flush()
                for line in f:
                    if line.upper().startswith(b'QUIT'):
                        f.write(b'221 Bye\r\n'); f.flush()
                        break
                    f.write(b'503 5.5.1 No service\r\n'); f.flush()
    threading.Thread(target=serve, daemon=True).start()
    print('ready', flush=True)
    sys.stdin.read()
    sys.exit(0)
class Store:
    count = 0
    if mode == 'refuse-mail':
        async def handle_MAIL(self, server, session, envelope, address, options):
            return '550 5.7.1 Sender rejected by policy'
    if mode == 'refuse-rcpt':
        async def handle_RCPT(self, server, session, envelope, address, options):
            if address == 'two@example.org':
                return '550 5.1.1 <two@example.org>: Recipient address rejected'
            envelope.rcpt_tos.append(address)
            return '250 OK'
    async def handle_DATA(self, server, session, envelope):
        Store.count += 1
        base = os.path.join(folder, 'msg%d' % Store.count)
        with open(base + '.eml', 'wb') as f: f.write(envelope.original_content)
        with open(base + '.rcpt', 'w') as f: f.write(','.join(envelope.rcpt_tos))
        return '250 OK'
def check(server, session, envelope, mechanism, data):
    ok = isinstance(data, LoginPassword) and data.login == b'user' and data.password == b'secret'
    return AuthResult(success=ok, handled=False)
options = {}
if mode == 'login':
    options = dict(authenticator=check, auth_required=True, auth_require_tls=False)
class LateSMTP(SMTP):
    delay = 0
    async def _handle_client(self):
        await asyncio.sleep(LateSMTP.delay)
        await super()._handle_client()
class LateController(Controller):
    def factory(self):
        return LateSMTP(self.handler, **self.SMTP_kwargs)
sink = LateController(Store(), hostname='127.0.0.1', port=port, **options)
sink.start()
LateSMTP.delay = {'late': 2.5, 'mute': 3600}.get(mode, 0)
print('ready', flush=True)
sys.stdin.read()
sink.stop()
)";

// What a mail reader sees of a stored message, one line each (UTF-8). An attachment's name is
// the file name as the package reads it, by its older interface and by its current one (which
// takes in more of what senders write); the Content-Disposition line as it was sent tells
// whether it holds an encoded word, which the standards do not allow in a parameter.
const char* const kRead = R"(
import sys, email, email.policy
from email.header import decode_header, make_header
raw = open(sys.argv[1], 'rb').read()
msg = email.message_from_bytes(raw)
current = [p for p in email.message_from_bytes(raw, policy=email.policy.default).walk() if not p.is_multipart()]
text = lambda h: str(make_header(decode_header(h)))
print('subject=' + text(msg['Subject']))
print('from=' + text(msg['From']))
print('to=' + msg['To'])
for i, part in enumerate(p for p in msg.walk() if not p.is_multipart()):
    name = part.get_filename() or ''
    if name != (current[i].get_filename() or ''): name += ' / ' + current[i].get_filename()
    disposition = part.get('Content-Disposition', '')
    if '=?' in disposition: name += ' (encoded word in a parameter)'
    print('part=%s|%s|%s' % (name, part.get_content_type(), part.get_content_charset()))
    print('bytes=' + part.get_payload(decode=True).hex())
)";

class Sink {
 public:
  Sink(const QString& folder, const char* mode) : folder_(folder) {
    QDir().mkpath(folder);
    port = FreeLocalPort();
    process_.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"), QString::fromUtf8(kSink), folder, QString::number(port), QLatin1String(mode)});
    ready = process_.waitForReadyRead(20000) && process_.readAllStandardOutput().startsWith("ready");
    if (!ready) ADD_FAILURE() << process_.readAllStandardError().toStdString();
  }
  ~Sink() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) process_.kill();
  }
  int Messages() const { return static_cast<int>(QDir(folder_).entryList({QStringLiteral("*.eml")}).size()); }
  int port = 0;
  bool ready = false;

 private:
  QString folder_;
  QProcess process_;
};

std::string ReadMessage(const std::string& file) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kRead), QString::fromStdString(file)});
  EXPECT_TRUE(p.waitForFinished(20000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  std::string cp1251;
  EXPECT_TRUE(Utf8ToCp1251(p.readAllStandardOutput().toStdString(), cp1251));
  return cp1251;
}

std::string Hex(const std::string& bytes) { return QByteArray::fromStdString(bytes).toHex().toStdString(); }

class MailWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::remove(ToFsPath(ProgramFile("Korvix.ini")).c_str());
    w = GetFormSentEMail();
    w->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    delete FormSentEMail;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A letter ready to go to the sink on the port.
  void FillLetter(int port) {
    w->edTo->setText(QStringLiteral("one@example.ru, two@example.org"));
    w->edSubject->setText(ToQt("Отчёт за квартал"));
    w->mmText->setPlainText(ToQt("Здравствуйте!\nВторая строка"));
    w->edHost->setText(QStringLiteral("127.0.0.1"));
    w->edPort->setText(QString::number(port));
    w->edAdres->setText(QStringLiteral("ivan@example.ru"));
    w->edName->setText(ToQt("Иван Петров"));
  }
  std::string Folder() const { return FromQt(dir_.path()) + "/"; }
  std::vector<std::string> Messages() const { return TestUi().Texts("message"); }

  QTemporaryDir dir_;
  TFormSentEMail* w = nullptr;
};

}  // namespace

TEST_F(MailWindowTest, LetterArrivesAsAMailReaderSeesIt) {
  Sink sink(dir_.path() + QStringLiteral("/sink"), "none");
  ASSERT_TRUE(sink.ready);
  std::string binary;
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
  const std::string binaryFile = Folder() + "данные.bin";
  const std::string textFile = Folder() + "заметка.txt";
  // A name long enough to be continued over several header lines, with a quote and a blank.
  const std::string longName = "Протокол совещания \"Итоги года\" отдела снабжения и сбыта.txt";
  const std::string plainFile = Folder() + "report 1.txt";
  std::ofstream(ToFsPath(binaryFile), std::ios::binary) << binary;
  std::ofstream(ToFsPath(textFile), std::ios::binary) << "Текст вложения\r\n";
  std::ofstream(ToFsPath(Folder() + longName), std::ios::binary) << "1\r\n";
  std::ofstream(ToFsPath(plainFile), std::ios::binary) << "2\r\n";
  FillLetter(sink.port);
  TestUi().files.push_back(binaryFile + "\n" + textFile + "\n" + Folder() + longName + "\n" + plainFile);
  w->bbAttachFiles->click();
  EXPECT_EQ(w->edAttachFiles->text(), ToQt("данные.bin, заметка.txt, " + longName + ", report 1.txt"));
  w->bbSent->click();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Сообщение отправлено!"}));
  ASSERT_EQ(sink.Messages(), 1);
  std::string rcpt;
  ASSERT_TRUE(ReadWholeFile(Folder() + "sink/msg1.rcpt", rcpt));
  EXPECT_EQ(rcpt, "one@example.ru,two@example.org");
  const std::string seen = ReadMessage(ToFsPath(Folder() + "sink/msg1.eml").string());
  EXPECT_EQ(seen,
            "subject=Отчёт за квартал\n"
            "from=Иван Петров <ivan@example.ru>\n"
            "to=one@example.ru, two@example.org\n"
            "part=|text/plain|windows-1251\n"
            "bytes=" +
                Hex("Здравствуйте!\r\nВторая строка") +
                "\n"
                "part=данные.bin|application/octet-stream|None\n"
                "bytes=" +
                Hex(binary) +
                "\n"
                "part=заметка.txt|text/plain|windows-1251\n"
                "bytes=" +
                Hex("Текст вложения\r\n") +
                "\n"
                "part=" +
                longName +
                "|text/plain|windows-1251\n"
                "bytes=" +
                Hex("1\r\n") +
                "\n"
                "part=report 1.txt|text/plain|windows-1251\n"
                "bytes=" +
                Hex("2\r\n") + "\n");
  // "Новое письмо" clears the letter and its attachments: the next letter goes without them.
  w->bbNewLetterClick();
  EXPECT_TRUE(w->MailAttachments.empty());
  EXPECT_TRUE(w->edTo->text().isEmpty() && w->edSubject->text().isEmpty() && w->mmText->toPlainText().isEmpty());
}

// The connection is made within its half second; the server's greeting may come seconds later,
// as from servers that hold it back, and the letter still goes.
TEST_F(MailWindowTest, AServerThatGreetsSecondsLateGetsTheLetter) {
  Sink sink(dir_.path() + QStringLiteral("/sink"), "late");
  ASSERT_TRUE(sink.ready);
  FillLetter(sink.port);
  QElapsedTimer clock;
  clock.start();
  w->bbSent->click();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Сообщение отправлено!"}));
  EXPECT_EQ(sink.Messages(), 1);
  EXPECT_GE(clock.elapsed(), 2500);
}

// Closing the window while it waits for a server that does not greet ends the send, as Esc does.
TEST_F(MailWindowTest, ClosingTheWindowEndsASendThatWaits) {
  Sink sink(dir_.path() + QStringLiteral("/sink"), "mute");
  ASSERT_TRUE(sink.ready);
  FillLetter(sink.port);
  QTimer::singleShot(700, w, [this] { w->close(); });
  QElapsedTimer clock;
  clock.start();
  w->bbSent->click();
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"Ошибка отправки сообщения  (без авторизации): \r\nОтправка письма прервана"}));
  EXPECT_EQ(sink.Messages(), 0);
}

TEST_F(MailWindowTest, LoginRightAndWrong) {
  Sink sink(dir_.path() + QStringLiteral("/sink"), "login");
  ASSERT_TRUE(sink.ready);
  FillLetter(sink.port);
  w->cmbAvt->setCurrentIndex(1);
  w->edLogn->setText(QStringLiteral("user"));
  w->edPass->setText(QStringLiteral("wrong"));
  w->bbSent->click();
  ASSERT_EQ(Messages().size(), 1u);
  const std::string refused = Messages()[0];
  // In the interface language, and the server's own reply after it.
  EXPECT_EQ(refused.rfind("Ошибка отправки сообщения  (с авторизацией): \r\n"
                          "Почтовый сервер не принял логин или пароль\r\n535 ",
                          0),
            0u)
      << refused;
  EXPECT_EQ(refused.find("wrong"), std::string::npos);
  EXPECT_EQ(sink.Messages(), 0);
  TestUi().Clear();
  w->edPass->setText(QStringLiteral("secret"));
  w->bbSent->click();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Сообщение отправлено!"}));
  EXPECT_EQ(sink.Messages(), 1);
  // Without authentication the sink refuses the letter, and that is no success either.
  TestUi().Clear();
  w->cmbAvt->setCurrentIndex(0);
  w->bbSent->click();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("Ошибка отправки сообщения  (без авторизации): \r\n", 0), 0u) << Messages()[0];
  EXPECT_EQ(sink.Messages(), 1);
}

TEST_F(MailWindowTest, BadInputSendsNothing) {
  Sink sink(dir_.path() + QStringLiteral("/sink"), "none");
  ASSERT_TRUE(sink.ready);
  struct Case {
    const char* name;
    std::function<void(TFormSentEMail*)> change;
    std::string refusal;
  } cases[] = {
      {"empty subject", [](TFormSentEMail* m) { m->edSubject->clear(); }, "Нет темы письма"},
      {"bad sender", [](TFormSentEMail* m) { m->edAdres->setText(QStringLiteral("ivan@example")); },
       "Некорректный электронный адрес:\r\nivan@example"},
      {"one bad recipient of three",
       [](TFormSentEMail* m) { m->edTo->setText(QStringLiteral("one@example.ru, tw#o@example.ru, three@example.ru")); },
       "Некорректный электронный адрес:\r\ntw#o@example.ru"},
      {"no recipient", [](TFormSentEMail* m) { m->edTo->clear(); }, "Не задан адрес получателя"},
      {"no sender name", [](TFormSentEMail* m) { m->edName->clear(); }, "Не задано имя отправителя"},
      {"LOGIN without password",
       [](TFormSentEMail* m) {
         m->cmbAvt->setCurrentIndex(1);
         m->edLogn->setText(QStringLiteral("user"));
         m->edPass->clear();
       },
       "Неверный логин или пароль"},
      {"port no number", [](TFormSentEMail* m) { m->edPort->setText(QStringLiteral("25x")); }, "Некорректный номер порта:\r\n25x"},
      {"port empty", [](TFormSentEMail* m) { m->edPort->clear(); }, "Не задан номер порта"},
  };
  for (const Case& c : cases) {
    TestUi().Clear();
    FillLetter(sink.port);
    w->cmbAvt->setCurrentIndex(0);
    c.change(w);
    w->bbSent->click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{c.refusal})) << c.name;
  }
  EXPECT_EQ(sink.Messages(), 0);

  EXPECT_EQ(sink.Messages(), 0);
}

// A host where nothing listens, and one whose queue of connections is full so that it takes none:
// a failure, never "sent", told in the interface language.
TEST_F(MailWindowTest, ConnectionsRefusedOrNotTakenAreToldInTheInterfaceLanguage) {
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(KORVIX_DATA_DIR "/Korvix.gls"));
  // A listener with a queue of none, filled by one connection that is never taken.
  int full = 0;
  const int listener = LocalListener(0, full);
  ASSERT_GE(listener, 0);
  const int queued = ConnectLocal(full);
  ASSERT_GE(queued, 0);
  const int none = FreeLocalPort();
  const struct {
    const char* Lang;
    std::string Refused, NotTaken;
  } cases[] = {
      {"RU", "Ошибка отправки сообщения  (без авторизации): \r\nПочтовый сервер отказал в соединении:\r\n",
       "Ошибка отправки сообщения  (без авторизации): \r\nПочтовый сервер не ответил на соединение вовремя:\r\n"},
      {"EN", "Error sending the message  (without authentication): \r\nThe mail server refused the connection:\r\n",
       "Error sending the message  (without authentication): \r\nThe mail server did not take the connection in "
       "time:\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Lang);
    InterfaceLang = c.Lang;
    TestUi().Clear();
    FillLetter(none);
    w->bbSent->click();
    FillLetter(full);
    QElapsedTimer clock;
    clock.start();
    w->bbSent->click();
    // The connection has its half second, not the minutes of the server's replies.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(Messages(), (std::vector<std::string>{c.Refused + "127.0.0.1:" + std::to_string(none),
                                                    c.NotTaken + "127.0.0.1:" + std::to_string(full)}));
  }
  InterfaceLang = "RU";
  close(queued);
  close(listener);
}

// A server that refuses the client at its greeting, the sender at MAIL FROM or a recipient at
// RCPT TO: the box says what was refused in the interface language, with the server's own reply
// after it, all its lines (not the reply to the QUIT that ends the dialogue), and nothing is sent.
TEST_F(MailWindowTest, AServersRefusalIsToldWithItsReplyInTheInterfaceLanguage) {
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(KORVIX_DATA_DIR "/Korvix.gls"));
  const struct {
    const char* Mode;
    const char* Lang;
    std::string Told;  // after the window's heading; "<server>" stands for the sink's address
  } cases[] = {
      {"refuse-greeting", "RU",
       "Ошибка отправки сообщения  (без авторизации): \r\nПочтовый сервер не принял соединение:\r\n<server>\r\n"
       "554 5.7.1 No SMTP service for you"},
      {"refuse-mail", "RU",
       "Ошибка отправки сообщения  (без авторизации): \r\nПочтовый сервер не принял адрес отправителя:\r\n"
       "ivan@example.ru\r\n550 5.7.1 Sender rejected by policy"},
      {"refuse-rcpt", "RU",
       "Ошибка отправки сообщения  (без авторизации): \r\nПочтовый сервер не принял адрес получателя:\r\n"
       "two@example.org\r\n550 5.1.1 <two@example.org>: Recipient address rejected"},
      {"refuse-lines", "RU",
       "Ошибка отправки сообщения  (без авторизации): \r\nПочтовый сервер не принял адрес получателя:\r\n"
       "one@example.ru\r\n550-5.1.1 The account you tried to reach does not exist.\r\n"
       "550-5.1.1 Please check the address for typing mistakes\r\n550 5.1.1 or unnecessary spaces."},
      {"refuse-greeting", "EN",
       "Error sending the message  (without authentication): \r\nThe mail server did not accept the connection:\r\n"
       "<server>\r\n554 5.7.1 No SMTP service for you"},
      {"refuse-mail", "EN",
       "Error sending the message  (without authentication): \r\nThe mail server did not accept the sender's "
       "address:\r\nivan@example.ru\r\n550 5.7.1 Sender rejected by policy"},
      {"refuse-rcpt", "EN",
       "Error sending the message  (without authentication): \r\nThe mail server did not accept the recipient's "
       "address:\r\ntwo@example.org\r\n550 5.1.1 <two@example.org>: Recipient address rejected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Mode) + " " + c.Lang);
    Sink sink(dir_.path() + QStringLiteral("/sink-") + QLatin1String(c.Mode) + QLatin1String(c.Lang), c.Mode);
    ASSERT_TRUE(sink.ready);
    InterfaceLang = c.Lang;
    TestUi().Clear();
    FillLetter(sink.port);
    w->bbSent->click();
    std::string told = c.Told;
    if (const size_t at = told.find("<server>"); at != std::string::npos)
      told.replace(at, 8, "127.0.0.1:" + std::to_string(sink.port));
    EXPECT_EQ(Messages(), std::vector<std::string>{told});
    EXPECT_EQ(sink.Messages(), 0);
  }
  InterfaceLang = "RU";
}

// A server that drops the line, closing or resetting it, at each stage of the dialogue: the box
// says in the interface language at which stage the line was lost (never the mail library's own
// English text), and from DATA on that the letter may not have been delivered.
TEST_F(MailWindowTest, ALineTheServerDropsIsToldByItsStage) {
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(KORVIX_DATA_DIR "/Korvix.gls"));
  const std::string heading = "Ошибка отправки сообщения  (без авторизации): \r\n";
  const std::string maybe = "\r\nПисьмо, возможно, не доставлено";
  const struct {
    const char* Stage;
    const char* Lang;
    std::string Told;  // "<server>" stands for the server's address
  } cases[] = {
      {"connect", "RU", "Почтовый сервер прервал соединение сразу после подключения:\r\n<server>"},
      {"ehlo", "RU", "Почтовый сервер прервал соединение в ответ на приветствие (EHLO):\r\n<server>"},
      {"starttls", "RU", "Почтовый сервер прервал соединение при переходе к шифрованию (STARTTLS):\r\n<server>"},
      {"auth", "RU", "Почтовый сервер прервал соединение при проверке логина и пароля:\r\n<server>"},
      {"mail", "RU", "Почтовый сервер прервал соединение в ответ на адрес отправителя (MAIL FROM):\r\n<server>"},
      {"rcpt", "RU", "Почтовый сервер прервал соединение в ответ на адрес получателя (RCPT TO):\r\n<server>"},
      {"data", "RU", "Почтовый сервер прервал соединение в ответ на начало письма (DATA):\r\n<server>" + maybe},
      {"letter", "RU", "Почтовый сервер прервал соединение при передаче письма или после нее:\r\n<server>" + maybe},
      {"connect", "EN", "The mail server dropped the connection right after connecting:\r\n<server>"},
      {"letter", "EN",
       "The mail server dropped the connection while the letter was sent or after it:\r\n<server>\r\n"
       "The letter may not have been delivered"},
  };
  for (const auto& c : cases)
    for (const char* how : {"close", "reset"}) {
      const std::string mode = std::string("drop-") + c.Stage + "-" + how;
      SCOPED_TRACE(mode + " " + c.Lang);
      Sink sink(dir_.path() + QStringLiteral("/") + QString::fromStdString(mode) + QLatin1String(c.Lang), mode.c_str());
      ASSERT_TRUE(sink.ready);
      InterfaceLang = c.Lang;
      TestUi().Clear();
      FillLetter(sink.port);
      // The login is offered and used at the stage AUTH only.
      const bool login = std::string(c.Stage) == "auth";
      w->cmbAvt->setCurrentIndex(login ? 1 : 0);
      w->edLogn->setText(QStringLiteral("user"));
      w->edPass->setText(QStringLiteral("secret"));
      w->bbSent->click();
      std::string told = (InterfaceLang == "RU" ? (login ? "Ошибка отправки сообщения  (с авторизацией): \r\n" : heading)
                                                : "Error sending the message  (without authentication): \r\n") +
                         c.Told;
      told.replace(told.find("<server>"), 8, "127.0.0.1:" + std::to_string(sink.port));
      EXPECT_EQ(Messages(), std::vector<std::string>{told});
    }
  InterfaceLang = "RU";
}

// The authentication field offers its two ways in words, and the refusals are whole sentences, in
// either interface language.
TEST_F(MailWindowTest, AuthenticationAndRefusalsSpeakTheInterfaceLanguage) {
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(KORVIX_DATA_DIR "/Korvix.gls"));
  const struct {
    const char* Lang;
    std::vector<std::string> Items;
    std::vector<std::string> Refusals;
  } cases[] = {
      {"RU", {"Без авторизации", "С авторизацией (LOGIN)"},
       {"Не задан номер порта", "Некорректный номер порта:\r\n25x", "Некорректный электронный адрес:\r\nivan@example",
        "В списке получателей пустой адрес"}},
      {"EN", {"Without authentication", "With authentication (LOGIN)"},
       {"No port number given", "Incorrect port number:\r\n25x", "Incorrect e-mail address:\r\nivan@example",
        "An empty address in the list of recipients"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Lang);
    delete FormSentEMail;
    InterfaceLang = c.Lang;
    w = GetFormSentEMail();
    w->show();
    w->cbReloc->setChecked(true);
    std::vector<std::string> items;
    for (int i = 0; i < w->cmbAvt->count(); ++i) items.push_back(FromQt(w->cmbAvt->itemText(i)));
    EXPECT_EQ(items, c.Items);
    TestUi().Clear();
    FillLetter(25);
    w->edPort->clear();
    w->bbSent->click();
    w->edPort->setText(QStringLiteral("25x"));
    w->bbSent->click();
    w->edPort->setText(QStringLiteral("25"));
    w->edAdres->setText(QStringLiteral("ivan@example"));
    w->bbSent->click();
    w->edAdres->setText(QStringLiteral("ivan@example.ru"));
    w->edTo->setText(w->edTo->text() + QStringLiteral(","));
    w->bbSent->click();
    EXPECT_EQ(Messages(), c.Refusals);
  }
  InterfaceLang = "RU";
}

TEST_F(MailWindowTest, SettingsKeepNoPasswordAndTheAddressBook) {
  w->cbReloc->setChecked(true);
  EXPECT_FALSE(w->gbSettings->isHidden());
  EXPECT_TRUE(w->bbSave->isHidden());
  w->cmbAvt->setCurrentIndex(1);
  w->edLogn->setText(QStringLiteral("user"));
  w->edPass->setText(QStringLiteral("secret-word"));
  w->edHost->setText(QStringLiteral("mail.example.ru"));
  w->edPort->setText(QStringLiteral("587"));
  w->edName->setText(ToQt("Иван"));
  w->RelocChange();
  EXPECT_FALSE(w->bbSave->isHidden());
  w->bbSave->click();
  EXPECT_TRUE(w->bbSave->isHidden());
  std::string ini;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("Korvix.ini"), ini));
  EXPECT_EQ(ini.find("secret-word"), std::string::npos);
  TIniFile settings(ProgramFile("Korvix.ini"));
  EXPECT_EQ(settings.ReadInteger("SentEMail", "AvtItemIndex", -1), 1);
  EXPECT_EQ(settings.ReadString("SentEMail", "Host", ""), "mail.example.ru");
  EXPECT_EQ(settings.ReadString("SentEMail", "Name", ""), "Иван");

  // The book: new addresses are appended and stored, known ones change nothing, a bad one
  // stops the rest.
  w->edTo->setText(QStringLiteral("a@example.ru, b@example.ru"));
  w->pmAdrBook_01Click();
  w->edTo->setText(QStringLiteral("b@example.ru, c@example.ru, bad@x, d@example.ru"));
  w->pmAdrBook_01Click();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Некорректный электронный адрес:\r\nbad@x"}));
  EXPECT_EQ(w->AddressBook(), (std::vector<std::string>{"a@example.ru", "b@example.ru", "c@example.ru"}));
  TIniFile stored(ProgramFile("Korvix.ini"));
  EXPECT_EQ(stored.ReadInteger("SentEMail", "AdrBookCount", 0), 2);
  EXPECT_EQ(stored.ReadString("SentEMail", "itmAdrBook01", ""), "b@example.ru");
  w->cmbAdrBook->setCurrentIndex(0);
  w->pmAdrBook_02Click();
  w->edTo->clear();
  w->edToDblClick();
  w->edToDblClick();
  EXPECT_EQ(w->edTo->text(), QStringLiteral("b@example.ru,b@example.ru"));
  // Shown again, the window reads the book and the settings back; the password stays typed.
  w->hide();
  w->show();
  EXPECT_EQ(w->AddressBook(), (std::vector<std::string>{"b@example.ru", "c@example.ru"}));
  EXPECT_EQ(w->cmbAvt->currentIndex(), 1);
  EXPECT_EQ(w->TypedMailPassword, "secret-word");
}
