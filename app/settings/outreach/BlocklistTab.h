#pragma once

#include "api/APIError.h"
#include "api/BadgeTone.h"
#include "api/TaskHandle.h"
#include "models/settings/BlockEntry.h"
#include "tables/table/VtoColumn.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <expected>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace vto {

class ActionCard;
class AppModel;
class SelectBox;
class SettingsStore;
class VtoButton;
class VtoCard;
class VtoErrorState;
class VtoField;
class VtoTextArea;
class VtoTextField;
class VtoToggle;
struct WorkspaceDetail;
class WorkspaceSession;
template <typename Row> class VtoTable;

// The Blocklist tab: the workspace's blocked addresses and whole domains, searched by the
// service and fetched a page at a time, with the reason each is there. Members tick entries and
// take them off (to Archived, with Undo) and, in Archived, restore them or delete them for good.
// Rows are the tab's own; a search or a switch of mode drops every answer of the older key.
// Changes run in the settings store, so that they end after the tab has gone.
class BlocklistTab final : public QWidget {
  Q_OBJECT

public:
  // Where to save a file, asked with the name to propose; nothing when the user cancels.
  using SavePanel = std::function<QCoro::Task<std::optional<QString>>(QString fileName)>;
  // Which file to read, asked with the name filter of the files it offers.
  using OpenPanel = std::function<QCoro::Task<std::optional<QString>>(QString nameFilter)>;

  BlocklistTab(WorkspaceSession *session, SettingsStore *store, AppModel *model,
               QWidget *parent = nullptr);
  ~BlocklistTab() override;

  // The badge of a reason: its text and tone.
  static std::pair<QString, BadgeTone> reasonBadge(const QString &reason);
  QList<VtoColumn<BlockEntry>> liveColumns() const;
  static QList<VtoColumn<BlockEntry>> archivedColumns();
  // One line of the export: value, kind, reason, note and when it was added, each a safe cell.
  static QString csvRow(const BlockEntry &entry);
  // The whole export: the header line, a line per entry, and a line feed after the last.
  static QString exportText(const QList<BlockEntry> &entries);

  const std::optional<QList<BlockEntry>> &rows() const { return rows_; }
  const std::optional<QString> &next() const { return next_; }
  std::optional<qint64> total() const { return total_; }
  qint64 archivedCount() const { return archivedCount_; }
  const std::optional<APIError> &loadError() const { return loadError_; }
  bool loadingMore() const { return loadingMore_; }
  bool showsArchived() const { return showArchived_; }
  const QSet<QString> &picked() const { return picked_; }
  QList<BlockEntry> pickedRows() const;

  void setArchived(bool archived);
  void togglePick(const BlockEntry &entry);
  void togglePickAll(bool allTicked);
  // Fetches the first page of the mode and search and replaces the rows; an answer that
  // arrives after the key changed writes nothing.
  QCoro::Task<> loadFirstPage();
  // Appends the page at `next`, one at a time.
  QCoro::Task<> loadNextPage();
  // What the two loads do with an answer of the current key: the first page replaces the rows
  // and the counts, a next page goes after the held rows; either offers the page after it.
  void showFirstPage(const BlockPage &page);
  void appendPage(const BlockPage &page);

  // The changes, each run in the settings store.
  // Sends the text as typed; the service splits it and says what it added and skipped.
  void addEntries(const QString &text);
  void takeOff(const QList<BlockEntry> &entries);
  void restoreEntries(const QList<QString> &ids, bool quiet);
  void deleteForGood(const BlockEntry &entry);
  // Asks for a text or CSV file and adds its text as typed; a file over 50 MiB or not UTF-8 is
  // refused under the field and nothing is sent.
  void importFile();
  void setOpenPanel(OpenPanel panel) { openPanel_ = std::move(panel); }
  // The text of the file at `path`, or the message that says why it cannot be added.
  static std::expected<QString, QString> importText(const QString &path);
  // Fetches the whole live list, whatever the search and mode, and saves it where the user
  // says; an existing file is replaced whole or kept as it was.
  void exportCsv();
  void setSavePanel(SavePanel panel) { savePanel_ = std::move(panel); }
  bool exporting() const { return exporting_; }
  // Saves the unsubscribe switch over `workspace`'s version; the switch follows the store.
  void setUnsubscribes(bool on, const WorkspaceDetail &workspace);
  bool adding() const { return adding_; }
  bool savingSwitch() const { return savingSwitch_; }
  const std::optional<QString> &addError() const { return addError_; }

  VtoTextField *searchField() const { return search_; }
  VtoTable<BlockEntry> *table() const { return table_; }
  VtoErrorState *errorState() const { return error_; }
  ActionCard *listCard() const { return listCard_; }
  VtoButton *takeOffButton() const { return takeOffButton_; }
  VtoButton *modeButton() const { return modeButton_; }
  VtoButton *exportButton() const { return exportButton_; }
  SelectBox *pickAllBox() const;
  QWidget *archivedView() const { return archivedView_; }
  // None below the member role.
  VtoCard *addCard() const { return addCard_; }
  VtoTextArea *addText() const { return addText_; }
  VtoField *addField() const { return addField_; }
  VtoButton *addButton() const { return addButton_; }
  VtoButton *importButton() const { return importButton_; }
  VtoCard *unsubscribesCard() const { return unsubscribesCard_; }
  VtoToggle *unsubscribesSwitch() const { return switch_; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  // The piece id of a row's tick, which the table reports on a click.
  static constexpr char pickTarget[] = "pick";

  bool mayChange() const;
  QString taskKey() const;
  void startKeyedLoad(bool force);
  void startFirstPage();
  bool allTicked() const;
  void showTable();
  void offerMore();
  void syncHeader();
  // With `ticksChanged`, the cells are made again with the ticks as they are now.
  void syncPicks(bool ticksChanged = true);
  void syncAdd();
  void syncExport();
  void syncSwitch();
  void setupAddCard();
  void setupSwitch();
  QWidget *rowActions(const BlockEntry &entry);

  QPointer<WorkspaceSession> session_;
  QPointer<SettingsStore> store_;
  QPointer<AppModel> model_;
  bool showArchived_ = false;
  std::optional<QList<BlockEntry>> rows_;
  std::optional<QString> next_;
  std::optional<qint64> total_;
  qint64 archivedCount_ = 0;
  std::optional<APIError> loadError_;
  bool loadingMore_ = false;
  QSet<QString> picked_;
  // The key the keyed load runs for, and a number that moves with every change of key: an
  // answer carries the number it was asked under and writes only while it is still current.
  std::optional<QString> key_;
  quint64 generation_ = 0;
  TaskHandle keyed_;
  TaskHandle retry_;
  TaskHandle more_;
  TaskHandle importing_;

  QVBoxLayout *liveStack_ = nullptr;
  QWidget *liveView_ = nullptr;
  QWidget *archivedView_ = nullptr;
  QWidget *body_ = nullptr;
  QWidget *liveHolder_ = nullptr;
  QWidget *archivedHolder_ = nullptr;
  ActionCard *listCard_ = nullptr;
  VtoCard *archivedCard_ = nullptr;
  VtoTextField *search_ = nullptr;
  VtoTable<BlockEntry> *table_ = nullptr;
  VtoErrorState *error_ = nullptr;
  VtoButton *takeOffButton_ = nullptr;
  VtoButton *modeButton_ = nullptr;
  QPointer<SelectBox> pickAll_;
  std::optional<QString> addError_;
  bool adding_ = false;
  bool savingSwitch_ = false;
  bool exporting_ = false;
  SavePanel savePanel_;
  OpenPanel openPanel_;
  VtoButton *importButton_ = nullptr;
  VtoButton *exportButton_ = nullptr;
  VtoCard *addCard_ = nullptr;
  VtoField *addField_ = nullptr;
  VtoTextArea *addText_ = nullptr;
  VtoButton *addButton_ = nullptr;
  VtoCard *unsubscribesCard_ = nullptr;
  VtoToggle *switch_ = nullptr;
};

} // namespace vto
