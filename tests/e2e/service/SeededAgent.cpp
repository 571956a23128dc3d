/*
 * Holds a fixed reply agent in memory and applies changes to it. The constructor fills the
 * settings, training and lessons; the changing methods edit the same members that the accessors
 * return, so a later read shows earlier changes. Nothing is stored outside the object, so a new
 * instance starts from the same state again.
 */
#include "e2e/service/SeededAgent.h"

namespace vto::e2e {

namespace {

// The creation time is the same for all, so a lesson from add() is told from the seeded ones by
// its id and its place at the front, not by its date.
SetterLesson seededAgentLesson(const QString &id, const QString &text, const QString &source,
                               const QString &status, qint64 times,
                               std::optional<QString> fromName) {
  SetterLesson lesson;
  lesson.id = id;
  lesson.text = text;
  lesson.source = source;
  lesson.status = status;
  lesson.times = times;
  lesson.fromName = std::move(fromName);
  lesson.createdAt = QStringLiteral("2026-03-02T09:00:00Z");
  return lesson;
}

} // namespace

SeededAgent::SeededAgent() {
  settings_.repName = QStringLiteral("Ada");
  settings_.signature.name = QStringLiteral("Ada Lovelace");
  settings_.signature.title = QStringLiteral("Founder");
  settings_.signature.company = QStringLiteral("North");
  settings_.knowledgeBase =
      QStringLiteral("North sells bookkeeping software for small firms. Plans start at 29 a "
                     "month.");
  settings_.instructions = QStringLiteral("Keep replies under 80 words. Never promise results.");
  settings_.training = QStringLiteral("Good: Happy to send a short overview.\nBad: Quick "
                                      "question!!");
  settings_.bookingUrl = QStringLiteral("https://example.com/book/30min");
  settings_.tone = QStringLiteral("default");
  settings_.defaultMode = QStringLiteral("auto");
  settings_.followupIntervalMinutes = 240;
  settings_.followupMax = 3;
  settings_.hasOpenAiKey = true;
  settings_.version = 1;

  training_.reviewed = 12;
  training_.matched = 9;
  training_.window = 20;
  training_.target = 18;
  // The four outcomes add up to the total: 610 + 402 + 118 + 110 = 1240. Changing one means
  // changing the total with it.
  training_.record.total = 1240;
  training_.record.asWritten = 610;
  training_.record.edited = 402;
  training_.record.picked = 118;
  training_.record.skipped = 110;
  training_.record.rules = 3;
  training_.record.usedIn = 2315;
  training_.lastFlip = SetterTraining::Flip{false, QStringLiteral("Ada"),
                                            QStringLiteral("2026-03-03T10:00:00Z"), 6, 6};

  lessons_.items << seededAgentLesson(QStringLiteral("les_1"), QStringLiteral("Never say quick."),
                                      QStringLiteral("typed"), QStringLiteral("active"), 1,
                                      std::nullopt)
                 << seededAgentLesson(QStringLiteral("les_2"),
                                      QStringLiteral("Sign off with the first name only."),
                                      QStringLiteral("edit"), QStringLiteral("active"), 3,
                                      QStringLiteral("Ann Example"))
                 << seededAgentLesson(
                        QStringLiteral("les_3"), QStringLiteral("No exclamation marks."),
                        QStringLiteral("skip"), QStringLiteral("off"), 1, std::nullopt);
}

const SetterSettings &SeededAgent::update(const QJsonObject &patch) {
  // The patch is laid over the full current settings, one top-level key at a time. Keys it leaves
  // out keep their values, and a nested object is replaced whole, not merged.
  QJsonObject merged = settings_.toJson();
  for (auto it = patch.begin(); it != patch.end(); ++it) {
    merged.insert(it.key(), it.value());
  }
  if (auto decoded = SetterSettings::fromJson(merged)) {
    settings_ = *decoded;
  }
  // Raised after the assignment, because that replaces the whole struct, version included.
  ++settings_.version;
  return settings_;
}

SetterLesson SeededAgent::add(const QString &text) {
  // The counter is raised first and never goes back, so the ids run les_new_1, les_new_2 and do
  // not repeat within an instance.
  const SetterLesson lesson =
      seededAgentLesson(QStringLiteral("les_new_%1").arg(++added_), text, QStringLiteral("typed"),
                        QStringLiteral("active"), 1, std::nullopt);
  lessons_.items.prepend(lesson);
  return lesson;
}

std::optional<SetterLesson> SeededAgent::change(const QString &id, const QJsonObject &patch) {
  // Walks by reference so that the edit lands in the stored list; the caller gets a copy. A text
  // or status that is absent or no string keeps its current value, and other keys are ignored.
  for (SetterLesson &lesson : lessons_.items) {
    if (lesson.id == id) {
      lesson.text = patch.value(QLatin1String("text")).toString(lesson.text);
      lesson.status = patch.value(QLatin1String("status")).toString(lesson.status);
      return lesson;
    }
  }
  return std::nullopt;
}

SetterCampaignMode SeededAgent::setMode(const QString &campaignId,
                                        const std::optional<QString> &mode) {
  // Removing before appending keeps at most one entry for a campaign and moves the changed one to
  // the end. A mode of nullopt is stored as an entry too; it does not clear the campaign.
  modes_.items.removeIf(
      [&campaignId](const SetterCampaignMode &entry) { return entry.campaignId == campaignId; });
  modes_.items.append(SetterCampaignMode{campaignId, mode});
  return modes_.items.constLast();
}

} // namespace vto::e2e
