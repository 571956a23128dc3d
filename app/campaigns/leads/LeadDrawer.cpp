/*
 * Shows one lead in a modal: its status and actions, its place in the sequence, its variables and
 * its activity. Everything but the activity is built once, in the constructor, from the drawer's
 * own copy of the lead. The first show starts a single load of the lead's detail, whose result or
 * error is stored before the activity block is drawn again from it. The actions run as coroutines
 * that hold the store weakly. Closing the modal can destroy the drawer, so code that goes on after
 * a dismissal works from copies made before it.
 */
#include "campaigns/leads/LeadDrawer.h"

#include "campaigns/CampaignLeads.h"
#include "campaigns/CampaignStore.h"
#include "campaigns/leads/ActivityWords.h"
#include "campaigns/leads/LeadColumns.h"
#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoPill.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignLead.h"
#include "models/workspace/Role.h"
#include "overlays/host/Overlays.h"
#include "overlays/widgets/ClampedText.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr int leadDrawerFactsWidth = 260;
constexpr int leadDrawerLabelWidth = 90;
constexpr int leadDrawerTimeWidth = 96;
constexpr int leadDrawerActivityMax = 260;

// Text on at most two lines, its height following its width.
class LeadDrawerClamped final : public QWidget {
public:
  LeadDrawerClamped(QString text, VtoTextStyle style, ThemedColor color)
      : text_(std::move(text)), style_(style), color_(color) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The text is painted rather than held by a label, so this name is what a screen reader gets.
    setAccessibleName(text_);
  }

  const QString &text() const { return text_; }
  // Makes the layout ask heightForWidth(), so a narrow drawer gives the text its second line.
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    // Rounded up so that no part of a pixel row is cut off. The limit of 2 lines must match the
    // one in paintEvent, or the height and the drawn text would differ.
    return int(std::ceil(ClampedText::height(text_, style_, width, 2)));
  }
  QSize sizeHint() const override { return QSize(120, heightForWidth(120)); }
  // Allows a width of 40 but keeps the height worked out for 120, so the smallest size does not
  // grow taller with the narrower width.
  QSize minimumSizeHint() const override { return QSize(40, heightForWidth(120)); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    // The colour is resolved at each paint instead of being stored, so a repaint uses the theme
    // then in force.
    ClampedText::draw(painter, rect(), text_, style_, 2, resolved(color_, this));
  }

private:
  QString text_;
  VtoTextStyle style_;
  ThemedColor color_;
};

TextBlock *leadDrawerHeading(const QString &text) {
  return new TextBlock(text, vtoText(Tokens::Typography::overline, Palette::textMuted), false,
                       Qt::AlignLeft | Qt::AlignVCenter);
}

// A label 90 wide and its value; an empty value reads "-" in the hint colour.
QWidget *leadDrawerFactRow(const QString &label, const QString &value) {
  // Made without a parent; it gets one from the layout that the caller adds it to.
  auto *row = new QWidget;
  row->setObjectName(QStringLiteral("fact"));
  // At least one line, however little height the modal offers.
  row->setMinimumHeight(int(std::ceil(QFontMetricsF(VtoType::small()).height())));
  auto *line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(int(Tokens::Space::s2));
  auto *name = new TextBlock(label, vtoText(Tokens::Typography::small, Palette::textMuted), false,
                             Qt::AlignLeft | Qt::AlignTop);
  name->setFixedWidth(leadDrawerLabelWidth);
  line->addWidget(name, 0, Qt::AlignTop);
  const bool empty = value.isEmpty();
  line->addWidget(new LeadDrawerClamped(empty ? QStringLiteral("-") : value,
                                        vtoText(Tokens::Typography::small),
                                        empty ? Palette::textHint : Palette::textPrimary),
                  1, Qt::AlignTop);
  return row;
}

QString leadDrawerWords(const QString &text) {
  // Uses the table's wording rule, so a source such as "csv_import" reads "Csv Import".
  return LeadColumns::interestText(text);
}

// A row of the history with a hairline under it.
class LeadDrawerActivityRow final : public QWidget {
public:
  explicit LeadDrawerActivityRow(const LeadActivity &activity) {
    setObjectName(QStringLiteral("activity"));
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, int(Tokens::Space::s2), 0, int(Tokens::Space::s2));
    line->setSpacing(int(Tokens::Space::s3));
    auto *time = new TextBlock(Format::when(activity.at),
                               vtoText(Tokens::Typography::small, Palette::textHint), false,
                               Qt::AlignLeft | Qt::AlignTop);
    time->setFixedWidth(leadDrawerTimeWidth);
    line->addWidget(time, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(int(Tokens::Space::s0_5));
    TypeSpec strong = Tokens::Typography::small;
    strong.weight = QFont::DemiBold;
    texts->addWidget(new TextBlock(activityLabel(activity.kind, activity.step, activity.variant),
                                   vtoText(strong, activityColor(activity.kind)), false,
                                   Qt::AlignLeft | Qt::AlignTop));
    // Without a detail no second text is added, and the row is only as tall as its label needs.
    if (const auto detail = activityDetail(activity.subject, activity.detail, activity.account)) {
      texts->addWidget(
          new LeadDrawerClamped(*detail, vtoText(Tokens::Typography::small), Palette::textMuted));
    }
    // The label keeps to the time's line whatever height the row is given.
    texts->addStretch(1);
    line->addLayout(texts, 1);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    // Fills the lowest pixel row: in a row 40 high, from 39 to 40.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), resolved(Palette::borderSubtle, this));
  }
};

} // namespace

LeadDrawer::LeadDrawer(std::shared_ptr<CampaignStore> store, const Campaign &campaign,
                       CampaignLead lead, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(std::move(store)), model_(model),
      lead_(std::make_unique<CampaignLead>(std::move(lead))) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s5));
  setupHeader(column);
  // Only the number of steps is taken from the campaign; the drawer keeps no reference to it.
  setupFacts(column, campaign.stepList().size());
  activity_ = new QWidget;
  activity_->setObjectName(QStringLiteral("activity-block"));
  activityLayout_ = new QVBoxLayout(activity_);
  activityLayout_->setContentsMargins(0, 0, 0, 0);
  activityLayout_->setSpacing(int(Tokens::Space::s2));
  column->addWidget(activity_);
  // Needs the layout made above. Nothing is loaded yet, so this first call draws the placeholder
  // lines.
  renderActivity();
}

// Defined here because the unique pointers to the lead and its detail need the complete types to
// delete them, and this file includes those.
LeadDrawer::~LeadDrawer() = default;

void LeadDrawer::present(const std::shared_ptr<CampaignStore> &store, const Campaign &campaign,
                         const CampaignLead &lead, AppModel *model) {
  if (model == nullptr || !store) {
    return;
  }
  // The function captures the arguments by reference, so it has to run before present() returns.
  // The constructor takes the lead by value, which gives the drawer its own copy. The e-mail is
  // the title, so the description leaves it out.
  model->overlays()->present(lead.email, description(lead), 720,
                             [&] { return new LeadDrawer(store, campaign, lead, model); });
}

// Joins the parts that are not empty, so a lead with a name and a company but no title gets one
// dot between the two and no gap. With all three empty there is no description at all, rather than
// an empty one.
std::optional<QString> LeadDrawer::description(const CampaignLead &lead) {
  QStringList parts;
  for (const QString &part :
       {lead.name(), lead.title.value_or(QString()), lead.company.value_or(QString())}) {
    if (!part.isEmpty()) {
      parts << part;
    }
  }
  return parts.isEmpty() ? std::nullopt : std::optional(parts.join(QStringLiteral(" \u00b7 ")));
}

QList<std::pair<QString, QString>> LeadDrawer::facts(const CampaignLead &lead, qint64 steps) {
  // A date that formats to nothing is replaced by words that suit its row, such as "Not yet" for
  // the first e-mail and "No" for the reply.
  const auto orElse = [](const QString &text, const QString &fallback) {
    return text.isEmpty() ? fallback : text;
  };
  QString next = QStringLiteral("-");
  if (lead.nextSendAt) {
    next = Format::when(*lead.nextSendAt);
  } else if (lead.status == LeadStatus::queued) {
    next = QStringLiteral("Soon");
  }
  // The order here is the order on screen, as setupFacts() adds one row for each pair.
  return {
      {QStringLiteral("Step"), LeadColumns::stepText(lead, steps)},
      {QStringLiteral("Next send"), next},
      {QStringLiteral("Sender"), lead.senderAddress.value_or(QStringLiteral("Not yet picked"))},
      {QStringLiteral("Added"), orElse(Format::longDate(lead.enrolledAt), QStringLiteral("-"))},
      {QStringLiteral("First email"),
       orElse(Format::longDate(lead.firstSentAt), QStringLiteral("Not yet"))},
      {QStringLiteral("Replied"), orElse(Format::longDate(lead.repliedAt), QStringLiteral("No"))},
      {QStringLiteral("Source"), lead.source ? leadDrawerWords(*lead.source) : QStringLiteral("-")},
  };
}

QList<std::pair<QString, QString>> LeadDrawer::variables(const CampaignLead &lead) {
  // These four are listed even when empty; their rows then show "-", which tells the user that the
  // variable has no value.
  QList<std::pair<QString, QString>> rows{
      {QStringLiteral("firstName"), lead.firstName.value_or(QString())},
      {QStringLiteral("lastName"), lead.lastName.value_or(QString())},
      {QStringLiteral("company"), lead.company.value_or(QString())},
      {QStringLiteral("title"), lead.title.value_or(QString())},
  };
  // Keys left out of the lead's extra data: four are in the rows already, and the e-mail is the
  // modal's title.
  static const QStringList standard{QStringLiteral("firstName"), QStringLiteral("lastName"),
                                    QStringLiteral("company"), QStringLiteral("title"),
                                    QStringLiteral("email")};
  if (lead.data) {
    QStringList keys = lead.data->keys();
    // Code point order: QString's operator< compares UTF-16 units, which differs for
    // characters past the basic plane.
    std::sort(keys.begin(), keys.end(),
              [](const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); });
    for (const QString &key : keys) {
      // With the extra keys "role", "email" and "city", the rows after the first four are "city"
      // and "role".
      if (!standard.contains(key)) {
        rows.append({key, lead.data->value(key).text()});
      }
    }
  }
  return rows;
}

void LeadDrawer::setupHeader(QVBoxLayout *column) {
  auto *row = new QHBoxLayout;
  row->setSpacing(int(Tokens::Space::s2));
  row->addWidget(new VtoBadge(lead_->status.label(), lead_->status.tone(), true, false));
  if (lead_->stopReason && !lead_->stopReason->isEmpty()) {
    row->addWidget(new TextBlock(*lead_->stopReason,
                                 vtoText(Tokens::Typography::small, Palette::textMuted), false,
                                 Qt::AlignLeft | Qt::AlignVCenter));
  }
  if (lead_->interest && !lead_->interest->isEmpty()) {
    // The same rule as the table's interest pill, whose helper is private to its own file. Change
    // both together, or a lead would have one colour in the table and another here.
    BadgeTone tone = BadgeTone::neutral;
    if (lead_->sentiment == QStringLiteral("positive")) {
      tone = BadgeTone::success;
    } else if (lead_->sentiment == QStringLiteral("negative")) {
      tone = BadgeTone::danger;
    }
    row->addWidget(new VtoPill(LeadColumns::interestText(*lead_->interest), tone));
  }
  row->addStretch(1);

  // The button needs a thread to open and a session to open it in, so it is missing when either
  // is.
  if (lead_->inboxThreadId && model_ && model_->session()) {
    conversation_ = new VtoButton(QStringLiteral("Open conversation"), QString(Icons::inbox),
                                  ButtonVariant::secondary, ButtonSize::sm);
    row->addWidget(conversation_);
    connect(conversation_, &VtoButton::clicked, this, [this] {
      // Copied before dismiss(), which can destroy this drawer and the captured `this` with it.
      // Nothing after that call may touch a member.
      QPointer<AppModel> model = model_;
      const QString thread = *lead_->inboxThreadId;
      dismiss();
      // The current session: the user may have switched workspaces since the drawer opened.
      if (model && model->session()) {
        model->openThread(model->session()->workspace().slug, thread);
      }
    });
  }
  const auto session = store_->session();
  // Below the member role, or without a session, the drawer has no pause, resume or remove button
  // and can only be read.
  if (session && session->workspace().role.atLeast(Role::member)) {
    const auto pauseOrResume = [this](QString action) {
      // Taken before dismiss() for the same reason as in the conversation button. The drawer
      // closes at once, without waiting for the service's answer.
      const std::weak_ptr<CampaignStore> weak = store_;
      const CampaignLead lead = *lead_;
      dismiss();
      // The coroutine takes its data as parameters, which are copied into its frame. Captures
      // would live in the lambda object, which is gone at the end of this statement while the
      // coroutine may still be waiting.
      auto running = [](std::weak_ptr<CampaignStore> weak, CampaignLead lead,
                        QString action) -> QCoro::Task<> {
        // The locked pointer keeps the store alive until the change has finished; if the store is
        // already gone, nothing is sent.
        if (const auto store = weak.lock()) {
          auto changing = store->leads()->pauseOrResumeLead(lead, action);
          co_await changing;
        }
      }(weak, lead, action);
      // The handle is dropped on purpose: a QCoro task starts at once and runs on without it.
      Q_UNUSED(running);
    };
    // Queued and active leads can be paused, paused ones resumed; any other status gets neither
    // button.
    if (lead_->status == LeadStatus::queued || lead_->status == LeadStatus::active) {
      pause_ = new VtoButton(QStringLiteral("Pause"), QString(Icons::pause),
                             ButtonVariant::secondary, ButtonSize::sm);
      row->addWidget(pause_);
      connect(pause_, &VtoButton::clicked, this,
              [pauseOrResume] { pauseOrResume(QStringLiteral("pause")); });
    } else if (lead_->status == LeadStatus::paused) {
      resume_ = new VtoButton(QStringLiteral("Resume"), QString(Icons::play),
                              ButtonVariant::secondary, ButtonSize::sm);
      row->addWidget(resume_);
      connect(resume_, &VtoButton::clicked, this,
              [pauseOrResume] { pauseOrResume(QStringLiteral("resume")); });
    }
    // Depends on the removal time alone, so a paused lead can be removed as well.
    if (!lead_->removedAt) {
      remove_ = new VtoButton(QStringLiteral("Remove"), QString(Icons::trash),
                              ButtonVariant::dangerOutline, ButtonSize::sm);
      row->addWidget(remove_);
      connect(remove_, &VtoButton::clicked, this, [this] {
        // Unlike pausing, removing keeps the drawer open until the answer comes. The user may
        // close it meanwhile, and this pointer then turns null.
        QPointer<LeadDrawer> self(this);
        auto running = [](QPointer<LeadDrawer> self, std::weak_ptr<CampaignStore> weak,
                          CampaignLead lead) -> QCoro::Task<> {
          const auto store = weak.lock();
          if (!store) {
            co_return;
          }
          auto removing = store->leads()->removeLead(lead);
          const bool removed = co_await removing;
          // After a failed removal the drawer stays open, with the lead still in view.
          if (removed && self) {
            self->dismiss();
          }
        }(self, store_, *lead_);
        Q_UNUSED(running);
      });
    }
  }
  column->addLayout(row);
}

void LeadDrawer::setupFacts(QVBoxLayout *column, qint64 steps) {
  auto *row = new QHBoxLayout;
  row->setSpacing(int(Tokens::Space::s6));
  auto *left = new QWidget;
  left->setFixedWidth(leadDrawerFactsWidth);
  auto *facts = new QVBoxLayout(left);
  facts->setContentsMargins(0, 0, 0, 0);
  facts->setSpacing(int(Tokens::Space::s3));
  facts->addWidget(leadDrawerHeading(QStringLiteral("In the sequence")));
  for (const auto &[label, value] : LeadDrawer::facts(*lead_, steps)) {
    facts->addWidget(leadDrawerFactRow(label, value));
  }
  // Takes up spare height so that the rows stay together at the top.
  facts->addStretch(1);
  row->addWidget(left, 0, Qt::AlignTop);

  auto *right = new QVBoxLayout;
  right->setSpacing(int(Tokens::Space::s3));
  right->addWidget(leadDrawerHeading(QStringLiteral("Variables")));
  for (const auto &[label, value] : variables(*lead_)) {
    right->addWidget(leadDrawerFactRow(label, value));
  }
  right->addStretch(1);
  row->addLayout(right, 1);
  column->addLayout(row);
}

void LeadDrawer::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A widget can be shown more than once, for example after its window was minimised. Only the
  // first show loads, and a failed load is not tried again by a later one.
  if (loadStarted_) {
    return;
  }
  loadStarted_ = true;
  QPointer<LeadDrawer> self(this);
  const std::weak_ptr<CampaignStore> weak = store_;
  // The task gets a copy of the id, so it does not need the drawer while it waits.
  const QString id = lead_->id;
  load_ = TaskHandle::start([self, weak, id](CancelToken) -> QCoro::Task<> {
    const auto store = weak.lock();
    if (!store) {
      co_return;
    }
    auto loading = store->leads()->leadDetail(id);
    auto detail = co_await loading;
    // The drawer may have been destroyed during the wait, so this test comes before any use of its
    // members.
    if (!self) {
      co_return;
    }
    // One load sets either the detail or the error, not both, and renderActivity() chooses what to
    // show by which one is there.
    if (detail) {
      self->detail_ = std::make_unique<LeadDetail>(std::move(*detail));
    } else {
      self->error_ = APIError::wrap(detail.error());
    }
    self->renderActivity();
  });
}

void LeadDrawer::renderActivity() {
  // takeAt() hands over the layout item, and deleting that does not delete its widget, so both are
  // deleted here. Without this, each render would add to the last one.
  while (QLayoutItem *item = activityLayout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  activityLayout_->addWidget(leadDrawerHeading(QStringLiteral("Activity")));
  if (error_ && error_->isCancelled()) {
    return; // never shown: the drawer's store or its session went
  }
  // Tested before the detail, which is also missing after a failure; the other way round, a failed
  // load would show the placeholder lines for good.
  if (error_) {
    activityLayout_->addWidget(new TextBlock(error_->userMessage(),
                                             vtoText(Tokens::Typography::small, Palette::danger),
                                             true, Qt::AlignLeft | Qt::AlignTop));
    return;
  }
  // Neither an error nor a detail means that the load is still to finish.
  if (!detail_) {
    for (const double fraction : {0.8, 0.6, 0.7}) {
      activityLayout_->addWidget(new SkeletonLine(fraction, 14));
    }
    return;
  }
  if (detail_->activity.isEmpty()) {
    activityLayout_->addWidget(new TextBlock(QStringLiteral("Nothing yet."),
                                             vtoText(Tokens::Typography::small, Palette::textMuted),
                                             false, Qt::AlignLeft | Qt::AlignVCenter));
    return;
  }
  auto *list = new QWidget;
  auto *rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  for (const LeadActivity &activity : detail_->activity) {
    rows->addWidget(new LeadDrawerActivityRow(activity));
  }
  // Each row is as tall as its lines; room the list has beyond them stays under the last.
  rows->addStretch(1);
  auto *scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("activity-scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // The list takes the width of the view, so long details wrap or are cut there and no sideways
  // scrolling is needed.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(list);
  scroll->viewport()->setAutoFillBackground(false);
  // Has to follow setWidget(), which turns this property on for the widget it is given.
  list->setAutoFillBackground(false);
  scroll->setMaximumHeight(leadDrawerActivityMax);
  // A list 120 high gets at least 120 and does not shrink into a scroll bar; one 400 high is held
  // to 260 and scrolls.
  scroll->setMinimumHeight(std::min(leadDrawerActivityMax, list->sizeHint().height()));
  activityLayout_->addWidget(scroll);
}

void LeadDrawer::dismiss() {
  // Closes the modal only while this drawer is its content. A removal that finishes late therefore
  // cannot close another modal that has opened since.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
