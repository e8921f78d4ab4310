#pragma once

// The start screen as plain data, for the hand-written window: what the
// program's window shows of each control after its start-up, taken from the
// engine at build time by bench_startup_screen_table (hand_screen_table.h).
// Geometry in twips of the design's client area; colours as 0xRRGGBB.

namespace vedalin::bench::hand {

enum class Kind {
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

struct Font {
    const char16_t* family;
    double points;
    bool bold;
    bool italic;
    bool underline;
};

struct Control {
    const char16_t* name;
    Kind kind;
    int container; // the index of the control it sits in; -1: the window
    int x, y, width, height;
    const char16_t* text;
    const char16_t* tooltip;
    bool visible;
    bool enabled;
    unsigned back;
    unsigned fore;
    bool transparent;
    Font font;
    bool checked;
    const char16_t* items; // one a line
    int value;
    int maximum;
    int large_change;
    int small_change;
    int max_length;
    bool read_only;
    bool multi_line;
    bool scroll_bar;
    bool centred;
    const char16_t* picture; // a picture button's built-in picture
    int shape;               // 0 rectangle, else rounded
    int border;              // 0 none, 1 solid, 2 dotted
    bool auto_size;
    bool no_drop; // the cursor that says the control takes nothing
};

struct Menu {
    const char16_t* caption;
    int parent; // the index of its menu; -1: the menu bar
    bool visible;
    bool enabled;
};

struct Form {
    const char16_t* caption;
    unsigned back;
    unsigned fore;
    Font font;
};

} // namespace vedalin::bench::hand
