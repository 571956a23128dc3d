/*
 * Builds and lays out the frame around a page: a header of fixed height over content that either
 * scrolls in the frame or fills the rest. The constructor only creates the parts; positions come
 * from `resizeEvent`, which sizes the header, has `layoutHeader` divide it, and then places the
 * body. `layoutHeader` runs again when the title or the size of the actions changes, and leaves
 * the title's rectangle in the header for painting. `Stack` is a separate column that keeps its
 * sections at the top.
 */
#include "shell/PageView.h"

#include "design/controls/ScrollIndicator.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/menus/TooltipModifier.h"
#include "tables/layouts/TitleBarZone.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

const VtoTextStyle &titleStyle() {
  static const VtoTextStyle style = vtoText(Tokens::Typography::title, Palette::textPrimary);
  return style;
}

// The info icon after the title; it explains the page in a tooltip below it.
class InfoIcon final : public QWidget {
public:
  // The icon is only painted, so the accessible name is what gives its text to assistive tools.
  InfoIcon(const QString &text, QWidget *parent) : QWidget(parent) {
    setFixedSize(int(PageView::infoSize), int(PageView::infoSize));
    setAccessibleName(text);
    vtoTooltip(this, text, TooltipPlacement::bottom);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Icon(Icons::info, PageView::infoSize, 2)
        .paint(painter, rect(), resolved(Palette::textMuted, this));
  }
};

// The body of a scrolling frame: the content with its insets, as wide as the view.
class ScrollBody final : public QWidget {
public:
  ScrollBody(QWidget *content, QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    const int inset = int(PageView::inset);
    // No inset at the top, because the content starts right under the header.
    layout->setContentsMargins(inset, 0, inset, inset);
    layout->setSpacing(0);
    if (content != nullptr) {
      layout->addWidget(content, 0, Qt::AlignTop);
    }
    // Takes up the spare height when the content is shorter than the view.
    layout->addStretch(1);
    setAttribute(Qt::WA_TranslucentBackground);
  }
};

} // namespace

// The header row: the title, the info icon and the actions over the window's drag area.
class PageView::Header final : public QWidget {
public:
  // The drag zone is the first child, so the info icon and the actions, added later, lie above it
  // and get the mouse first.
  explicit Header(PageView *page) : QWidget(page), page_(page) { zone_ = new TitleBarZone(this); }

  TitleBarZone *zone() const { return zone_; }
  // Written by `layoutHeader` in header coordinates and read when painting; it is empty until the
  // first layout.
  QRectF titleRect;

protected:
  void resizeEvent(QResizeEvent *) override { zone_->setGeometry(rect()); }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    titleStyle().draw(painter, titleRect, page_->title(), schemeFor(this),
                      Qt::AlignLeft | Qt::AlignVCenter);
  }

private:
  PageView *page_;
  TitleBarZone *zone_ = nullptr;
};

PageView::PageView(QString title, QWidget *actions, QWidget *content, bool scrolls,
                   std::optional<QString> info, QWidget *parent)
    : QWidget(parent), title_(std::move(title)), info_(std::move(info)), scrolls_(scrolls) {
  setAccessibleName(title_);
  setupBody(content);
  setupHeader(actions);
}

PageView::~PageView() = default;

void PageView::setTitle(const QString &title) {
  if (title_ == title) {
    return;
  }
  title_ = title;
  setAccessibleName(title_);
  layoutHeader();
}

// The event is only observed and goes on to the actions widget, whose own layout still needs it.
bool PageView::eventFilter(QObject *watched, QEvent *event) {
  if (watched == actions_ && event->type() == QEvent::LayoutRequest) {
    layoutHeader();
  }
  return QWidget::eventFilter(watched, event);
}

QWidget *PageView::header() const {
  return header_;
}

TitleBarZone *PageView::titleBarZone() const {
  return header_->zone();
}

QRectF PageView::titleRect() const {
  return header_->titleRect;
}

// Cuts the text with the title's font and the width from the last layout, so the answer is
// meaningful only after the frame has been sized.
QString PageView::shownTitle() const {
  const QFontMetricsF metrics(titleStyle().font());
  return metrics.elidedText(title_, Qt::ElideRight, titleRect().width());
}

void PageView::setupHeader(QWidget *actions) {
  header_ = new Header(this);
  if (info_) {
    infoIcon_ = new InfoIcon(*info_, header_);
  }
  if (actions != nullptr) {
    // The given widget is wrapped, and `actions()` returns this wrapper. Its layout turns a change
    // in the controls into a new size hint and a layout request, which the event filter below
    // picks up.
    actions_ = new QWidget(header_);
    auto *row = new QHBoxLayout(actions_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(actionSpacing));
    row->addWidget(actions, 0, Qt::AlignVCenter);
    actions_->installEventFilter(this);
  }
  // Above the body: what the header shows beyond itself covers the content.
  header_->raise();
}

void PageView::setupBody(QWidget *content) {
  content_ = content;
  if (scrolls_) {
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->viewport()->setAutoFillBackground(false);
    scrollArea_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    useThinScrollBars(scrollArea_);
    auto *body = new ScrollBody(content, scrollArea_);
    scrollArea_->setWidget(body);
    // Must follow `setWidget`, which turns background filling on for the widget it is given.
    body->setAutoFillBackground(false);
  } else if (content_ != nullptr) {
    content_->setParent(this);
  }
}

// Works from the right edge inwards. With a width of 800 and actions of 200 by 32, the actions
// start at 576 and `right` becomes 560. With an info icon the title may then take 560 - 24 - 23 =
// 513; a title 120 wide keeps its 120 and the icon goes to x 152.
void PageView::layoutHeader() {
  const double width = header_->width();
  double right = width - inset;
  if (actions_ != nullptr) {
    const QSize hint = actions_->sizeHint();
    const double h = std::min<double>(hint.height(), headerHeight);
    actions_->setGeometry(QRect(int(std::round(right - hint.width())),
                                int(std::round((headerHeight - h) / 2)), hint.width(), int(h)));
    right -= hint.width() + headerSpacing;
  }
  // The info icon sits 8 after the title, and the title gives up room before the icon does.
  const double iconRoom = infoIcon_ != nullptr ? infoGap + infoSize : 0;
  const double natural = titleStyle().measure(title_).width();
  // The outer limit keeps the width at zero when the actions leave no room.
  const double titleWidth = std::max(0.0, std::min(natural, right - inset - iconRoom));
  header_->titleRect = QRectF(inset, 0, titleWidth, headerHeight);
  if (infoIcon_ != nullptr) {
    infoIcon_->move(int(std::round(inset + titleWidth + infoGap)),
                    int(std::round((headerHeight - infoSize) / 2)));
  }
  // The title is painted by the header and is no widget of its own, so a new rectangle or text
  // shows only after a repaint.
  header_->update();
}

void PageView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // Comes before `layoutHeader`, which reads the header's width.
  header_->setGeometry(0, 0, width(), int(headerHeight));
  layoutHeader();
  const int top = int(headerHeight);
  if (scrollArea_ != nullptr) {
    // The scroll area spans the full width, so its bar runs along the frame's edge; `ScrollBody`
    // adds the insets inside it.
    scrollArea_->setGeometry(0, top, width(), std::max(0, height() - top));
  } else if (content_ != nullptr) {
    const int in = int(inset);
    // In a frame of 800 by 600 the content gets 752 by 512, placed at 24, 64. Sizes stop at zero
    // in a very small frame.
    content_->setGeometry(in, top, std::max(0, width() - 2 * in), std::max(0, height() - top - in));
  }
}

// ---- Stack ---------------------------------------------------------------------------

Stack::Stack(QWidget *parent) : QWidget(parent) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  // The sections keep to the top however tall the column is.
  column->addStretch(1);
}

void Stack::add(QWidget *section) {
  auto *column = static_cast<QVBoxLayout *>(layout());
  // The last item is the stretch from the constructor, so a section goes in just before it: the
  // first at index 0, the second at 1.
  column->insertWidget(column->count() - 1, section);
}

} // namespace vto
