/*
 * Keeps a section's copy of its project in step with the store and carries the edits of its fields
 * back. A change in either of the store's lists leads through follow and setProject to the
 * subclass's showProject, and a session change leads there directly. In the other direction,
 * saving wraps a field's text rule into a commit that ends in the store's updateProject.
 */
#include "inboxsetup/project/SetupSection.h"

#include "inboxsetup/InboxSetupStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"
#include "design/controls/VtoCard.h"
#include "design/foundation/Tokens.h"
#include "models/workspace/Role.h"

#include <QVBoxLayout>

namespace vto {

SetupSection::SetupSection(InboxSetupStore *store, SetupProject project, QWidget *parent)
    : QWidget(parent), store_(store), project_(std::move(project)) {
  // showProject is pure virtual, so this constructor must not call it; the subclass does so once
  // its widgets exist.
  if (store_) {
    connect(&store_->projects(), &ResourceBase::stateChanged, this, &SetupSection::follow);
    connect(&store_->archived(), &ResourceBase::stateChanged, this, &SetupSection::follow);
    // A new session can change what mayEdit answers while the project stays equal, so this redraws
    // without the comparison in setProject.
    connect(store_, &InboxSetupStore::sessionChanged, this, [this] { showProject(); });
  }
}

void SetupSection::follow() {
  if (store_) {
    // A project that neither list holds at the moment leaves the last known copy on show.
    if (const std::optional<SetupProject> held = store_->project(project_.id)) {
      setProject(*held);
    }
  }
}

void SetupSection::setProject(const SetupProject &project) {
  if (project == project_) {
    return;
  }
  // The copy is stored first because showProject reads it through project().
  project_ = project;
  showProject();
}

QVBoxLayout *SetupSection::column(QWidget *content, double spacing) {
  auto *made = new QVBoxLayout(content);
  made->setContentsMargins(0, 0, 0, 0);
  made->setSpacing(int(spacing));
  return made;
}

VtoCard *SetupSection::placeCard(const QString &title, const QString &description,
                                 QWidget *content) {
  auto *card = new VtoCard(title, description, false, Tokens::Space::s6, content);
  // This installs the section's own layout, and a widget takes only one, so call it once per
  // section.
  column(this, 0)->addWidget(card);
  return card;
}

bool SetupSection::mayEdit() const {
  const WorkspaceSession *session = store_ ? store_->session() : nullptr;
  // A session that has ended may still be held by the store, so the pointer alone does not grant
  // editing.
  return session != nullptr && !session->hasEnded() &&
         session->workspace().role.atLeast(Role::member);
}

QCoro::Task<SaveOutcome> SetupSection::save(SetupProjectPatch patch) {
  if (!store_) {
    co_return SaveOutcome::notSent();
  }
  auto saving = store_->updateProject(project_, std::move(patch));
  co_return co_await saving;
}

QCoro::Task<SaveOutcome> SetupSection::saveList(SetupListChange change, SetupProjectPatch with) {
  if (!store_) {
    co_return SaveOutcome::notSent();
  }
  auto saving = store_->changeList(project_, std::move(change), std::move(with));
  co_return co_await saving;
}

SetupCommit SetupSection::saving(PatchOf patch) {
  QPointer<SetupSection> self(this);
  return [self, patch = std::move(patch)](QString text) -> QCoro::Task<SaveOutcome> {
    // The text is judged before the section is checked, so a refusal is reported even when the
    // section is gone. For the same reason the patch function must not count on the section being
    // alive.
    const std::expected<SetupProjectPatch, QString> made = patch(text);
    if (!made) {
      co_return SaveOutcome::refused(made.error());
    }
    if (!self) {
      co_return SaveOutcome::notSent();
    }
    auto saving = self->save(*made);
    co_return co_await saving;
  };
}

} // namespace vto
