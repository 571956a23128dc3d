/*
 * Defines the columns of the leads table, each with a function that fills its cell from one lead,
 * and the wording that the cells show. Plain values go to the cell builder as text; avatars,
 * logos, dots, pills and cut addresses go in as custom pieces made of a key, a size and a painter.
 * The painters hold copies of what they draw, so they need neither the lead nor the state once the
 * cell is filled. The tick, company and step cells also read the shared state, at the moment they
 * are filled. The lead drawer calls the step and interest wording too, so a change there shows in
 * both places.
 */
#include "campaigns/leads/LeadColumns.h"

#include "api/Format.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "models/campaigns/CampaignLead.h"
#include "models/leads/LeadWords.h"
#include "overlays/images/Avatar.h"
#include "overlays/images/CompanyLogo.h"
#include "overlays/images/CompanyLogoSource.h"
#include "tables/layouts/SelectMark.h"
#include "tables/table/TableCell.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vto::LeadColumns {

namespace {

constexpr double leadColumnsAvatar = 24;
constexpr double leadColumnsDotFrame = 14;
constexpr double leadColumnsPillPadX = 8.8;
constexpr double leadColumnsPillPadY = 3.5;

// Built on the first call and then shared by the measuring and the painting of a pill, so the
// width asked for fits the text drawn.
const QFont &leadColumnsPillFont() {
  static const QFont font = VtoType::inter(11.5, QFont::DemiBold);
  return font;
}

// An empty string counts as missing, so cells that use this test show "-" or their fallback rather
// than a blank.
bool leadColumnsHasText(const std::optional<QString> &value) {
  return value && !value->isEmpty();
}

// The value, or "-" in the hint colour.
void leadColumnsText(CellBuilder &cell, const std::optional<QString> &value) {
  if (leadColumnsHasText(value)) {
    cell.text(*value, Tokens::Typography::small, Palette::textSecondary);
  } else {
    cell.text(QStringLiteral("-"), Tokens::Typography::small, Palette::textHint);
  }
}

// One line of small text cut in the middle, taking the room its cell has left.
CellCustom leadColumnsMiddleCut(const QString &key, const QString &text) {
  const QFontMetricsF metrics(VtoType::small());
  // The size asks for 40 at most: text 25.3 wide asks for 26, text 200 wide asks for 40. The
  // painter then cuts the text to the width it is really given, so a wider cell shows more of the
  // address.
  return CellCustom{key + QLatin1Char('\n') + text,
                    QSizeF(std::min(40.0, std::ceil(metrics.horizontalAdvance(text))),
                           std::ceil(metrics.height())),
                    [text](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                      // The metrics outside are local to the call and gone by the time this
                      // painter runs, so it makes its own.
                      const QFontMetricsF metrics(VtoType::small());
                      painter.setFont(VtoType::small());
                      painter.setPen(Palette::textSecondary.resolved(scheme));
                      painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                       metrics.elidedText(text, Qt::ElideMiddle, rect.width()));
                    },
                    true};
}

CellCustom leadColumnsPill(const QString &key, const QString &text, BadgeTone tone) {
  const QFontMetricsF metrics(leadColumnsPillFont());
  // The key holds the text and the tone, the two inputs that change the pill's look. For text 40
  // wide the width is 2 * 8.8 + 40 = 57.6, rounded up to 58.
  return CellCustom{
      key + QLatin1Char('\n') + text + QLatin1Char('\n') + QString::number(int(tone)),
      QSizeF(std::ceil(2 * leadColumnsPillPadX + metrics.horizontalAdvance(text)),
             std::ceil(metrics.height() + 2 * leadColumnsPillPadY)),
      [text, tone](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
        const BadgeColors colors = Palette::badge(tone);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half the height as radius gives fully round ends whatever the font's height.
        ControlPaint::fill(painter, rect, rect.height() / 2, colors.background.resolved(scheme));
        painter.setFont(leadColumnsPillFont());
        painter.setPen(colors.foreground.resolved(scheme));
        // Takes off the same padding that the size added. At the full width of 58 this leaves 40.4
        // for text 40 wide, so the text is cut only when the cell gives the pill less room than it
        // asked for.
        const QRectF inner = rect.adjusted(leadColumnsPillPadX, 0, -leadColumnsPillPadX, 0);
        painter.drawText(
            inner, Qt::AlignCenter | Qt::TextSingleLine,
            QFontMetricsF(leadColumnsPillFont()).elidedText(text, Qt::ElideRight, inner.width()));
      }};
}

// The company's logo tile: the picture the leads page's store holds, else the initial.
CellCustom leadColumnsLogo(const State &state, const CampaignLead &lead) {
  const std::optional<QString> host = LeadWords::host(lead.website);
  // The pointer to the logo source is plain and does not notice when its object goes; the QPointer
  // beside it turns null then. Both are tested before the call, and without a host, a source or a
  // living owner the image stays null.
  const QImage logo = host && state.logos != nullptr && state.logosOwner
                          ? state.logos->cachedLogo(*host)
                          : QImage();
  const QString name = lead.company.value_or(QString());
  // The image's cache key is part of the cell's key, so the key changes when a logo arrives for a
  // host that had none. A null image has cache key 0.
  return CellCustom{QStringLiteral("logo\n") + host.value_or(QString()) + QLatin1Char('\n') + name +
                        QLatin1Char('\n') + QString::number(logo.cacheKey()),
                    QSizeF(leadColumnsAvatar, leadColumnsAvatar),
                    [logo, name](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                      CompanyLogo::paint(painter, rect, logo, name, scheme);
                    }};
}

// The colour follows the sentiment while the pill's words come from the interest. Any other
// sentiment, or none, is neutral.
BadgeTone leadColumnsInterestTone(const CampaignLead &lead) {
  if (lead.sentiment == QStringLiteral("positive")) {
    return BadgeTone::success;
  }
  if (lead.sentiment == QStringLiteral("negative")) {
    return BadgeTone::danger;
  }
  return BadgeTone::neutral;
}

} // namespace

QString stepText(const CampaignLead &lead, qint64 steps) {
  // Also guards the clamp below, whose upper bound must not be under its lower bound of 0.
  if (steps < 1) {
    return QStringLiteral("-");
  }
  // With 4 steps, a current step of 7 reads "4 of 4" and an unset one "0 of 4".
  const qint64 current = std::clamp<qint64>(lead.currentStep.value_or(0), 0, steps);
  return QString::number(current) + QStringLiteral(" of ") + QString::number(steps);
}

QString nextSendText(const CampaignLead &lead) {
  // The status is tested before the time, so a paused lead reads "-" even when it still holds a
  // send time.
  if (lead.status != LeadStatus::queued && lead.status != LeadStatus::active) {
    return QStringLiteral("-");
  }
  return lead.nextSendAt ? Format::when(*lead.nextSendAt) : QStringLiteral("Soon");
}

QString interestText(const QString &interest) {
  // Works on a copy, as replace() changes the string in place. Splitting keeps empty pieces, which
  // is why the loop skips them, and joining puts their spaces back.
  QStringList words = QString(interest).replace(QLatin1Char('_'), QLatin1Char(' ')).split(u' ');
  for (QString &word : words) {
    if (!word.isEmpty()) {
      // Lowers the rest of the word as well, so "NOT_SURE" also reads "Not Sure".
      word = word.left(1).toUpper() + word.mid(1).toLower();
    }
  }
  return words.join(QLatin1Char(' '));
}

// The dot's colour, its key and its tooltip all start from this value, so they agree for a lead
// without a verification.
QString verificationKey(const CampaignLead &lead) {
  return lead.verification.value_or(QStringLiteral("unverified"));
}

QString verificationTip(const CampaignLead &lead) {
  const QString key = verificationKey(lead);
  return LeadWords::label(LeadWords::verification(), key) + QStringLiteral(": ") +
         LeadWords::verificationHint(key);
}

// `state` must not be null. The cells that need it share its ownership, so it lives as long as the
// columns do, and through the const pointer they can read but not change it.
QList<VtoColumn<CampaignLead>> columns(std::shared_ptr<const State> state) {
  using Column = VtoColumn<CampaignLead>;
  const auto fixed = [](double width) { return ColumnWidth::fixed(width); };
  QList<Column> list;
  list << Column(
      QStringLiteral("pick"), QString(), fixed(32), ColumnAlign::start, 0.4,
      [state](CellBuilder &cell, const CampaignLead &lead) {
        // Looked up once per fill; the key, the painted box and the tick below all use this one
        // value, so they cannot disagree.
        const bool on = state->selected.contains(lead.id);
        cell.add(CellCustom{QStringLiteral("pick\n") + QString::number(on),
                            QSizeF(SelectMark::frame, SelectMark::frame),
                            [on](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                              SelectMark::paint(painter, rect, on ? 1 : 0, scheme);
                            }});
        cell.tick(QString::fromLatin1(pickTarget), on, QStringLiteral("Select ") + lead.email);
      });
  list << Column(
      QStringLiteral("firstName"), QStringLiteral("First name"), fixed(160), ColumnAlign::start,
      0.6, [](CellBuilder &cell, const CampaignLead &lead) {
        // Avatar and text fall back separately: the avatar uses the e-mail when name() is empty,
        // while the text reads "-" when the first name is missing.
        const QString name = lead.name().isEmpty() ? lead.email : lead.name();
        cell.add(CellCustom{QStringLiteral("avatar\n") + name,
                            QSizeF(leadColumnsAvatar, leadColumnsAvatar),
                            [name](QPainter &painter, const QRectF &rect, ColorScheme scheme,
                                   bool) { Avatar::paint(painter, rect, name, scheme); }});
        cell.rowName(leadColumnsHasText(lead.firstName) ? *lead.firstName : QStringLiteral("-"),
                     14);
      });
  list << Column(
      QStringLiteral("lastName"), QStringLiteral("Last name"), fixed(130), ColumnAlign::start, 0.5,
      [](CellBuilder &cell, const CampaignLead &lead) { leadColumnsText(cell, lead.lastName); });
  list << Column(
      QStringLiteral("title"), QStringLiteral("Title"), fixed(180), ColumnAlign::start, 0.6,
      [](CellBuilder &cell, const CampaignLead &lead) { leadColumnsText(cell, lead.title); });
  list << Column(QStringLiteral("company"), QStringLiteral("Company"), fixed(210),
                 ColumnAlign::start, 0.6, [state](CellBuilder &cell, const CampaignLead &lead) {
                   // The logo tile appears only beside a company name. Without one the website's
                   // host stands in, and without a host the cell reads "-".
                   if (leadColumnsHasText(lead.company)) {
                     cell.add(leadColumnsLogo(*state, lead));
                     leadColumnsText(cell, lead.company);
                   } else {
                     leadColumnsText(cell, LeadWords::host(lead.website));
                   }
                 });
  list << Column(
      QStringLiteral("email"), QStringLiteral("Email"), fixed(260), ColumnAlign::start, 0.7,
      [](CellBuilder &cell, const CampaignLead &lead) {
        const QString key = verificationKey(lead);
        const ThemedColor color = Palette::dot(LeadWords::verificationTone(key));
        cell.add(CellCustom{
            QStringLiteral("verify\n") + key, QSizeF(leadColumnsDotFrame, leadColumnsDotFrame),
            [color](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
              painter.setRenderHint(QPainter::Antialiasing);
              painter.setPen(Qt::NoPen);
              painter.setBrush(color.resolved(scheme));
              painter.drawEllipse(rect.center(), Tokens::Size::dot / 2, Tokens::Size::dot / 2);
            }});
        // This explains the dot, so it is set straight after the dot and before the address is
        // added.
        cell.tooltip(verificationTip(lead));
        cell.add(leadColumnsMiddleCut(QStringLiteral("email"), lead.email));
      });
  list << Column(QStringLiteral("esp"), QStringLiteral("Provider"), fixed(130), ColumnAlign::start,
                 0.5, [](CellBuilder &cell, const CampaignLead &lead) {
                   if (leadColumnsHasText(lead.esp)) {
                     cell.add(leadColumnsPill(QStringLiteral("esp"),
                                              LeadWords::label(LeadWords::esp(), *lead.esp),
                                              BadgeTone::neutral));
                   } else {
                     // Passing no value draws the same "-" in the hint colour as the plain text
                     // columns.
                     leadColumnsText(cell, std::nullopt);
                   }
                 });
  list << Column(QStringLiteral("status"), QStringLiteral("Status"), fixed(146), ColumnAlign::start,
                 0.5, [](CellBuilder &cell, const CampaignLead &lead) {
                   cell.add(badgeCell(QStringLiteral("status\n") + lead.status.rawValue,
                                      lead.status.label(), lead.status.tone()));
                   // Leads without a reason, or with an empty one, get no tooltip.
                   if (lead.stopReason && !lead.stopReason->isEmpty()) {
                     cell.tooltip(*lead.stopReason);
                   }
                 });
  list << Column(QStringLiteral("interest"), QStringLiteral("Interest"), fixed(150),
                 ColumnAlign::start, 0.5, [](CellBuilder &cell, const CampaignLead &lead) {
                   if (leadColumnsHasText(lead.interest)) {
                     cell.add(leadColumnsPill(QStringLiteral("interest"),
                                              interestText(*lead.interest),
                                              leadColumnsInterestTone(lead)));
                   } else {
                     leadColumnsText(cell, std::nullopt);
                   }
                 });
  list << Column(QStringLiteral("step"), QStringLiteral("Step"), fixed(84), ColumnAlign::start, 0.4,
                 [state](CellBuilder &cell, const CampaignLead &lead) {
                   // Reads the step count when the cell is filled, so a new count shows only after
                   // the cells are filled again.
                   cell.num(stepText(lead, state->steps), Palette::textSecondary);
                 });
  list << Column(QStringLiteral("next"), QStringLiteral("Next send"), fixed(120),
                 ColumnAlign::start, 0.5, [](CellBuilder &cell, const CampaignLead &lead) {
                   cell.num(nextSendText(lead), Palette::textSecondary);
                 });
  list << Column(QStringLiteral("sender"), QStringLiteral("Sender"), fixed(240), ColumnAlign::start,
                 0.6, [](CellBuilder &cell, const CampaignLead &lead) {
                   // The "sender" prefix keeps this key apart from the e-mail column's, even when
                   // both hold the same address.
                   cell.add(leadColumnsMiddleCut(QStringLiteral("sender"),
                                                 lead.senderAddress.value_or(QStringLiteral("-"))));
                 });
  list << Column(QStringLiteral("added"), QStringLiteral("Added"), fixed(96), ColumnAlign::end, 0.4,
                 [](CellBuilder &cell, const CampaignLead &lead) {
                   cell.num(Format::day(lead.enrolledAt), Palette::textMuted);
                 });
  return list;
}

} // namespace vto::LeadColumns
