/*
 * Gathers build constants into a map under property-list names, so that readers ask text() for a
 * key and deal with a missing value in one way. main() leaves out an empty base address, but
 * inserts the version, build number and identifier even when they are empty.
 */
#include "platform/BundleInfo.h"

#include "BuildConfig.h"

namespace vto {

BundleInfo BundleInfo::main() {
  BundleInfo info;
  info.values.insert(QStringLiteral("CFBundleShortVersionString"),
                     QString::fromUtf8(build::appVersion));
  info.values.insert(QStringLiteral("CFBundleVersion"), QString::fromUtf8(build::buildNumber));
  info.values.insert(QStringLiteral("CFBundleIdentifier"),
                     QString::fromUtf8(build::bundleIdentifier));
  const QString baseURL = QString::fromUtf8(build::apiBaseURL);
  if (!baseURL.isEmpty())
    info.values.insert(QStringLiteral("VantoroAPIBaseURL"), baseURL);
  // Empty update settings are left out, as a bundle without them would have none.
  const std::pair<const char *, const char *> update[] = {
      {"VantoroUpdateFeedURL", build::updateFeedURL},
      {"VantoroUpdatePublicKey", build::updatePublicKey},
      {"VantoroUpdateKind", build::updateKind},
  };
  for (const auto &[key, value] : update) {
    const QString text = QString::fromUtf8(value);
    if (!text.isEmpty())
      info.values.insert(QString::fromLatin1(key), text);
  }
  return info;
}

std::optional<QString> BundleInfo::text(const QString &key) const {
  const auto it = values.constFind(key);
  // The type is checked first because toString() would also turn a number into text: a stored 12
  // gives nothing here, not "12".
  if (it == values.cend() || it->typeId() != QMetaType::QString)
    return std::nullopt;
  return it->toString();
}

} // namespace vto
