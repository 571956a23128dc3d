#include "ControlTestSupport.h"

#include "design/controls/SelectableText.h"
#include "design/foundation/Palette.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMimeData>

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
  ControlHooks::copyText = [&](const QString &copied) { hooked << copied; };

  text.setSelection(0, int(text.text().size()));
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  QTest::keyClick(&text, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(hooked, QStringList{QStringLiteral("<b>Acme</b> & Co")});

  // Without the hook the clipboard gets the text alone.
  ControlHooks::copyText = nullptr;
  QTest::keyClick(&text, Qt::Key_C, Qt::ControlModifier);
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  EXPECT_EQ(data->formats(), QStringList{QStringLiteral("text/plain")});
  EXPECT_EQ(data->text(), QStringLiteral("<b>Acme</b> & Co"));
}

TEST_F(SelectableTextTest, WrapsOntoAtMostItsLinesWhateverItsSizePolicy) {
  SelectableText text(QStringLiteral("word ").repeated(200), Tokens::Typography::small,
                      Palette::textPrimary, true);
  text.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  EXPECT_TRUE(text.hasHeightForWidth());
  const double line = QFontMetricsF(text.font()).lineSpacing();
  const int all = text.heightForWidth(200);
  EXPECT_GT(all, 10 * line);
  text.setMaxLines(3);
  EXPECT_EQ(text.heightForWidth(200), int(std::ceil(3 * line)));
  EXPECT_LE(text.sizeHint().height(), int(std::ceil(3 * line)));
  text.setMaxLines(0);
  EXPECT_EQ(text.heightForWidth(200), all);

  // A long text asks for one line at least, not a line per word.
  SelectableText bio(QStringLiteral("word ").repeated(2000), Tokens::Typography::small,
                     Palette::textPrimary, true);
  EXPECT_EQ(bio.minimumSizeHint().height(), int(std::ceil(line)));
  EXPECT_EQ(bio.heightForWidth(300), bio.heightForWidth(300));
}

} // namespace selectabletexttest
} // namespace vto::test
