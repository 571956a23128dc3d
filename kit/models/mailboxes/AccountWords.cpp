/*
 * Turns one mailbox into the texts, tones and marks shown for it. The provider's name and mark
 * look at the connection's kind before the stored provider, the badge and health text draw on
 * status, errors and placement counts, and the stage text on the role and roadmap. The functions
 * are chains of tests that return at the first match, so the order of the tests decides which fact
 * wins.
 */
#include "models/mailboxes/AccountWords.h"

#include "api/Format.h"
#include "api/RecordHash.h"
#include "models/mailboxes/Mailbox.h"

#include <cmath>

namespace vto {

namespace {

// The host is optional, and an empty optional equals no text, so an SMTP/IMAP connection without a
// host is not taken for Gmail.
bool onGmail(const Mailbox::Connection &connection) {
  return connection.kind == u"smtp_imap" && connection.host == AccountWords::gmailSMTP;
}

// A percentage brought to the nearest whole number, halves away from zero, written from the
// double itself: no cast can overflow, and a value that is not a number counts as none.
QString wholePercent(const std::optional<double> &percent) {
  if (!percent || !std::isfinite(*percent))
    return QStringLiteral("0");
  // Adding 0.0 turns a rounded -0.4 (that is -0) into 0.
  return QString::number(std::round(*percent) + 0.0, 'f', 0);
}

// Leaves off the full stop, which the callers add. A missing warm-up count reads as 0, as in "0
// warm-up, 30 campaign emails today".
QString volumeSentence(const Mailbox::RampupToday &rampup) {
  return QString::number(rampup.warmupToday.value_or(0)) + QStringLiteral(" warm-up, ") +
         QString::number(rampup.campaignCapToday) + QStringLiteral(" campaign emails today");
}

} // namespace

QString AccountWords::providerLabel(const Mailbox &mailbox) {
  if (const auto &connection = mailbox.connection) {
    if (connection->kind == u"google_oauth")
      return QStringLiteral("Google");
    if (connection->kind == u"google_dwd")
      return QStringLiteral("Google Workspace");
    if (connection->kind == u"ms_oauth")
      return QStringLiteral("Microsoft");
    if (connection->kind == u"ms_graph_app")
      return QStringLiteral("Microsoft 365 app");
    if (onGmail(*connection))
      return QStringLiteral("Google");
  }
  // Reached without a connection, with a kind not tested above, or with SMTP/IMAP on a host other
  // than Gmail's.
  if (mailbox.provider == u"microsoft")
    return QStringLiteral("Microsoft");
  if (mailbox.provider == u"google")
    return QStringLiteral("Google");
  // Guards the dereference below: past this test both the connection and its host are present.
  if (!mailbox.connection || !mailbox.connection->host)
    return QStringLiteral("SMTP / IMAP");
  return *mailbox.connection->host;
}

AccountWords::Brand AccountWords::providerBrand(const Mailbox &mailbox) {
  if (const auto &connection = mailbox.connection) {
    if (connection->kind == u"google_oauth" || connection->kind == u"google_dwd" ||
        onGmail(*connection))
      return Brand::google;
    if (connection->kind == u"ms_oauth" || connection->kind == u"ms_graph_app")
      return Brand::microsoft;
    // Ends the search before the provider is looked at, whereas providerLabel goes on to it for
    // the same connection.
    if (connection->kind == u"smtp_imap")
      return Brand::smtp;
  }
  if (mailbox.provider == u"google")
    return Brand::google;
  if (mailbox.provider == u"microsoft")
    return Brand::microsoft;
  return Brand::smtp;
}

AccountWords::Status AccountWords::status(const Mailbox &mailbox) {
  const MailboxStatus &status = mailbox.status;
  if (status == MailboxStatus::new_)
    return {QStringLiteral("Adding"), BadgeTone::neutral, false, std::nullopt};
  if (status == MailboxStatus::verifying)
    return {QStringLiteral("Checking"), BadgeTone::info, true,
            QStringLiteral("Signing in to check the connection\u2026")};
  if (status == MailboxStatus::active) {
    std::optional<QString> hint;
    if (mailbox.connection && mailbox.connection->lastVerifiedAt)
      hint = QStringLiteral("Last checked ") + Format::when(*mailbox.connection->lastVerifiedAt);
    return {QStringLiteral("Connected"), BadgeTone::success, false, hint};
  }
  // The reason is passed on as it is, so a pause without one has no tooltip here; healthHint
  // writes "Paused." in that case.
  if (status == MailboxStatus::paused)
    return {QStringLiteral("Paused"), BadgeTone::warning, false, mailbox.pausedReason};
  if (status == MailboxStatus::failed) {
    // The general sentence stands only when the connection holds no error text of its own.
    QString hint = QStringLiteral("The last connection check failed.");
    if (mailbox.connection && mailbox.connection->lastError)
      hint = *mailbox.connection->lastError;
    return {QStringLiteral("Error"), BadgeTone::danger, false, hint};
  }
  if (status == MailboxStatus::disabled)
    return {QStringLiteral("Disabled"), BadgeTone::neutral, false, std::nullopt};
  return {status.title(), BadgeTone::neutral, false, std::nullopt};
}

QString AccountWords::healthHint(const Mailbox &mailbox) {
  // Tested before the pause, so a paused account whose health is "error" shows the error and not
  // the pause reason.
  if (mailbox.health == u"error") {
    if (mailbox.connection && mailbox.connection->lastError)
      return *mailbox.connection->lastError;
    return QStringLiteral("The connection failed.");
  }
  if (mailbox.status == MailboxStatus::paused)
    return mailbox.pausedReason.value_or(QStringLiteral("Paused."));
  const Mailbox::Warmup &warmup = mailbox.warmup;
  // Without a single check the percentage would describe nothing, so the text says that instead of
  // showing "0% of 0".
  if (warmup.placed7d < 1)
    return QStringLiteral("No placement checks in the last 7 days yet.");
  // With 91.6 percent, 24 checks and 2 spam rescues the result is "92% of 24 checked emails landed
  // in the inbox over 7 days, 2 rescued from spam."
  QString text = wholePercent(warmup.inboxPct7d) + QStringLiteral("% of ") +
                 QString::number(warmup.placed7d) +
                 QStringLiteral(" checked emails landed in the inbox over 7 days");
  if (warmup.spam7d >= 1)
    text += QStringLiteral(", ") + QString::number(warmup.spam7d) +
            QStringLiteral(" rescued from spam");
  return text + u'.';
}

AccountWords::Stage AccountWords::stage(const Mailbox &mailbox) {
  // Comes before the roadmap test, so a pool account shows the dash even if it carries roadmap
  // data.
  if (mailbox.role == u"pool")
    return {QStringLiteral("-"), QStringLiteral("This account is not on a roadmap.")};
  if (!mailbox.rampup)
    return {QStringLiteral("No roadmap"),
            QStringLiteral("Rampup has not started a roadmap for this account yet.")};
  const Mailbox::RampupToday &rampup = *mailbox.rampup;
  const QString volume = volumeSentence(rampup);
  if (rampup.state == u"scheduled")
    return {QStringLiteral("Starts soon"),
            QStringLiteral("The roadmap starts on its first day. ") + volume + u'.'};
  if (rampup.state == u"paused")
    return {QStringLiteral("Paused"),
            QStringLiteral("The roadmap is paused and holds its level. ") + volume + u'.'};
  if (rampup.state == u"live")
    return {QStringLiteral("Live"),
            QStringLiteral("Roadmap finished: the account sends at full volume. ") + volume + u'.'};

  // Any state other than the three above ends up here. The name falls back from the stage's name
  // to its key and then to "Ramping"; a name that is present but empty is kept.
  const QString name =
      rampup.stageName.value_or(rampup.stageKey.value_or(QStringLiteral("Ramping")));
  const QString label = rampup.dayIndex
                            ? QStringLiteral("Day ") + QString::number(*rampup.dayIndex) +
                                  QStringLiteral(" \u00B7 ") + name
                            : name;
  // The day within the stage needs both numbers. Day 5 overall, stage "Build", day 2 of 7 gives
  // the label "Day 5 · Build" and a tooltip starting "Build (2/7). ".
  QString hint = name;
  if (rampup.stageDay && rampup.stageDays)
    hint += QStringLiteral(" (") + QString::number(*rampup.stageDay) + u'/' +
            QString::number(*rampup.stageDays) + u')';
  return {label, hint + QStringLiteral(". ") + volume + u'.'};
}

// Hashes the same four members that the defaulted == compares, so equal badges hash alike under
// the same seed.
size_t qHash(const AccountWords::Status &status, size_t seed) {
  return recordHash::fields(seed, status.label, int(status.tone), status.pulse, status.hint);
}

size_t qHash(const AccountWords::Stage &stage, size_t seed) {
  return recordHash::fields(seed, stage.label, stage.hint);
}

} // namespace vto
