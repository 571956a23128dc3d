#include "rampup/templates/TemplateView.h"

#include "rampup/RampupCaches.h"
#include "rampup/RampupStore.h"
#include "rampup/roadmaps/RoadmapDetail.h"
#include "rampup/roadmaps/RoadmapEditor.h"
#include "rampup/roadmaps/RoadmapPreview.h"
#include "rampup/templates/AddAccountsModal.h"
#include "rampup/templates/StageTile.h"

#include "core/AppModel.h"
#include "core/Router.h"

#include "api/Format.h"
#include "api/Saturating.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoEmptyState.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "models/rampup/RampupWords.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int templatePageInset = 24;
constexpr int templatePageSpacing = 20;
constexpr int templatePageTiles = 12;
constexpr double templatePagePreview = 96;
constexpr double templatePageCellSkeleton = 0.6;

// The page's outline while the first load runs: the summary line, three tiles and the chart.
QWidget *templatePageSkeleton() {
  auto *skeleton = new QWidget;
  auto *column = new QVBoxLayout(skeleton);
  column->setContentsMargins(templatePageInset, 0, templatePageInset, 0);
  column->setSpacing(16);
  column->addWidget(new SkeletonLine(0.5, 14));
  auto *tiles = new QHBoxLayout;
  tiles->setSpacing(templatePageTiles);
  for (int i = 0; i < 3; ++i) {
    tiles->addWidget(new SkeletonLine(1, 85), 1);
  }
  column->addLayout(tiles);
  column->addWidget(new SkeletonLine(1, templatePagePreview));
  column->addStretch(1);
  return skeleton;
}

QList<VtoColumn<RampupItem>> templatePageColumns() {
  using Column = VtoColumn<RampupItem>;
  return {
      Column("account", "Account", ColumnWidth::flex(240), ColumnAlign::start,
             templatePageCellSkeleton,
             [](CellBuilder &cell, const RampupItem &item) { cell.rowName(item.address, 14); }),
      Column("phase", "Phase", ColumnWidth::fixed(130), ColumnAlign::start,
             templatePageCellSkeleton,
             [](CellBuilder &cell, const RampupItem &item) {
               const RampupWords::Phase phase = RampupWords::phase(item);
               cell.add(badgeCell(QStringLiteral("phase\n") + phase.id(), phase.label(),
                                  phase.tone(), true));
             }),
      Column("day", "Day", ColumnWidth::fixed(110), ColumnAlign::start, templatePageCellSkeleton,
             [](CellBuilder &cell, const RampupItem &item) {
               if (const std::optional<QString> day = TemplateView::dayText(item)) {
                 cell.text(*day, Tokens::Typography::body, Palette::textPrimary);
               } else {
                 cell.text(QStringLiteral("-"), Tokens::Typography::body, Palette::textHint);
               }
             }),
      Column("warmup", "Warm-up today", ColumnWidth::fixed(160), ColumnAlign::end,
             templatePageCellSkeleton,
             [](CellBuilder &cell, const RampupItem &item) {
               qint64 planned = item.sent.warmupPlanned.value_or(0);
               if (item.plan && item.plan->warmupToday) {
                 planned = *item.plan->warmupToday;
               }
               cell.num(planned);
             }),
      Column("campaign", "Campaign today", ColumnWidth::fixed(165), ColumnAlign::end,
             templatePageCellSkeleton,
             [](CellBuilder &cell, const RampupItem &item) {
               cell.num(item.plan ? item.plan->campaignCapToday : 0);
             }),
  };
}

} // namespace

QString TemplateView::summary(const QList<RoadmapStage> &stages) {
  QStringList parts;
  for (const RoadmapStage &stage : stages) {
    parts << stage.name + QLatin1Char(' ') + Format::plural(stage.days, QStringLiteral("day"));
  }
  return parts.join(QStringLiteral(", "));
}

std::optional<QString> TemplateView::dayText(const RampupItem &item) {
  if (!item.plan || !item.plan->isLive()) {
    return std::nullopt;
  }
  const RoadmapPlan &plan = *item.plan;
  return QString::number(saturatingAdd(plan.dayIndex, 1)) + QStringLiteral(" of ") +
         QString::number(plan.length);
}

TemplateView::TemplateView(RampupStore *store, QString templateId, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), templateId_(std::move(templateId)), model_(model) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  setupHeader();
  if (store_) {
    const auto refresh = [this] { render(); };
    connect(&store_->templates(), &ResourceBase::stateChanged, this, refresh);
    connect(&store_->list(), &ResourceBase::stateChanged, this, refresh);
    connect(store_, &RampupStore::sessionChanged, this, refresh);
  }
  if (model_) {
    connect(model_, &AppModel::changed, this, [this] { render(); });
  }
  render();
}

TemplateView::~TemplateView() {
  // Never framed (a test's page, say): the header's actions are still ours.
  if (actions_ != nullptr && actions_->parent() == nullptr) {
    delete actions_;
  }
}

void TemplateView::setupHeader() {
  actions_ = new QWidget;
  auto *row = new QHBoxLayout(actions_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  back_ = new VtoButton(QStringLiteral("All templates"), QString(Icons::arrowLeft),
                        ButtonVariant::ghost, ButtonSize::md);
  edit_ = new VtoButton(QStringLiteral("Edit schedule"), QString(Icons::pencil),
                        ButtonVariant::secondary, ButtonSize::md);
  add_ = new VtoButton(QStringLiteral("Add accounts"), QString(Icons::plus), ButtonVariant::primary,
                       ButtonSize::md);
  for (VtoButton *button : {back_, edit_, add_}) {
    row->addWidget(button, 0, Qt::AlignVCenter);
  }
  connect(back_, &QAbstractButton::clicked, this, &TemplateView::backToTemplates);
  connect(edit_, &QAbstractButton::clicked, this, [this] {
    if (store_ && model_ && shownTemplate_) {
      RoadmapEditor::present(store_, *shownTemplate_, model_);
    }
  });
  connect(add_, &QAbstractButton::clicked, this, [this] {
    if (store_ && model_ && shownTemplate_) {
      AddAccountsModal::present(store_, *shownTemplate_, model_);
    }
  });
}

void TemplateView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (store_ && !load_.isRunning()) {
    load_ = store_->startLoadOnce();
  }
}

void TemplateView::render() {
  const std::optional<RoadmapTemplate> found =
      store_ ? store_->roadmapTemplate(templateId_) : std::nullopt;
  const QString title = found ? RampupWords::campaignName(found->name) : QStringLiteral("Template");
  if (title != title_) {
    title_ = title;
    emit titleChanged(title_);
  }
  const bool member = store_ && store_->isMember();
  edit_->setVisible(found.has_value());
  add_->setVisible(found.has_value());
  edit_->setEnabled(member);
  add_->setEnabled(member);

  if (found) {
    if (shown_ != Shown::found || shownTemplate_ != found) {
      shownTemplate_ = found;
      setArea(makeContent(*found), Shown::found);
    }
    renderRows();
    return;
  }
  shownTemplate_.reset();
  summary_ = nullptr;
  tiles_ = nullptr;
  preview_ = nullptr;
  table_ = nullptr;
  const Resource<TemplatePage> *templates = store_ ? &store_->templates() : nullptr;
  if (templates != nullptr && templates->value() == nullptr && templates->isLoading()) {
    if (shown_ != Shown::loading || area_ == nullptr) {
      setArea(templatePageSkeleton(), Shown::loading);
    }
    return;
  }
  if (shown_ == Shown::missing && area_ != nullptr) {
    return;
  }
  auto *all = new VtoButton(QStringLiteral("All templates"), QString(Icons::arrowLeft),
                            ButtonVariant::secondary, ButtonSize::md);
  connect(all, &QAbstractButton::clicked, this, &TemplateView::backToTemplates);
  setArea(new VtoEmptyState(QString(Icons::rampup), QStringLiteral("This template isn\u2019t here"),
                            QStringLiteral("It may have been renamed or removed."), all),
          Shown::missing);
}

QWidget *TemplateView::makeContent(const RoadmapTemplate &roadmapTemplate) {
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(templatePageInset, 0, templatePageInset, templatePageInset);
  column->setSpacing(templatePageSpacing);
  summary_ = new TextBlock(summary(roadmapTemplate.stages) +
                               QStringLiteral(". Each account starts on day 1 the day it joins."),
                           vtoText(Tokens::Typography::small, Palette::textMuted), true,
                           Qt::AlignLeft | Qt::AlignTop);
  column->addWidget(summary_);
  tiles_ = new QWidget;
  auto *tiles = new QHBoxLayout(tiles_);
  tiles->setContentsMargins(0, 0, 0, 0);
  tiles->setSpacing(templatePageTiles);
  for (const RoadmapStage &stage : roadmapTemplate.stages) {
    auto *tile = new StageTile(stage);
    tile->setObjectName(stage.key);
    tiles->addWidget(tile, 1, Qt::AlignVCenter);
  }
  column->addWidget(tiles_);
  preview_ = new RoadmapPreview(roadmapTemplate.stages, std::nullopt, true, templatePagePreview);
  column->addWidget(preview_);

  table_ = new VtoTable<RampupItem>(templatePageColumns(), nullptr,
                                    model_ ? model_->clock() : Clock::system());
  table_->setAccessibleName(QStringLiteral("Accounts on the template"));
  table_->setFill(true);
  table_->setRowKey([](const RampupItem &item) { return item.mailboxId; });
  table_->setRowName([](const RampupItem &item) { return item.address; });
  table_->setOnRowClick([this](const RampupItem &item) { openDetail(item); });
  table_->setOnRowHover([this](const RampupItem &item) {
    if (store_) {
      store_->caches()->ensureDetail(item.mailboxId);
    }
  });
  table_->setEmptyView(new VtoEmptyState(
      QString(Icons::user), QStringLiteral("No accounts yet"),
      QStringLiteral("Add accounts and each one starts this schedule on day 1 today.")));
  column->addWidget(table_, 1);
  return content;
}

void TemplateView::renderRows() {
  if (table_ == nullptr || store_.isNull()) {
    return;
  }
  const Resource<RampupList> &list = store_->list();
  table_->setLoading(list.value() == nullptr && list.isLoading());
  table_->setRows(list.value() != nullptr ? std::optional(store_->items(templateId_))
                                          : std::nullopt);
}

void TemplateView::setArea(QWidget *area, Shown shown) {
  if (area_ != nullptr) {
    area_->hide();
    area_->deleteLater();
  }
  area_ = area;
  shown_ = shown;
  column_->addWidget(area_, 1);
}

void TemplateView::backToTemplates() {
  if (model_.isNull() || model_->router() == nullptr) {
    return;
  }
  Router *router = model_->router();
  if (router->direction() != -1) {
    router->setDirection(-1);
  }
  router->closeRampupTemplate();
}

void TemplateView::openDetail(const RampupItem &item) {
  if (store_.isNull() || model_.isNull()) {
    return;
  }
  // The opener fetches the detail ahead of the modal, unless it is held or on its way.
  RoadmapDetail::present(store_, item, model_);
}

} // namespace vto
