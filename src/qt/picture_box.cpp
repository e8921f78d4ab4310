#include "picture_box.h"

#include "presentation/picture_geometry.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace vedalin::qt {

namespace {

// Twips of a picture to its pixels.
int picturePixels(int twips) {
    return twips / twipsPerPicturePixel;
}

} // namespace

PictureBox::PictureBox(const TestContent& content, QWidget* parent)
    : QFrame(parent), content_(content) {
    // A sunken border two pixels wide: the box's inner size is its outer
    // size less the border, 60 twips in all.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    inner_ = new QWidget(this);
    inner_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    inner_->setGeometry(contentsRect());
}

const QImage& PictureBox::image(PictureSet set, int slot) {
    const QPair<int, int> key(int(set), slot);
    auto it = images_.find(key);
    if (it == images_.end()) {
        it = images_.insert(key, QImage::fromData(content_.picture(set, slot).image));
    }
    return *it;
}

void PictureBox::setContent(const PictureContent& content, double pixels_per_twip) {
    if (content == shown_ && pixels_per_twip == pixels_per_twip_) {
        return;
    }
    shown_ = content;
    pixels_per_twip_ = pixels_per_twip;
    update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inner = contentsRect();
    painter.setClipRect(inner);
    const QImage& picture = image(shown_.set, shown_.slot);
    if (picture.isNull()) {
        return;
    }
    if (shown_.background) {
        painter.drawImage(inner.topLeft(), picture);
    }
    for (const PictureDraw& d : shown_.draws) {
        const QRect source(picturePixels(d.source.x), picturePixels(d.source.y),
                           picturePixels(d.source.width), picturePixels(d.source.height));
        const QPoint at = inner.topLeft() +
                          QPoint(qRound(d.x * pixels_per_twip_), qRound(d.y * pixels_per_twip_));
        painter.drawImage(at, picture, source);
    }
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && on_click_) {
        on_click_();
    }
    QFrame::mousePressEvent(event);
}

} // namespace vedalin::qt
