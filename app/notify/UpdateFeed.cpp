/*
 * Turns the bytes of an update feed into typed items and picks the one package to offer. Each
 * reader pulls its fields through a JSONReader and hands back either the value or a DecodeError
 * from `finish`, so callers check the result before they ask for `newest`.
 */
#include "notify/UpdateFeed.h"

#include "api/JSONCoding.h"
#include "api/JSONReader.h"

namespace vto {

std::expected<UpdateFeed::Item, DecodeError> UpdateFeed::Item::fromJson(const JSONNode &node) {
  JSONReader r(node);
  Item item;
  item.version = r.required<QString>("version");
  item.build = r.required<qint64>("build");
  item.kind = r.required<QString>("kind");
  item.arch = r.required<QString>("arch");
  item.url = r.required<QString>("url");
  item.length = r.required<qint64>("length");
  item.signature = r.required<QString>("signature");
  return r.finish(std::move(item));
}

std::expected<UpdateFeed, DecodeError> UpdateFeed::fromJson(const JSONNode &node) {
  JSONReader r(node);
  UpdateFeed feed;
  feed.items = r.required<QList<Item>>("items");
  return r.finish(std::move(feed));
}

std::expected<UpdateFeed, DecodeError> UpdateFeed::decode(const QByteArray &bytes) {
  return JSONCoding::decode<UpdateFeed>(bytes);
}

std::optional<UpdateFeed::Item> UpdateFeed::newest(const QString &kind, const QString &arch,
                                                   qint64 currentBuild, qint64 maxLength) const {
  const Item *best = nullptr;
  for (const Item &item : items) {
    // The build must be strictly higher, so the running build itself is no update. A length equal
    // to `maxLength` still passes; zero or less does not.
    if (item.kind != kind || item.arch != arch || item.build <= currentBuild || item.length <= 0 ||
        item.length > maxLength) {
      continue;
    }
    // On equal builds the first in the feed wins: with 41 running, builds 40, 42, 42 give the
    // earlier 42.
    if (best == nullptr || item.build > best->build) {
      best = &item;
    }
  }
  if (best == nullptr) {
    return std::nullopt;
  }
  return *best;
}

} // namespace vto
