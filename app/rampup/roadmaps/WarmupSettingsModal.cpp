/*
 * Builds the warm-up settings modal and carries its edits to the store. Each control writes its
 * value into form_, and refresh() then derives enabled states, summary and tag error from form_,
 * so the form and not the widgets is what save() reads. save() takes a snapshot, works out which
 * of the two requests are needed and runs them in order in a coroutine owned by the store. That
 * coroutine reaches the modal, the store and the model through guarded pointers, because each may
 * be gone when a request returns.
 */
#include "rampup/roadmaps/WarmupSettingsModal.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"
#include "rampup/RampupOperations.h"
#include "rampup/RampupStore.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/NumberBox.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/controls/VtoToggle.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "models/rampup/RampupWords.h"
#include "models/workspace/Role.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double warmupModalWidth = 520;
constexpr double warmupModalScrollHeight = 520;
constexpr int warmupModalSpacing = 16;
constexpr int warmupModalFormSpacing = 20;
constexpr int warmupModalRowSpacing = 16;
constexpr int warmupModalButtonGap = 8;
constexpr int warmupModalIncreaseWidth = 150;
// The opacity of the limit row while warm-up is off.
constexpr double warmupModalDimmed = 0.6;
constexpr double warmupModalChevron = 14;
constexpr double warmupModalChevronStroke = 2;
constexpr double warmupModalChevronGap = 6;

// Shown by save() after the ready-mode step; a save of the settings alone ends before reaching it.
const QString warmupModalSaved = QStringLiteral("Warm-up settings saved");

// "Advanced" with its chevron: a plain button drawn in small medium text.
class WarmupAdvancedButton final : public QAbstractButton {
public:
  explicit WarmupAdvancedButton(QWidget *parent = nullptr) : QAbstractButton(parent) {
    setText(QStringLiteral("Advanced"));
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    // Reached with the Tab key; a click does not take the focus from the field being edited.
    setFocusPolicy(Qt::TabFocus);
  }

  // A repaint is enough: both chevrons take the same square, so the size hint does not change.
  void setOpen(bool open) {
    open_ = open;
    update();
  }

  QSize sizeHint() const override {
    const VtoTextStyle style = textStyle();
    const QSizeF label = style.measure(text());
    // Rounded up, so that a fractional label width is not clipped: a label 58.3 wide gives 14 + 6
    // + 58.3, so 79.
    return QSize(int(std::ceil(warmupModalChevron + warmupModalChevronGap + label.width())),
                 int(std::ceil(std::max(warmupModalChevron, label.height()))));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = schemeFor(this);
    const QColor color = Palette::textSecondary.resolved(scheme);
    // Centred on the height, since a layout may give the button more than its hint.
    const QRectF chevron(0, (height() - warmupModalChevron) / 2, warmupModalChevron,
                         warmupModalChevron);
    ControlPaint::icon(painter, chevron, QString(open_ ? Icons::chevronDown : Icons::chevronRight),
                       color, warmupModalChevronStroke);
    const double x = warmupModalChevron + warmupModalChevronGap;
    textStyle().draw(painter, QRectF(x, 0, width() - x, height()), text(), scheme,
                     Qt::AlignLeft | Qt::AlignVCenter);
  }

private:
  // Shared by sizeHint() and paintEvent(), so that the text is measured in the style it is drawn
  // in.
  static VtoTextStyle textStyle() {
    TypeSpec type = Tokens::Typography::small;
    type.weight = QFont::Medium;
    return vtoText(type, Palette::textSecondary);
  }

  bool open_ = false;
};

// A labelled number field with no error line of its own.
VtoField *warmupModalNumberField(const QString &label, const QString &hint, NumberBox *box) {
  return new VtoField(label, hint, std::nullopt, box);
}

} // namespace

// form_ is filled from item_, not from the moved-from parameter, which relies on item_ being
// declared before form_ in the class. refresh() comes last because it uses widgets of both the
// form and its advanced section.
WarmupSettingsModal::WarmupSettingsModal(RampupStore *store, RampupItem item, AppModel *model,
                                         QWidget *parent)
    : QWidget(parent), store_(store), item_(std::move(item)), model_(model),
      form_(item_.settings, store ? store->mailbox(item_.mailboxId) : std::nullopt) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(warmupModalSpacing);
  column->addWidget(new ModalScroll(warmupModalScrollHeight, setupForm()));
  column->addWidget(setupFooter());
  refresh();
}

WarmupSettingsModal *WarmupSettingsModal::open(const RampupItem &item, RampupStore *store,
                                               AppModel *model) {
  // Without a model there is nowhere to show a toast, so this case returns quietly, ahead of the
  // role check that needs one.
  if (model == nullptr) {
    return nullptr;
  }
  WorkspaceSession *session = store ? store->session() : nullptr;
  if (session == nullptr || !session->workspace().role.atLeast(Role::member)) {
    model->toasts()->show(QStringLiteral("Only members can change warm-up settings."),
                          Toasts::Tone::error);
    return nullptr;
  }
  // Filled by the callback below, which captures it by reference. It stays null if the callback
  // has not run, and then no default button is set and the caller gets null.
  WarmupSettingsModal *content = nullptr;
  model->overlays()->present(QStringLiteral("Warm-up settings"), item.address, warmupModalWidth,
                             [&] {
                               content = new WarmupSettingsModal(store, item, model);
                               return content;
                             });
  // The default button can be set only once the modal is up, as it is kept with the shown modal's
  // widgets.
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->saveButton();
  }
  return content;
}

// Each control starts from form_ and is connected to write back to it. Those that affect another
// control, the summary or the tag error also call refresh().
QWidget *WarmupSettingsModal::setupForm() {
  auto *form = new QWidget;
  auto *column = new QVBoxLayout(form);
  column->setContentsMargins(0, 0, 2, 0);
  column->setSpacing(warmupModalFormSpacing);

  // Starts empty and hidden; setProblem() fills and shows it when a save fails.
  banner_ = new VtoBanner(VtoBanner::Tone::danger, QString());
  banner_->hide();
  column->addWidget(banner_);

  enabled_ = new VtoToggle(QStringLiteral("Warm-up"),
                           QStringLiteral("Swaps friendly emails with your other accounts every "
                                          "day so mail lands in the inbox."),
                           form_.enabled);
  column->addWidget(enabled_);
  connect(enabled_, &VtoToggle::clicked, this, [this](bool on) {
    form_.enabled = on;
    refresh();
  });

  // The two boxes share one parent widget so that a single opacity effect dims them together with
  // their labels and hints.
  limitRow_ = new QWidget;
  auto *limits = new QHBoxLayout(limitRow_);
  limits->setContentsMargins(0, 0, 0, 0);
  limits->setSpacing(warmupModalRowSpacing);
  dailyLimit_ =
      new NumberBox(form_.dailyLimit, std::nullopt, QStringLiteral("a day"), Form::maxDailyLimit);
  replyRate_ = new NumberBox(form_.replyRate, std::nullopt, QStringLiteral("%"), Form::maxRate);
  limits->addWidget(warmupModalNumberField(QStringLiteral("Daily warm-up limit"),
                                           QStringLiteral("The most it sends in a day."),
                                           dailyLimit_),
                    1, Qt::AlignTop);
  limits->addWidget(warmupModalNumberField(QStringLiteral("Reply rate"),
                                           QStringLiteral("How many warm-up emails get a reply."),
                                           replyRate_),
                    1, Qt::AlignTop);
  // Created here without an opacity of its own; refresh() sets that and switches the effect on or
  // off.
  limitRow_->setGraphicsEffect(new QGraphicsOpacityEffect(limitRow_));
  column->addWidget(limitRow_);
  connect(dailyLimit_, &NumberBox::textChanged, this, [this](const QString &text) {
    form_.dailyLimit = text;
    refresh();
  });
  connect(replyRate_, &NumberBox::textChanged, this, [this](const QString &text) {
    form_.replyRate = text;
    refresh();
  });

  auto *increaseRow = new QHBoxLayout;
  increaseRow->setSpacing(warmupModalRowSpacing);
  increase_ = new VtoToggle(
      QStringLiteral("Increase per day"),
      QStringLiteral("Start small and add a few each day until the daily limit."), form_.increase);
  // Outside limitRow_, so the increase controls are disabled with warm-up off but not dimmed by
  // the row's effect.
  increaseBy_ = new NumberBox(form_.increaseBy, QStringLiteral("+"), QStringLiteral("a day"),
                              Form::maxIncrease);
  increaseBy_->setFixedWidth(warmupModalIncreaseWidth);
  increaseRow->addWidget(increase_, 1, Qt::AlignTop);
  increaseRow->addWidget(increaseBy_, 0, Qt::AlignTop);
  column->addLayout(increaseRow);
  connect(increase_, &VtoToggle::clicked, this, [this](bool on) {
    form_.increase = on;
    refresh();
  });
  connect(increaseBy_, &NumberBox::textChanged, this, [this](const QString &text) {
    form_.increaseBy = text;
    refresh();
  });

  // For other roles campaigns_ stays null, which is why refresh() tests it and save() checks the
  // role again.
  if (item_.role == u"sender") {
    campaigns_ = new VtoToggle(QStringLiteral("Use in campaigns"),
                               QStringLiteral("Off keeps it warm-up only. On, campaigns can send "
                                              "from it; the roadmap is only a guide."),
                               form_.campaigns);
    column->addWidget(campaigns_);
    // No refresh() here: campaigns is not part of settings(), so neither the summary nor the tag
    // error depends on it.
    connect(campaigns_, &VtoToggle::clicked, this, [this](bool on) { form_.campaigns = on; });
  }

  summary_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textMuted), true,
                           Qt::AlignLeft | Qt::AlignTop);
  column->addWidget(summary_);

  auto *advanced = new WarmupAdvancedButton;
  advancedButton_ = advanced;
  column->addWidget(advanced, 0, Qt::AlignLeft);
  // advancedSection_ is still null when this is connected, but it is set a few lines below, before
  // a click can arrive.
  connect(advanced, &QAbstractButton::clicked, this, [this, advanced] {
    advanced_ = !advanced_;
    advanced->setOpen(advanced_);
    advancedSection_->setVisible(advanced_);
  });

  // Built at once and only hidden, not built on first opening: refresh() sets the tag error on a
  // field inside it even while the section is closed.
  advancedSection_ = setupAdvanced();
  advancedSection_->hide();
  column->addWidget(advancedSection_);
  return form;
}

QWidget *WarmupSettingsModal::setupAdvanced() {
  auto *section = new QWidget;
  auto *column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(warmupModalFormSpacing);

  tagInput_ = new VtoTextField(QString(), form_.filterTag, std::nullopt, 36);
  tagField_ = new VtoField(QStringLiteral("Filter tag"),
                           QStringLiteral("Added to the subject of each warm-up email, so you can "
                                          "filter them out of your inbox. Optional."),
                           std::nullopt, tagInput_);
  column->addWidget(tagField_);
  connect(tagInput_, &VtoTextField::textChanged, this, [this](const QString &typed) {
    // A pasted "a", line break, "b" becomes "ab" and is written back to the field. Should that
    // write signal textChanged again, the second pass finds nothing to drop and stops there.
    const QString kept = Form::tagInput(typed);
    if (kept != typed) {
      tagInput_->setText(kept);
    }
    // The cleaned text is stored, still with blanks at its ends; settings() trims them, so the
    // user can type a space between two words.
    form_.filterTag = kept;
    refresh();
  });

  auto *rates = new QHBoxLayout;
  rates->setSpacing(warmupModalRowSpacing);
  openRate_ = new NumberBox(form_.openRate, std::nullopt, QStringLiteral("%"), Form::maxRate);
  importantRate_ =
      new NumberBox(form_.importantRate, std::nullopt, QStringLiteral("%"), Form::maxRate);
  spamSaveRate_ =
      new NumberBox(form_.spamSaveRate, std::nullopt, QStringLiteral("%"), Form::maxRate);
  rates->addWidget(warmupModalNumberField(
                       QStringLiteral("Open rate"),
                       QStringLiteral("Warm-up emails opened by the other inbox."), openRate_),
                   1, Qt::AlignTop);
  rates->addWidget(warmupModalNumberField(QStringLiteral("Mark important"),
                                          QStringLiteral("Flagged or starred as important."),
                                          importantRate_),
                   1, Qt::AlignTop);
  rates->addWidget(warmupModalNumberField(QStringLiteral("Spam save rate"),
                                          QStringLiteral("Moved out of spam when they land there."),
                                          spamSaveRate_),
                   1, Qt::AlignTop);
  column->addLayout(rates);
  connect(openRate_, &NumberBox::textChanged, this, [this](const QString &t) {
    form_.openRate = t;
    refresh();
  });
  connect(importantRate_, &NumberBox::textChanged, this, [this](const QString &t) {
    form_.importantRate = t;
    refresh();
  });
  connect(spamSaveRate_, &NumberBox::textChanged, this, [this](const QString &t) {
    form_.spamSaveRate = t;
    refresh();
  });

  readEmulation_ = new VtoToggle(
      QStringLiteral("Read emulation"),
      QStringLiteral("Opened emails are read in full and scrolled, like a person would."),
      form_.readEmulation);
  // The description is composed once, from the account record as it stands when the modal is
  // built.
  tracking_ =
      new VtoToggle(QStringLiteral("Warm the tracking domain"),
                    Form::trackingText(store_ ? store_->mailbox(item_.mailboxId) : std::nullopt),
                    form_.warmTrackingDomain);
  weekdays_ =
      new VtoToggle(QStringLiteral("Weekdays only"),
                    QStringLiteral("No warm-up on Saturday and Sunday."), form_.weekdaysOnly);
  column->addWidget(readEmulation_);
  column->addWidget(tracking_);
  column->addWidget(weekdays_);
  connect(readEmulation_, &VtoToggle::clicked, this, [this](bool on) { form_.readEmulation = on; });
  connect(tracking_, &VtoToggle::clicked, this, [this](bool on) { form_.warmTrackingDomain = on; });
  connect(weekdays_, &VtoToggle::clicked, this, [this](bool on) { form_.weekdaysOnly = on; });
  return section;
}

QWidget *WarmupSettingsModal::setupFooter() {
  auto *footer = new QWidget;
  auto *row = new QHBoxLayout(footer);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(warmupModalButtonGap);
  // The stretch takes the spare width and pushes both buttons to the right.
  row->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  save_ =
      new VtoButton(QStringLiteral("Save"), std::nullopt, ButtonVariant::primary, ButtonSize::md);
  row->addWidget(cancel_);
  row->addWidget(save_);
  connect(cancel_, &VtoButton::clicked, this, [this] { close(); });
  connect(save_, &VtoButton::clicked, this, [this] { save(); });
  return footer;
}

// Derives everything from form_ and keeps nothing of its own, so it can be called after any edit
// and any number of times. The widgets must exist first.
void WarmupSettingsModal::refresh() {
  const bool on = form_.enabled;
  dailyLimit_->setEnabled(on);
  replyRate_->setEnabled(on);
  increase_->setEnabled(on);
  increaseBy_->setEnabled(on);
  if (auto *dim = qobject_cast<QGraphicsOpacityEffect *>(limitRow_->graphicsEffect())) {
    dim->setOpacity(warmupModalDimmed);
    // The effect is active only while warm-up is off; disabled, it lets the row draw at full
    // strength.
    dim->setEnabled(!on);
  }
  // Hiding the box leaves form_.increaseBy alone, so "5" is still there when the increase is
  // switched on again.
  increaseBy_->setVisible(form_.increase);
  if (campaigns_ != nullptr) {
    // Looked up again: the accounts page may have loaded the mailbox since.
    campaigns_->setEnabled(store_ && store_->mailbox(item_.mailboxId).has_value());
  }
  // Made from the clamped settings and not the raw text: with "700" typed as the daily limit, the
  // summary is given 500.
  summary_->setText(RampupWords::settingsSummary(form_.settings()));
  tagField_->setError(form_.tagTooLong() ? std::optional(QStringLiteral("At most 40 characters"))
                                         : std::nullopt);
}

// Keeps problem_ and the banner in step. With no problem the banner is only hidden; its old text
// stays until the next failure replaces it.
void WarmupSettingsModal::setProblem(std::optional<QString> problem) {
  problem_ = std::move(problem);
  if (problem_) {
    banner_->setText(QStringLiteral("Couldn\u2019t save. ") + *problem_);
  }
  banner_->setVisible(problem_.has_value());
}

// saving_ makes save() ignore a second call, while the button shows the load and Cancel is
// disabled. The fields stay editable.
void WarmupSettingsModal::setSaving(bool saving) {
  saving_ = saving;
  save_->setLoading(saving);
  cancel_->setEnabled(!saving);
}

void WarmupSettingsModal::close() {
  // Compares the content because another modal may have taken this one's place by the time a save
  // ends, and dismiss() would then close that one.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

void WarmupSettingsModal::save() {
  // A tag over 40 characters stops the save without a banner, since refresh() already shows the
  // error at the field.
  if (saving_ || form_.tagTooLong() || !store_) {
    return;
  }
  // Clears the reason of an earlier failed attempt before a new one starts.
  setProblem(std::nullopt);
  // A snapshot: edits made while the requests run do not reach them.
  const WarmupSettings settings = form_.settings();
  // Stays empty when no ready-mode change is to be sent: the mailbox is not a sender, its record
  // is not found, or the switch agrees with the record.
  std::optional<QString> mode;
  if (item_.role == u"sender") {
    if (const std::optional<Mailbox> record = store_->mailbox(item_.mailboxId)) {
      // The same reading of the record as in the form's constructor, so an untouched switch gives
      // no change. For a record on "hold", `used` is false; switching campaigns on then makes the
      // mode "auto".
      const bool used = !(record->sendReady && record->sendReady->mode == u"hold");
      if (used != form_.campaigns) {
        mode = form_.campaigns ? QStringLiteral("auto") : QStringLiteral("hold");
      }
    }
  }
  // Compares clamped values, so typing "700" over a stored daily limit of 500 counts as no change.
  const bool settingsChanged = settings != item_.settings;
  // Nothing to send, so Save acts like Cancel.
  if (!settingsChanged && !mode) {
    close();
    return;
  }
  setSaving(true);
  // The save belongs to the store: a modal closed meanwhile still sees its requests through
  // and its toast shown, and only an open modal is touched.
  QPointer<WarmupSettingsModal> self(this);
  // The coroutine works on copies and guarded pointers and never on `this`, which may be deleted
  // at a co_await. The captures live in the closure and not in the coroutine's frame, so the
  // closure has to last until the task ends.
  QPointer<RampupStore> store = store_;
  QPointer<AppModel> model = model_;
  const RampupItem item = item_;
  store_->run([self, store, model, item, settings, settingsChanged,
               mode](CancelToken cancel) -> QCoro::Task<> {
    // The one place where the coroutine touches the modal. It ends the saving state first, then
    // either shows the reason and leaves the modal open for another try, or closes it.
    const auto finish = [self](std::optional<QString> problem) {
      if (!self) {
        return;
      }
      self->setSaving(false);
      if (problem) {
        self->setProblem(std::move(problem));
      } else {
        self->close();
      }
    };
    // The settings go first and the mode second, one after the other, so a failed settings save
    // leaves the ready mode unsent.
    if (settingsChanged) {
      if (!store) {
        co_return;
      }
      // The third argument tells the operation whether a mode change is still to follow.
      auto saving =
          store->operations()->saveWarmupSettings(item, settings, mode.has_value(), cancel);
      std::optional<QString> problem = co_await saving;
      // Ends here on a failure, or when the settings were all there was to save.
      if (problem || !mode) {
        finish(std::move(problem));
        co_return;
      }
    }
    // The record is looked up again: it may have left the accounts page since the modal opened,
    // and then there is no mode to send and what was saved stands.
    const std::optional<Mailbox> record = store ? store->mailbox(item.mailboxId) : std::nullopt;
    if (!record) {
      if (model) {
        model->toasts()->show(warmupModalSaved, Toasts::Tone::success);
      }
      finish(std::nullopt);
      co_return;
    }
    // `mode` holds a value here: with changed settings an empty one returned above, and without
    // them save() closed the modal before starting.
    auto updating = store->operations()->updateReadyMode(*record, *mode, cancel);
    std::optional<QString> problem = co_await updating;
    // Shown through the model and not the modal, so it appears even when the modal is gone.
    if (!problem && model) {
      model->toasts()->show(warmupModalSaved, Toasts::Tone::success);
    }
    // A failure here concerns the ready mode alone: any changed settings were saved in the step
    // before and are not rolled back.
    finish(std::move(problem));
  });
}

} // namespace vto
