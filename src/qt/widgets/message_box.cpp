/*
 * Builds message boxes from a style, shows them modally and translates the clicked button into the
 * program's own answer. Boxes are centred from their show event, when their size is known. A box
 * that is dismissed without a click still gives an answer, through the escape button set with its
 * style.
 */
#include "widgets/message_box.h"

#include "messages/message_catalogue.h"
#include "widgets/control_widgets.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QScreen>
#include <cstdio>

namespace vedalin::qt {

namespace {

// The captions Qt's Bulgarian translation gives the standard buttons.
void giveBulgarianCaption(QMessageBox& box, QMessageBox::StandardButton which, const char* english,
                          const QString& bulgarian) {
    // Null when the box lacks that button, so the standard buttons must be set before their
    // captions.
    QAbstractButton* button = box.button(which);
    // translate returns its source text when no translation is found, so a caption equal to the
    // English one means Qt has none to offer.
    if (button != nullptr &&
        QCoreApplication::translate("QPlatformTheme", english) == QLatin1String(english)) {
        button->setText(bulgarian);
    }
}

// A box whose size is known only once it is laid out for showing, placed
// then, before it reaches the screen.
class PlacedBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        placeInTheMiddle(this);
    }
};

} // namespace

void applyMessageStyle(QMessageBox& box, BoxStyle style) {
    if (style.buttons == BoxButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(style.default_button == BoxDefault::Second ? QMessageBox::No
                                                                        : QMessageBox::Yes);
        // Closing the box with Escape or the window manager answers No.
        box.setEscapeButton(QMessageBox::No);
        giveBulgarianCaption(box, QMessageBox::Yes, "&Yes", QStringLiteral("&Да"));
        giveBulgarianCaption(box, QMessageBox::No, "&No", QStringLiteral("&Не"));
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        giveBulgarianCaption(box, QMessageBox::Ok, "OK", QStringLiteral("Добре"));
    }
    box.setIcon(style.icon == BoxIcon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon);
}

void placeInTheMiddle(QWidget* box) {
    const QWidget* over = box->parentWidget() != nullptr ? box->parentWidget()->window() : nullptr;
    // A hidden parent has no useful place on the screen, so it counts as no parent.
    if (over != nullptr && !over->isVisible()) {
        over = nullptr;
    }
    if (over == nullptr && box->screen() == nullptr) {
        return;
    }
    // Frame coordinates are used throughout, as move also places the frame. For a window frame at
    // (100, 100) of 800 by 600, the centre is (499, 399), and a box frame of 300 by 200 goes to
    // (350, 300).
    QRect placed = box->frameGeometry();
    placed.moveCenter(over != nullptr ? over->frameGeometry().center()
                                      : box->screen()->availableGeometry().center());
    box->move(placed.topLeft());
}

MessageButton toMessageButton(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Yes:
        return MessageButton::Yes;
    case QMessageBox::No:
        return MessageButton::No;
    // Also reached with NoButton, which standardButton returns when no button was clicked.
    default:
        return MessageButton::Ok;
    }
}

MessageButton showMessageBox(QWidget* parent, const QString& text, const QString& title,
                             BoxStyle style) {
    // At start-up the window exists but is not shown yet: the box is then
    // one of the start-up's own.
    PlacedBox box(parent != nullptr && parent->isVisible() ? parent : nullptr);
    box.setWindowTitle(title);
    box.setText(plainText(text));
    box.setWindowModality(Qt::ApplicationModal);
    applyMessageStyle(box, style);
    box.exec();
    return toMessageButton(box.standardButton(box.clickedButton()));
}

void closeActiveBox() {
    if (QWidget* box = QApplication::activeModalWidget()) {
        // Closing a message box counts as its escape button: No for a yes/no box, Ok for the
        // others.
        box->close();
    }
}

void showStartUpFault(const QString& text) {
    // Written and flushed before the box opens, because showing it blocks until it is answered.
    std::fputs((text + u'\n').toUtf8().constData(), stderr);
    std::fflush(stderr);
    showMessageBox(nullptr, text, messageTitle, stopBox);
}

} // namespace vedalin::qt
