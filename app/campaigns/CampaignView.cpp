/*
 * Shows one open campaign and turns the user's clicks into calls on its store or the router.
 * Control runs in a ring: a handler asks for a change, the store's signals come back, and the
 * render methods draw the header, tabs and body again from what the store then holds. Of its own
 * the view keeps a rename flag and a note of what the body was last built for, which spares a tab
 * from being rebuilt when just the record changed. The header, tab bar and body must exist before
 * the first render, which uses them with no null test.
 */
#include "campaigns/CampaignView.h"

#include "campaigns/CampaignDelete.h"
#include "campaigns/CampaignStore.h"
#include "campaigns/CampaignTabFactory.h"
#include "campaigns/header/MoreFace.h"
#include "campaigns/header/ParentLink.h"
#include "campaigns/header/RenameField.h"
#include "campaigns/header/StatusWord.h"
#include "campaigns/header/SubsequencesIcon.h"
#include "campaigns/header/TitleButton.h"
#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/Skeleton.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoPills.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "models/campaigns/Campaign.h"
#include "overlays/host/Toasts.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/images/Clipboard.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/menus/VtoMenuButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace vto {

namespace {

// Header and tab bar metrics.
constexpr int campaignHeaderHeight = 64;
constexpr int campaignSideInset = int(Tokens::Space::s6);
constexpr int campaignTitleSkeletonWidth = 260;

// Gives back a layout that no widget owns yet; the lines get their parent when the caller sets the
// layout on a widget.
QVBoxLayout *campaignSkeletonColumn(std::initializer_list<double> widths) {
  auto *column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s3));
  for (double width : widths) {
    column->addWidget(new SkeletonLine(width, 14));
  }
  return column;
}

// The body while the campaign has no value yet: two cards of placeholder lines.
QWidget *campaignLoadingBody() {
  auto *body = new QWidget;
  auto *layout = new QVBoxLayout(body);
  layout->setContentsMargins(campaignSideInset, 0, campaignSideInset, 0);
  layout->setSpacing(int(Tokens::Space::s6));
  // One list makes one card, so the first card has four lines and the second three.
  for (const auto &widths : {std::initializer_list<double>{0.4, 0.9, 0.7, 0.5},
                             std::initializer_list<double>{0.3, 0.8, 0.6}}) {
    auto *lines = new QWidget;
    lines->setLayout(campaignSkeletonColumn(widths));
    layout->addWidget(new VtoCard(std::nullopt, std::nullopt, false, Tokens::Space::s6, lines));
  }
  // Takes up the height left over, which keeps the cards at the top.
  layout->addStretch();
  return body;
}

} // namespace

namespace campaignview {

// Watches the application's keys for Ctrl+[ in the view's window while the view shows.
class BackKey final : public QObject {
public:
  // As a child of the view the filter is destroyed with it, and Qt drops a destroyed filter by
  // itself, so nothing has to remove it from the application.
  explicit BackKey(CampaignView *view) : QObject(view), view_(view) {}

protected:
  // Returning false lets the event go on its usual way, and true ends it here. One press comes as
  // two events: first the question whether a widget wants the key before the shortcuts do, which
  // is answered yes, then the key press itself, which goes back.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) {
      return false;
    }
    // Both event types that get this far are key events in Qt, which the static cast relies on.
    const auto *key = static_cast<QKeyEvent *>(event);
    // An application-wide filter also sees events sent to objects that are not widgets, such as
    // the QWindow a key first arrives at. The cast gives null for those and the test below lets
    // them pass, so the press is acted on at the widget.
    const auto *widget = qobject_cast<QWidget *>(watched);
    // The keypad flag is taken out before the comparison, so Ctrl has to be the one modifier left:
    // Ctrl+[ matches, Ctrl+Shift+[ does not. The last two tests leave the key alone while the view
    // is hidden or when it was pressed in another window, such as a dialog.
    if (key->key() != Qt::Key_BracketLeft ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier || widget == nullptr ||
        !view_->isVisible() || widget->window() != view_->window()) {
      return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept(); // delivered as a key press instead of a shortcut
      return true;
    }
    view_->goBack();
    return true;
  }

private:
  CampaignView *view_;
};

} // namespace campaignview

namespace {

using campaignview::MoreFace;

// The shell's own work outlives the view: an action started before the user leaves still
// ends, and still moves the router, as long as the same workspace is shown.
bool campaignShowsSession(const QPointer<AppModel> &model,
                          const std::weak_ptr<WorkspaceSession> &session) {
  const auto held = session.lock();
  // The test of `held` is needed besides the comparison: with an expired session and a model that
  // has none, two nulls would compare equal.
  return model && held && model->session() == held;
}

// Takes both pointers by value, so the coroutine's frame keeps the store alive during the wait and
// sees the model turn null if it is destroyed meanwhile.
QCoro::Task<> runCampaignDuplicate(std::shared_ptr<CampaignStore> store, QPointer<AppModel> model) {
  // Noted before the wait and compared after it, so a copy that arrives once another workspace is
  // shown does not move the router.
  const std::weak_ptr<WorkspaceSession> session = store->session();
  auto copying = store->duplicate();
  const auto copy = co_await copying;
  if (!copy || !campaignShowsSession(model, session)) {
    co_return;
  }
  Router *router = model->router();
  // Opening a campaign from this screen uses 1, here and in the parent link; going back uses -1.
  router->setDirection(1);
  router->openCampaign(copy->id);
}

// Starts an operation whose result nobody waits for. A QCoro task runs at once up to its first
// wait, so the operation's opening steps are done when this returns. The closure `op` ends with
// this call, so it must return a task made by another function, as the callers here do, and not be
// a coroutine that reads its own captures after a wait.
template <typename Op> void runCampaignTask(Op op) {
  auto running = op();
  Q_UNUSED(running); // not kept: it runs to its end on its own
}

// Fills in the constructor's arguments that are the same for all entries of this menu, which
// leaves the callers with the ones that differ.
VtoMenuItem campaignMenuAction(const QString &id, const QString &label, QLatin1StringView icon,
                               bool danger, std::function<void()> action) {
  return VtoMenuItem(id, label, QString(icon), danger, false, std::nullopt, false, false,
                     std::nullopt, std::move(action));
}

} // namespace

CampaignView::CampaignView(std::shared_ptr<CampaignStore> store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(std::move(store)), model_(model) {
  setObjectName(QStringLiteral("campaign"));
  // A click on an empty part of the screen takes the keyboard, so an open rename commits.
  setFocusPolicy(Qt::ClickFocus);
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  // The order of these steps is the order on screen from top to bottom. All parts are made before
  // a signal is connected or a render method is called.
  setupHeader();
  setupTabBar();
  body_ = new QWidget(this);
  body_->setLayout(new QVBoxLayout);
  body_->layout()->setContentsMargins(0, 0, 0, 0);
  layout_->addWidget(body_, 1);

  // Ctrl+[ is also the window's sidebar command: while a campaign is open, going back wins,
  // so the key is taken before the window's shortcuts see it.
  qApp->installEventFilter(new campaignview::BackKey(this));

  Resource<Campaign> *campaign = store_->campaign();
  // A new state can change any part of the screen: the name, the status, whether the campaign has
  // a parent, and whether the body is a tab, an error or a placeholder.
  connect(campaign, &ResourceBase::stateChanged, this, [this] {
    renderHeader();
    renderTabs();
    renderBody();
  });
  // The refreshing flag has a signal of its own, so an error on screen is told of a running retry
  // in place, without being rebuilt.
  connect(campaign, &ResourceBase::refreshingChanged, this, [this] {
    if (auto *error = body_->findChild<VtoErrorState *>()) {
      error->setRetrying(store_->campaign()->refreshing());
    }
  });
  connect(store_.get(), &CampaignStore::busyChanged, this, &CampaignView::renderHeader);
  connect(store_.get(), &CampaignStore::tabChanged, this, [this] {
    renderTabs();
    renderBody();
  });
  // Signals report later changes alone, so what the store already holds is drawn once here. A
  // store that comes with its record thus shows its tab at once, without the loading body.
  renderHeader();
  renderTabs();
  renderBody();
}

CampaignView::~CampaignView() = default;

void CampaignView::setupHeader() {
  auto *header = new QWidget(this);
  header->setFixedHeight(campaignHeaderHeight);
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(campaignSideInset, 0, campaignSideInset, 0);
  row->setSpacing(int(Tokens::Space::s3));

  back_ = new VtoIconButton(QStringLiteral("Back to campaigns"), QString(Icons::arrowLeft),
                            ButtonVariant::ghost, ButtonSize::sm, false, TooltipPlacement::bottom,
                            header);
  connect(back_, &VtoIconButton::clicked, this, &CampaignView::goBack);
  row->addWidget(back_);

  auto *titleArea = new QWidget(header);
  titleRow_ = new QHBoxLayout(titleArea);
  titleRow_->setContentsMargins(0, 0, 0, 0);
  titleRow_->setSpacing(int(Tokens::Space::s3));
  titleSkeleton_ = new SkeletonLine(0.3, 22, titleArea);
  titleSkeleton_->setFixedWidth(campaignTitleSkeletonWidth);
  title_ = new campaignview::TitleButton(titleArea);
  connect(title_, &campaignview::TitleButton::clicked, this, &CampaignView::startRename);
  rename_ = new campaignview::RenameField(titleArea);
  rename_->hide();
  // Enter and the loss of focus both commit. Hiding the field can itself take its focus away, so
  // the flag lets the first commit through and stops a second one. Escape clears the flag too, so
  // the focus loss after it saves nothing.
  connect(rename_, &QLineEdit::returnPressed, this, [this] {
    if (renaming_) {
      commitRename();
    }
  });
  connect(rename_, &campaignview::RenameField::focusLost, this, [this] {
    if (renaming_) {
      commitRename();
    }
  });
  connect(rename_, &campaignview::RenameField::escaped, this, &CampaignView::cancelRename);
  parent_ = new campaignview::ParentLink(titleArea);
  connect(parent_, &campaignview::ParentLink::clicked, this, [this] {
    // The record is read at the click and not captured, since it may have been replaced after the
    // link was drawn. The session test also covers a null model, so `model_` can be used after it.
    const Campaign *campaign = store_->campaign()->value();
    if (campaign == nullptr || !campaign->parent ||
        !campaignShowsSession(model_, store_->session())) {
      return;
    }
    Router *router = model_->router();
    router->setDirection(1);
    router->openCampaign(campaign->parent->id);
  });
  // The skeleton, the title and the rename field share this row, and renderHeader shows exactly
  // one of the three at a time.
  titleRow_->addWidget(titleSkeleton_);
  titleRow_->addWidget(title_);
  titleRow_->addWidget(rename_, 1);
  titleRow_->addWidget(parent_);
  titleRow_->addStretch(1);
  row->addWidget(titleArea, 1);

  actions_ = new QWidget(header);
  auto *actionRow = new QHBoxLayout(actions_);
  actionRow->setContentsMargins(0, 0, 0, 0);
  actionRow->setSpacing(int(Tokens::Space::s2));
  status_ = new campaignview::StatusWord(actions_);
  // Starts without a title or an icon; renderHeader sets both, and the variant, from the
  // campaign's status.
  primary_ = new VtoButton(QString(), std::nullopt, ButtonVariant::primary, ButtonSize::md, false,
                           false, actions_);
  connect(primary_, &VtoButton::clicked, this, &CampaignView::runPrimary);
  auto *face = new MoreFace;
  // The entries come from a callback and not a fixed list, so they follow the role the user has
  // when the menu asks for them.
  more_ = new VtoMenuButton(
      MenuPlacement::bottomTrailing, 180, std::nullopt, [this] { return moreItems(); }, face,
      actions_);
  connect(more_, &VtoMenuButton::openChanged, face, &MoreFace::setOpen);
  more_->setAccessibleName(QStringLiteral("More"));
  vtoTooltip(more_, QStringLiteral("More"), TooltipPlacement::bottom);
  actionRow->addWidget(status_);
  actionRow->addWidget(primary_);
  actionRow->addWidget(more_);
  row->addWidget(actions_);

  layout_->addWidget(header);
}

void CampaignView::setupTabBar() {
  auto *bar = new QWidget(this);
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(campaignSideInset, 0, campaignSideInset, int(Tokens::Space::s5));
  row->setSpacing(int(Tokens::Space::s0_5));
  QList<VtoPills::Item> items;
  // Four of the five tabs are pills. Subsequences is left out because it has its own button at the
  // far end of the bar.
  for (CampaignTab tab :
       {CampaignTab::sequence, CampaignTab::leads, CampaignTab::settings, CampaignTab::stats}) {
    // The raw value serves as the pill's id, which the handler below turns back into a tab.
    items.append(VtoPills::Item(CampaignTabs::rawValue(tab), campaignTabLabel(tab), std::nullopt,
                                campaignTabIcon(tab)));
  }
  pills_ = new VtoPills(items, QVariant(), true, bar);
  connect(pills_, &VtoPills::selectionChanged, this, [this](const QVariant &selection) {
    // A selection that names no tab is dropped. That covers the empty one renderTabs sets while
    // subsequences is open, which must not change the store's tab.
    if (const auto tab = CampaignTabs::fromRawValue(selection.toString())) {
      store_->setTab(*tab);
    }
  });
  subsequences_ = new SubsequencesIcon(bar);
  connect(subsequences_, &SubsequencesIcon::clicked, this,
          [this] { store_->setTab(CampaignTab::subsequences); });
  row->addWidget(pills_);
  row->addStretch(1);
  row->addWidget(subsequences_);
  layout_->addWidget(bar);
}

// A session that is gone counts as no right to edit. The answer is worked out on each call, so
// handlers such as startRename and runPrimary ask again at the click and do not rely on a control
// having been hidden in time.
bool CampaignView::mayEdit() const {
  const auto session = store_->session();
  return session && session->workspace().role.atLeast(Role::member);
}

QWidget *CampaignView::titleButton() const {
  return title_;
}

QWidget *CampaignView::renameField() const {
  return rename_;
}

QWidget *CampaignView::parentLink() const {
  return parent_;
}

QWidget *CampaignView::statusWord() const {
  return status_;
}

void CampaignView::renderHeader() {
  const Campaign *campaign = store_->campaign()->value();
  const bool editable = mayEdit();
  titleSkeleton_->setVisible(campaign == nullptr);
  title_->setVisible(campaign != nullptr && !renaming_);
  rename_->setVisible(campaign != nullptr && renaming_);
  parent_->setVisible(campaign != nullptr && campaign->parent.has_value());
  actions_->setVisible(campaign != nullptr);
  // The parts filled in below are hidden by now, and there is no record to fill them from.
  if (campaign == nullptr) {
    return;
  }
  title_->setName(campaign->name);
  title_->setEditable(editable);
  if (campaign->parent) {
    parent_->setParentName(campaign->parent->name);
  }
  status_->setStatus(campaign->status);

  struct Primary {
    QString title;
    QLatin1StringView icon;
    ButtonVariant variant;
  };
  // Stays empty for a status other than the three below, and the button is then hidden. A member
  // sees Launch on a draft; a user below member sees no button in any status.
  std::optional<Primary> primary;
  if (campaign->status == CampaignStatus::running) {
    primary = Primary{QStringLiteral("Pause"), Icons::pause, ButtonVariant::secondary};
  } else if (campaign->status == CampaignStatus::paused) {
    primary = Primary{QStringLiteral("Resume"), Icons::play, ButtonVariant::primary};
  } else if (campaign->status == CampaignStatus::draft) {
    primary = Primary{QStringLiteral("Launch"), Icons::rocket, ButtonVariant::primary};
  }
  primary_->setVisible(editable && primary.has_value());
  if (primary) {
    primary_->setTitle(primary->title);
    primary_->setIconKey(QString(primary->icon));
    primary_->setVariant(primary->variant);
  }
  primary_->setLoading(store_->busy());
}

void CampaignView::renderTabs() {
  const CampaignTab tab = store_->tab();
  // No pill stands for subsequences, so with that tab open the selection is cleared and the
  // separate button is lit instead.
  pills_->setSelection(tab == CampaignTab::subsequences ? QVariant()
                                                        : QVariant(CampaignTabs::rawValue(tab)));
  const Campaign *campaign = store_->campaign()->value();
  // A subsequence has none of its own; before the record comes the button stays.
  subsequences_->setVisible(campaign == nullptr || !campaign->parent);
  subsequences_->setOn(tab == CampaignTab::subsequences);
}

void CampaignView::renderBody() {
  Resource<Campaign> *holder = store_->campaign();
  const Campaign *campaign = holder->value();
  // A tab's view is built once per tab shown and kept while the record changes (every
  // autosave's answer replaces it): what the user is doing in it, a caret and its undo history
  // with it, must survive. Tabs read the latest record from the store. Loading, an error and
  // another tab build anew.
  const BodyKind kind = campaign != nullptr ? BodyKind::tab
                        : holder->error()   ? BodyKind::error
                                            : BodyKind::loading;
  // With leads open, an autosave leaves both the kind and the tab as they were and returns here,
  // while a switch to stats goes on and builds. An error is built again each time, as its message
  // may be a new one. A held record was tested before the error, so an error beside a record does
  // not replace the tab.
  if (bodyBuilt_ && kind == bodyKind_ && store_->tab() == bodyTab_ && kind != BodyKind::error) {
    return;
  }
  // Noted before the build, so a nested call made while a tab is being built finds the note up to
  // date and returns above.
  bodyBuilt_ = true;
  bodyKind_ = kind;
  bodyTab_ = store_->tab();

  auto *layout = static_cast<QVBoxLayout *>(body_->layout());
  // The layout item is deleted at once but its widget later, from the event loop: this can run
  // inside a signal of that very widget, as when Retry starts a load straight away. Hiding it
  // first keeps it off the screen until then.
  while (QLayoutItem *item = layout->takeAt(0)) {
    if (QWidget *old = item->widget()) {
      old->hide();
      old->deleteLater();
    }
    delete item;
  }
  QWidget *content = nullptr;
  if (kind == BodyKind::error) {
    auto *frame = new QWidget;
    auto *row = new QVBoxLayout(frame);
    row->setContentsMargins(campaignSideInset, 0, campaignSideInset, 0);
    auto *error = new VtoErrorState(QStringLiteral("Couldn\u2019t load this campaign"),
                                    *holder->error(), holder->refreshing());
    connect(error, &VtoErrorState::retry, this,
            [store = store_] { runCampaignTask([store] { return store->load(); }); });
    row->addWidget(error);
    row->addStretch();
    content = frame;
  } else if (kind == BodyKind::loading) {
    content = campaignLoadingBody();
  } else {
    // Built without a parent; adding it to the body's layout below makes the body its owner.
    content = makeCampaignTab(store_->tab(), store_, *campaign, model_, nullptr);
  }
  layout->addWidget(content, 1);
}

// Starts the first load when the view is shown, not when it is built. The flag lives in the store,
// so a second view on a store that was already loaded does not load again.
void CampaignView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (store_->loaded()) {
    return;
  }
  // Set before the load begins, so another show event during the load does not start a second one.
  store_->setLoaded(true);
  // The task captures the store itself and not the view, because it may still have to reset the
  // flag after the view is gone.
  firstLoad_ = TaskHandle::start([store = store_](CancelToken cancel) -> QCoro::Task<> {
    auto loading = store->load();
    co_await loading;
    // The view went away before the load ended: the next showing loads again.
    if (cancel.isCancelled()) {
      store->setLoaded(false);
    }
  });
}

// Serves both the back button and the key filter. It asks the router to close the campaign and
// leaves the view's own state alone.
void CampaignView::goBack() {
  if (!model_) {
    return;
  }
  Router *router = model_->router();
  router->setDirection(-1);
  router->closeCampaign();
}

void CampaignView::startRename() {
  const Campaign *campaign = store_->campaign()->value();
  // A second start during a rename would put the stored name over what the user has typed, so it
  // is ignored.
  if (campaign == nullptr || !mayEdit() || renaming_) {
    return;
  }
  rename_->setText(campaign->name);
  renaming_ = true;
  // Shows the field, which has to come before the focus call, since Qt gives a hidden widget no
  // keyboard focus.
  renderHeader();
  rename_->setFocus(Qt::MouseFocusReason);
  rename_->selectAll();
}

void CampaignView::commitRename() {
  renaming_ = false; // before the field goes: its loss of focus then commits nothing
  // The draft is passed on as typed: this method neither trims it nor compares it with the present
  // name.
  const QString draft = rename_->text();
  renderHeader();
  // The store reports a failure itself; the title shows the name the campaign has.
  runCampaignTask([store = store_, draft] { return store->rename(draft); });
}

void CampaignView::cancelRename() {
  renaming_ = false;
  renderHeader();
}

void CampaignView::runPrimary() {
  const Campaign *campaign = store_->campaign()->value();
  if (campaign == nullptr || !mayEdit()) {
    return;
  }
  // Decided by the status at the click, not by the button's label. Running is the one status that
  // pauses; Launch and Resume both go through resume(), so a draft is started by the same call
  // that restarts a paused campaign.
  if (campaign->status == CampaignStatus::running) {
    runCampaignTask([store = store_] { return store->pause(); });
  } else {
    runCampaignTask([store = store_] { return store->resume(); });
  }
}

void CampaignView::copyLink() {
  const Campaign *campaign = store_->campaign()->value();
  if (!model_ || !model_->session() || campaign == nullptr) {
    return;
  }
  // The slug and the key are encoded one by one, before the slashes between them are added, so a
  // slash or a space inside one stays within its part: "a b" becomes "a%20b" and "a/b" becomes
  // "a%2Fb".
  const QString slug =
      QString::fromLatin1(QUrl::toPercentEncoding(model_->session()->workspace().slug));
  const QString key = QString::fromLatin1(QUrl::toPercentEncoding(campaign->link()));
  copyPlainText(model_->environment().origin() + QStringLiteral("/w/") + slug +
                QStringLiteral("/campaigns/") + key);
  model_->toasts()->show(QStringLiteral("Link copied"), Toasts::Tone::success);
}

QList<VtoMenuItem> CampaignView::moreItems() {
  const bool editable = mayEdit();
  QList<VtoMenuItem> items;
  // A user below member gets two entries, Copy link and Refresh. From member up Duplicate comes
  // first, and Delete last behind a separator.
  if (editable) {
    items << campaignMenuAction(
        QStringLiteral("duplicate"), QStringLiteral("Duplicate"), Icons::copy, false,
        [store = store_, model = model_] {
          runCampaignTask([store, model] { return runCampaignDuplicate(store, model); });
        });
  }
  // The one entry that needs the view itself, so it holds a guarded pointer and does nothing once
  // the view is gone. The others capture the store instead and can still run then.
  items << campaignMenuAction(QStringLiteral("link"), QStringLiteral("Copy link"), Icons::link,
                              false, [self = QPointer<CampaignView>(this)] {
                                if (self) {
                                  self->copyLink();
                                }
                              });
  items << campaignMenuAction(
      QStringLiteral("refresh"), QStringLiteral("Refresh"), Icons::refresh, false,
      [store = store_] { runCampaignTask([store] { return store->refresh(); }); });
  if (editable) {
    items << VtoMenuItem::separator();
    items << campaignMenuAction(QStringLiteral("delete"), QStringLiteral("Delete campaign"),
                                Icons::trash, true, [store = store_, model = model_] {
                                  runCampaignTask(
                                      [store, model] { return runCampaignDelete(store, model); });
                                });
  }
  return items;
}

} // namespace vto
