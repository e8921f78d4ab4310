#include "presentation/controls.h"
#include "presentation/cwiat.h"
#include "window/main_form.h"

namespace vedalin {

namespace {

// A colour and its three components, as the appearance list writes them.
void writeColour(QStringList& list, int first, Color colour) {
    list[first] = QString::number(colour);
    list[first + 1] = QString::number(colour & 0xFF);
    list[first + 2] = QString::number((colour >> 8) & 0xFF);
    list[first + 3] = QString::number((colour >> 16) & 0xFF);
}

// The item of a colour target.
int colourItem(ColourTarget target) {
    return appearance_item::firstColour + appearance_item::itemsPerColour * int(target);
}

Color colourAt(const QStringList& list, ColourTarget target) {
    return Color(list.value(colourItem(target)).toUInt());
}

} // namespace

void Test_Nach::Fill_Font_List() {
    screen_.List_font << host_.screenFonts();
}

void Test_Nach::Apply_Appearance() {
    QStringList& list = screen_.List_font;
    writeColour(list, colourItem(ColourTarget::FormBackground), screen_.form.backColor);
    writeColour(list, colourItem(ColourTarget::TextBackground),
                screen_.Text_otg[QuestionBox].backColor);
    writeColour(list, colourItem(ColourTarget::TextColour),
                screen_.Text_otg[QuestionBox].foreColor);
    writeColour(list, colourItem(ColourTarget::ButtonBackground),
                screen_.cmdTest[StartHelpButton].backColor);
    Apply_Colours();
}

void Test_Nach::Apply_Colours() {
    const QStringList& list = screen_.List_font;
    const Color form = colourAt(list, ColourTarget::FormBackground);
    screen_.form.backColor = form;
    // The borderless frame of the option buttons never shows against the
    // window.
    screen_.Frame1.backColor = form;
    const QString font_name = list.value(appearance_item::fontName);
    const double font_size = list.value(appearance_item::fontSize).toDouble();
    for (Control& box : screen_.Text_otg) {
        box.backColor = colourAt(list, ColourTarget::TextBackground);
        box.foreColor = colourAt(list, ColourTarget::TextColour);
        box.font.size = font_size;
        if (!font_name.isEmpty()) {
            box.font.name = font_name;
        }
    }
    for (Control& button : screen_.cmdTest) {
        button.backColor = colourAt(list, ColourTarget::ButtonBackground);
    }
}

void Test_Nach::mnu_cwiat_fint_Click() {
    runEvent([this] {
        if (!screen_.mnu_cwiat_fint.enabled) {
            return;
        }
        Cwiat dialog(
            screen_.List_font,
            [this](const FontModel& font) { return host_.receivedFontSize(font); },
            [this](const QString& name) { return host_.resolvedFontFamily(name); });
        dialog.Form_Load();
        host_.runColourDialog(dialog);
        Apply_Colours();
    });
}

} // namespace vedalin
