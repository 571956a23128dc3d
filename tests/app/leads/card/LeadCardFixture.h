/*
 * Builds lead rows and records as JSON and opens a real lead card from them in a plain window,
 * with frame time in the test's hands. A test signs in, tells the server how to answer recordPath,
 * then calls open, which presents the card through the overlays and moves it and its footer onto
 * the ground. From then on the ground owns both, and the card and footer pointers turn null when
 * it goes. Animations follow the now field, so they advance when settle or the test itself raises
 * it and ticks the frame clock.
 */
#pragma once

#include "leads/LeadUseFixture.h"

#include "leads/card/LeadCard.h"
#include "leads/card/LeadCardFooter.h"

#include "api/Format.h"
#include "design/controls/SelectableText.h"
#include "design/controls/Skeleton.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/Overlays.h"
#include "overlays/menus/OverlayHooks.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>

#include <gtest/gtest.h>

namespace vto::test {

// A search row as the service sends it, with most of its fields.
inline QJsonObject fullRowJson(const QString &id) {
  QJsonObject row = leadJson(id);
  row.insert("email", "ada@acme.test");
  row.insert("firstName", "Ada");
  row.insert("lastName", "Lovelace");
  row.insert("fullName", "Ada Lovelace");
  row.insert("title", "Head of Engineering");
  row.insert("company", "Acme Analytics");
  row.insert("website", "https://www.acme.test/about");
  row.insert("industry", "computer software");
  row.insert("employees", 120);
  row.insert("city", "Leeds");
  row.insert("country", "United Kingdom");
  row.insert("linkedinUrl", "https://linkedin.com/in/ada");
  row.insert("phone", "+44 113 496 0000");
  row.insert("annualRevenue", "$12,500,000");
  row.insert("icpTier", "A");
  row.insert("keywords", "analytics, dashboards, data pipelines, forecasting");
  row.insert("technologies", "Hubspot|Stripe;React");
  row.insert("dateVerified", "2026-02-20T08:00:00Z");
  return row;
}

// The full record of a row: provenance, extra fields, two enrolments and three lists.
inline QJsonObject fullRecordJson(QJsonObject row) {
  // The row comes by value, so the caller's object stays unchanged and can still be the row the
  // card is opened with.
  row.insert("leadSource", "conference");
  row.insert("listCode", "EU-42");
  row.insert("batchId", "b-7");
  row.insert("dateScraped", "2026-01-15T00:00:00Z");
  // Four keys, of which the sections test expects three as fields, with company_size labelled
  // "Company size".
  row.insert("extra", QJsonObject{{"company_size", "51-200"},
                                  {"x-ray-id", 42},
                                  {"note", QJsonValue::Null},
                                  {"tags", QJsonArray{"a", "b"}}});
  row.insert("lists", QJsonArray{QJsonObject{{"id", "l1"}, {"name", "Leeds CTOs"}},
                                 QJsonObject{{"id", "l2"}, {"name", "Q2 outreach"}},
                                 QJsonObject{{"id", "l3"}, {"name", "Analytics"}}});
  // The second enrolment is at step 0 and has no lastSentAt or repliedAt, so a campaign without
  // those dates is covered too.
  row.insert("campaigns", QJsonArray{QJsonObject{{"id", "c1"},
                                                 {"name", "Spring launch"},
                                                 {"campaignStatus", "active"},
                                                 {"status", "replied"},
                                                 {"currentStep", 3},
                                                 {"enrolledAt", "2026-02-01T00:00:00Z"},
                                                 {"lastSentAt", "2026-02-10T00:00:00Z"},
                                                 {"repliedAt", "2026-02-08T00:00:00Z"}},
                                     QJsonObject{{"id", "c2"},
                                                 {"name", "Webinar follow-up"},
                                                 {"campaignStatus", "paused"},
                                                 {"status", "active"},
                                                 {"currentStep", 0},
                                                 {"enrolledAt", "2026-02-20T00:00:00Z"}}});
  row.insert("updatedAt", "2026-02-25T00:00:00Z");
  return row;
}

// The result is dereferenced unchecked, so the JSON must be one that Lead::fromJson accepts.
inline Lead rowOf(const QJsonObject &json) {
  return *Lead::fromJson(json);
}

// Lead cards opened as the results table opens them, shown on the page's ground 720 wide
// with their footer under them.
class LeadCardFixture : public LeadUseFixture {
protected:
  void SetUp() override {
    LeadUseFixture::SetUp();
    // The source captures this fixture, so TearDown has to take it away again before the fixture
    // dies.
    FrameClock::shared().setTimeSource([this] { return now; });
    // Motion is reduced by default; a test about a glide turns it back on before it opens the
    // card.
    ThemeEnvironment::shared().setReduceMotion(true);
    // A fixed locale, zone and present moment keep formatted numbers and dates the same on each
    // machine and day.
    Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), [] {
                              return QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
                            }});
    installOverlayHooks();
  }
  void TearDown() override {
    // The ground goes first: it owns the card and footer, which were presented with the store and
    // model of the base fixture.
    ground.reset();
    LeadUseFixture::TearDown();
    removeOverlayHooks();
    Format::resetEnvironment();
    ThemeEnvironment::shared().setReduceMotion(false);
    FrameClock::shared().setTimeSource(nullptr);
  }

  // Signed in with `role` in the workspace, the store's first load done.
  void signedInAs(const Role &role) {
    // The role must be set before signedIn, since the braces copy the summary and a later change
    // to north would not reach it.
    WorkspaceSummary north = workspace(QStringLiteral("north"));
    north.role = role;
    signedIn({north});
    serveAll();
    finish(store().load());
  }

  // The id is appended as it is, so one with reserved characters must come already
  // percent-encoded.
  static QByteArray recordPath(const QString &encodedId) {
    return leadsPath + "/" + encodedId.toUtf8();
  }

  // Presents the card of `lead` and shows it with its footer.
  LeadCard *open(const Lead &lead, int height = 900) {
    // Gives null when no modal came up. The server's answer for the record has to be set before
    // this call, as the card asks for it once opened.
    presentLeadCard(&store(), lead, model.get());
    const auto &modal = model->overlays()->modal();
    if (!modal) {
      return nullptr;
    }
    card = qobject_cast<LeadCard *>(modal->content());
    footer = qobject_cast<LeadCardFooter *>(modal->footer());
    ground = std::make_unique<CardGround>();
    auto *layout = new QVBoxLayout(ground.get());
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    // Adding the widgets to the layout makes them children of the ground, so resetting the ground
    // deletes them.
    layout->addWidget(card);
    layout->addWidget(footer);
    // The stretch takes the spare height, so a tall ground does not pull the card and footer
    // apart.
    layout->addStretch(1);
    // The ground takes the card's nominal width, which leaves the card 48 less to lay out in, 24
    // at each side.
    ground->resize(int(LeadCard::width), height);
    ground->show();
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns a pointer.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(ground.get()));
    settle();
    return card;
  }

  // Moves frame time on by 5 seconds in five ticks, with events handled between them so that
  // layouts and repaints can follow. That is longer than the glides tested here, so a test that
  // looks at the middle of one must not call this first.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      now += 1;
      FrameClock::shared().tick();
    }
    QCoreApplication::processEvents();
  }

  // Two clocks move here: the base fixture's by the given step, and frame time by the 5 seconds of
  // settle, whatever the step is.
  void pass(std::chrono::milliseconds step) {
    clock.advance(step);
    settle();
  }

  // Searches the whole tree under the card, and gives an empty list once the card is deleted.
  template <typename T> QList<T *> all() const {
    return card ? card->findChildren<T *>() : QList<T *>();
  }
  qsizetype skeletons() const { return all<SkeletonLine>().size(); }
  VtoBanner *banner() const {
    const QList<VtoBanner *> banners = all<VtoBanner>();
    return banners.isEmpty() ? nullptr : banners.first();
  }
  // The selectable text showing exactly `text`.
  SelectableText *textOf(const QString &text) const {
    for (SelectableText *label : all<SelectableText>()) {
      if (label->text() == text) {
        return label;
      }
    }
    return nullptr;
  }
  VtoButton *buttonOf(QWidget *in, const QString &title) const {
    for (VtoButton *button : in->findChildren<VtoButton *>()) {
      if (button->title() == title) {
        return button;
      }
    }
    return nullptr;
  }
  QStringList footerTitles() const {
    QStringList titles;
    for (VtoButton *button : footer->buttons()) {
      titles << button->title();
    }
    return titles;
  }

  // Settles first so that no animation is caught midway. The scheme is part of the name, as in
  // leadcard-loaded-dark.png, so the light and dark runs do not overwrite each other.
  void save(const QString &name, QWidget *widget = nullptr) {
    settle();
    const QImage image = (widget ? widget : ground.get())->grab().toImage();
    const QString scheme = ThemeEnvironment::shared().scheme() == ColorScheme::dark
                               ? QStringLiteral("dark")
                               : QStringLiteral("light");
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("leadcard-%1-%2.png").arg(name, scheme))));
  }

  // The modal's ground, so pictures show the card as the app does.
  class CardGround final : public QWidget {
  protected:
    void paintEvent(QPaintEvent *) override {
      QPainter painter(this);
      painter.fillRect(rect(), resolved(Palette::surfaceCard, this));
    }
  };

  // Frame time in seconds, read through the source set in SetUp; raising it has no effect on
  // animations until the next tick.
  double now = 0;
  std::unique_ptr<QWidget> ground;
  QPointer<LeadCard> card;
  QPointer<LeadCardFooter> footer;
};

} // namespace vto::test
