// The step editor's tray at the body's foot: the formatting items that slide out of it, the
// variables menu and Auto spintax.
#include "campaigns/sequence/editor/EditorControls.h"
#include "campaigns/sequence/editor/EmailEditor.h"
#include "campaigns/sequence/editor/EmailFieldsModel.h"

#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/menus/TooltipModifier.h"
#include "overlays/menus/VtoMenuButton.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace vto {

namespace {

constexpr int trayGap = 6;
constexpr int variablesMenuWidth = 290;
constexpr double editorTrayCircle = 34;
constexpr double editorTrayGlyph = 15;
constexpr Animation editorTrayMotion{0.42, Curve{0.22, 1, 0.36, 1}};

} // namespace

// Builds the row from the inside out: first the sliding items with their fade and motion, then the
// three circles. The motion only produces numbers from 0 to 1; placeTray turns each into a
// position, an opacity and a visibility, so it is the one place that moves the items.
void EmailEditor::setupTray() {
  trayRow_ = new QWidget(bodyArea_);
  auto *row = new QHBoxLayout(trayRow_);
  row->setContentsMargins(trayPad, trayPad, trayPad, trayPad);
  row->setSpacing(trayGap);
  // The items slide inside a clipping slot of their own size, so that they come in from its
  // trailing edge while the circles beside them stay put.
  trayItems_ = new QWidget(trayRow_);
  trayInner_ = new QWidget(trayItems_);
  auto *items = new QHBoxLayout(trayInner_);
  items->setContentsMargins(0, 0, 0, 0);
  items->setSpacing(letterGap);
  struct Item {
    QLatin1StringView icon;
    const char *label;
    std::function<void()> run;
  };
  // The first three and the link rewrite the selection through transformSelection, while bullets
  // and numbers are left to the fields model. The two templates are static, so their addresses
  // serve directly as transforms.
  const QList<Item> list{
      {Icons::bold, "Bold",
       [this] { wrapSelection(QStringLiteral("**"), QStringLiteral("bold")); }},
      {Icons::italic, "Italic",
       [this] { wrapSelection(QStringLiteral("*"), QStringLiteral("italic")); }},
      {Icons::shuffle, "Spin text", [this] { transformSelection(&EmailEditor::spinTemplate); }},
      {Icons::list, "Bullets", [this] { fields_->bulletLines(); }},
      {Icons::listOrdered, "Numbers", [this] { fields_->numberLines(); }},
      {Icons::link2, "Link", [this] { transformSelection(&EmailEditor::linkTemplate); }},
  };
  for (const Item &item : list) {
    auto *button = new TrayItem(QString(item.icon), QString::fromLatin1(item.label), trayInner_);
    connect(button, &TrayItem::clicked, this, item.run);
    items->addWidget(button);
  }
  // Has to follow the loop, as the slot takes its fixed size from the finished buttons. The inner
  // widget is in no layout of the slot, which leaves placeTray free to move it.
  trayInner_->adjustSize();
  trayItems_->setFixedSize(trayInner_->size());
  trayFade_ = new QGraphicsOpacityEffect(trayInner_);
  trayInner_->setGraphicsEffect(trayFade_);
  trayMotion_ = new QVariantAnimation(this);
  trayMotion_->setDuration(editorTrayMotion.msecs());
  trayMotion_->setEasingCurve(editorTrayMotion.easing());
  connect(trayMotion_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant &value) { placeTray(value.toDouble()); });
  // Lands exactly on the end that `tray_` names. Qt emits this signal only when the motion runs
  // out, so the stop() in toggleTray does not trigger it.
  connect(trayMotion_, &QVariantAnimation::finished, this, [this] { placeTray(tray_ ? 1 : 0); });
  // Starts closed. The slot, the inner widget and the fade must exist by now, since placeTray uses
  // all three.
  placeTray(0);
  formatting_ = new GlassCircle(QString(Icons::type), editorTrayCircle, editorTrayGlyph,
                                QStringLiteral("Formatting"), trayRow_);
  connect(formatting_, &GlassCircle::clicked, this, &EmailEditor::toggleTray);
  auto *face = new QWidget;
  face->setFixedSize(int(editorTrayCircle), int(editorTrayCircle));
  // Lets clicks pass through the drawn circle to the menu button that carries it.
  face->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto *faceIcon = new GlassCircle(QString(Icons::braces), editorTrayCircle, editorTrayGlyph,
                                   QStringLiteral("Variables"), face);
  faceIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
  vtoTooltip(faceIcon, QString());
  // The items are given as a function, not a finished list, so each call reads the custom
  // variables as they stand then.
  variables_ = new VtoMenuButton(
      MenuPlacement::top, variablesMenuWidth, QStringLiteral("Search variables"),
      [this] { return variableMenuItems(); }, face, trayRow_);
  variables_->setAccessibleName(QStringLiteral("Variables"));
  vtoTooltip(variables_, QStringLiteral("Variables"), TooltipPlacement::top);
  spin_ = new GlassCircle(QString(Icons::wand), editorTrayCircle, editorTrayGlyph,
                          QStringLiteral("Auto spintax: the AI adds {a|b} options, so every lead "
                                         "gets a slightly different email"),
                          trayRow_);
  connect(spin_, &GlassCircle::clicked, this, &EmailEditor::autoSpin);
  // The items come first in the row, so they slide out from beside the formatting circle.
  row->addWidget(trayItems_);
  row->addWidget(formatting_);
  row->addWidget(variables_);
  row->addWidget(spin_);
}

void EmailEditor::toggleTray() {
  tray_ = !tray_;
  formatting_->setActive(tray_);
  // A motion under way is turned round from where it stands: closing a tray that is 0.3 open
  // starts at 0.3, with no jump. At rest the start is the end opposite to the new state, as
  // `tray_` has already been flipped. This must be read before stop(), after which the state is no
  // longer Running.
  const double shown = trayMotion_->state() == QAbstractAnimation::Running
                           ? trayMotion_->currentValue().toDouble()
                           : (tray_ ? 0.0 : 1.0);
  trayMotion_->stop();
  // With reduced motion the tray goes straight to its end and the animation never starts.
  if (reduceMotion()) {
    placeTray(tray_ ? 1 : 0);
    return;
  }
  placeTray(shown);
  trayMotion_->setStartValue(shown);
  trayMotion_->setEndValue(tray_ ? 1.0 : 0.0);
  trayMotion_->start();
}

// `shown` 0 is closed: the items out past the slot's trailing edge and clear; 1 is open. The
// slot takes its place in the row while any of the tray shows.
void EmailEditor::placeTray(double shown) {
  trayShown_ = shown;
  // With a slot 200 wide, 0.25 puts the items at 150, so a quarter of them shows; 0 puts them at
  // 200, fully outside.
  trayInner_->move(int(std::lround((1 - shown) * trayItems_->width())), 0);
  trayFade_->setOpacity(shown);
  // A hidden widget takes no room in a box layout, so the row closes up once the tray is shut.
  trayItems_->setVisible(shown > 0);
  // Comes last, when the new share and the slot's visibility are already set.
  placeOverlays();
}

void EmailEditor::insertVariable(const QString &name) {
  fields_->insertText(QStringLiteral("{{") + name + QStringLiteral("}}"));
}

QList<VtoMenuItem> EmailEditor::variableMenuItems() const {
  QList<VtoMenuItem> items;
  const auto row = [this](const QString &id, const QString &label, const QString &name) {
    // The label is what the menu shows, while `name` is what goes into the text, in double braces.
    // The action holds the editor weakly, so an item chosen after the editor is gone does nothing.
    // The const_cast is needed because this method is const and inserting is not.
    return VtoMenuItem(id, label, std::nullopt, false, false,
                       QStringLiteral("{{") + name + QStringLiteral("}}"), false, false,
                       std::nullopt,
                       [self = QPointer<EmailEditor>(const_cast<EmailEditor *>(this)), name] {
                         if (self) {
                           self->insertVariable(name);
                         }
                       });
  };
  for (const auto &[key, label] : builtInVariables()) {
    items << row(key, label, key);
  }
  // Without custom variables the separator and caption are left out too, so no empty section
  // shows.
  if (!customVariables_.isEmpty()) {
    items << VtoMenuItem::separator() << VtoMenuItem::caption(QStringLiteral("From your leads"));
    for (const QString &name : customVariables_) {
      // The prefix gives a custom name that equals a built-in key a different id: "city" becomes
      // "c-city".
      items << row(QStringLiteral("c-") + name, name, name);
    }
  }
  return items;
}

} // namespace vto
