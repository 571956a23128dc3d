#pragma once

#include "settings/CreditsTab.h"

#include "design/foundation/Tokens.h"

#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QPointer>
#include <QWidget>

class QPainter;

namespace vto {

class TextBlock;
class VtoButton;

// The pieces the Credits tab's three source files share.
namespace CreditsTabParts {

inline constexpr double cardRadius = 16;
// The tab's own accent: it marks the current plan's card.
inline constexpr Rgba planGoldValue{233.0 / 255.0, 185.0 / 255.0, 73.0 / 255.0, 1};
inline constexpr ThemedColor planGold{planGoldValue, planGoldValue};

// The UI face at `size` and `weight`, as a type style (line height 1.25 of the size).
TypeSpec type(double size, QFont::Weight weight, double tracking = 0);

} // namespace CreditsTabParts

// A number on one line with equal-width digits, so that figures keep their width as they
// change.
class CreditsFigure final : public QWidget {
public:
  CreditsFigure(QFont font, ThemedColor color, QWidget *parent = nullptr);
  const QString &text() const { return text_; }
  void setText(const QString &text);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QFont font_;
  ThemedColor color_;
  QString text_;
};

// A short caption on a capsule of its own colour at a low opacity.
class CreditsPill final : public QWidget {
public:
  CreditsPill(const QString &text, QFont font, ThemedColor color, double fillOpacity,
              QMarginsF padding, QWidget *parent = nullptr);
  QString text() const { return text_; }
  void setText(const QString &text);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  // The size of such a pill, and the pill drawn into `shape`.
  static QSizeF measure(const QString &text, const QFont &font, const QMarginsF &padding);
  static void paint(QPainter &painter, const QRectF &shape, const QString &text, const QFont &font,
                    ThemedColor color, double fillOpacity, const QMarginsF &padding,
                    ColorScheme scheme);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString text_;
  QFont font_;
  ThemedColor color_;
  double fillOpacity_;
  QMarginsF padding_;
};

// A plan's price on one line: the price, " a month" (cut short first when the card is
// narrow), and the saving against Starter when there is one.
class CreditsPriceRow final : public QWidget {
public:
  explicit CreditsPriceRow(const MonthlyPlan &plan, QWidget *parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString price_;
  std::optional<QString> saving_;
};

// One monthly plan's card: name, "YOUR PLAN" on the current one (which also has the gold
// border), credits, price and saving, and the button at the bottom.
class CreditsPlanCard final : public QWidget {
public:
  explicit CreditsPlanCard(const MonthlyPlan &plan, QWidget *parent = nullptr);
  const MonthlyPlan &plan() const { return plan_; }
  VtoButton *button() const { return button_; }
  bool isCurrent() const { return current_; }
  void setCurrent(bool current);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  MonthlyPlan plan_;
  bool current_ = false;
  CreditsPill *yours_;
  VtoButton *button_;
};

// Where the selected segment shows. A new segment takes its place at once while a picture of
// the one before fades away over it along the glide curve; a segment that only changes its
// figures is replaced without a fade.
class CreditsSegment final : public QWidget {
public:
  explicit CreditsSegment(QWidget *parent = nullptr);
  QWidget *content() const { return content_; }
  // Shows `content` (taken over) in place of the segment before, which is deleted.
  void setContent(QWidget *content, bool fade);
  // The picture of the segment before is still fading.
  bool isFading() const;

private:
  QWidget *content_ = nullptr;
  QPointer<QWidget> fade_;
};

struct CreditsTab::PlansBody {
  QList<CreditsPlanCard *> cards;
  TextBlock *finePrint = nullptr;
  VtoButton *portal = nullptr;
  VtoButton *cancel = nullptr;
  VtoButton *keep = nullptr;
};

struct CreditsTab::UsageBody {
  CreditsFigure *used = nullptr;
  VtoTable<CreditEntry> *table = nullptr;
};

} // namespace vto
