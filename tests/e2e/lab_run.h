#pragma once

#include "base/version.h"
#include "config/config_writer.h"
#include "content/built_in_content.h"
#include "content/header.h"
#include "platform/windows1251.h"
#include "scratch_folder.h"
#include "x_server.h"

#include <QString>
#include <gtest/gtest.h>

namespace vedalin::e2e {

// The test this build carries, and what the window system shows of it.
inline const TestContent& builtInTest() {
    static const TestContent c = *builtInContent();
    return c;
}
inline QString testCode() {
    return headerItem(builtInTest(), HeaderCode);
}
inline QString captionBeforeStart() {
    return headerItem(builtInTest(), HeaderTitle) + QStringLiteral("Версия ") + programVersion;
}
inline QString captionOfTheRun() {
    return headerItem(builtInTest(), HeaderSubject);
}
inline const QString boxTitle = QStringLiteral("Ведалин");

// The window's background as the screen shows it; it spans the client area.
inline constexpr Rgb windowBackground{65, 0, 0};
inline QRect clientArea(const Screenshot& shot) {
    return shot.regionOf(windowBackground);
}
// A message box's background, the style's window colour, up to its edges.
inline constexpr Rgb boxBackground{239, 239, 239};
// The design's client area, in twips; the window lays its controls out in
// proportion to the client area it has.
inline constexpr double designWidth = 11790;
inline constexpr double designHeight = 8220;

// A test folder holding a configuration of the built-in test with these
// settings and grade scale; the questions in the authored order.
class BuiltInLab {
public:
    explicit BuiltInLab(QMap<Setting, int> settings, QList<ConfigSource::Grade> grades = {}) {
        ConfigSource source;
        source.test_code = testCode();
        source.version = programVersion;
        source.settings = std::move(settings);
        source.grades = std::move(grades);
        folder.writeConfig(testCode() + QStringLiteral(".CFG"), source);
    }
    QString path() const { return folder.path(); }
    QString marker() const { return folder.file(testCode() + QStringLiteral(".0AS")); }
    QByteArray results() const { return folder.read(testCode() + QStringLiteral("00.CSV")); }
    QStringList resultLines() const {
        return fromWindows1251(results()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

private:
    vedalin::testing::ScratchFolder folder;
};

// Types the registration as a student does: the name box has the keyboard
// when the window opens; Tab to the number and the class, and Tab once more
// to "Въведи", which Enter then presses.
inline void typeRegistration(const XServer& x, const QString& name, const QString& number,
                             const QString& class_name) {
    const QString tab = QStringLiteral("Tab");
    x.type(name);
    x.keys({tab});
    x.type(number);
    x.keys({tab});
    x.type(class_name);
    x.keys({tab});
}

// A test on an X server of its own, of the screen size given; skipped where
// none can be started.
class OnAnXServer : public ::testing::Test {
protected:
    explicit OnAnXServer(QSize screen = QSize(XServer::screenWidth, XServer::screenHeight))
        : x(screen) {}
    void SetUp() override {
        if (!x.failure().isEmpty()) {
            GTEST_SKIP() << "no X server can be started here: " << x.failure().toStdString();
        }
    }
    XServer x;
};

} // namespace vedalin::e2e
