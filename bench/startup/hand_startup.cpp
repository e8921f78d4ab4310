// The second yardstick for the program's start-up: the program's start
// screen as a Qt programmer would write it by hand, up to its first paint.
// The same widgets (the window's own kinds of button and shape), the same
// look (Fusion, the colours, the fonts, the texts, the tooltips, the menus,
// the title picture decoded on a thread of its own from the moment its box is
// made), each widget made once and given its final state before the window
// is shown: the window's font set on the window, so that the controls in it
// inherit it; a font of its own only where a control has one; every control
// placed in proportion to the client area when that has its size. What it
// leaves out is the program itself: the engine, its model and the drawing of
// the model. The start screen comes from the engine at build time
// (hand_screen_table.h, made by bench_startup_screen_table).

#include "first_paint.h"
#include "hand_screen_table.h"
#include "widgets/command_button.h"
#include "widgets/option_button.h"
#include "widgets/shape_widget.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStyleFactory>
#include <algorithm>
#include <future>
#include <vector>

namespace {

namespace hand = vedalin::bench::hand;

// The design's client area, in twips, and the screen's twips.
constexpr double designWidth = 11790;
constexpr double designHeight = 8220;
constexpr double twipsPerInch = 1440;

QString text(const char16_t* s) {
    return QString::fromUtf16(s);
}

QColor colour(unsigned rgb) {
    return QColor::fromRgb(QRgb(rgb));
}

// Times New Roman where it is installed, else the font with its metrics.
QFont font(const hand::Font& f) {
    static const QString times = QStringLiteral("Times New Roman");
    static const QString family =
        QFontDatabase::hasFamily(times) ? times : QStringLiteral("Liberation Serif");
    QFont made(text(f.family) == times ? family : text(f.family));
    made.setPointSizeF(f.points);
    made.setBold(f.bold);
    made.setItalic(f.italic);
    made.setUnderline(f.underline);
    return made;
}

bool sameFont(const hand::Font& a, const hand::Font& b) {
    return text(a.family) == text(b.family) && a.points == b.points && a.bold == b.bold &&
           a.italic == b.italic && a.underline == b.underline;
}

// The picture box: a sunken border, the title picture right of and below its
// scroll bars, decoded on a thread from the moment the box is made.
class PictureBox : public QFrame {
public:
    PictureBox(QWidget* parent, QByteArray bytes)
        : QFrame(parent),
          decoding_(std::async(std::launch::async, [bytes] { return QImage::fromData(bytes); })) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
        inner_ = new QWidget(this);
    }
    ~PictureBox() override {
        if (decoding_.valid()) {
            decoding_.wait();
        }
    }
    QWidget* inner() const { return inner_; }
    void setBars(QWidget* across, QWidget* down) {
        across_ = across;
        down_ = down;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QFrame::resizeEvent(event);
        inner_->setGeometry(contentsRect());
    }
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        if (decoding_.valid()) {
            picture_ = decoding_.get();
        }
        QPainter painter(this);
        const QRect inside = contentsRect();
        painter.setClipRect(inside);
        const QPoint at = inside.topLeft() + QPoint(down_ != nullptr ? down_->width() : 0,
                                                    across_ != nullptr ? across_->height() : 0);
        painter.drawImage(at, picture_);
    }

private:
    std::future<QImage> decoding_;
    QImage picture_;
    QWidget* inner_ = nullptr;
    QWidget* across_ = nullptr;
    QWidget* down_ = nullptr;
};

void setColours(QWidget* widget, const hand::Control& c) {
    QPalette palette = widget->palette();
    const QColor back = colour(c.back);
    const QColor fore = colour(c.fore);
    const auto setText = [&](QPalette::ColorRole role) {
        palette.setColor(QPalette::Active, role, fore);
        palette.setColor(QPalette::Inactive, role, fore);
        palette.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    };
    switch (c.kind) {
    case hand::Kind::TextBox:
    case hand::Kind::ComboBox:
    case hand::Kind::ListBox:
        palette.setColor(QPalette::Base, back);
        setText(QPalette::Text);
        break;
    case hand::Kind::CommandButton:
    case hand::Kind::PictureButton:
        palette.setColor(QPalette::Button, back);
        setText(QPalette::ButtonText);
        break;
    default:
        palette.setColor(QPalette::Window, back);
        setText(QPalette::WindowText);
        widget->setAutoFillBackground(!c.transparent && c.kind != hand::Kind::Shape);
        break;
    }
    widget->setPalette(palette);
}

QWidget* makeControl(const hand::Control& c, QWidget* parent, const QByteArray& title_picture) {
    const Qt::Alignment alignment =
        c.centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
    switch (c.kind) {
    case hand::Kind::TextBox:
        if (c.multi_line) {
            auto* box = new QPlainTextEdit(parent);
            box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            box->setVerticalScrollBarPolicy(c.scroll_bar ? Qt::ScrollBarAlwaysOn
                                                         : Qt::ScrollBarAlwaysOff);
            box->setReadOnly(c.read_only);
            box->setPlainText(text(c.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            if (c.read_only) {
                box->setFocusPolicy(Qt::NoFocus);
                box->setContextMenuPolicy(Qt::NoContextMenu);
            }
            return box;
        } else {
            auto* line = new QLineEdit(parent);
            if (c.max_length > 0) {
                line->setMaxLength(c.max_length);
            }
            line->setReadOnly(c.read_only);
            line->setAlignment(alignment);
            line->setText(text(c.text));
            line->setCursorPosition(0);
            if (c.read_only) {
                line->setFocusPolicy(Qt::NoFocus);
                line->setContextMenuPolicy(Qt::NoContextMenu);
            }
            return line;
        }
    case hand::Kind::OptionButton: {
        auto* option = new vedalin::qt::OptionButton(parent);
        option->setChecked(c.checked);
        return option;
    }
    case hand::Kind::Frame: {
        auto* frame = new QFrame(parent);
        frame->setFrameShape(QFrame::NoFrame);
        return frame;
    }
    case hand::Kind::CommandButton:
    case hand::Kind::PictureButton: {
        auto* button = new vedalin::qt::CommandButton(parent);
        if (c.kind == hand::Kind::CommandButton) {
            button->setText(text(c.text));
        } else {
            button->setIcon(QIcon(QStringLiteral(":/vedalin/qt/%1.png").arg(text(c.picture))));
            button->setIconSize(QSize(42, 23));
        }
        button->setAutoDefault(true);
        return button;
    }
    case hand::Kind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        const QString items = text(c.items);
        if (!items.isEmpty()) {
            combo->addItems(items.split(u'\n'));
        }
        combo->setCurrentIndex(combo->findText(text(c.text)));
        combo->setEditText(text(c.text));
        return combo;
    }
    case hand::Kind::Label: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setText(text(c.text));
        label->setAlignment(alignment);
        label->setFrameShape(c.border == 0 ? QFrame::NoFrame : QFrame::Box);
        return label;
    }
    case hand::Kind::Shape: {
        auto* shape = new vedalin::qt::ShapeWidget(parent);
        shape->setShape(vedalin::ShapeKind(c.shape), vedalin::BorderStyle(c.border), colour(c.back),
                        colour(c.fore));
        return shape;
    }
    case hand::Kind::PictureBox:
        return new PictureBox(parent, title_picture);
    case hand::Kind::HScrollBar:
    case hand::Kind::VScrollBar: {
        auto* bar = new QScrollBar(c.kind == hand::Kind::HScrollBar ? Qt::Horizontal : Qt::Vertical,
                                   parent);
        bar->setRange(0, c.maximum);
        bar->setPageStep(c.large_change);
        bar->setSingleStep(c.small_change);
        bar->setValue(c.value);
        return bar;
    }
    case hand::Kind::Slider: {
        auto* slider = new QSlider(Qt::Horizontal, parent);
        slider->setTracking(true);
        slider->setValue(c.value);
        return slider;
    }
    case hand::Kind::ListBox: {
        auto* list = new QListWidget(parent);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const QString items = text(c.items);
        if (!items.isEmpty()) {
            list->addItems(items.split(u'\n'));
        }
        return list;
    }
    }
    return new QWidget(parent);
}

// Places every control in proportion to the client area whenever it has a
// new size, each edge on its own so that controls that meet still meet.
class ProportionalLayout : public QObject {
public:
    ProportionalLayout(QWidget* surface, std::vector<QWidget*> widgets)
        : QObject(surface), widgets_(std::move(widgets)),
          dpi_(surface->screen()->logicalDotsPerInchY()) {
        surface->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            const double across = size.width() / designWidth;
            const double down = size.height() / designHeight;
            for (size_t i = 0; i < widgets_.size(); ++i) {
                const hand::Control& c = hand::controls[i];
                const int left = qRound(c.x * across);
                const int top = qRound(c.y * down);
                // A combo box keeps its own height.
                const int height = c.kind == hand::Kind::ComboBox
                                       ? qRound(c.height * dpi_ / twipsPerInch)
                                       : qRound((c.y + c.height) * down) - top;
                const QRect place(left, top, qRound((c.x + c.width) * across) - left, height);
                widgets_[i]->setGeometry(place);
                if (c.kind == hand::Kind::Label && c.auto_size) {
                    widgets_[i]->resize(widgets_[i]->sizeHint());
                }
            }
        }
        return false;
    }

private:
    std::vector<QWidget*> widgets_;
    double dpi_;
};

QByteArray titlePicture() {
    QFile file(QStringLiteral(":/vedalin/bench/title_picture"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char* argv[]) {
    const vedalin::bench::LaunchClock clock = vedalin::bench::LaunchClock::ofThisProcess();
    vedalin::bench::PhaseLog phases(clock);
    phases.mark("main");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("vedalin"));
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    phases.mark("QApplication");

    QMainWindow window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window.setWindowTitle(text(hand::form.caption));
    window.setFont(font(hand::form.font));
    auto* surface = new QWidget(&window);
    surface->setAutoFillBackground(true);
    QPalette palette = surface->palette();
    palette.setColor(QPalette::Window, colour(hand::form.back));
    palette.setColor(QPalette::WindowText, colour(hand::form.fore));
    surface->setPalette(palette);
    window.setCentralWidget(surface);

    const QByteArray title_picture = titlePicture();
    std::vector<QWidget*> widgets;
    for (const hand::Control& c : hand::controls) {
        QWidget* parent = c.container < 0 ? surface : widgets[size_t(c.container)];
        if (auto* box = dynamic_cast<PictureBox*>(parent)) {
            parent = box->inner();
        }
        QWidget* widget = makeControl(c, parent, title_picture);
        widget->setObjectName(text(c.name));
        if (!sameFont(c.font, hand::form.font)) {
            widget->setFont(font(c.font));
        }
        setColours(widget, c);
        if (*c.tooltip != 0) {
            widget->setToolTip(text(c.tooltip));
        }
        widget->setEnabled(c.enabled);
        widget->setCursor(c.no_drop ? Qt::ForbiddenCursor : Qt::ArrowCursor);
        if (!c.visible) {
            widget->hide();
        }
        widgets.push_back(widget);
    }
    for (size_t i = 0; i < widgets.size(); ++i) {
        if (auto* box = dynamic_cast<PictureBox*>(widgets[i])) {
            QWidget* across = nullptr;
            QWidget* down = nullptr;
            for (size_t j = 0; j < widgets.size(); ++j) {
                if (hand::controls[j].container == int(i)) {
                    (hand::controls[j].kind == hand::Kind::HScrollBar ? across : down) = widgets[j];
                }
            }
            box->setBars(across, down);
        }
    }
    new ProportionalLayout(surface, widgets);

    // The menus; the bar's captions with their first letters as keys.
    std::vector<QMenu*> menus;
    for (const hand::Menu& m : hand::menus) {
        const bool has_items =
            std::any_of(std::begin(hand::menus), std::end(hand::menus),
                        [&](const hand::Menu& item) { return item.parent == int(menus.size()); });
        const QString caption = m.parent < 0 ? u'&' + text(m.caption) : text(m.caption);
        QMenu* menu = has_items ? new QMenu(caption, &window) : nullptr;
        QAction* action = menu != nullptr ? menu->menuAction() : new QAction(caption, &window);
        action->setVisible(m.visible);
        action->setEnabled(m.enabled);
        if (m.parent < 0) {
            window.menuBar()->addAction(action);
        } else {
            menus[size_t(m.parent)]->addAction(action);
        }
        menus.push_back(menu);
    }
    phases.mark("window");

    vedalin::bench::FirstPaintProbe probe(clock);
    probe.watch(&window);
    probe.watch(surface);
    if (const QScreen* where = window.screen()) {
        window.setGeometry(where->availableGeometry());
    }
    window.showMaximized();
    // The student starts by typing the name.
    for (size_t i = 0; i < widgets.size(); ++i) {
        if (text(hand::controls[i].name) == QStringLiteral("Text_Dru(0)") &&
            widgets[i]->isEnabled()) {
            window.activateWindow();
            widgets[i]->setFocus(Qt::OtherFocusReason);
        }
    }
    phases.mark("show");
    phases.print();
    return app.exec();
}
