#pragma once

#include "inboxsetup/project/fields/SetupFieldAction.h"

#include "models/inboxsetup/SetupProject.h"

#include <QPointer>
#include <QWidget>

#include <expected>

class QVBoxLayout;

namespace vto {

class InboxSetupStore;
class VtoCard;
struct SetupListChange;

// The shared ground of the setup project page's sections: the store, the project as the store
// holds it now (a section follows the store's lists and redraws from the saved values), the
// role gate, and the one save path of the fields. A section keeps no state of its own.
class SetupSection : public QWidget {
  Q_OBJECT

public:
  SetupSection(InboxSetupStore *store, SetupProject project, QWidget *parent = nullptr);

  const SetupProject &project() const { return project_; }
  // A newer copy of the project, from the page or the store; an equal one changes nothing.
  void setProject(const SetupProject &project);
  // The session is there and its role is at least member.
  bool mayEdit() const;

protected:
  // Shows the project's saved values; called once the section is built and on every change.
  virtual void showProject() = 0;

  // A field's commit: the patch its text makes, or the message that refuses the text, saved
  // quietly through the store.
  using PatchOf = std::function<std::expected<SetupProjectPatch, QString>(const QString &)>;
  SetupCommit saving(PatchOf patch);
  QCoro::Task<SaveOutcome> save(SetupProjectPatch patch);
  QCoro::Task<SaveOutcome> saveList(SetupListChange change, SetupProjectPatch with);
  InboxSetupStore *store() const { return store_; }
  // A column of `spacing` with no margins, laid out in `content`.
  static QVBoxLayout *column(QWidget *content, double spacing);
  // The section's card, 24 points of padding around `content`, filling the section.
  VtoCard *placeCard(const QString &title, const QString &description, QWidget *content);

private:
  void follow();

  QPointer<InboxSetupStore> store_;
  SetupProject project_;
};

} // namespace vto
