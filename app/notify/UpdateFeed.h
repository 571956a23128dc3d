#pragma once

#include "api/DecodeError.h"

#include <QList>
#include <QString>

#include <expected>
#include <optional>

namespace vto {

class JSONNode;

// The signed update feed: every package on offer, one item per version, kind and
// architecture. Read strictly: a feed with a missing or mistyped field offers nothing.
struct UpdateFeed {
  struct Item {
    // The version as users read it ("2.1").
    QString version;
    // The build number that orders versions; only a higher one than the running build's is
    // an update.
    qint64 build = 0;
    // "appimage" or "deb".
    QString kind;
    // The processor the package is built for, as the kernel names it ("x86_64").
    QString arch;
    // Where the package is downloaded from.
    QString url;
    // The package's exact size in bytes.
    qint64 length = 0;
    // Base64 of the Ed25519 signature over the whole package.
    QString signature;

    static std::expected<Item, DecodeError> fromJson(const JSONNode &node);
  };

  QList<Item> items;

  static std::expected<UpdateFeed, DecodeError> fromJson(const JSONNode &node);
  static std::expected<UpdateFeed, DecodeError> decode(const QByteArray &bytes);

  // The item of this kind and architecture with the highest build above `currentBuild`, among
  // those no larger than `maxLength` bytes; none when there is no such item.
  std::optional<Item> newest(const QString &kind, const QString &arch, qint64 currentBuild,
                             qint64 maxLength) const;
};

} // namespace vto
