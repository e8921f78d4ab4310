#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QMenuBar;
class QWidget;

class QStyle;

namespace vedalin::qt {

// The style that draws the captions of the menu bars a MenuKeys serves with
// their keys marked, everything else as base does (its owner).
QStyle* styleMarkingMenuKeys(QStyle* base);

// The menu bar by keyboard, as a student without a mouse reaches it. Its
// captions keep their texts exactly; the key of each menu is the first
// letter of its caption, underlined where the menu bar draws it.
//   - F10 takes the keyboard to the menu bar, its first item lit; the arrows,
//     Enter and Escape work there as the menu bar takes them, and when the
//     keyboard leaves it (an item chosen, Escape) it goes back where it was.
//   - Alt with the first letter of a caption opens that menu with its first
//     item lit (Enter chooses it); an item without a menu is chosen, as its
//     click chooses it. Escape in a menu opened so, or by a click, closes it
//     and gives the keyboard back at once; in a menu opened from the bar
//     that has the keyboard, it goes back to the bar.
class MenuKeys : public QObject {
public:
    explicit MenuKeys(QMenuBar* bar);

    // True when the key was one of these and has been acted on.
    bool keyPressed(const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeKeyboard();
    void giveKeyboardBack();

    QMenuBar* bar_;
    QPointer<QWidget> return_to_;
    bool opened_from_bar_ = false;
};

} // namespace vedalin::qt
