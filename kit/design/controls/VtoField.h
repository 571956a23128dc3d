#pragma once

#include <QWidget>

#include <optional>

namespace vto {

class TextBlock;

// A labelled field: a small upper-case label above any control, and below it the error in the
// danger colour or else the helper in muted text, wrapping onto as many lines as it needs.
class VtoField final : public QWidget {
  Q_OBJECT

public:
  VtoField(const QString &label, std::optional<QString> helper, std::optional<QString> error,
           QWidget *content, QWidget *parent = nullptr);

  QWidget *content() const { return content_; }
  void setLabel(const QString &label);
  void setHelper(std::optional<QString> helper);
  void setError(std::optional<QString> error);

  // The line under the content, or null when there is none.
  TextBlock *messageLine() const;

private:
  void refreshMessage();

  std::optional<QString> helper_;
  std::optional<QString> error_;
  TextBlock *label_;
  QWidget *content_;
  TextBlock *message_;
};

} // namespace vto
