#pragma once

#include "design/foundation/Tokens.h"

#include <QString>
#include <QWidget>

class QPainter;

namespace vto {

// A person's initials on a soft brand-coloured circle. It loads nothing: the user's photo, where
// there is one, is a CachedImage that paints this as its placeholder.
class Avatar final : public QWidget {
  Q_OBJECT

public:
  Avatar(QString name, double size, QWidget *parent = nullptr);

  const QString &name() const { return name_; }
  double diameter() const { return size_; }

  // The first and last words' first characters, or a single word's first two, upper-cased;
  // "?" for a name without words. Words are separated by spaces (U+0020) only.
  static QString initials(const QString &name);
  // The circle and the initials of `name`, centred in `bounds`.
  static void paint(QPainter &painter, const QRectF &bounds, const QString &name,
                    ColorScheme scheme);
  // The initials' type size at a diameter.
  static double initialsSize(double diameter) { return diameter * 0.4; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString name_;
  double size_;
};

} // namespace vto
