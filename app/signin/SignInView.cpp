/*
 * Builds the controls for the three sign-in steps once, then shows whichever state the model is in
 * by choosing which of them are rows of the card. Typing and clicks go straight to the model; its
 * change signal comes back through `sync`, which writes the state into the controls, rebuilds the
 * row list and lays the column out again. The view keeps only what it last showed, to tell a
 * change of step or error from a mere refresh. On the first show the column plays its entrance,
 * and delayed tasks then move the focus into the field of the step.
 */
#include "signin/SignInView.h"

#include "overlays/widgets/AuthBackdrop.h"
#include "signin/AppSignIn.h"
#include "signin/SignInCard.h"
#include "signin/SignInCardRows.h"
#include "signin/SignInEntrance.h"
#include "signin/SignInLook.h"
#include "signin/SignInModel.h"
#include "signin/Wordmark.h"
#include "signin/controls/AuthBanner.h"
#include "signin/controls/AuthButton.h"
#include "signin/controls/AuthDivider.h"
#include "signin/controls/AuthField.h"
#include "signin/controls/AuthLink.h"
#include "signin/controls/CodeField.h"
#include "signin/controls/GoogleButton.h"

#include "core/AppModel.h"

#include "api/Clock.h"
#include "design/controls/TextBlock.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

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
constexpr double cardWidth = SignInCard::cardWidth;
constexpr double termsGap = 24;
constexpr double termsWidth = 320;
// Room around the column's content for what reaches past it: the wordmark's mark above and
// below its frame, the card's deep shadow, and the entrance's blur.
constexpr double roomSide = 80;
constexpr double roomTop = 40;
constexpr double roomBottom = 120;

// Below the heading, before the next row.
constexpr double headingGap = 4;

// The entrance, and the focus moves after it and after each change of step.
constexpr Animation entranceAnimation = Motion::emphasized(Tokens::Motion::reveal);
constexpr int entranceFocusMs = 400;
constexpr int stepFocusMs = 250;

QString termsText() {
  return QStringLiteral("By signing in you agree to the Vantoro terms and privacy policy.");
}

// The switch has no default, so a compiler that checks enum switches can point out a step added
// later without a heading. The empty return covers only a value outside the enum.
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

// The logo lockup, drawn with room for its mark above and below its frame.
class WordmarkImage final : public QWidget {
public:
  // Widened on both sides, the widget is 163 + 2 * 12 = 187 wide. `placeColumn` subtracts this
  // room again, so that the lockup and not the widget's edge lands on the column's measures.
  static constexpr double room = 12;

  explicit WordmarkImage(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Vantoro"));
    setFixedSize(int(wordmarkWidth + 2 * room), int(std::ceil(lockupHeight() + 2 * room)));
  }

  // Derived from the fixed width by the logo's own proportions, so a change of `wordmarkWidth`
  // moves the card below it as well.
  static double lockupHeight() {
    return wordmarkWidth * Wordmark::size.height() / Wordmark::size.width();
  }

  static QRectF lockupFrame() { return QRectF(room, room, wordmarkWidth, lockupHeight()); }

  // Replaces the standard drawing entirely while set. It paints in this widget's coordinates,
  // where the lockup starts at (12, 12); an empty function brings the standard drawing back.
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

// ---- the screen ----------------------------------------------------------------

SignInView::SignInView(AppModel *model, QWidget *parent)
    : QWidget(parent), app_(model), model_(&appSignIn(*model)), clock_(&model->clock()) {
  forceScheme(this, ColorScheme::dark);
  // The policy only keeps Tab and clicks from focusing the screen itself. A direct `setFocus` call
  // still works, and `showEvent` and `syncOnce` depend on that.
  setFocusPolicy(Qt::NoFocus);
  // Created before the column, so it lies beneath it: later siblings are stacked on top.
  backdrop_ = new AuthBackdrop(true, false, false, this);
  // The order matters: `setupColumn` makes the card that the other setups use as parent, and
  // `sync` writes to the controls of every step, so it has to come last.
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
  // The cast holds because `setupColumn` puts nothing but a `WordmarkImage` into `wordmark_`.
  auto *logo = static_cast<WordmarkImage *>(wordmark_);
  logo->paintLogo = std::move(paint);
  logo->update();
}

void SignInView::setupColumn() {
  column_ = new QWidget(this);
  wordmark_ = new WordmarkImage(column_);
  // The card calls back to have the column laid out again, since the terms and the vertical
  // centring depend on its shown height. `placeColumn` reads both `card_` and `terms_`, so the
  // callback must not run before they are set.
  card_ = new SignInCard([this] { placeColumn(); }, column_);
  terms_ = new TextBlock(termsText(),
                         vtoText(Tokens::Typography::caption, fixed(white.withOpacity(textFaint))),
                         true, Qt::AlignHCenter, column_);
  heading_ = new SignInHeading(card_);
  notice_ =
      new TextBlock({}, vtoText(Tokens::Typography::small, fixed(white.withOpacity(textSoft))),
                    true, Qt::AlignHCenter, card_);
  banner_ = new AuthBanner({}, card_);
  retry_ = new AuthLink(QStringLiteral("Try again"), card_);
  connect(retry_, &AuthLink::clicked, model_, &SignInModel::retry);
  entrance_ = new SignInEntrance(column_);
  // The column owns the effect from here on and deletes it when another, or null, is set.
  // `entrance_` is therefore cleared wherever the effect is removed, and a null pointer means that
  // the entrance is over.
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
  // The returned task is dropped on purpose: a QCoro task starts at once and runs on without being
  // awaited. Return in the field and a click on the button take the same path, and the model
  // refuses the second while the first runs.
  connect(emailField_, &AuthField::submitted, this, [this] { model_->submitEmail(); });
  connect(continue_, &AuthButton::clicked, this, [this] { model_->submitEmail(); });
}

void SignInView::setupPasswordStep() {
  pillAddress_ = new SignInAddress(VtoType::body(), Qt::AlignLeft, this);
  change_ = new AuthLink(QStringLiteral("Change"), this);
  pill_ = new SignInEmailPill(pillAddress_, change_, card_);
  passwordField_ =
      new AuthField(QStringLiteral("Your password"), true, AuthField::ContentType::password, card_);
  passwordSignIn_ = new AuthButton(QStringLiteral("Sign in"), card_);
  emailCode_ = new AuthLink(QStringLiteral("Email me a code instead"), card_);
  connect(change_, &AuthLink::clicked, model_, &SignInModel::changeEmail);
  connect(passwordField_, &AuthField::edited, model_, &SignInModel::setPassword);
  connect(passwordField_, &AuthField::submitted, this, [this] { model_->signInWithPassword(); });
  connect(passwordSignIn_, &AuthButton::clicked, this, [this] { model_->signInWithPassword(); });
  connect(emailCode_, &AuthLink::clicked, this, [this] {
    // Without this check a click during a running request would wipe the error shown, although the
    // model then refuses to send the code.
    if (!model_->busy()) {
      model_->setError(std::nullopt);
      model_->sendCode();
    }
  });
}

void SignInView::setupCodeStep() {
  codeAddress_ = new SignInAddress(VtoType::bodyStrong(), Qt::AlignHCenter, this);
  codeIntro_ = new SignInCodeIntro(codeAddress_, card_);
  codeField_ = new CodeField(card_);
  codeSignIn_ = new AuthButton(QStringLiteral("Sign in"), card_);
  differentEmail_ = new AuthLink(QStringLiteral("Use a different email"), this);
  resend_ = new AuthLink(QStringLiteral("Resend code"), this);
  footer_ = new SignInCodeFooter(differentEmail_, resend_, card_);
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
  // A change of this setting also runs a pass. Step and error are unchanged then, so the rows are
  // set again without animation and the focus stays where it is.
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
  // The text block keeps its last text after its row has gone, so only membership in the card's
  // rows tells whether the notice is showing.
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

// The button that Return stands for when no field has the focus. It may be disabled or loading;
// `keyPressEvent` checks that before clicking.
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
  // However many changes arrive during a pass, they lead to one more pass. The loop ends only when
  // a pass leaves the model unchanged, so a control that caused a change each time it was written
  // to would keep it running forever.
  do {
    resync_ = false;
    syncOnce();
  } while (resync_);
  syncing_ = false;
}

void SignInView::syncOnce() {
  const SignInModel &model = *model_;
  const SignInModel::Step step = model.step();
  // The first pass has nothing to compare with: `synced_` is still false, so the initial step
  // counts as no change and neither animates nor moves the focus.
  const bool stepChanged = synced_ && int(step) != shownStep_;
  const bool errorChanged = synced_ && model.error() != shownError_;
  const bool animate = shown_ && !reduceMotion() && (stepChanged || errorChanged);
  // Once these are stored, a repeated pass finds the same step and error, so one change of step
  // schedules one focus move.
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
  // Counted in code points, because digits of some scripts take two UTF-16 units: three such
  // digits make a QString of size 6 but count as 3 here. The view on the temporary string is valid
  // until the end of this full expression.
  codeSignIn_->setEnabled(QStringView(SignInModel::codeDigits(model.code())).toUcs4().size() >=
                          CodeField::length);
  codeSignIn_->setLoading(busy);
  google_->setEnabled(!busy);
  pillAddress_->setText(model.normalizedEmail());
  // The address the code went to takes precedence; the typed one stands in while no code has been
  // sent.
  codeAddress_->setText(model.codeSentTo().value_or(model.normalizedEmail()));
  footer_->setResendIn(model.resendIn());

  // The list is put together afresh from top to bottom, but out of the same long-lived widgets, so
  // a field that stays keeps its text and cursor.
  QList<SignInCard::Row> rows;
  rows << SignInCard::Row{heading_, SignInCard::Align::fill, headingGap};
  // The retry link follows the notice: it has no row of its own at the other steps or without a
  // notice.
  if (model.notice() && step == SignInModel::Step::email) {
    notice_->setText(*model.notice());
    rows << SignInCard::Row{notice_};
    if (model.offersRetry()) {
      rows << SignInCard::Row{retry_, SignInCard::Align::centre};
    }
  }
  if (model.error()) {
    banner_->setMessage(*model.error());
    rows << SignInCard::Row{banner_};
  }
  switch (step) {
  case SignInModel::Step::email:
    rows << SignInCard::Row{emailField_} << SignInCard::Row{continue_};
    break;
  case SignInModel::Step::password:
    rows << SignInCard::Row{pill_} << SignInCard::Row{passwordField_}
         << SignInCard::Row{passwordSignIn_}
         << SignInCard::Row{emailCode_, SignInCard::Align::leading};
    break;
  case SignInModel::Step::code:
    rows << SignInCard::Row{codeIntro_} << SignInCard::Row{codeField_}
         << SignInCard::Row{codeSignIn_} << SignInCard::Row{footer_};
    break;
  }
  if (model.googleOffered() && step != SignInModel::Step::code) {
    rows << SignInCard::Row{divider_} << SignInCard::Row{google_};
  }

  // Focus inside a row that goes would hop to the next control in the chain: the screen holds
  // it until the new step's field takes it.
  const auto staying = [&rows](const QWidget *widget) {
    return std::ranges::any_of(
        rows, [widget](const SignInCard::Row &row) { return row.widget == widget; });
  };
  // Asking the window rather than the application also finds the focus while the window is
  // inactive, when it is only remembered for the next activation.
  QWidget *focused = window() != nullptr ? window()->focusWidget() : nullptr;
  if (focused != nullptr) {
    for (QWidget *row : card_->rows()) {
      if (!staying(row) && (row == focused || row->isAncestorOf(focused))) {
        // This has to happen before `setRows` takes the row away. The base class is named because
        // the view's own `setFocus(Field)` hides the inherited overloads.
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
  // The height of what is seen, without the room around it; this is what gets centred in the view.
  const double content = lockup + wordmarkGap + card_->shownHeight() + termsGap + termsHeight;

  wordmark->move(int(std::round(roomSide + (cardWidth - wordmarkWidth) / 2 - WordmarkImage::room)),
                 int(std::round(roomTop - WordmarkImage::room)));
  // Rounded once and used for both the card and the terms, so the gap between them stays at
  // exactly 24 whatever fraction the lockup's height has.
  const int cardTopAt = int(std::round(roomTop + lockup + wordmarkGap));
  card_->move(int(roomSide), cardTopAt);
  terms->setGeometry(int(roomSide + (cardWidth - termsWidth) / 2),
                     cardTopAt + card_->shownHeight() + int(termsGap), int(termsWidth),
                     termsHeight);
  const QSize size(int(cardWidth + 2 * roomSide), int(std::ceil(roomTop + content + roomBottom)));
  // The room is subtracted so that the content and not the larger column is centred. In a view
  // 1000 high with content of 600, the content starts at 200 and the column at 160. In a small
  // view the position turns negative and the column reaches past the edges.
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
  // Showing the screen again after it was hidden neither replays the entrance nor moves the focus.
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
  // With reduced motion the effect is removed before it starts, so the column is in place at once
  // and `entrance()` gives 1.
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
  // Drops the handles of finished moves; without this the list would grow with each change of
  // step.
  std::erase_if(focusMoves_, [](const TaskHandle &move) { return !move.isRunning(); });
  focusMoves_.push_back(TaskHandle::start([this, field, ms](CancelToken cancel) -> QCoro::Task<> {
    // The view may be deleted during the wait, so it is touched afterwards only if this pointer
    // still holds. A cancelled sleep gives false and ends the move without touching the focus.
    QPointer self(this);
    if (!co_await clock_->sleep(std::chrono::milliseconds(ms), cancel) || !self) {
      co_return;
    }
    setFocus(field);
  }));
}

// Gives the inner editor and not the field around it, since the editor is the widget that holds
// the keyboard focus. `focus()` compares against the same widgets.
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
  // Also the result when a link, a button or the screen itself has the focus.
  return std::nullopt;
}

void SignInView::setFocus(Field field) {
  fieldWidget(field)->setFocus(Qt::OtherFocusReason);
}

void SignInView::keyPressEvent(QKeyEvent *event) {
  const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter on the number pad carries the keypad modifier, so that one is ignored; Return with
  // Shift, Control or another modifier goes to the base class.
  if (!isReturn || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  // A field ran its own submit for this Return already.
  if (focus() || event->isAutoRepeat()) {
    // Holding Return down thus clicks the button no more than once.
    return;
  }
  AuthButton *button = defaultButton();
  // The event stays accepted even when the button cannot take the click, so Return does not travel
  // on to a parent widget.
  if (button->isVisible() && button->acceptsInput()) {
    button->click();
  }
}

} // namespace vto
