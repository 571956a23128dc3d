/*
 * Turns the JSON release notes into plain values and picks the release to show. load() reads a
 * file whole and passes the bytes to decode(), where one ChangelogReader walks the document; its
 * `failed` flag is tested at the end and decides between the full result and an empty Changelog.
 * shared() keeps one constant copy for the process. The lookups current() and upcoming() return
 * copies, so a caller may change or keep what it gets. Failures come back as empty values, not as
 * errors.
 */
#include "notify/Changelog.h"

#include "platform/AppFlavor.h"
#include "platform/BundleInfo.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace vto {

namespace {

// Decoding stops at the first fault; the caller then keeps nothing.
struct ChangelogReader {
  // Set on a fault and not cleared again, so one reader serves one document. Reading goes on with
  // empty values after a fault, which is why decode() must test this before it hands anything out.
  bool failed = false;

  QString required(const QJsonObject &object, const char *key) {
    const QJsonValue value = object.value(QLatin1String(key));
    // Missing and null fail here too, as neither is a string; an empty string passes.
    if (!value.isString()) {
      failed = true;
      return {};
    }
    return value.toString();
  }

  // Missing and null read as none; any other type than text is a fault.
  std::optional<QString> optional(const QJsonObject &object, const char *key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
      return std::nullopt;
    }
    if (!value.isString()) {
      failed = true;
      return std::nullopt;
    }
    return value.toString();
  }

  // A whole number, as JSON carries it; a fraction or text is a fault.
  std::optional<qint64> optionalInteger(const QJsonObject &object, const char *key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
      return std::nullopt;
    }
    const double number = value.toDouble();
    if (!value.isDouble() || number != double(qint64(number))) {
      failed = true;
      return std::nullopt;
    }
    return qint64(number);
  }

  Changelog::Item item(const QJsonValue &value) {
    Changelog::Item item;
    if (!value.isObject()) {
      failed = true;
      return item;
    }
    const QJsonObject object = value.toObject();
    const QString kind = required(object, "kind");
    if (kind == QLatin1String("new")) {
      item.kind = Changelog::Item::Kind::new_;
    } else if (kind == QLatin1String("improved")) {
      item.kind = Changelog::Item::Kind::improved;
    } else if (kind == QLatin1String("fixed")) {
      item.kind = Changelog::Item::Kind::fixed;
    } else {
      // A missing kind arrives here as an empty string, so it is refused like an unknown one.
      failed = true;
    }
    item.icon = optional(object, "icon");
    item.title = required(object, "title");
    item.text = required(object, "text");
    return item;
  }

  QList<Changelog::Item> items(const QJsonObject &object) {
    const QJsonValue value = object.value(QLatin1String("items"));
    // The key is required, but an empty array is a valid list; upcoming() tests for that case
    // itself.
    if (!value.isArray()) {
      failed = true;
      return {};
    }
    QList<Changelog::Item> items;
    for (const QJsonValue &entry : value.toArray()) {
      items << item(entry);
    }
    return items;
  }

  std::optional<Changelog::Next> next(const QJsonObject &root) {
    const QJsonValue value = root.value(QLatin1String("next"));
    // A document without a preview is complete, whereas a preview of another type than object is a
    // fault.
    if (value.isUndefined() || value.isNull()) {
      return std::nullopt;
    }
    if (!value.isObject()) {
      failed = true;
      return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    Changelog::Next next;
    next.title = required(object, "title");
    next.items = items(object);
    next.art = optional(object, "art");
    next.summary = optional(object, "summary");
    return next;
  }

  Changelog::Release release(const QJsonValue &value) {
    Changelog::Release release;
    if (!value.isObject()) {
      failed = true;
      return release;
    }
    const QJsonObject object = value.toObject();
    release.version = required(object, "version");
    release.build = optionalInteger(object, "build");
    release.date = optional(object, "date");
    release.title = required(object, "title");
    release.items = items(object);
    release.art = optional(object, "art");
    release.summary = optional(object, "summary");
    return release;
  }
};

} // namespace

QString Changelog::Item::label(Kind kind) {
  switch (kind) {
  case Kind::new_:
    return QStringLiteral("New");
  case Kind::improved:
    return QStringLiteral("Improved");
  case Kind::fixed:
    return QStringLiteral("Fixed");
  }
  // Reached only by a value outside the enum.
  return {};
}

std::optional<QString> Changelog::Release::dateLabel() const {
  if (!date) {
    return std::nullopt;
  }
  // A calendar date has no time of day, so no time zone can move it to another day.
  const QDate day = QDate::fromString(*date, QStringLiteral("yyyy-MM-dd"));
  if (!day.isValid()) {
    return *date;
  }
  // The fixed locale keeps the month names the same whatever language the system uses.
  return QLocale(QStringLiteral("en_GB")).toString(day, QStringLiteral("d MMM yyyy"));
}

std::optional<QImage> Changelog::Release::artImage() const {
  if (!art) {
    return std::nullopt;
  }
  // The art is a bare name: "spring" loads ":/changelog/spring.png".
  QImage image(QStringLiteral(":/changelog/") + *art + QStringLiteral(".png"), "PNG");
  if (image.isNull()) {
    return std::nullopt;
  }
  return image;
}

Changelog Changelog::decode(const QByteArray &json) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    return {};
  }
  const QJsonObject root = document.object();
  ChangelogReader reader;
  Changelog notes;
  notes.next = reader.next(root);
  const QJsonValue releases = root.value(QLatin1String("releases"));
  // Required even when a preview was read: without the array the preview is dropped too.
  if (!releases.isArray()) {
    return {};
  }
  for (const QJsonValue &entry : releases.toArray()) {
    notes.releases << reader.release(entry);
  }
  if (reader.failed) {
    return {};
  }
  return notes;
}

Changelog Changelog::load(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return decode(file.readAll());
}

const Changelog &Changelog::shared() {
  // A function-local static is set up once, even when several threads arrive together. A failed
  // load stays empty until the process ends.
  static const Changelog notes = load();
  return notes;
}

std::optional<Changelog::Release> Changelog::current(const QString &version) const {
  for (const Release &release : releases) {
    // Compared as text, so "1.2" does not find "1.2.0".
    if (release.version == version) {
      return release;
    }
  }
  return std::nullopt;
}

std::optional<Changelog::Release> Changelog::current() const {
  const auto version = BundleInfo::main().text(QStringLiteral("CFBundleShortVersionString"));
  if (!version) {
    return std::nullopt;
  }
  return current(*version);
}

std::optional<Changelog::Release> Changelog::upcoming(bool testFlavour) const {
  if (!testFlavour || !next || next->items.isEmpty()) {
    return std::nullopt;
  }
  // Build and date stay unset, so dateLabel() gives none for the preview.
  Release release;
  release.version = QStringLiteral("Next update");
  release.title = next->title;
  release.items = next->items;
  release.art = next->art;
  release.summary = next->summary;
  return release;
}

std::optional<Changelog::Release> Changelog::upcoming() const {
  return upcoming(AppFlavor::isTest());
}

} // namespace vto
