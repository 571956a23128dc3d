#pragma once

#include "api/JSONValue.h"
#include "api/Record.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// A campaign's sequence rendered for one lead, with the sender it would go from and the
// variables its templates can use.
struct PreviewResponse {
  struct Lead {
    std::optional<QString> id;
    QString email;
    // The lead's columns, any JSON value, held like a campaign lead's `data`.
    std::optional<QMap<QString, JSONValue>> data;

    VTO_RECORD(Lead);
  };

  struct Sender {
    QString address;
    std::optional<QString> displayName;

    VTO_RECORD(Sender);
  };

  // One variant rendered for the lead; every field is always there.
  struct Variant {
    // Its place within its step.
    qint64 position = 0;
    // The same label as the variant in the sequence editor.
    QString label;
    QString subject;
    QString body;
    // The variant this lead would get.
    bool picked = false;
    QList<QString> warnings;

    // The warnings a preview lists: all but "variant is off", which the editor shows its own
    // way.
    QList<QString> remarks() const;

    VTO_RECORD(Variant);
  };

  struct Step {
    // Counted from 1: the editor's step at index i shows the step at position i + 1.
    qint64 position = 0;
    QList<Variant> variants;

    // The variant a preview shows while the variant labelled `editedLabel` is being edited:
    // that one, else the picked one, else the first; none for a step without variants.
    std::optional<Variant> shownVariant(const QString &editedLabel) const;

    VTO_RECORD(Step);
  };

  // A variable as written between "{{" and "}}". Its identity is `name`.
  struct Variable {
    QString name;
    std::optional<QString> value;
    std::optional<bool> standard;
    std::optional<QString> description;

    const QString &id() const { return name; }

    VTO_RECORD(Variable);
  };

  std::optional<Lead> lead;
  std::optional<Sender> sender;
  QList<Step> steps;
  std::optional<QList<Variable>> variables;

  // The names of the variables not marked standard (false or unmarked), in the answer's
  // order: the editor's custom variables.
  QList<QString> customVariables() const;

  VTO_RECORD(PreviewResponse);
};

size_t qHash(const PreviewResponse::Lead &lead, size_t seed = 0);
size_t qHash(const PreviewResponse::Sender &sender, size_t seed = 0);
size_t qHash(const PreviewResponse::Variant &variant, size_t seed = 0);
size_t qHash(const PreviewResponse::Step &step, size_t seed = 0);
size_t qHash(const PreviewResponse::Variable &variable, size_t seed = 0);
size_t qHash(const PreviewResponse &preview, size_t seed = 0);

} // namespace vto
