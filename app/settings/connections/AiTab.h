#pragma once

#include <QWidget>

namespace vto {

// The AI tab: one card saying that the service provides the AI, so there is nothing to set up.
// The same for every role; it sends nothing.
class AiTab final : public QWidget {
  Q_OBJECT

public:
  explicit AiTab(QWidget *parent = nullptr);
};

} // namespace vto
