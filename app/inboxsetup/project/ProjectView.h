#pragma once

#include "api/APIError.h"
#include "api/TaskHandle.h"
#include "models/inboxsetup/SetupProject.h"
#include "models/inboxsetup/SetupRun.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace vto {

class AppModel;
class DetailsSection;
class DomainsCard;
class GoogleAdminSection;
class InboxUsernamesSection;
class InboxSetupStore;
class ProgressTable;
class RunControls;
class SideBySide;
class VtoBanner;
class VtoButton;
class VtoIconButton;

// The page of one setup project, shown in place of the project list while the router holds
// its id. Its showing loads what it needs (the list once per session, the project by id when
// neither list holds it, its latest run) and then keeps the run fresh through the store's run
// poller until it hides. The header offers "Projects" and, for a member on a project that is
// not archived, "Rename" and the run controls. Below: the skeleton, "Project not found", the
// load's error, or the project's sections with the state banner. Everything shown comes from
// the store; the page keeps no data of its own.
class ProjectView final : public QWidget {
  Q_OBJECT

public:
  // What the page shows: the list still loading without the project; the service said there
  // is no such project; the project could not be loaded; the project.
  enum class Shown { loading, notFound, error, sections };
  // Where each section goes in the column.
  enum class Slot { details, googleAdmin, usernames, domains, progress };

  ProjectView(InboxSetupStore *store, QString projectId, AppModel *model,
              QWidget *parent = nullptr);
  ~ProjectView() override;

  const QString &projectId() const { return projectId_; }
  // The project's name, or "Project" while the store holds no such project.
  QString title() const;
  // "Projects", "Rename" and the run controls; the page frame shows them in its header.
  QWidget *headerActions() const { return actions_; }

  Shown shown() const { return shown_; }
  // The store's session is there and its role is at least member.
  bool mayEdit() const;

  VtoButton *backButton() const { return back_; }
  VtoIconButton *renameButton() const { return rename_; }
  RunControls *runControls() const { return controls_; }
  // What the content area shows now.
  QWidget *area() const { return area_; }
  // The sections column, the banner (hidden when no rule holds) and the slots, while the
  // project shows.
  QWidget *sections() const { return sections_; }
  VtoBanner *banner() const { return banner_; }
  SideBySide *cardsRow() const { return cardsRow_; }
  DetailsSection *details() const { return details_; }
  GoogleAdminSection *googleAdmin() const { return googleAdmin_; }
  InboxUsernamesSection *usernames() const { return usernames_; }
  DomainsCard *domains() const { return domains_; }
  ProgressTable *progress() const { return progress_; }
  QWidget *slot(Slot slot) const;

  static constexpr int sectionsMaxWidth = 1240;
  static constexpr int sectionsSpacing = 16;
  static constexpr int sectionsBottom = 32;
  static constexpr double cardsMinWidth = 900;
  static constexpr double cardsSpacing = 16;

  // The header's moves.
  void goBack();
  void openRename();
  // Runs the load again, as the error state's retry does.
  void reload();
  // Saves what the fields hold and have not committed yet; the page calls it before it goes.
  void commitPending();

signals:
  void titleChanged(const QString &title);

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void setupHeader();
  void render();
  void renderHeader(const std::optional<SetupProject> &project);
  void renderSections(const SetupProject &project);
  void setArea(QWidget *area, Shown shown);
  QWidget *makeSections(const SetupProject &project);
  QWidget *makeSection(Slot slot, const SetupProject &project);
  QCoro::Task<> load(CancelToken cancel);
  void stopPolling();
  std::optional<SetupRun> heldRun() const;

  QPointer<InboxSetupStore> store_;
  QString projectId_;
  QPointer<AppModel> model_;
  QString title_;
  // The single project's load is out, and what it ended in when it did not find the project.
  bool fetching_ = false;
  std::optional<APIError> failure_;

  QWidget *actions_ = nullptr;
  VtoButton *back_ = nullptr;
  VtoIconButton *rename_ = nullptr;
  RunControls *controls_ = nullptr;
  QVBoxLayout *column_ = nullptr;
  QWidget *area_ = nullptr;
  Shown shown_ = Shown::loading;
  QWidget *sections_ = nullptr;
  VtoBanner *banner_ = nullptr;
  SideBySide *cardsRow_ = nullptr;
  DetailsSection *details_ = nullptr;
  GoogleAdminSection *googleAdmin_ = nullptr;
  InboxUsernamesSection *usernames_ = nullptr;
  DomainsCard *domains_ = nullptr;
  ProgressTable *progress_ = nullptr;
  QWidget *slots_[5] = {};
  std::optional<SetupMode> mode_;
  // This page started the project's run poller and has not stopped it since.
  bool polling_ = false;
  // Set while the page stops its poller, which may drop older runs from the store.
  bool stopping_ = false;
  // Hidden after it showed: on its way out, under a window that may be closing, it is built
  // again only when it shows again.
  bool away_ = false;
  TaskHandle load_;
};

} // namespace vto
