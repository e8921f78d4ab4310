#pragma once

#include "content/content_store.h"
#include "presentation/screen_model.h"

#include <QList>
#include <QString>
#include <functional>

namespace vedalin {

// The smallest screen a lab is expected to have, 1024 x 768, and the
// window's client area on it: the screen less openbox's title bar (19
// pixels in its default theme) and the window's menu bar (23 pixels), at 96
// dots per inch, 15 twips a pixel, the scale the content's pictures are
// drawn for. The title bar's height depends on the fonts a machine has, so
// the client area differs by a few pixels from one lab to another; the
// end-to-end tests check the layout against the real window at whatever
// size it has there.
inline constexpr int labScreenWidth = 1024;
inline constexpr int labScreenHeight = 768;
inline constexpr int labClientWidth = 1024;
inline constexpr int labClientHeight = 726;
inline constexpr int twipsPerScreenPixel = 15;

// The window as the program lays it out on the lab screen, through its own
// layout code: the design, its ratios, the layout pass for the client area
// (the lab's, unless another is given).
ScreenModel labScreenLayout(int option_count, int client_width = labClientWidth,
                            int client_height = labClientHeight);

// The part of the picture viewer that shows a picture whole, in pixels: the
// box's inner area less its two scroll bars, as the program draws a picture
// just right of the vertical bar and just below the horizontal one. A
// picture larger than that is shown in part and panned with the bars.
struct PictureRoom {
    int width = 0;
    int height = 0;
    // The same part in twips: a scroll bar's range is the picture's
    // overhang over it, which must fit the bar's 16-bit range.
    int view_width_twips = 0;
    int view_height_twips = 0;
};
PictureRoom labPictureRoom(const ScreenModel& lab_screen);

// Whether the viewer's scroll bars on the lab screen reach the far edges of
// a picture of that size in pixels: their range is 16 bits of twips. The
// checks refuse a picture they do not reach.
bool barsReachPicture(int width, int height, const PictureRoom& room);

// What the checks find. A fault stops packing; a warning does not, the test
// works, but the teacher should look.
struct ContentProblem {
    enum class Kind { Fault, Warning };

    Kind kind = Kind::Fault;
    QString where;    // a table of the content file ("header", "pictures") or "въпрос N"
    QString field;    // the key in it, as the file has it
    QString text;     // in Bulgarian
    int question = 0; // N of "въпрос N"; 0 for a table

    bool operator==(const ContentProblem&) const = default;
};

// Whether the text boxes on the lab screen show a text, as the program shows
// it, without their scroll bar.
struct LabBoxesFit {
    // The question box: the text with its position in front.
    std::function<bool(const QString& shown_text)> question;
    // An option box: an option behind its label; marked, in bold as
    // "Обясни" shows the right one.
    std::function<bool(const QString& option, bool marked)> option;
};

// The checks of a test the content compiler accepted, beyond its own: a key
// outside the options, header counts that do not match the lists, a test
// code the result and configuration files (Windows-1251) cannot carry, a
// picture the viewer on the lab screen cannot show whole or whose flag is
// off, a question text or an option its box cannot show without scrolling,
// a TeX formula the student would see as written, two options alike.
QList<ContentProblem> checkContent(const TestContent& content, const LabBoxesFit& fits);

} // namespace vedalin
