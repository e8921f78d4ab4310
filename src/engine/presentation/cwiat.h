#pragma once

#include "presentation/screen_model.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace vedalin {

// Items of the main window's appearance list. Each colour target has four
// items from its first: the colour, then its red, green and blue.
namespace appearance_item {
inline constexpr int fontName = 1; // empty: the text boxes keep their font
inline constexpr int fontSize = 2;
inline constexpr int firstColour = 3;
inline constexpr int itemsPerColour = 4;
inline constexpr int firstScreenFont = 19;
} // namespace appearance_item

// Highest value of a colour slider; the lowest is 0.
inline constexpr int sliderMaximum = 255;

// The colour targets, in the order of the option buttons Option1(0..3).
enum class ColourTarget { FormBackground, TextBackground, TextColour, ButtonBackground };
inline constexpr int colourTargetCount = 4;

// The lists of the dialog, by their index in List_font.
enum class CwiatList { Font, Size };

// Every control and menu entry of the colour and font dialog.
struct CwiatScreen {
    WindowModel form;
    Control picColor;
    std::array<Control, 9> Label_Cv;
    std::array<Control, 3> Slider1;
    std::array<Control, 3> Label_ST;
    std::array<Control, colourTargetCount> Option1;
    std::array<Control, 1> Text_Cv;
    std::array<Control, 2> List_font;
    MenuItem mnu_zapis;
    MenuItem mnu_Otkaz;

    // Every control in creation order.
    std::vector<const Control*> controls() const;
    std::vector<Control*> controls();
    std::vector<const MenuItem*> menus() const { return {&mnu_zapis, &mnu_Otkaz}; }

    bool operator==(const CwiatScreen&) const = default;
};

// The dialog as designed, before Form_Load.
CwiatScreen designCwiat();

// The colour and font dialog Cwiat: the student mixes one of the four colours
// of the main window on three sliders and picks the font and size of its text
// boxes on a preview. It works on the main window's appearance list (items
// 0..18, then the screen font names from item 19), which it reads when it
// loads and writes only on "Запис". One object serves one opening: create it,
// run Form_Load, forward the events until closed().
class Cwiat {
public:
    // The size in points that a font actually received, for the font asked for.
    using FontSizeProbe = std::function<double(const FontModel& requested)>;
    // The family the platform draws for a font name (its substitute when the
    // font is not installed).
    using FamilyProbe = std::function<QString(const QString& name)>;

    Cwiat(QStringList& appearance, FontSizeProbe received_size, FamilyProbe resolved_family);

    // Events. Before Slider1_Scroll the shell writes the slider's new value
    // into the model, before List_font_Click the chosen entry.
    void Form_Load();
    void Option1_Click(int k);
    void Slider1_Scroll();
    void List_font_Click(int index);
    void mnu_zapis_Click();
    void mnu_Otkaz_Click();
    // The close button of the dialog's frame: leaves as "Отказ" does.
    void closeButtonClicked();

    // Reads the sliders and shows the mixed colour wherever it belongs.
    void Update();

    const CwiatScreen& screen() const { return screen_; }
    CwiatScreen& screen() { return screen_; }
    const std::array<int32_t, appearance_item::firstScreenFont>& dialog_value() const {
        return dialog_value_;
    }
    Color mixed_colour() const { return mixed_colour_; }
    ColourTarget target() const { return target_; }
    // Whether the dialog has been closed, and whether through "Запис".
    bool closed() const { return closed_; }
    bool accepted() const { return accepted_; }

private:
    void Fill_Fonts();
    void close(bool accept);

    QStringList& appearance_;
    FontSizeProbe received_size_;
    FamilyProbe resolved_family_;
    CwiatScreen screen_;
    std::array<int32_t, appearance_item::firstScreenFont> dialog_value_{};
    Color mixed_colour_ = 0;
    ColourTarget target_ = ColourTarget::FormBackground;
    bool closed_ = false;
    bool accepted_ = false;
};

} // namespace vedalin
