/*
 * Edits one email step of a campaign's sequence: its wait, thread mode, A/B variants, subject and
 * body. The editor keeps no draft of its own. An edit copies the step list, lets StepEdits change
 * the copy and commits it to the store's CampaignSequence if that reports success; stepsChanged
 * then leads back to render(), which reads the step again and refreshes the controls. The hints,
 * the tray and the variable card float over the fields outside the layouts, so placeOverlays()
 * must run after changes of size or content. fitHeader() likewise re-measures the header.
 */
#include "campaigns/sequence/editor/EmailEditor.h"

#include "campaigns/CampaignSequence.h"
#include "campaigns/CampaignStore.h"
#include "campaigns/sequence/GlassPane.h"
#include "campaigns/sequence/editor/EditorControls.h"
#include "campaigns/sequence/editor/EmailField.h"
#include "campaigns/sequence/editor/EmailFieldMenu.h"
#include "campaigns/sequence/editor/EmailFieldsModel.h"
#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/campaigns/CampaignWords.h"
#include "models/campaigns/RequestsCampaigns.h"
#include "overlays/host/Toasts.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/menus/TooltipModifier.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr int editorGap = 16;
constexpr int headerGap = 12;
constexpr int waitGap = 6;
// Used both for the box that holds the subject field and for the hint laid over it, so the two
// stay aligned.
constexpr int subjectHeight = 28;
constexpr int subjectTop = 4;
constexpr int bodyInset = 60;
constexpr double editorBadgeSide = 24;
constexpr double editorWaitCircle = 24;
constexpr double editorWaitGlyph = 12;

// The long form of the wait. fitHeader() falls back to the bare waitText() when this one is too
// wide for a line of its own.
QString waitLong(qint64 minutes) {
  return CampaignWords::waitText(minutes) + QStringLiteral(" later, if no reply");
}

// The step badge: the number in a brand circle.
class StepBadge final : public QWidget {
public:
  explicit StepBadge(QWidget *parent = nullptr) : QWidget(parent) {
    setFixedSize(int(editorBadgeSide), int(editorBadgeSide));
  }
  void setNumber(int number) {
    // render() sets the number on every pass, so an unchanged one causes no repaint.
    if (number_ != number) {
      number_ = number;
      update();
    }
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(resolved(Palette::brand, this));
    painter.drawEllipse(QRectF(rect()));
    painter.setPen(Qt::white);
    painter.setFont(VtoType::inter(12, QFont::Bold));
    painter.drawText(QRectF(rect()), Qt::AlignCenter, QString::number(number_));
  }

private:
  int number_ = 0;
};

EmailFieldStyle subjectStyle() {
  return {VtoType::inter(19, QFont::DemiBold), 27, Palette::textPrimary, 0};
}

EmailFieldStyle bodyStyle() {
  return {VtoType::inter(15, QFont::Normal), 26, Palette::textPrimary.withOpacity(0.88), bodyInset};
}

} // namespace

// The sections are added to the column in the order they appear on screen. All the set-up calls
// must come before render(), which writes to their widgets without checking that they exist, and
// setupFields() needs fields_, which is why the model is made in the initialiser list.
EmailEditor::EmailEditor(std::shared_ptr<CampaignStore> store, AppModel *model, int index,
                         QWidget *parent)
    : QWidget(parent), store_(std::move(store)), model_(model), index_(index),
      fields_(new EmailFieldsModel(this)) {
  setObjectName(QStringLiteral("email-editor"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(editorGap);
  setupHeader();
  setupVariantRow();
  setupFields();
  setupTray();
  connect(store_->sequence(), &CampaignSequence::stepsChanged, this, &EmailEditor::render);
  // After the card has taken its new rows: it grows upwards from the body's bottom corner.
  connect(fields_, &EmailFieldsModel::menuChanged, this, &EmailEditor::placeOverlays);
  // Direct connections run in the order they were made. Both of these must stay below
  // setupFields(), which builds the card on the same model; connected earlier, placeOverlays()
  // could measure the card before it has its new rows.
  connect(fields_, &EmailFieldsModel::variablesChanged, this, &EmailEditor::placeOverlays);
  render();
  loadVariables();
}

EmailEditor::~EmailEditor() = default;

// The first of each pair is the key written between the braces, the second its label for people.
// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QList<std::pair<QString, QString>> &EmailEditor::builtInVariables() {
  static const QList<std::pair<QString, QString>> rows{
      {"firstName", "First name"},
      {"lastName", "Last name"},
      {"fullName", "Full name"},
      {"email", "Email"},
      {"domain", "Domain"},
      {"company", "Company"},
      {"title", "Job title"},
      {"industry", "Industry"},
      {"city", "City"},
      {"state", "State"},
      {"country", "Country"},
      {"website", "Website"},
      {"senderName", "Your full name"},
      {"senderFirstName", "Your first name"},
      {"senderEmail", "Your email"},
      {"accountSignature", "Your signature"},
  };
  return rows;
}

// Null when the index no longer fits the list, for example index 2 after a removal has left two
// steps. The result points into the sequence's own list, so ask for it again after a commit
// instead of keeping it.
const DraftStep *EmailEditor::step() const {
  const QList<DraftStep> &steps = store_->sequence()->steps();
  return index_ >= 0 && index_ < steps.size() ? &steps[index_] : nullptr;
}

bool EmailEditor::readOnly() const {
  return store_->readOnly();
}

EmailField *EmailEditor::subjectField() const {
  return subject_;
}

EmailField *EmailEditor::bodyField() const {
  return body_;
}

void EmailEditor::setupHeader() {
  header_ = new QWidget(this);
  headerColumn_ = new QVBoxLayout(header_);
  headerColumn_->setContentsMargins(0, 0, 0, 0);
  headerColumn_->setSpacing(headerGap);
  headerRow_ = new QHBoxLayout;
  headerRow_->setSpacing(headerGap);
  headerColumn_->addLayout(headerRow_);

  auto *badge = new StepBadge(header_);
  badge->setObjectName(QStringLiteral("badge"));
  TypeSpec titleType{17, 22, QFont::DemiBold, -0.17, false, false};
  title_ = new TextBlock(QString(), vtoText(titleType, Palette::textPrimary), false,
                         Qt::AlignLeft | Qt::AlignVCenter, header_);
  dayLine_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textMuted), false,
                           Qt::AlignLeft | Qt::AlignVCenter, header_);
  headerRow_->addWidget(badge);
  headerRow_->addWidget(title_);
  headerRow_->addWidget(dayLine_);

  waitGroup_ = new QWidget(header_);
  auto *wait = new QHBoxLayout(waitGroup_);
  wait->setContentsMargins(0, 0, 0, 0);
  wait->setSpacing(waitGap);
  lessDay_ = new GlassCircle(QString(Icons::minus), editorWaitCircle, editorWaitGlyph,
                             QStringLiteral("One day less"), waitGroup_);
  moreDay_ = new GlassCircle(QString(Icons::plus), editorWaitCircle, editorWaitGlyph,
                             QStringLiteral("One day more"), waitGroup_);
  waitPill_ = new WaitCapsule(waitGroup_);
  thread_ = new ThreadToggle(waitGroup_);
  // The step is looked up at the click, not captured, because the list may have been replaced
  // since the button was wired. A step with a wait of 3 days asks setDays() for 2.
  connect(lessDay_, &GlassCircle::clicked, this, [this] {
    if (const DraftStep *s = step()) {
      setDays(StepEdits::waitDays(s->delayMinutes) - 1);
    }
  });
  connect(moreDay_, &GlassCircle::clicked, this, [this] {
    if (const DraftStep *s = step()) {
      setDays(StepEdits::waitDays(s->delayMinutes) + 1);
    }
  });
  connect(thread_, &ThreadToggle::clicked, this, &EmailEditor::toggleThread);
  wait->addWidget(lessDay_);
  wait->addWidget(waitPill_);
  wait->addWidget(moreDay_);
  wait->addWidget(thread_);
  headerRow_->addWidget(waitGroup_);
  headerRow_->addStretch(1);

  auto *previewButton =
      new VtoButton(QStringLiteral("Preview"), QString(Icons::eye), ButtonVariant::secondary,
                    ButtonSize::sm, false, false, header_);
  connect(previewButton, &VtoButton::clicked, this, [this] {
    // preview and remove are callbacks supplied from outside, and while one is unset its button
    // does nothing.
    if (preview) {
      preview();
    }
  });
  removeStep_ = new VtoIconButton(QStringLiteral("Remove this email"), QString(Icons::trash),
                                  ButtonVariant::ghost, ButtonSize::sm, false,
                                  TooltipPlacement::bottom, header_);
  connect(removeStep_, &VtoIconButton::clicked, this, [this] {
    if (remove) {
      remove();
    }
  });
  headerRow_->addWidget(previewButton);
  headerRow_->addWidget(removeStep_);
  layout()->addWidget(header_);
}

void EmailEditor::setupVariantRow() {
  auto *row = new QWidget(this);
  // The row ends with the two squares and the stretch. render() inserts the letters at the front,
  // which pushes these to the right.
  letters_ = new QHBoxLayout(row);
  letters_->setContentsMargins(0, 0, 0, 0);
  letters_->setSpacing(letterGap);
  addLetter_ = new LetterAdd(QString(Icons::plus), QStringLiteral("Add an A/B variant"), row);
  removeLetter_ = new LetterAdd(QString(Icons::minus), QStringLiteral("Remove variant"), row);
  connect(addLetter_, &LetterAdd::clicked, this, &EmailEditor::addVariant);
  connect(removeLetter_, &LetterAdd::clicked, this, &EmailEditor::removeVariant);
  letters_->addWidget(addLetter_);
  letters_->addWidget(removeLetter_);
  letters_->addStretch(1);
  layout()->addWidget(row);
}

// Builds the frame around the fields but not the fields themselves: renderFields() makes those,
// since they are replaced with each variant. The zero margins matter, as placeOverlays() puts the
// hints at (0, 0) and they must line up with the fields in the layouts.
void EmailEditor::setupFields() {
  subjectBox_ = new QWidget(this);
  auto *subjectColumn = new QVBoxLayout(subjectBox_);
  subjectColumn->setContentsMargins(0, subjectTop, 0, 0);
  subjectColumn->setSpacing(14);
  auto *subjectStack = new QWidget(subjectBox_);
  subjectStack->setFixedHeight(subjectHeight);
  subjectStack->setLayout(new QVBoxLayout);
  subjectStack->layout()->setContentsMargins(0, 0, 0, 0);
  subjectHint_ = new TextBlock(
      QString(), vtoText({19, 27, QFont::DemiBold, 0, false, false}, Palette::textHint), false,
      Qt::AlignLeft | Qt::AlignVCenter, subjectStack);
  // The hint lies on top of the field, so without this it would swallow the click meant to put the
  // caret there.
  subjectHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
  subjectColumn->addWidget(subjectStack);
  auto *divider = new QWidget(subjectBox_);
  divider->setFixedHeight(1);
  divider->setObjectName(QStringLiteral("divider"));
  subjectColumn->addWidget(divider);
  layout()->addWidget(subjectBox_);

  bodyArea_ = new QWidget(this);
  bodyArea_->setLayout(new QVBoxLayout);
  bodyArea_->layout()->setContentsMargins(0, 0, 0, 0);
  bodyHint_ = new TextBlock(QStringLiteral("Hi {{firstName}},\n\nType {{ for a variable\u2026"),
                            vtoText({15, 25, QFont::Normal, 0, false, false}, Palette::textHint),
                            true, Qt::AlignLeft | Qt::AlignTop, bodyArea_);
  bodyHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The cast gives access to the stretch argument, which QLayout::addWidget() lacks. As the one
  // stretching item of the column, the body takes all the height left over.
  static_cast<QVBoxLayout *>(layout())->addWidget(bodyArea_, 1);
  suggestions_ = new EmailFieldMenu(fields_, bodyArea_);
}

void EmailEditor::setIndex(int index) {
  if (index_ != index) {
    index_ = index;
    render();
  }
}

// The days are looked up by step index. An index beyond the list counts as day 0, and fractions
// are rounded in render(), so 2.6 reads as "Day 3".
void EmailEditor::setSendDays(QList<double> days) {
  days_ = std::move(days);
  render();
}

void EmailEditor::setCustomVariables(QList<QString> names) {
  if (customVariables_ != names) {
    customVariables_ = std::move(names);
    loadVariables();
  }
}

// Hands the model the complete list each time, built-in keys first and then the campaign's own
// names, so a name that was dropped disappears as well.
void EmailEditor::loadVariables() {
  QStringList names;
  for (const auto &[key, label] : builtInVariables()) {
    names << key;
  }
  names << customVariables_;
  fields_->setVariables(names);
}

// Before the first show the widget may not have its final size, so the overlays and the header are
// measured again here.
void EmailEditor::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  loadVariables();
  placeOverlays();
  fitHeader();
}

// Brings the whole editor in line with the current step; it runs on each stepsChanged and after a
// new index or new send days. Visibility and texts are set before fitHeader(), because hidden
// widgets take no room in a layout and would otherwise be measured wrongly.
void EmailEditor::render() {
  const DraftStep *s = step();
  // With no step, an editor that is its own window hides, while one inside a parent stays visible
  // and keeps its last contents because of the return below.
  setVisible(s != nullptr || !isWindow());
  if (s == nullptr) {
    return;
  }
  const bool locked = readOnly();
  const bool first = index_ == 0;
  const qsizetype count = store_->sequence()->steps().size();
  // Found by the object name given in setupHeader(), so the two strings must change together.
  header_->findChild<StepBadge *>(QStringLiteral("badge"))->setNumber(index_ + 1);
  title_->setText(QStringLiteral("Email %1").arg(index_ + 1));
  dayLine_->setText(first
                        ? QStringLiteral("Sends first")
                        : QStringLiteral("Day %1").arg(qint64(std::round(days_.value(index_, 0)))));
  waitGroup_->setVisible(!first);
  const qint64 waitDays = StepEdits::waitDays(s->delayMinutes);
  lessDay_->setVisible(!locked);
  moreDay_->setVisible(!locked);
  // Together these keep the buttons within 1 to 60 days: at 1 the minus goes dead, at 60 the plus.
  lessDay_->setEnabled(waitDays > 1);
  moreDay_->setEnabled(waitDays < 60);
  waitPill_->setText(waitLong(s->delayMinutes));
  thread_->setOn(s->sameThread);
  thread_->setEnabled(!locked);
  removeStep_->setVisible(count > 1 && !locked);

  // Letters, one per variant.
  const int shown = StepEdits::shownIndex(*s);
  // A click on a letter can lead to this render while that letter is still delivering its signal,
  // so the old buttons are left for the event loop to delete.
  for (QWidget *old : std::as_const(letterButtons_)) {
    old->deleteLater();
  }
  letterButtons_.clear();
  for (qsizetype i = 0; i < s->variants.size(); ++i) {
    auto *letter = new LetterButton(s->variants[i].label);
    letter->setOn(i == shown);
    letter->setOff(!s->variants[i].enabled);
    // Capturing the position is sound because the letters are rebuilt on every render, so i refers
    // to the list as last drawn.
    connect(letter, &LetterButton::clicked, this, [this, i] { showVariant(int(i)); });
    letters_->insertWidget(int(i), letter);
    letterButtons_.append(letter);
  }
  // The plus disappears at 26 variants and the minus below two, so the last variant cannot be
  // removed from here.
  addLetter_->setVisible(!locked && s->variants.size() < 26);
  removeLetter_->setVisible(!locked && s->variants.size() >= 2);
  // With no variants there is no entry at shown to take a label from.
  if (!s->variants.isEmpty()) {
    removeLetter_->setTip(QStringLiteral("Remove variant ") + s->variants[shown].label);
  }
  trayRow_->setVisible(!locked);
  formatting_->setActive(tray_);
  spin_->setEnabled(!spinning_);
  spin_->setSpinning(spinning_);
  renderFields();
  fitHeader();
}

// The fields are built anew for each variant shown; otherwise they keep their text views, so
// the caret and the undo history stay while the drafts change under them.
void EmailEditor::renderFields() {
  // Not checked for null: render() calls this after it has made sure that the step exists.
  const DraftStep *s = step();
  const int shown = StepEdits::shownIndex(*s);
  const QString key =
      s->variants.isEmpty() ? QString() : s->variants[shown].key.toString(QUuid::WithoutBraces);
  const QString subjectText = StepEdits::variantText(store_->sequence()->steps(), index_, true);
  const QString bodyText = StepEdits::variantText(store_->sequence()->steps(), index_, false);
  // The key belongs to the variant, not to its position, so moving to another step or removing the
  // shown variant also brings new fields, while a mere reordering or renaming does not.
  if (subject_ == nullptr || key != fieldsKey_) {
    fieldsKey_ = key;
    delete subject_;
    delete body_;
    QWidget *subjectStack = subjectHint_->parentWidget();
    subject_ =
        new EmailField(EmailFieldsModel::Field::subject, fields_, subjectStyle(), subjectStack);
    subject_->setObjectName(QStringLiteral("subject-") + key);
    subjectStack->layout()->addWidget(subject_);
    // A new child widget is stacked above its older siblings. The hints, the card and the tray
    // therefore have to be lifted over the new fields, with the tray last and so on top.
    subjectHint_->raise();
    body_ = new EmailField(EmailFieldsModel::Field::body, fields_, bodyStyle(), bodyArea_);
    body_->setObjectName(QStringLiteral("body-") + key);
    static_cast<QVBoxLayout *>(bodyArea_->layout())->addWidget(body_, 1);
    bodyHint_->raise();
    suggestions_->raise();
    trayRow_->raise();
    for (EmailField *field : {subject_.data(), body_.data()}) {
      const bool isSubject = field == subject_;
      // Each keystroke is written to a fresh copy of the steps and committed. The render that
      // follows finds the same key and keeps this field. isSubject is captured by value, as the
      // loop variable is gone by the time the signal fires.
      connect(field, &EmailField::textEdited, this, [this, isSubject](const QString &text) {
        QList<DraftStep> steps = store_->sequence()->steps();
        if (StepEdits::setVariantText(steps, index_, isSubject, text)) {
          store_->sequence()->commitSteps(std::move(steps));
        }
      });
    }
    subject_->setText(subjectText);
    body_->setText(bodyText);
  } else {
    // A change from elsewhere (an Undo, a rebuilt draft) reaches the fields; the user's own
    // typing already matches.
    if (subject_->text() != subjectText) {
      subject_->setText(subjectText);
    }
    if (body_->text() != bodyText) {
      body_->setText(bodyText);
    }
  }
  subject_->setEditable(!readOnly());
  body_->setEditable(!readOnly());
  // A first step has no thread to reply to, so it gets the plain hint even if its sameThread flag
  // is set.
  subjectHint_->setText(index_ > 0 && s->sameThread
                            ? QStringLiteral("Re: same thread (leave empty)")
                            : QStringLiteral("Subject"));
  subjectHint_->setVisible(subjectText.isEmpty());
  bodyHint_->setVisible(bodyText.isEmpty());
  placeOverlays();
}

void EmailEditor::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeOverlays();
  fitHeader();
}

// Positions by hand what no layout manages. In a body of 600 x 400, a tray of 200 x 32 goes to
// (400, 368), flush with the bottom right corner. The card keeps its bottom edge trayPad above the
// body's, so more rows move its top upwards.
void EmailEditor::placeOverlays() {
  if (bodyArea_ == nullptr) {
    return;
  }
  // The placeholders lie over their fields, outside the layouts, across the fields' width.
  subjectHint_->setGeometry(0, 0, subjectHint_->parentWidget()->width(), subjectHeight);
  bodyHint_->setGeometry(0, 0, bodyArea_->width(), bodyHint_->heightForWidth(bodyArea_->width()));
  const QSize tray = trayRow_->sizeHint();
  trayRow_->setGeometry(bodyArea_->width() - tray.width(), bodyArea_->height() - tray.height(),
                        tray.width(), tray.height());
  const QSize card = suggestions_->sizeHint();
  suggestions_->setGeometry(trayPad, bodyArea_->height() - card.height() - trayPad, card.width(),
                            card.height());
  // A plain QWidget paints no background of its own accord, hence the auto fill. The colour is
  // resolved on each pass, so the line follows the scheme in force at that time.
  if (QWidget *divider = subjectBox_->findChild<QWidget *>(QStringLiteral("divider"))) {
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window,
                     GlassColors{schemeFor(this) == ColorScheme::dark}.hairline());
    divider->setPalette(palette);
  }
}

// The row form while its natural width fits; else the wait group goes under the title row,
// and the pill drops " later, if no reply" when even that does not fit.
void EmailEditor::fitHeader() {
  const DraftStep *s = step();
  if (s == nullptr || width() <= 0) {
    return;
  }
  // Starts from the long text and the row form each time. Measuring the outcome of the previous
  // fit would let a header that was once stacked or shortened stay so after the window has grown.
  waitPill_->setText(waitLong(s->delayMinutes));
  // The group may be in either layout, and removing it from the one that does not hold it has no
  // effect.
  headerRow_->removeWidget(waitGroup_);
  headerColumn_->removeWidget(waitGroup_);
  // Position 3 is just after the badge, the title and the day line. Adding a widget before the
  // group in setupHeader() means changing this number.
  headerRow_->insertWidget(3, waitGroup_);
  // For example, a header that would like 700 px in an editor of 640 px gets stacked. The pill is
  // then shortened only if the group alone is still wider than 640.
  stacked_ = header_->sizeHint().width() > width();
  if (stacked_) {
    headerRow_->removeWidget(waitGroup_);
    headerColumn_->addWidget(waitGroup_, 0, Qt::AlignLeft);
    if (waitGroup_->sizeHint().width() > width()) {
      waitPill_->setText(CampaignWords::waitText(s->delayMinutes));
    }
  }
}

// Pattern of all the edits: steps is a copy, and Qt's implicit sharing separates it on the first
// write, so the sequence sees nothing until commitSteps(). When StepEdits returns false the copy
// is dropped and no commit takes place.
void EmailEditor::setDays(qint64 days) {
  QList<DraftStep> steps = store_->sequence()->steps();
  if (StepEdits::setDays(steps, index_, days)) {
    store_->sequence()->commitSteps(std::move(steps));
  }
}

void EmailEditor::toggleThread() {
  QList<DraftStep> steps = store_->sequence()->steps();
  if (StepEdits::toggleThread(steps, index_)) {
    store_->sequence()->commitSteps(std::move(steps));
  }
}

// Which variant is on show is part of the draft steps, so switching letters is a commit too, and
// the fields change in the render that follows.
void EmailEditor::showVariant(int variant) {
  QList<DraftStep> steps = store_->sequence()->steps();
  if (StepEdits::showVariant(steps, index_, variant)) {
    store_->sequence()->commitSteps(std::move(steps));
  }
}

void EmailEditor::addVariant() {
  if (readOnly()) {
    return;
  }
  QList<DraftStep> steps = store_->sequence()->steps();
  if (StepEdits::addVariant(steps, index_)) {
    store_->sequence()->commitSteps(std::move(steps));
  }
}

void EmailEditor::removeVariant() {
  if (readOnly()) {
    return;
  }
  QList<DraftStep> steps = store_->sequence()->steps();
  // The result keeps the removed variant apart from steps, which is moved away in the commit
  // below, so the toast can still name it and Undo can bring it back.
  const auto removal = StepEdits::removeVariant(steps, index_);
  if (!removal) {
    return;
  }
  store_->sequence()->commitSteps(std::move(steps));
  if (const auto session = store_->session()) {
    // The Undo action can outlive this editor, so it captures no this: it holds its own copy of
    // the removal and a QPointer, which turns null if the store is destroyed first.
    QPointer<CampaignStore> store(store_.get());
    session->toast(QStringLiteral("Variant %1 removed").arg(removal->variant.label),
                   Toasts::Tone::standard,
                   Toasts::Action{QStringLiteral("Undo"), store_.get(),
                                  [store, removal = *removal] { restoreVariant(store, removal); }});
  }
}

// Conditions are checked when Undo is pressed, not when the variant was removed: the store may be
// gone or have become read-only. The variant is put back into the steps as they are now, so edits
// made in between survive; false means that nothing was changed.
bool EmailEditor::restoreVariant(CampaignStore *store, const StepEdits::VariantRemoval &removal) {
  if (store == nullptr || store->readOnly()) {
    return false;
  }
  CampaignSequence *sequence = store->sequence();
  QList<DraftStep> steps = sequence->steps();
  if (!StepEdits::restoreVariant(steps, removal)) {
    return false;
  }
  sequence->commitSteps(std::move(steps));
  return true;
}

} // namespace vto
