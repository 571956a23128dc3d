/*
 * Checks that SelectableText copies exactly its plain characters and reports heights that match
 * its wrapped lines. Copying is followed along two paths: through the ControlHooks::copyText hook
 * when one is set, and to the system clipboard when it is null. The height tests change one label
 * step by step and compare it with a line count or with a newly built label, so that an answer
 * kept from an earlier state would show up.
 */
#include "ControlTestSupport.h"

#include "design/controls/SelectableText.h"
#include "design/foundation/Palette.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMimeData>

#include <functional>
#include <memory>

namespace vto::test {
namespace selectabletexttest {

class SelectableTextTest : public ControlTest {};

TEST_F(SelectableTextTest, CopiesTheSelectionAsPlainTextOnly) {
  SelectableText text(QStringLiteral("<b>Acme</b> & Co"), Tokens::Typography::small,
                      Palette::textPrimary, false);
  text.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&text));
  EXPECT_EQ(text.textFormat(), Qt::PlainText);
  QStringList hooked;
  // The hook is shared state and refers to a local list, so it must be cleared before this test
  // returns; setting it to null below does that.
  ControlHooks::copyText = [&](const QString &copied) { hooked << copied; };

  text.setSelection(0, int(text.text().size()));
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  // Shows that the clipboard works and holds other text, so the label's text found there later
  // must come from the second copy.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  QTest::keyClick(&text, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(hooked, QStringList{QStringLiteral("<b>Acme</b> & Co")});

  // Without the hook the clipboard gets the text alone.
  ControlHooks::copyText = nullptr;
  QTest::keyClick(&text, Qt::Key_C, Qt::ControlModifier);
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  // The whole list is compared, so an extra text/html entry would fail even with the right plain
  // text.
  EXPECT_EQ(data->formats(), QStringList{QStringLiteral("text/plain")});
  EXPECT_EQ(data->text(), QStringLiteral("<b>Acme</b> & Co"));
}

TEST_F(SelectableTextTest, WrapsOntoAtMostItsLinesWhateverItsSizePolicy) {
  SelectableText text(QStringLiteral("word ").repeated(200), Tokens::Typography::small,
                      Palette::textPrimary, true);
  // Assigning a new policy also drops its height-for-width flag, yet the label must go on
  // reporting that its height depends on its width.
  text.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  EXPECT_TRUE(text.hasHeightForWidth());
  const double line = QFontMetricsF(text.font()).lineSpacing();
  const int all = text.heightForWidth(200);
  EXPECT_GT(all, 10 * line);
  text.setMaxLines(3);
  EXPECT_EQ(text.heightForWidth(200), int(std::ceil(3 * line)));
  EXPECT_LE(text.sizeHint().height(), int(std::ceil(3 * line)));
  // Zero lifts the limit, and the full height must come back.
  text.setMaxLines(0);
  EXPECT_EQ(text.heightForWidth(200), all);

  // A long text asks for one line at least, not a line per word.
  SelectableText bio(QStringLiteral("word ").repeated(2000), Tokens::Typography::small,
                     Palette::textPrimary, true);
  EXPECT_EQ(bio.minimumSizeHint().height(), int(std::ceil(line)));
  EXPECT_EQ(bio.heightForWidth(300), bio.heightForWidth(300));
}

// Heights asked at alternating widths, then after each change that moves the lines, match those
// of a label built fresh in the same state: none is an earlier width's or text's.
TEST_F(SelectableTextTest, HeightsFollowTheWidthTextFontAndMargins) {
  const QString words = QStringLiteral("word ").repeated(40);
  // Builds a label that has known only the given text, font and margins, as the reference for the
  // one being changed.
  const auto fresh = [](const QString &text, const QFont &font, const QMargins &margins) {
    auto label = std::make_unique<SelectableText>(text, Tokens::Typography::small,
                                                  Palette::textPrimary, true);
    label->setFont(font);
    label->setContentsMargins(margins);
    return label;
  };
  SelectableText text(words, Tokens::Typography::small, Palette::textPrimary, true);
  const QFont small = text.font();
  QFont large = small;
  large.setPointSizeF(small.pointSizeF() * 2);
  const QString shorter = QStringLiteral("word ").repeated(12);
  const QMargins none;
  // Left 0, top 10, right 30, bottom 5: the lines lose 30 px of width and the height gains 15, so
  // a width of 40 leaves 10 px for words.
  const QMargins padded(0, 10, 30, 5);
  // The steps add up: the last three columns give the label's whole state after the change, not
  // just what changed. Their order therefore matters.
  const struct {
    const char *change;
    std::function<void()> apply;
    QString text;
    QFont font;
    QMargins margins;
  } steps[] = {
      {"as built", [] {}, words, small, none},
      {"shorter text", [&] { text.setText(shorter); }, shorter, small, none},
      {"larger font", [&] { text.setFont(large); }, shorter, large, none},
      {"margins", [&] { text.setContentsMargins(padded); }, shorter, large, padded},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.change);
    step.apply();
    const auto expected = fresh(step.text, step.font, step.margins);
    // Widths return after others have been asked, and each step begins with the 120 that ended the
    // one before. A height remembered by width alone would be caught there.
    for (int width : {120, 300, 120, 75, 300, 500, 40, 120}) {
      EXPECT_EQ(text.heightForWidth(width), expected->heightForWidth(width)) << width;
    }
  }
}

} // namespace selectabletexttest
} // namespace vto::test
