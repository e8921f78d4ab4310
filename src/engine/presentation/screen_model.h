#pragma once

#include "content/content_store.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace vedalin {

// 0x00BBGGRR. Values with the top bit set name a system colour by its index
// in the low byte (0x80000004: the colour of menus).
using Color = quint32;
constexpr Color rgb(int r, int g, int b) {
    return Color(r) | Color(g) << 8 | Color(b) << 16;
}
constexpr Color systemMenuColor = 0x80000004;
constexpr Color systemWindowColor = 0x80000005;
constexpr Color systemWindowTextColor = 0x80000008;
constexpr Color systemButtonFaceColor = 0x8000000F;
constexpr Color systemButtonTextColor = 0x80000012;

// The system colour a colour names: its index in the low byte.
constexpr int systemColourIndex(Color color) {
    return int(color & 0xFF);
}

// The plain colour a system colour stands for. The program pins the classic
// desktop values so that every lab PC shows the same window.
Color resolveColor(Color color);

// Positions and sizes in twips (1/1440 inch); x, y relative to the container.
struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Geometry&) const = default;
};

struct FontModel {
    QString name;
    double size = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontModel&) const = default;
};

enum class ControlKind {
    TextBox,
    OptionButton,
    Frame,
    CommandButton,
    PictureButton,
    ComboBox,
    Label,
    Shape,
    PictureBox,
    HScrollBar,
    VScrollBar,
    Slider,
    ListBox,
};

enum class Alignment { Left, Center };
enum class Cursor { Arrow, NoDrop };
enum class ShapeKind { Rectangle, Oval, Circle };
enum class BorderStyle { None, Solid, Dotted };

// What the window shows of one control. The engine changes these fields; the
// shell draws them and writes back only what the student types.
struct Control {
    QString name;
    ControlKind kind = ControlKind::TextBox;
    QString container; // name of the control it sits in; empty: the window
    Geometry geometry;
    QString text;
    QString tooltip;
    bool visible = true;
    bool enabled = true;
    Color backColor = 0;
    Color foreColor = 0;
    FontModel font;
    bool checked = false;   // option buttons
    QStringList items;      // combo and list boxes
    int selected = -1;      // list boxes: index of the chosen entry; -1: none
    int value = 0;          // sliders, scroll bars
    int maximum = 0;        // scroll bars (the minimum is 0)
    int largeChange = 1;    // scroll bars
    int smallChange = 1;    // scroll bars
    int maxLength = 0;      // text boxes; 0: no limit
    bool readOnly = false;  // text boxes
    bool multiLine = false; // text boxes
    bool scrollBar = false; // text boxes: vertical scroll bar
    Alignment alignment = Alignment::Left;
    QString picture; // picture buttons: name of the built-in picture
    ShapeKind shape = ShapeKind::Rectangle;
    BorderStyle border = BorderStyle::None;
    bool transparent = false; // labels drawn without a background
    bool autoSize = false;    // labels sized to their text
    Cursor cursor = Cursor::Arrow;
    // What a screen reader says of the control, in the window's own words:
    // its name (empty: the caption or text it shows, where it has one) and a
    // description (empty: the tooltip).
    QString accessibleName;
    QString accessibleDescription;
    bool operator==(const Control&) const = default;
};

// What the picture box shows: a stored picture as its background, from its
// top-left corner at its own size, and parts of a picture drawn over it in
// order, each unscaled. A part is the source rectangle of the picture, in
// its twips; it is placed at (x, y), twips of the box, moved on by
// (part_x, part_y), twips of the picture: a reveal's cell lies as far from
// the grid's corner in the box as it lies from the picture's corner, pixel
// for pixel, at any screen resolution. Where a part reaches beyond the
// picture (panned to its far edge) the box shows its own face.
struct PictureDraw {
    Geometry source;
    int x = 0;
    int y = 0;
    int part_x = 0;
    int part_y = 0;
    bool operator==(const PictureDraw&) const = default;
};

struct PictureContent {
    // The picture: its set and slot; the background shows it, and the parts
    // are drawn from it.
    PictureSet set = PictureSet::Test_GraW;
    int slot = 0;
    bool background = false;
    std::vector<PictureDraw> draws;
    bool operator==(const PictureContent&) const = default;
};

struct MenuItem {
    QString name;
    QString caption;
    QString parent; // name of the menu it belongs to; empty: the menu bar
    bool visible = true;
    bool enabled = true;
    bool operator==(const MenuItem&) const = default;
};

struct TimerModel {
    bool enabled = false;
    int interval = 0; // ms
    bool operator==(const TimerModel&) const = default;
};

struct WindowModel {
    QString caption;
    Geometry geometry;
    Color backColor = 0;
    Color foreColor = 0;
    FontModel font;
    bool maximised = true;
    bool operator==(const WindowModel&) const = default;
};

// Every control, menu and timer of the main window Test_Nach. The control
// arrays keep the program's own indexes (Otgowor counts from 1).
struct ScreenModel {
    WindowModel form;
    std::array<Control, 8> Text_otg;
    Control Frame1;
    std::array<Control, 7> Otgowor; // 1..6; element 0 is unused
    std::array<Control, 6> cmdTest;
    std::array<Control, 5> Text_Dru;
    std::array<Control, 2> klas;
    std::array<Control, 4> Label1;
    std::array<Control, 7> Shape_Lenta;
    Control Picture_T;
    Control HScroll_T;
    Control VScroll_T;
    PictureContent Picture_T_content;

    MenuItem mnuKrajtest;
    MenuItem mnu_cwiat_fint;
    MenuItem mnu_help;
    MenuItem mnu_help_Za_Test;
    MenuItem mnu_Test_Dis_Otgowori0;
    MenuItem mnu_help_Ochakw_rez;
    MenuItem mnu_help_dopuln_pomosh;
    MenuItem mnu_help_dopuln_wypros;
    MenuItem mnu_Test_Dis_OtgoworiN;
    MenuItem mnu_help_dopuln_pomoshN;
    MenuItem mnu_awtori;
    MenuItem awtor_T;
    MenuItem awtor_P;

    TimerModel Timer1;
    TimerModel Timer2;

    // The appearance list List_font(1): 19 items, then the screen fonts.
    QStringList List_font;

    // Every control in creation order: containers before what they hold.
    std::vector<const Control*> controls() const;
    std::vector<Control*> controls();
    // Every control in the order the Tab key goes through them: as they
    // stand in the window (a control's place in its container added to the
    // container's), in rows top to bottom, then left to right. The
    // proportional layout keeps that order at every size.
    std::vector<const Control*> tabOrder() const;
    // Every menu item in menu order.
    std::vector<const MenuItem*> menus() const;

    bool operator==(const ScreenModel&) const = default;
};

// The window as designed, before start-up changes anything.
ScreenModel designScreen();

} // namespace vedalin
