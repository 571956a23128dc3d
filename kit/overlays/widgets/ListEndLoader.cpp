/*
 * Hosts one comet in a row of fixed height and passes the loading state straight to it. The comet
 * holds that state, so the row keeps no flag of its own that could disagree.
 */
#include "overlays/widgets/ListEndLoader.h"

#include "design/foundation/Palette.h"
#include "overlays/widgets/ListEnd.h"
#include "overlays/widgets/LoadingComet.h"

namespace vto {

namespace {
constexpr double cometSize = 20;
} // namespace

ListEndLoader::ListEndLoader(bool loading, QWidget *parent)
    : QWidget(parent), comet_(new LoadingComet(cometSize, Palette::brandText, this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(int(ListEnd::height));
  // The comet is not on screen yet, so this just records the state; its animations start when it
  // is shown.
  comet_->setShown(loading);
}

bool ListEndLoader::isLoading() const {
  return comet_->isShown();
}

void ListEndLoader::setLoading(bool loading) {
  comet_->setShown(loading);
}

QSize ListEndLoader::sizeHint() const {
  return QSize(int(cometSize), int(ListEnd::height));
}

void ListEndLoader::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The comet keeps its own size whatever the row's width; only its position follows.
  QRect frame(QPoint(0, 0), comet_->sizeHint());
  frame.moveCenter(rect().center());
  comet_->setGeometry(frame);
}

} // namespace vto
