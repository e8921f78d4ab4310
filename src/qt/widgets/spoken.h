#pragma once

#include <QString>
#include <QWidget>

namespace vedalin::qt {

// What the window's widgets tell a screen reader beyond what Qt tells of
// them: the answers' option buttons are radio buttons (Qt takes a round
// button that is not exclusive for a check box), checked when chosen and
// unavailable while they cannot be chosen; the picture box is a picture,
// named by the picture's own description where it has one; a combo box is
// named by its name, not by the text it holds; a frame is a group. Installed with the first of
// these widgets.
void installSpokenControls();

// A name and a description on a widget, told only when they change (Qt
// tells a screen reader of every setting, also of the same text again).
void setSpokenName(QWidget* widget, const QString& name);
void setSpokenDescription(QWidget* widget, const QString& description);

// What the window says of itself, without showing anything: a notification
// of no size that a screen reader reads as it appears (the time running
// low). A sighted student sees nothing of it.
class Announcer : public QWidget {
public:
    explicit Announcer(QWidget* parent);
    void announce(const QString& text);
    const QString& lastAnnounced() const { return last_; }

private:
    QString last_;
};

} // namespace vedalin::qt
