#include "widgets/spoken.h"

#include "widgets/control_widgets.h"
#include "widgets/option_button.h"
#include "widgets/picture_box.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace vedalin::qt {

namespace {

// An answer's round button as a radio button: its name is the answer's
// label and text (the window gives it), its state the choice, and pressing
// it chooses, as a click does.
class OptionButtonAccessible : public QAccessibleWidget {
public:
    explicit OptionButtonAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::RadioButton) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled()) {
            names.prepend(QAccessibleActionInterface::pressAction());
        }
        return names;
    }
    void doAction(const QString& action) override {
        if (action == QAccessibleActionInterface::pressAction() ||
            action == QAccessibleActionInterface::toggleAction()) {
            if (widget()->isEnabled()) {
                button()->click();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// The announcer as a notification, spoken by its name.
class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Notification) {}
};

// The picture box as a picture, named by the description of the picture it
// shows, else by the name the window gives it.
class PictureBoxAccessible : public QAccessibleWidget {
public:
    explicit PictureBoxAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString description = static_cast<PictureBox*>(widget())->shownDescription();
            if (!description.isEmpty()) {
                return description;
            }
        }
        return QAccessibleWidget::text(t);
    }
};

// A combo box named by its name, its text the value; it opens its list as
// Qt's own does.
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value ||
            (t == QAccessible::Name && combo()->accessibleName().isEmpty())) {
            return combo()->currentText();
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.editable = combo()->isEditable();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{QAccessibleActionInterface::showMenuAction()} +
               QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == QAccessibleActionInterface::showMenuAction()) {
            combo()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* spokenInterface(const QString&, QObject* object) {
    if (auto* frame = dynamic_cast<GroupFrame*>(object)) {
        return new QAccessibleWidget(frame, QAccessible::Grouping);
    }
    if (auto* combo = dynamic_cast<ComboBox*>(object)) {
        return new ComboBoxAccessible(combo);
    }
    if (auto* picture = dynamic_cast<PictureBox*>(object)) {
        return new PictureBoxAccessible(picture);
    }
    if (auto* option = dynamic_cast<OptionButton*>(object)) {
        return new OptionButtonAccessible(option);
    }
    if (auto* announcer = dynamic_cast<Announcer*>(object)) {
        return new AnnouncerAccessible(announcer);
    }
    return nullptr;
}

void installSpokenInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(spokenInterface);
        return true;
    }();
    (void)installed;
}

} // namespace

void installSpokenControls() {
    installSpokenInterfaces();
}

void setSpokenName(QWidget* widget, const QString& name) {
    if (widget->accessibleName() != name) {
        widget->setAccessibleName(name);
    }
}

void setSpokenDescription(QWidget* widget, const QString& description) {
    if (widget->accessibleDescription() != description) {
        widget->setAccessibleDescription(description);
    }
}

Announcer::Announcer(QWidget* parent) : QWidget(parent) {
    installSpokenInterfaces();
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(0, 0);
    hide();
}

void Announcer::announce(const QString& text) {
    last_ = text;
    // A screen reader reads a notification as it is shown: hidden first, so
    // that the same text again is told again.
    hide();
    setAccessibleName(text);
    show();
}

} // namespace vedalin::qt
