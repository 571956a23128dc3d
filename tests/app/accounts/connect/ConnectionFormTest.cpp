/*
 * Checks the connection form as a plain value: the hosts it derives from a mailbox or address, the
 * ports it accepts, the connection it yields and what its printers show. No server or window is
 * involved. Tests build a form, change its public fields and compare the optional result of
 * connection() with an expected value built by hand. The larger tests walk a table of cases and
 * print the case's name or typed text on most failures.
 */
#include "accounts/connect/ConnectionForm.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace vto::test {
namespace connectionformtest {

using Kind = ConnectionForm::Kind;

// A complete SMTP form, every field typed.
ConnectionForm filledSmtp() {
  // With std::nullopt for the host, both hosts come from the address: smtp.north.example and
  // imap.north.example. Ports start at 587 and 993, so the password is the one thing still needed
  // for a connection.
  ConnectionForm form(Kind::smtp, QStringLiteral("ada@north.example"), std::nullopt);
  form.password = QStringLiteral("app pass");
  return form;
}

TEST(ConnectionForm, StartsWithHostsFromTheMailboxOrItsAddress) {
  struct Case {
    const char *name;
    QString address;
    std::optional<QString> host;
    QString smtpHost, imapHost;
  };
  const Case cases[] = {
      {"a host with smtp.", "ada@north.example", QString("smtp.mail.example"), "smtp.mail.example",
       "imap.mail.example"},
      {"a host without it", "ada@north.example", QString("mx.mail.example"), "mx.mail.example",
       "mx.mail.example"},
      {"SMTP. in capitals", "ada@north.example", QString("SMTP.mail.example"), "SMTP.mail.example",
       "SMTP.mail.example"},
      {"smtp. twice", "a@b.example", QString("smtp.smtp.example"), "smtp.smtp.example",
       "imap.imap.example"},
      {"no host", "ada@north.example", std::nullopt, "smtp.north.example", "imap.north.example"},
      {"two @ in a row", "ada@@north.example", std::nullopt, "smtp.north.example",
       "imap.north.example"},
      {"two @ apart", "ada@south@north.example", std::nullopt, "smtp.north.example",
       "imap.north.example"},
      {"no @", "north.example", std::nullopt, "smtp.north.example", "imap.north.example"},
      {"an empty address", "", std::nullopt, "", ""},
  };
  for (const Case &c : cases) {
    const ConnectionForm form(Kind::smtp, c.address, c.host);
    EXPECT_EQ(form.smtpHost, c.smtpHost) << c.name;
    EXPECT_EQ(form.imapHost, c.imapHost) << c.name;
    // Both usernames take the address whole, even where it has no @ or two of them.
    EXPECT_EQ(form.username, c.address) << c.name;
    EXPECT_EQ(form.imapUsername, c.address) << c.name;
    EXPECT_EQ(form.smtpPort, "587");
    EXPECT_EQ(form.imapPort, "993");
    EXPECT_FALSE(form.smtpSecure);
    EXPECT_TRUE(form.imapSecure);
    EXPECT_TRUE(form.sameLogin);
    EXPECT_TRUE(form.password.isEmpty() && form.imapPassword.isEmpty() &&
                form.clientSecret.isEmpty());
  }
  EXPECT_EQ(ConnectionForm::kindFrom("microsoftApp"), Kind::microsoftApp);
  EXPECT_EQ(ConnectionForm::kindFrom("smtp"), Kind::smtp);
  // Kinds match by exact case, and an unmatched name gives none instead of a default kind.
  EXPECT_EQ(ConnectionForm::kindFrom("SMTP"), std::nullopt);
}

TEST(ConnectionForm, GivesAConnectionOnlyWhenComplete) {
  struct Case {
    const char *name;
    std::function<void(ConnectionForm &)> edit;
    bool complete;
  };
  const Case cases[] = {
      {"all typed", [](ConnectionForm &) {}, true},
      {"no username", [](ConnectionForm &f) { f.username.clear(); }, false},
      {"no password", [](ConnectionForm &f) { f.password.clear(); }, false},
      {"a space for a password", [](ConnectionForm &f) { f.password = " "; }, true},
      {"no SMTP host", [](ConnectionForm &f) { f.smtpHost.clear(); }, false},
      {"no SMTP port", [](ConnectionForm &f) { f.smtpPort.clear(); }, false},
      {"an SMTP port that is no number", [](ConnectionForm &f) { f.smtpPort = "5\u00b2"; }, false},
      {"no IMAP host", [](ConnectionForm &f) { f.imapHost.clear(); }, false},
      {"no IMAP port", [](ConnectionForm &f) { f.imapPort.clear(); }, false},
      {"an IMAP port past 64 bits", [](ConnectionForm &f) { f.imapPort = "99999999999999999999"; },
       false},
      {"its own IMAP login without a password",
       [](ConnectionForm &f) {
         // The IMAP password is still empty from the constructor. That does no harm while
         // sameLogin is true, but a login of its own needs one.
         f.sameLogin = false;
         f.imapUsername = "ops@north.example";
       },
       false},
      {"its own IMAP login complete",
       [](ConnectionForm &f) {
         // The IMAP username keeps the address from the constructor, so the password alone
         // completes this login.
         f.sameLogin = false;
         f.imapPassword = "other";
       },
       true},
      {"the same login with empty IMAP fields",
       [](ConnectionForm &f) {
         // sameLogin is still true, so these two fields are not looked at.
         f.imapUsername.clear();
         f.imapPassword.clear();
       },
       true},
  };
  for (const Case &c : cases) {
    // A fresh form for each case keeps one edit from leaking into the next.
    ConnectionForm form = filledSmtp();
    c.edit(form);
    EXPECT_EQ(form.connection().has_value(), c.complete) << c.name;
  }

  ConnectionForm same = filledSmtp();
  // Spaces and tabs around a host are dropped, as the expected value below shows, and the blank
  // IMAP username leaves no trace in it.
  same.smtpHost = " \tsmtp.north.example ";
  same.imapUsername.clear();
  EXPECT_EQ(same.connection(), MailboxConnectionIn::smtpImap("ada@north.example", "app pass",
                                                             {"smtp.north.example", 587, false},
                                                             {"imap.north.example", 993, true}));
  ConnectionForm own = filledSmtp();
  own.sameLogin = false;
  own.imapUsername = "reader@north.example";
  // Unlike hosts, passwords go out exactly as typed, outer spaces included.
  own.imapPassword = " spaced ";
  own.smtpSecure = true;
  own.smtpPort = "465";
  EXPECT_EQ(own.connection(), MailboxConnectionIn::smtpImap("ada@north.example", "app pass",
                                                            {"smtp.north.example", 465, true},
                                                            {"imap.north.example", 993, true},
                                                            QStringLiteral("reader@north.example"),
                                                            QStringLiteral(" spaced ")));
}

TEST(ConnectionForm, TheMicrosoftAppTrimsItsIdsAndKeepsTheSecretAsTyped) {
  // This kind needs neither address nor host. It is complete once the tenant, the client and the
  // secret are there.
  ConnectionForm form(Kind::microsoftApp, QString(), std::nullopt);
  EXPECT_FALSE(form.connection());
  form.tenantId = " \ttenant-1 ";
  form.clientId = "client-1";
  EXPECT_FALSE(form.connection()) << "no secret";
  form.clientSecret = " s3cret ";
  EXPECT_EQ(form.connection(), MailboxConnectionIn::msGraphApp("tenant-1", "client-1", " s3cret "));
  form.tenantId = "tenant-1\n";
  EXPECT_EQ(std::get<MailboxConnectionIn::MsGraphApp>(form.connection()->value).tenantId,
            "tenant-1\n")
      << "line breaks are not trimmed";
}

TEST(ConnectionForm, PortsKeepFiveNumeralsAsTypedAndOnlyAsciiDigitsRead) {
  struct Case {
    const char *typed;
    QString kept;
    std::optional<qint64> port;
  };
  const Case cases[] = {
      {"12", "12", 12},
      {"587", "587", 587},
      {"3.5", "35", 35},
      {"-3", "3", 3},
      {"1e3", "13", 13},
      {"5a8b7", "587", 587},
      {"+587", "587", 587},
      {"5 87", "587", 587},
      {"\u00bd", "\u00bd", std::nullopt},
      {"12\u00bd", "12\u00bd", std::nullopt},
      {"\u0663", "\u0663", std::nullopt},
      {"\u00b2", "\u00b2", std::nullopt},
      {"5\u00b287", "5\u00b287", std::nullopt},
      {"1234567", "12345", 12345},
      {"", "", std::nullopt},
  };
  for (const Case &c : cases) {
    const QString kept = ConnectionForm::cleanPort(QString::fromUtf8(c.typed));
    EXPECT_EQ(kept, c.kept) << c.typed;
    EXPECT_EQ(ConnectionForm::port(kept), c.port) << c.typed;
  }
  // The form reads a port as it stands, sign included.
  EXPECT_EQ(ConnectionForm::port("+25"), 25);
  // port() does no range check and does no trimming. A sign can reach it only when the text has
  // not been through cleanPort, which turns "-3" into "3".
  EXPECT_EQ(ConnectionForm::port("-1"), -1);
  EXPECT_EQ(ConnectionForm::port(" 25"), std::nullopt);
}

TEST(ConnectionForm, APortThatDoesNotReadLeavesTheFormIncomplete) {
  ConnectionForm form = filledSmtp();
  // Proves the form complete first, so the failures below can come only from the ports.
  ASSERT_TRUE(form.connection());
  form.smtpPort = ConnectionForm::cleanPort(QStringLiteral("58\u00b2"));
  EXPECT_EQ(form.smtpPort, QStringLiteral("58\u00b2"));
  EXPECT_FALSE(form.connection());
  // The SMTP port is made good again, which leaves the IMAP port as the sole cause. Its text is
  // 993 in Arabic-Indic digits.
  form.smtpPort = QStringLiteral("587");
  form.imapPort = QStringLiteral("\u0669\u0669\u0663");
  EXPECT_FALSE(form.connection());
}

TEST(ConnectionForm, ItsPrintersNeverShowASecret) {
  ConnectionForm form = filledSmtp();
  // The three secrets share the prefix "pw-", so one search per printed text covers them all.
  form.password = "pw-one";
  form.imapPassword = "pw-two";
  form.clientSecret = "pw-three";
  QString debugged;
  // The temporary QDebug is destroyed at the end of this statement, which flushes its text into
  // the string before it is read.
  QDebug(&debugged) << form;
  std::ostringstream streamed;
  streamed << form;
  for (const QString &text :
       {form.description(), debugged, QString::fromStdString(streamed.str())}) {
    EXPECT_FALSE(text.contains("pw-")) << text.toStdString();
    EXPECT_TRUE(text.contains("[redacted]"));
    EXPECT_TRUE(text.contains("ada@north.example"));
  }
}

} // namespace connectionformtest
} // namespace vto::test
