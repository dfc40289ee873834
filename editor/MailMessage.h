#pragma once
// The engine of the e-mail window: the checks of a letter before it is sent, the header
// encoding, the address check, and sending over SMTP (libcurl, MIME parts, STARTTLS when the
// server offers it). The password lives only in TMailSettings in memory: it is never written,
// logged or put into a message.
#include <functional>
#include <string>
#include <vector>

// The authentication items of the window, by index.
enum class MailAuth { None = 0, Login = 1 };

struct TMailSettings {
  MailAuth Auth = MailAuth::None;
  std::string Login;
  std::string Password;
  std::string Host;
  std::string Port;     // as typed: decimal text
  std::string Address;  // sender address, may be empty
  std::string Name;     // sender name
};

struct TMailLetter {
  std::string To;       // addresses separated by ","
  std::string Subject;
  std::string Body;     // lines joined by CR LF
  std::vector<std::string> Attachments;  // full paths, Windows-1251
};

// "=?Windows-1251?B?" + Base64 of the text's bytes + "?=", one encoded word however long.
std::string EncodeMimeHeader(const std::string& text);
// A non-empty text of only A-Z, a-z, 0-9, "-", "." and "_".
bool IsValidEmailPart(const std::string& text);
// "@" with a non-empty local part; after it at least 4 characters holding a "." with at least
// 2 characters after the last one; both parts valid by IsValidEmailPart.
bool IsValidEmailAddress(const std::string& address);
// The field split at "," with each address trimmed.
std::vector<std::string> SplitMailAddresses(const std::string& field);

// " (с авторизацией)" or " (без авторизации)".
std::string MailAuthText(MailAuth auth);

// The refusal of a letter before anything is sent, in the order the window checks: the login,
// the port, the subject, the sender address, the recipient field, the sender name, each
// recipient, in the interface language. Empty when the letter may be sent.
std::string CheckMail(const TMailSettings& settings, const TMailLetter& letter);

// The content type of an attachment by its bytes: text/plain in windows-1251 for text, else
// application/octet-stream.
std::string AttachmentContentType(const std::string& bytes);

// The header lines that name an attachment (the name in Windows-1251). Content-Disposition gives
// the name in the standard parameter form, filename*=utf-8''<percent-encoded UTF-8>, a long one
// continued as filename*0*=, filename*1*= ... on folded lines, and a name of plain ASCII as
// filename="..."; readers that know no such parameter read the name= of Content-Type, where
// their custom of an encoded word stands.
std::string AttachmentDisposition(const std::string& fileName);
std::string AttachmentTypeNamed(const std::string& contentType, const std::string& fileName);

struct TMailResult {
  bool Sent = false;
  std::string Error;  // the connection's or the server's own message when not sent
};

// Sends a letter that CheckMail accepted. The connection to the server (TCP, to the addresses
// its name has) times out after ConnectTimeoutMs; finding the addresses and the dialogue that
// follows (the server's greeting, which servers may hold back, EHLO, STARTTLS, each reply, a
// transfer that stalls) wait ReplyTimeoutMs, as long as mail clients wait for a server; the whole send is limited by
// TotalTimeoutMs unless it is 0. Cancelled (asked while the send waits) true ends it as a failure.
// The failures of the common cases (refused, not answered, host not found, login refused, cut
// off) and every refusal of the server (at its greeting, of the greeting, the sender, a recipient
// or the letter) are told in the interface language, the server's own reply after them (every
// line of a reply of several). A line the server drops is told by the stage it was lost at, and
// from DATA on with the warning that the letter may not have been delivered.
struct TMailSendOptions {
  long ConnectTimeoutMs = 500;
  long ReplyTimeoutMs = 300000;
  long TotalTimeoutMs = 0;
  std::function<bool()> Cancelled;
};
TMailResult SendMail(const TMailSettings& settings, const TMailLetter& letter, const TMailSendOptions& options = {});
