/*
 * Encodes the inbox request bodies and compares the exact bytes, so that a key left unset, a key
 * set to null and a key set to an empty value stay three different requests. One table covers
 * thread patches, replies, approvals and rejections. A second test checks that equality and
 * hashing of a patch keep the same three label states apart.
 */
#include "api/JSONCoding.h"
#include "models/inbox/ThreadPatch.h"

#include <gtest/gtest.h>

namespace vto {
namespace inboxbodiestest {

// Dereferences the encoding result unchecked, so it must only get bodies that encode.
template <typename Body> QByteArray bytesOf(const Body &body) {
  return *JSONCoding::encode(body);
}

TEST(InboxBodies, WriteExactlyTheKeysThatAreSet) {
  struct Case {
    const char *label;
    QByteArray bytes;
    const char *expected;
  };
  // `{}` leaves a key unset and `nullptr` clears the label. `QString()` is a null string to Qt,
  // yet it has to come out as `""` and not as `null`.
  const auto patch = [](Patchable<QString> label, std::optional<QString> status,
                        std::optional<bool> unread, std::optional<bool> humanTookOver) {
    return bytesOf(ThreadPatch{std::move(label), std::move(status), unread, humanTookOver});
  };
  const QString archived = QStringLiteral("archived");
  // The comparison is byte for byte, so the expected keys stand in alphabetical order with no
  // spaces: `bcc` comes before `body`, whatever the order of the fields in the struct.
  const Case cases[] = {
      {"patch with nothing set", patch({}, {}, {}, {}), "{}"},
      {"patch clearing the label", patch(nullptr, {}, {}, {}), R"({"label":null})"},
      {"patch with an empty label", patch(QString(), {}, {}, {}), R"({"label":""})"},
      {"patch with a workspace label", patch(QStringLiteral("c_vip"), {}, {}, {}),
       R"({"label":"c_vip"})"},
      {"patch archiving", patch({}, archived, {}, {}), R"({"status":"archived"})"},
      {"patch marking read", patch({}, {}, false, {}), R"({"unread":false})"},
      {"patch with every key", patch(QStringLiteral("won"), QStringLiteral("open"), true, false),
       R"({"humanTookOver":false,"label":"won","status":"open","unread":true})"},
      {"reply with an empty copy list",
       bytesOf(ReplyBody{QStringLiteral("Hi"), QList<QString>{}, {}}), R"({"body":"Hi","cc":[]})"},
      {"reply with an empty body", bytesOf(ReplyBody{}), R"({"body":""})"},
      {"reply with copies",
       bytesOf(ReplyBody{QStringLiteral("Hi"), QList<QString>{QStringLiteral("a@x.test")},
                         QList<QString>{QStringLiteral("b@x.test")}}),
       R"({"bcc":["b@x.test"],"body":"Hi","cc":["a@x.test"]})"},
      {"empty approval", bytesOf(ApproveDraftBody{}), "{}"},
      {"approval to undo in a style",
       bytesOf(
           ApproveDraftBody{QStringLiteral("New text"), QString(), true, QStringLiteral("casual")}),
       R"({"body":"New text","style":"casual","subject":"","undo":true})"},
      {"rejection without a reason", bytesOf(RejectDraftBody{}), "{}"},
      {"rejection with an empty reason", bytesOf(RejectDraftBody{QString()}), R"({"reason":""})"},
      {"rejection with a reason", bytesOf(RejectDraftBody{QStringLiteral("Too pushy")}),
       R"({"reason":"Too pushy"})"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.bytes, QByteArray(c.expected)) << c.label;
}

TEST(InboxBodies, TellTheThreeLabelStatesApart) {
  const ThreadPatch unset;
  ThreadPatch cleared;
  cleared.label = nullptr;
  ThreadPatch empty;
  empty.label = QString();
  EXPECT_NE(unset, cleared);
  EXPECT_NE(cleared, empty);
  EXPECT_NE(unset, empty);
  // Hashes are comparable only under one seed, hence the 3 on both sides.
  EXPECT_NE(qHash(unset, 3), qHash(cleared, 3));
  EXPECT_NE(qHash(cleared, 3), qHash(empty, 3));
  ThreadPatch again;
  again.label = nullptr;
  EXPECT_EQ(again, cleared);
  EXPECT_EQ(qHash(again, 3), qHash(cleared, 3));
}

} // namespace inboxbodiestest
} // namespace vto
