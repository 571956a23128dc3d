/*
 * Draws a round photo of a person, or their initials, either as a widget or straight into a
 * painter for callers that have the photo at hand. In the widget, rebuild() decides which: with a
 * picture address it creates a child image that covers the circle and gets one callback for the
 * photo and one for the initials; without one, paintEvent() draws the initials itself. A change of
 * person goes through setPerson(), which replaces that child.
 */
#include "overlays/images/UserAvatar.h"

#include "design/foundation/ThemeEnvironment.h"
#include "overlays/images/Avatar.h"
#include "overlays/images/CachedImage.h"
#include "overlays/images/RemoteImages.h"

#include <QPainter>
#include <QPainterPath>

namespace vto {

namespace {

void userAvatarPaintPhoto(QPainter &painter, const QRectF &bounds, const QImage &photo) {
  const double side = std::min(bounds.width(), bounds.height());
  QRectF round(0, 0, side, side);
  round.moveCenter(bounds.center());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addEllipse(round);
  // A 400 x 200 photo in a 40-unit circle is scaled to 80 x 40, so 20 units fall outside the clip
  // on each side.
  painter.setClipPath(clip);
  // Filled: the shorter side of the photo meets the circle, the rest is cut.
  const QSizeF fill = QSizeF(photo.size()).scaled(round.size(), Qt::KeepAspectRatioByExpanding);
  QRectF target(QPointF(), fill);
  target.moveCenter(round.center());
  painter.drawImage(target, photo);
  painter.restore();
}

} // namespace

UserAvatar::UserAvatar(std::optional<Person> person, double size, QWidget *parent,
                       RemoteImages *images)
    : QWidget(parent), person_(std::move(person)), size_(size),
      images_(images != nullptr ? images : &RemoteImages::shared()) {
  setFixedSize(int(std::ceil(size_)), int(std::ceil(size_)));
  rebuild();
}

QString UserAvatar::initialsName(const std::optional<Person> &person) {
  if (!person) {
    return QStringLiteral("A");
  }
  return person->name.isEmpty() ? person->email : person->name;
}

void UserAvatar::paint(QPainter &painter, const QRectF &bounds, const std::optional<Person> &person,
                       const QImage &photo, ColorScheme scheme) {
  if (!photo.isNull()) {
    userAvatarPaintPhoto(painter, bounds, photo);
    return;
  }
  Avatar::paint(painter, bounds, initialsName(person), scheme);
}

void UserAvatar::setPerson(std::optional<Person> person) {
  if (person_ == person) {
    return;
  }
  person_ = std::move(person);
  rebuild();
  // Needed when the new person has no picture address: no child is left to paint, so this widget
  // must redraw its initials.
  update();
}

void UserAvatar::rebuild() {
  const std::optional<QString> address = person_ ? person_->pictureUrl : std::nullopt;
  if (!address) {
    delete image_;
    image_ = nullptr;
    return;
  }
  // Captured by value below, so the callback keeps the initials that belong to this address; a new
  // person gets a new child.
  const QString name = initialsName(person_);
  if (image_ != nullptr) {
    delete image_;
  }
  image_ = new CachedImage(
      *images_, *address,
      [](QPainter &painter, const QRectF &bounds, const QImage &photo) {
        userAvatarPaintPhoto(painter, bounds, photo);
      },
      [this, name](QPainter &painter, const QRectF &bounds) {
        Avatar::paint(painter, bounds, name, schemeFor(this));
      },
      this);
  image_->setGeometry(circle().toAlignedRect());
  // A child created after its parent became visible stays hidden until it is shown explicitly.
  image_->show();
}

QRectF UserAvatar::circle() const {
  // Goes through QRectF because the centre of an integer QRect is rounded: a 26-pixel side gives
  // 12, not 13.
  QRectF round(0, 0, size_, size_);
  round.moveCenter(QRectF(rect()).center());
  return round;
}

QSize UserAvatar::sizeHint() const {
  return QSize(int(std::ceil(size_)), int(std::ceil(size_)));
}

void UserAvatar::resizeEvent(QResizeEvent *) {
  if (image_ != nullptr) {
    image_->setGeometry(circle().toAlignedRect());
  }
}

void UserAvatar::paintEvent(QPaintEvent *) {
  if (image_ != nullptr) {
    return;
  }
  QPainter painter(this);
  Avatar::paint(painter, circle(), initialsName(person_), schemeFor(this));
}

} // namespace vto
