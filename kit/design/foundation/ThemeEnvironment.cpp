/*
 * Decides whether widgets draw light or dark and whether animations run, from an app preference,
 * the desktop portal's settings and schemes forced on single widgets. Portal values arrive by
 * asynchronous reads and by a change signal; both routes end in applyPortalSetting, which feeds
 * the setters. A setter that changes the effective scheme emits schemeChanged, and the shared
 * instance answers by replacing the application palette and repainting. Forced schemes bypass that
 * state: they live in a dynamic property on the widget, which schemeFor looks for up the parent
 * chain before it asks the shared instance.
 */
#include "design/foundation/ThemeEnvironment.h"

#include "design/foundation/Palette.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QWidget>

namespace vto {

namespace {

const char *const forcedSchemeProperty = "vtoColorScheme";
const auto portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const auto portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const auto appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const auto colorSchemeKey = QStringLiteral("color-scheme");
const auto interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const auto animationsKey = QStringLiteral("enable-animations");

// The portal's Read answers a variant inside a variant; ReadOne and the change signal one.
QVariant unwrap(QVariant value) {
  // Peels one layer per pass: a Read answer holding variant(variant(1)) takes two passes to give
  // 1, and a value that is not wrapped comes back as it is.
  while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
    value = qvariant_cast<QDBusVariant>(value).variant();
  }
  return value;
}

void repaintTree(QWidget *widget) {
  widget->update();
  for (QWidget *child : widget->findChildren<QWidget *>()) {
    child->update();
  }
}

void applyToApplication(ColorScheme scheme) {
  // Palettes and widgets need a QApplication; with none, or with a plainer application object,
  // there is nothing to update.
  if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) {
    return;
  }
  QApplication::setPalette(ThemeEnvironment::qtPalette(scheme));
  // Forced subtrees keep their own palette; everything repaints with the new colours.
  for (QWidget *widget : QApplication::allWidgets()) {
    widget->update();
  }
}

} // namespace

ThemeEnvironment::ThemeEnvironment(QObject *parent) : QObject(parent) {}

ThemeEnvironment &ThemeEnvironment::shared() {
  static ThemeEnvironment *environment = [] {
    // The application object owns the environment and deletes it, so the reference is good only
    // while that application lives.
    auto *created = new ThemeEnvironment(QCoreApplication::instance());
    QObject::connect(created, &ThemeEnvironment::schemeChanged, created,
                     [created] { applyToApplication(created->scheme()); });
    // schemeChanged fires only on a change, so the starting scheme has to be applied by hand.
    applyToApplication(created->scheme());
    if (QDBusConnection::sessionBus().isConnected()) {
      created->followPortal();
    }
    return created;
  }();
  return *environment;
}

void ThemeEnvironment::setPreferredScheme(std::optional<ColorScheme> scheme) {
  // The effective scheme is compared, not the stored preference: going from no preference to dark
  // on a dark system is stored but emits nothing.
  const ColorScheme before = this->scheme();
  preferred_ = scheme;
  if (this->scheme() != before) {
    emit schemeChanged();
  }
}

void ThemeEnvironment::setSystemScheme(ColorScheme scheme) {
  // While a preferred scheme is set, a new system scheme is stored silently and takes effect once
  // the preference is cleared.
  const ColorScheme before = this->scheme();
  system_ = scheme;
  if (this->scheme() != before) {
    emit schemeChanged();
  }
}

void ThemeEnvironment::setReduceMotion(bool reduce) {
  if (reduceMotion_ == reduce) {
    return;
  }
  reduceMotion_ = reduce;
  emit reduceMotionChanged();
}

void ThemeEnvironment::followPortal(QDBusConnection bus, const QString &service) {
  // The slot's QDBusVariant must be a known type before the first connection, or it fails.
  qRegisterMetaType<QDBusVariant>();
  // Subscribed before the first reads, so a change made between the two is not missed. The slot is
  // looked up by its text at run time, so its signature must stay in step with
  // onPortalSettingChanged.
  bus.connect(service, portalPath, portalInterface, QStringLiteral("SettingChanged"), this,
              SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
  readPortal(bus, service, appearanceGroup, colorSchemeKey);
  readPortal(bus, service, interfaceGroup, animationsKey);
}

void ThemeEnvironment::readPortal(const QDBusConnection &bus, const QString &service,
                                  const QString &group, const QString &key) {
  auto message =
      QDBusMessage::createMethodCall(service, portalPath, portalInterface, QStringLiteral("Read"));
  message << group << key;
  // The call does not block; the defaults hold until the answer comes. With this object as parent
  // and context, an answer after its destruction is dropped.
  auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, group, key](QDBusPendingCallWatcher *finished) {
            // Deleted later because the watcher is still emitting the signal that runs this code.
            finished->deleteLater();
            const QDBusPendingReply<QDBusVariant> reply = *finished;
            if (reply.isError()) {
              return; // no portal, or it does not know the key: keep the defaults
            }
            applyPortalSetting(group, key, reply.argumentAt(0));
          });
}

void ThemeEnvironment::onPortalSettingChanged(const QString &group, const QString &key,
                                              const QDBusVariant &value) {
  applyPortalSetting(group, key, value.variant());
}

void ThemeEnvironment::applyPortalSetting(const QString &group, const QString &key,
                                          const QVariant &value) {
  const QVariant plain = unwrap(value);
  if (group == appearanceGroup && key == colorSchemeKey) {
    // 1 prefers dark; 0 (no preference) and 2 (prefers light) draw light.
    bool ok = false;
    const uint preference = plain.toUInt(&ok);
    setSystemScheme(ok && preference == 1 ? ColorScheme::dark : ColorScheme::light);
  } else if (group == interfaceGroup && key == animationsKey) {
    // Only a real boolean counts: toBool() gives false for a value it cannot convert, which would
    // turn reduced motion on.
    if (plain.typeId() == QMetaType::Bool) {
      setReduceMotion(!plain.toBool());
    }
  }
}

QPalette ThemeEnvironment::qtPalette(ColorScheme scheme) {
  const auto c = [scheme](const ThemedColor &color) { return color.resolved(scheme); };
  QPalette palette;
  palette.setColor(QPalette::Window, c(Palette::surfacePage));
  palette.setColor(QPalette::WindowText, c(Palette::textPrimary));
  palette.setColor(QPalette::Base, c(Palette::surfaceCard));
  palette.setColor(QPalette::AlternateBase, c(Palette::surfaceAlt));
  palette.setColor(QPalette::Text, c(Palette::textPrimary));
  palette.setColor(QPalette::PlaceholderText, c(Palette::textHint));
  palette.setColor(QPalette::Button, c(Palette::surfaceCard));
  palette.setColor(QPalette::ButtonText, c(Palette::textPrimary));
  palette.setColor(QPalette::BrightText, c(Palette::textOnBrand));
  palette.setColor(QPalette::Highlight, c(Palette::brand));
  palette.setColor(QPalette::HighlightedText, c(Palette::textOnBrand));
  palette.setColor(QPalette::Link, c(Palette::link));
  palette.setColor(QPalette::LinkVisited, c(Palette::link));
  palette.setColor(QPalette::ToolTipBase, c(Palette::tooltipBg));
  palette.setColor(QPalette::ToolTipText, c(Palette::tooltipText));
  palette.setColor(QPalette::Light, c(Palette::surfaceRaised));
  palette.setColor(QPalette::Midlight, c(Palette::borderSubtle));
  palette.setColor(QPalette::Mid, c(Palette::borderDefault));
  palette.setColor(QPalette::Dark, c(Palette::borderStrong));
  palette.setColor(QPalette::Shadow, c(Tokens::Shadow::md.color));
  // setColor without a group fills every group, so the disabled text colours must come after the
  // lines above or they would be overwritten.
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, c(Palette::textHint));
  }
  return palette;
}

ColorScheme schemeFor(const QWidget *widget) {
  // A null widget skips the loop and gets the app-wide scheme. A dialog with a parent widget takes
  // its parent's forced scheme, as parentWidget() crosses window borders.
  for (const QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
    // The scheme is a dynamic property: asking for it by name would first search the class's
    // declared properties, for every ancestor of every widget painted.
    if (!w->dynamicPropertyNames().contains(forcedSchemeProperty)) {
      continue;
    }
    const QVariant forced = w->property(forcedSchemeProperty);
    if (forced.isValid()) {
      return forced.toInt() == int(ColorScheme::dark) ? ColorScheme::dark : ColorScheme::light;
    }
  }
  return ThemeEnvironment::shared().scheme();
}

void forceScheme(QWidget *widget, std::optional<ColorScheme> scheme) {
  if (scheme) {
    widget->setProperty(forcedSchemeProperty, int(*scheme));
    widget->setPalette(ThemeEnvironment::qtPalette(*scheme));
  } else {
    // An invalid variant removes the dynamic property, so schemeFor passes this widget by and may
    // still find a forced ancestor. The default palette below likewise sets no roles, so they are
    // inherited again.
    widget->setProperty(forcedSchemeProperty, QVariant());
    widget->setPalette(QPalette());
  }
  repaintTree(widget);
}

bool reduceMotion() {
  return ThemeEnvironment::shared().reduceMotion();
}

} // namespace vto
