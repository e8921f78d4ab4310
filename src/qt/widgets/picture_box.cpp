#include "widgets/picture_box.h"

#include "presentation/picture_geometry.h"
#include "widgets/spoken.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cstdlib>

namespace vedalin::qt {

namespace {

// Twips of a picture to its pixels.
int picturePixels(int twips) {
    return twips / twipsPerPicturePixel;
}

} // namespace

PictureBox::PictureBox(const TestContent& content, QWidget* parent)
    : QFrame(parent), content_(content) {
    installSpokenControls();
    // A sunken border two pixels wide: the box's inner size is its outer
    // size less the border, 60 twips in all.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // The inner area holds the scroll bars, which take the mouse themselves;
    // a click on the picture goes on to the box.
    inner_ = new QWidget(this);
    // The title picture is shown at start-up whenever its flag says so.
    if (content_.pictureFlag(PictureSet::Test_GraW, 0) > 0) {
        const QByteArray bytes = content_.picture(PictureSet::Test_GraW, 0).image;
        const auto decode = [bytes] { return QImage::fromData(bytes); };
        decoding_.insert(QPair<int, int>(int(PictureSet::Test_GraW), 0),
                         std::async(std::launch::async, decode).share());
    }
}

PictureBox::~PictureBox() {
    // A decoding not yet taken is waited for, as it reads nothing of the box.
    for (const std::shared_future<QImage>& picture : std::as_const(decoding_)) {
        picture.wait();
    }
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    inner_->setGeometry(contentsRect());
}

const QImage& PictureBox::image(PictureSet set, int slot) {
    const QPair<int, int> key(int(set), slot);
    auto it = images_.find(key);
    if (it == images_.end()) {
        const auto decoded = decoding_.find(key);
        if (decoded != decoding_.end()) {
            it = images_.insert(key, decoded->get());
            decoding_.erase(decoded);
        } else {
            it = images_.insert(key, QImage::fromData(content_.picture(set, slot).image));
        }
    }
    return *it;
}

void PictureBox::setContent(const PictureContent& content, double pixels_per_twip) {
    if (content == shown_ && pixels_per_twip == pixels_per_twip_) {
        return;
    }
    const bool other_picture = content.set != shown_.set || content.slot != shown_.slot ||
                               content.background != shown_.background ||
                               content.draws.empty() != shown_.draws.empty();
    shown_ = content;
    pixels_per_twip_ = pixels_per_twip;
    update();
    if (other_picture && QAccessible::isActive()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
}

QString PictureBox::shownDescription() {
    if (!shown_.background && shown_.draws.empty()) {
        return {};
    }
    return image(shown_.set, shown_.slot).text(QStringLiteral("Description")).simplified();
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
        // The part's own offset is in the picture's pixels, unscaled like
        // the picture, so a cell lands at the pixel edge it was taken from.
        const QPoint at = inner.topLeft() +
                          QPoint(qRound(d.x * pixels_per_twip_), qRound(d.y * pixels_per_twip_)) +
                          QPoint(picturePixels(d.part_x), picturePixels(d.part_y));
        // A part that reaches beyond the picture (panned to its far edge)
        // shows the box's face there, not the background under it.
        painter.fillRect(QRect(at, source.size()), palette().color(QPalette::Window));
        painter.drawImage(at, picture, source);
    }
}

void PictureBox::wheelEvent(QWheelEvent* event) {
    // The wheel over the picture turns the vertical bar, Shift with it (or a
    // sideways wheel) the horizontal one, as if it were turned over that
    // bar; what the bar does with it, and the handler the bar's change
    // runs, are the bar's. Over a bar the bar takes the wheel itself.
    const QPoint delta = event->angleDelta();
    const bool wheel_sideways = std::abs(delta.x()) > std::abs(delta.y());
    QScrollBar* bar =
        wheel_sideways || event->modifiers().testFlag(Qt::ShiftModifier) ? across_ : down_;
    if (bar == nullptr || !bar->isEnabled() ||
        qobject_cast<QScrollBar*>(childAt(event->position().toPoint())) != nullptr) {
        event->ignore();
        return;
    }
    // A turn of the wheel, whichever way it came, as the bar's own wheel;
    // without Shift, which would make the bar move a page.
    const int turned = wheel_sideways ? delta.x() : delta.y();
    QWheelEvent forwarded(bar->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                          QPoint(), QPoint(0, turned), event->buttons(),
                          event->modifiers() & ~Qt::ShiftModifier, event->phase(),
                          event->inverted(), event->source());
    QCoreApplication::sendEvent(bar, &forwarded);
    event->setAccepted(forwarded.isAccepted());
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && on_click_) {
        on_click_();
    }
    QFrame::mousePressEvent(event);
}

} // namespace vedalin::qt
