#pragma once

#include "presentation/screen_model.h"

#include <QFrame>
#include <QHash>
#include <QImage>
#include <functional>
#include <future>

class QScrollBar;

namespace vedalin::qt {

// The picture box Picture_T: its stored picture as the background from the
// top-left corner, and the parts the model draws over it, all unscaled (a
// picture pixel is a screen pixel). Pictures are decoded once each; the
// title picture, which the window shows from the start, on a thread of its
// own while the window is being made, so that its first frame does not wait
// for it.
class PictureBox : public QFrame {
public:
    PictureBox(const TestContent& content, QWidget* parent);
    ~PictureBox() override;

    void setContent(const PictureContent& content, double pixels_per_twip);
    void setClickHandler(std::function<void()> handler) { on_click_ = std::move(handler); }
    // The box's scroll bars, which the wheel over the picture turns.
    void setScrollBars(QScrollBar* across, QScrollBar* down) {
        across_ = across;
        down_ = down;
    }
    // The picture of a slot as it is drawn; a null image for an empty slot.
    const QImage& image(PictureSet set, int slot);
    // The box's inner area, inside its border: the scroll bars sit there and
    // the picture is drawn there, both from its top-left corner.
    QWidget* inner() const { return inner_; }
    // The description the picture it shows carries (a PNG's "Description"
    // text), for a screen reader; empty when it has none or nothing is
    // shown. Asked only by a screen reader, so the picture is decoded for
    // it then.
    QString shownDescription();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    const TestContent& content_;
    QWidget* inner_ = nullptr;
    QHash<QPair<int, int>, QImage> images_;
    // Pictures being decoded on their own thread.
    QHash<QPair<int, int>, std::shared_future<QImage>> decoding_;
    PictureContent shown_;
    double pixels_per_twip_ = 1.0 / 15;
    std::function<void()> on_click_;
    QScrollBar* across_ = nullptr;
    QScrollBar* down_ = nullptr;
};

} // namespace vedalin::qt
