/*
 * Swaps the filter column and the rail inside one card and fades the old view out over the new.
 * follow is the single place where a view is made: it runs once from the constructor and again on
 * railedChanged, takes a picture of the old view, discards it, builds the other one and refits the
 * card. Only one view exists as the current one, so column and rail are casts of the same pointer
 * and one of them gives null.
 */
#include "leads/filters/LeadsFilterPanel.h"

#include "leads/filters/FilterColumn.h"
#include "leads/filters/FilterRail.h"
#include "leads/filters/KeywordCommits.h"

#include "leads/LeadsStore.h"

#include "design/controls/CardSurface.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/Snapshot.h"
#include "overlays/widgets/Tween.h"

#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace vto {

// The picture of the view going away, drawn over the new one while it fades out.
class LeadsFilterPanel::Fade final : public QWidget {
public:
  explicit Fade(QWidget *parent) : QWidget(parent) {
    // Lets clicks through to the new view while the old picture is still fading above it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    tween_.setOwner(this);
    hide();
  }

  void start(QPixmap shot) {
    shot_ = std::move(shot);
    tween_.start(
        Motion::resolved(Motion::emphasized(LeadsFilterPanel::fadeSeconds), reduceMotion()));
    // Takes the larger width and the larger height of card and picture: 60 by 300 and 280 by 200
    // give 280 by 300. The picture's size is in device-independent units, so a high-density shot
    // is not counted at its pixel size.
    setGeometry(QRect(QPoint(0, 0),
                      parentWidget()->size().expandedTo(shot_.deviceIndependentSize().toSize())));
    show();
    raise();
    update();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    const double gone = tween_.value();
    if (gone >= 1 || shot_.isNull()) {
      shot_ = QPixmap();
      // Queued, because hiding the widget directly would change its visibility in the middle of
      // its own paint. The picture is released at once.
      QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
      return;
    }
    QPainter painter(this);
    painter.setOpacity(1 - gone);
    painter.drawPixmap(QPointF(0, 0), shot_);
  }

private:
  QPixmap shot_;
  Tween tween_;
};

LeadsFilterPanel::LeadsFilterPanel(LeadsStore *store, QWidget *parent)
    : QWidget(parent), store_(store), commits_(new KeywordCommits(store, this)) {
  setObjectName(QStringLiteral("leadsFilterPanel"));
  // The panel takes the slot's whole height; the card inside sits at its top.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  card_ = new QWidget(this);
  auto *inside = new QVBoxLayout(card_);
  inside->setContentsMargins(0, 0, 0, 0);
  inside->setSpacing(0);
  vtoCardSurface(card_, CardSurface{cardRadius, Palette::surfaceCard, Palette::borderSubtle, true});
  // Has to exist before follow runs, which raises it at the end.
  fade_ = new Fade(card_);
  if (store_) {
    connect(store_, &LeadsStore::railedChanged, this, &LeadsFilterPanel::follow);
  }
  railed_ = store_ && store_->railed();
  follow();
}

LeadsFilterPanel::~LeadsFilterPanel() = default;

FilterColumn *LeadsFilterPanel::column() const {
  return qobject_cast<FilterColumn *>(shown_.data());
}

FilterRail *LeadsFilterPanel::rail() const {
  return qobject_cast<FilterRail *>(shown_.data());
}

void LeadsFilterPanel::clearAll() {
  commits_->cancelAll();
  if (store_) {
    store_->clearFilters();
  }
}

QSize LeadsFilterPanel::sizeHint() const {
  return card_->sizeHint();
}

void LeadsFilterPanel::follow() {
  const bool railed = store_ && store_->railed();
  // The first call gets past this although railed_ is already set, because no view exists yet.
  // Later calls stop here when the state has not changed.
  if (shown_ && railed == railed_) {
    return;
  }
  railed_ = railed;
  if (shown_) {
    if (isVisible()) {
      // The picture must be taken before the old view is hidden. A panel that is not on screen
      // swaps without a fade.
      fade_->start(snapshotOf(shown_));
    }
    shown_->hide();
    // Deferred, so a signal that started inside the old view can finish before the view is
    // destroyed.
    shown_->deleteLater();
  }
  const auto clear = [this] { clearAll(); };
  auto *outer = static_cast<QVBoxLayout *>(layout());
  // Stretch and alignment are fixed when a widget is added, so the card is taken out and added
  // again: top-aligned for the rail, stretched for the column.
  outer->removeWidget(card_);
  if (railed_) {
    shown_ = new FilterRail(store_, clear, card_);
    setFixedWidth(int(FilterRail::railWidth));
    // As tall as its buttons, shorter (scrolling) when the window is.
    card_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
    outer->addWidget(card_, 0, Qt::AlignTop);
  } else {
    shown_ = new FilterColumn(store_, commits_, clear, card_);
    setFixedWidth(int(FilterColumn::columnWidth));
    card_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    outer->addWidget(card_, 1);
  }
  card_->layout()->addWidget(shown_);
  shown_->show();
  // The new view was added to the card after the fade and would cover it, so the fade goes back on
  // top.
  fade_->raise();
  updateGeometry();
}

} // namespace vto
