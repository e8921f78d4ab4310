#include "menu_keys.h"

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
        if (action->menu() != nullptr) {
            bar_->setActiveAction(action);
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
    if (watched == bar_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        QApplication::activePopupWidget() == nullptr) {
        // Once the menu bar has let its item go.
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
