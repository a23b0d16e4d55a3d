#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace orvdesk {

// Calls back once the window manager has given the frame around a window new edges (its
// `_NET_FRAME_EXTENTS`) while the window is neither maximised, full screen nor minimised, with
// the edges it gives. The window's own place does not change when it
// is framed anew, so Qt sends no event for it: a window that must fit its frame to the screen
// learns of it here. The edges are the window manager's own word: those Qt works out from the
// windows around its own can be half way for a moment while the window manager reframes it.
class FrameEdgesWatch : public QAbstractNativeEventFilter {
  public:
    FrameEdgesWatch(QWidget* window, std::function<void(const QMargins&)> changed);
    ~FrameEdgesWatch() override;
    FrameEdgesWatch(const FrameEdgesWatch&) = delete;
    FrameEdgesWatch& operator=(const FrameEdgesWatch&) = delete;

    // The edges the window manager gave the normal frame last, once it has given any since the
    // watch began.
    std::optional<QMargins> Edges() const { return edges_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    struct Frame {
        bool normal = false;
        std::optional<QMargins> edges;
    };
    Frame read() const;

    QPointer<QWidget> window_;
    std::function<void(const QMargins&)> changed_;
    unsigned int edgesAtom_ = 0;
    unsigned int stateAtom_ = 0;
    // The window manager's states in which the frame is not the window's normal one.
    std::vector<unsigned int> notNormal_;
    bool installed_ = false;
    std::optional<QMargins> edges_;
    // The edges the window manager gave the frame last while it was not normal.
    std::optional<QMargins> notNormalEdges_;
};

}  // namespace orvdesk
