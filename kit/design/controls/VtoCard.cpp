/*
 * Stacks an optional header over the caller's content in one column and paints the rounded fill
 * beneath them. The border is a separate child widget that follows the card's size and stays on
 * top of its siblings. The title and description setters store the new value, pass it to its text
 * block and then run `relayout`, which decides what is visible and where the padding goes.
 */
#include "design/controls/VtoCard.h"

#include "design/controls/CardSurface.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/Underlay.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QChildEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double headerGap = Tokens::Space::s5;
constexpr double titleGap = Tokens::Space::s1;

// Built on first use and then shared, so the fill, the border overlay and the shadow take the same
// radius and their corners line up.
const CardSurface &cardSurface() {
  static const CardSurface surface{Tokens::Radius::r2xl, Palette::surfaceCard,
                                   Palette::borderSubtle, true};
  return surface;
}

// The card's border lies over its content, as content may run to the card's edges.
class CardBorder final : public QWidget {
public:
  explicit CardBorder(QWidget *card) : QWidget(card) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The border is not in the card's layout, so nothing else would resize it; it watches the
    // card's events instead.
    card->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == parent()) {
      if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        setGeometry(parentWidget()->rect());
      } else if (event->type() == QEvent::ChildAdded) {
        // A new child is stacked above its older siblings and would cover the border. The event
        // arrives while the child is still being added, so the raise waits for the event loop.
        QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
      }
    }
    return QWidget::eventFilter(watched, event);
  }

  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlPaint::strokeInside(painter, rect(), cardSurface().radius,
                               resolved(cardSurface().border, this));
  }
};

} // namespace

// The text blocks read `title_` and `description_`, not the parameters, which have been moved from
// by then. `header_` must be declared before them because it is their parent. `content` may be
// null; otherwise adding it to the layout makes it a child of the card, which then owns it.
VtoCard::VtoCard(std::optional<QString> title, std::optional<QString> description, bool flush,
                 double padding, QWidget *content, QWidget *parent)
    : QWidget(parent), title_(std::move(title)), description_(std::move(description)),
      flush_(flush), padding_(padding), header_(new QWidget(this)),
      titleText_(new TextBlock(title_.value_or(QString()),
                               vtoText(Tokens::Typography::heading, Palette::textPrimary), true,
                               Qt::AlignLeft, header_)),
      descriptionText_(new TextBlock(description_.value_or(QString()),
                                     vtoText(Tokens::Typography::small, Palette::textMuted), true,
                                     Qt::AlignLeft, header_)),
      content_(content), layout_(new QVBoxLayout(this)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto *headerLayout = new QVBoxLayout(header_);
  headerLayout->setSpacing(int(titleGap));
  headerLayout->addWidget(titleText_);
  headerLayout->addWidget(descriptionText_);
  layout_->setSpacing(int(headerGap));
  layout_->addWidget(header_);
  // A card made taller than its column (a row of taller neighbours) gives the extra height to
  // content that grows, else leaves it below; the header and the gaps keep their sizes.
  const bool contentGrows =
      content_ != nullptr && (content_->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag);
  if (content_ != nullptr) {
    layout_->addWidget(content_, contentGrows ? 1 : 0);
  }
  if (!contentGrows) {
    layout_->addStretch(1);
  }
  // Created after the header and content so that it starts above them; the card owns it as its
  // parent.
  new CardBorder(this);
  // The card's solid fill hides the shadow beneath it.
  shadow_ = ControlPaint::castShadow(
      this, Tokens::Shadow::sm, [](const QSizeF &) { return cardSurface().radius; }, nullptr, true);
  relayout();
}

// Passing no value hides the title, while an empty string still counts as a title and keeps its
// row visible.
void VtoCard::setTitle(std::optional<QString> title) {
  title_ = std::move(title);
  titleText_->setText(title_.value_or(QString()));
  relayout();
}

void VtoCard::setDescription(std::optional<QString> description) {
  description_ = std::move(description);
  descriptionText_->setText(description_.value_or(QString()));
  relayout();
}

// Puts the padding on the column or on the header, not both. With padding 20, a normal card has
// column margins of 20 on all sides; a flush card has none there, and its header gets 20 on the
// left, top and right. Fractions of the padding are dropped.
void VtoCard::relayout() {
  const int p = int(padding_);
  layout_->setContentsMargins(flush_ ? QMargins() : QMargins(p, p, p, p));
  header_->layout()->setContentsMargins(flush_ ? QMargins(p, p, p, 0) : QMargins());
  titleText_->setVisible(title_.has_value());
  descriptionText_->setVisible(description_.has_value());
  // Hiding the whole header, not just its texts, also removes the gap under it, so the content
  // starts at the top.
  header_->setVisible(title_.has_value() || description_.has_value());
}

void VtoCard::setRedacted(bool redacted) {
  redacted_ = redacted;
  titleText_->setRedacted(redacted);
  descriptionText_->setRedacted(redacted);
}

void VtoCard::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  ControlPaint::fill(painter, rect(), cardSurface().radius,
                     resolved(cardSurface().background, this));
}

} // namespace vto
