#pragma once

#include <QWidget>

#include "HostCore.h"

namespace welmar::cadhost {

// The view of one drawing: layers in their colours, wide polylines, block references with
// their attribute values. A left click goes to the host as the user's click.
class DrawingView : public QWidget {
    Q_OBJECT
  public:
    DrawingView(HostCore& core, const Drawing& drawing, Handle handle, QWidget* parent = nullptr);
    Handle handle() const { return handle_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    HostCore& core_;
    const Drawing& drawing_;
    Handle handle_;
};

}  // namespace welmar::cadhost
