#include "inbox/drafts/DraftsHistoryRow.h"

#include "inbox/drafts/DraftWords.h"

#include "api/Format.h"
#include "design/controls/CardSurface.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr int draftsHistoryRowAvatar = 32;
constexpr double draftsHistoryRowNameGap = 2;
constexpr double draftsHistoryRowLineSpacing = 4;
constexpr int draftsHistoryRowTextHint = 320;
constexpr double draftsHistoryRowIcon = 14;
constexpr double draftsHistoryRowStroke = 1.75;
constexpr double draftsHistoryRowBlockRadius = 8;
// The preview shows one line of the body, cut with an ellipsis: more characters than fit on
// the widest row are never measured.
constexpr qsizetype draftsHistoryRowPreviewLength = 300;

QString draftsHistoryRowPreview(const QString &body) {
  QString preview = historyPreview(body);
  if (preview.size() > draftsHistoryRowPreviewLength) {
    qsizetype cut = draftsHistoryRowPreviewLength;
    // Never between the halves of a character outside the basic plane.
    if (preview.at(cut - 1).isHighSurrogate()) {
      --cut;
    }
    preview.truncate(cut);
  }
  return preview;
}
// Opening and closing a row, its chevron's turn and its details' height, take this long.
constexpr double draftsHistoryRowTurn = 0.2;

// A small icon in one colour.
class DraftsHistoryRowIcon final : public QWidget {
public:
  DraftsHistoryRowIcon(const QString &icon, ThemedColor color, QWidget *parent)
      : QWidget(parent), icon_(icon), color_(color) {
    setFixedSize(int(draftsHistoryRowIcon), int(draftsHistoryRowIcon));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Icon(icon_, draftsHistoryRowIcon, draftsHistoryRowStroke)
        .paint(painter, QRectF(rect()), color_.resolved(schemeFor(this)));
  }

private:
  QString icon_;
  ThemedColor color_;
};

// The summary line, painted in one piece (a long history holds many): the contact's initials on
// a round tint, the name over a one-line preview, the badges, the time and the chevron, which
// turns with the row's motion. The whole line is the button.
class DraftsHistoryRowSummary final : public VtoControl {
public:
  struct Face {
    QString initials;
    QString name;
    QString preview;
    // Shown while the row is closed, before the other badges.
    std::optional<QString> reason;
    QStringList badges;
    QString time;
  };

  DraftsHistoryRowSummary(Face face, QWidget *parent) : VtoControl(parent), face_(std::move(face)) {
    turn_.setOwner(this);
    // Its preferred width is the whole preview on one line; it takes the row's width instead,
    // and the preview is cut to fit.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }

  const Face &face() const { return face_; }
  bool showsReason() const { return face_.reason && !open_; }

  void setOpen(bool open, bool animated) {
    open_ = open;
    if (animated && isVisible()) {
      turn_.animateTo(
          open ? 1 : 0,
          Motion::resolved(Animation{draftsHistoryRowTurn, Motion::easeOut}, reduceMotion()));
    } else {
      turn_.jumpTo(open ? 1 : 0);
    }
    update();
  }

  QSize sizeHint() const override {
    const double names = nameStyle().height() + draftsHistoryRowNameGap + previewStyle().height();
    const double pad = Tokens::Space::s3;
    return QSize(0, int(std::ceil(std::max(double(draftsHistoryRowAvatar), names) + 2 * pad)));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = schemeFor(this);
    const double pad = Tokens::Space::s3;
    const QRectF area = QRectF(rect()).adjusted(pad, pad, -pad, -pad);
    const double middle = area.center().y();

    const QRectF avatar(area.left(), middle - draftsHistoryRowAvatar / 2.0, draftsHistoryRowAvatar,
                        draftsHistoryRowAvatar);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::brandSoft.resolved(scheme));
    painter.drawEllipse(avatar);
    vtoText(Tokens::Typography::caption, Palette::textPrimary)
        .draw(painter, avatar, face_.initials, scheme, Qt::AlignCenter);

    // From the right: the chevron, the time, then the badges.
    const QRectF chevron(area.right() - draftsHistoryRowIcon, middle - draftsHistoryRowIcon / 2,
                         draftsHistoryRowIcon, draftsHistoryRowIcon);
    painter.save();
    painter.translate(chevron.center());
    painter.rotate(180 * turn_.value());
    painter.translate(-chevron.center());
    Icon(QString(Icons::chevronDown), draftsHistoryRowIcon, draftsHistoryRowStroke)
        .paint(painter, chevron, Palette::textMuted.resolved(scheme));
    painter.restore();
    const VtoTextStyle time = timeStyle();
    const double timeWidth = std::ceil(time.measure(face_.time).width());
    double right = chevron.left() - pad;
    time.draw(painter, QRectF(right - timeWidth, area.top(), timeWidth, area.height()), face_.time,
              scheme, Qt::AlignRight | Qt::AlignVCenter);
    right -= timeWidth;
    QStringList badges = face_.badges;
    if (showsReason()) {
      badges.prepend(*face_.reason);
    }
    for (qsizetype i = badges.size() - 1; i >= 0; --i) {
      const QSizeF size = VtoBadge::plainSize(badges[i]);
      right -= pad + size.width();
      VtoBadge::paintPlain(painter, QRectF(QPointF(right, middle - size.height() / 2), size),
                           badges[i], BadgeTone::neutral, this);
    }

    // The name over the preview, with at least the flexible space before the badges.
    const double left = avatar.right() + pad;
    const double width = std::max(0.0, right - 2 * pad - left);
    const double names = nameStyle().height() + draftsHistoryRowNameGap + previewStyle().height();
    const double top = middle - names / 2;
    nameStyle().draw(painter, QRectF(left, top, width, nameStyle().height()), face_.name, scheme,
                     Qt::AlignLeft | Qt::AlignVCenter);
    previewStyle().draw(painter,
                        QRectF(left, top + nameStyle().height() + draftsHistoryRowNameGap, width,
                               previewStyle().height()),
                        face_.preview, scheme, Qt::AlignLeft | Qt::AlignVCenter);
  }

private:
  static VtoTextStyle nameStyle() {
    return vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary);
  }
  static VtoTextStyle previewStyle() {
    return vtoText(Tokens::Typography::small, Palette::textMuted);
  }
  static VtoTextStyle timeStyle() {
    return vtoText(Tokens::Typography::caption, Palette::textMuted);
  }

  Face face_;
  bool open_ = false;
  AnimatedValue turn_{0};
};

// A long plain text wrapped at word boundaries with 4 points between its lines, laid out once per
// width: the layout that measured its height is the one painted, so a long draft is shaped once
// when its row opens.
class DraftsHistoryRowText final : public QWidget {
public:
  DraftsHistoryRowText(const QString &text, QWidget *parent) : QWidget(parent) {
    QString laid = text;
    // A text layout breaks lines only at the Unicode line separator.
    laid.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout_.setText(laid);
    // A draft is mail: long running text laid out, as the conversation's, without shaping
    // where its script reads as well without (kerning and ligatures are most of the cost).
    QFont font = style().font();
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    layout_.setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_.setTextOption(option);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
  }

  bool hasHeightForWidth() const override { return true; }
  // Layouts ask for a few widths again and again; each is measured once.
  int heightForWidth(int width) const override {
    if (const auto known = heights_.constFind(width); known != heights_.cend()) {
      return *known;
    }
    layOut(width);
    heights_.insert(width, height_);
    return height_;
  }
  // Its width comes from the row, and blocks side by side share it evenly; its height, from
  // the width it is given.
  QSize sizeHint() const override {
    return QSize(draftsHistoryRowTextHint, int(std::ceil(style().height())));
  }
  QSize minimumSizeHint() const override { return QSize(0, int(std::ceil(style().height()))); }

protected:
  void paintEvent(QPaintEvent *event) override {
    layOut(width());
    QPainter painter(this);
    painter.setPen(Palette::textPrimary.resolved(schemeFor(this)));
    layout_.draw(&painter, QPointF(0, 0), {}, event->rect());
  }

private:
  static VtoTextStyle style() { return vtoText(Tokens::Typography::body, Palette::textPrimary); }

  void layOut(int width) const {
    if (width == width_) {
      return;
    }
    width_ = width;
    layout_.beginLayout();
    double y = 0;
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
      line.setLineWidth(std::max(0, width));
      line.setPosition(QPointF(0, y));
      y += line.height() + draftsHistoryRowLineSpacing;
    }
    layout_.endLayout();
    const double lines = layout_.lineCount() > 0 ? y - draftsHistoryRowLineSpacing : 0;
    height_ = int(std::ceil(std::max(lines, style().height())));
  }

  mutable QTextLayout layout_;
  // The width the layout holds now, and its height.
  mutable int width_ = -1;
  mutable int height_ = 0;
  mutable QHash<int, int> heights_;
};

// A titled (or untitled) text on a soft rounded background, selectable, as tall as its text.
class DraftsHistoryRowBlock final : public QWidget {
public:
  DraftsHistoryRowBlock(const QString &title, const QString &text, QWidget *parent)
      : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    const int pad = int(Tokens::Space::s3);
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(int(Tokens::Space::s2));
    if (!title.isEmpty()) {
      column->addWidget(new TextBlock(title,
                                      vtoText(Tokens::Typography::caption, Palette::textMuted),
                                      false, Qt::AlignLeft, this));
    }
    column->addWidget(new DraftsHistoryRowText(text, this));
    column->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }

  // The layout's own hint: Qt's default would ask for the height at the hint's width, laying
  // the whole text out at a width it never takes. Its height comes from the width it is given.
  QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Palette::surfaceAlt.resolved(schemeFor(this));
    fill.setAlphaF(fill.alphaF() * 0.6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), draftsHistoryRowBlockRadius,
                            draftsHistoryRowBlockRadius);
  }
};

} // namespace

// Shows the open row's details at a share of their natural height, cut at the bottom, so that
// they grow into place and fold away with the row's motion. The share moves on the shared frame
// clock, which repaints the row (always on screen) while it moves.
class DraftsHistoryRowReveal final : public QWidget {
public:
  DraftsHistoryRowReveal(QWidget *content, QWidget *owner)
      : QWidget(owner), content_(content), owner_(owner) {
    content_->setParent(this);
    // At the row's width before its layout first runs (as it shows): at the size a new widget
    // starts with, every text would be laid out first at a few points wide.
    content_->resize(owner_->width(), content_->height());
    content_->show();
    share_.setOwner(owner);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(0);
    hide();
    connect(&FrameClock::shared(), &FrameClock::frame, this, &DraftsHistoryRowReveal::follow);
  }

  void openTo(bool open, bool animated) {
    const double target = open ? 1 : 0;
    if (animated && owner_->isVisible()) {
      share_.animateTo(target, Motion::resolved(Animation{draftsHistoryRowTurn, Motion::easeOut},
                                                reduceMotion()));
    } else {
      share_.jumpTo(target);
    }
    follow();
  }

  int naturalHeight() const {
    return content_->hasHeightForWidth() ? content_->heightForWidth(width())
                                         : content_->sizeHint().height();
  }

protected:
  void resizeEvent(QResizeEvent *event) override {
    QWidget::resizeEvent(event);
    content_->setGeometry(0, 0, width(), naturalHeight());
    follow();
  }

private:
  void follow() {
    const double share = share_.value();
    setVisible(share > 0 || share_.target() > 0);
    const int now = share > 0 ? int(std::round(share * naturalHeight())) : 0;
    if (now != height()) {
      setFixedHeight(now);
    }
  }

  QWidget *content_;
  QWidget *owner_;
  AnimatedValue share_{0};
};

DraftsHistoryRow::DraftsHistoryRow(const ReviewDraft &item, const QString &tab, bool member,
                                   const QDateTime &now, QWidget *parent)
    : QWidget(parent), item_(item), tab_(tab), member_(member) {
  vtoCardSurface(this, CardSurface{16, Palette::surfaceCard, Palette::borderSubtle, true});
  const Draft &draft = item_.draft;
  const QString name = item_.thread.displayName();
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  DraftsHistoryRowSummary::Face face;
  face.initials = initials(name);
  face.name = name;
  face.preview = draftsHistoryRowPreview(draft.body);
  if (tab_ == QLatin1String("skipped")) {
    face.reason = historyReason(draft);
  }
  if (draft.reviewOutcome == QLatin1String("replaced")) {
    face.badges << QStringLiteral("You wrote your own");
  }
  if (const std::optional<QString> picked = historyPickedBadge(draft.reviewStyle)) {
    face.badges << *picked;
  }
  face.time = Format::relative(draft.reviewedAt ? draft.reviewedAt : draft.createdAt, now);
  auto *summary = new DraftsHistoryRowSummary(std::move(face), this);
  summary_ = summary;
  summary->setAccessibleName(name);
  connect(summary, &QAbstractButton::clicked, this, &DraftsHistoryRow::toggled);
  column->addWidget(summary);
}

QString DraftsHistoryRow::preview() const {
  return static_cast<const DraftsHistoryRowSummary *>(summary_)->face().preview;
}

QStringList DraftsHistoryRow::badges() const {
  const auto *summary = static_cast<const DraftsHistoryRowSummary *>(summary_);
  QStringList shown;
  if (summary->showsReason()) {
    shown << *summary->face().reason;
  }
  return shown + summary->face().badges;
}

QString DraftsHistoryRow::whyLine() const {
  return open_ ? whyLine_ : QString();
}

QList<std::pair<QString, QString>> DraftsHistoryRow::blocks() const {
  return open_ ? blocks_ : QList<std::pair<QString, QString>>();
}

QString DraftsHistoryRow::learnedLine() const {
  return open_ ? learnedLine_ : QString();
}

void DraftsHistoryRow::setOpen(bool open) {
  if (open == open_) {
    return;
  }
  open_ = open;
  if (open_ && details_ == nullptr) {
    buildDetails();
  }
  if (reveal_ != nullptr) {
    reveal_->openTo(open_, true);
  }
  static_cast<DraftsHistoryRowSummary *>(summary_)->setOpen(open_, true);
}

void DraftsHistoryRow::buildDetails() {
  const Draft &draft = item_.draft;
  details_ = new QWidget(this);
  auto *column = new QVBoxLayout(details_);
  const int pad = int(Tokens::Space::s3);
  column->setContentsMargins(pad, 0, pad, pad);
  column->setSpacing(int(Tokens::Space::s3));
  const VtoTextStyle secondary = vtoText(Tokens::Typography::small, Palette::textSecondary);

  const std::optional<QString> reason = historyReason(draft);
  if (tab_ == QLatin1String("skipped") && reason) {
    whyLine_ = QStringLiteral("Why: ") + *reason;
    column->addWidget(new TextBlock(whyLine_, secondary, true, Qt::AlignLeft, details_));
  }
  const bool replaced = draft.reviewOutcome == QLatin1String("replaced");
  const std::optional<QString> sent = replaced ? draft.reviewText : std::optional(draft.body);
  if (tab_ == QLatin1String("edited") && sent) {
    blocks_ = {{QStringLiteral("The AI wrote"), draft.aiBody.value_or(draft.body)},
               {QStringLiteral("You sent"), *sent}};
  } else {
    blocks_ = {{QString(), replaced && draft.aiBody ? *draft.aiBody : draft.body}};
  }
  auto *texts = new QHBoxLayout;
  texts->setSpacing(int(Tokens::Space::s3));
  for (const auto &[title, text] : std::as_const(blocks_)) {
    texts->addWidget(new DraftsHistoryRowBlock(title, text, details_), 1, Qt::AlignTop);
  }
  column->addLayout(texts);

  if (const std::optional<QString> learned = historyLearnedLine(draft)) {
    learnedLine_ = *learned;
    auto *row = new QHBoxLayout;
    row->setSpacing(int(Tokens::Space::s2));
    row->addWidget(
        new DraftsHistoryRowIcon(QString(Icons::learned), Palette::textSecondary, details_));
    row->addWidget(new TextBlock(learnedLine_, secondary, true, Qt::AlignLeft, details_), 1);
    column->addLayout(row);
  }

  auto *actions = new QHBoxLayout;
  actions->setSpacing(int(Tokens::Space::s2));
  if (tab_ == QLatin1String("skipped") && member_) {
    putBack_ = new VtoButton(QStringLiteral("Put back"), std::nullopt, ButtonVariant::primary,
                             ButtonSize::md);
    connect(putBack_, &QAbstractButton::clicked, this, &DraftsHistoryRow::putBackClicked);
    actions->addWidget(putBack_);
  }
  openChat_ = new VtoButton(QStringLiteral("Open the chat"), QString(Icons::arrowUpRight),
                            ButtonVariant::secondary, ButtonSize::md);
  connect(openChat_, &QAbstractButton::clicked, this, &DraftsHistoryRow::openChatClicked);
  actions->addWidget(openChat_);
  actions->addStretch(1);
  column->addLayout(actions);
  reveal_ = new DraftsHistoryRowReveal(details_, this);
  // At the row's width from the start, so the details are measured once, at the width they
  // take.
  reveal_->resize(width(), 0);
  static_cast<QVBoxLayout *>(layout())->addWidget(reveal_);
}

int DraftsHistoryRow::detailsHeight() const {
  return reveal_ != nullptr && reveal_->isVisible() ? reveal_->height() : 0;
}

int DraftsHistoryRow::detailsNaturalHeight() const {
  return reveal_ != nullptr ? reveal_->naturalHeight() : 0;
}

} // namespace vto
