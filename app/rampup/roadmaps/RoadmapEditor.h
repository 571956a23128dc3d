#pragma once

#include "models/rampup/RampupItem.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <variant>

namespace vto {

class AppModel;
class RampupStore;
class RoadmapPreview;
class TextBlock;
class VtoBanner;
class VtoButton;
class VtoTextField;

// The content of the modal that edits a roadmap's stages: each stage's name, days and warm-up
// and campaign volumes a day, with a live chart of every day, a totals line, and Save disabled
// (its tooltip saying why) while a row is wrong. It saves one mailbox's roadmap, a template's
// schedule, or one set of stages for several mailboxes, through the ramp-up store; a failure
// stays in the modal with the reason in a banner. Rows are never added, removed or reordered.
class RoadmapEditor final : public QWidget {
  Q_OBJECT

public:
  // What the stages are saved to.
  struct Target {
    std::variant<RampupItem, RoadmapTemplate, QList<RampupItem>> value;

    static Target account(RampupItem item) { return Target{std::move(item)}; }
    static Target schedule(RoadmapTemplate roadmapTemplate) {
      return Target{std::move(roadmapTemplate)};
    }
    static Target bulk(QList<RampupItem> items) { return Target{std::move(items)}; }
  };

  // One row as typed.
  struct StageDraft {
    QString key;
    QString name;
    QString days;
    QString wFrom;
    QString wTo;
    QString cFrom;
    QString cTo;

    // Every number as plain decimal text.
    static StageDraft of(const RoadmapStage &stage);
    // The fixed name of the key, else the typed name.
    QString label() const;
    // The stage with the name trimmed of spaces and tabs and the numbers read strictly,
    // unclamped; none when a number does not read.
    std::optional<RoadmapStage> stage() const;

    friend bool operator==(const StageDraft &, const StageDraft &) = default;
  };

  static constexpr qsizetype maxNameLength = 60;
  static constexpr int maxDigits = 4;

  // The whole number, 0 when it does not read, held within 0 and `max`.
  static qint64 lenientNumber(const QString &text, qint64 max);
  // The drafts as stages for the chart and the totals: names as typed, numbers lenient.
  static QList<RoadmapStage> previewStages(const QList<StageDraft> &drafts);
  // The first thing wrong with the rows, or none.
  static std::optional<QString> draftProblem(const QList<StageDraft> &drafts);
  // What a number field keeps of a new text: empty when it holds no numeric character, else its
  // first four read as a whole number (0 when they are not all ASCII digits), lowered to `max`.
  static QString numberInput(const QString &typed, qint64 max);
  // What the name field keeps: the first 60 user-perceived characters.
  static QString nameInput(const QString &typed);
  // "28 days · ends at 20 warm-up and 40 campaign a day".
  static QString totalsText(const QList<RoadmapStage> &stages);

  RoadmapEditor(RampupStore *store, Target target, const QList<RoadmapStage> &stages,
                AppModel *model, QWidget *parent = nullptr);

  // The openers: for a member they present the editor and give it; otherwise the gate toast
  // and nothing opens. The bulk one opens nothing for no items.
  static RoadmapEditor *present(RampupStore *store, const RampupItem &item, AppModel *model);
  static RoadmapEditor *present(RampupStore *store, const QList<RampupItem> &items,
                                AppModel *model);
  static RoadmapEditor *present(RampupStore *store, const RoadmapTemplate &roadmapTemplate,
                                AppModel *model);

  const Target &target() const { return target_; }
  const QList<StageDraft> &drafts() const { return drafts_; }
  const std::optional<QString> &problem() const { return problem_; }
  bool saving() const { return saving_; }

  // Starts the save as work of the store's own: a modal closed meanwhile stops nothing.
  void save();

  // A row's field by row and column: 0 name, 1 days, 2 and 3 warm-up from and to, 4 and 5
  // campaign from and to (none for the first row's campaign).
  VtoTextField *field(qsizetype row, int column) const;
  VtoBanner *banner() const { return banner_; }
  RoadmapPreview *preview() const { return preview_; }
  TextBlock *totals() const { return totals_; }
  VtoButton *cancelButton() const { return cancel_; }
  VtoButton *saveButton() const { return save_; }

private:
  struct Row {
    QList<VtoTextField *> fields;
  };

  QWidget *setupTable();
  QWidget *setupRow(qsizetype index);
  QWidget *setupFooter();
  void edited(qsizetype row, int column, const QString &typed);
  // Shows the rows' state: the chart, the totals, Save and its tooltip.
  void refresh();
  void setProblem(std::optional<QString> problem);
  void setSaving(bool saving);
  // Closes this modal, and only this one.
  void close();

  QPointer<RampupStore> store_;
  Target target_;
  QPointer<AppModel> model_;
  QList<StageDraft> drafts_;
  std::optional<QString> problem_;
  bool saving_ = false;

  VtoBanner *banner_ = nullptr;
  RoadmapPreview *preview_ = nullptr;
  QList<Row> rows_;
  TextBlock *totals_ = nullptr;
  VtoButton *cancel_ = nullptr;
  VtoButton *save_ = nullptr;
};

} // namespace vto
