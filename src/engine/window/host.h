#pragma once

#include "messages/message_box_style.h"
#include "platform/drive_type.h"
#include "platform/fallback_folders.h"
#include "presentation/screen_model.h"
#include "window/engine_timer.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace vedalin {

// How the program ends: in order, or after a fatal message at start-up (a
// lab's launcher sees the failure in the exit status).
enum class ExitStatus { Normal = 0, Failed = 1 };

// One point of the penalty hold's flash: where, in twips of the window's
// client area, and its colour among the 16 of the classic console palette.
struct FlashPoint {
    float x = 0;
    float y = 0;
    int colour = 0;
};

class Cwiat;

// What the engine asks of the window it runs in: its boxes, its two timers,
// the flash of the penalty hold, the help menu and the colour dialog. The
// window implements it.
class WindowPort {
public:
    virtual ~WindowPort() = default;

    // A modal box; returns the button pressed (closing the box answers the
    // way Escape does: No, or OK).
    virtual MessageButton messageBox(const QString& text, const QString& title, BoxStyle style) = 0;
    // Closes the box or the colour dialog that is open, as Escape does (the
    // box answers No or OK, the dialog "Отказ"), once the current event is
    // done; nothing when none is open.
    virtual void closeOpenBox() = 0;
    // Shows the loaded colour and font dialog modally until it closes.
    virtual void runColourDialog(Cwiat& dialog) = 0;
    // Pops up the help menu at the mouse.
    virtual void popupHelpMenu() = 0;
    // Runs a repeating timer every interval milliseconds, or stops it (0);
    // its ticks come back as the window's tick handler, one event at a time.
    virtual void runTimer(TimerId timer, int interval) = 0;
    // Draws the points, each a dot of the given width in pixels, over the
    // window, and clears them at once: they flash.
    virtual void flashPoints(const std::vector<FlashPoint>& points, int pen_width) = 0;
};

// Everything the engine asks of what it runs on: the window's part above,
// and what only the platform can do. The program's host hands the window's
// part to the window it serves; tests script all of it.
class Host : public WindowPort {
public:
    // The storage warning: OK only, no icon, the program's default title; a
    // box as messageBox shows it, over the window when there is one.
    virtual void storageWarning(const QString& text) = 0;
    // Asks the platform to end the program once the current event is done.
    virtual void endProgram(ExitStatus status) = 0;
    // The operating system asked the program to end (a signal): from then on
    // no box waits for an answer, each gives Escape's answer at once.
    virtual bool endRequested() = 0;
    // Names of the screen fonts in the order the system lists them.
    virtual QStringList screenFonts() = 0;
    // The size in points a font really got for the one asked for, and the
    // family the platform draws for a font name.
    virtual double receivedFontSize(const FontModel& font) = 0;
    virtual QString resolvedFontFamily(const QString& name) = 0;
    // The current local date and time.
    virtual QDateTime now() = 0;
    virtual DriveType driveType(const QString& folder) = 0;
    // Reseeds the uniform generator from the clock.
    virtual void seedRandom() = 0;
    // A uniform value in [0, 1).
    virtual double random() = 0;
    // Where the result lines go when the test folder refuses them, in the
    // order they are tried: the user's home folder, then a folder every user
    // may write.
    virtual QList<FallbackFolder> fallbackFolders() = 0;
    // Where they went for another user of the machine (the student whose
    // run was broken off, the owner of its journal).
    virtual QList<FallbackFolder> fallbackFoldersOf(uid_t user) = 0;
};

} // namespace vedalin
