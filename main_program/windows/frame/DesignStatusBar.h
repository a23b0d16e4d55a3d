#pragma once

#include <QImage>
#include <QStatusBar>

#include <cstdint>
#include <functional>
#include <string>

class QLabel;

namespace orvdesk {

// The main window's status bar: the message on the left, a percentage bar while a project
// loads or saves, a spring, and the insert or overwrite mode on the right.
class DesignStatusBar : public QStatusBar {
  public:
    static constexpr int kMessageWidthWithProgress = 130;
    static constexpr int kProgressWidth = 150;
    static constexpr int kProgressHeight = 16;

    explicit DesignStatusBar(QWidget* parent);

    // A click on the mode panel.
    void SetInsertClicked(std::function<void()> clicked) { insertClicked_ = std::move(clicked); }
    // The user's choice of showing the bar, given back when the progress panel goes.
    void SetShownByUser(std::function<bool()> shown) { shownByUser_ = std::move(shown); }

    // Shows the first line of `text`, no wider than the screen.
    void StatusText(const std::string& text);
    void InsertModeDisplay(bool insert);
    void StatusProgressVisible(bool visible);
    // True when the bar was drawn anew; an unchanged percentage draws nothing.
    bool StatusPercent(std::int32_t percent);

    bool ProgressShown() const { return progressShown_; }
    std::int32_t LastPercent() const { return lastPercent_; }
    // The bar as last drawn; null before the first drawing.
    const QImage& ProgressPicture() const { return picture_; }
    QLabel* Panel(const char* key) const;

    // The bar as drawn for `percent`: the label, and the covered part inverted.
    static QImage DrawProgress(std::int32_t percent);
    // What the message panel shows of `text`: its first line, cut where it would pass `width`
    // pixels in `font`. A client may set a text of megabytes, which the bar would otherwise lay
    // out whole on every paint.
    static QString ShownLine(const std::string& text, const QFont& font, int width);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLabel* message_ = nullptr;
    QLabel* progress_ = nullptr;
    QWidget* separator_ = nullptr;
    QLabel* insert_ = nullptr;
    bool progressShown_ = false;
    std::int32_t lastPercent_ = 0;
    QImage picture_;
    std::function<void()> insertClicked_;
    std::function<bool()> shownByUser_;
};

}  // namespace orvdesk
