/*
 * Asks for a typed word before deleting one or more workspaces, then carries out the deletion and
 * reports the outcome in toasts. present() puts the content into the app's modal slot; typing
 * enables the button, and the button or the field's submit starts run(). The deletion itself is a
 * static coroutine that holds its own copies of the list and the callback and only weak pointers
 * to the model and the modal, so it can finish after the modal has been destroyed.
 */
#include "settings/account/DeleteWorkspacesModal.h"

#include "core/AppModel.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/Overlays.h"
#include "overlays/host/Toasts.h"
#include "overlays/images/WorkspaceMark.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr double deleteWorkspacesModalWidth = 420;
constexpr double deleteWorkspacesModalMark = 20;
const QString deleteWorkspacesModalWord = QStringLiteral("DELETE");

// Picks singular or plural wording for the title, description, warning and button alike.
bool deleteWorkspacesModalOne(const QList<WorkspaceSummary> &list) {
  return list.size() == 1;
}

} // namespace

DeleteWorkspacesModal::DeleteWorkspacesModal(QList<WorkspaceSummary> list,
                                             std::function<void()> done, AppModel *model,
                                             QWidget *parent)
    : QWidget(parent), list_(std::move(list)), done_(std::move(done)), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s5));

  auto *lines = new QVBoxLayout;
  lines->setSpacing(int(Tokens::Space::s2));
  const std::optional<WorkspaceSummary> current = model_ ? model_->current() : std::nullopt;
  for (const WorkspaceSummary &workspace : list_) {
    auto *line = new QHBoxLayout;
    line->setSpacing(int(Tokens::Space::s2));
    line->addWidget(new WorkspaceMark(workspace.name, workspace.logoUrl, deleteWorkspacesModalMark,
                                      nullptr, model_ ? model_->images() : nullptr));
    line->addWidget(new TextBlock(workspace.name,
                                  vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                                  false, Qt::AlignLeft | Qt::AlignVCenter));
    // Matched by slug, because two workspaces can share a name.
    if (current && current->slug == workspace.slug) {
      line->addWidget(new VtoBadge(QStringLiteral("Current"), BadgeTone::brand));
    }
    line->addStretch(1);
    lines->addLayout(line);
  }
  column->addLayout(lines);
  column->addWidget(new VtoBanner(VtoBanner::Tone::danger, warning(list_)));

  field_ = new VtoTextField(deleteWorkspacesModalWord, QString(), std::nullopt, 36, true, false);
  field_->setAccessibleName(QStringLiteral("Type DELETE"));
  column->addWidget(
      new VtoField(QStringLiteral("Type DELETE"), std::nullopt, std::nullopt, field_));

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(int(Tokens::Space::s2));
  buttons->addStretch();
  cancel_ = new VtoButton(QStringLiteral("Cancel"), std::nullopt, ButtonVariant::secondary,
                          ButtonSize::md);
  delete_ = new VtoButton(deleteWorkspacesModalOne(list_)
                              ? QStringLiteral("Delete workspace")
                              : QStringLiteral("Delete %1 workspaces").arg(list_.size()),
                          QString(Icons::trash), ButtonVariant::danger, ButtonSize::md);
  buttons->addWidget(cancel_);
  buttons->addWidget(delete_);
  column->addLayout(buttons);

  connect(field_, &VtoTextField::textChanged, this, &DeleteWorkspacesModal::sync);
  // Submitting from the field goes straight to run() and bypasses the button's enabled state, so
  // run() has to check the word itself.
  connect(field_, &VtoTextField::submitted, this, &DeleteWorkspacesModal::run);
  connect(delete_, &VtoButton::clicked, this, &DeleteWorkspacesModal::run);
  connect(cancel_, &VtoButton::clicked, this, &DeleteWorkspacesModal::close);
  // The field starts empty, so this first call disables the delete button.
  sync();
}

DeleteWorkspacesModal::~DeleteWorkspacesModal() = default;

// The first entry is read only when the list holds exactly one, so an empty list is harmless here
// and gives the plural form.
QString DeleteWorkspacesModal::title(const QList<WorkspaceSummary> &list) {
  return deleteWorkspacesModalOne(list)
             ? QStringLiteral("Delete ") + list.constFirst().name + QLatin1Char('?')
             : QStringLiteral("Delete %1 workspaces?").arg(list.size());
}

QString DeleteWorkspacesModal::description(const QList<WorkspaceSummary> &list) {
  return QStringLiteral("Every campaign, lead, mailbox and message in ") +
         (deleteWorkspacesModalOne(list) ? QStringLiteral("it goes with it")
                                         : QStringLiteral("them goes with them")) +
         QStringLiteral(". Type DELETE to confirm.");
}

QString DeleteWorkspacesModal::warning(const QList<WorkspaceSummary> &list) {
  return QStringLiteral("Connected inboxes in ") +
         (deleteWorkspacesModalOne(list) ? QStringLiteral("it") : QStringLiteral("them")) +
         QStringLiteral(" stop sending at once. Members lose access as soon as you confirm.");
}

void DeleteWorkspacesModal::present(QList<WorkspaceSummary> list, std::function<void()> done,
                                    AppModel *model) {
  if (model == nullptr || list.isEmpty()) {
    return;
  }
  DeleteWorkspacesModal *content = nullptr;
  // The builder captures locals by reference and moves `done` out, so it is good for one call,
  // made before present() returns. It also records the new content for the step below.
  model->overlays()->present(title(list), description(list), deleteWorkspacesModalWidth, [&] {
    content = new DeleteWorkspacesModal(list, std::move(done), model);
    return content;
  });
  // Has to follow present(), since the default button is set on the modal now in the slot. If the
  // builder did not run, `content` is still null and nothing is set.
  if (const auto &shown = model->overlays()->modal(); shown && shown->widgets && content) {
    shown->widgets->defaultButton = content->deleteButton();
  }
}

QString DeleteWorkspacesModal::typed() const {
  return field_->text();
}

void DeleteWorkspacesModal::run() {
  // Exactly the word: no trimming, no other case.
  if (typed() != deleteWorkspacesModalWord || busy_ || model_.isNull()) {
    return;
  }
  setBusy(true);
  // Not the modal's own task: the run ends, and tells the card, even when the modal goes first.
  runDeletion(model_, list_, this, done_);
}

// Everything is taken by value. A coroutine keeps its parameters in its own frame, while
// references into the modal would dangle once the modal was destroyed during the wait.
QCoro::Task<> DeleteWorkspacesModal::runDeletion(QPointer<AppModel> model,
                                                 QList<WorkspaceSummary> list,
                                                 QPointer<DeleteWorkspacesModal> modal,
                                                 std::function<void()> done) {
  auto deleting = model->deleteWorkspace(list);
  const QStringList failures = co_await deleting;
  // The model may have gone during the wait. Without it there is nowhere to show a toast, and the
  // callback and the modal are left alone too.
  if (!model) {
    co_return;
  }
  // Whatever is not listed as failed counts as deleted. Three workspaces with one failure give "2
  // workspaces deleted." and an error toast as well; if all three fail, only the error appears.
  const qsizetype deleted = list.size() - failures.size();
  if (deleted == 1) {
    model->toasts()->success(QStringLiteral("Workspace deleted."));
  } else if (deleted > 1) {
    model->toasts()->success(QStringLiteral("%1 workspaces deleted.").arg(deleted));
  }
  if (!failures.isEmpty()) {
    model->toasts()->error(QStringLiteral("Couldn't delete ") +
                           failures.join(QStringLiteral(", ")) + QLatin1Char('.'));
  }
  // Called even when some or all deletions failed. The modal is tested only afterwards, so a
  // callback that destroys it does no harm.
  if (done) {
    done();
  }
  if (modal) {
    // Busy is cleared before closing because close() does nothing when the slot holds another
    // modal, and this one would otherwise stay locked.
    modal->setBusy(false);
    modal->close();
  }
}

void DeleteWorkspacesModal::setBusy(bool busy) {
  busy_ = busy;
  sync();
}

void DeleteWorkspacesModal::sync() {
  delete_->setLoading(busy_);
  // Follows the typed word alone; while a deletion runs, the loading state and the guard in run()
  // cover the rest. Cancel is disabled for that time.
  delete_->setEnabled(typed() == deleteWorkspacesModalWord);
  cancel_->setEnabled(!busy_);
}

void DeleteWorkspacesModal::close() {
  // Only this modal: another one may have taken the slot since.
  if (model_ && model_->overlays()->modal() && model_->overlays()->modal()->content() == this) {
    model_->overlays()->dismiss();
  }
}

} // namespace vto
