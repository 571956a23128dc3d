/*
 * Turns the raw state of a campaign or a lead into the label and badge tone shown for it. Each
 * label() or tone() call scans its own table through find() and falls back to title() or the
 * neutral tone when no row matches. The tables stay separate because a raw word shared by both can
 * differ in label and tone.
 */
#include "models/campaigns/CampaignStatus.h"

#include <QStringView>

#include <span>

namespace vto {
namespace {

// Lists and badges ask for words on every redraw, so the lookup is a constant table compared
// in place: exact raw strings, letter case included, nothing allocated.
struct Words {
  // The views point at string literals, which live as long as the program, so the tables own no
  // text.
  QStringView rawValue;
  QStringView label;
  BadgeTone tone;
};

constexpr Words campaignWords[] = {
    {u"draft", u"Draft", BadgeTone::neutral},
    {u"running", u"Running", BadgeTone::info},
    {u"paused", u"Paused", BadgeTone::warning},
    {u"completed", u"Completed", BadgeTone::success},
    {u"archived", u"Archived", BadgeTone::neutral},
};

// A state added to LeadStatus needs a row here and an entry in all(). Without the row it still
// works, but shows its title() in neutral.
constexpr Words leadWords[] = {
    {u"queued", u"Queued", BadgeTone::neutral},
    {u"active", u"In sequence", BadgeTone::info},
    {u"paused", u"Paused", BadgeTone::warning},
    {u"completed", u"Finished", BadgeTone::brand},
    {u"replied", u"Replied", BadgeTone::success},
    {u"bounced", u"Bounced", BadgeTone::danger},
    {u"unsubscribed", u"Unsubscribed", BadgeTone::warning},
    {u"stopped", u"Stopped", BadgeTone::neutral},
};

// Returns a pointer into the table itself, so the table must outlive the result; both callers'
// tables are constants. Null means that no raw value matched, and each caller has to test for it.
const Words *find(std::span<const Words> table, const QString &rawValue) {
  for (const Words &row : table) {
    if (rawValue == row.rawValue)
      return &row;
  }
  return nullptr;
}

} // namespace

QString CampaignStatus::label() const {
  const Words *words = find(campaignWords, rawValue);
  return words ? words->label.toString() : title();
}

BadgeTone CampaignStatus::tone() const {
  const Words *words = find(campaignWords, rawValue);
  return words ? words->tone : BadgeTone::neutral;
}

QString LeadStatus::label() const {
  const Words *words = find(leadWords, rawValue);
  return words ? words->label.toString() : title();
}

BadgeTone LeadStatus::tone() const {
  const Words *words = find(leadWords, rawValue);
  return words ? words->tone : BadgeTone::neutral;
}

const QList<LeadStatus> &LeadStatus::all() {
  // Built once, on the first call, and shared by reference afterwards. The order also matches the
  // per-state counts in LeadCounts.
  static const QList<LeadStatus> statuses{queued,  active,  paused,       completed,
                                          replied, bounced, unsubscribed, stopped};
  return statuses;
}

} // namespace vto
