/*
 * Shows one mail of a conversation as a card with its sender, a badge, the time, its text and, if
 * an earlier mail is quoted below, a toggle that unfolds the quote. The constructor splits the
 * text once and puts only a measuring placeholder in the layout. The real text view replaces it
 * when the card is first shown or textView() is called, and the quote's view is made on the first
 * unfolding. Badge, sender line and border colour are all worked out from the card's own message,
 * thread and draft.
 */
#include "inbox/MessageCard.h"

#include "api/Format.h"
#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoPill.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/widgets/MailText.h"
#include "overlays/widgets/MailTextView.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace vto {

namespace {

constexpr int messageCardPad = 16;
constexpr int messageCardSpacing = 8;
constexpr double messageCardRadius = 8;
constexpr double messageCardBarWidth = 3;
constexpr double messageCardBarRadius = 1.5;
constexpr double messageCardBarInset = 1;
constexpr double messageCardLineSpacing = 4;

// Spaces and tabs only: a carriage return left at a line's end stays part of the line.
QStringView messageCardTrimLine(QStringView line) {
  // A line of blanks only ends with start equal to end and gives an empty view.
  qsizetype start = 0;
  qsizetype end = line.size();
  while (start < end && (line[start] == u' ' || line[start] == u'\t')) {
    ++start;
  }
  while (end > start && (line[end - 1] == u' ' || line[end - 1] == u'\t')) {
    --end;
  }
  return line.mid(start, end - start);
}

// The "On" form needs both its start and its end on the same line: "On Monday we wrote:" begins a
// quote, "On Monday we met" does not.
bool messageCardStartsQuote(QStringView line) {
  const QStringView trimmed = messageCardTrimLine(line);
  return trimmed.startsWith(u'>') || (trimmed.startsWith(u"On ") && trimmed.endsWith(u"wrote:")) ||
         trimmed.startsWith(u"-----Original Message-----");
}

// The range [start, end) of `text` without white space or line breaks at either end.
std::pair<qsizetype, qsizetype> messageCardTrimmed(QStringView text, qsizetype start,
                                                   qsizetype end) {
  // Unlike the line version, this also drops line breaks: " hi\n" with the range 0 to 4 gives 1 to
  // 3.
  while (start < end && text[start].isSpace()) {
    ++start;
  }
  while (end > start && text[end - 1].isSpace()) {
    --end;
  }
  return {start, end};
}

// "Show quoted text": a plain caption in the muted colour, with the link pointer.
class MessageCardToggle final : public QAbstractButton {
public:
  explicit MessageCardToggle(QWidget *parent) : QAbstractButton(parent) {
    QFont f = VtoType::caption();
    f.setWeight(QFont::DemiBold);
    setFont(f);
    applyPointer(this, VtoCursor::link);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }

  void setTitle(const QString &title) {
    setText(title);
    setAccessibleName(title);
    // The size policy is fixed and the hint depends on the title, so the layout has to be told
    // when the title changes.
    updateGeometry();
    update();
  }

  QSize sizeHint() const override {
    // Every card of a conversation shows one of the same two titles: each is measured once.
    static QHash<QString, QSize> measured;
    // The font is part of the key, so a changed font is measured anew instead of getting an old
    // size.
    const QString key = font().key() + u'\n' + text();
    if (const auto found = measured.constFind(key); found != measured.constEnd()) {
      return *found;
    }
    const QFontMetricsF metrics(font());
    // Rounded up so that a fraction of a pixel isn't cut off: a text 101.3 wide gets 102 plus 2,
    // so 104.
    const QSize size(int(std::ceil(metrics.horizontalAdvance(text()))) + 2,
                     int(std::ceil(metrics.height())));
    // The table is shared by all toggles and stops growing at 64 entries; anything beyond that is
    // still measured, on each call.
    if (measured.size() < 64) {
      measured.insert(key, size);
    }
    return size;
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(resolved(Palette::textMuted, this));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
  }
};

// The mail's text until the card first shows: as tall as the text view will be, without the
// editor a view is made of. Most cards of a long conversation are placed long before they show.
class MessageCardTextSlot final : public QWidget {
public:
  MessageCardTextSlot(const VtoTextStyle &style, double lineSpacing, const MailText &text,
                      QWidget *parent)
      : QWidget(parent), height_(style, lineSpacing, text) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return height_.heightForWidth(width); }
  QSize sizeHint() const override {
    // The exact height is worked out only for a visible slot with a real width. Before that a
    // cheap guess will do, which spares measuring the text of cards that are not on show.
    if (isVisible() && width() > 1) {
      return QSize(width(), heightForWidth(width()));
    }
    return QSize(200, height_.guess());
  }
  // The zero minimum lets the layout make the slot narrower than its hint.
  QSize minimumSizeHint() const override { return QSize(0, 0); }

private:
  MailTextHeight height_;
};

} // namespace

MessageCard::MessageCard(InboxMessage message, InboxThread thread, std::optional<Draft> draft,
                         QWidget *parent)
    : QWidget(parent), message_(std::move(message)), thread_(std::move(thread)),
      draft_(std::move(draft)) {
  setAccessibleName(QStringLiteral("Message"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  // The layout must exist before the two setup calls, which fetch it through layout() and cast it
  // to this type. Their order puts the header above the text.
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(messageCardPad, messageCardPad, messageCardPad, messageCardPad);
  column->setSpacing(messageCardSpacing);
  setupHeader();
  setupText();
}

void MessageCard::setupHeader() {
  auto *column = static_cast<QVBoxLayout *>(layout());
  auto *header = new QHBoxLayout;
  header->setSpacing(12);
  header->setAlignment(Qt::AlignTop);
  auto *who = new QVBoxLayout;
  who->setSpacing(6);
  sender_ = new TextBlock(sender(), vtoText(Tokens::Typography::small, Palette::textMuted), false,
                          Qt::AlignLeft, this);
  // With its width hint ignored, a long address or subject can't widen the card; the time beside
  // it keeps its own width.
  sender_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  who->addWidget(sender_);
  const auto [word, tone] = badge();
  badge_ = new VtoPill(word, tone, this);
  who->addWidget(badge_, 0, Qt::AlignLeft);
  header->addLayout(who, 1);
  time_ = new TextBlock(timeText(), vtoText(Tokens::Typography::caption, Palette::textMuted), false,
                        Qt::AlignRight, this);
  time_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  header->addWidget(time_, 0, Qt::AlignTop);
  column->addLayout(header);
}

void MessageCard::setupText() {
  auto *column = static_cast<QVBoxLayout *>(layout());
  // The quote is looked for in the text as shown, which for a mail with only HTML is the
  // HTML's text.
  const MailText mail = MailText::of(message_.body, message_.html);
  // The ranges are positions in mail.text, so they must be applied to this same mail, not to the
  // message's raw body.
  const SplitRanges ranges = splitRanges(mail.text);
  shownText_ = mail.mid(ranges.textStart, ranges.textLength);
  // The text's view is made when the card first shows (or is asked for); until then the text
  // is only measured.
  textSlot_ = new MessageCardTextSlot(vtoText(Tokens::Typography::body, Palette::textPrimary),
                                      messageCardLineSpacing, shownText_, this);
  column->addWidget(textSlot_);
  // toggle_ then stays null, which setShowQuoted() takes as the sign that there is nothing to
  // unfold.
  if (!ranges.quoted) {
    return;
  }
  auto *toggle = new MessageCardToggle(this);
  toggle->setTitle(QStringLiteral("Show quoted text"));
  toggle_ = toggle;
  column->addWidget(toggle_, 0, Qt::AlignLeft);
  connect(toggle_, &QAbstractButton::clicked, this, [this] { setShowQuoted(!showQuoted_); });
  // The history's view is made when it is first unfolded: most quotes are never read.
  quotedText_ = mail.mid(ranges.quoted->first, ranges.quoted->second);
}

// Asking for the view makes it, even before the card has been shown. The const_cast is there
// because this changes the card behind a const accessor.
MailTextView *MessageCard::textView() const {
  if (text_ == nullptr) {
    const_cast<MessageCard *>(this)->makeTextView();
  }
  return text_;
}

void MessageCard::makeTextView() {
  text_ = new MailTextView(vtoText(Tokens::Typography::body, Palette::textPrimary),
                           messageCardLineSpacing, this);
  text_->setAccessibleName(QStringLiteral("Message text"));
  text_->setMailText(shownText_);
  // The view takes the slot's place in the column, so the toggle stays below it. replaceWidget()
  // returns the old layout item, which the caller must delete; the slot widget itself is not
  // deleted with it.
  if (QLayoutItem *item = layout()->replaceWidget(textSlot_, text_)) {
    delete item;
  }
  textSlot_->hide();
  // The slot is deleted from the event loop, since this can run in the middle of a show event.
  textSlot_->deleteLater();
  textSlot_ = nullptr;
  // Qt leaves a child hidden when it is added to a parent that is already visible, so it has to be
  // shown here.
  if (isVisible()) {
    text_->show();
  }
}

void MessageCard::showEvent(QShowEvent *event) {
  if (text_ == nullptr) {
    makeTextView();
  }
  QWidget::showEvent(event);
}

// The view starts hidden at the end of the column, below the toggle; setShowQuoted() decides how
// it appears.
void MessageCard::makeQuotedView() {
  quoted_ = new MailTextView(vtoText(Tokens::Typography::small, Palette::textMuted), 0, this);
  quoted_->setAccessibleName(QStringLiteral("Quoted text"));
  quoted_->setMailText(quotedText_);
  quoted_->hide();
  static_cast<QVBoxLayout *>(layout())->addWidget(quoted_);

  reveal_ = new QVariantAnimation(this);
  reveal_->setDuration(Motion::standard.msecs());
  reveal_->setEasingCurve(Motion::standard.easing());
  // The quote unfolds by raising its maximum height step by step. Once finished, the limit is
  // lifted, so the text can grow taller when the card becomes narrower.
  connect(reveal_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
    quoted_->setMaximumHeight(int(std::lround(value.toDouble())));
  });
  connect(reveal_, &QVariantAnimation::finished, this,
          [this] { quoted_->setMaximumHeight(QWIDGETSIZE_MAX); });
}

// Does nothing for a mail without a quote or when the state is already the one asked for.
void MessageCard::setShowQuoted(bool show) {
  if (toggle_ == nullptr || show == showQuoted_) {
    return;
  }
  showQuoted_ = show;
  // The cast holds because setupText() makes toggle_ as a MessageCardToggle.
  static_cast<MessageCardToggle *>(toggle_)->setTitle(show ? QStringLiteral("Hide quoted text")
                                                           : QStringLiteral("Show quoted text"));
  if (quoted_ == nullptr) {
    makeQuotedView();
  }
  // The quote opens over 0.16 s by its height; folding hides it at once, so what is shown
  // never lags behind the toggle.
  reveal_->stop();
  if (!show) {
    quoted_->hide();
    // An animation stopped midway doesn't emit finished, so the height limit it left behind must
    // be lifted here.
    quoted_->setMaximumHeight(QWIDGETSIZE_MAX);
    return;
  }
  // No limit is in force here: the view is either new or was reset when it was folded, so it opens
  // at full height.
  if (reduceMotion()) {
    quoted_->show();
    return;
  }
  const int width = quoted_->width() > 1 ? quoted_->width() : textView()->width();
  // Set before show(), so the quote doesn't appear at full height before the animation begins.
  quoted_->setMaximumHeight(0);
  quoted_->show();
  reveal_->setStartValue(0.0);
  // For a quote 240 high at this width the limit runs from 0 to 240. The width asked for is at
  // least 1.
  reveal_->setEndValue(double(quoted_->heightForWidth(std::max(1, width))));
  reveal_->start();
}

QSize MessageCard::sizeHint() const {
  return mailSizeHint(*this);
}

bool MessageCard::isSent() const {
  return message_.direction == QLatin1String("out");
}

// A send whose outcome is "unknown" is presented as failed too.
bool MessageCard::isFailed() const {
  return message_.state == QLatin1String("failed") || message_.state == QLatin1String("unknown");
}

// The first match wins, so the order matters. Failure outranks whatever the draft says, and the
// draft's kind is tested before its source: a follow-up written by "human" is still labelled a
// follow-up. Without a draft a sent mail gets the plain outbound label.
std::pair<QString, BadgeTone> MessageCard::badge() const {
  if (!isSent()) {
    if (message_.kind == QLatin1String("bounce")) {
      return {QStringLiteral("Bounce"), BadgeTone::danger};
    }
    if (message_.kind == QLatin1String("auto_reply")) {
      return {QStringLiteral("Auto-reply"), BadgeTone::neutral};
    }
    return {QStringLiteral("Inbound reply"), BadgeTone::neutral};
  }
  if (isFailed()) {
    return {QStringLiteral("Failed"), BadgeTone::danger};
  }
  if (!draft_) {
    return {QStringLiteral("Outbound reply"), BadgeTone::info};
  }
  if (draft_->kind == QLatin1String("followup")) {
    // A follow-up with step 2 reads "AI follow-up #2"; one without a step counts as the first.
    return {QStringLiteral("AI follow-up #") + QString::number(draft_->step.value_or(1)),
            BadgeTone::brand};
  }
  if (draft_->kind == QLatin1String("forward")) {
    return {QStringLiteral("Forwarded"), BadgeTone::neutral};
  }
  if (draft_->source == QLatin1String("human")) {
    return {QStringLiteral("Manual reply"), BadgeTone::success};
  }
  if (draft_->edited.value_or(false)) {
    return {QStringLiteral("AI reply (edited)"), BadgeTone::info};
  }
  return {QStringLiteral("AI reply"), BadgeTone::info};
}

// Sent mail shows the address and subject, taken from the thread where the message has none.
// Received mail shows name and address, then whichever of the two exists, then the thread's
// display name; an empty name counts as missing.
QString MessageCard::sender() const {
  if (isSent()) {
    return message_.fromAddress.value_or(thread_.mailboxAddress) + QStringLiteral(" \u00B7 ") +
           message_.subject.value_or(thread_.subject);
  }
  if (message_.fromName && !message_.fromName->isEmpty()) {
    if (message_.fromAddress) {
      return *message_.fromName + QStringLiteral(" <") + *message_.fromAddress + u'>';
    }
    return *message_.fromName;
  }
  if (message_.fromAddress) {
    return *message_.fromAddress;
  }
  return thread_.displayName();
}

QString MessageCard::timeText() const {
  return Format::when(message_.at);
}

// Goes line by line to the first that starts a quote; from there to the end all is history, even
// the sender's own lines further down. Both results are a start and a length. For "Hi\n\nOn Monday
// we wrote:\n> Yes" the quote starts at 4, so the text is 0 with length 2 and the quote is 4 with
// length 25.
MessageCard::SplitRanges MessageCard::splitRanges(QStringView body) {
  const auto whole = messageCardTrimmed(body, 0, body.size());
  // The result when no split is made: the whole trimmed body, without a quote.
  SplitRanges out{whole.first, whole.second - whole.first, std::nullopt};
  qsizetype lineStart = 0;
  // The bound includes the body's size, so an empty last line gets its turn; lineStart then passes
  // the size and the loop ends, also for an empty body.
  while (lineStart <= body.size()) {
    qsizetype lineEnd = body.indexOf(u'\n', lineStart);
    if (lineEnd < 0) {
      lineEnd = body.size();
    }
    if (messageCardStartsQuote(body.mid(lineStart, lineEnd - lineStart))) {
      // A mail that opens with a quote has no text of its own above it, so all of it is shown.
      if (lineStart == 0) {
        return out;
      }
      const auto before = messageCardTrimmed(body, 0, lineStart - 1);
      const auto after = messageCardTrimmed(body, lineStart, body.size());
      // If only blank lines come before the quote, splitting would leave the card without visible
      // text, so the mail stays whole.
      if (before.second > before.first && after.second > after.first) {
        return {before.first, before.second - before.first,
                std::pair(after.first, after.second - after.first)};
      }
      return out;
    }
    lineStart = lineEnd + 1;
  }
  return out;
}

// The same split as splitRanges(), returned as strings rather than positions.
MessageCard::Split MessageCard::splitQuoted(const QString &body) {
  const SplitRanges ranges = splitRanges(body);
  Split out{body.mid(ranges.textStart, ranges.textLength), std::nullopt};
  if (ranges.quoted) {
    out.quoted = body.mid(ranges.quoted->first, ranges.quoted->second);
  }
  return out;
}

void MessageCard::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card(rect());
  ControlPaint::fill(painter, card, messageCardRadius, Palette::surfaceCard.resolved(scheme));
  ControlPaint::strokeInside(
      painter, card, messageCardRadius,
      (isFailed() ? Palette::danger : Palette::borderSubtle).resolved(scheme), 1);
  if (isSent()) {
    // Drawn after the border, so it covers the left edge. On a card 100 high the bar starts at 1
    // and is 98 high, leaving one pixel free at the top and the bottom.
    ControlPaint::fill(painter,
                       QRectF(card.left(), card.top() + messageCardBarInset, messageCardBarWidth,
                              card.height() - 2 * messageCardBarInset),
                       messageCardBarRadius, Palette::brand.resolved(scheme));
  }
}

} // namespace vto
