/*
 * Keeps a workspace's campaigns and their leads in memory and answers reads and edits the way a
 * service would. north() and south() fill the list; reads look entries up by id and return copies
 * or summaries. patch(), putSteps(), pause() and launch() go through change(), which turns away
 * archived campaigns, compares versions and raises the version after the edit. duplicate(),
 * remove() and restore() use find() directly, so they reach archived campaigns too. Pointers from
 * find() refer into the list, so they must be fetched again after something is appended or
 * removed.
 */
#include "e2e/service/SeededWorkspace.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

namespace vto::e2e {

namespace {

// Converts to UTC before formatting, so a local time passed in also comes out as an ISO string
// ending in Z.
QString at(const QDateTime &time) {
  return time.toUTC().toString(Qt::ISODate);
}

QString daysAgo(int days) {
  return at(QDateTime::currentDateTimeUtc().addDays(-days));
}

// Shared by the seeds and putSteps(). Weight, enabled and the zero stats are starting values;
// putSteps() then overwrites the first two from its request.
CampaignVariant variant(const QString &id, const QString &label, const QString &subject,
                        const QString &body) {
  CampaignVariant v;
  v.id = id;
  v.label = label;
  v.subject = subject;
  v.body = body;
  v.weight = 1;
  v.enabled = true;
  v.stats = Stats4::zero;
  return v;
}

// Ids nest under the campaign's: c-1 gets step c-1-s1 with variants c-1-s1-a and c-1-s1-b, so they
// differ between campaigns as long as the campaign ids do.
QList<CampaignStep> sequence(const QString &id) {
  CampaignStep first;
  first.id = id + QStringLiteral("-s1");
  first.position = 1;
  first.variants = {
      variant(first.id + QStringLiteral("-a"), QStringLiteral("A"),
              QStringLiteral("Quick question, {{firstName}}"),
              QStringLiteral("Hi {{firstName}},\n\nWould a shorter send cycle help {{company}}?")),
      variant(first.id + QStringLiteral("-b"), QStringLiteral("B"),
              QStringLiteral("{{company}} and outbound"),
              QStringLiteral("Hi {{firstName}},\n\nA short note about outbound at {{company}}.")),
  };
  first.stats = Stats4::zero;
  CampaignStep second;
  second.id = id + QStringLiteral("-s2");
  second.position = 2;
  // Three days in minutes, 4320.
  second.delayMinutes = 3 * 24 * 60;
  second.sameThread = true;
  second.variants = {variant(second.id + QStringLiteral("-a"), QStringLiteral("A"), QString(),
                             QStringLiteral("Following up on my last note, {{firstName}}."))};
  second.stats = Stats4::zero;
  return {first, second};
}

QList<CampaignSender> senders() {
  QList<CampaignSender> list;
  for (const auto &[id, address, name] :
       {std::tuple{"m-1", "ada@north.example", "Ada Lovelace"},
        std::tuple{"m-2", "grace@north.example", "Grace Hopper"}}) {
    CampaignSender sender;
    sender.mailboxId = QString::fromLatin1(id);
    sender.address = QString::fromLatin1(address);
    sender.displayName = QString::fromLatin1(name);
    sender.status = QStringLiteral("active");
    sender.ready = true;
    sender.capToday = 40;
    list << sender;
  }
  return list;
}

CampaignSchedule schedule() {
  ScheduleWindow window;
  window.name = QStringLiteral("Working hours");
  window.days = {1, 2, 3, 4, 5};
  window.start = QStringLiteral("09:00");
  window.end = QStringLiteral("17:00");
  window.timeZone = QStringLiteral("Europe/London");
  CampaignSchedule s;
  s.schedules = {window};
  return s;
}

QList<CampaignLead> leadsFor(const QString &campaign, int count, const LeadStatus &status) {
  static const QList<std::pair<QString, QString>> people{
      {QStringLiteral("Alan"), QStringLiteral("Turing")},
      {QStringLiteral("Edsger"), QStringLiteral("Dijkstra")},
      {QStringLiteral("Barbara"), QStringLiteral("Liskov")},
      {QStringLiteral("Donald"), QStringLiteral("Knuth")},
      {QStringLiteral("Frances"), QStringLiteral("Allen")},
  };
  QList<CampaignLead> leads;
  for (int i = 0; i < count; ++i) {
    const auto &[first, last] = people.at(i % people.size());
    CampaignLead lead;
    lead.id = campaign + QStringLiteral("-l") + QString::number(i + 1);
    lead.email = first.toLower() + QLatin1Char('.') + last.toLower() + QStringLiteral("@") +
                 QStringLiteral("client%1.example").arg(i + 1);
    lead.firstName = first;
    lead.lastName = last;
    lead.company = QStringLiteral("Client %1").arg(i + 1);
    lead.status = status;
    lead.currentStep = 1;
    lead.enrolledAt = daysAgo(10);
    leads << lead;
  }
  return leads;
}

// One row of north()'s table. Figures not held here, such as delivered mails and active leads, are
// derived in its loop; an empty `archived` leaves the campaign live.
struct Seed {
  QString name;
  CampaignStatus status;
  qint64 leads = 0;
  qint64 sent = 0;
  qint64 replied = 0;
  qint64 positive = 0;
  qint64 bounced = 0;
  QStringList tags;
  int age = 0;                 // days
  std::optional<int> archived; // days ago
};

} // namespace

SeededWorkspace SeededWorkspace::north() {
  SeededWorkspace w;
  w.slug = QStringLiteral("north");
  w.name = QStringLiteral("North Co");
  w.role = Role::owner;
  const QList<Seed> seeds{
      {QStringLiteral("Founders in fintech"),
       CampaignStatus::running,
       240,
       410,
       31,
       12,
       4,
       {QStringLiteral("Enterprise"), QStringLiteral("Q3")},
       40,
       std::nullopt},
      {QStringLiteral("Agency owners, UK"),
       CampaignStatus::paused,
       120,
       180,
       9,
       3,
       2,
       {QStringLiteral("Outbound")},
       30,
       std::nullopt},
      {QStringLiteral("Series A CTOs"),
       CampaignStatus::draft,
       60,
       0,
       0,
       0,
       0,
       {QStringLiteral("Q3")},
       5,
       std::nullopt},
      {QStringLiteral("Spring webinar follow-up"),
       CampaignStatus::completed,
       80,
       160,
       22,
       8,
       1,
       {},
       90,
       std::nullopt},
      {QStringLiteral("Logistics leaders"),
       CampaignStatus::running,
       150,
       95,
       6,
       2,
       0,
       {QStringLiteral("Enterprise")},
       12,
       std::nullopt},
      {QStringLiteral("Old newsletter list"), CampaignStatus::paused, 30, 30, 0, 0, 3, {}, 120, 6},
      {QStringLiteral("Trade show 2024"),
       CampaignStatus::completed,
       45,
       90,
       5,
       1,
       0,
       {QStringLiteral("Outbound")},
       200,
       20},
  };
  for (const Seed &seed : seeds) {
    Stored stored;
    // Refers into the local entry, so the fields must be set through it before the entry is copied
    // into the list at the end of the loop.
    Campaign &c = stored.campaign;
    c.id = w.nextId();
    // Dropping the two characters of the "c-" prefix leaves the number: id c-7 gives 7.
    c.number = c.id.mid(2).toLongLong();
    c.name = seed.name;
    c.status = seed.status;
    c.schedule = schedule();
    c.dailyCapPerInbox = 40;
    c.gapSeconds = 300;
    c.stopOnReply = true;
    c.tags = seed.tags;
    c.senders = senders();
    c.steps = sequence(c.id);
    CampaignStats stats;
    stats.leads.total = seed.leads;
    // A completed campaign has finished with all its leads, leaving none active. Otherwise a third
    // count as completed, by integer division: 240 leads give 80 completed and 160 active.
    stats.leads.completed = seed.status == CampaignStatus::completed ? seed.leads : seed.leads / 3;
    stats.leads.active = seed.leads - stats.leads.completed;
    stats.leads.replied = seed.replied;
    stats.leads.bounced = seed.bounced;
    stats.sent = seed.sent;
    // For the first seed, 410 sent less 4 bounced gives 406 delivered.
    stats.delivered = seed.sent - seed.bounced;
    stats.bounced = seed.bounced;
    stats.replied = seed.replied;
    stats.positive = seed.positive;
    c.stats = stats;
    c.createdAt = daysAgo(seed.age);
    if (seed.status != CampaignStatus::draft) {
      // One day after creation: an age of 40 puts the launch 39 days back. A launched seed needs
      // an age of at least 1, or its launch would lie in the future.
      c.launchedAt = daysAgo(seed.age - 1);
    }
    c.version = 1;
    // Five sample rows whatever the stats say, so for the first seed leads() counts 5 while its
    // summary shows 240.
    stored.leads = leadsFor(c.id, 5, LeadStatus::active);
    if (seed.archived) {
      stored.archivedAt = daysAgo(*seed.archived);
    }
    w.campaigns_ << stored;
  }
  return w;
}

SeededWorkspace SeededWorkspace::south() {
  SeededWorkspace w;
  w.slug = QStringLiteral("south");
  w.name = QStringLiteral("South Co");
  w.role = Role::member;
  Stored stored;
  Campaign &c = stored.campaign;
  c.id = w.nextId();
  c.number = 1;
  c.name = QStringLiteral("Harbour cities");
  c.status = CampaignStatus::running;
  c.senders = senders();
  c.steps = sequence(c.id);
  c.stats = CampaignStats{};
  c.createdAt = daysAgo(3);
  c.version = 1;
  stored.leads = leadsFor(c.id, 2, LeadStatus::queued);
  w.campaigns_ << stored;
  return w;
}

// The counter moves on with each call and is not wound back by a permanent remove(), so a deleted
// campaign's id is not handed out again.
QString SeededWorkspace::nextId() {
  return QStringLiteral("c-%1").arg(nextNumber_++);
}

// Finds live and archived campaigns alike; callers that care must check `archivedAt` themselves.
// The pointer is into `campaigns_` and may dangle once an entry is added or removed.
SeededWorkspace::Stored *SeededWorkspace::find(const QString &id) {
  const auto it = std::ranges::find(campaigns_, id, [](const Stored &s) { return s.campaign.id; });
  return it == campaigns_.end() ? nullptr : &*it;
}

const SeededWorkspace::Stored *SeededWorkspace::find(const QString &id) const {
  // The cast selects the other overload; without it this function would call itself without end.
  return const_cast<SeededWorkspace *>(this)->find(id);
}

CampaignSummary SeededWorkspace::summaryOf(const Stored &stored) {
  const Campaign &c = stored.campaign;
  const CampaignStats stats = c.stats.value_or(CampaignStats{});
  CampaignSummary s;
  s.id = c.id;
  s.number = c.number;
  s.name = c.name;
  s.status = c.status;
  s.senders = c.senderList().size();
  s.steps = c.stepList().size();
  s.leads = stats.leads.total;
  s.done = stats.leads.completed;
  s.sent = stats.sent;
  s.replied = stats.replied;
  s.positive = stats.positive;
  s.bounced = stats.bounced;
  s.launchedAt = c.launchedAt;
  s.createdAt = c.createdAt.value_or(QString());
  s.tags = c.tags;
  s.version = c.version;
  s.archivedAt = stored.archivedAt;
  return s;
}

CampaignList SeededWorkspace::list(bool archived) const {
  CampaignList list;
  qint64 archivedCount = 0;
  for (const Stored &stored : campaigns_) {
    if (stored.campaign.isSubsequence()) {
      continue;
    }
    // Counted before the filter below, so both views report the same total. As seeded, north gives
    // five items for the live view and two for the archived one, with a count of 2 in each.
    // Subsequences were skipped above and enter neither.
    archivedCount += stored.archivedAt ? 1 : 0;
    if (stored.archivedAt.has_value() == archived) {
      list.items << summaryOf(stored);
    }
  }
  list.archivedCount = archivedCount;
  return list;
}

std::optional<Campaign> SeededWorkspace::campaign(const QString &id) const {
  const Stored *stored = find(id);
  return stored ? std::optional(stored->campaign) : std::nullopt;
}

LeadPage SeededWorkspace::leads(const QString &id) const {
  LeadPage page;
  // An unknown id is not an error here: the page comes back without items.
  if (const Stored *stored = find(id)) {
    page.items = stored->leads;
    page.counts = QMap<QString, qint64>{{QStringLiteral("all"), stored->leads.size()}};
  }
  page.archivedCount = 0;
  return page;
}

std::optional<CampaignLead> SeededWorkspace::lead(const QString &id, const QString &leadId) const {
  if (const Stored *stored = find(id)) {
    for (const CampaignLead &lead : stored->leads) {
      if (lead.id == leadId) {
        return lead;
      }
    }
  }
  return std::nullopt;
}

QList<Campaign> SeededWorkspace::subsequences(const QString &id) const {
  QList<Campaign> list;
  // No check of `archivedAt`, so archived subsequences are returned too, in the order they were
  // added.
  for (const Stored &stored : campaigns_) {
    if (stored.campaign.parent && stored.campaign.parent->id == id) {
      list << stored.campaign;
    }
  }
  return list;
}

QStringList SeededWorkspace::tags() const {
  QStringList tags;
  // Archived campaigns and subsequences contribute their tags as well. Duplicates are dropped by
  // exact match, so two spellings that differ in case both stay.
  for (const Stored &stored : campaigns_) {
    for (const QString &tag : stored.campaign.tags.value_or(QList<QString>())) {
      if (!tags.contains(tag)) {
        tags << tag;
      }
    }
  }
  std::ranges::sort(tags);
  return tags;
}

Campaign SeededWorkspace::create(const QString &name) {
  Stored stored;
  Campaign &c = stored.campaign;
  c.id = nextId();
  c.number = c.id.mid(2).toLongLong();
  c.name = name;
  c.status = CampaignStatus::draft;
  c.schedule = schedule();
  // Senders and steps are set to empty lists rather than left absent.
  c.senders = QList<CampaignSender>();
  c.steps = QList<CampaignStep>();
  c.stats = CampaignStats{};
  c.createdAt = at(QDateTime::currentDateTimeUtc());
  c.version = 1;
  campaigns_ << stored;
  // A copy of the new campaign: changing it does not touch the stored one, which has to be fetched
  // with find().
  return c;
}

// The common gate for edits. An archived campaign counts as missing, and a stale version yields a
// conflict carrying the current campaign, so the caller can see what it collided with. Passing no
// version skips the comparison. For example, two callers both hold version 3: the first edit
// succeeds and makes it 4, the second gets a conflict showing 4.
SeededWorkspace::Change SeededWorkspace::change(const QString &id, std::optional<qint64> version,
                                                const std::function<void(Campaign &)> &apply) {
  Stored *stored = find(id);
  if (stored == nullptr || stored->archivedAt) {
    return {Change::Outcome::missing, {}};
  }
  if (version && *version != stored->campaign.version.value_or(0)) {
    return {Change::Outcome::conflict, stored->campaign};
  }
  // `apply` works on the stored campaign itself, so it must not add or remove campaigns, which
  // could move the entry under it. The version is raised afterwards, once per call, even if
  // nothing was altered.
  apply(stored->campaign);
  stored->campaign.version = stored->campaign.version.value_or(0) + 1;
  return {Change::Outcome::done, stored->campaign};
}

namespace {

// What the settings tab saves: the options, the schedule and the ticked inboxes.
void patchSettings(Campaign &c, const QJsonObject &patch) {
  if (patch.contains(QLatin1String("settings"))) {
    // A value that fromJson() cannot turn into options leaves the old ones standing, and the rest
    // of the patch still applies. The schedule below behaves the same way.
    if (auto options = CampaignOptions::fromJson(patch.value(QLatin1String("settings")))) {
      c.settings = *options;
    }
  }
  if (patch.contains(QLatin1String("schedule"))) {
    if (auto schedule = CampaignSchedule::fromJson(patch.value(QLatin1String("schedule")))) {
      c.schedule = *schedule;
    }
  }
  if (patch.contains(QLatin1String("senderMailboxIds"))) {
    // The list replaces the senders outright: an inbox not named is dropped, and an empty or
    // non-array value clears them all.
    QList<CampaignSender> senders;
    for (const QJsonValue &id : patch.value(QLatin1String("senderMailboxIds")).toArray()) {
      CampaignSender sender;
      sender.mailboxId = id.toString();
      // Only the id arrives in the patch, so it doubles as the address.
      sender.address = sender.mailboxId;
      sender.status = QStringLiteral("active");
      sender.ready = true;
      sender.capToday = 30;
      senders << sender;
    }
    c.senders = senders;
  }
}

} // namespace

SeededWorkspace::Change SeededWorkspace::patch(const QString &id, const QJsonObject &patch,
                                               std::optional<qint64> version) {
  // Only keys present in the patch are touched. A present value of the wrong type is not refused
  // but read as Qt's default: an empty name, no tags, 0 or false. However many keys are sent, the
  // version rises by one.
  return change(id, version, [&patch](Campaign &c) {
    if (patch.contains(QLatin1String("name"))) {
      c.name = patch.value(QLatin1String("name")).toString();
    }
    if (patch.contains(QLatin1String("tags"))) {
      QList<QString> tags;
      for (const QJsonValue &tag : patch.value(QLatin1String("tags")).toArray()) {
        tags << tag.toString();
      }
      c.tags = tags;
    }
    if (patch.contains(QLatin1String("dailyCapPerInbox"))) {
      c.dailyCapPerInbox = patch.value(QLatin1String("dailyCapPerInbox")).toInteger();
    }
    if (patch.contains(QLatin1String("gapSeconds"))) {
      c.gapSeconds = patch.value(QLatin1String("gapSeconds")).toInteger();
    }
    if (patch.contains(QLatin1String("stopOnReply"))) {
      c.stopOnReply = patch.value(QLatin1String("stopOnReply")).toBool();
    }
    patchSettings(c, patch);
  });
}

SeededWorkspace::Change SeededWorkspace::putSteps(const QString &id, const QJsonObject &body,
                                                  std::optional<qint64> version) {
  return change(id, version, [&body](Campaign &c) {
    // Steps are rebuilt from the request alone, so those left out disappear, and a body without a
    // "steps" array empties the sequence.
    QList<CampaignStep> steps;
    for (const QJsonValue &value : body.value(QLatin1String("steps")).toArray()) {
      const QJsonObject in = value.toObject();
      CampaignStep step;
      // The step is appended only at the end of the loop, so size plus one is its position counted
      // from 1; positions follow the request's order.
      step.position = steps.size() + 1;
      // A sent id is kept. Otherwise one is made from the position: the third step of c-1 becomes
      // c-1-n3, and its second variant without an id c-1-n3-v2. The "n" and "v" keep these apart
      // from the seeded "s" steps and lettered variants.
      step.id =
          in.value(QLatin1String("id")).toString(c.id + QStringLiteral("-n%1").arg(step.position));
      step.delayMinutes = in.value(QLatin1String("delayMinutes")).toInteger();
      step.sameThread = in.value(QLatin1String("sameThread")).toBool();
      for (const QJsonValue &v : in.value(QLatin1String("variants")).toArray()) {
        const QJsonObject o = v.toObject();
        CampaignVariant made =
            variant(o.value(QLatin1String("id"))
                        .toString(step.id + QStringLiteral("-v%1").arg(step.variants.size() + 1)),
                    o.value(QLatin1String("label")).toString(),
                    o.value(QLatin1String("subject")).toString(),
                    o.value(QLatin1String("body")).toString());
        // Absent weight and enabled fall back to 1 and true, the values variant() sets. The
        // variant's stats start again from zero, since they are not read from the request.
        made.weight = o.value(QLatin1String("weight")).toInteger(1);
        made.enabled = o.value(QLatin1String("enabled")).toBool(true);
        step.variants << made;
      }
      steps << step;
    }
    c.steps = steps;
  });
}

// Passes no version, so it cannot end in a conflict, and it does not look at the current status.
SeededWorkspace::Change SeededWorkspace::pause(const QString &id) {
  return change(id, std::nullopt, [](Campaign &c) {
    c.status = CampaignStatus::paused;
    c.pausedAt = at(QDateTime::currentDateTimeUtc());
  });
}

SeededWorkspace::Change SeededWorkspace::launch(const QString &id) {
  return change(id, std::nullopt, [](Campaign &c) {
    c.status = CampaignStatus::running;
    c.pausedAt.reset();
    // Launching also resumes a paused campaign, so the first launch time is kept and only a
    // campaign without one gets the current time.
    if (!c.launchedAt) {
      c.launchedAt = at(QDateTime::currentDateTimeUtc());
    }
  });
}

// Copies an archived campaign as well, and the copy is live because `archivedAt` belongs to the
// entry, not the campaign. Leads stay behind, while steps, senders, tags and the parent link come
// along; the copied steps keep their ids.
SeededWorkspace::Change SeededWorkspace::duplicate(const QString &id) {
  const Stored *original = find(id);
  if (original == nullptr) {
    return {Change::Outcome::missing, {}};
  }
  Stored copy;
  copy.campaign = original->campaign;
  Campaign &c = copy.campaign;
  c.id = nextId();
  c.number = c.id.mid(2).toLongLong();
  // `original` points into the list, so it has to be read before the append further down, which
  // may move the entries.
  c.name = original->campaign.name + QStringLiteral(" (copy)");
  c.status = CampaignStatus::draft;
  c.stats = CampaignStats{};
  c.launchedAt.reset();
  c.pausedAt.reset();
  c.completedAt.reset();
  c.createdAt = at(QDateTime::currentDateTimeUtc());
  c.version = 1;
  campaigns_ << copy;
  return {Change::Outcome::done, c};
}

// Without `permanent` the campaign is only archived and restore() can bring it back. Returns false
// just when the id is unknown; archiving twice succeeds and renews the date.
bool SeededWorkspace::remove(const QString &id, bool permanent) {
  Stored *stored = find(id);
  if (stored == nullptr) {
    return false;
  }
  if (permanent) {
    campaigns_.removeIf([&id](const Stored &s) { return s.campaign.id == id; });
    return true;
  }
  stored->archivedAt = at(QDateTime::currentDateTimeUtc());
  // Makes versions held from before stale: a campaign at 1 is at 2 once archived and 3 once
  // restored, so an edit still based on 1 ends in a conflict.
  stored->campaign.version = stored->campaign.version.value_or(0) + 1;
  return true;
}

SeededWorkspace::Change SeededWorkspace::restore(const QString &id) {
  Stored *stored = find(id);
  if (stored == nullptr) {
    return {Change::Outcome::missing, {}};
  }
  stored->archivedAt.reset();
  // A campaign that was running comes back paused and needs launch() to run again; other statuses
  // are kept.
  if (stored->campaign.status == CampaignStatus::running) {
    stored->campaign.status = CampaignStatus::paused;
  }
  stored->campaign.version = stored->campaign.version.value_or(0) + 1;
  return {Change::Outcome::done, stored->campaign};
}

Campaign SeededWorkspace::addSubsequence(const QString &id, const QJsonObject &body) {
  Campaign c = create(body.value(QLatin1String("name")).toString());
  // create() returned a copy, so the parent link must be set on the stored entry. Both lookups
  // come after create(), because its append may move the entries and invalidate earlier pointers.
  Stored *stored = find(c.id);
  const Stored *parent = find(id);
  // An unknown parent does not stop the creation: the link then holds the given id with no number
  // and an empty name.
  stored->campaign.parent = Campaign::Parent{id, parent ? parent->campaign.number : std::nullopt,
                                             parent ? parent->campaign.name : QString()};
  return stored->campaign;
}

} // namespace vto::e2e
