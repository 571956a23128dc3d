/*
 * Sends template changes to the server and carries the answers into the store's lists, so most of
 * them need no reload. Each operation takes the session, holds itself and the session weakly over
 * the await, then edits the lists by template id and shows a toast. Archiving alone edits the
 * lists first and puts them back on failure; the others wait for the answer. Renaming and saving
 * stages both go through `updateTemplate`, and the Undo of an archive goes through
 * `restoreTemplate`. The archived count sits on the active page and has to be moved apart from the
 * lists.
 */
#include "rampup/RampupTemplateOperations.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"
#include "rampup/RampupOperations.h"
#include "rampup/RampupStore.h"

#include "api/Saturating.h"
#include "models/rampup/RequestsRampup.h"

#include <QPointer>

#include <algorithm>

namespace vto {

namespace {

QString rampupTemplateQuoted(const QString &before, const QString &name, const QString &after) {
  return before + QStringLiteral("\u201c") + name + QStringLiteral("\u201d") + after;
}

} // namespace

// Made a child of the store and deleted with it, so a live `self` after an await also means that
// `store_` can be used.
RampupTemplateOperations::RampupTemplateOperations(RampupStore &store)
    : QObject(&store), store_(store) {}

void RampupTemplateOperations::moveArchivedCount(qint64 by) {
  store_.templates().update([by](TemplatePage &page) {
    // An absent count is taken as 0 and the result never falls below 0: 3 moved by 1 gives 4,
    // while an absent count moved by -1 stays at 0.
    page.archivedCount = std::max<qint64>(0, saturatingAdd(page.archivedCount.value_or(0), by));
  });
}

QCoro::Task<std::expected<RoadmapTemplate, QString>>
RampupTemplateOperations::createTemplate(QString name, CancelToken cancel) {
  WorkspaceSession *session = store_.session();
  if (session == nullptr) {
    co_return std::unexpected(RampupOperations::notSignedIn());
  }
  QPointer<RampupTemplateOperations> self(this);
  QPointer<WorkspaceSession> link(session);
  NewTemplateBody body;
  body.name = name;
  // A new template starts from a default set of stages; the caller chooses only the name.
  body.stages = Roadmap::defaultStages(QStringLiteral("google"));
  auto sending = session->send(Requests::createTemplate(body), cancel);
  auto answer = co_await sending;
  if (!answer) {
    const APIError error = APIError::wrap(answer.error());
    // A cancelled request gives an empty message, so callers can tell it from a failure that has
    // something to show.
    co_return std::unexpected(error.isCancelled() ? QString() : error.userMessage());
  }
  // Store and session are tested apart, since either can go without the other. The caller gets the
  // created template in any case, because the server has already made it.
  if (self) {
    const RoadmapTemplate created = *answer;
    self->store_.templates().update([&](TemplatePage &page) { page.items.append(created); });
  }
  if (link) {
    link->toast(rampupTemplateQuoted(QStringLiteral("Template "), answer->name,
                                     QStringLiteral(" created")));
  }
  co_return *answer;
}

// Gives nothing on success and the message to show on failure. A name, stages or both can be in
// the patch, and what happens after the answer depends on whether stages were among them.
QCoro::Task<std::optional<QString>>
RampupTemplateOperations::updateTemplate(RoadmapTemplate roadmapTemplate, TemplatePatch patch,
                                         CancelToken cancel) {
  WorkspaceSession *session = store_.session();
  if (session == nullptr) {
    co_return RampupOperations::notSignedIn();
  }
  QPointer<RampupTemplateOperations> self(this);
  QPointer<WorkspaceSession> link(session);
  const bool stages = patch.stages.has_value();
  // The version comes from the caller's copy of the template, so it tells the server which state
  // the edit was based on.
  auto sending = session->send(
      Requests::updateTemplate(roadmapTemplate.id, patch, roadmapTemplate.version), cancel);
  auto answer = co_await sending;
  if (!answer) {
    co_return RampupOperations::conflictMessage(answer.error(), QStringLiteral("template"));
  }
  // The save itself went through, so a store that has gone is no error for the caller.
  if (!self) {
    co_return std::nullopt;
  }
  const RoadmapTemplate saved = *answer;
  RampupStore &store = self->store_;
  // Replaced where it stands, which keeps the order of the list. A template that is no longer
  // listed is not added.
  store.templates().update([&](TemplatePage &page) {
    for (RoadmapTemplate &held : page.items) {
      if (held.id == saved.id) {
        held = saved;
      }
    }
  });
  // Each row carries its own copy of the template's name, which would otherwise stay old until the
  // next load.
  store.list().update([&](RampupList &list) {
    for (RampupItem &row : list.items) {
      if (row.plan && row.plan->templateId == saved.id) {
        row.plan->templateName = saved.name;
      }
    }
  });
  // A rename is complete with the edits above. New stages change more of the rows' plans than is
  // known here, so that path goes on to a full reload.
  if (!stages) {
    if (link) {
      link->toast(QStringLiteral("Template renamed"));
    }
    co_return std::nullopt;
  }
  if (link) {
    link->toast(QStringLiteral("Schedule saved. Accounts on it update from today."));
  }
  QPointer<RampupStore> owner(&store);
  // The reload is the store's own work with its own token: the caller gets its answer without
  // waiting for it, and cancelling the caller's task doesn't stop it.
  store.run([owner](CancelToken reload) -> QCoro::Task<> {
    if (owner) {
      auto loading = owner->load(std::move(reload));
      co_await loading;
    }
  });
  co_return std::nullopt;
}

// Leaves `stages` unset, so `updateTemplate` ends without a reload.
QCoro::Task<std::optional<QString>>
RampupTemplateOperations::renameTemplate(RoadmapTemplate roadmapTemplate, QString name,
                                         CancelToken cancel) {
  TemplatePatch patch;
  patch.name = std::move(name);
  auto updating = updateTemplate(std::move(roadmapTemplate), std::move(patch), std::move(cancel));
  co_return co_await updating;
}

QCoro::Task<std::optional<QString>>
RampupTemplateOperations::updateTemplateStages(RoadmapTemplate roadmapTemplate,
                                               QList<RoadmapStage> stages, CancelToken cancel) {
  TemplatePatch patch;
  patch.stages = std::move(stages);
  auto updating = updateTemplate(std::move(roadmapTemplate), std::move(patch), std::move(cancel));
  co_return co_await updating;
}

QCoro::Task<> RampupTemplateOperations::archiveTemplate(RoadmapTemplate roadmapTemplate,
                                                        CancelToken cancel) {
  WorkspaceSession *session = store_.session();
  if (session == nullptr) {
    co_return;
  }
  QPointer<RampupTemplateOperations> self(this);
  QPointer<WorkspaceSession> link(session);
  const QString id = roadmapTemplate.id;
  // Taken off the list before the request is sent, so the row goes at once. List and count must
  // change together here and be turned back together on failure: a count of 2 goes to 3, then back
  // to 2.
  store_.templates().update([&](TemplatePage &page) {
    page.items.removeIf([&id](const RoadmapTemplate &t) { return t.id == id; });
  });
  moveArchivedCount(1);
  auto sending = session->send(Requests::deleteTemplate(id, false), cancel);
  auto answer = co_await sending;
  if (!self) {
    co_return;
  }
  // A cancelled request ends here as well, so the template comes back in that case too.
  if (!answer) {
    // Back at the end of the list, where a restore puts a template too.
    self->store_.templates().update(
        [&](TemplatePage &page) { page.items.append(roadmapTemplate); });
    self->moveArchivedCount(-1);
    if (link) {
      link->report(answer.error(), QStringLiteral("Couldn\u2019t archive the template."));
    }
    co_return;
  }
  // Without a session there is nowhere to show the toast, and so no Undo to prepare.
  if (!link) {
    co_return;
  }
  // The Undo holds the store weakly; a store or session gone by then sends nothing.
  QPointer<RampupStore> owner(&self->store_);
  // The Undo can be pressed long after this coroutine has ended, so it carries its own copy of the
  // template and starts the restore as the store's work with a new token.
  const auto undo = [owner, roadmapTemplate] {
    if (!owner || owner->session() == nullptr) {
      return;
    }
    owner->run([owner, roadmapTemplate](CancelToken undoing) -> QCoro::Task<> {
      if (owner) {
        auto restoring =
            owner->templateOperations()->restoreTemplate(roadmapTemplate, std::move(undoing));
        co_await restoring;
      }
    });
  };
  link->toast(rampupTemplateQuoted(QStringLiteral("Archived "), roadmapTemplate.name,
                                   QStringLiteral(". Its accounts keep their roadmaps.")),
              Toasts::Tone::standard, Toasts::Action{QStringLiteral("Undo"), owner.data(), undo});
}

QCoro::Task<> RampupTemplateOperations::restoreTemplate(RoadmapTemplate roadmapTemplate,
                                                        CancelToken cancel) {
  WorkspaceSession *session = store_.session();
  if (session == nullptr) {
    co_return;
  }
  QPointer<RampupTemplateOperations> self(this);
  QPointer<WorkspaceSession> link(session);
  auto sending = session->send(Requests::restoreTemplate(roadmapTemplate.id), cancel);
  auto answer = co_await sending;
  if (!answer) {
    if (link) {
      link->report(answer.error(), QStringLiteral("Couldn\u2019t restore the template."));
    }
    co_return;
  }
  if (self) {
    const RoadmapTemplate restored = *answer;
    RampupStore &store = self->store_;
    store.archived().update([&](TemplatePage &page) {
      page.items.removeIf([&](const RoadmapTemplate &t) { return t.id == restored.id; });
    });
    store.templates().update([&](TemplatePage &page) {
      // A load that ended while the request ran may have brought the template already; adding it
      // unseen would list it twice.
      const bool listed =
          std::any_of(page.items.cbegin(), page.items.cend(),
                      [&](const RoadmapTemplate &t) { return t.id == restored.id; });
      if (!listed) {
        page.items.append(restored);
      }
    });
    self->moveArchivedCount(-1);
  }
  if (link) {
    link->toast(rampupTemplateQuoted(QStringLiteral("Restored "), answer->name, QString()));
  }
}

QCoro::Task<> RampupTemplateOperations::deleteTemplateForGood(RoadmapTemplate roadmapTemplate,
                                                              CancelToken cancel) {
  WorkspaceSession *session = store_.session();
  if (session == nullptr) {
    co_return;
  }
  QPointer<RampupTemplateOperations> self(this);
  QPointer<WorkspaceSession> link(session);
  // The same request as for archiving, with the flag set to true. The lists change only after the
  // answer, as there is no Undo for this step.
  auto sending = session->send(Requests::deleteTemplate(roadmapTemplate.id, true), cancel);
  auto answer = co_await sending;
  if (!answer) {
    if (link) {
      link->report(answer.error(), QStringLiteral("Couldn\u2019t delete the template."));
    }
    co_return;
  }
  if (self) {
    self->store_.archived().update([&](TemplatePage &page) {
      page.items.removeIf([&](const RoadmapTemplate &t) { return t.id == roadmapTemplate.id; });
    });
    self->moveArchivedCount(-1);
  }
  if (link) {
    link->toast(rampupTemplateQuoted(QStringLiteral("Deleted "), roadmapTemplate.name, QString()));
  }
}

} // namespace vto
