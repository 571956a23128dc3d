#pragma once

#include "inboxsetup/project/SetupSection.h"
#include "inboxsetup/project/domains/DomainTile.h"

#include "api/TaskHandle.h"
#include "models/integrations/ConnectedRegistrar.h"

#include <QMap>

#include <optional>

class QLineEdit;

namespace vto {

class SetupErrorLine;
class SetupInputBox;
class SetupMark;
class TextBlock;
class VirtualGridView;
class VtoButton;
class VtoCard;
class VtoIconButton;

// What an entered text does to a project's domains.
struct DomainsAdd {
  enum class Kind {
    // No entry is left once cleaned: nothing changes, the text stays.
    nothing,
    // `message` says why nothing is added; the text stays.
    refused,
    // Every entry is listed already: the text empties and nothing is sent.
    listed,
    // `added` join the list, in the order entered.
    add,
  };
  Kind kind = Kind::nothing;
  QString message;
  QList<QString> added;

  friend bool operator==(const DomainsAdd &, const DomainsAdd &) = default;
};

// The domains of a setup project: the user pastes a column (or types one and presses Enter),
// each entry is cleaned to a bare domain, anything else is refused by name, and the rest joins
// the list at once, up to 500. Each domain is a tile that copies on click and removes with its
// ×. For new inboxes the card says which registrar the workspace has connected (or offers to
// connect one) and looks up who holds each domain. Adds and removals go to the store as edits,
// so none of them undoes another.
class DomainsCard final : public SetupSection {
  Q_OBJECT

public:
  DomainsCard(InboxSetupStore *store, SetupProject project, QWidget *parent = nullptr);
  ~DomainsCard() override;

  // One raw entry as a bare lower-case domain; possibly empty.
  static QString normalize(const QString &entry);
  // What `text` does to the `held` domains.
  static DomainsAdd plan(const QString &text, const QList<QString> &held);
  // The registrar's name: its label up to the first " · ", else its provider.
  static QString registrarName(const ConnectedRegistrar &registrar);
  // "12 of 500 · 36 inboxes on a run".
  static QString countLine(const SetupProject &project);

  void add();
  void textChanged(const QString &text);
  void remove(const QString &domain);
  void lookup();
  void loadRegistrars();
  void openIntegrations();
  void openArchived();

  QLineEdit *input() const { return input_; }
  SetupInputBox *inputBox() const { return inputBox_; }
  const std::optional<QString> &error() const;
  bool isAdding() const { return adding_; }
  bool isLookingUp() const { return lookingUp_; }
  const QMap<QString, std::optional<QString>> &holders() const { return holders_; }
  const std::optional<QList<ConnectedRegistrar>> &registrars() const { return registrars_; }
  QWidget *banner() const { return banner_; }
  VtoButton *registrarsButton() const { return registrarsButton_; }
  VtoButton *lookupButton() const { return lookupButton_; }
  VtoIconButton *archivedButton() const { return archivedButton_; }
  QWidget *emptyBox() const { return empty_; }
  VirtualGridView *grid() const { return grid_; }
  // The tiles' height now: 36, or 44 once a lookup answered.
  double rowHeight() const;
  VtoCard *card() const { return card_; }

signals:
  void registrarsChanged();

protected:
  void showProject() override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void setError(std::optional<QString> error);
  void setAdding(bool adding);
  void showRegistrars();
  void showGrid();
  QList<DomainRow> rows() const;

  VtoCard *card_;
  QWidget *banner_;
  SetupInputBox *inputBox_;
  SetupMark *globe_;
  QLineEdit *input_;
  SetupMark *loader_;
  VtoButton *registrarsButton_;
  VtoButton *lookupButton_;
  VtoIconButton *archivedButton_;
  SetupErrorLine *errorLine_;
  QWidget *gridHost_;
  VirtualGridView *grid_ = nullptr;
  QWidget *empty_;
  bool adding_ = false;
  bool lookingUp_ = false;
  QMap<QString, std::optional<QString>> holders_;
  std::optional<QList<ConnectedRegistrar>> registrars_;
  std::optional<bool> registrarsFor_;
  TaskHandle registrarsTask_;
  TaskHandle addTask_;
  TaskHandle lookupTask_;
  std::vector<TaskHandle> removals_;
};

} // namespace vto
