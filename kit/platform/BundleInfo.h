#pragma once

#include <QString>
#include <QVariantMap>

namespace vto {

// The build settings the app reads at run time, under the names an app
// bundle's property list would give them ("CFBundleShortVersionString",
// "CFBundleVersion", "CFBundleIdentifier", "VantoroAPIBaseURL", and the updater's
// "VantoroUpdateFeedURL", "VantoroUpdatePublicKey", "VantoroUpdateKind"). A value may
// be missing or of another type than text; readers fall back then.
struct BundleInfo {
  QVariantMap values;

  // The values baked into this build (BuildConfig.h). An empty base address
  // means none.
  static BundleInfo main();

  // The text stored under `key`, or nothing when it is missing or not text.
  std::optional<QString> text(const QString &key) const;
};

} // namespace vto
