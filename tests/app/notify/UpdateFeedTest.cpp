/*
 * Checks the two steps between the bytes of a feed and the update on offer, with no server or
 * signature involved. UpdateFeed::decode() turns JSON into items or rejects the whole feed, and
 * newest() picks one item for a given kind, architecture, running build and size limit.
 */
#include "notify/UpdateFeed.h"

#include <gtest/gtest.h>

namespace vto::test {
namespace updatefeedtest {

// The faulty feeds below are made by replacing text in this item. "41" occurs in it once, as the
// build, so that replacement touches no other field.
const QByteArray goodItem = R"({"version": "2.1", "build": 41, "kind": "deb", "arch": "x86_64",
  "url": "https://updates.example.com/vantoro_2.1_amd64.deb", "length": 1024,
  "signature": "c2ln"})";

TEST(UpdateFeed, ReadsEveryFieldOfAnItem) {
  const auto feed = UpdateFeed::decode("{\"items\": [" + goodItem + "]}");
  ASSERT_TRUE(feed.has_value());
  ASSERT_EQ(feed->items.size(), 1);
  const UpdateFeed::Item &item = feed->items.constFirst();
  EXPECT_EQ(item.version, QStringLiteral("2.1"));
  EXPECT_EQ(item.build, 41);
  EXPECT_EQ(item.kind, QStringLiteral("deb"));
  EXPECT_EQ(item.arch, QStringLiteral("x86_64"));
  EXPECT_EQ(item.url, QStringLiteral("https://updates.example.com/vantoro_2.1_amd64.deb"));
  EXPECT_EQ(item.length, 1024);
  EXPECT_EQ(item.signature, QStringLiteral("c2ln"));
}

TEST(UpdateFeed, AFeedWithAFaultyItemOffersNothing) {
  // One bad item is enough to lose the whole feed. The item cases cover a number given as a
  // string, a fraction, a missing field and a null. QByteArray::replace() changes its object,
  // hence the copies of goodItem.
  const QList<QByteArray> bad{
      "",
      "[]",
      "{}",
      "{\"items\": {}}",
      "{\"items\": [" + QByteArray(goodItem).replace("41", "\"41\"") + "]}",
      "{\"items\": [" + QByteArray(goodItem).replace("41", "41.5") + "]}",
      "{\"items\": [" + QByteArray(goodItem).replace("\"length\": 1024,", "") + "]}",
      "{\"items\": [" + QByteArray(goodItem).replace("\"c2ln\"", "null") + "]}",
      "{\"items\": [" + goodItem + "]} trailing",
  };
  for (const QByteArray &json : bad) {
    EXPECT_FALSE(UpdateFeed::decode(json).has_value()) << json.toStdString();
  }
}

UpdateFeed::Item item(qint64 build, QString kind = QStringLiteral("deb"),
                      QString arch = QStringLiteral("x86_64"), qint64 length = 100) {
  // The address and the signature stay empty, as choosing the newest item doesn't depend on them.
  UpdateFeed::Item i;
  i.version = QString::number(build);
  i.build = build;
  i.kind = std::move(kind);
  i.arch = std::move(arch);
  i.length = length;
  return i;
}

TEST(UpdateFeed, TheNewestIsTheHighestBuildAboveTheRunningOneOfThisInstall) {
  struct Case {
    const char *name;
    QList<UpdateFeed::Item> items;
    std::optional<qint64> build;
  };
  const QList<Case> cases{
      {"none", {}, std::nullopt},
      {"only the running build", {item(40)}, std::nullopt},
      {"only lower", {item(39), item(1)}, std::nullopt},
      {"highest wins in any order", {item(43), item(45), item(44)}, 45},
      {"other kind", {item(50, QStringLiteral("appimage")), item(42)}, 42},
      {"other architecture",
       {item(50, QStringLiteral("deb"), QStringLiteral("aarch64"))},
       std::nullopt},
      {"over the size cap",
       {item(50, QStringLiteral("deb"), QStringLiteral("x86_64"), 1001)},
       std::nullopt},
      {"empty or negative length",
       {item(50, QStringLiteral("deb"), QStringLiteral("x86_64"), 0),
        item(51, QStringLiteral("deb"), QStringLiteral("x86_64"), -5)},
       std::nullopt},
  };
  for (const Case &c : cases) {
    UpdateFeed feed;
    feed.items = c.items;
    // This install is a deb for x86_64 at build 40, with a limit of 1000 bytes. A length of 1001
    // is thus just too large, and the appimage build 50 loses to the deb build 42.
    const auto found = feed.newest(QStringLiteral("deb"), QStringLiteral("x86_64"), 40, 1000);
    EXPECT_EQ(found ? std::optional<qint64>(found->build) : std::nullopt, c.build) << c.name;
  }
}

} // namespace updatefeedtest
} // namespace vto::test
