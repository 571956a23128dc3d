/*
 * Builds a modal panel from a header, a scrolling body and an optional footer stacked in a
 * ModalColumn, and keeps its size, heading and keyboard focus. The constructor builds the parts
 * first, then applies the heading and the window, which gives the column its height limit. When
 * the content changes size, the body's event filter calls updateGeometry(), the panel gets a
 * layout request and layoutChanged() tells its owner to place it again. Tab is held inside the
 * panel by cycleFocusWithin().
 */
#include "overlays/host/ModalBox.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/AnimatedValue.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/ModalColumn.h"
#include "overlays/host/OverlayStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

// The natural height of `widget` at `width`, within its own bounds.
int naturalHeight(const QWidget *widget, int width) {
  // A negative height means the widget has no answer for this width, so its size hint is used
  // instead.
  int height = widget->hasHeightForWidth() ? widget->heightForWidth(width) : -1;
  if (height < 0) {
    height = widget->sizeHint().height();
  }
  height = std::max(height, widget->minimumSizeHint().height());
  // std::clamp needs its lower bound not above its upper one, so the minimum wins where a widget's
  // maximum is smaller.
  return std::clamp(height, widget->minimumHeight(),
                    std::max(widget->minimumHeight(), widget->maximumHeight()));
}

// The title: one line, cut in the middle when too long, cross-fading when its text changes.
class ModalTitle final : public QWidget {
public:
  explicit ModalTitle(const QString &text, QWidget *parent = nullptr)
      : QWidget(parent), text_(text), fade_(1) {
    fade_.setOwner(this);
    // Ignored lets the title take whatever width the row leaves, so a long one is elided instead
    // of pushing the panel wider.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAccessibleName(text_);
  }

  QString text() const { return text_; }

  void setText(const QString &text) {
    if (text == text_) {
      return;
    }
    // A change during a fade keeps only the text that was fading in; the older one is dropped at
    // once.
    previous_ = text_;
    text_ = text;
    setAccessibleName(text_);
    fade_.jumpTo(0);
    fade_.animateTo(1, Motion::resolved(Motion::glide(Motion::glideDuration), reduceMotion()));
    updateGeometry();
    update();
  }

  QSize sizeHint() const override {
    const QFontMetricsF metrics(style().font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(text_))), lineHeight());
  }
  QSize minimumSizeHint() const override { return QSize(0, lineHeight()); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // At 0.25 the old text is drawn at 0.75 and the new one at 0.25; at 1 only the new one is
    // drawn.
    const double shown = fade_.value();
    if (shown < 1) {
      draw(painter, previous_, 1 - shown);
    }
    draw(painter, text_, shown);
  }

private:
  static VtoTextStyle style() { return vtoText(Tokens::Typography::heading, Palette::textPrimary); }
  int lineHeight() const { return int(std::ceil(style().height())); }

  void draw(QPainter &painter, const QString &text, double opacity) const {
    const VtoTextStyle look = style();
    const QFont font = look.font();
    painter.save();
    painter.setOpacity(opacity);
    painter.setFont(font);
    painter.setPen(look.color->resolved(schemeFor(this)));
    const QString elided = QFontMetricsF(font).elidedText(text, Qt::ElideMiddle, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
    painter.restore();
  }

  QString text_;
  QString previous_;
  AnimatedValue fade_;
};

// The scrolling body: the content padded by the outset the column gives the scroll view, so
// the content is exactly as wide as the column. Its natural height is the content's.
class ModalBody final : public QScrollArea {
public:
  // The content goes into a padded holder, which the scroll area then owns; content_ turns null if
  // the content is deleted elsewhere, and the height is then 0.
  explicit ModalBody(QWidget *content, QWidget *parent = nullptr)
      : QScrollArea(parent), content_(content) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    const int outset = ModalColumn::bodyOutset;
    layout->setContentsMargins(outset, outset, outset, outset);
    layout->setSpacing(0);
    layout->addWidget(content);
    setWidget(holder);
    holder->setAutoFillBackground(false); // setWidget turns it on; the panel shows through
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    holder->installEventFilter(this);
  }

  bool hasHeightForWidth() const override { return true; }
  // Leaves the outset out: the column adds it around the slot it measured, and the holder's
  // margins take it up again.
  int heightForWidth(int width) const override {
    return content_ ? naturalHeight(content_, width) : 0;
  }
  QSize sizeHint() const override {
    return QSize(ModalColumn::openWidth, heightForWidth(ModalColumn::openWidth));
  }
  // Zero lets the body be made shorter than its content, which is when it scrolls.
  QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    // The content's size changed: the column measures the body again.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
      updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
  }

private:
  QPointer<QWidget> content_;
};

// Goes by input method support rather than by class, so different kinds of text field count,
// provided they are enabled and reachable by Tab.
bool takesTyping(const QWidget *widget) {
  return widget->testAttribute(Qt::WA_InputMethodEnabled) && widget->isEnabled() &&
         (widget->focusPolicy() & Qt::TabFocus) != 0;
}

// The widgets inside `scope` in the order Tab visits them.
QList<QWidget *> focusChainWithin(QWidget *scope) {
  QList<QWidget *> chain;
  // The focus chain is a ring through the whole window, so the walk ends on coming back to `scope`
  // and keeps only its descendants.
  for (QWidget *w = scope->nextInFocusChain(); w != nullptr && w != scope;
       w = w->nextInFocusChain()) {
    if (scope->isAncestorOf(w) && !chain.contains(w)) {
      chain.append(w);
    }
    if (chain.size() > 10000) {
      break; // a broken chain never loops forever
    }
  }
  return chain;
}

} // namespace

bool cycleFocusWithin(QWidget *scope, bool next) {
  QList<QWidget *> stops;
  for (QWidget *w : focusChainWithin(scope)) {
    // A widget with a focus proxy is skipped because focusing it lands on the proxy, and Tab could
    // then get stuck between the two.
    if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0 &&
        w->focusProxy() == nullptr) {
      stops.append(w);
    }
  }
  if (stops.isEmpty()) {
    return false;
  }
  QWidget *focused = scope->window()->focusWidget();
  const qsizetype at = stops.indexOf(focused);
  qsizetype target = 0;
  // Focus is outside the stops or nowhere: go in at the first one, or at the last when moving
  // back.
  if (at < 0) {
    target = next ? 0 : stops.size() - 1;
  } else {
    // Adding size - 1 steps back without a negative remainder: with three stops, back from 0 gives
    // (0 + 2) % 3 = 2, and forward from 2 gives 0.
    target = (at + (next ? 1 : stops.size() - 1)) % stops.size();
  }
  stops.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

ModalBox::ModalBox(const VtoModal &modal, const std::optional<ModalHeading> &heading, QSizeF window,
                   std::function<void()> dismiss, QWidget *parent)
    : QWidget(parent), id_(modal.id), modal_(modal), window_(window) {
  setObjectName(QStringLiteral("modal-panel"));
  setAttribute(Qt::WA_NoMousePropagation);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(false);

  column_ = new ModalColumn(0, spacing, this);
  const int pad = int(padding);
  column_->setContentsMargins(pad, pad, pad, pad);

  header_ = new QWidget;
  auto *row = new QHBoxLayout(header_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(Tokens::Space::s2));
  auto *words = new QVBoxLayout;
  words_ = words;
  words->setContentsMargins(0, 0, 0, 0);
  words->setSpacing(int(Tokens::Space::s1));
  title_ = new ModalTitle(modal.title);
  description_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textMuted),
                               true, Qt::AlignLeft | Qt::AlignTop);
  words->addWidget(title_);
  words->addWidget(description_);
  row->addLayout(words, 1);
  close_ = new VtoIconButton(QStringLiteral("Close"), QString(Icons::close), ButtonVariant::ghost,
                             ButtonSize::sm, false, TooltipPlacement::bottom);
  row->addWidget(close_, 0, Qt::AlignTop);
  connect(close_, &VtoIconButton::clicked, this, [dismiss = std::move(dismiss)] {
    if (dismiss) {
      dismiss();
    }
  });
  // ModalColumn takes the item at index 1 as the body, so header, body and footer must be added in
  // this order.
  column_->addWidget(header_);

  // Without content a blank widget stands in, so the body still exists and keeps its index.
  QWidget *content = modal.content() != nullptr ? modal.content() : new QWidget;
  body_ = new ModalBody(content);
  column_->addWidget(body_);

  if (QWidget *footer = modal.footer()) {
    footer_ = new QWidget;
    auto *room = new QVBoxLayout(footer_);
    room->setContentsMargins(0, int(Tokens::Space::s2), 0, 0);
    room->setSpacing(0);
    room->addWidget(footer);
    column_->addWidget(footer_);
  }

  setHeading(heading);
  setWindow(window);
}

// An asked width of 520 stays 520 in a window 1000 wide and becomes 368 in one 400 wide; in one 20
// wide it becomes 20.
double ModalBox::panelWidth(double askedWidth, double windowWidth) {
  const double asked = std::max(0.0, askedWidth);
  if (windowWidth < 2 * sideMargin) {
    return std::clamp(asked, 0.0, std::max(0.0, windowWidth));
  }
  return std::min(windowWidth - 2 * sideMargin, asked);
}

void ModalBox::setWindow(QSizeF window) {
  window_ = window;
  // The column's limit leaves out the panel's own padding: a window 800 high gives 800 - 80 - 56 =
  // 664.
  column_->setMaxHeight(window.height() - 2 * verticalMargin - 2 * padding);
}

QSize ModalBox::panelSize() const {
  const int width = int(std::lround(panelWidth(modal_.width, window_.width())));
  return QSize(width, heightForWidth(width));
}

// A given heading replaces both texts: when it has no description, the modal's own is not used in
// its place.
void ModalBox::setHeading(const std::optional<ModalHeading> &heading) {
  auto *title = static_cast<ModalTitle *>(title_);
  auto *description = static_cast<TextBlock *>(description_);
  title->setText(heading ? heading->title : modal_.title);
  const std::optional<QString> text = heading ? heading->description : modal_.description;
  description->setText(text.value_or(QString()));
  description->setVisible(text.has_value());
  // Measured again now, not on the next turn of the event loop.
  words_->invalidate();
  header_->layout()->invalidate();
  column_->invalidate();
}

QString ModalBox::shownTitle() const {
  return static_cast<ModalTitle *>(title_)->text();
}

std::optional<QString> ModalBox::shownDescription() const {
  // isHidden() reports only the explicit hide from setHeading(), so this also answers before the
  // panel is shown, when isVisible() would be false.
  if (description_->isHidden()) {
    return std::nullopt;
  }
  return static_cast<TextBlock *>(description_)->text();
}

QAbstractButton *ModalBox::defaultButton() const {
  return modal_.defaultButton();
}

QWidget *ModalBox::firstField() const {
  for (QWidget *w : focusChainWithin(body_)) {
    // Visibility is asked relative to the panel, so a field is found even before the panel is on
    // screen.
    if (takesTyping(w) && w->isVisibleTo(const_cast<ModalBox *>(this))) {
      return w;
    }
  }
  return nullptr;
}

void ModalBox::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
  painter.fillPath(shape, Palette::surfaceRaised.resolved(scheme));
  // The stroke is centred on its path, so the path is moved in by half a hairline to keep the
  // whole edge inside the widget; the radius shrinks by as much to follow the fill.
  const double half = Tokens::Size::hairline / 2;
  QPainterPath edge;
  edge.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), cornerRadius - half,
                      cornerRadius - half);
  painter.strokePath(edge, QPen(OverlayStyle::panelEdge.color(), Tokens::Size::hairline));
}

void ModalBox::mousePressEvent(QMouseEvent *event) {
  // A click on the panel's own surface is the panel's: it never reaches the backdrop.
  event->accept();
}

bool ModalBox::event(QEvent *event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::LayoutRequest) {
    emit layoutChanged();
  }
  return handled;
}

bool ModalBox::focusNextPrevChild(bool next) {
  // Tab stays inside the panel.
  cycleFocusWithin(this, next);
  // True even when nothing can take focus, so Qt does not go on to move it out of the panel.
  return true;
}

} // namespace vto
