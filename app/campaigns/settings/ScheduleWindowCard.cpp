/*
 * Shows one sending window as a name, seven day chips, two time selects and a zone field, and
 * turns a change in them into a complete new window. The handlers copy window_, change one part
 * and pass the copy to write(), which stores it, refreshes the controls and emits edited.
 * setWindow() is the way in for the host: it refreshes the controls but emits nothing. Both paths
 * end in render(), which brings controls and messages in line with window_.
 */
#include "campaigns/settings/ScheduleWindowCard.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoControl.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/campaigns/CampaignWords.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/menus/TooltipModifier.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>

namespace vto {

namespace {

constexpr double cardRadius = Tokens::Radius::rxl;
constexpr double cardFillOpacity = 0.6;
constexpr int nameWidth = 240;
constexpr int zoneWidth = 220;
constexpr int selectWidth = 100;
constexpr int dayWidth = 44;
constexpr int dayHeight = 28;
constexpr double dayRadius = Tokens::Radius::rmd;
constexpr double dayOffOpacity = 0.04;

TextBlock *smallText(const QString &text, const ThemedColor &color) {
  return new TextBlock(text, vtoText(Tokens::Typography::small, color), false,
                       Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

namespace schedulecard {

// One weekday's chip: filled in the action colour while the window sends that day.
class DayChip final : public VtoControl {
public:
  DayChip(const QString &label, QWidget *parent) : VtoControl(parent), label_(label) {
    setFixedSize(dayWidth, dayHeight);
    setAccessibleName(label_);
    applyPointer(this, VtoCursor::link);
  }

  bool isOn() const { return on_; }
  // A click does not flip the chip by itself: the card changes its window, and render() then calls
  // setOn() on all seven chips. The check keeps the unchanged ones from repainting.
  void setOn(bool on) {
    if (on_ != on) {
      on_ = on;
      update();
    }
  }

protected:
  void paintEvent(QPaintEvent *) override {
    const ColorScheme scheme = schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(contentOpacity());
    const QRectF box = QRectF(rect());
    if (on_) {
      ControlPaint::fill(painter, box, dayRadius, Palette::action.resolved(scheme));
    } else {
      ControlPaint::fill(painter, box, dayRadius,
                         Palette::textPrimary.withOpacity(dayOffOpacity).resolved(scheme));
      ControlPaint::strokeInside(painter, box, dayRadius, Palette::borderSubtle.resolved(scheme),
                                 1);
    }
    QFont font = VtoType::small();
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen((on_ ? Palette::textOnBrand : Palette::textSecondary).resolved(scheme));
    painter.drawText(box, Qt::AlignCenter, label_);
  }

private:
  QString label_;
  bool on_ = false;
};

} // namespace schedulecard

// The list is built on the first call and shared by all cards after that.
const QList<QString> &ScheduleWindowCard::times() {
  static const QList<QString> all = [] {
    QList<QString> list;
    for (int i = 0; i < 48; ++i) {
      // Slot 17 gives hour 8 and minute 30, so "08:30". The padding to two digits matters because
      // render() compares times as text: "09:00" sorts before "10:00", while "9:00" would not.
      list.append(QStringLiteral("%1:%2")
                      .arg(i / 2, 2, 10, QChar(u'0'))
                      .arg(i % 2 == 1 ? 30 : 0, 2, 10, QChar(u'0')));
    }
    // Lets a window run past 23:30, the last half-hour slot, to the last minute of the day.
    list.append(QStringLiteral("23:59"));
    return list;
  }();
  return all;
}

ScheduleWindowCard::ScheduleWindowCard(const ScheduleWindow &window, bool canRemove,
                                       QWidget *parent)
    : QWidget(parent), window_(window) {
  auto *column = new QVBoxLayout(this);
  const int pad = int(Tokens::Space::s4);
  column->setContentsMargins(pad, pad, pad, pad);
  column->setSpacing(int(Tokens::Space::s3));

  auto *nameRow = new QHBoxLayout;
  nameRow->setSpacing(int(Tokens::Space::s3));
  name_ = new VtoTextField(QStringLiteral("Schedule name"), window_.name, std::nullopt, 32, false,
                           true);
  name_->setFixedWidth(nameWidth);
  name_->editor()->setAccessibleName(QStringLiteral("Schedule name"));
  // The copy is taken from window_ when the edit happens, so changes made meanwhile through the
  // other controls are kept.
  connect(name_, &VtoTextField::textChanged, this, [this](const QString &text) {
    ScheduleWindow next = window_;
    next.name = text;
    write(next);
  });
  remove_ =
      new VtoIconButton(QStringLiteral("Remove schedule"), QString(Icons::trash),
                        ButtonVariant::ghost, ButtonSize::sm, false, TooltipPlacement::bottom);
  remove_->setVisible(canRemove);
  connect(remove_, &VtoIconButton::clicked, this, &ScheduleWindowCard::removeRequested);
  nameRow->addWidget(name_);
  nameRow->addStretch(1);
  nameRow->addWidget(remove_);
  column->addLayout(nameRow);

  auto *dayRow = new QHBoxLayout;
  dayRow->setSpacing(int(Tokens::Space::s1_5));
  const QList<QString> &labels = CampaignWords::dayLabels();
  // Days count from 1 and chips from 0, so day 1 sits at days_[0]. value() gives an empty label
  // where at() would fail on a list shorter than seven.
  for (int day = 1; day <= 7; ++day) {
    auto *chip = new schedulecard::DayChip(labels.value(day - 1), this);
    connect(chip, &QAbstractButton::clicked, this, [this, day] { toggleDay(day); });
    days_.append(chip);
    dayRow->addWidget(chip);
  }
  dayRow->addStretch(1);
  column->addLayout(dayRow);

  auto *timeRow = new QHBoxLayout;
  timeRow->setSpacing(int(Tokens::Space::s3));
  auto *times = new QHBoxLayout;
  times->setSpacing(int(Tokens::Space::s2));
  from_ = new VtoSelect(QStringLiteral("From"), window_.start, QVariant(), false);
  to_ = new VtoSelect(QStringLiteral("To"), window_.end, QVariant(), false);
  from_->setFixedWidth(selectWidth);
  to_->setFixedWidth(selectWidth);
  times->addWidget(smallText(QStringLiteral("From"), Palette::textMuted));
  times->addWidget(from_);
  times->addWidget(smallText(QStringLiteral("to"), Palette::textMuted));
  times->addWidget(to_);
  timeRow->addLayout(times);
  zone_ = new VtoTextField(QStringLiteral("Europe/London"), window_.timeZone, QString(Icons::globe),
                           36, false, true);
  zone_->setFixedWidth(zoneWidth);
  zone_->editor()->setAccessibleName(QStringLiteral("Time zone"));
  connect(zone_, &VtoTextField::textChanged, this, [this](const QString &text) {
    ScheduleWindow next = window_;
    next.timeZone = text;
    write(next);
  });
  timeRow->addWidget(zone_);
  timeRow->addStretch(1);
  column->addLayout(timeRow);

  daysMessage_ = smallText(QStringLiteral("Pick at least one day."), Palette::danger);
  orderMessage_ = smallText(QStringLiteral("The end must come after the start."), Palette::danger);
  column->addWidget(daysMessage_);
  column->addWidget(orderMessage_);
  // Comes last because render() touches the controls and messages built above. The two selects
  // also get their items here, having been created with an empty list.
  render();
}

ScheduleWindowCard::~ScheduleWindowCard() = default;

QWidget *ScheduleWindowCard::dayChip(int day) const {
  // Day 7 is index 6; 0 or 8 gives null instead of reading outside the list.
  return day >= 1 && day <= 7 ? days_.at(day - 1) : nullptr;
}

void ScheduleWindowCard::setWindow(const ScheduleWindow &window) {
  // When the host hands back the window that write() has just stored, nothing is left to do and
  // the call ends here.
  if (window_ == window) {
    return;
  }
  window_ = window;
  render();
}

void ScheduleWindowCard::setCanRemove(bool canRemove) {
  remove_->setVisible(canRemove);
}

// Takes the day out if the window has it and puts it in if not; removing the last day is allowed
// and brings up the days message.
void ScheduleWindowCard::toggleDay(int day) {
  ScheduleWindow next = window_;
  if (next.days.contains(day)) {
    next.days.removeAll(day);
  } else {
    next.days.append(day);
  }
  // Appending puts the new day at the end: adding 2 to 1, 5 gives 1, 5, 2, and the sort makes it
  // 1, 2, 5.
  std::sort(next.days.begin(), next.days.end());
  write(next);
}

// The order matters: render() reads window_, so it must be stored first, and the signal goes last
// so that a listener finds the card already up to date.
void ScheduleWindowCard::write(const ScheduleWindow &window) {
  window_ = window;
  render();
  emit edited(window_);
}

// Builds the choices for one select and marks the one equal to the window's current time. A stored
// time outside times(), such as "08:15", leaves every item unmarked.
QVariant ScheduleWindowCard::timeItems(bool start) const {
  const QString current = start ? window_.start : window_.end;
  QList<VtoMenuItem> items;
  items.reserve(times().size());
  // The item actions may be run after the card is gone; the guarded pointer is null by then and
  // the action does nothing.
  QPointer<const ScheduleWindowCard> self(this);
  for (const QString &time : times()) {
    items.append(VtoMenuItem(time, time, std::nullopt, false, time == current, std::nullopt, false,
                             false, std::nullopt, [self, time, start] {
                               if (!self) {
                                 return;
                               }
                               // This method is const, so the guarded pointer is const too; the
                               // cast lets the chosen item change the card.
                               auto *card = const_cast<ScheduleWindowCard *>(self.data());
                               // Read when the item is chosen, not when the list was built, so the
                               // other parts of the window are current.
                               ScheduleWindow next = card->window_;
                               (start ? next.start : next.end) = time;
                               card->write(next);
                             }));
  }
  return QVariant::fromValue(items);
}

void ScheduleWindowCard::render() {
  // After a keystroke the field already holds the text of window_, so it is not written back into
  // the field being typed in. The zone field below works the same way.
  if (name_->text() != window_.name) {
    name_->setText(window_.name);
  }
  if (zone_->text() != window_.timeZone) {
    zone_->setText(window_.timeZone);
  }
  for (int day = 1; day <= 7; ++day) {
    days_.at(day - 1)->setOn(window_.days.contains(day));
  }
  from_->setValue(window_.start);
  to_->setValue(window_.end);
  // Rebuilt on every render so that the marked item follows the window's new times.
  from_->setItems(timeItems(true));
  to_->setItems(timeItems(false));
  // The flag is needed for the first run: checkedZone_ starts empty, so without it an empty time
  // zone would look already checked and get no tooltip.
  if (!zoneChecked_ || checkedZone_ != window_.timeZone) {
    zoneChecked_ = true;
    checkedZone_ = window_.timeZone;
    zoneKnown_ =
        !window_.timeZone.isEmpty() && QTimeZone::isTimeZoneIdAvailable(window_.timeZone.toUtf8());
    vtoTooltip(zone_, zoneKnown_ ? QString() : QStringLiteral("Not a known time zone"),
               TooltipPlacement::bottom);
  }
  daysMessage_->setVisible(window_.days.isEmpty());
  // A text comparison is enough because the times have a fixed width. Equal times show the message
  // as well, and so does a window over midnight such as "22:00" to "06:00".
  orderMessage_->setVisible(!(window_.start < window_.end));
}

void ScheduleWindowCard::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect());
  ControlPaint::fill(painter, box, cardRadius,
                     Palette::surfaceAlt.withOpacity(cardFillOpacity).resolved(scheme));
  ControlPaint::strokeInside(painter, box, cardRadius, Palette::borderSubtle.resolved(scheme), 1);
}

} // namespace vto
