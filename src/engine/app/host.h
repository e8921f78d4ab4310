#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vedalin {

enum class MessageButton { Ok, Yes, No };

// What only the platform can do. The Qt shell implements it; tests script it.
class Host {
public:
    virtual ~Host() = default;

    // A modal box with a message-box style value: buttons (0 OK, 4 Yes/No),
    // icon (16 stop), default button (256 the second). Returns the button.
    virtual MessageButton messageBox(const QString& text, const QString& title, int style) = 0;
    // The storage warning: OK only, no icon, the program's default title.
    virtual void storageWarning(const QString& text) = 0;
    // Asks the platform to end the program once the current event is done.
    virtual void endProgram() = 0;
    // Names of the screen fonts in the order the system lists them.
    virtual QStringList screenFonts() = 0;
    // The current local date and time.
    virtual QDateTime now() = 0;
    // Drive type of a folder: 0 unknown, 1 removable, 2 fixed, 3 network,
    // 4 CD-ROM, 5 RAM disk.
    virtual int driveType(const QString& folder) = 0;
    // Reseeds the uniform generator from the clock.
    virtual void seedRandom() = 0;
    // A uniform value in [0, 1).
    virtual double random() = 0;
    // Where the result lines go when the test folder refuses them: the
    // user's home folder.
    virtual QString fallbackFolder() = 0;
    // Pops up the help menu at the mouse.
    virtual void popupHelpMenu() = 0;
};

} // namespace vedalin
