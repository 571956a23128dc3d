#pragma once

#include "design/foundation/Tokens.h"
#include "models/mailboxes/AccountWords.h"

#include <QWidget>

class QPainter;
class QRectF;

namespace vto {

// Which mail service an account uses, as a small mark drawn in code: Google's G at 16 points,
// Microsoft's squares at 15, the accounts icon in the muted colour for SMTP/IMAP. Table cells
// draw it through `paint`.
class ProviderMark final : public QWidget {
  Q_OBJECT

public:
  // The square every mark is centred in.
  static constexpr double box = 16;

  explicit ProviderMark(AccountWords::Brand brand, QWidget *parent = nullptr);

  AccountWords::Brand brand() const { return brand_; }
  void setBrand(AccountWords::Brand brand);

  // Draws the mark of `brand` centred in `frame`.
  static void paint(QPainter &painter, const QRectF &frame, AccountWords::Brand brand,
                    ColorScheme scheme);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  AccountWords::Brand brand_;
};

} // namespace vto
