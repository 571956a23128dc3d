#pragma once

#include "design/controls/VtoControl.h"
#include "design/foundation/Palette.h"
#include "models/campaigns/CampaignStatus.h"

#include <QLineEdit>
#include <QWidget>

namespace vto {

class VtoPill;

// The painted pieces of an open campaign's header.
namespace campaignview {

// The campaign's name on a rounded plate that lights up under the pointer when the user may
// rename it; a click starts the rename.
class TitleButton final : public VtoControl {
public:
  explicit TitleButton(QWidget *parent);

  void setName(const QString &name);
  const QString &name() const { return name_; }
  void setEditable(bool editable);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *event) override;

private:
  QString name_;
  bool editable_ = false;
};

// The in-place rename field: the title's type on a faint rounded plate with a hairline.
// Escape and the loss of focus are told apart from Return.
class RenameField final : public QLineEdit {
  Q_OBJECT

public:
  explicit RenameField(QWidget *parent);

signals:
  void escaped();
  void focusLost();

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void applyColors();
};

// "Subsequence of" the parent's name, in a brand pill that opens the parent.
class ParentLink final : public VtoControl {
public:
  explicit ParentLink(QWidget *parent);

  void setParentName(const QString &name);
  QString text() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void controlStateChanged() override;
  void paintEvent(QPaintEvent *) override {}

private:
  VtoPill *pill_;
};

// The campaign's status: a small dot and the status word, green while running.
class StatusWord final : public QWidget {
public:
  explicit StatusWord(QWidget *parent);

  void setStatus(const CampaignStatus &status);
  QString word() const { return status_.label(); }
  ThemedColor ink() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  CampaignStatus status_;
};

// The More menu's face: an ellipsis in a square that darkens while the menu is open.
class MoreFace final : public QWidget {
public:
  explicit MoreFace(QWidget *parent = nullptr);

  void setOpen(bool open);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  bool open_ = false;
};

} // namespace campaignview
} // namespace vto
