#pragma once

#include "app/message_box_style.h"
#include "platform/drive_type.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vedalin {

// How the program ends: in order, or after a fatal message at start-up (a
// lab's launcher sees the failure in the exit status).
enum class ExitStatus { Normal = 0, Failed = 1 };

// What only the platform can do. The Qt shell implements it; tests script it.
class Host {
public:
    virtual ~Host() = default;

    // A modal box; returns the button pressed (closing the box answers the
    // way Escape does: No, or OK).
    virtual MessageButton messageBox(const QString& text, const QString& title, BoxStyle style) = 0;
    // The storage warning: OK only, no icon, the program's default title.
    virtual void storageWarning(const QString& text) = 0;
    // Asks the platform to end the program once the current event is done.
    virtual void endProgram(ExitStatus status) = 0;
    // Names of the screen fonts in the order the system lists them.
    virtual QStringList screenFonts() = 0;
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
    virtual QStringList fallbackFolders() = 0;
    // Pops up the help menu at the mouse.
    virtual void popupHelpMenu() = 0;
};

} // namespace vedalin
