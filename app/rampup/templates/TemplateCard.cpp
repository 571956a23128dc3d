#include "rampup/templates/TemplateCard.h"

#include "rampup/RampupStore.h"
#include "rampup/RampupTemplateOperations.h"
#include "rampup/roadmaps/RoadmapEditor.h"
#include "rampup/templates/RenameTemplateModal.h"

#include "core/AppModel.h"
#include "core/Router.h"

#include "design/controls/CardSurface.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/EdgeLight.h"
#include "design/controls/ScaleEffect.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/rampup/RampupWords.h"
#include "overlays/menus/CardMenuFace.h"
#include "overlays/menus/VtoMenuButton.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int templateCardPadding = 16;
constexpr int templateCardSpacing = 12;
constexpr double templateCardMenuWidth = 180;

const CardSurface &templateCardSurface() {
  static const CardSurface surface{TemplateCard::radius, Palette::surfaceCard,
                                   Palette::borderSubtle, true};
  return surface;
}

} // namespace

std::optional<QString> TemplateCard::badgeText(const RoadmapTemplate &roadmapTemplate) {
  if (!roadmapTemplate.isDefault) {
    return std::nullopt;
  }
  const QString provider = RampupWords::providerName(roadmapTemplate.provider);
  if (roadmapTemplate.name.startsWith(provider)) {
    return std::nullopt;
  }
  return provider;
}

TemplateCard::TemplateCard(RampupStore *store, RoadmapTemplate roadmapTemplate, AppModel *model,
                           QWidget *parent)
    : QWidget(parent), store_(store), template_(std::move(roadmapTemplate)), model_(model),
      hover_(0) {
  hover_.setOwner(this);
  setAccessibleName(template_.name);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  // The fill and border are painted by the card itself, inside the scale its hover gives.
  ControlPaint::castShadow(this, Tokens::Shadow::sm,
                           [](const QSizeF &) { return TemplateCard::radius; });
  vtoEdgeLight(this, radius);
  QPointer<TemplateCard> scaled(this);
  setGraphicsEffect(
      new ScaleEffect(this, hoverScale, [scaled] { return scaled ? scaled->scale() : 1; }));

  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(templateCardPadding, templateCardPadding, templateCardPadding,
                          templateCardPadding);
  row->setSpacing(templateCardSpacing);

  auto *lines = new QVBoxLayout;
  lines->setSpacing(4);
  auto *title = new QHBoxLayout;
  title->setSpacing(8);
  auto *name =
      new TextBlock(template_.name, vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                    false, Qt::AlignLeft | Qt::AlignVCenter);
  name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  title->addWidget(name, 1);
  if (const std::optional<QString> text = badgeText(template_)) {
    badge_ = new VtoBadge(*text, BadgeTone::neutral);
    badge_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    title->addWidget(badge_);
  }
  title->addStretch(0);
  lines->addLayout(title);
  const qint64 accounts = store_ ? store_->items(template_.id).size() : 0;
  meta_ = new TextBlock(RampupWords::templateMeta(template_, accounts),
                        vtoText(Tokens::Typography::small, Palette::textSecondary), true,
                        Qt::AlignLeft | Qt::AlignTop);
  lines->addWidget(meta_);
  lines->addStretch(1);
  row->addLayout(lines, 1);

  if (store_ && store_->isMember()) {
    QPointer<TemplateCard> self(this);
    auto *face = new CardMenuFace([self] { return self && self->hovered_; });
    menu_ = new VtoMenuButton(
        MenuPlacement::bottomTrailing, templateCardMenuWidth, std::nullopt,
        [this] { return menuItems(); }, face);
    menu_->setAccessibleName(QStringLiteral("Template actions"));
    menu_->setFixedSize(CardMenuFace::box, CardMenuFace::box);
    connect(menu_, &VtoMenuButton::openChanged, face, &CardMenuFace::setOpen);
    row->addWidget(menu_, 0, Qt::AlignTop);
  }
}

double TemplateCard::scale() const {
  return 1 + (hoverScale - 1) * hover_.value();
}

QList<VtoMenuItem> TemplateCard::menuItems() {
  const auto item = [](const char *id, const char *label, QLatin1StringView icon, bool danger,
                       std::function<void()> action) {
    return VtoMenuItem(QString::fromLatin1(id), QString::fromUtf8(label), QString(icon), danger,
                       false, std::nullopt, false, false, std::nullopt, std::move(action));
  };
  QPointer<TemplateCard> self(this);
  QPointer<RampupStore> store = store_;
  QPointer<AppModel> model = model_;
  const RoadmapTemplate shown = template_;
  QList<VtoMenuItem> items{
      item("open", "Open", Icons::arrowRight, false,
           [self] {
             if (self) {
               self->open();
             }
           }),
      item("edit", "Edit schedule", Icons::pencil, false,
           [store, model, shown] {
             if (store && model) {
               RoadmapEditor::present(store, shown, model);
             }
           }),
      item("rename", "Rename", Icons::pencil, false,
           [store, model, shown] {
             if (store && model) {
               RenameTemplateModal::present(store, shown, model);
             }
           }),
  };
  if (!template_.isDefault) {
    items << VtoMenuItem::separator();
    items << item("archive", "Archive", Icons::archive, true, [store, shown] {
      if (store) {
        store->run([store, shown](CancelToken cancel) -> QCoro::Task<> {
          if (store) {
            auto archiving = store->templateOperations()->archiveTemplate(shown, cancel);
            co_await archiving;
          }
        });
      }
    });
  }
  return items;
}

void TemplateCard::open() {
  if (model_.isNull() || model_->router() == nullptr) {
    return;
  }
  Router *router = model_->router();
  if (router->direction() != 1) {
    router->setDirection(1);
  }
  router->openRampupTemplate(template_.id);
}

void TemplateCard::setHovered(bool hovered) {
  if (hovered_ == hovered) {
    return;
  }
  hovered_ = hovered;
  hover_.animateTo(hovered ? 1 : 0, Motion::resolved(Motion::standard, reduceMotion()));
  if (menu_ != nullptr) {
    menu_->label()->update();
  }
  update();
}

void TemplateCard::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  setHovered(true);
}

void TemplateCard::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  setHovered(false);
}

void TemplateCard::mousePressEvent(QMouseEvent *event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void TemplateCard::mouseReleaseEvent(QMouseEvent *event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click) {
    open();
  }
}

void TemplateCard::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  templateCardSurface().paint(painter, QRectF(rect()), schemeFor(this));
}

} // namespace vto
