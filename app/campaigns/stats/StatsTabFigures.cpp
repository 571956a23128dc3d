// The Stats tab's figures and words: the ranges, the launch line, the tiles, the step rows and
// the sent log's words, pure functions of the records kept apart from the view so that they can
// be checked and timed on their own.
#include "campaigns/stats/StatsTab.h"

#include "api/Format.h"

namespace vto {

namespace {

const QString statsTabDot = QStringLiteral(" \u00B7 ");

// Each word with its first letter upper-case and the rest lower-case.
QString statsTabCapitalised(const QString &text) {
  // The text is lower-cased first, so "ON HOLD" becomes "On Hold". Whitespace alone starts a new
  // word: "in_review" gives "In_review", and in "3rd" the digit uses up the start, so the "r"
  // stays small.
  QString out = text.toLower();
  bool start = true;
  for (QChar &c : out) {
    if (c.isSpace()) {
      start = true;
    } else if (start) {
      c = c.toUpper();
      start = false;
    }
  }
  return out;
}

} // namespace

QList<RangePreset> StatsTab::offeredRanges() {
  return {RangePreset::last7, RangePreset::last4w, RangePreset::last3m, RangePreset::last12m};
}

// A campaign without stats leaves out the lead, sent and booked parts instead of showing them as
// zeros. The launch part and the inbox count are there either way, so the line is never empty.
QString StatsTab::launchLine(const Campaign &campaign) {
  QStringList parts;
  parts << (campaign.launchedAt ? QStringLiteral("Launched ") + Format::day(campaign.launchedAt)
                                : QStringLiteral("Not launched yet"));
  if (campaign.stats) {
    parts << Format::plural(campaign.stats->leads.total, QStringLiteral("lead"),
                            QStringLiteral("leads"));
    parts << Format::num(campaign.stats->sent) + QStringLiteral(" sent");
    parts << Format::num(campaign.stats->scheduled) + QStringLiteral(" booked");
  }
  parts << Format::plural(campaign.senderList().size(), QStringLiteral("inbox"),
                          QStringLiteral("inboxes"));
  return parts.join(statsTabDot);
}

// Tiles are made in a fixed order and then filled by index, so a label that is moved or inserted
// must take its out[n] lines along. Without a summary the labelled tiles come back with no figures
// filled in.
QList<StatsTab::Tile> StatsTab::tiles(const AnalyticsSummary *summary) {
  QList<Tile> out;
  for (const char *label : {"Sent", "Contacted", "Unique opens", "Unique replies", "Interested",
                            "Opportunities", "Bounced", "Unsubscribed"}) {
    Tile tile;
    tile.label = QString::fromLatin1(label);
    out << tile;
  }
  // Index 6 is "Bounced". It is marked before the early return so that the tile has its tone even
  // without a summary.
  out[6].danger = true;
  if (summary == nullptr) {
    return out;
  }
  const Metrics &t = summary->totals;
  const QList<MetricDay> &days = summary->days;
  // A single day would give one point and so no course over time; below two days no tile gets a
  // spark.
  const bool sparks = days.size() >= 2;
  // Makes one point per day, in the order of the summary's days. It refers to the summary's own
  // list, so it must not outlive this call.
  const auto spark = [&days](auto of) {
    QList<qint64> points;
    points.reserve(days.size());
    for (const MetricDay &day : days) {
      points << of(day);
    }
    return points;
  };
  out[0].value = t.sent;
  if (sparks) {
    out[0].spark = spark([](const MetricDay &d) { return d.sent; });
  }
  out[1].value = t.contacted;
  out[1].detail = Format::num(t.newContacted) + QStringLiteral(" new");
  out[2].value = t.opens;
  // Unset opens mean that opens are not tracked, which differs from a tracked count of 0: the
  // latter still gets a rate.
  if (t.opens) {
    out[2].detail = Format::rate(*t.opens, t.contacted) + QStringLiteral(" open rate");
    if (sparks) {
      // A day without an open count becomes 0, so that this spark has as many points as the
      // others.
      out[2].spark = spark([](const MetricDay &d) { return d.opens.value_or(0); });
    }
  } else {
    out[2].detail = QStringLiteral("Tracking off");
  }
  out[3].value = t.replies;
  out[3].detail = Format::rate(t.replies, t.contacted) + QStringLiteral(" reply rate");
  if (sparks) {
    out[3].spark = spark([](const MetricDay &d) { return d.replies; });
  }
  out[4].value = t.interested;
  // Measured against replies, not contacts: 3 interested among 12 replies is 3 of 12, however many
  // were contacted.
  out[4].detail = Format::rate(t.interested, t.replies) + QStringLiteral(" of replies");
  out[5].value = t.opportunities;
  out[5].detail = Format::money(t.opportunityValue);
  out[6].value = t.bounces;
  out[6].detail = Format::rate(t.bounces, t.sent) + QStringLiteral(" bounce rate");
  out[7].value = t.unsubscribes;
  out[7].detail = Format::rate(t.unsubscribes, t.contacted) + QStringLiteral(" of contacted");
  return out;
}

// Flattens the steps into rows by position, each step followed by its variants if it has at least
// two. Steps with 1 and 3 variants give 1 + 4 = 5 rows, numbered 0 to 4.
QList<StatsTab::StepRow> StatsTab::stepRows(const QList<CampaignStep> &steps) {
  QList<const CampaignStep *> sorted;
  sorted.reserve(steps.size());
  qsizetype count = 0;
  for (const CampaignStep &step : steps) {
    sorted << &step;
    // Must follow the same rule as the loop below, which skips variants when there are fewer than
    // two, for the reserved size to fit.
    count += 1 + (step.variants.size() > 1 ? step.variants.size() : 0);
  }
  // Pointers are sorted, so no step is copied; being stable, the sort keeps steps of equal
  // position in the order given.
  std::ranges::stable_sort(sorted, {}, [](const CampaignStep *step) { return step->position; });
  QList<StepRow> rows;
  rows.reserve(count);
  for (const CampaignStep *step : sorted) {
    // The size is read before the row is appended, so it is the row's own index.
    rows << StepRow{step->id,
                    step->position,
                    std::nullopt,
                    Format::plural(step->variants.size(), QStringLiteral("variant"),
                                   QStringLiteral("variants")),
                    step->stats.value_or(Stats4::zero),
                    rows.size()};
    if (step->variants.size() < 2) {
      continue;
    }
    for (const CampaignVariant &variant : step->variants) {
      QString subject = variant.subject;
      if (subject.isEmpty()) {
        // At position 1 an empty subject is one still to be written; from position 2 on it means
        // the mail continues the thread.
        subject = step->position < 2 ? QStringLiteral("No subject yet")
                                     : QStringLiteral("Reply in thread");
      }
      rows << StepRow{variant.id,
                      step->position,
                      variant.label,
                      std::move(subject),
                      variant.stats.value_or(Stats4::zero),
                      rows.size()};
    }
  }
  return rows;
}

// Without a health word there is no line, even if the percentage is known. "warming" with 92 gives
// "Warming · 92% inbox", and a percentage of 0 is still shown.
std::optional<QString> StatsTab::inboxLine(const std::optional<QString> &health,
                                           std::optional<qint64> inboxPct7d) {
  if (!health) {
    return std::nullopt;
  }
  QString line = statsTabCapitalised(*health);
  if (inboxPct7d) {
    line += statsTabDot + QString::number(*inboxPct7d) + QStringLiteral("% inbox");
  }
  return line;
}

// Step 2 with variant "B" reads "2B", without a variant just "2".
QString StatsTab::emailText(const SentMessage &message) {
  if (!message.step) {
    return QStringLiteral("-");
  }
  return QString::number(*message.step) + message.variant.value_or(QString());
}

// A bounce outranks a reply, and both outrank the state: a message in state "sent" with a reply
// reads "Replied".
QString StatsTab::stateWord(const SentMessage &message) {
  if (message.bouncedAt) {
    return QStringLiteral("Bounced");
  }
  if (message.repliedAt) {
    return QStringLiteral("Replied");
  }
  const QString &state = message.state;
  if (state == QLatin1String("scheduled") || state == QLatin1String("queued")) {
    return QStringLiteral("Booked");
  }
  if (state == QLatin1String("sending")) {
    return QStringLiteral("Sending");
  }
  if (state == QLatin1String("sent")) {
    return QStringLiteral("Sent");
  }
  if (state == QLatin1String("failed")) {
    return QStringLiteral("Failed");
  }
  if (state == QLatin1String("unknown")) {
    return QStringLiteral("Unconfirmed");
  }
  if (state == QLatin1String("cancelled")) {
    return QStringLiteral("Cancelled");
  }
  // A state not listed above is shown in its own words rather than hidden.
  return statsTabCapitalised(state);
}

BadgeTone StatsTab::stateTone(const SentMessage &message) {
  if (message.bouncedAt || message.state == QLatin1String("failed")) {
    return BadgeTone::danger;
  }
  if (message.repliedAt) {
    return BadgeTone::success;
  }
  if (message.state == QLatin1String("sent")) {
    return BadgeTone::info;
  }
  if (message.state == QLatin1String("unknown") || message.state == QLatin1String("sending")) {
    return BadgeTone::warning;
  }
  // Booked and cancelled messages end here, as do states not named above.
  return BadgeTone::neutral;
}

// A message not sent yet shows the time it is planned for.
QString StatsTab::whenText(const SentMessage &message) {
  return Format::shortDate(message.sentAt ? message.sentAt : message.scheduledAt);
}

} // namespace vto
