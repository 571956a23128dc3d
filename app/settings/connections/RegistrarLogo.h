#pragma once

#include "design/foundation/Tokens.h"

#include <QWidget>

namespace vto {

// A registrar's mark: the first character of its provider id in capitals, bold, in the
// registrar's tint, on a white rounded tile with a faint border. Providers without a tint of
// their own take the brand colour.
class RegistrarLogo final : public QWidget {
  Q_OBJECT

public:
  RegistrarLogo(const QString &id, double size, QWidget *parent = nullptr);

  // The tint of a provider id, compared exactly.
  static ThemedColor tint(const QString &id);
  // The character the tile shows.
  static QString monogram(const QString &id);

  const QString &id() const { return id_; }
  double side() const { return size_; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString id_;
  double size_;
};

} // namespace vto
