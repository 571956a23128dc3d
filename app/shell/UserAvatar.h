#pragma once

#include "session/User.h"

#include <QWidget>

#include <optional>

namespace vto {

class CachedImage;
class RemoteImages;

// The signed-in user's round picture at a diameter: the photo from the user's address through
// the remote image cache, filling the circle, with the initials of the display name standing in
// until it is at hand; the initials alone without a photo; and the initials of "A" without a
// user.
class UserAvatar final : public QWidget {
  Q_OBJECT

public:
  // `images`: the cache the photo comes from; the app-wide one when none is given.
  UserAvatar(std::optional<User> user, double size, QWidget *parent = nullptr,
             RemoteImages *images = nullptr);

  const std::optional<User> &user() const { return user_; }
  void setUser(std::optional<User> user);
  double diameter() const { return size_; }

  // The name the initials are made from: the user's name, else the e-mail address; "A" without
  // a user.
  static QString initialsName(const std::optional<User> &user);
  // The photo when the user has an address; null otherwise.
  CachedImage *image() const { return image_; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  QRectF circle() const;
  void rebuild();

  std::optional<User> user_;
  double size_;
  RemoteImages *images_;
  CachedImage *image_ = nullptr;
};

} // namespace vto
