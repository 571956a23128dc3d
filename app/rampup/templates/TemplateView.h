#pragma once

#include "api/TaskHandle.h"
#include "models/rampup/RampupItem.h"
#include "tables/table/VtoTable.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace vto {

class AppModel;
class RampupStore;
class RoadmapPreview;
class TextBlock;
class VtoButton;

// The page of one roadmap template, shown in place of the ramp-up page while the router holds
// its id: its stages summed up in a line and as tiles, the day-bar preview, and the accounts
// that run it, each opening its roadmap. The header goes back to "All templates" and, for a
// member, edits the schedule or adds accounts (shown disabled to anyone else). Without the
// template it shows a placeholder while the first load runs, the load's error with a retry
// when it failed with nothing held, and otherwise that the template is not here. Everything
// comes from the store; the page sends nothing of its own.
class TemplateView final : public QWidget {
  Q_OBJECT

public:
  enum class Shown { loading, missing, found };

  TemplateView(RampupStore *store, QString templateId, AppModel *model, QWidget *parent = nullptr);
  ~TemplateView() override;

  const QString &templateId() const { return templateId_; }
  // The template's name without its day count, or "Template" while the store holds none.
  const QString &title() const { return title_; }
  // "All templates", "Edit schedule" and "Add accounts"; the frame shows them in its header.
  QWidget *headerActions() const { return actions_; }
  Shown shown() const { return shown_; }

  // "Warm-up only 7 days, Slow ramp 7 days, Full schedule 14 days".
  static QString summary(const QList<RoadmapStage> &stages);
  // The Day cell's text for a row whose plan is live: its day (one more than its index) of its
  // length; none for any other state or no plan.
  static std::optional<QString> dayText(const RampupItem &item);

  VtoButton *backButton() const { return back_; }
  VtoButton *editButton() const { return edit_; }
  VtoButton *addButton() const { return add_; }
  // While the template shows.
  TextBlock *summaryLine() const { return summary_; }
  QWidget *tilesRow() const { return tiles_; }
  RoadmapPreview *preview() const { return preview_; }
  VtoTable<RampupItem> *table() const { return table_; }
  // What the content area shows now.
  QWidget *area() const { return area_; }

  void backToTemplates();
  void openDetail(const RampupItem &item);

signals:
  void titleChanged(const QString &title);

protected:
  void showEvent(QShowEvent *event) override;

private:
  void setupHeader();
  void render();
  void renderRows();
  void setArea(QWidget *area, Shown shown);
  QWidget *makeContent(const RoadmapTemplate &roadmapTemplate);

  QPointer<RampupStore> store_;
  QString templateId_;
  QPointer<AppModel> model_;
  QString title_;
  std::optional<RoadmapTemplate> shownTemplate_;
  QWidget *actions_ = nullptr;
  VtoButton *back_ = nullptr;
  VtoButton *edit_ = nullptr;
  VtoButton *add_ = nullptr;
  QVBoxLayout *column_ = nullptr;
  QWidget *area_ = nullptr;
  Shown shown_ = Shown::loading;
  TextBlock *summary_ = nullptr;
  QWidget *tiles_ = nullptr;
  RoadmapPreview *preview_ = nullptr;
  VtoTable<RampupItem> *table_ = nullptr;
  // The first load, while the page shows: leaving the page before it ends cancels it.
  TaskHandle load_;
};

} // namespace vto
