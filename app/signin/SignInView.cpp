#include "signin/SignInView.h"

#include "signin/AuthBackdrop.h"
#include "signin/AuthBanner.h"
#include "signin/AuthButton.h"
#include "signin/AuthDivider.h"
#include "signin/AuthField.h"
#include "signin/AuthLight.h"
#include "signin/AuthLink.h"
#include "signin/CodeField.h"
#include "signin/GoogleButton.h"
#include "signin/SignInLook.h"
#include "signin/SignInModel.h"
#include "signin/Wordmark.h"

#include "core/AppModel.h"

#include "api/Clock.h"
#include "design/controls/CardSurface.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/FocusRing.h"
#include "design/controls/TextBlock.h"
#include "design/foundation/AnimatedValue.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/widgets/Tween.h"
#include "overlays/widgets/WidgetPicture.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

using namespace SignInLook;

// The column: the wordmark, 40 below it the card, 24 below that the terms.
constexpr double wordmarkWidth = 163;
constexpr double wordmarkGap = 40;
constexpr double cardWidth = 380;
constexpr double termsGap = 24;
constexpr double termsWidth = 320;
// Room around the column's content for what reaches past it: the wordmark's mark above and
// below its frame, the card's deep shadow, and the entrance's blur.
constexpr double roomSide = 80;
constexpr double roomTop = 40;
constexpr double roomBottom = 120;

// The card.
constexpr double cardRadius = 20;
constexpr double cardTop = 32;
constexpr double cardSide = 24;
constexpr double cardBottom = 24;
constexpr double cardSpacing = 16;
constexpr double headingGap = 4;
constexpr double headingSize = 20;

constexpr double pillSide = 16;
constexpr double pillEnds = 8;
constexpr double pillGap = 12;
constexpr double introGap = 4;
constexpr double footerGap = 8;

// The entrance: the column fades in, rises 10 and sharpens from a blur of 6.
constexpr double entranceDrop = 10;
constexpr double entranceBlur = 6;
constexpr int entranceFocusMs = 400;
constexpr int stepFocusMs = 250;

constexpr Animation entranceAnimation = Motion::emphasized(Tokens::Motion::reveal);
constexpr Animation cardAnimation = Motion::emphasized(Tokens::Motion::slow);

QString termsText() {
  return QStringLiteral("By signing in you agree to the Vantoro terms and privacy policy.");
}

QString headingFor(SignInModel::Step step) {
  switch (step) {
  case SignInModel::Step::email:
    return QStringLiteral("Sign in to Vantoro");
  case SignInModel::Step::password:
    return QStringLiteral("Welcome back");
  case SignInModel::Step::code:
    return QStringLiteral("Check your email");
  }
  return {};
}

SignInView::Field fieldFor(SignInModel::Step step) {
  switch (step) {
  case SignInModel::Step::email:
    return SignInView::Field::email;
  case SignInModel::Step::password:
    return SignInView::Field::password;
  case SignInModel::Step::code:
    return SignInView::Field::code;
  }
  return SignInView::Field::email;
}

// The widget as it draws itself, children included, on a clear ground.
QPixmap pictureOf(QWidget *widget) {
  const qreal ratio = widget->devicePixelRatioF();
  QPixmap picture(widget->size() * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
  return picture;
}

int rowHeight(const QWidget *widget, int width) {
  if (widget->hasHeightForWidth()) {
    return widget->heightForWidth(width);
  }
  const int hint = widget->sizeHint().height();
  return hint >= 0 ? hint : widget->minimumHeight();
}

// The logo lockup, drawn with room for its mark above and below its frame.
class WordmarkImage final : public QWidget {
public:
  static constexpr double room = 12;

  explicit WordmarkImage(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Vantoro"));
    setFixedSize(int(wordmarkWidth + 2 * room), int(std::ceil(lockupHeight() + 2 * room)));
  }

  static double lockupHeight() {
    return wordmarkWidth * Wordmark::size.height() / Wordmark::size.width();
  }

  static QRectF lockupFrame() { return QRectF(room, room, wordmarkWidth, lockupHeight()); }

  std::function<void(QPainter &)> paintLogo;

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    if (paintLogo) {
      paintLogo(painter);
      return;
    }
    Wordmark::paint(painter, lockupFrame(), Wordmark::Variant::dark);
  }
};

} // namespace

// ---- parts of the card ---------------------------------------------------------

// The fade, rise and sharpening of the column as the screen comes on screen.
class SignInView::Entrance final : public QGraphicsEffect {
public:
  explicit Entrance(QWidget *column) : QGraphicsEffect(column) { tween_.setOwner(column); }

  void start(std::optional<Animation> animation) { tween_.start(animation); }
  double progress() const { return tween_.isStarted() ? tween_.value() : 0; }
  bool isDone() const { return tween_.isStarted() && !tween_.isRunning(); }

protected:
  QRectF boundingRectFor(const QRectF &rect) const override {
    const double reach = 3 * entranceBlur;
    return rect.adjusted(-reach, -reach, reach, reach + entranceDrop);
  }

  void draw(QPainter *painter) override {
    const double p = progress();
    if (p >= 1) {
      drawSource(painter);
      return;
    }
    if (p <= 0) {
      return;
    }
    QPoint offset;
    const QPixmap source =
        sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    QImage image = source.toImage();
    AuthLight::blur(image, entranceBlur * (1 - p) * image.devicePixelRatio());
    painter->save();
    painter->setOpacity(painter->opacity() * p);
    painter->drawImage(QPointF(offset) + QPointF(0, entranceDrop * (1 - p)), image);
    painter->restore();
  }

private:
  Tween tween_;
};

// The heading of the card; a new text cross-fades with the old one.
class SignInView::Heading final : public QWidget {
public:
  explicit Heading(QWidget *parent) : QWidget(parent) {
    fade_.setOwner(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(QFontMetricsF(font()).height())));
  }

  QString text() const { return text_; }
  QSize sizeHint() const override { return QSize(width(), minimumHeight()); }

  void setText(const QString &text, bool animate) {
    if (text_ == text) {
      return;
    }
    previous_ = text_;
    text_ = text;
    setAccessibleName(text_);
    if (animate && !previous_.isEmpty()) {
      fade_.start(cardAnimation);
    } else {
      fade_.finish();
    }
    update();
  }

  static QFont font() { return VtoType::inter(headingSize, QFont::DemiBold); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(white.color());
    const double shown = fade_.isStarted() ? fade_.value() : 1;
    if (shown < 1) {
      painter.setOpacity(1 - shown);
      painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, previous_);
    }
    painter.setOpacity(shown);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
  }

private:
  QString text_;
  QString previous_;
  Tween fade_;
};

// An address on one line, shortened in the middle when it does not fit. Plain text.
class SignInView::AddressText final : public QWidget {
public:
  AddressText(const QFont &font, Qt::Alignment alignment, QWidget *parent)
      : QWidget(parent), font_(font), alignment_(alignment) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(QFontMetricsF(font_).height())));
  }

  QString text() const { return text_; }
  void setText(const QString &text) {
    if (text_ != text) {
      text_ = text;
      setAccessibleName(text_);
      update();
    }
  }

  QSize sizeHint() const override {
    return QSize(int(std::ceil(QFontMetricsF(font_).horizontalAdvance(text_))), height());
  }
  QSize minimumSizeHint() const override { return QSize(0, height()); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font_);
    painter.setPen(white.color());
    const QString shown = QFontMetricsF(font_).elidedText(text_, Qt::ElideMiddle, width());
    painter.drawText(rect(), int(alignment_ | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
  }

private:
  QFont font_;
  Qt::Alignment alignment_;
  QString text_;
};

// The e-mail pill of the password step: the address and "Change" in an outlined capsule.
class EmailPill final : public QWidget {
public:
  EmailPill(QWidget *address, QWidget *change, QWidget *parent)
      : QWidget(parent), address_(address), change_(change) {
    address_->setParent(this);
    change_->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const int content = std::max(address_->sizeHint().height(), change_->sizeHint().height());
    setFixedHeight(int(content + 2 * pillEnds));
  }

protected:
  void resizeEvent(QResizeEvent *) override {
    const QSize link = change_->sizeHint();
    const int right = width() - int(pillSide);
    change_->setGeometry(right - link.width(), (height() - link.height()) / 2, link.width(),
                         link.height());
    const int left = int(pillSide);
    const int addressHeight = address_->height();
    address_->setGeometry(left, (height() - addressHeight) / 2,
                          std::max(0, right - link.width() - int(pillGap) - left), addressHeight);
  }

  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ControlPaint::strokeInside(painter, rect(), Tokens::Radius::rpill,
                               white.withOpacity(strokeRest).color());
  }

private:
  QWidget *address_;
  QWidget *change_;
};

// The code intro: "We emailed a 6-digit code to" over the address, centred.
class CodeIntro final : public QWidget {
public:
  CodeIntro(QWidget *address, QWidget *parent)
      : QWidget(parent),
        lead_(new TextBlock(QStringLiteral("We emailed a 6-digit code to"),
                            vtoText(Tokens::Typography::body, fixed(white.withOpacity(textSoft))),
                            true, Qt::AlignHCenter, this)),
        address_(address) {
    address_->setParent(this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    return lead_->heightForWidth(width) + int(introGap) + address_->height();
  }
  QSize sizeHint() const override { return QSize(int(cardWidth), heightForWidth(int(cardWidth))); }

protected:
  void resizeEvent(QResizeEvent *) override {
    const int lead = lead_->heightForWidth(width());
    lead_->setGeometry(0, 0, width(), lead);
    address_->setGeometry(0, lead + int(introGap), width(), address_->height());
  }

private:
  TextBlock *lead_;
  QWidget *address_;
};

// The code footer: "Use a different email" at the leading end; "Resend code", or the wait
// before it may be asked for, at the trailing end.
class SignInView::CodeFooter final : public QWidget {
public:
  CodeFooter(AuthLink *different, AuthLink *resend, QWidget *parent)
      : QWidget(parent), different_(different), resend_(resend) {
    different_->setParent(this);
    resend_->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(
        std::max(different_->sizeHint().height(), int(std::ceil(countdownStyle().height()))));
  }

  // Empty while the link shows.
  QString countdown() const { return countdown_; }

  void setResendIn(int seconds) {
    const QString text = seconds > 0 ? QStringLiteral("Resend in %1s").arg(seconds) : QString();
    resend_->setVisible(text.isEmpty());
    if (countdown_ != text) {
      countdown_ = text;
      update();
    }
  }

protected:
  static VtoTextStyle countdownStyle() {
    return vtoText(Tokens::Typography::small, fixed(white.withOpacity(textFaint)));
  }

  void resizeEvent(QResizeEvent *) override {
    const QSize lead = different_->sizeHint();
    different_->setGeometry(0, (height() - lead.height()) / 2, lead.width(), lead.height());
    const QSize trail = resend_->sizeHint();
    resend_->setGeometry(width() - trail.width(), (height() - trail.height()) / 2, trail.width(),
                         trail.height());
  }

  void paintEvent(QPaintEvent *) override {
    if (countdown_.isEmpty()) {
      return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(white.withOpacity(textFaint).color());
    // Digits of equal width: the countdown does not jitter.
    const QFont font = countdownStyle().font();
    const double width = TabularText::width(font, countdown_);
    const QFontMetricsF metrics(font);
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    TabularText::draw(painter, QPointF(this->width() - width - footerGap * 0, baseline), font,
                      countdown_);
  }

private:
  AuthLink *different_;
  AuthLink *resend_;
  QString countdown_;
};

// ---- the card ------------------------------------------------------------------

// The glass card and its rows, one under the other. A change that follows a change of step or
// of the error animates: rows that stay glide to their new places, rows that come fade in,
// rows that go fade out where they were, and the card's height follows.
class SignInView::Card final : public QWidget {
public:
  enum class Align { fill, leading };
  struct Row {
    QWidget *widget = nullptr;
    Align align = Align::fill;
    // Extra space below the row, before the next.
    double after = 0;
  };

  explicit Card(std::function<void()> resized, QWidget *parent)
      : QWidget(parent), resized_(std::move(resized)) {
    height_.setOwner(this);
    vtoGlass(this, cardRadius);
    setFixedWidth(int(cardWidth));
    connect(&FrameClock::shared(), &FrameClock::frame, this, [this] { onFrame(); });
  }

  QList<QWidget *> rows() const {
    QList<QWidget *> shown;
    for (const auto &item : items_) {
      if (item->row.widget != nullptr) {
        shown << item->row.widget;
      }
    }
    return shown;
  }

  bool isAnimating() const {
    if (height_.isMoving() || !leaving_.empty()) {
      return true;
    }
    return std::ranges::any_of(
        items_, [](const auto &item) { return item->y.isMoving() || item->fadeIn.isRunning(); });
  }

  int shownHeight() const { return int(std::round(height_.value())); }

  void setRows(const QList<Row> &rows, bool animate) {
    const std::optional<Animation> animation =
        animate ? std::optional(cardAnimation) : std::nullopt;
    const int content = contentWidth();
    std::vector<std::unique_ptr<Item>> next;
    double y = cardTop;
    for (qsizetype i = 0; i < rows.size(); ++i) {
      const Row &row = rows.at(i);
      std::unique_ptr<Item> item;
      const auto found = std::ranges::find_if(
          items_, [&](const auto &candidate) { return candidate->row.widget == row.widget; });
      if (found != items_.end()) {
        item = std::move(*found);
        items_.erase(found);
        item->row = row;
        // A change without animation moves only what it changes: a glide or a fade still
        // under way toward the same place goes on.
        if (animation) {
          item->y.animateTo(y, animation);
        } else if (item->y.target() != y) {
          item->y.jumpTo(y);
        }
      } else {
        item = std::make_unique<Item>();
        item->row = row;
        item->y.setOwner(this);
        item->fadeIn.setOwner(this);
        item->y.jumpTo(y);
        if (row.widget->parentWidget() != this) {
          row.widget->setParent(this);
        }
        row.widget->show();
        if (animation) {
          item->fadeIn.start(animation);
        } else {
          item->fadeIn.finish();
        }
      }
      y += rowHeight(row.widget, widthOf(row, content));
      if (i + 1 < rows.size()) {
        y += cardSpacing + row.after;
      }
      next.push_back(std::move(item));
    }
    // What is not shown any more goes; animated, it fades out where it stood.
    for (const auto &gone : items_) {
      QWidget *widget = gone->row.widget;
      if (widget == nullptr) {
        continue;
      }
      if (animation && widget->isVisible() && !WidgetPicture::isParked(widget)) {
        Leaving leaving;
        leaving.picture = pictureOf(widget);
        leaving.at = widget->pos();
        leaving.fade.setOwner(this);
        leaving.fade.start(animation);
        leaving_.push_back(std::move(leaving));
      }
      widget->hide();
    }
    items_ = std::move(next);
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
      // A row's focus ring follows that row on its own.
      if (qobject_cast<FocusRing *>(child) != nullptr) {
        continue;
      }
      if (std::ranges::none_of(items_,
                               [child](const auto &item) { return item->row.widget == child; })) {
        child->hide();
      }
    }
    animating_ = animating_ || animation.has_value();
    const double height = y + cardBottom;
    if (animation) {
      height_.animateTo(height, animation);
    } else if (height_.target() != height) {
      height_.jumpTo(height);
    }
    place();
  }

protected:
  bool event(QEvent *event) override {
    // A row's size changed by itself (a text grew): follow it at once, unless an animation
    // is moving the rows.
    if (event->type() == QEvent::LayoutRequest && !isAnimating()) {
      QList<Row> rows;
      for (const auto &item : items_) {
        rows << item->row;
      }
      setRows(rows, false);
    }
    return QWidget::event(event);
  }

  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    for (const Leaving &leaving : leaving_) {
      painter.setOpacity(1 - leaving.fade.value());
      painter.drawPixmap(leaving.at, leaving.picture);
    }
    for (const auto &item : items_) {
      QWidget *widget = item->row.widget;
      if (widget != nullptr && WidgetPicture::isParked(widget)) {
        painter.setOpacity(item->fadeIn.value());
        painter.drawPixmap(QPointF(rowLeft(item->row, contentWidth()), item->y.value()),
                           pictureOf(widget));
      }
    }
  }

private:
  struct Item {
    Row row;
    AnimatedValue y;
    Tween fadeIn;
  };
  struct Leaving {
    QPixmap picture;
    QPoint at;
    Tween fade;
  };

  static int contentWidth() { return int(cardWidth - 2 * cardSide); }

  static int widthOf(const Row &row, int content) {
    if (row.align == Align::leading) {
      return std::min(content, row.widget->sizeHint().width());
    }
    return content;
  }

  static double rowLeft(const Row &, int) { return cardSide; }

  void place() {
    const int content = contentWidth();
    for (const auto &item : items_) {
      QWidget *widget = item->row.widget;
      if (widget == nullptr) {
        continue;
      }
      const int width = widthOf(item->row, content);
      const QRect frame(int(rowLeft(item->row, content)), int(std::round(item->y.value())), width,
                        rowHeight(widget, width));
      if (item->fadeIn.isRunning()) {
        widget->resize(frame.size());
        WidgetPicture::park(widget);
      } else if (widget->geometry() != frame) {
        widget->setGeometry(frame);
      }
    }
    if (height() != shownHeight()) {
      setFixedHeight(shownHeight());
      if (resized_) {
        resized_();
      }
    }
    update();
  }

  void onFrame() {
    if (!animating_) {
      return;
    }
    std::erase_if(leaving_, [](const Leaving &leaving) { return !leaving.fade.isRunning(); });
    animating_ = isAnimating();
    place();
  }

  std::function<void()> resized_;
  std::vector<std::unique_ptr<Item>> items_;
  std::vector<Leaving> leaving_;
  AnimatedValue height_;
  bool animating_ = false;
};

// ---- the screen ----------------------------------------------------------------

SignInView::SignInView(AppModel *model, QWidget *parent)
    : QWidget(parent), app_(model), model_(model->signIn()), clock_(&model->clock()) {
  forceScheme(this, ColorScheme::dark);
  setFocusPolicy(Qt::NoFocus);
  backdrop_ = new AuthBackdrop(true, false, false, this);
  setupColumn();
  setupEmailStep();
  setupPasswordStep();
  setupCodeStep();
  setupGoogle();
  connectModel();
  sync();
}

SignInView::~SignInView() = default;

QRectF SignInView::logoFrame() {
  return WordmarkImage::lockupFrame();
}

double SignInView::logoScale() {
  return wordmarkWidth / Wordmark::size.width();
}

void SignInView::setLogoPainter(std::function<void(QPainter &)> paint) {
  auto *logo = static_cast<WordmarkImage *>(wordmark_);
  logo->paintLogo = std::move(paint);
  logo->update();
}

void SignInView::setupColumn() {
  column_ = new QWidget(this);
  wordmark_ = new WordmarkImage(column_);
  card_ = new Card([this] { placeColumn(); }, column_);
  terms_ = new TextBlock(termsText(),
                         vtoText(Tokens::Typography::caption, fixed(white.withOpacity(textFaint))),
                         true, Qt::AlignHCenter, column_);
  heading_ = new Heading(card_);
  notice_ =
      new TextBlock({}, vtoText(Tokens::Typography::small, fixed(white.withOpacity(textSoft))),
                    true, Qt::AlignHCenter, card_);
  banner_ = new AuthBanner({}, card_);
  entrance_ = new Entrance(column_);
  column_->setGraphicsEffect(entrance_);
  connect(&FrameClock::shared(), &FrameClock::frame, this, [this] {
    // Once in place, the column draws itself again without the effect.
    if (entrance_ != nullptr && entrance_->isDone()) {
      entrance_ = nullptr;
      column_->setGraphicsEffect(nullptr);
    }
  });
}

void SignInView::setupEmailStep() {
  emailField_ =
      new AuthField(QStringLiteral("Your email"), false, AuthField::ContentType::userName, card_);
  continue_ = new AuthButton(QStringLiteral("Continue"), card_);
  connect(emailField_, &AuthField::edited, model_, &SignInModel::setEmail);
  connect(emailField_, &AuthField::submitted, this, [this] { model_->submitEmail(); });
  connect(continue_, &AuthButton::clicked, this, [this] { model_->submitEmail(); });
}

void SignInView::setupPasswordStep() {
  pillAddress_ = new AddressText(VtoType::body(), Qt::AlignLeft, this);
  change_ = new AuthLink(QStringLiteral("Change"), this);
  pill_ = new EmailPill(pillAddress_, change_, card_);
  passwordField_ =
      new AuthField(QStringLiteral("Your password"), true, AuthField::ContentType::password, card_);
  passwordSignIn_ = new AuthButton(QStringLiteral("Sign in"), card_);
  emailCode_ = new AuthLink(QStringLiteral("Email me a code instead"), card_);
  connect(change_, &AuthLink::clicked, model_, &SignInModel::changeEmail);
  connect(passwordField_, &AuthField::edited, model_, &SignInModel::setPassword);
  connect(passwordField_, &AuthField::submitted, this, [this] { model_->signInWithPassword(); });
  connect(passwordSignIn_, &AuthButton::clicked, this, [this] { model_->signInWithPassword(); });
  connect(emailCode_, &AuthLink::clicked, this, [this] {
    if (!model_->busy()) {
      model_->setError(std::nullopt);
      model_->sendCode();
    }
  });
}

void SignInView::setupCodeStep() {
  codeAddress_ = new AddressText(VtoType::bodyStrong(), Qt::AlignHCenter, this);
  codeIntro_ = new CodeIntro(codeAddress_, card_);
  codeField_ = new CodeField(card_);
  codeSignIn_ = new AuthButton(QStringLiteral("Sign in"), card_);
  differentEmail_ = new AuthLink(QStringLiteral("Use a different email"), this);
  resend_ = new AuthLink(QStringLiteral("Resend code"), this);
  footer_ = new CodeFooter(differentEmail_, resend_, card_);
  connect(codeField_, &CodeField::edited, model_, &SignInModel::setCode);
  connect(codeField_, &CodeField::submitted, this, [this] { model_->verifyCode(); });
  connect(codeSignIn_, &AuthButton::clicked, this, [this] { model_->verifyCode(); });
  connect(differentEmail_, &AuthLink::clicked, model_, &SignInModel::changeEmail);
  connect(resend_, &AuthLink::clicked, this, [this] {
    if (!model_->busy()) {
      model_->setError(std::nullopt);
      model_->sendCode();
    }
  });
}

void SignInView::setupGoogle() {
  divider_ = new AuthDivider(card_);
  google_ = new GoogleButton(card_);
  connect(google_, &GoogleButton::clicked, this, [this] { model_->signInWithGoogle(); });
}

void SignInView::connectModel() {
  connect(model_, &SignInModel::changed, this, &SignInView::sync);
  connect(&ThemeEnvironment::shared(), &ThemeEnvironment::reduceMotionChanged, this,
          &SignInView::sync);
}

QWidget *SignInView::card() const {
  return card_;
}

QString SignInView::heading() const {
  return heading_->text();
}

QString SignInView::noticeText() const {
  return card_->rows().contains(notice_) ? notice_->text() : QString();
}

QString SignInView::pillAddress() const {
  return pillAddress_->text();
}

QString SignInView::codeAddress() const {
  return codeAddress_->text();
}

QString SignInView::countdownText() const {
  return footer_->countdown();
}

QList<QWidget *> SignInView::cardRows() const {
  return card_->rows();
}

AuthButton *SignInView::defaultButton() const {
  switch (model_->step()) {
  case SignInModel::Step::email:
    return continue_;
  case SignInModel::Step::password:
    return passwordSignIn_;
  case SignInModel::Step::code:
    return codeSignIn_;
  }
  return continue_;
}

// ---- following the model -------------------------------------------------------

void SignInView::sync() {
  // Showing a value may write back into the model (the code field cleans what it is given),
  // which announces a change again: that one is shown once this pass has ended.
  if (syncing_) {
    resync_ = true;
    return;
  }
  syncing_ = true;
  do {
    resync_ = false;
    syncOnce();
  } while (resync_);
  syncing_ = false;
}

void SignInView::syncOnce() {
  const SignInModel &model = *model_;
  const SignInModel::Step step = model.step();
  const bool stepChanged = synced_ && int(step) != shownStep_;
  const bool errorChanged = synced_ && model.error() != shownError_;
  const bool animate = shown_ && !reduceMotion() && (stepChanged || errorChanged);
  shownStep_ = int(step);
  shownError_ = model.error();
  synced_ = true;

  heading_->setText(headingFor(step), animate);
  emailField_->setText(model.email());
  passwordField_->setText(model.password());
  codeField_->setCode(model.code());

  const bool busy = model.busy();
  continue_->setEnabled(model.emailIsValid());
  continue_->setLoading(busy);
  passwordSignIn_->setEnabled(!model.password().isEmpty());
  passwordSignIn_->setLoading(busy);
  emailCode_->setEnabled(!busy);
  codeSignIn_->setEnabled(SignInModel::codeDigits(model.code()).size() >= CodeField::length);
  codeSignIn_->setLoading(busy);
  google_->setEnabled(!busy);
  pillAddress_->setText(model.normalizedEmail());
  codeAddress_->setText(model.codeSentTo().value_or(model.normalizedEmail()));
  footer_->setResendIn(model.resendIn());

  QList<Card::Row> rows;
  rows << Card::Row{heading_, Card::Align::fill, headingGap};
  if (model.notice() && step == SignInModel::Step::email) {
    notice_->setText(*model.notice());
    rows << Card::Row{notice_};
  }
  if (model.error()) {
    banner_->setMessage(*model.error());
    rows << Card::Row{banner_};
  }
  switch (step) {
  case SignInModel::Step::email:
    rows << Card::Row{emailField_} << Card::Row{continue_};
    break;
  case SignInModel::Step::password:
    rows << Card::Row{pill_} << Card::Row{passwordField_} << Card::Row{passwordSignIn_}
         << Card::Row{emailCode_, Card::Align::leading};
    break;
  case SignInModel::Step::code:
    rows << Card::Row{codeIntro_} << Card::Row{codeField_} << Card::Row{codeSignIn_}
         << Card::Row{footer_};
    break;
  }
  if (model.googleClient() && step != SignInModel::Step::code) {
    rows << Card::Row{divider_} << Card::Row{google_};
  }

  // Focus inside a row that goes would hop to the next control in the chain: the screen holds
  // it until the new step's field takes it.
  const auto staying = [&rows](const QWidget *widget) {
    return std::ranges::any_of(rows,
                               [widget](const Card::Row &row) { return row.widget == widget; });
  };
  QWidget *focused = window() != nullptr ? window()->focusWidget() : nullptr;
  if (focused != nullptr) {
    for (QWidget *row : card_->rows()) {
      if (!staying(row) && (row == focused || row->isAncestorOf(focused))) {
        QWidget::setFocus(Qt::OtherFocusReason);
        break;
      }
    }
  }
  card_->setRows(rows, animate);
  placeColumn();
  if (stepChanged) {
    moveFocusLater(fieldFor(step), stepFocusMs);
  }
}

// ---- layout, entrance and focus --------------------------------------------------

void SignInView::placeColumn() {
  QWidget *wordmark = wordmark_;
  TextBlock *terms = terms_;
  const double lockup = WordmarkImage::lockupHeight();
  const int termsHeight = terms->heightForWidth(int(termsWidth));
  const double content = lockup + wordmarkGap + card_->shownHeight() + termsGap + termsHeight;

  wordmark->move(int(std::round(roomSide + (cardWidth - wordmarkWidth) / 2 - WordmarkImage::room)),
                 int(std::round(roomTop - WordmarkImage::room)));
  const int cardTopAt = int(std::round(roomTop + lockup + wordmarkGap));
  card_->move(int(roomSide), cardTopAt);
  terms->setGeometry(int(roomSide + (cardWidth - termsWidth) / 2),
                     cardTopAt + card_->shownHeight() + int(termsGap), int(termsWidth),
                     termsHeight);
  const QSize size(int(cardWidth + 2 * roomSide), int(std::ceil(roomTop + content + roomBottom)));
  const QPoint at(int(std::round((width() - cardWidth) / 2 - roomSide)),
                  int(std::round((height() - content) / 2 - roomTop)));
  column_->setGeometry(QRect(at, size));
}

void SignInView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  backdrop_->setGeometry(rect());
  placeColumn();
}

void SignInView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (shown_) {
    return;
  }
  shown_ = true;
  // Return works before any field has the focus.
  QWidget::setFocus(Qt::OtherFocusReason);
  startEntrance();
  moveFocusLater(Field::email, entranceFocusMs);
}

void SignInView::startEntrance() {
  if (entrance_ == nullptr) {
    return;
  }
  if (reduceMotion()) {
    entrance_ = nullptr;
    column_->setGraphicsEffect(nullptr);
    return;
  }
  entrance_->start(entranceAnimation);
}

double SignInView::entrance() const {
  return entrance_ == nullptr ? 1.0 : entrance_->progress();
}

void SignInView::moveFocusLater(Field field, int ms) {
  std::erase_if(focusMoves_, [](const TaskHandle &move) { return !move.isRunning(); });
  focusMoves_.push_back(TaskHandle::start([this, field, ms](CancelToken cancel) -> QCoro::Task<> {
    QPointer self(this);
    if (!co_await clock_->sleep(std::chrono::milliseconds(ms), cancel) || !self) {
      co_return;
    }
    setFocus(field);
  }));
}

QWidget *SignInView::fieldWidget(Field field) const {
  switch (field) {
  case Field::email:
    return emailField_->editor();
  case Field::password:
    return passwordField_->editor();
  case Field::code:
    return codeField_->editor();
  }
  return nullptr;
}

std::optional<SignInView::Field> SignInView::focus() const {
  const QWidget *focused = window() != nullptr ? window()->focusWidget() : nullptr;
  for (const Field field : {Field::email, Field::password, Field::code}) {
    if (focused != nullptr && focused == fieldWidget(field)) {
      return field;
    }
  }
  return std::nullopt;
}

void SignInView::setFocus(Field field) {
  fieldWidget(field)->setFocus(Qt::OtherFocusReason);
}

void SignInView::keyPressEvent(QKeyEvent *event) {
  const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!isReturn || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  // A field ran its own submit for this Return already.
  if (focus() || event->isAutoRepeat()) {
    return;
  }
  AuthButton *button = defaultButton();
  if (button->isVisible() && button->acceptsInput()) {
    button->click();
  }
}

} // namespace vto
