/*
 * Shows the current workspace as a pill and builds the menu behind it. A Pill widget does the
 * painting and is handed to a VtoMenuButton, which takes the pointer and opens the menu. The
 * constructor, AppModel::changed and setCollapsed() all lead to follow(), which pushes name, logo,
 * menu placement, tooltip and geometry to the two in one pass. While painting, the Pill asks its
 * owner for the collapsed and hover states, so a change in either needs an update() on the Pill.
 * The menu's rows come from items(), which reads the model afresh when it is called.
 */
#include "shell/sidebar/WorkspaceSwitcher.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "shell/sidebar/NewClientWorkspaceModal.h"

#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/images/WorkspaceMark.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/menus/VtoMenuButton.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace vto {

namespace workspaceswitcher {

constexpr double inset = 8;
constexpr double spacing = 10;
constexpr double markSide = 20;
constexpr double chevronSide = 16;
constexpr double chevronStroke = 1.75;
constexpr double radius = 12;

// Fills in the positional arguments that these rows share, so that a caller gives just the id,
// label, icon or mark, and action.
VtoMenuItem actionItem(const QString &id, const QString &label, std::optional<QString> icon,
                       std::optional<VtoMenuItem::Mark> mark, std::function<void()> action) {
  return VtoMenuItem(id, label, std::move(icon), false, false, std::nullopt, false, false,
                     std::move(mark), std::move(action));
}

} // namespace workspaceswitcher

// The button's look: the pill with the mark, the name and the chevrons.
class WorkspaceSwitcher::Pill final : public QWidget {
public:
  explicit Pill(WorkspaceSwitcher *owner) : owner_(owner) {}

  WorkspaceMark *mark = nullptr;
  QString name;
  std::optional<QString> logo;
  bool open = false;

  void setWorkspace(const QString &shownName, const std::optional<QString> &logoAddress,
                    RemoteImages *images) {
    // The model reports changes of many kinds. Keeping the mark while name and logo are the same
    // avoids building a new one, and handing its logo address over again, on each of them.
    if (mark != nullptr && shownName == name && logoAddress == logo) {
      return;
    }
    name = shownName;
    logo = logoAddress;
    delete mark;
    mark = new WorkspaceMark(name, logo, workspaceswitcher::markSide, this, images);
    // A child made after its parent is on screen stays hidden until it is shown, and it has no
    // place of its own until placeMark() runs.
    mark->show();
    placeMark();
    update();
  }

  void placeMark() {
    if (mark == nullptr) {
      return;
    }
    const double side = workspaceswitcher::markSide;
    // In the 36-point rail square the mark sits at (36 - 20) / 2 = 8, which equals the inset used
    // when expanded, so it keeps its distance from the pill's left edge when the sidebar
    // collapses.
    const double left = owner_->isCollapsed() ? (width() - side) / 2 : workspaceswitcher::inset;
    mark->setGeometry(QRectF(left, (height() - side) / 2, side, side).toAlignedRect());
  }

protected:
  void resizeEvent(QResizeEvent *) override { placeMark(); }

  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = schemeFor(this) == ColorScheme::dark;
    const QRectF box = rect();
    QPainterPath shape;
    shape.addRoundedRect(box, workspaceswitcher::radius, workspaceswitcher::radius);
    painter.fillPath(shape, resolved(Palette::textPrimary.withOpacity(dark ? 0.07 : 0.05), this));
    // The Pill keeps no hover state of its own: the button knows about the pointer, while `open`
    // is set from the button's openChanged signal.
    const bool strong = open || owner_->isHovered();
    const QColor border =
        strong ? resolved(Palette::borderStrong, this)
               : resolved(Palette::textPrimary.withOpacity(dark ? 0.10 : 0.07), this);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    // The box moves in by half the pen's width so that the 1-point line falls wholly inside the
    // widget. The radius shrinks by the same half point, to 11.5, to stay parallel to the fill's
    // corner.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), workspaceswitcher::radius - 0.5,
                            workspaceswitcher::radius - 0.5);
    if (owner_->isCollapsed()) {
      return;
    }
    const double right = box.right() - workspaceswitcher::inset;
    const QRectF chevron(right - workspaceswitcher::chevronSide,
                         (box.height() - workspaceswitcher::chevronSide) / 2,
                         workspaceswitcher::chevronSide, workspaceswitcher::chevronSide);
    Icon(Icons::chevronsUpDown, workspaceswitcher::chevronSide, workspaceswitcher::chevronStroke)
        .paint(painter, chevron, resolved(Palette::textHint, this));
    const double left =
        workspaceswitcher::inset + workspaceswitcher::markSide + workspaceswitcher::spacing;
    // The name gets what is left between mark and chevrons. In a pill 200 wide the chevrons start
    // at 200 - 8 - 16 = 176 and the text at 8 + 20 + 10 = 38, which leaves 176 - 10 - 38 = 128. A
    // very narrow pill would give a negative width, hence the floor at 0.
    const double width = std::max(0.0, chevron.left() - workspaceswitcher::spacing - left);
    painter.setFont(VtoType::bodyStrong());
    painter.setPen(resolved(Palette::textPrimary, this));
    // Plain text: a name from the service is shown as it is, "&" and all.
    painter.drawText(QRectF(left, 0, width, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(name, Qt::ElideRight, int(width)));
  }

private:
  WorkspaceSwitcher *owner_;
};

WorkspaceSwitcher::WorkspaceSwitcher(AppModel *model, QWidget *parent)
    : QWidget(parent), model_(model) {
  // The pill has to exist before the button, which takes it as an argument; follow() needs both,
  // so it runs last.
  pill_ = new Pill(this);
  button_ = new VtoMenuButton(
      MenuPlacement::bottom, menuWidth, QStringLiteral("Search workspaces"),
      [model = QPointer(model)] { return items(model); }, pill_, this);
  button_->setFocusRingRadius(workspaceswitcher::radius);
  button_->installEventFilter(this);
  connect(button_, &VtoMenuButton::openChanged, this, [this](bool open) {
    pill_->open = open;
    pill_->update();
  });
  setFixedHeight(int(pillHeight));
  if (model_) {
    connect(model_, &AppModel::changed, this, &WorkspaceSwitcher::follow);
  }
  follow();
}

QString WorkspaceSwitcher::shownName() const {
  if (model_ && model_->current()) {
    return model_->current()->name;
  }
  return QStringLiteral("Workspace");
}

bool WorkspaceSwitcher::isHovered() const {
  return button_->isHovered();
}

WorkspaceMark *WorkspaceSwitcher::mark() const {
  return pill_->mark;
}

void WorkspaceSwitcher::setCollapsed(bool collapsed) {
  if (collapsed_ == collapsed) {
    return;
  }
  collapsed_ = collapsed;
  // Collapsing changes the tooltip, the menu's side, the mark's place and the button's width
  // together, so the whole pass is run again.
  follow();
}

void WorkspaceSwitcher::follow() {
  const QString name = shownName();
  const std::optional<QString> logo =
      model_ && model_->current() ? model_->current()->logoUrl : std::nullopt;
  pill_->setWorkspace(name, logo, model_ ? model_->images() : nullptr);
  button_->setPlacement(collapsed_ ? MenuPlacement::right : MenuPlacement::bottom);
  button_->setAccessibleName(QStringLiteral("Workspace: ") + name);
  vtoTooltip(button_, collapsed_ ? name : QString(), TooltipPlacement::right);
  // setWorkspace() returns early when name and logo are unchanged, as they are on a mere collapse,
  // so the mark has to be placed and the pill repainted here as well.
  pill_->placeMark();
  pill_->update();
  layoutButton();
}

void WorkspaceSwitcher::layoutButton() {
  const int side = int(pillHeight);
  // Collapsed, the button is a centred square: in a 60-point wide rail it starts at (60 - 36) / 2
  // = 12. Expanded, it starts at 0 and takes the full width.
  const int buttonWidth = collapsed_ ? side : width();
  button_->setGeometry((width() - buttonWidth) / 2, 0, buttonWidth, side);
}

void WorkspaceSwitcher::resizeEvent(QResizeEvent *) {
  layoutButton();
}

bool WorkspaceSwitcher::eventFilter(QObject *watched, QEvent *event) {
  // The pill's border strengthens under the pointer, at once.
  if (watched == button_ && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
    pill_->update();
  }
  // The event is passed on to the base class, so the button still gets its own Enter and Leave.
  return QWidget::eventFilter(watched, event);
}

QList<VtoMenuItem> WorkspaceSwitcher::items(AppModel *model) {
  QList<VtoMenuItem> rows;
  rows << VtoMenuItem::caption(QStringLiteral("Workspaces"));
  if (model == nullptr) {
    return rows;
  }
  // The rows' actions run later, when the model may be gone, so they hold it weakly. Each
  // workspace row also keeps its own copy of the summary and does not depend on the stored list
  // staying as it was.
  QPointer<AppModel> app(model);
  if (model->stored()) {
    const QString current = model->current() ? model->current()->slug : QString();
    for (const WorkspaceSummary &workspace : model->stored()->workspaces) {
      rows << workspaceswitcher::actionItem(
          QStringLiteral("ws-") + workspace.slug, workspace.name, std::nullopt,
          VtoMenuItem::Mark(workspace.name, workspace.logoUrl,
                            model->current().has_value() && workspace.slug == current),
          [app, workspace] {
            if (app) {
              app->switchWorkspace(workspace);
            }
          });
    }
  }
  rows << VtoMenuItem::separator();
  // An administrator flag that is absent counts as false, so the row appears only when the stored
  // user carries it as true.
  if (model->stored() && model->stored()->user.isPlatformAdmin.value_or(false)) {
    rows << workspaceswitcher::actionItem(
        QStringLiteral("new"), QStringLiteral("New client workspace"), QString(Icons::plus),
        std::nullopt, [app] { openNewClientWorkspaceModal(app); });
  }
  rows << workspaceswitcher::actionItem(QStringLiteral("settings"),
                                        QStringLiteral("Workspace settings"),
                                        QString(Icons::settings), std::nullopt, [app] {
                                          if (app) {
                                            app->router()->openSettings(SettingsTab::workspace);
                                          }
                                        });
  return rows;
}

} // namespace vto
