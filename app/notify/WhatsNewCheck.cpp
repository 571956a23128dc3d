/*
 * Compares the running build with the last recorded one and asks the model for the What's New
 * window when the build has risen or the developer switch forces it. attach ties this to the
 * model's signal; run also writes the record, so it is no mere query and a second call can answer
 * differently.
 */
#include "notify/WhatsNewCheck.h"

#include "notify/Changelog.h"

#include "core/AppModel.h"

#include "platform/AppFlavor.h"
#include "platform/BundleInfo.h"
#include "platform/StandardDefaults.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>

namespace vto {

namespace {

const QString lastSeenBuildKey = QStringLiteral("VTO_LAST_SEEN_BUILD");
const QString whatsNewKey = QStringLiteral("VTO_WHATS_NEW");

// The build number as a whole decimal number with an optional sign; 0 otherwise.
qint64 whatsNewBuildNumber() {
  const auto text = BundleInfo::main().text(QStringLiteral("CFBundleVersion"));
  static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
  if (!text || !whole.match(*text).hasMatch()) {
    return 0;
  }
  bool read = false;
  const qint64 build = text->toLongLong(&read);
  // Digits alone are not enough: a number too large for 64 bits also gives 0.
  return read ? build : 0;
}

} // namespace

WhatsNewCheck::Facts WhatsNewCheck::current() {
  QSettings settings;
  const UserDefaults defaults(&settings, QCoreApplication::arguments());
  return Facts{
      .build = whatsNewBuildNumber(),
      .testFlavour = AppFlavor::isTest(),
      .forced = defaults.value(whatsNewKey).toBool(),
      .hasCurrent = Changelog::shared().current().has_value(),
  };
}

bool WhatsNewCheck::run(const Facts &facts, bool restored) {
  const qint64 last = StandardDefaults::value(lastSeenBuildKey, 0).toLongLong();
  // Recorded before anything is decided, so a downgrade lowers the record and the next
  // upgrade shows its notes again.
  StandardDefaults::setValue(lastSeenBuildKey, facts.build);
  // A record of 120 and build 125 pass; 125 and 125 do not. A record of 0 passes only with a
  // restored session.
  if (!facts.forced && !(last < facts.build && (last > 0 || restored))) {
    return false;
  }
  if (facts.testFlavour && !facts.forced) {
    return false;
  }
  return facts.forced || facts.hasCurrent;
}

void WhatsNewCheck::showWhatsNewIfUpdated(AppModel &model, bool restored) {
  if (run(current(), restored)) {
    model.showWhatsNew(true);
  }
}

void WhatsNewCheck::attach(AppModel &model) {
  // The model is also the connection's context, so the captured pointer is not used after its
  // destruction.
  QObject::connect(&model, &AppModel::releaseNotesDue, &model,
                   [model = &model](bool restored) { showWhatsNewIfUpdated(*model, restored); });
}

} // namespace vto
