#pragma once

#include <QCoreApplication>
#include <QList>
#include <QTranslator>

namespace vedalin::testing {

// Takes Qt's own Bulgarian translation away for as long as it lives, as on a
// machine where it is not installed, and gives it back afterwards.
class WithoutQtTranslation {
public:
    WithoutQtTranslation() : translators_(qApp->findChildren<QTranslator*>()) {
        for (QTranslator* t : translators_) {
            QCoreApplication::removeTranslator(t);
        }
    }
    ~WithoutQtTranslation() {
        for (QTranslator* t : translators_) {
            QCoreApplication::installTranslator(t);
        }
    }
    WithoutQtTranslation(const WithoutQtTranslation&) = delete;
    WithoutQtTranslation& operator=(const WithoutQtTranslation&) = delete;

    // Whether there was a translation to take away.
    bool tookOne() const { return !translators_.isEmpty(); }

private:
    QList<QTranslator*> translators_;
};

} // namespace vedalin::testing
