#pragma once

#include "inboxsetup/project/progress/ProgressRow.h"
#include "models/inboxsetup/SetupProject.h"
#include "models/inboxsetup/SetupRun.h"

#include "api/TaskHandle.h"
#include "tables/layouts/VirtualSections.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace vto {

class AppModel;
class InboxSetupStore;
class RampupStripCard;
class TextBlock;
class VtoButton;
class VtoCard;
struct PaintedRow;

// The "Progress" card of a setup project's page: the project's latest run as four counts and
// every inbox row, grouped by state and message so that what moves or needs attention comes
// first. The user selects rows (Shift for a range in the order shown) and copies their
// addresses, retries the failed domains (all, or one from its row), saves the credentials file
// of the connected inboxes, and opens what Google and the mail servers say about a row's
// domain. Before a run it says how to start one; while the run is first fetched, a placeholder.
// The selection lives here; everything else comes from the store. Work a press starts finishes
// against the store even when the card has gone, touching nothing of it.
class ProgressTable final : public QWidget {
  Q_OBJECT

public:
  enum class Shown { placeholder, noRun, run };

  ProgressTable(InboxSetupStore *store, SetupProject project, std::optional<SetupRun> run,
                AppModel *model, QWidget *parent = nullptr);
  ~ProgressTable() override;

  // The project or its run changed. A new run or a new number of rows drops selected rows
  // that no longer exist.
  void set(SetupProject project, std::optional<SetupRun> run);

  // The first open failure of each domain, in the run's order: the rows that offer a rerun.
  static QSet<QString> rerunTargets(const SetupRun &run, const QDateTime &now);
  // The run's id and its number of rows: what prunes the selection when it changes.
  static QString changeKey(const std::optional<SetupRun> &run);
  // Failed rows that no Google lock holds, in the run's order.
  static QList<SetupRow> openFailures(const SetupRun &run, const QDateTime &now);
  // `part` of `whole` as a whole percentage, halves away from zero; empty with no whole.
  static QString percent(qint64 part, qint64 whole);
  // The credentials file's proposed name: the project's name with every "/" as "-", then
  // " inboxes.csv", cut at a character boundary to fit a file name's 255 bytes.
  static QString proposedFileName(const QString &projectName);
  // Writes the file once, whole, readable and writable by its owner only; false on failure.
  static bool writePrivately(const QString &path, const QByteArray &bytes);

  // Where the credentials file goes: the save dialog unless a test says otherwise.
  using SavePanel = std::function<QCoro::Task<std::optional<QString>>(QString)>;
  void setSavePanel(SavePanel panel) { savePanel_ = std::move(panel); }

  Shown shown() const { return shown_; }
  const QSet<QString> &selected() const { return selected_; }
  const std::optional<QString> &lastPicked() const { return lastPicked_; }
  bool isExporting() const { return exporting_; }
  const std::optional<SetupRun> &run() const { return run_; }
  // Whether the row offers "Run this domain" now.
  bool offersRerun(const QString &rowId) const { return rerunTargets_.contains(rowId); }

  VtoCard *card() const { return card_; }
  VtoButton *copyButton() const { return copy_; }
  VtoButton *clearButton() const { return clear_; }
  VtoButton *retryButton() const { return retry_; }
  VtoButton *exportButton() const { return export_; }
  const QList<RampupStripCard *> &tiles() const { return tiles_; }
  VirtualSections<SetupRow> *rows() const { return rows_; }
  QWidget *area() const { return area_; }
  // How much of a row's hover fill shows, 0 to 1: the hovered row's fading in, the row just
  // left's fading out.
  double fillOf(const QString &rowId) const;
  // The rows near the visible part as assistive technology reads them; pressing one opens its
  // domain's checks.
  QList<PaintedRow> paintedRows() const;

  // The user's moves, as the rows and the action bar run them.
  void toggle(const QString &id, bool range);
  void clearSelection();
  void copyAddresses();
  void retryFailed();
  void rerun(const SetupRow &row);
  void exportCredentials();
  void openChecks(const SetupRow &row);
  void prefetchChecks(const SetupRow &row);
  void pruneSelection();

  static constexpr double rowHeight = 36;
  static constexpr double rowGap = 12;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void setupCard();
  void render();
  void renderBar();
  void renderStrip();
  void renderRows();
  void setArea(QWidget *area, Shown shown);
  void setExporting(bool exporting);
  void tick();
  // The pointer left the filled row: its fill fades out where it is painted at rest.
  void leaveFilledRow();
  bool isStaff() const;
  bool isBusy() const;
  QDateTime now() const;
  // What the table decides for a row as drawn now.
  ProgressRow::Flags flagsOf(const SetupRow &row) const;

  QPointer<InboxSetupStore> store_;
  SetupProject project_;
  std::optional<SetupRun> run_;
  QPointer<AppModel> model_;
  QSet<QString> selected_;
  std::optional<QString> lastPicked_;
  bool exporting_ = false;
  QString changeKey_;
  QString noRunText_;

  VtoCard *card_ = nullptr;
  QVBoxLayout *content_ = nullptr;
  QWidget *area_ = nullptr;
  Shown shown_ = Shown::placeholder;
  bool built_ = false;
  VtoButton *copy_ = nullptr;
  VtoButton *clear_ = nullptr;
  VtoButton *retry_ = nullptr;
  VtoButton *export_ = nullptr;
  QList<RampupStripCard *> tiles_;
  VirtualSections<SetupRow> *rows_ = nullptr;
  TextBlock *gettingReady_ = nullptr;
  // The rows as shown, groups joined: Shift ranges follow it.
  QList<SetupRow> displayOrder_;
  // The flags the rows were last drawn with, and the rows offering a rerun then.
  QString rowsLook_;
  QSet<QString> rerunTargets_;
  // The row whose hover fill last faded in, and its widget.
  QString filledRow_;
  QPointer<ProgressRow> filledWidget_;
  // The row the pointer left, painted at rest under its fill fading out.
  QString leavingRow_;
  AnimatedValue leavingFill_;
  SavePanel savePanel_;
  // Redraws the countdowns once a second while a locked row shows.
  TaskHandle ticker_;
};

} // namespace vto
