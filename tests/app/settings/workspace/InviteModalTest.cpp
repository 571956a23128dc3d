/*
 * Exercises the modal that invites a teammate: address checks, sending, the roles on offer, who
 * may open it, and its way in from the command palette. The members tab is loaded and opened
 * first, then the modal is presented over it with a settings store whose session decides the
 * permissions. A successful send closes the modal and reloads the invites, while a refusal leaves
 * the form as it was.
 */
#include "settings/MembersTabFixture.h"

#include "settings/workspace/InviteModal.h"

#include "design/controls/VtoButton.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoSelect.h"
#include "design/controls/VtoTextField.h"
#include "overlays/host/OverlayHost.h"
#include "shell/palette/PaletteItems.h"

#include "support/LookChecks.h"

#include <QLineEdit>

namespace vto::test {
namespace invitemodaltest {

class InviteModalTest : public MembersTabFixture {
protected:
  // Null when nothing is open or the content is of another kind, so it serves both as a lookup and
  // as the test for a closed modal.
  InviteModal *shownModal() const {
    const auto &modal = model->overlays()->modal();
    return modal ? qobject_cast<InviteModal *>(modal->content()) : nullptr;
  }

  // Without a store the signed-in user's own settings are used. Passing another store shows the
  // modal as a different role would see it, while the overlays stay those of the same model.
  InviteModal &present(SettingsStore *store = nullptr) {
    InviteModal::present(store != nullptr ? store : &settings(), model.get());
    settle();
    InviteModal *shown = shownModal();
    EXPECT_NE(shown, nullptr);
    return *shown;
  }

  // Clears the old text first and then sends real key presses, so the modal reacts as it does to a
  // user typing.
  static void type(InviteModal &modal, const QString &text) {
    modal.emailField()->editor()->clear();
    QTest::keyClicks(modal.emailField()->editor(), text);
  }

  // Returns an empty string for a missing or hidden line. Visibility is asked relative to the
  // email box, so it does not depend on whether the window is on screen.
  static QString shownError(const InviteModal &modal) {
    const TextBlock *line = modal.emailBox()->messageLine();
    return line != nullptr && line->isVisibleTo(modal.emailBox()) ? line->text() : QString();
  }

  // Closes the menu again before returning, leaving the modal ready for the next step. In the
  // lists tests expect, the star falls on Member, the role the modal opens with.
  QStringList roleMenu(InviteModal &modal) {
    modal.roleSelect()->click();
    settle();
    QStringList labels = menuLabels();
    model->overlays()->closeMenu();
    settle();
    return labels;
  }

  qsizetype invitesSent() const { return count("POST", invitesPath); }
};

TEST_F(InviteModalTest, OpensEmptyOnMemberAndRefusesWhatIsNotAnAddress) {
  signedIn(Role::owner);
  load({}, {});
  open();
  InviteModal &modal = present();
  EXPECT_EQ(model->overlays()->modal()->title, "Invite a teammate");
  EXPECT_EQ(modal.email(), "");
  EXPECT_EQ(modal.role(), Role::member);
  EXPECT_EQ(modal.roleBox()->messageLine()->text(), "Runs campaigns, leads and inboxes.");
  EXPECT_FALSE(modal.sendButton()->isEnabled()) << "nothing typed";
  EXPECT_EQ(model->overlays()->modal()->defaultButton(), modal.sendButton());

  struct Case {
    const char *name;
    QString typed;
  };
  // Unlike the client form, a blank in front is refused here rather than trimmed.
  const Case cases[] = {
      {"empty", QString()},
      {"a space", QStringLiteral(" ")},
      {"no full stop after the at sign", QStringLiteral("a@b")},
      {"a space in front", QStringLiteral(" a@b.c")},
      {"a line break after it", QStringLiteral("a@b.c\n")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A line break cannot be typed into the field, only pasted.
    modal.emailField()->editor()->setText(c.typed);
    // The button needs only some text, so a single blank enables it. The shape of the address is
    // checked when the user submits.
    EXPECT_EQ(modal.sendButton()->isEnabled(), !c.typed.isEmpty());
    // Return reaches the check even for the empty field, where the button is disabled.
    QTest::keyClick(modal.emailField()->editor(), Qt::Key_Return);
    settle();
    EXPECT_EQ(shownError(modal), "Enter a full email address.");
    EXPECT_EQ(modal.error(), "Enter a full email address.");
    EXPECT_FALSE(modal.isBusy());
    QTest::keyClicks(modal.emailField()->editor(), "x");
    EXPECT_FALSE(modal.error().has_value()) << "typing clears it";
    EXPECT_EQ(shownError(modal), "");
  }
  EXPECT_EQ(invitesSent(), 0);
  type(modal, "a@b.c");
  EXPECT_TRUE(modal.emailIsValid());
}

TEST_F(InviteModalTest, SendsOnceInLowerCaseAndClosesOnlyOnSuccess) {
  signedIn(Role::owner);
  load({}, {});
  open();
  InviteModal &modal = present();
  type(modal, "A@B.CO");
  modal.roleSelect()->click();
  settle();
  pick("Viewer");
  EXPECT_EQ(modal.roleBox()->messageLine()->text(), "Sees everything, changes nothing.");

  // A refused invite keeps the address and the role.
  server.on("POST", invitesPath).reply(500).hold().once();
  // The held refusal keeps the modal busy while two more attempts are made, by a direct call and
  // by Return. Both must be ignored.
  modal.sendButton()->click();
  EXPECT_TRUE(modal.isBusy());
  EXPECT_FALSE(modal.cancelButton()->isEnabled());
  modal.send();
  QTest::keyClick(modal.emailField()->editor(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return !modal.isBusy(); }));
  // Counted once the modal is idle again, so a second request queued behind the first would show
  // up here.
  EXPECT_EQ(invitesSent(), 1) << "a double press sends one invite";
  ASSERT_EQ(shownModal(), &modal);
  EXPECT_EQ(modal.email(), "A@B.CO");
  EXPECT_EQ(modal.role(), Role::viewer);
  EXPECT_FALSE(modal.error().has_value());
  // The refusal goes to a toast and not to the line under the field, which is kept for badly
  // shaped addresses.
  EXPECT_TRUE(everyToast.constLast().startsWith("Couldn\u2019t invite A@B.CO"));

  server.on("POST", invitesPath).json(201, QJsonObject{{"id", "i9"}});
  // The list answer is replaced before sending, so the single row at the end can only come from a
  // reload after the invite.
  server.on("GET", invitesPath)
      .json(200, QJsonObject{{"items", QJsonArray{inviteJson("i9", "a@b.co")}}});
  modal.sendButton()->click();
  ASSERT_TRUE(waitUntil([&] { return shownModal() == nullptr; }));
  const QJsonObject body = QJsonDocument::fromJson(last("POST", invitesPath)->body).object();
  EXPECT_EQ(body.value("email").toString(), "a@b.co");
  EXPECT_EQ(body.value("role").toString(), "viewer");
  // The toast repeats the address as typed, whereas the request carried it in lower case.
  EXPECT_EQ(everyToast.constLast(), "Invite sent to A@B.CO.");
  settle();
  EXPECT_EQ(invites().rowCount(), 1) << "the invites reload";
}

TEST_F(InviteModalTest, TheRolesOnOfferFollowTheUsersRole) {
  signedIn(Role::owner);
  load({}, {});
  open();
  EXPECT_EQ(roleMenu(present()), (QStringList{"Owner", "Admin", "Member*", "Viewer"}));
  model->overlays()->dismiss();
  settle();

  // A second session on the same model lets the admin's choices be compared without signing in
  // again. An admin is offered neither Owner nor Admin.
  const auto admin = sessionAs(Role::admin, model.get());
  EXPECT_EQ(roleMenu(present(SettingsStore::of(*admin))), (QStringList{"Member*", "Viewer"}));
  model->overlays()->dismiss();
  settle();

  struct Help {
    Role role;
    QString text;
  };
  // A role outside the known ones has no help text, and the lookup gives an empty string for it.
  for (const Help &h : {Help{Role::owner, "Everything, including deleting the workspace."},
                        Help{Role::admin, "Manages members, settings and every campaign."},
                        Help{Role(QStringLiteral("auditor")), ""}}) {
    EXPECT_EQ(InviteModal::roleHelp(h.role), h.text);
  }

  // Without the gate no modal opens.
  const auto member = sessionAs(Role::member, model.get());
  InviteModal::present(SettingsStore::of(*member), model.get());
  settle();
  EXPECT_EQ(shownModal(), nullptr);
  EXPECT_EQ(everyToast.constLast(), "Only admins can invite teammates.");
  // A store made on its own belongs to no session, and without one the modal must stay closed too.
  SettingsStore alone;
  InviteModal::present(&alone, model.get());
  EXPECT_EQ(shownModal(), nullptr);
}

TEST_F(InviteModalTest, ThePalettesInviteOpensMembersWithTheModal) {
  // Deferred work runs at once here, so the palette action finishes within the loop. The hook is
  // shared by the whole process and is therefore reset at the end.
  ControlHooks::defer = [](QObject *, int, std::function<void()> work) { work(); };
  signedIn(Role::admin);
  load({}, {});
  open();
  for (const CommandItem &item : paletteItems(model.get())) {
    if (item.id == QLatin1String("act:invite")) {
      item.action();
    }
  }
  settle();
  EXPECT_EQ(model->router()->page(), Page::settings);
  EXPECT_EQ(model->router()->settingsTab(), SettingsTab::members);
  EXPECT_NE(shownModal(), nullptr);
  ControlHooks::defer = nullptr;
}

// The modal with its message, in both schemes.
TEST_F(InviteModalTest, PicturesInBothSchemes) {
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    signedIn(Role::owner);
    model->appearance()->setTheme(scheme == ColorScheme::dark ? Appearance::Theme::dark
                                                              : Appearance::Theme::light);
    load(everyone("owner"), {});
    open();
    InviteModal &modal = present();
    // "ada@" lacks a domain, so Return brings up the message that the picture is meant to show.
    type(modal, "ada@");
    QTest::keyClick(modal.emailField()->editor(), Qt::Key_Return);
    save("invite-modal", scheme);
    // The modal stands over the dimmed tab, its message under the address and its fields and
    // buttons apart.
    EXPECT_TRUE(modalOver(window->overlayHost()));
    ASSERT_TRUE(modal.emailBox()->messageLine());
    EXPECT_TRUE(modal.emailBox()->messageLine()->isVisibleTo(&modal));
    // Compares the top of the message with the bottom of the field in the modal's coordinates, so
    // overlap counts as a failure.
    EXPECT_GT(modal.emailBox()->messageLine()->mapTo(&modal, QPoint(0, 0)).y(),
              modal.emailField()->mapTo(&modal, QPoint(0, modal.emailField()->height())).y());
    EXPECT_TRUE(
        apart({modal.emailBox(), modal.roleBox(), modal.cancelButton(), modal.sendButton()}));
    EXPECT_TRUE(laidOut(window.get()));
    // The window goes before the fixture is torn down and set up again, and the tab pointer is
    // cleared with it. The second scheme then starts from a fresh model and server state.
    window.reset();
    tab = nullptr;
    TearDown();
    SetUp();
  }
}

} // namespace invitemodaltest
} // namespace vto::test
