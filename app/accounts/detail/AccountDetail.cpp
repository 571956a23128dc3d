/*
 * Builds and redraws the page of one mailbox. Store signals lead to refresh(), which looks the
 * mailbox up once and passes that snapshot to the header, the tab area and the footer. The header,
 * the area and the history slot each remember a string key of what they show and rebuild their
 * widgets only when it changes, while live values are written on every pass. The activity and
 * settings contents are kept once made, and skeletons and error views are thrown away. The footer
 * is built here but may move to the modal's button row, so code touching it first checks that it
 * still exists.
 */
#include "accounts/detail/AccountDetail.h"

#include "accounts/AccountsStore.h"
#include "accounts/ProviderMark.h"
#include "accounts/detail/AccountDetailSettings.h"
#include "accounts/detail/ActivityChart.h"
#include "accounts/detail/TagEditor.h"
#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoSegmented.h"
#include "design/controls/VtoTextArea.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/mailboxes/AccountWords.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/Overlays.h"
#include "overlays/menus/TooltipModifier.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vto {

namespace {

constexpr double accountDetailWidth = 880;
constexpr int accountTabAreaHeight = 520;
constexpr double accountChartHeight = 300;

// Passing owner to the constructor installs the row as that widget's layout, so owner must not
// have one already. Fractional spacing is cut to whole pixels.
QHBoxLayout *accountDetailRow(QWidget *owner, double spacing) {
  auto *row = new QHBoxLayout(owner);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(int(spacing));
  return row;
}

// The warm-up or live swatch and its word.
QWidget *accountLegendItem(const QString &text, const ThemedColor &color) {
  class Swatch final : public QWidget {
  public:
    explicit Swatch(ThemedColor color) : color_(color) { setFixedSize(10, 10); }

  protected:
    void paintEvent(QPaintEvent *) override {
      QPainter painter(this);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      // The colour is resolved at paint time, so each repaint uses the theme then in force instead
      // of one fixed at construction.
      painter.setBrush(resolved(color_, this));
      painter.drawRoundedRect(QRectF(rect()), 2, 2);
    }

  private:
    ThemedColor color_;
  };
  auto *item = new QWidget;
  auto *row = accountDetailRow(item, 6);
  row->addWidget(new Swatch(color), 0, Qt::AlignVCenter);
  row->addWidget(new TextBlock(text, vtoText(Tokens::Typography::caption, Palette::textMuted),
                               false, Qt::AlignLeft | Qt::AlignVCenter));
  return item;
}

// A tab's content coming in: its opacity rises over the standard 0.16 s, at once under reduce
// motion.
void accountDetailFadeIn(QWidget *content) {
  // No animation here means the content simply stays at full opacity, with no effect installed.
  const std::optional<Animation> fade = Motion::resolved(Motion::standard, reduceMotion());
  if (!fade) {
    return;
  }
  auto *effect = new QGraphicsOpacityEffect(content);
  effect->setOpacity(0);
  content->setGraphicsEffect(effect);
  auto *rise = new QVariantAnimation(content);
  rise->setStartValue(0.0);
  rise->setEndValue(1.0);
  rise->setDuration(fade->msecs());
  rise->setEasingCurve(fade->easing());
  // The effect is the receiver of this connection, so Qt drops it when the effect is deleted and
  // the lambda cannot run on a dead pointer.
  QObject::connect(rise, &QVariantAnimation::valueChanged, effect,
                   [effect](const QVariant &value) { effect->setOpacity(value.toDouble()); });
  // Removing the effect also deletes it, and the content goes back to painting directly instead of
  // through an offscreen image.
  QObject::connect(rise, &QVariantAnimation::finished, content,
                   [content] { content->setGraphicsEffect(nullptr); });
  rise->start(QAbstractAnimation::DeleteWhenStopped);
}

// A failed mailbox that carries no connection gets no Reconnect button either, as there is no kind
// to judge by.
bool accountReconnects(const Mailbox &mailbox) {
  // A Google Workspace delegation is never typed by hand: it is set up again in Google Admin.
  return mailbox.status == MailboxStatus::failed && mailbox.connection &&
         mailbox.connection->kind != QLatin1String("google_dwd");
}

} // namespace

AccountDetail::AccountDetail(AccountsStore *store, AppModel *model, QString mailboxId, Tab tab,
                             RampupHook rampup, QWidget *parent)
    : QWidget(parent), store_(store), model_(model), mailboxId_(std::move(mailboxId)),
      rampup_(std::move(rampup)), tab_(tab) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s4));
  // All three parts have to exist before refresh() at the end, which writes to the header and area
  // widgets without null checks.
  setupHeader();
  setupTabs();
  setupFooter();
  column->addWidget(header_);
  column->addWidget(tabs_, 0, Qt::AlignLeft);
  column->addWidget(area_);
  column->addWidget(footer_);
  connectStore();
  refresh();
}

AccountDetail::~AccountDetail() = default;

AppModel *AccountDetail::model() const {
  return model_;
}

void AccountDetail::open(AccountsStore *store, AppModel *model, const QString &mailboxId,
                         const QString &address, RampupHook rampup) {
  if (model == nullptr || store == nullptr) {
    return;
  }
  // The builder holds guarded pointers, so a store or model destroyed before it runs reaches the
  // page as null instead of dangling.
  QPointer<AccountsStore> held(store);
  QPointer<AppModel> app(model);
  AccountDetail *page = nullptr;
  model->overlays()->present(
      address, std::nullopt, accountDetailWidth,
      [&] {
        // The hook is moved out of the capture, so only the first run of this builder passes it
        // on.
        page = new AccountDetail(held, app, mailboxId, Tab::activity, std::move(rampup));
        return page;
      },
      [&] { return page->takeFooter(); });
}

QWidget *AccountDetail::takeFooter() {
  // The parent test makes a repeated call harmless to the new owner: once the row sits elsewhere,
  // it is returned without being pulled out again. After the first call the row has no parent
  // until the caller gives it one.
  if (footer_ && footer_->parent() == this) {
    layout()->removeWidget(footer_);
    footer_->setParent(nullptr);
  }
  return footer_;
}

void AccountDetail::setupHeader() {
  header_ = new QWidget(this);
  auto *row = accountDetailRow(header_, Tokens::Space::s2);
  // Only this leading part is torn down and rebuilt by refreshHeader(); the copy button beside it
  // lives as long as the header.
  headerLead_ = new QWidget(header_);
  row->addWidget(headerLead_);
  row->addStretch(1);
  copy_ = new VtoIconButton(QStringLiteral("Copy email address"), QString(Icons::copy),
                            ButtonVariant::ghost, ButtonSize::sm, false, TooltipPlacement::bottom,
                            header_);
  row->addWidget(copy_);
  connect(copy_, &VtoIconButton::clicked, this, &AccountDetail::copyAddress);
}

void AccountDetail::setupTabs() {
  tabs_ = new VtoSegmented(
      {SegmentItem(QStringLiteral("activity"), QStringLiteral("Activity")),
       SegmentItem(QStringLiteral("settings"), QStringLiteral("Settings"))},
      tab_ == Tab::activity ? QStringLiteral("activity") : QStringLiteral("settings"), false, this);
  connect(tabs_, &VtoSegmented::selectionChanged, this, [this](const QVariant &selection) {
    // The segment's id comes back as the selection, and anything other than "settings" means the
    // activity tab.
    setTab(selection.toString() == QLatin1String("settings") ? Tab::settings : Tab::activity);
  });
  area_ = new QWidget(this);
  // A fixed height keeps the modal from changing size when a tab, skeleton or error view is
  // swapped in.
  area_->setFixedHeight(accountTabAreaHeight);
  auto *column = new QVBoxLayout(area_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->setAlignment(Qt::AlignTop);
}

void AccountDetail::setupFooter() {
  footer_ = new QWidget(this);
  auto *row = accountDetailRow(footer_, Tokens::Space::s2);
  // The buttons are children of the footer row, so they move with it when it is taken and die with
  // it.
  const auto button = [this](const QString &title, std::optional<QString> icon,
                             ButtonVariant variant) {
    return new VtoButton(title, std::move(icon), variant, ButtonSize::md, false, false, footer_);
  };
  removeButton_ =
      button(QStringLiteral("Remove account"), QString(Icons::trash), ButtonVariant::dangerOutline);
  checkButton_ =
      button(QStringLiteral("Check connection"), QString(Icons::refresh), ButtonVariant::ghost);
  reconnectButton_ =
      button(QStringLiteral("Reconnect"), QString(Icons::key), ButtonVariant::secondary);
  cancelButton_ = button(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary);
  saveButton_ = button(QStringLiteral("Save changes"), std::nullopt, ButtonVariant::primary);
  resumeButton_ = button(QStringLiteral("Resume"), QString(Icons::play), ButtonVariant::primary);
  pauseButton_ = button(QStringLiteral("Pause"), QString(Icons::pause), ButtonVariant::secondary);
  footerSkeleton_ = new SkeletonPill(110, footer_);
  // Every action sits in the row from the start and refreshFooter() chooses which are visible. The
  // stretch keeps removal, checking and reconnecting on the left and the rest on the right.
  row->addWidget(removeButton_);
  row->addWidget(checkButton_);
  row->addWidget(reconnectButton_);
  row->addStretch(1);
  row->addWidget(footerSkeleton_);
  row->addWidget(cancelButton_);
  row->addWidget(saveButton_);
  row->addWidget(resumeButton_);
  row->addWidget(pauseButton_);
  connect(removeButton_, &VtoButton::clicked, this, &AccountDetail::remove);
  connect(checkButton_, &VtoButton::clicked, this, &AccountDetail::checkConnection);
  connect(reconnectButton_, &VtoButton::clicked, this, &AccountDetail::reconnect);
  connect(cancelButton_, &VtoButton::clicked, this, [this] {
    if (model_) {
      model_->overlays()->dismiss();
    }
  });
  connect(saveButton_, &VtoButton::clicked, this, &AccountDetail::save);
  connect(resumeButton_, &VtoButton::clicked, this, &AccountDetail::resume);
  connect(pauseButton_, &VtoButton::clicked, this, &AccountDetail::pause);
  // Return saves from anywhere on the settings tab but the tag field and the signature, where
  // it commits a tag and breaks a line.
  connect(qApp, &QApplication::focusChanged, this, [this] { refreshDefaultButton(); });
}

void AccountDetail::connectStore() {
  if (store_.isNull()) {
    return;
  }
  // One full redraw serves every signal; the keys compared in the refresh methods keep repeated
  // ones from rebuilding widgets.
  const auto redraw = [this] { refresh(); };
  connect(store_, &AccountsStore::detailsChanged, this, redraw);
  connect(store_, &AccountsStore::historyChanged, this, redraw);
  connect(store_, &AccountsStore::busyChanged, this, redraw);
  connect(store_, &AccountsStore::sessionChanged, this, redraw);
  connect(&store_->page(), &Resource<MailboxPage>::stateChanged, this, redraw);
}

void AccountDetail::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A widget can be shown many times, but the start-up work is wanted once. The flag is set before
  // the call, so a nested show event cannot start it again.
  if (!started_) {
    started_ = true;
    startAppearance();
  }
}

std::optional<Mailbox> AccountDetail::shown() const {
  return store_ ? store_->mailbox(mailboxId_) : std::nullopt;
}

bool AccountDetail::isMember() const {
  // With no store or session there is no role to read, so the page acts as read-only.
  if (store_.isNull() || store_->session() == nullptr) {
    return false;
  }
  return store_->session()->workspace().role.atLeast(Role::member);
}

bool AccountDetail::isDirty() const {
  const std::optional<Mailbox> mailbox = shown();
  // Both the form and the copy it was filled from are needed: differs() compares the typed text
  // with each of the stored mailbox and the filled form. Before the first fill nothing counts as
  // dirty.
  return form_ && filled_ && mailbox && form_->differs(*mailbox, *filled_);
}

// ---- drawing ---------------------------------------------------------------------------

void AccountDetail::refresh() {
  // Looked up once so that the three parts draw from the same state of the mailbox.
  const std::optional<Mailbox> mailbox = shown();
  refreshHeader(mailbox);
  refreshArea(mailbox);
  refreshFooter(mailbox);
  emit changed();
}

void AccountDetail::refreshHeader(const std::optional<Mailbox> &mailbox) {
  // Set ahead of the key comparison because the copied state is not part of the key; after the
  // early return below, the label would never change.
  copy_->setLabel(copied_ ? QStringLiteral("Copied") : QStringLiteral("Copy email address"));
  copy_->setIconKey(copied_ ? QString(Icons::check) : QString(Icons::copy));
  QString key = QStringLiteral("none");
  if (mailbox) {
    const AccountWords::Status status = AccountWords::status(*mailbox);
    // The key holds each value the header draws, so a new value added to the header must be added
    // here too. The separator keeps neighbours apart: "ab" and "c" would otherwise give the same
    // key as "a" and "bc".
    key = QStringList{status.label,
                      QString::number(int(status.tone)),
                      QString::number(status.pulse),
                      status.hint.value_or(QString()),
                      QString::number(int(AccountWords::providerBrand(*mailbox))),
                      AccountWords::providerLabel(*mailbox),
                      mailbox->displayName}
              .join(QChar(0x1f));
  }
  if (key == headerKey_) {
    return;
  }
  headerKey_ = key;
  // A widget takes a new layout only when it has none, so the old one goes first. Deleting a
  // layout leaves its widgets alive, hence the second step; nested widgets go with their direct
  // parents.
  delete headerLead_->layout();
  qDeleteAll(headerLead_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
  auto *row = accountDetailRow(headerLead_, Tokens::Space::s2);
  if (!mailbox) {
    row->addWidget(new SkeletonPill(80, headerLead_));
    auto *line = new SkeletonLine(0.3, 12, headerLead_);
    line->setFixedWidth(220);
    row->addWidget(line);
    return;
  }
  const AccountWords::Status status = AccountWords::status(*mailbox);
  auto *badge = new VtoBadge(status.label, status.tone, true, status.pulse, headerLead_);
  if (status.hint) {
    vtoTooltip(badge, *status.hint, TooltipPlacement::bottom);
  }
  row->addWidget(badge);
  const AccountWords::Brand brand = AccountWords::providerBrand(*mailbox);
  row->addWidget(new ProviderMark(brand, headerLead_));
  const bool smtp = brand == AccountWords::Brand::smtp;
  row->addWidget(new TextBlock(
      AccountWords::providerLabel(*mailbox),
      vtoText(smtp ? Tokens::Typography::mono : Tokens::Typography::small, Palette::textSecondary),
      false, Qt::AlignLeft | Qt::AlignVCenter, headerLead_));
  if (!mailbox->displayName.isEmpty()) {
    row->addWidget(new TextBlock(QStringLiteral("\u00b7 ") + mailbox->displayName,
                                 vtoText(Tokens::Typography::small, Palette::textMuted), false,
                                 Qt::AlignLeft | Qt::AlignVCenter, headerLead_));
  }
}

void AccountDetail::refreshArea(const std::optional<Mailbox> &mailbox) {
  QString key;
  // The order sets the priority: an error hides even a mailbox that is already known, and a
  // missing mailbox comes before the choice of tab. "nothing" and "settings-waiting" match no
  // branch below and leave the area blank, for example on the settings tab before the form is
  // filled.
  if (error_) {
    key = QStringLiteral("error");
  } else if (!mailbox) {
    key = showSkeleton_ ? QStringLiteral("skeleton") : QStringLiteral("nothing");
  } else if (tab_ == Tab::settings) {
    key = form_ ? QStringLiteral("settings") : QStringLiteral("settings-waiting");
  } else {
    key = QStringLiteral("activity");
  }
  if (key != areaKey_) {
    areaKey_ = key;
    // The activity and settings contents are only hidden, since they are reused when their tab
    // returns. Other content is deleted later rather than at once, because the change may have
    // been set off by a signal from that very widget, such as Retry on the error view.
    if (areaContent_ != nullptr && areaContent_ != activity_ && areaContent_ != settingsScroll()) {
      areaContent_->hide();
      areaContent_->deleteLater();
    } else if (areaContent_ != nullptr) {
      areaContent_->hide();
    }
    areaContent_ = nullptr;
    if (key == QLatin1String("error")) {
      auto *state = new VtoErrorState(QStringLiteral("Couldn\u2019t load this account"), *error_,
                                      false, area_);
      connect(state, &VtoErrorState::retry, this, [this] { load(true); });
      areaContent_ = state;
    } else if (key == QLatin1String("skeleton")) {
      areaContent_ = pageSkeleton();
    } else if (key == QLatin1String("settings")) {
      areaContent_ = settingsScroll(true);
    } else if (key == QLatin1String("activity")) {
      areaContent_ = activityContent();
    }
    if (areaContent_ != nullptr) {
      // Kept content is still in the layout from its first showing, so only new widgets are added.
      if (area_->layout()->indexOf(areaContent_) < 0) {
        area_->layout()->addWidget(areaContent_);
      }
      areaContent_->show();
      accountDetailFadeIn(areaContent_);
    }
  }
  // Outside the key check on purpose: the key stays "activity" while the mailbox, history or range
  // changes, and those values still have to be redrawn.
  if (mailbox && key == QLatin1String("activity")) {
    refreshActivity(*mailbox);
  }
  if (settings_ && key == QLatin1String("settings")) {
    settings_->refresh();
  }
}

QWidget *AccountDetail::settingsScroll(bool create) {
  // Without create this is a plain lookup that may return null, which lets refreshArea() compare
  // against it without building the tab. Even with create, nothing is made until there is a form
  // to show.
  if (settingsScroll_ == nullptr && create && form_) {
    settings_ = new AccountDetailSettings(this);
    settingsScroll_ = new ModalScroll(accountTabAreaHeight, settings_, area_);
  }
  return settingsScroll_;
}

// Echoes the shape of the activity tab, with a control row, a chart and a caption line, so little
// moves when the real content replaces it.
QWidget *AccountDetail::pageSkeleton() {
  auto *skeleton = new QWidget(area_);
  auto *column = new QVBoxLayout(skeleton);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s4));
  auto *top = new QWidget(skeleton);
  auto *row = accountDetailRow(top, Tokens::Space::s2);
  row->addWidget(new SkeletonPill(220, top));
  row->addStretch(1);
  row->addWidget(new SkeletonPill(60, top));
  row->addWidget(new SkeletonPill(60, top));
  column->addWidget(top);
  column->addWidget(new SkeletonLine(1, 296, skeleton));
  column->addWidget(new SkeletonLine(0.3, 10, skeleton));
  column->addStretch(1);
  return skeleton;
}

QWidget *AccountDetail::activityContent() {
  // Built once and then reused, so the chosen range and the chart survive a switch of tabs. Only
  // the frame is made here; refreshActivity() puts the data in.
  if (activity_ != nullptr) {
    return activity_;
  }
  activity_ = new QWidget(area_);
  auto *column = new QVBoxLayout(activity_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s4));
  failedBanner_ = new VtoBanner(VtoBanner::Tone::danger, QString(), activity_);
  column->addWidget(failedBanner_);
  auto *controls = new QWidget(activity_);
  auto *row = accountDetailRow(controls, Tokens::Space::s3);
  QList<SegmentItem> ranges;
  // The day count is itself the segment's value, so setRange() gets it back directly and range_
  // can serve as the initial selection.
  for (const qint64 days : {7, 30, 90}) {
    ranges << SegmentItem(days, QString::number(days) + QStringLiteral(" days"));
  }
  rangeControl_ = new VtoSegmented(ranges, range_, false, controls);
  connect(rangeControl_, &VtoSegmented::selectionChanged, this,
          [this](const QVariant &days) { setRange(days.toLongLong()); });
  row->addWidget(rangeControl_);
  row->addStretch(1);
  row->addWidget(accountLegendItem(QStringLiteral("Warm-up"), Palette::brand));
  row->addWidget(accountLegendItem(QStringLiteral("Live"), Palette::success));
  column->addWidget(controls);
  historySlot_ = new QWidget(activity_);
  auto *slot = new QVBoxLayout(historySlot_);
  slot->setContentsMargins(0, 0, 0, 0);
  slot->setSpacing(0);
  column->addWidget(historySlot_);
  column->addStretch(1);
  return activity_;
}

void AccountDetail::refreshActivity(const Mailbox &mailbox) {
  // Being true proves that both the connection and its error are present, which the dereferences
  // below rely on.
  const bool failed = mailbox.status == MailboxStatus::failed && mailbox.connection &&
                      mailbox.connection->lastError;
  failedBanner_->setVisible(failed);
  if (failed) {
    failedBanner_->setText(QStringLiteral("Connection failed. ") + *mailbox.connection->lastError);
  }
  // Each range has its own entry in the store: mailbox "m1" over 30 days is looked up as "m1:30".
  // Going back to a range already loaded can therefore show its chart at once.
  const QString historyId = mailboxId_ + QLatin1Char(':') + QString::number(range_);
  const MailboxHistory *history = nullptr;
  if (store_) {
    if (const auto found = store_->history().constFind(historyId);
        found != store_->history().cend()) {
      // Points into the store's history, so it must not be kept beyond this call.
      history = &*found;
    }
  }
  // Loaded history wins over an error from a later attempt. The error's text is part of the key,
  // so a different message rebuilds the row.
  const QString key = history         ? QStringLiteral("chart")
                      : historyError_ ? QStringLiteral("error:") + *historyError_
                                      : QStringLiteral("skeleton");
  if (key != historyKey_) {
    historyKey_ = key;
    QLayout *slot = historySlot_->layout();
    // Taking an item out gives the caller ownership of the item but not of its widget, so the two
    // are released separately. The chart and caption are only hidden, to be put back the next time
    // history is there.
    while (QLayoutItem *item = slot->takeAt(0)) {
      if (QWidget *widget = item->widget()) {
        widget->hide();
        if (widget != chart_ && widget != caption_) {
          widget->deleteLater();
        }
      }
      delete item;
    }
    if (history) {
      // The chart and its caption are created together, so testing one covers both.
      if (chart_ == nullptr) {
        chart_ = new ActivityChart(historySlot_);
        chart_->setFixedHeight(int(accountChartHeight));
        caption_ = new TextBlock(QString(), vtoText(Tokens::Typography::caption, Palette::textHint),
                                 true, Qt::AlignLeft | Qt::AlignTop, historySlot_);
      }
      // The cast holds because activityContent() gives this slot a vertical box layout.
      static_cast<QVBoxLayout *>(slot)->setSpacing(int(Tokens::Space::s2));
      slot->addWidget(chart_);
      slot->addWidget(caption_);
      chart_->show();
      caption_->show();
    } else if (historyError_) {
      auto *row = new QWidget(historySlot_);
      auto *line = accountDetailRow(row, Tokens::Space::s2);
      line->addWidget(
          new VtoBanner(VtoBanner::Tone::warning,
                        QStringLiteral("Couldn\u2019t load the activity. ") + *historyError_, row),
          1);
      auto *again = new VtoButton(QStringLiteral("Try again"), QString(Icons::refresh),
                                  ButtonVariant::ghost, ButtonSize::sm, false, false, row);
      connect(again, &VtoButton::clicked, this, &AccountDetail::loadHistory);
      line->addWidget(again);
      slot->addWidget(row);
    } else {
      static_cast<QVBoxLayout *>(slot)->setSpacing(int(Tokens::Space::s3));
      slot->addWidget(new SkeletonLine(1, accountChartHeight, historySlot_));
      slot->addWidget(new SkeletonLine(0.3, 10, historySlot_));
    }
  }
  // Runs on every pass, not just after a rebuild: going from a loaded 7-day range to a loaded
  // 30-day one leaves the key at "chart", and only this step brings in the new days.
  if (history && chart_) {
    if (chart_->days() != history->days) {
      chart_->setDays(history->days);
    }
    caption_->setText(QStringLiteral("Emails sent per day, in ") + history->timeZone +
                      QLatin1Char('.'));
  }
}

void AccountDetail::refreshFooter(const std::optional<Mailbox> &mailbox) {
  // The button pointers are raw and belong to the footer, so once the modal's row has destroyed it
  // they must not be touched.
  if (footer_.isNull()) {
    return;
  }
  const bool member = isMember();
  const bool settings = tab_ == Tab::settings;
  footerSkeleton_->setVisible(!mailbox);
  removeButton_->setVisible(mailbox && settings && member);
  cancelButton_->setVisible(mailbox && settings);
  cancelButton_->setEnabled(!saving_);
  saveButton_->setVisible(mailbox && settings);
  saveButton_->setLoading(saving_);
  saveButton_->setEnabled(member && isDirty());
  // True only when there is a mailbox, so the conditions below can dereference it after testing
  // this first.
  const bool activity = mailbox && !settings;
  checkButton_->setVisible(activity && mailbox->canVerify());
  checkButton_->setLoading(busy_);
  checkButton_->setEnabled(member);
  reconnectButton_->setVisible(activity && accountReconnects(*mailbox));
  reconnectButton_->setEnabled(member);
  // Pause and resume take their loading state from the store's set of busy mailbox ids, while the
  // connection check uses the page's own flag.
  const bool held = mailbox && store_ && store_->busy().contains(mailbox->id);
  resumeButton_->setVisible(activity && mailbox->canResume());
  // Resume takes precedence: a mailbox that allows both shows only Resume, so the two never appear
  // together.
  pauseButton_->setVisible(activity && !mailbox->canResume() && mailbox->canPause());
  for (VtoButton *button : {resumeButton_, pauseButton_}) {
    button->setLoading(held);
    button->setEnabled(member);
  }
  // Has to come last, as it reads whether the save button was hidden above.
  refreshDefaultButton();
}

void AccountDetail::refreshDefaultButton() {
  if (model_.isNull() || footer_.isNull()) {
    return;
  }
  const std::optional<VtoModal> &modal = model_->overlays()->modal();
  // The default button belongs to whichever modal is open, so it is left alone unless that modal
  // shows this page.
  if (!modal || !modal->widgets || modal->content() != this) {
    return;
  }
  QWidget *focus = QApplication::focusWidget();
  const bool typing = settings_ != nullptr && focus != nullptr &&
                      (settings_->tagEditor()->isAncestorOf(focus) ||
                       settings_->signatureArea()->isAncestorOf(focus));
  // isHidden() reports only an explicit hide of the button itself. isVisible() would also be false
  // while the modal around it is not yet on screen, and Return would then have no target.
  QAbstractButton *wanted =
      tab_ == Tab::settings && !typing && !saveButton_->isHidden() ? saveButton_ : nullptr;
  if (modal->widgets->defaultButton != wanted) {
    modal->widgets->defaultButton = wanted;
  }
}

} // namespace vto
