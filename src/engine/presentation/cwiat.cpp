#include "presentation/cwiat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vedalin {

namespace {

const QString timesNewRoman = QStringLiteral("Times New Roman");
constexpr double labelFontSize = 9.75;
constexpr Color dialogBackground = 0x00808080;
constexpr Color rowColours[] = {0x000000C0, 0x0000C000, 0x00C00000}; // red, green, blue
// Tops of the slider rows; the fourth row holds only the last colour target.
constexpr int rowTops[] = {1560, 2040, 2520, 3000};

QString indexed(const char* array, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

Control control(const QString& name, ControlKind kind, Geometry geometry, const FontModel& font) {
    Control c;
    c.name = name;
    c.kind = kind;
    c.geometry = geometry;
    c.font = font;
    return c;
}

Control label(const QString& name, Geometry geometry, const char* caption, const char* tooltip,
              Color text_colour = systemButtonTextColor) {
    Control c = control(name, ControlKind::Label, geometry, {timesNewRoman, labelFontSize});
    c.text = QString::fromUtf8(caption);
    c.tooltip = QString::fromUtf8(tooltip);
    c.alignment = Alignment::Center;
    c.backColor = systemButtonFaceColor;
    c.foreColor = text_colour;
    return c;
}

void designSliderRows(CwiatScreen& s) {
    static const char* names[] = {"Ч", "З", "С"};
    static const char* values[] = {"R", "G", "B"};
    static const char* sliderTips[] = {"Промяна на стойн остта на червената съставка ",
                                       "Промяна на стойн остта на зелената съставка ",
                                       "Промяна на стойн остта на синята съставка "};
    static const char* valueTips[] = {"Цифрова стойност на червения цвят в обхвата [0 - 255] ",
                                      "Цифрова стойност на зеления цвят в обхвата [0 - 255] ",
                                      "Цифрова стойност на синия цвят в обхвата [0 - 255] "};
    for (int r = 0; r < 3; ++r) {
        s.Label_Cv[r] =
            label(indexed("Label_Cv", r), {120, rowTops[r], 320, 315}, names[r], "", rowColours[r]);
        Control& slider = s.Slider1[r] = control(indexed("Slider1", r), ControlKind::Slider,
                                                 {440, rowTops[r], 3000, 315}, s.form.font);
        slider.tooltip = QString::fromUtf8(sliderTips[r]);
        slider.backColor = systemButtonFaceColor;
        slider.foreColor = systemButtonTextColor;
        s.Label_ST[r] = label(indexed("Label_ST", r), {3440, rowTops[r], 315, 315}, values[r],
                              valueTips[r], rowColours[r]);
    }
}

void designTargets(CwiatScreen& s) {
    static const char* captions[] = {"Цвят форма", "Фон текст", "Цвят текст", "Цвят бутон"};
    static const char* optionTips[] = {" За настройване цвета на фона на формата ",
                                       " За настройване цвета на фона в текстовите полета ",
                                       " За настройване цвета на текста в текстовите полета ",
                                       " За настройване цвета на фона на бутоните "};
    static const char* labelTips[] = {"За настройване цвета на фона на формата ",
                                      "За настройване цвета на фона в текстовите полета ",
                                      " За настройване цвета на текста в текстовите полета ",
                                      " За настройване цвета на фона на бутоните "};
    for (int k = 0; k < colourTargetCount; ++k) {
        Control& option = s.Option1[k] = control(indexed("Option1", k), ControlKind::OptionButton,
                                                 {3860, rowTops[k], 345, 285}, s.form.font);
        option.tooltip = QString::fromUtf8(optionTips[k]);
        option.backColor = systemButtonFaceColor;
        option.foreColor = systemButtonTextColor;
        s.Label_Cv[5 + k] = label(indexed("Label_Cv", 5 + k), {4200, rowTops[k], 1155, 285},
                                  captions[k], labelTips[k]);
    }
    s.Option1[0].checked = true;
}

void designFontChoice(CwiatScreen& s) {
    Control& preview = s.Text_Cv[0] =
        control(indexed("Text_Cv", 0), ControlKind::TextBox, {960, 3000, 1575, 405}, s.form.font);
    preview.text = QStringLiteral("Шрифт");
    preview.tooltip =
        QStringLiteral("Полето илюстрира шрифт, размер на букви, цвят и фон на букви ");
    preview.readOnly = true;
    s.Label_Cv[4] = label(indexed("Label_Cv", 4), {3650, 3600, 1695, 375}, "Размер на шрифта",
                          "Показва размера на буквите във формирания текст ");

    Control& fonts = s.List_font[int(CwiatList::Font)] = control(
        indexed("List_font", 0), ControlKind::ListBox, {240, 3480, 3135, 1485}, s.form.font);
    fonts.tooltip = QStringLiteral(" Определя избрания шрифт ");
    Control& sizes = s.List_font[int(CwiatList::Size)] =
        control(indexed("List_font", 1), ControlKind::ListBox, {4080, 4200, 735, 630}, s.form.font);
    sizes.tooltip = QStringLiteral(" Определя размера на буквите ");
    for (int size = 8; size <= 14; ++size) {
        sizes.items << QString::number(size);
    }
    for (Control* list : {&fonts, &sizes}) {
        list->backColor = systemWindowColor;
        list->foreColor = systemWindowTextColor;
    }
}

// An item of the appearance list read as a whole number; one that holds no
// number reads as 0.
int32_t wholeNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !(std::abs(value) <= std::numeric_limits<int32_t>::max())) {
        return 0;
    }
    // nearbyint rounds halves to the even neighbour in the default mode.
    return int32_t(std::nearbyint(value));
}

// Font names in alphabetical order regardless of case, as a sorted list box
// shows them; names that differ only in case keep the order they came in.
void sortFontNames(QStringList& names) {
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

} // namespace

CwiatScreen designCwiat() {
    CwiatScreen s;
    s.form.caption = QStringLiteral("Формиране на цвят/избор на шрифт");
    s.form.geometry = {0, 0, 5550, 5115};
    s.form.backColor = dialogBackground;
    s.form.foreColor = systemButtonTextColor;
    s.form.font = {timesNewRoman, 12};
    s.form.maximised = false;

    s.picColor = control(QStringLiteral("picColor"), ControlKind::PictureBox, {240, 120, 5055, 915},
                         s.form.font);
    s.picColor.tooltip = QStringLiteral("Получен изходен цвят");
    s.picColor.backColor = systemButtonFaceColor;
    s.Label_Cv[3] = label(indexed("Label_Cv", 3), {795, 1095, 4020, 255}, "Цвят",
                          "Показва цифровата стойност на формирания цвят в 16-ична бройна "
                          "система ");
    designSliderRows(s);
    designTargets(s);
    designFontChoice(s);

    s.mnu_zapis.name = QStringLiteral("mnu_zapis");
    s.mnu_zapis.caption = QStringLiteral("Запис");
    s.mnu_Otkaz.name = QStringLiteral("mnu_Otkaz");
    s.mnu_Otkaz.caption = QStringLiteral("Отказ");
    return s;
}

namespace {

template <typename Screen, typename Out> void collectControls(Screen& s, Out& out) {
    out.push_back(&s.picColor);
    for (auto& c : s.Label_Cv)
        out.push_back(&c);
    for (auto& c : s.Slider1)
        out.push_back(&c);
    for (auto& c : s.Label_ST)
        out.push_back(&c);
    for (auto& c : s.Option1)
        out.push_back(&c);
    out.push_back(&s.Text_Cv[0]);
    for (auto& c : s.List_font)
        out.push_back(&c);
}

} // namespace

std::vector<const Control*> CwiatScreen::controls() const {
    std::vector<const Control*> out;
    collectControls(*this, out);
    return out;
}

std::vector<Control*> CwiatScreen::controls() {
    std::vector<Control*> out;
    collectControls(*this, out);
    return out;
}

Cwiat::Cwiat(QStringList& appearance, FontSizeProbe received_size, FamilyProbe resolved_family)
    : appearance_(appearance), received_size_(std::move(received_size)),
      resolved_family_(std::move(resolved_family)), screen_(designCwiat()) {}

void Cwiat::Form_Load() {
    if (closed_) {
        return;
    }
    using namespace appearance_item;
    for (int i = fontSize; i < firstScreenFont; ++i) {
        dialog_value_[i] = wholeNumber(appearance_.value(i));
    }
    Fill_Fonts();
    Control& preview = screen_.Text_Cv[0];
    preview.font.size = dialog_value_[fontSize];
    Control& sizes = screen_.List_font[int(CwiatList::Size)];
    for (int i = 0; i < sizes.items.size(); ++i) {
        if (sizes.items[i].toInt() == dialog_value_[fontSize]) {
            sizes.selected = i;
            List_font_Click(int(CwiatList::Size));
            break;
        }
    }
    const auto colour = [this](ColourTarget target) {
        return Color(dialog_value_[firstColour + itemsPerColour * int(target)]);
    };
    auto& options = screen_.Option1;
    screen_.picColor.backColor = options[0].backColor = colour(ColourTarget::FormBackground);
    preview.backColor = options[1].backColor = colour(ColourTarget::TextBackground);
    preview.foreColor = options[2].backColor = colour(ColourTarget::TextColour);
    options[3].backColor = colour(ColourTarget::ButtonBackground);
    // Option1(0) is the target at every opening.
    for (int r = 0; r < 3; ++r) {
        screen_.Slider1[r].value = std::clamp(dialog_value_[firstColour + 1 + r], 0, sliderMaximum);
    }
    Update();
}

void Cwiat::Fill_Fonts() {
    Control& fonts = screen_.List_font[int(CwiatList::Font)];
    fonts.items = appearance_.mid(appearance_item::firstScreenFont);
    fonts.selected = -1;
    sortFontNames(fonts.items);
    // The dialog's own font when it is offered. Where it is not installed
    // under its name, the font the platform draws in its place: that is what
    // the dialog itself shows as "Times New Roman". Else no font is chosen.
    int chosen = fonts.items.indexOf(timesNewRoman);
    if (chosen < 0 && resolved_family_) {
        const QString resolved = resolved_family_(timesNewRoman);
        if (!resolved.isEmpty()) {
            chosen = fonts.items.indexOf(resolved);
        }
    }
    if (chosen >= 0) {
        fonts.selected = chosen;
        List_font_Click(int(CwiatList::Font));
    }
}

void Cwiat::Update() {
    if (closed_) {
        return;
    }
    int component[3];
    for (int r = 0; r < 3; ++r) {
        component[r] = std::clamp(screen_.Slider1[r].value, 0, sliderMaximum);
        screen_.Label_ST[r].text = QString::number(component[r]);
    }
    mixed_colour_ = rgb(component[0], component[1], component[2]);

    auto& options = screen_.Option1;
    const auto selected = std::find_if(options.begin(), options.end(),
                                       [](const Control& option) { return option.checked; });
    if (selected != options.end()) {
        target_ = ColourTarget(selected - options.begin());
    }
    options[int(target_)].backColor = mixed_colour_;
    Control& preview = screen_.Text_Cv[0];
    switch (target_) {
    case ColourTarget::FormBackground:
        screen_.form.backColor = mixed_colour_;
        break;
    case ColourTarget::TextBackground:
        preview.backColor = mixed_colour_;
        break;
    case ColourTarget::TextColour:
        preview.foreColor = mixed_colour_;
        break;
    case ColourTarget::ButtonBackground:
        break;
    }
    screen_.picColor.backColor = mixed_colour_;

    const int b = appearance_item::firstColour + appearance_item::itemsPerColour * int(target_);
    dialog_value_[b] = int32_t(mixed_colour_);
    for (int r = 0; r < 3; ++r) {
        dialog_value_[b + 1 + r] = component[r];
    }
    screen_.Label_Cv[3].text = QStringLiteral("Цвят в 10/16-тичен код = %1 /H%2")
                                   .arg(mixed_colour_)
                                   .arg(QString::number(mixed_colour_, 16).toUpper());
}

void Cwiat::Option1_Click(int k) {
    if (closed_ || k < 0 || k >= colourTargetCount) {
        return;
    }
    for (int i = 0; i < colourTargetCount; ++i) {
        screen_.Option1[i].checked = i == k;
    }
    const int b = appearance_item::firstColour + appearance_item::itemsPerColour * k;
    for (int r = 0; r < 3; ++r) {
        screen_.Slider1[r].value = std::clamp(dialog_value_[b + 1 + r], 0, sliderMaximum);
    }
    Update();
}

void Cwiat::Slider1_Scroll() {
    Update();
}

void Cwiat::List_font_Click(int index) {
    if (closed_ || index < 0 || index >= int(screen_.List_font.size())) {
        return;
    }
    const Control& list = screen_.List_font[index];
    if (list.selected < 0 || list.selected >= list.items.size()) {
        return;
    }
    const QString entry = list.items[list.selected];
    FontModel& preview = screen_.Text_Cv[0].font;
    if (CwiatList(index) == CwiatList::Font) {
        preview.name = entry;
        return;
    }
    preview.size = entry.toDouble();
    // Without a probe the preview is taken to get the size it asked for.
    const double received = received_size_ ? received_size_(preview) : preview.size;
    // nearbyint rounds halves to the even neighbour in the default mode.
    dialog_value_[appearance_item::fontSize] = int32_t(std::nearbyint(received));
}

void Cwiat::mnu_zapis_Click() {
    if (closed_) {
        return;
    }
    using namespace appearance_item;
    while (appearance_.size() < firstScreenFont) {
        appearance_ << QString();
    }
    for (int i = 0; i < firstScreenFont; ++i) {
        if (i != fontName) {
            appearance_[i] = QString::number(dialog_value_[i]);
        }
    }
    const Control& fonts = screen_.List_font[int(CwiatList::Font)];
    appearance_[fontName] = fonts.items.value(fonts.selected);
    close(true);
}

void Cwiat::mnu_Otkaz_Click() {
    if (!closed_) {
        close(false);
    }
}

void Cwiat::closeButtonClicked() {
    mnu_Otkaz_Click();
}

void Cwiat::close(bool accept) {
    closed_ = true;
    accepted_ = accept;
}

} // namespace vedalin
