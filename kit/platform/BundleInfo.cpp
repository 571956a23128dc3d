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
  return info;
}

std::optional<QString> BundleInfo::text(const QString &key) const {
  const auto it = values.constFind(key);
  if (it == values.cend() || it->typeId() != QMetaType::QString)
    return std::nullopt;
  return it->toString();
}

} // namespace vto
