#pragma once

#include <QString>

class QWidget;

namespace vedalin::desk {

class DeskContext;

// One section of the teacher's desk: a page of the window with its title
// and its own unsaved work. The window asks each section before it closes
// and saves through it; a section says itself, in its page, why something
// was not done.
class DeskSection {
public:
    virtual ~DeskSection() = default;

    // The title of its tab, with the mnemonic of its key ("&Настройки").
    virtual QString title() const = 0;
    // Its page; made once, owned by the window once it is shown there.
    virtual QWidget* widget() = 0;

    // Whether closing now would lose something the teacher did.
    virtual bool hasUnsavedChanges() const { return false; }
    // Saves what is unsaved; false when it was not saved (the section shows
    // why), and the window then stays open.
    virtual bool save() { return true; }
    // The window is closing for good: unsaved work is given up.
    virtual void aboutToClose() {}
};

} // namespace vedalin::desk
