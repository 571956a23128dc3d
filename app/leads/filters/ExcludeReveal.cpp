/*
 * Holds a link, a heading and a passing field in one layout, and swaps between the folded and the
 * open form according to the store. A click on the link does not open the box itself: it adds the
 * key to the store's shown set, and the box opens when the store's signal runs follow. Changes to
 * the search arrive by the same route. The open state is not kept separately; it is simply whether
 * a field exists.
 */
#include "leads/filters/ExcludeReveal.h"

#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/VtoControl.h"
#include "design/controls/VtoOverline.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/widgets/FadeOver.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr double excludeRevealLinkHeight = 24;
constexpr double excludeRevealIcon = 13;
constexpr double excludeRevealGap = 6;

QFont excludeRevealLinkFont() {
  return VtoType::inter(12, QFont::Medium);
}

// The folded form: the ban sign and the link text in the muted colour.
class ExcludeRevealLink final : public VtoControl {
public:
  ExcludeRevealLink(const QString &text, QWidget *parent) : VtoControl(parent), text_(text) {
    setText(text_);
    setAccessibleName(text_);
    setFixedHeight(int(excludeRevealLinkHeight));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }

  QSize sizeHint() const override {
    const double width = excludeRevealIcon + excludeRevealGap +
                         QFontMetricsF(excludeRevealLinkFont()).horizontalAdvance(text_);
    return QSize(int(std::ceil(width)), int(excludeRevealLinkHeight));
  }

protected:
  void controlStateChanged() override { update(); }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = resolved(Palette::textMuted, this);
    // Centred by height: 13 in a link 24 high leaves 5.5 above the icon.
    ControlPaint::icon(
        painter,
        QRectF(0, (height() - excludeRevealIcon) / 2, excludeRevealIcon, excludeRevealIcon),
        Icons::ban.toString(), color, 2);
    painter.setFont(excludeRevealLinkFont());
    painter.setPen(color);
    painter.drawText(QRectF(excludeRevealIcon + excludeRevealGap, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
  }

private:
  QString text_;
};

} // namespace

ExcludeReveal::ExcludeReveal(LeadsStore *store, const QString &key, const QString &label,
                             FieldMaker field, QWidget *parent)
    : QWidget(parent), store_(store), key_(key), label_(label), makeField_(std::move(field)),
      layout_(new QVBoxLayout(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(int(spacing));
  link_ = new ExcludeRevealLink(linkText(), this);
  layout_->addWidget(link_, 0, Qt::AlignLeft);
  heading_ = new VtoOverline(linkText(), this);
  heading_->hide();
  layout_->addWidget(heading_);
  connect(link_, &QAbstractButton::clicked, this, &ExcludeReveal::reveal);
  if (store_) {
    connect(store_, &LeadsStore::shownExcludesChanged, this, &ExcludeReveal::follow);
    connect(&store_->results(), &LeadResults::searchChanged, this, &ExcludeReveal::follow);
  }
  // The signals tell only of later changes, so this first call opens the box at once for a key
  // already shown or already in the search.
  follow();
}

QString ExcludeReveal::linkText() const {
  return QStringLiteral("Exclude ") + label_.toLower();
}

bool ExcludeReveal::wantsReveal() const {
  // Either reason is enough, so clearing the search does not fold a box whose key is still in the
  // shown set. With no store the answer is false and the link stays.
  return store_ && (store_->shownExcludes().contains(key_) ||
                    store_->results().search().values.contains(key_));
}

void ExcludeReveal::reveal() {
  if (store_) {
    // The store takes the whole set, so the key is added to a copy of the current one to keep the
    // other keys shown.
    QSet<QString> shown = store_->shownExcludes();
    shown.insert(key_);
    store_->setShownExcludes(shown);
  }
}

void ExcludeReveal::follow() {
  const bool wanted = wantsReveal();
  // The signals also come for changes that do not concern this key. Going on regardless would add
  // a second field beside the first when open, or use a null field when folded.
  if (wanted == isRevealed()) {
    return;
  }
  // The link and the box fade into one another, what leaves rising 4 points as it goes.
  FadeOver::start(this, parentWidget(), Motion::emphasized(0.22), QPoint(0, -4));
  if (wanted) {
    // Without a maker an empty widget takes the field's place, because a null field would read as
    // folded.
    field_ = makeField_ ? makeField_() : new QWidget;
    field_->setParent(this);
    layout_->addWidget(field_);
    // Giving a widget a new parent hides it, so it has to be shown explicitly.
    field_->show();
    layout_->setContentsMargins(int(padding), int(padding), int(padding), int(padding));
  } else {
    // Later: the fold may come from inside a signal of the field itself.
    field_->hide();
    field_->deleteLater();
    // Cleared now and not when the deferred deletion runs, so the state reads as folded at once
    // and a new opening builds its own field.
    field_ = nullptr;
    // The padding belongs to the tinted box; folded, the link sits flush with the edges.
    layout_->setContentsMargins(0, 0, 0, 0);
  }
  link_->setVisible(!wanted);
  heading_->setVisible(wanted);
  update();
}

void ExcludeReveal::paintEvent(QPaintEvent *) {
  // Folded, there is no box to fill, and the link paints itself.
  if (!isRevealed()) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(rect(), radius, radius);
  painter.fillPath(shape, resolved(Palette::dangerSoft.withOpacity(tint), this));
}

} // namespace vto
