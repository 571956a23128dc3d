#pragma once

#include "design/foundation/Tokens.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace vto {

class CachedImage;
class RemoteImages;

// A person's round picture at a diameter: the photo from the picture address through the
// remote image cache, filling the circle, with the initials of the display name standing in
// until it is at hand; the initials alone without a photo; and the initials of "A" without a
// person.
class UserAvatar final : public QWidget {
  Q_OBJECT

public:
  // Whom the avatar shows.
  struct Person {
    QString name;
    QString email;
    std::optional<QString> pictureUrl;
    friend bool operator==(const Person &, const Person &) = default;
  };

  // `images`: the cache the photo comes from; the app-wide one when none is given.
  UserAvatar(std::optional<Person> person, double size, QWidget *parent = nullptr,
             RemoteImages *images = nullptr);

  const std::optional<Person> &person() const { return person_; }
  void setPerson(std::optional<Person> person);
  double diameter() const { return size_; }

  // The name the initials are made from: the person's name, else the e-mail address; "A"
  // without a person.
  static QString initialsName(const std::optional<Person> &person);
  // The avatar as a table row paints it: `photo` filling the circle centred in `bounds`, or the
  // initials when it is null.
  static void paint(QPainter &painter, const QRectF &bounds, const std::optional<Person> &person,
                    const QImage &photo, ColorScheme scheme);

  // The photo when the person has a picture address; null otherwise.
  CachedImage *image() const { return image_; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  QRectF circle() const;
  void rebuild();

  std::optional<Person> person_;
  double size_;
  RemoteImages *images_;
  CachedImage *image_ = nullptr;
};

} // namespace vto
