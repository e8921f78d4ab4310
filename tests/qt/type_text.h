#pragma once

#include <QTest>
#include <QWidget>

namespace vedalin::testing {

// Types text one character at a time, Cyrillic included (QTest::keyClicks
// takes only Latin-1).
inline void typeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace vedalin::testing
