// The e-mail engine without a server: header encoding, the address check, the order of the
// refusals before sending, content types, and a send to a port where nothing listens.
#include <gtest/gtest.h>

#include <QByteArray>
#include <functional>
#include <string>
#include <vector>

#include "editor/MailMessage.h"
#include "foundation/testing/TestSupport.h"
#include "support/FreePort.h"

TEST(MailHeaders, OneEncodedWordHoweverLong) {
  // The payload is base64 of one Windows-1251 byte per letter: "Тест" is D2 E5 F1 F2, four bytes,
  // so eight characters with two of padding.
  EXPECT_EQ(EncodeMimeHeader("Тест"), "=?Windows-1251?B?0uXx8g==?=");
  EXPECT_EQ(EncodeMimeHeader(""), "=?Windows-1251?B?" "?=");
  const std::string subject(300, '\xDF');  // "Я" three hundred times
  const std::string word = EncodeMimeHeader(subject);
  // Fatal checks, since the cut below relies on both ends: 17 characters of prefix and 2 of
  // suffix, 19 in all. A word shorter than 17 would make substr throw.
  ASSERT_EQ(word.rfind("=?Windows-1251?B?", 0), 0u);
  ASSERT_EQ(word.substr(word.size() - 2), "?=");
  const std::string base64 = word.substr(17, word.size() - 19);
  // Needed besides the round trip: fromBase64 skips characters outside its alphabet by default, so
  // a folded line would still decode to the same subject. A "?" here would mean the word was
  // closed and another begun.
  EXPECT_EQ(base64.find_first_of(" \r\n?"), std::string::npos);
  EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(base64)).toStdString(), subject);
}

TEST(MailAddresses, ValidAndRefused) {
  struct Case {
    const char* address;
    bool valid;
  } cases[] = {
      {"ivan.petrov@mail.example.ru", true},
      {"a_b-c@x.ru", true},
      {"a@b.cd", true},
      {"a@.ru", false},          // fewer than 4 characters after "@"
      {"a@bc.d", false},         // a single character after the last "."
      {"a#b@mail.ru", false},    // a character outside the set before "@"
      {"@mail.ru", false},
      {"a@b@mail.ru", false},    // a second "@"
      {"mail.ru", false},
      {"a@mailru", false},
      {"иван@mail.ru", false},
      {"a b@mail.ru", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidEmailAddress(c.address), c.valid) << c.address;
  EXPECT_EQ(SplitMailAddresses(" a@b.cd ,c@d.ef,"), (std::vector<std::string>{"a@b.cd", "c@d.ef", ""}));
}

TEST(MailChecks, RefusalsInTheirOrder) {
  TMailSettings good;
  good.Host = "127.0.0.1";
  good.Port = "2525";
  good.Address = "from@example.ru";
  good.Name = "Отправитель";
  TMailLetter letter;
  letter.To = "one@example.ru, two@example.ru";
  letter.Subject = "Тема";
  // The unchanged pair has to pass first; otherwise a refusal below could come from a field its
  // case never touched.
  EXPECT_EQ(CheckMail(good, letter), "");

  struct Case {
    const char* name;
    std::function<void(TMailSettings&, TMailLetter&)> change;
    // Empty means the mail is accepted, as with an empty sender address. Cases that break two
    // fields at once pin the order: the refusal named is the one checked earlier, port before
    // subject and sender address before recipients.
    std::string refusal;
  } cases[] = {
      {"login without password", [](TMailSettings& s, TMailLetter&) { s.Auth = MailAuth::Login; s.Login = "user"; },
       "Неверный логин или пароль"},
      {"password without login", [](TMailSettings& s, TMailLetter&) { s.Auth = MailAuth::Login; s.Password = "pw"; },
       "Неверный логин или пароль"},
      {"no authentication needs no login", [](TMailSettings& s, TMailLetter&) { s.Login = ""; }, ""},
      {"port no number", [](TMailSettings& s, TMailLetter&) { s.Port = "25a"; }, "Некорректный номер порта:\r\n25a"},
      {"port empty", [](TMailSettings& s, TMailLetter&) { s.Port = ""; }, "Не задан номер порта"},
      {"port blank", [](TMailSettings& s, TMailLetter&) { s.Port = "  "; }, "Не задан номер порта"},
      {"port too big", [](TMailSettings& s, TMailLetter&) { s.Port = "65536"; }, "Некорректный номер порта:\r\n65536"},
      {"port before subject", [](TMailSettings& s, TMailLetter& l) { s.Port = "x"; l.Subject = ""; },
       "Некорректный номер порта:\r\nx"},
      {"no subject", [](TMailSettings&, TMailLetter& l) { l.Subject = ""; }, "Нет темы письма"},
      {"bad sender before recipients", [](TMailSettings& s, TMailLetter& l) { s.Address = "from@x"; l.To = ""; },
       "Некорректный электронный адрес:\r\nfrom@x"},
      {"empty sender address", [](TMailSettings& s, TMailLetter&) { s.Address = ""; }, ""},
      {"no recipient", [](TMailSettings&, TMailLetter& l) { l.To = " "; }, "Не задан адрес получателя"},
      {"no sender name", [](TMailSettings& s, TMailLetter&) { s.Name = ""; }, "Не задано имя отправителя"},
      {"last recipient bad", [](TMailSettings&, TMailLetter& l) { l.To = "one@example.ru, two@x#y.ru"; },
       "Некорректный электронный адрес:\r\ntwo@x#y.ru"},
      {"empty entry among recipients", [](TMailSettings&, TMailLetter& l) { l.To = "one@example.ru, ,two@example.ru"; },
       "В списке получателей пустой адрес"},
      {"comma at the end", [](TMailSettings&, TMailLetter& l) { l.To = "one@example.ru,"; },
       "В списке получателей пустой адрес"},
  };
  for (const Case& c : cases) {
    // Fresh copies for each case, so one case's change does not reach the next.
    TMailSettings s = good;
    TMailLetter l = letter;
    c.change(s, l);
    EXPECT_EQ(CheckMail(s, l), c.refusal) << c.name;
  }
}

TEST(MailAttachmentsTest, ContentTypeByBytes) {
  EXPECT_EQ(AttachmentContentType("Строка\r\n\tвторая\x1A"), "text/plain; charset=windows-1251");
  EXPECT_EQ(AttachmentContentType(""), "text/plain; charset=windows-1251");
  EXPECT_EQ(AttachmentContentType(std::string("PK\x03\x04", 4)), "application/octet-stream");
  // The length is given because the constructor from a plain literal would stop at the zero byte
  // and leave just "a", which is text.
  EXPECT_EQ(AttachmentContentType(std::string("a\0b", 3)), "application/octet-stream");
}

// A port where nothing listens is a failure with the connection's message, never "sent".
TEST(MailSend, NothingListening) {
  const int port = FreeLocalPort();
  ASSERT_GT(port, 0);
  // Address stays empty, which CheckMail accepts, so these settings and the letter give no refusal
  // of their own and the failure is left to the connection.
  TMailSettings s;
  s.Host = "127.0.0.1";
  s.Port = std::to_string(port);
  s.Name = "Имя";
  TMailLetter l;
  l.To = "a@b.cd";
  l.Subject = "Тема";
  const TMailResult r = SendMail(s, l);
  EXPECT_FALSE(r.Sent);
  EXPECT_FALSE(r.Error.empty());

  // The port is still the one without a listener, so a failed send alone would say little about
  // the host. The message must therefore repeat the host exactly as entered, with its "/" and "?".
  s.Host = "127.0.0.1/evil?x";
  const TMailResult bad = SendMail(s, l);
  EXPECT_FALSE(bad.Sent);
  EXPECT_NE(bad.Error.find("127.0.0.1/evil?x"), std::string::npos) << bad.Error;
}

// A server that takes the connection and never answers: the send ends by the caller's cancel
// or by the time limit of the whole send, each as a failure.
TEST(MailSend, SilentServerEndsByCancelOrTimeLimit) {
  int port = 0;
  // The system completes connections to a listening socket by itself, so the client gets through
  // although the test never accepts or writes, and then waits for a greeting.
  const int fd = LocalListener(4, port);
  ASSERT_GE(fd, 0);
  TMailSettings s;
  s.Host = "127.0.0.1";
  s.Port = std::to_string(port);
  s.Name = "Имя";
  TMailLetter l;
  l.To = "a@b.cd";
  l.Subject = "Тема";
  int asked = 0;
  TMailSendOptions cancel;
  // Answers false twice and true from the third call on. The exact count of 3 below shows that the
  // send keeps asking while it waits and stops asking once told to cancel.
  cancel.Cancelled = [&] { return ++asked >= 3; };
  TMailResult r = SendMail(s, l, cancel);
  EXPECT_FALSE(r.Sent);
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(r.Error.empty());
  // A new options object without the callback: the counter is already at 3, so the old one would
  // cancel at its first call and the time limit would go untested.
  TMailSendOptions limit;
  limit.TotalTimeoutMs = 300;
  r = SendMail(s, l, limit);
  EXPECT_FALSE(r.Sent);
  EXPECT_FALSE(r.Error.empty());
  // Closed only after both sends; without the listener the second would fail at connecting instead
  // of running into its limit.
  close(fd);
}
