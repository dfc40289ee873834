#include "editor/MailMessage.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QDateTime>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>

#include "foundation/CompilerAlarms.h"
#include "foundation/FileIO.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"

std::string EncodeMimeHeader(const std::string& text) {
  const QByteArray encoded = QByteArray(text.data(), static_cast<qsizetype>(text.size())).toBase64();
  return "=?Windows-1251?B?" + encoded.toStdString() + "?=";
}

bool IsValidEmailPart(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    const bool latin = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    if (!latin && !digit && c != '-' && c != '.' && c != '_') return false;
  }
  return true;
}

bool IsValidEmailAddress(const std::string& address) {
  const std::size_t at = address.find('@');
  if (at == std::string::npos || at == 0) return false;
  const std::string local = address.substr(0, at);
  const std::string domain = address.substr(at + 1);
  if (domain.size() < 4) return false;
  const std::size_t dot = domain.rfind('.');
  if (dot == std::string::npos || domain.size() - dot - 1 < 2) return false;
  return IsValidEmailPart(local) && IsValidEmailPart(domain);
}

std::vector<std::string> SplitMailAddresses(const std::string& field) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = field.find(',', from);
    out.push_back(Trim(field.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return out;
}

std::string MailAuthText(MailAuth auth) {
  return auth == MailAuth::Login ? " (с авторизацией)" : " (без авторизации)";
}

namespace {

std::string BadAddress(const std::string& address) {
  return TranslateStr("Некорректный электронный адрес:") + "\r\n" + address;
}

// The port as a number from 1 to 65535, 0 when the text is no such number.
int ParsePort(const std::string& text) {
  const std::string port = Trim(text);
  if (port.empty() || port.size() > 5 || !IsDigits(port)) return 0;
  const int value = std::stoi(port);
  return value >= 1 && value <= 65535 ? value : 0;
}

}  // namespace

std::string CheckMail(const TMailSettings& settings, const TMailLetter& letter) {
  if (settings.Auth == MailAuth::Login && (settings.Password.empty() || settings.Login.empty())) {
    return TranslateStr("Неверный логин или пароль");
  }
  if (Trim(settings.Port).empty()) return TranslateStr("Не задан номер порта");
  if (ParsePort(settings.Port) == 0) return TranslateStr("Некорректный номер порта:") + "\r\n" + settings.Port;
  if (letter.Subject.empty()) return TranslateStr("Нет темы письма");
  if (!settings.Address.empty() && !IsValidEmailAddress(settings.Address)) return BadAddress(settings.Address);
  if (Trim(letter.To).empty()) return TranslateStr("Не задан адрес получателя");
  if (settings.Name.empty()) return TranslateStr("Не задано имя отправителя");
  for (const std::string& address : SplitMailAddresses(letter.To)) {
    // An empty entry (two commas, a comma at the end) has no address to show.
    if (address.empty()) return TranslateStr("В списке получателей пустой адрес");
    if (!IsValidEmailAddress(address)) return BadAddress(address);
  }
  return {};
}

std::string AttachmentContentType(const std::string& bytes) {
  for (char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Tab, line breaks, form feed and the end-of-file mark stand in texts; other control codes
    // mean a binary file.
    if (c < 32 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A) return "application/octet-stream";
  }
  return "text/plain; charset=windows-1251";
}

namespace {

// A name that may stand as a quoted parameter value as it is.
bool PlainAsciiName(const std::string& name) {
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
  return true;
}

std::string Quoted(const std::string& text) {
  std::string q = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

}  // namespace

std::string AttachmentDisposition(const std::string& fileName) {
  if (PlainAsciiName(fileName)) return "Content-Disposition: attachment; filename=" + Quoted(fileName);
  // The name's UTF-8 bytes, all but the letters, digits and "-._~" percent-encoded; pieces of at
  // most kPiece characters keep the header lines short.
  constexpr size_t kPiece = 60;
  std::vector<std::string> pieces(1, "utf-8''");
  for (unsigned char c : Cp1251ToUtf8(fileName)) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    char encoded[4];
    std::snprintf(encoded, sizeof encoded, "%%%02X", c);
    const std::string unit = plain ? std::string(1, static_cast<char>(c)) : std::string(encoded);
    if (pieces.back().size() + unit.size() > kPiece) pieces.emplace_back();
    pieces.back() += unit;
  }
  if (pieces.size() == 1) return "Content-Disposition: attachment; filename*=" + pieces[0];
  std::string line = "Content-Disposition: attachment";
  for (size_t i = 0; i < pieces.size(); ++i) line += ";\r\n filename*" + std::to_string(i) + "*=" + pieces[i];
  return line;
}

std::string AttachmentTypeNamed(const std::string& contentType, const std::string& fileName) {
  return contentType +
         "; name=" + (PlainAsciiName(fileName) ? Quoted(fileName) : "\"" + EncodeMimeHeader(fileName) + "\"");
}

namespace {

#define KORVIX_CURL_FUNCTIONS(X)                                                                                     \
  X(curl_global_init)                                                                                                \
  X(curl_easy_init)                                                                                                  \
  X(curl_easy_cleanup) X(curl_easy_perform) X(curl_easy_setopt) X(curl_easy_strerror) X(curl_free) X(curl_mime_init) \
      X(curl_mime_free) X(curl_mime_addpart) X(curl_mime_data) X(curl_mime_type) X(curl_mime_encoder)                \
          X(curl_mime_headers) X(curl_slist_append) X(curl_slist_free_all) X(curl_url) X(curl_url_cleanup)           \
              X(curl_url_get) X(curl_url_set) X(curl_url_strerror)

// libcurl is loaded when the first letter is sent, not at the program's start: with its own
// libraries it is a fifth of what the start-up loads, and most runs never send a letter.
struct CurlLibrary {
#define KORVIX_CURL_FUNCTION(f) decltype(&::f) f = nullptr;
  KORVIX_CURL_FUNCTIONS(KORVIX_CURL_FUNCTION)
#undef KORVIX_CURL_FUNCTION
};

const CurlLibrary* Curl = nullptr;

struct CurlDeleter {
  void operator()(CURL* c) const { Curl->curl_easy_cleanup(c); }
  void operator()(curl_mime* m) const { Curl->curl_mime_free(m); }
  void operator()(curl_slist* l) const { Curl->curl_slist_free_all(l); }
  void operator()(CURLU* u) const { Curl->curl_url_cleanup(u); }
};
template <class T>
using CurlPtr = std::unique_ptr<T, CurlDeleter>;

// Loads the library once; the text of the failure, empty when it is ready.
std::string EnsureCurl() {
  static std::string failure = [] {
    static CurlLibrary lib;
    void* handle = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return std::string("Не удалось загрузить библиотеку libcurl.so.4: ") + ::dlerror();
    KORVIX_STRING_ALARMS_OFF  // GCC 12 misreads the moved temporary's buffer in this string sum
#define KORVIX_CURL_FUNCTION(f)                                                       \
    lib.f = reinterpret_cast<decltype(lib.f)>(::dlsym(handle, #f));                   \
    if (!lib.f) return std::string("В библиотеке libcurl.so.4 нет функции ") + #f;
    KORVIX_CURL_FUNCTIONS(KORVIX_CURL_FUNCTION)
#undef KORVIX_CURL_FUNCTION
    KORVIX_STRING_ALARMS_ON
    if (lib.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return std::string("Библиотека libcurl.so.4 не готова к работе");
    Curl = &lib;
    return std::string();
  }();
  return failure;
}

// The server's last reply (all its lines) and the command of the client it answers. Of what the
// client sends only the command words below are recognised, and only the address of MAIL and RCPT
// is kept: the lines that carry the login and password are matched against none of them and leave
// nothing behind.
struct ServerDialogue {
  std::string Command;  // "MAIL", "RCPT" ...; empty while only the greeting has come; never QUIT
  bool Quitting = false;  // the client sent QUIT: what follows tells nothing of the letter
  std::string Address;  // what MAIL FROM or RCPT TO named
  std::string Reply;    // the last reply, its lines joined by CR LF, the reply to QUIT aside
  bool ReplyWhole = true;  // the last line of Reply came: the next line starts a new reply
  bool Greeted = false;    // a reply of the server came
  bool LetterSent = false; // the server asked for the letter's text (354 to DATA)
  std::string RepliedTo;
  std::string AddressRepliedTo;
};

std::string TrimLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

void NoteClientCommand(ServerDialogue& d, const std::string& line) {
  static const char* const kCommands[] = {"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA", "RSET"};
  const std::string word = line.substr(0, line.find(' '));
  // The client leaves with QUIT also after a line lost: the stage stays the one the line was lost at.
  if (word == "QUIT") {
    d.Quitting = true;
    return;
  }
  for (const char* command : kCommands) {
    if (word != command) continue;
    d.Command = command;
    d.Address.clear();
    if (d.Command == "MAIL" || d.Command == "RCPT") {
      const size_t open = line.find('<'), close = line.find('>', open == std::string::npos ? 0 : open);
      if (open != std::string::npos && close != std::string::npos) d.Address = line.substr(open + 1, close - open - 1);
    }
    return;
  }
}

// One line of the server's reply. A reply of several lines ("550-..." up to "550 ...") is kept
// whole: a refusal often gives its reason in the lines before the last.
void NoteReplyLine(ServerDialogue& d, const std::string& line) {
  if (line.empty() || d.Quitting) return;
  if (d.ReplyWhole) d.Reply.clear();
  d.Reply += (d.Reply.empty() ? "" : "\r\n") + line;
  d.ReplyWhole = line.size() < 4 || line[3] != '-';
  d.Greeted = true;
  d.RepliedTo = d.Command;
  d.AddressRepliedTo = d.Address;
  if (d.ReplyWhole && d.Command == "DATA" && d.Reply.rfind("354", 0) == 0) d.LetterSent = true;
}

// Keeps the server's last reply with what it answered. The reply to QUIT, which ends every
// dialogue, would hide the refusal that made the client leave.
int KeepServerReply(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto& d = *static_cast<ServerDialogue*>(user);
  const std::string text(data, size);
  if (type == CURLINFO_HEADER_OUT) NoteClientCommand(d, TrimLineEnd(text));
  if (type == CURLINFO_HEADER_IN)
    for (size_t from = 0; from < text.size();) {
      const size_t end = std::min(text.find('\n', from), text.size());
      NoteReplyLine(d, TrimLineEnd(text.substr(from, end - from)));
      from = end + 1;
    }
  return 0;
}

// The stage of the dialogue a dropped line (closed or reset by the server) was lost at.
const char* LostLineStage(const ServerDialogue& d) {
  if (d.Command.empty())
    return d.Greeted ? "Почтовый сервер прервал соединение после приветствия:"
                     : "Почтовый сервер прервал соединение сразу после подключения:";
  if (d.Command == "EHLO" || d.Command == "HELO") return "Почтовый сервер прервал соединение в ответ на приветствие (EHLO):";
  if (d.Command == "STARTTLS") return "Почтовый сервер прервал соединение при переходе к шифрованию (STARTTLS):";
  if (d.Command == "AUTH") return "Почтовый сервер прервал соединение при проверке логина и пароля:";
  if (d.Command == "MAIL") return "Почтовый сервер прервал соединение в ответ на адрес отправителя (MAIL FROM):";
  if (d.Command == "RCPT") return "Почтовый сервер прервал соединение в ответ на адрес получателя (RCPT TO):";
  if (d.Command == "DATA")
    return d.LetterSent ? "Почтовый сервер прервал соединение при передаче письма или после нее:"
                        : "Почтовый сервер прервал соединение в ответ на начало письма (DATA):";
  return "Почтовый сервер прервал соединение:";
}

// A dropped line told by its stage; from DATA on the letter may have reached the server or not.
std::string LostLineText(const ServerDialogue& d, const std::string& server) {
  std::string text = TranslateStr(LostLineStage(d)) + "\r\n" + server;
  if (d.Command == "DATA") text += "\r\n" + TranslateStr("Письмо, возможно, не доставлено");
  return text;
}

// A refusal of the server told by what it refused, in the interface language; the server's
// address after the refused greeting, the refused address after MAIL FROM and RCPT TO.
std::string RefusalText(const ServerDialogue& d, const std::string& server) {
  if (d.RepliedTo.empty()) return TranslateStr("Почтовый сервер не принял соединение:") + "\r\n" + server;
  if (d.RepliedTo == "EHLO" || d.RepliedTo == "HELO") return TranslateStr("Почтовый сервер не принял приветствие:");
  if (d.RepliedTo == "MAIL") return TranslateStr("Почтовый сервер не принял адрес отправителя:") + "\r\n" + d.AddressRepliedTo;
  if (d.RepliedTo == "RCPT") return TranslateStr("Почтовый сервер не принял адрес получателя:") + "\r\n" + d.AddressRepliedTo;
  if (d.RepliedTo == "DATA") return TranslateStr("Почтовый сервер не принял письмо:");
  return TranslateStr("Почтовый сервер отказал:");
}

bool IsRefusal(const std::string& reply) { return !reply.empty() && (reply[0] == '4' || reply[0] == '5'); }

// Called by the transfer while it waits: a non-zero answer ends it.
int AskCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return (*static_cast<const std::function<bool()>*>(user))() ? 1 : 0;
}

// The TCP connection is made here rather than by the transfer: libcurl's connection time limit
// also covers the server's greeting, EHLO and STARTTLS, which a server may take seconds over,
// while only the connection itself is to be quick. All the addresses of the name share the time.
struct ConnectLimit {
  long Ms = 0;
  bool Started = false;
  std::chrono::steady_clock::time_point Deadline;
  int Error = 0;  // errno of the last connection that failed; ETIMEDOUT when time ran out
};

curl_socket_t ConnectInTime(void* user, curlsocktype purpose, struct curl_sockaddr* address) {
  auto& limit = *static_cast<ConnectLimit*>(user);
  if (purpose != CURLSOCKTYPE_IPCXN) return CURL_SOCKET_BAD;
  const auto now = std::chrono::steady_clock::now();
  if (!limit.Started) {
    limit.Started = true;
    limit.Deadline = now + std::chrono::milliseconds(limit.Ms);
  }
  const int fd = ::socket(address->family, address->socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address->protocol);
  if (fd < 0) {
    limit.Error = errno;
    return CURL_SOCKET_BAD;
  }
  int error = 0;
  if (::connect(fd, &address->addr, address->addrlen) != 0) {
    error = errno;
    if (error == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int ready;
      do {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(limit.Deadline - std::chrono::steady_clock::now());
        ready = ::poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
      } while (ready < 0 && errno == EINTR);
      // Ready: the connection's own outcome; not ready in time: no connection.
      int outcome = ETIMEDOUT;
      socklen_t length = sizeof outcome;
      if (ready > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &outcome, &length) != 0) outcome = errno;
      error = outcome;
    }
  }
  if (error != 0) {
    limit.Error = error;
    ::close(fd);
    return CURL_SOCKET_BAD;
  }
  return fd;
}

int AlreadyConnected(void*, curl_socket_t, curlsocktype) { return CURL_SOCKOPT_ALREADY_CONNECTED; }

// The failure of a send in the interface language where it is a common one or the server refused,
// with the server's own last reply after it (a refused login is told by the reply); libcurl's text
// otherwise.
std::string FailureText(CURLcode code, const ConnectLimit& connect, const std::string& server,
                        const std::string& curlText, const ServerDialogue& dialogue) {
  std::string text;
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      text = TranslateStr("Почтовый сервер не найден:") + "\r\n" + server;
      break;
    case CURLE_COULDNT_CONNECT:
      // A reset seen while the connection is checked came after the server had taken it (a refusal
      // of the connection is ECONNREFUSED): the line was dropped right after connecting.
      if (connect.Error == ECONNRESET) {
        text = LostLineText(dialogue, server);
        break;
      }
      text = connect.Error == ETIMEDOUT ? TranslateStr("Почтовый сервер не ответил на соединение вовремя:")
             : connect.Error == ECONNREFUSED ? TranslateStr("Почтовый сервер отказал в соединении:")
                                             : TranslateStr("Нет соединения с почтовым сервером:");
      text += "\r\n" + server;
      break;
    case CURLE_OPERATION_TIMEDOUT:
      text = TranslateStr("Почтовый сервер не ответил вовремя:") + "\r\n" + server;
      break;
    case CURLE_LOGIN_DENIED:
      text = TranslateStr("Почтовый сервер не принял логин или пароль");
      break;
    case CURLE_ABORTED_BY_CALLBACK:
      text = TranslateStr("Отправка письма прервана");
      break;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
      // A server that refused and then hung up is told by its refusal.
      text = IsRefusal(dialogue.Reply) ? RefusalText(dialogue, server) : LostLineText(dialogue, server);
      break;
    default:
      text = IsRefusal(dialogue.Reply) ? RefusalText(dialogue, server) : curlText;
  }
  if (IsRefusal(dialogue.Reply)) text += "\r\n" + dialogue.Reply;
  return text;
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A part of the letter; an attachment's name goes into its own header lines, not through
// libcurl's file name, which would put it into the parameter as it is.
bool AddPart(curl_mime* mime, const std::string& bytes, const std::string& type, const char* encoder,
             const std::string& fileName) {
  curl_mimepart* part = Curl->curl_mime_addpart(mime);
  if (!part) return false;
  const std::string namedType = fileName.empty() ? type : AttachmentTypeNamed(type, fileName);
  bool ok = Curl->curl_mime_data(part, bytes.data(), bytes.size()) == CURLE_OK &&
            Curl->curl_mime_type(part, namedType.c_str()) == CURLE_OK &&
            Curl->curl_mime_encoder(part, encoder) == CURLE_OK;
  if (ok && !fileName.empty()) {
    curl_slist* headers = Curl->curl_slist_append(nullptr, AttachmentDisposition(fileName).c_str());
    ok = headers && Curl->curl_mime_headers(part, headers, 1) == CURLE_OK;
    if (!ok && headers) Curl->curl_slist_free_all(headers);
  }
  return ok;
}

}  // namespace

TMailResult SendMail(const TMailSettings& settings, const TMailLetter& letter, const TMailSendOptions& options) {
  TMailResult result;
  result.Error = EnsureCurl();
  if (!result.Error.empty()) return result;
  CurlPtr<CURL> curl(Curl->curl_easy_init());
  CurlPtr<CURLU> url(Curl->curl_url());
  CurlPtr<curl_mime> mime(curl ? Curl->curl_mime_init(curl.get()) : nullptr);
  if (!curl || !url || !mime) {
    result.Error = Curl->curl_easy_strerror(CURLE_OUT_OF_MEMORY);
    return result;
  }
  // The host goes into the address as a host name only: a text that is no host is refused here
  // instead of changing what the address means.
  const std::string port = std::to_string(ParsePort(settings.Port));
  CURLUcode uc = Curl->curl_url_set(url.get(), CURLUPART_SCHEME, "smtp", 0);
  if (uc == CURLUE_OK) uc = Curl->curl_url_set(url.get(), CURLUPART_HOST, Trim(settings.Host).c_str(), 0);
  if (uc == CURLUE_OK) uc = Curl->curl_url_set(url.get(), CURLUPART_PORT, port.c_str(), 0);
  char* address = nullptr;
  if (uc == CURLUE_OK) uc = Curl->curl_url_get(url.get(), CURLUPART_URL, &address, 0);
  if (uc != CURLUE_OK) {
    result.Error = std::string(Curl->curl_url_strerror(uc)) + ": " + settings.Host;
    return result;
  }
  const std::string smtpUrl = address;
  Curl->curl_free(address);

  if (!AddPart(mime.get(), letter.Body, "text/plain; charset=windows-1251", "base64", {})) {
    result.Error = Curl->curl_easy_strerror(CURLE_OUT_OF_MEMORY);
    return result;
  }
  for (const std::string& path : letter.Attachments) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
      result.Error = "Файл не существует: " + path;
      return result;
    }
    if (!AddPart(mime.get(), bytes, AttachmentContentType(bytes), "base64", FileNameOf(path))) {
      result.Error = Curl->curl_easy_strerror(CURLE_OUT_OF_MEMORY);
      return result;
    }
  }

  const std::vector<std::string> recipients = SplitMailAddresses(letter.To);
  std::string toHeader = "To: ";
  CurlPtr<curl_slist> rcpt;
  for (std::size_t i = 0; i < recipients.size(); ++i) {
    toHeader += (i ? ", " : "") + recipients[i];
    curl_slist* grown = Curl->curl_slist_append(rcpt.get(), ("<" + recipients[i] + ">").c_str());
    if (grown) {
      rcpt.release();
      rcpt.reset(grown);
    }
  }
  const std::string date = QDateTime::currentDateTime().toString(Qt::RFC2822Date).toStdString();
  const std::string headerLines[] = {"Date: " + date, "From: " + EncodeMimeHeader(settings.Name) + " <" + settings.Address + ">",
                                     toHeader, "Subject: " + EncodeMimeHeader(letter.Subject)};
  CurlPtr<curl_slist> headers;
  for (const std::string& line : headerLines) {
    curl_slist* grown = Curl->curl_slist_append(headers.get(), line.c_str());
    if (grown) {
      headers.release();
      headers.reset(grown);
    }
  }

  ServerDialogue dialogue;
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  Curl->curl_easy_setopt(c, CURLOPT_URL, smtpUrl.c_str());
  Curl->curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
  Curl->curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  ConnectLimit connect;
  connect.Ms = options.ConnectTimeoutMs;
  Curl->curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, ConnectInTime);
  Curl->curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, &connect);
  Curl->curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, AlreadyConnected);
  // libcurl's connection phase: the addresses found, the greeting, EHLO, STARTTLS and TLS.
  Curl->curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.ReplyTimeoutMs);
  Curl->curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, std::max(options.ReplyTimeoutMs / 1000, 1L));
  Curl->curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  Curl->curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, std::max(options.ReplyTimeoutMs / 1000, 1L));
  Curl->curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, options.TotalTimeoutMs);
  Curl->curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  if (settings.Auth == MailAuth::Login) {
    Curl->curl_easy_setopt(c, CURLOPT_USERNAME, settings.Login.c_str());
    Curl->curl_easy_setopt(c, CURLOPT_PASSWORD, settings.Password.c_str());
    Curl->curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
  }
  Curl->curl_easy_setopt(c, CURLOPT_MAIL_FROM, ("<" + settings.Address + ">").c_str());
  Curl->curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
  Curl->curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  Curl->curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
  Curl->curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  Curl->curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, KeepServerReply);
  Curl->curl_easy_setopt(c, CURLOPT_DEBUGDATA, &dialogue);
  Curl->curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  if (options.Cancelled) {
    Curl->curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    Curl->curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, AskCancelled);
    Curl->curl_easy_setopt(c, CURLOPT_XFERINFODATA, &options.Cancelled);
  }
  const CURLcode code = Curl->curl_easy_perform(c);
  if (code == CURLE_OK) {
    result.Sent = true;
    return result;
  }
  result.Error = FailureText(code, connect, Trim(settings.Host) + ":" + port,
                             errorText[0] ? errorText : Curl->curl_easy_strerror(code), dialogue);
  return result;
}
