#include "widgets/menu_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QTimer>

namespace vedalin::qt {

namespace {

// A menu bar whose captions are drawn with their keys marked.
const char* const keysMarked = "vedalinMenuKeys";

// The caption drawn with its first letter as the key: the text the action
// holds stays the caption, only its drawing marks the letter, on the menu
// bars MenuKeys serves.
class MenuKeyStyle : public QProxyStyle {
public:
    explicit MenuKeyStyle(QStyle* base) : QProxyStyle(base) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuBarItem || item == nullptr || item->text.isEmpty() ||
            widget == nullptr || !widget->property(keysMarked).toBool()) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionMenuItem marked(*item);
        marked.text = u'&' + QString(item->text).replace(u'&', QStringLiteral("&&"));
        QProxyStyle::drawControl(element, &marked, painter, widget);
    }
};

// The letter a key gives, whichever way the platform reports it.
QChar typedLetter(const QKeyEvent& key) {
    if (key.text().size() == 1 && key.text()[0].isLetter()) {
        return key.text()[0].toUpper();
    }
    const int code = key.key();
    if (code > 0 && code <= 0xFFFF && QChar(char16_t(code)).isLetter()) {
        return QChar(char16_t(code)).toUpper();
    }
    return {};
}

} // namespace

QStyle* styleMarkingMenuKeys(QStyle* base) {
    return new MenuKeyStyle(base);
}

MenuKeys::MenuKeys(QMenuBar* bar) : QObject(bar), bar_(bar) {
    bar->setProperty(keysMarked, true);
    // The application's style marks the keys when prepareApplication made
    // it; a style of the bar's own, with all that setting it costs, only
    // where it did not.
    if (dynamic_cast<const MenuKeyStyle*>(QApplication::style()) == nullptr) {
        auto* style = new MenuKeyStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(bar);
        bar->setStyle(style);
    }
    bar->installEventFilter(this);
    connect(bar, &QMenuBar::triggered, this, &MenuKeys::giveKeyboardBack);
    for (QAction* action : bar->actions()) {
        if (QMenu* menu = action->menu()) {
            menu->installEventFilter(this);
            connect(menu, &QMenu::aboutToShow, this, [this] {
                // Opened from the bar that has the keyboard (F10, then an
                // arrow), the menu gives it back to the bar; opened by its
                // letter or a click, to the control that had it.
                opened_from_bar_ = bar_->hasFocus();
                if (!opened_from_bar_) {
                    return_to_ = QApplication::focusWidget();
                }
            });
        }
    }
}

bool MenuKeys::keyPressed(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_F10 && modifiers == Qt::NoModifier) {
        takeKeyboard();
        return true;
    }
    if (modifiers != Qt::AltModifier) {
        return false;
    }
    const QChar letter = typedLetter(key);
    if (letter.isNull()) {
        return false;
    }
    for (QAction* action : bar_->actions()) {
        const QString caption = action->text();
        if (!action->isVisible() || !action->isEnabled() || caption.isEmpty() ||
            caption[0].toUpper() != letter) {
            continue;
        }
        if (QMenu* menu = action->menu()) {
            bar_->setActiveAction(action);
            // As a menu opened by its key opens: its first item lit, so that
            // Enter chooses it.
            for (QAction* item : menu->actions()) {
                if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
                    menu->setActiveAction(item);
                    break;
                }
            }
        } else {
            action->trigger();
        }
        return true;
    }
    return false;
}

void MenuKeys::takeKeyboard() {
    QAction* first = nullptr;
    for (QAction* action : bar_->actions()) {
        if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
            first = action;
            break;
        }
    }
    if (first == nullptr) {
        return;
    }
    if (QWidget* had = QApplication::focusWidget(); had != bar_) {
        return_to_ = had;
    }
    bar_->setFocus(Qt::MenuBarFocusReason);
    bar_->setActiveAction(first);
}

bool MenuKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress ||
        static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) {
        return false;
    }
    if (watched == bar_ && QApplication::activePopupWidget() == nullptr) {
        // Once the menu bar has let its item go.
        QTimer::singleShot(0, this, &MenuKeys::giveKeyboardBack);
    } else if (watched != bar_ && !opened_from_bar_) {
        // Escape in a menu of the bar, opened by its letter or a click: the
        // menu leaves the bar holding the keyboard with its item lit, which
        // the student never asked for (Tab would do nothing until a second
        // Escape). The keyboard goes back where it was, at once.
        QTimer::singleShot(0, this, &MenuKeys::giveKeyboardBack);
    }
    return false;
}

void MenuKeys::giveKeyboardBack() {
    if (bar_->hasFocus() && return_to_ != nullptr) {
        return_to_->setFocus(Qt::MenuBarFocusReason);
    }
    return_to_ = nullptr;
}

} // namespace vedalin::qt
