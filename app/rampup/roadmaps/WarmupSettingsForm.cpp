/*
 * Turns a mailbox's warm-up settings into the text and switches the modal edits, and back into
 * settings to compare, summarise and save. The constructor fills the form once. After that
 * settings() reads it afresh on each call and clamps the numbers as it goes, so the typed text
 * itself is left alone. The tag is handled twice: tagInput() cuts it loosely while typing, and
 * tagTooLong() holds the trimmed tag to the stricter limit that blocks a save.
 */
#include "rampup/roadmaps/WarmupSettingsModal.h"

#include "api/Format.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace vto {

namespace {

// The number a field's text stands for, held at `max`; `empty` when the text does not read as
// a whole number (the boxes leave it empty or in plain digits).
qint64 warmupFormNumber(const QString &text, qint64 max, qint64 empty) {
  // Only the upper end is held here: "700" with a max of 500 gives 500. A lower bound is the
  // caller's business, as with the increase in settings().
  return std::min(Format::wholeNumber(text).value_or(empty), max);
}

// Spaces and tabs only: a tag keeps every other character at its ends.
QString warmupFormTrimmed(const QString &text) {
  qsizetype from = 0;
  qsizetype to = text.size();
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (from < to && blank(text.at(from))) {
    ++from;
  }
  // Stops at `from`, so a text of nothing but blanks gives an empty string.
  while (to > from && blank(text.at(to - 1))) {
    --to;
  }
  return text.mid(from, to - from);
}

// User-perceived characters, so that an emoji or an accented letter counts one.
qsizetype warmupFormLength(const QString &text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  // The finder starts at 0 and gives -1 past the end, so an empty text counts 0.
  while (finder.toNextBoundary() > 0) {
    ++count;
  }
  return count;
}

// The first `count` user-perceived characters of `text`.
QString warmupFormFirst(const QString &text, qsizetype count) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype taken = 0;
  qsizetype end = 0;
  while (taken < count) {
    const qsizetype next = finder.toNextBoundary();
    // The text ran out before `count`, so all of it is kept.
    if (next < 0) {
      return text;
    }
    // An index in UTF-16 units that falls on a character boundary, so the cut never splits a
    // surrogate pair or parts an accent from its letter.
    end = next;
    ++taken;
  }
  return text.left(end);
}

bool warmupFormLineBreak(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace

// Without a daily increase the switch is off and its box starts at "1", ready for when it is
// switched on. Without an account record, or without a ready mode in it, campaigns count as on.
WarmupSettingsModal::Form::Form(const WarmupSettings &settings,
                                const std::optional<Mailbox> &mailbox)
    : enabled(settings.enabled), dailyLimit(QString::number(settings.dailyLimit)),
      increase(settings.increasePerDay.has_value()),
      increaseBy(settings.increasePerDay ? QString::number(*settings.increasePerDay)
                                         : QStringLiteral("1")),
      replyRate(QString::number(settings.replyRate)), filterTag(settings.filterTag),
      openRate(QString::number(settings.openRate)),
      importantRate(QString::number(settings.importantRate)),
      spamSaveRate(QString::number(settings.spamSaveRate)), readEmulation(settings.readEmulation),
      warmTrackingDomain(settings.warmTrackingDomain), weekdaysOnly(settings.weekdaysOnly),
      campaigns(!(mailbox && mailbox->sendReady && mailbox->sendReady->mode == u"hold")) {}

WarmupSettings WarmupSettingsModal::Form::settings() const {
  WarmupSettings out;
  out.enabled = enabled;
  out.dailyLimit = warmupFormNumber(dailyLimit, maxDailyLimit, 0);
  if (increase) {
    // With the switch off the value stays unset. With it on, "0" becomes 1 and "80" becomes 50.
    out.increasePerDay = std::max<qint64>(1, warmupFormNumber(increaseBy, maxIncrease, 1));
  }
  out.replyRate = warmupFormNumber(replyRate, maxRate, 0);
  out.filterTag = warmupFormTrimmed(filterTag);
  out.openRate = warmupFormNumber(openRate, maxRate, 0);
  out.importantRate = warmupFormNumber(importantRate, maxRate, 0);
  out.spamSaveRate = warmupFormNumber(spamSaveRate, maxRate, 0);
  out.readEmulation = readEmulation;
  out.warmTrackingDomain = warmTrackingDomain;
  out.weekdaysOnly = weekdaysOnly;
  return out;
}

bool WarmupSettingsModal::Form::tagTooLong() const {
  // Trimmed first, so 40 letters and a trailing space still pass.
  return warmupFormLength(warmupFormTrimmed(filterTag)) > tagAllowed;
}

QString WarmupSettingsModal::Form::tagInput(const QString &typed) {
  QString kept;
  kept.reserve(typed.size());
  for (const QChar c : typed) {
    if (!warmupFormLineBreak(c)) {
      kept.append(c);
    }
  }
  // Cut after the line breaks are gone, so that they use up none of the 60.
  return warmupFormFirst(kept, tagKept);
}

QString WarmupSettingsModal::Form::trackingText(const std::optional<Mailbox> &mailbox) {
  if (mailbox && mailbox->trackingDomain) {
    if (mailbox->trackingDomainVerifiedAt) {
      return QStringLiteral("Links ") + *mailbox->trackingDomain +
             QStringLiteral(" in about half of this account\u2019s warm-up emails once link "
                            "tracking goes live.");
    }
    return *mailbox->trackingDomain +
           QStringLiteral(" isn\u2019t verified yet: check its DNS in the account\u2019s "
                          "settings. Until then no link goes out.");
  }
  return QStringLiteral(
      "Add a tracking domain in the account\u2019s settings first. Until then no link goes out.");
}

} // namespace vto
