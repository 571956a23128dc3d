/*
 * Shows one setup project as a clickable card with its name, size, last run's progress and, for
 * members, a selection box and an action menu. The project is copied at construction, and the
 * static helpers turn that copy into the words, the tag and the bar, which are built once.
 * Selection and hover are the live parts: both lead to selectionChanged(), which moves animated
 * values that the painting, the box and the scale effect read. Opening the page and the menu's
 * actions go through the model and the store, both held weakly.
 */
#include "inboxsetup/ProjectCard.h"

#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/RenameProjectModal.h"
#include "inboxsetup/SetupWords.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/CardSurface.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/EdgeLight.h"
#include "design/controls/ScaleEffect.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/menus/CardMenuFace.h"
#include "overlays/menus/VtoMenuButton.h"
#include "overlays/widgets/CountUp.h"
#include "overlays/widgets/ProgressBar.h"
#include "tables/layouts/SelectBox.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double projectCardRadius = 16;
constexpr int projectCardPadding = 16;
constexpr int projectCardSpacing = 12;
constexpr double projectCardSelectAtRest = 0.55;
constexpr double projectCardSelectedBorder = 0.5;
constexpr double projectCardMenuWidth = 180;

// Blends each channel in a straight line, alpha included. A t of 0 gives a and 1 gives b; a
// channel going from 0.2 to 0.6 stands at 0.4 when t is 0.5.
Rgba projectCardMix(const Rgba &a, const Rgba &b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// Decides whether the card gets its selection box and menu; a missing store or session counts as
// no member. The constructor asks once, so a later change of role does not add or remove them on a
// card already built.
bool projectCardMember(const InboxSetupStore *store) {
  const WorkspaceSession *session = store != nullptr ? store->session() : nullptr;
  return session != nullptr && session->workspace().role.atLeast(Role::member);
}

} // namespace

QString ProjectCard::modeLabel(const SetupProject &project) {
  return project.mode.label();
}

QString ProjectCard::sizeLine(const SetupProject &project) {
  return Format::plural(project.domains.size(), QStringLiteral("domain")) +
         QStringLiteral(" \u00b7 ") +
         Format::plural(project.totalInboxes(), QStringLiteral("inbox"), QStringLiteral("inboxes"));
}

// The constructor uses this only for a project without a run. With one, it builds the same
// sentence around an animated count, so a change of wording has to be made in both places.
QString ProjectCard::countLine(const SetupProject &project) {
  if (!project.lastRun) {
    return QStringLiteral("No inboxes yet");
  }
  return Format::num(project.lastRun->connected) + QStringLiteral(" of ") +
         Format::num(project.lastRun->total) + QStringLiteral(" connected");
}

// A run with a total of 0 gives an empty bar instead of a division by zero. With 6 of 9 connected
// the result is about 0.67; the conversion to double comes first because a whole-number division
// would give 0.
double ProjectCard::progress(const SetupProject &project) {
  if (!project.lastRun || project.lastRun->total <= 0) {
    return 0;
  }
  return double(project.lastRun->connected) / double(project.lastRun->total);
}

// One failure is enough, whatever the other counts and the run's control state say.
bool ProjectCard::danger(const SetupProject &project) {
  return project.lastRun && project.lastRun->failed > 0;
}

// The order of the tests decides. A terminated run is idle whatever its counts, even at 9 of 9
// connected. Running work comes before a full count unless the run is paused: 2 running with 3 of
// 9 connected is live, while the same counts paused are idle. A paused run with 9 of 9 connected
// still shows as done.
VtoTaskTag::State ProjectCard::taskState(const SetupProject &project) {
  if (!project.lastRun || project.lastRun->control == RunControl::terminated) {
    return VtoTaskTag::State::idle;
  }
  const SetupLastRun &run = *project.lastRun;
  if (run.running > 0 && run.control != RunControl::paused) {
    return VtoTaskTag::State::live;
  }
  // The total must be above 0, or a run with nothing in it would pass as 0 >= 0 and show as done.
  if (run.total > 0 && run.connected >= run.total) {
    return VtoTaskTag::State::done;
  }
  return VtoTaskTag::State::idle;
}

ProjectCard::ProjectCard(InboxSetupStore *store, AppModel *model, SetupProject project,
                         QWidget *parent)
    : QWidget(parent), store_(store), model_(model), project_(std::move(project)) {
  setAccessibleName(project_.name);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  // The fill and border are painted by the card itself, inside the scale its hover gives; the
  // fill is opaque in both schemes, so the shadow need not be drawn beneath the card's middle.
  ControlPaint::castShadow(
      this, Tokens::Shadow::sm, [](const QSizeF &) { return projectCardRadius; }, nullptr, true);
  vtoEdgeLight(this, projectCardRadius);
  hover_.setOwner(this);
  selectedBorder_.setOwner(this);
  // Jumps rather than animates, so that a card built for an already selected project has its ring
  // from the first paint.
  selectedBorder_.jumpTo(isSelected() ? 1 : 0);
  // The effect asks for the scale through a weak pointer and gets 1, the resting size, if the card
  // is gone.
  QPointer<ProjectCard> scaled(this);
  // Only while the card grows or shrinks back: a card at rest paints the cheaper way.
  scaleEffect_ =
      new ScaleEffect(this, hoverScale, [scaled] { return scaled ? scaled->scale() : 1; });
  scaleEffect_->setEnabled(false);
  setGraphicsEffect(scaleEffect_);
  // A frame is the only notice the card takes of the shrink having ended; settleScale() then
  // switches the effect off.
  connect(&FrameClock::shared(), &FrameClock::frame, this, &ProjectCard::settleScale);

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(projectCardPadding, projectCardPadding, projectCardPadding,
                             projectCardPadding);
  column->setSpacing(projectCardSpacing);

  auto *header = new QHBoxLayout;
  header->setSpacing(8);
  // select_ and menu_ stay null for anyone below member, so code outside these branches must test
  // them before use.
  if (projectCardMember(store)) {
    select_ = new SelectBox(isSelected(), [this] {
      if (store_) {
        // Shift is read at the moment of the click and asks the store for a range instead of a
        // single toggle.
        const bool range = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
        store_->toggleSelection(project_.id, range);
      }
    });
    select_->setAccessibleName(QStringLiteral("Select ") + project_.name);
    selectShown_.setOwner(select_);
    selectShown_.jumpTo(isSelected() ? 1.0 : projectCardSelectAtRest);
    select_->setOpacity(selectShown_.value());
    // The box takes the moving opacity frame by frame.
    connect(&FrameClock::shared(), &FrameClock::frame, this,
            [this] { select_->setOpacity(selectShown_.value()); });
    header->addWidget(select_);
  }
  tag_ = new VtoTaskTag(modeLabel(project_), taskState(project_));
  header->addWidget(tag_);
  header->addStretch(1);
  if (projectCardMember(store)) {
    QPointer<ProjectCard> self(this);
    // The face asks for the hover state through this callback and is not told when it changes,
    // which is why setHovered() has to update the menu's label.
    auto *label = new CardMenuFace([self] { return self && self->hovered_; });
    menu_ = new VtoMenuButton(
        MenuPlacement::bottomTrailing, projectCardMenuWidth, std::nullopt,
        [this] { return menuItems(); }, label);
    menu_->setAccessibleName(QStringLiteral("Project actions"));
    menu_->setFixedSize(CardMenuFace::box, CardMenuFace::box);
    connect(menu_, &VtoMenuButton::openChanged, label, &CardMenuFace::setOpen);
    header->addWidget(menu_);
  }
  column->addLayout(header);

  auto *names = new QVBoxLayout;
  names->setSpacing(4);
  names->addWidget(new TextBlock(project_.name,
                                 vtoText(Tokens::Typography::heading, Palette::textPrimary), false,
                                 Qt::AlignLeft | Qt::AlignVCenter));
  names->addWidget(new TextBlock(sizeLine(project_),
                                 vtoText(Tokens::Typography::small, Palette::textSecondary), false,
                                 Qt::AlignLeft | Qt::AlignVCenter));
  column->addLayout(names);
  column->addStretch(1);

  auto *progressBlock = new QVBoxLayout;
  progressBlock->setSpacing(8);
  auto *counts = new QHBoxLayout;
  if (project_.lastRun) {
    // Copied into the formatter below, which is called with the moving count after this
    // constructor has returned. Only n moves; the total stands still.
    const qint64 total = project_.lastRun->total;
    counts->addWidget(new CountUp(project_.lastRun->connected, VtoType::small(), Palette::textMuted,
                                  [total](qint64 n) {
                                    return Format::num(n) + QStringLiteral(" of ") +
                                           Format::num(total) + QStringLiteral(" connected");
                                  }));
  } else {
    counts->addWidget(new TextBlock(countLine(project_),
                                    vtoText(Tokens::Typography::small, Palette::textMuted), false,
                                    Qt::AlignLeft | Qt::AlignVCenter));
  }
  counts->addStretch(1);
  const SetupWord word = lastRunWord(project_);
  badge_ = new VtoBadge(word.label, word.tone, word.pulse, word.pulse);
  counts->addWidget(badge_);
  progressBlock->addLayout(counts);
  bar_ = new ProgressBar(progress(project_), danger(project_));
  progressBlock->addWidget(bar_);
  column->addLayout(progressBlock);

  if (store_) {
    connect(store_, &InboxSetupStore::selectedChanged, this, &ProjectCard::selectionChanged);
  }
  // Called once by hand, because the signal reports only later changes.
  selectionChanged();
}

// The entries act some time after they are built, when the card may be gone, so they hold weak
// pointers and their own copy of the project. Rename and Delete need only the store, and Rename
// the model too; Open does nothing without the card.
QList<VtoMenuItem> ProjectCard::menuItems() {
  const auto item = [](const char *id, const char *label, std::optional<QString> icon, bool danger,
                       std::function<void()> action) {
    return VtoMenuItem(QString::fromLatin1(id), QString::fromUtf8(label), std::move(icon), danger,
                       false, std::nullopt, false, false, std::nullopt, std::move(action));
  };
  QPointer<ProjectCard> self(this);
  QPointer<InboxSetupStore> store = store_;
  QPointer<AppModel> model = model_;
  const SetupProject project = project_;
  return {
      item("open", "Open", QString(Icons::arrowRight), false,
           [self] {
             if (self) {
               self->open();
             }
           }),
      item("rename", "Rename", QString(Icons::pencil), false,
           [store, model, project] {
             if (store && model) {
               RenameProjectModal::open(store, project, model);
             }
           }),
      VtoMenuItem::separator(),
      item("delete", "Delete", QString(Icons::trash), true,
           [store, project] {
             if (store) {
               // The store runs the deletion, so that it does not depend on the card or its menu
               // still being there. The store is tested again inside, since the work may begin
               // after it has gone.
               store->startWork([store, project](CancelToken) -> QCoro::Task<> {
                 if (store) {
                   auto deleting = store->deleteProject(project);
                   co_await deleting;
                 }
               });
             }
           }),
  };
}

bool ProjectCard::isSelected() const {
  return store_ && store_->selected().contains(project_.id);
}

// Also called when the hover changes, because the box's opacity depends on both: 1.0 while the
// card is selected or hovered, 0.55 otherwise. The ring depends on the selection alone.
void ProjectCard::selectionChanged() {
  selectedBorder_.animateTo(isSelected() ? 1 : 0,
                            Motion::resolved(Motion::standard, reduceMotion()));
  if (select_ != nullptr) {
    select_->setOn(isSelected());
    selectShown_.animateTo(isSelected() || hovered_ ? 1.0 : projectCardSelectAtRest,
                           Motion::resolved(Motion::standard, reduceMotion()));
    select_->setOpacity(selectShown_.value());
  }
  update();
}

// A call that changes nothing is dropped, so the animations are not started again.
void ProjectCard::setHovered(bool hovered) {
  if (hovered_ != hovered) {
    hovered_ = hovered;
    hover_.animateTo(hovered ? 1 : 0, Motion::resolved(Motion::standard, reduceMotion()));
    // Switched on before the growth shows. On leaving it stays on, since the card still has to
    // shrink; switching it off at once would make the card jump to its resting size.
    if (hovered) {
      scaleEffect_->setEnabled(true);
    }
    settleScale();
    if (menu_ != nullptr) {
      menu_->label()->update();
    }
    selectionChanged();
  }
}

void ProjectCard::settleScale() {
  // The test of hovered_ matters at the start of a hover: hover_ may still be 0 then, and without
  // the test the effect would go off right after setHovered() had switched it on.
  if (scaleEffect_->isEnabled() && !hovered_ && hover_.value() <= 0) {
    scaleEffect_->setEnabled(false);
  }
}

// Runs from 1 at rest to hoverScale when hover_ reaches 1; with hover_ at 0.5 it is midway between
// the two.
double ProjectCard::scale() const {
  return 1 + (hoverScale - 1) * hover_.value();
}

void ProjectCard::open() {
  // Without a model or a router there is nowhere to go, and the click is dropped silently.
  if (model_.isNull() || model_->router() == nullptr) {
    return;
  }
  Router *router = model_->router();
  if (router->direction() != 1) {
    router->setDirection(1);
  }
  router->openInboxSetupProject(project_.id);
}

void ProjectCard::mousePressEvent(QMouseEvent *event) {
  // A press with another button clears the flag, so a left press followed by a right one no longer
  // counts as a click.
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void ProjectCard::mouseReleaseEvent(QMouseEvent *event) {
  // A click needs a left press and a left release that both land on the card; letting go outside
  // it cancels the click. The flag is cleared either way, so an old press cannot pair with a later
  // release.
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click) {
    open();
  }
}

void ProjectCard::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A selected card is ringed in the brand colour rather than the quiet border; the ring turns
  // from one to the other as the selection changes.
  const ThemedColor ring = Palette::brand.withOpacity(projectCardSelectedBorder);
  // At 0 the border is the quiet one and at 1 the brand ring. The light and dark colours are both
  // blended, and the scheme passed to paint() picks between them.
  const double t = selectedBorder();
  const CardSurface surface{projectCardRadius,
                            Palette::surfaceCard,
                            {projectCardMix(Palette::borderSubtle.light, ring.light, t),
                             projectCardMix(Palette::borderSubtle.dark, ring.dark, t)},
                            true};
  surface.paint(painter, QRectF(rect()), schemeFor(this));
}

} // namespace vto
