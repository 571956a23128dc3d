/*
 * Checks which text an avatar takes its initials from and when it holds an image, for no person, a
 * full one, one without a name and one with a picture address.
 */
#include "support/ManualClock.h"

#include "overlays/images/CachedImage.h"
#include "overlays/images/RemoteImages.h"
#include "overlays/images/UserAvatar.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vto::test {
namespace useravatartest {

TEST(UserAvatar, Names) {
  ManualClock clock;
  QTemporaryDir folder;
  RemoteImages images(folder.path(), clock);
  // The picture address is left unset; the other two people are copies that each change one field.
  UserAvatar::Person named{QStringLiteral("Ada Lovelace"), QStringLiteral("ada@example.com"), {}};
  UserAvatar::Person unnamed = named;
  unnamed.name.clear();
  UserAvatar::Person pictured = named;
  pictured.pictureUrl = QStringLiteral("http://127.0.0.1:9/ada.png");
  struct Case {
    std::optional<UserAvatar::Person> person;
    QString initialsOf;
    bool picture;
  };
  // An empty name falls back to the email address, and no person at all gives "A".
  const QList<Case> cases{
      {std::nullopt, "A", false},
      {named, "Ada Lovelace", false},
      {unnamed, "ada@example.com", false},
      {pictured, "Ada Lovelace", true},
  };
  for (const Case &c : cases) {
    UserAvatar avatar(c.person, 28, nullptr, &images);
    EXPECT_EQ(UserAvatar::initialsName(c.person), c.initialsOf);
    EXPECT_EQ(avatar.image() != nullptr, c.picture);
    EXPECT_EQ(avatar.size(), QSize(28, 28));
    if (c.picture) {
      EXPECT_EQ(avatar.image()->url(), *pictured.pictureUrl);
    }
  }
}

} // namespace useravatartest
} // namespace vto::test
