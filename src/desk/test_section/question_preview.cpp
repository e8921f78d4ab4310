#include "question_preview.h"

#include "content_checks.h"
#include "flow/option_order.h"
#include "presentation/controls.h"
#include "presentation/cwiat.h"
#include "presentation/picture_geometry.h"
#include "widgets/control_rendering.h"
#include "widgets/control_widgets.h"
#include "widgets/picture_box.h"
#include "widgets/shell.h"
#include "widgets/twips.h"

#include <QScrollBar>
#include <cmath>

namespace vedalin::desk {

namespace {

// The first and last answer slot.
constexpr int firstSlot = 1;
constexpr int lastSlot = 6;

// The controls the question is read in, containers before what they hold.
std::vector<const Control*> questionControlsOf(const ScreenModel& s) {
    std::vector<const Control*> controls;
    for (int box = QuestionBox; box <= lastSlot; ++box) {
        controls.push_back(&s.Text_otg[box]);
    }
    controls.push_back(&s.Frame1);
    for (int k = firstSlot; k <= lastSlot; ++k) {
        controls.push_back(&s.Otgowor[k]);
    }
    controls.push_back(&s.Picture_T);
    controls.push_back(&s.HScroll_T);
    controls.push_back(&s.VScroll_T);
    return controls;
}

qt::Twips screenTwips() {
    return qt::Twips(qt::screenDpi());
}

} // namespace

ScreenModel questionScreen(const PreviewQuestion& question, int option_count, int label_style) {
    option_count = std::clamp(option_count, 2, lastSlot);
    ScreenModel s = labScreenLayout(option_count);
    // At the start: the slots past the test's option count are hidden, and
    // the text boxes take the size the appearance list gives them.
    for (int slot = lastSlot; slot > option_count; --slot) {
        s.Text_otg[slot].visible = false;
        s.Otgowor[slot].visible = false;
    }
    // The look the window applies at its start: every text box in the
    // question box's colours and the appearance list's size, the frame of
    // the option buttons in the window's colour.
    const double font_size = s.List_font.value(appearance_item::fontSize).toDouble();
    const Color text_background = s.Text_otg[QuestionBox].backColor;
    const Color text_colour = s.Text_otg[QuestionBox].foreColor;
    for (Control& box : s.Text_otg) {
        box.backColor = text_background;
        box.foreColor = text_colour;
        box.font.size = font_size;
    }
    s.Frame1.backColor = s.form.backColor;
    // The test begun: the options can be chosen, none is, none is marked.
    for (int k = firstSlot; k <= option_count; ++k) {
        s.Otgowor[k].enabled = true;
        s.Otgowor[k].checked = false;
        s.Text_otg[k].font.bold = false;
        s.Text_otg[k].font.underline = false;
    }
    // The question at its place in the test, its options in their order.
    s.Text_otg[QuestionBox].text = QStringLiteral(" %1. ").arg(question.number) + question.text;
    for (int k = firstSlot; k <= option_count; ++k) {
        s.Text_otg[k].text = Option_Label(label_style, k) + question.options.value(k - 1);
    }
    // Its picture, when its flag is up, from the corner beside the bars.
    s.Picture_T.visible = false;
    if (question.picture_flag && question.picture && !question.picture->image.isEmpty()) {
        const Geometry& box = s.Picture_T.geometry;
        const float w = float(question.picture->width * twipsPerPicturePixel);
        const float h = std::nearbyint(float(question.picture->height * twipsPerPicturePixel));
        const ScrollRange across =
            scrollRange(w, float(pictureView(box.width, s.VScroll_T.geometry.width)));
        const ScrollRange down =
            scrollRange(h, float(pictureView(box.height, s.HScroll_T.geometry.height)));
        for (auto [bar, range] : {std::pair{&s.HScroll_T, across}, std::pair{&s.VScroll_T, down}}) {
            bar->maximum = range.maximum;
            bar->largeChange = range.large_change;
            bar->smallChange = range.small_change;
            bar->value = 0;
        }
        PictureContent& shown = s.Picture_T_content;
        shown.set = PictureSet::Test_GraW;
        shown.slot = question.number;
        shown.background = true;
        shown.draws = {{{0, 0, box.width - pictureBoxBorder, box.height - pictureBoxBorder},
                        s.VScroll_T.geometry.width,
                        s.HScroll_T.geometry.height}};
        s.Picture_T.visible = true;
    }
    return s;
}

QuestionPreview::QuestionPreview(QWidget* parent) : QWidget(parent) {
    // The window's controls, in the window's fonts (their stand-ins where
    // a machine lacks them) and its style.
    qt::prepareStandInFonts();
    surface_ = new QWidget(this);
    surface_->setAutoFillBackground(true);
    const qt::Twips twips = screenTwips();
    const QRect client = twips.toPixels(Geometry{0, 0, labClientWidth * twipsPerScreenPixel,
                                                 labClientHeight * twipsPerScreenPixel});
    surface_->setGeometry(client);
    setFixedSize(client.size());
    // Made as the window makes them: the form's font and colours first, then
    // each control at its place in its font and colours.
    screen_ = questionScreen(PreviewQuestion(), lastSlot, BlankLabel);
    drawn_.drawForm(surface_, surface_, surface_, screen_.form);
    for (const Control* control : questionControlsOf(screen_)) {
        if (control == &screen_.Picture_T) {
            makePictureBox();
            continue;
        }
        if (control == &screen_.HScroll_T || control == &screen_.VScroll_T) {
            continue;
        }
        QWidget* parent_widget =
            control->container.isEmpty() ? surface_ : widgets_.value(control->container);
        QWidget* widget = qt::makeControl(*control, parent_widget, twips, screen_.form.font);
        widget->setObjectName(control->name);
        widgets_.insert(control->name, widget);
    }
    qt::useWindowStyle(surface_);
    // What the student would click or type into is drawn, not used: the
    // teacher edits beside it.
    surface_->setAttribute(Qt::WA_TransparentForMouseEvents);
    surface_->setFocusPolicy(Qt::NoFocus);
    for (QWidget* widget : surface_->findChildren<QWidget*>()) {
        widget->setFocusPolicy(Qt::NoFocus);
    }
    surface_->hide();
}

QuestionPreview::~QuestionPreview() = default;

void QuestionPreview::makePictureBox() {
    // The viewer keeps every picture it has decoded by its slot: a new
    // picture gets a viewer of its own, and its bars with it.
    delete picture_box_;
    const qt::Twips twips = screenTwips();
    picture_box_ = new qt::PictureBox(pictures_, surface_);
    qt::renderPlacementAndLook(picture_box_, screen_.Picture_T, nullptr, twips, screen_.form.font);
    picture_box_->setObjectName(screen_.Picture_T.name);
    widgets_.insert(screen_.Picture_T.name, picture_box_);
    for (const Control* bar : {&screen_.HScroll_T, &screen_.VScroll_T}) {
        QWidget* widget = qt::makeControl(*bar, picture_box_->inner(), twips, screen_.form.font);
        widget->setObjectName(bar->name);
        widgets_.insert(bar->name, widget);
    }
    picture_box_->setScrollBars(static_cast<QScrollBar*>(widgets_.value(screen_.HScroll_T.name)),
                                static_cast<QScrollBar*>(widgets_.value(screen_.VScroll_T.name)));
    qt::useWindowStyle(picture_box_);
    for (QWidget* widget : picture_box_->findChildren<QWidget*>()) {
        widget->setFocusPolicy(Qt::NoFocus);
    }
    picture_box_->setFocusPolicy(Qt::NoFocus);
    // Everything is drawn again on the new viewer.
    drawn_ = qt::DrawnScreen();
    drawn_.drawForm(surface_, surface_, surface_, screen_.form);
}

void QuestionPreview::showQuestion(const PreviewQuestion& question, int option_count,
                                   int label_style) {
    screen_ = questionScreen(question, option_count, label_style);
    const std::optional<Picture> picture =
        screen_.Picture_T.visible ? question.picture : std::nullopt;
    if (picture != picture_ || screen_.Picture_T_content.slot != pictures_slot_) {
        pictures_ = TestContent();
        if (picture) {
            pictures_.setPicture(PictureSet::Test_GraW, question.number, *picture);
        }
        picture_ = picture;
        pictures_slot_ = screen_.Picture_T_content.slot;
        makePictureBox();
    }
    const qt::Twips twips = screenTwips();
    drawn_.drawForm(surface_, surface_, surface_, screen_.form);
    drawn_.drawControls(questionControlsOf(screen_), [&](const Control& c, const Control* before) {
        QWidget* widget = widgets_.value(c.name);
        if (before == nullptr) {
            qt::renderPlacementAndLook(widget, c, nullptr, twips, screen_.form.font);
            qt::renderContent(widget, c, nullptr, twips, qt::ReadOnlyBoxes::TakeNoKeyboard);
        } else {
            qt::renderControl(widget, c, before, twips, screen_.form.font,
                              qt::ReadOnlyBoxes::TakeNoKeyboard);
        }
    });
    picture_box_->setContent(screen_.Picture_T_content, twips.pixelsPerTwip());
    surface_->show();
    shown_ = true;
}

void QuestionPreview::clear() {
    surface_->hide();
    shown_ = false;
}

QList<std::pair<QString, QRect>> QuestionPreview::questionControls() const {
    QList<std::pair<QString, QRect>> controls;
    for (const Control* c : questionControlsOf(screen_)) {
        const QWidget* widget = widgets_.value(c->name);
        if (widget != nullptr && widget->isVisibleTo(this) && c->container.isEmpty()) {
            controls.append({c->name, QRect(widget->mapTo(this, QPoint(0, 0)), widget->size())});
        }
    }
    return controls;
}

QSize QuestionPreview::sizeHint() const {
    return surface_->size();
}

} // namespace vedalin::desk
