#pragma once

#include "settings/SettingsFixture.h"

#include "settings/company/CompanyTab.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QLineEdit>
#include <QTimeZone>

namespace vto::test {

inline const QByteArray companyPath = "/api/v1/w/north/company";
inline const QByteArray companyResearchPath = "/api/v1/w/north/company/research";
inline const QByteArray companyLogoPath = "/api/v1/w/north/company/logo";

// A company profile as the service writes it; `extra` adds or replaces keys.
inline QJsonObject companyJson(const QString &status = QStringLiteral("idle"),
                               const QJsonObject &extra = {}) {
  QJsonObject json{{"name", "North Labs"},
                   {"website", "https://north.example"},
                   {"icp", "Founders of small agencies"},
                   {"researchStatus", status}};
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    json.insert(it.key(), it.value());
  }
  return json;
}

// The Company tab of the signed-in owner (or of another session), on a manual clock, in US
// English and UTC.
class CompanyFixture : public SettingsFixture {
protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    ThemeEnvironment::shared().setReduceMotion(true);
    Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), {}});
  }
  void TearDown() override {
    tab.reset();
    SettingsFixture::TearDown();
    ThemeEnvironment::shared().setReduceMotion(false);
    Format::resetEnvironment();
  }

  // The tab over `session` (the app's by default), shown and, unless told otherwise, loaded.
  CompanyTab &open(WorkspaceSession *session = nullptr, bool untilLoaded = true) {
    WorkspaceSession *over = session != nullptr ? session : model->session().get();
    tab = std::make_unique<CompanyTab>(over, SettingsStore::of(*over));
    tab->resize(900, 1400);
    tab->show();
    if (untilLoaded) {
      EXPECT_TRUE(waitUntil([&] { return tab->company().value() != nullptr; }));
    }
    return *tab;
  }

  static void type(VtoTextField *field, const QString &text) {
    field->editor()->selectAll();
    QTest::keyClicks(field->editor(), text);
  }

  // The helper or error line under a field; empty when it shows none.
  static QString message(const VtoField *box) {
    const TextBlock *line = box->messageLine();
    return line != nullptr && line->isVisibleTo(box) ? line->text() : QString();
  }

  std::unique_ptr<CompanyTab> tab;
};

} // namespace vto::test
