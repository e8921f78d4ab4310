#pragma once

// What the tests of the section "Урок" share: the desk's window with the
// section in front, its controls found by the names a screen reader says,
// input where they are drawn, and the lab's agents on this machine's
// loopback.

#include "desk_context.h"
#include "desk_window.h"
#include "lab_agent.h"
#include "lesson/lesson_settings.h"
#include "lesson_fixture.h"
#include "on_screen.h"
#include "sections.h"
#include "shown_rows.h"
#include "type_text.h"

#include <QAbstractItemView>
#include <QHostAddress>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <map>

namespace vedalin::testing {

// A port of the loopback that nothing listens on now.
inline quint16 freePort() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

// Whether something takes a connection on the loopback's port.
inline bool listening(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    const bool connected = socket.waitForConnected(1000);
    socket.abort();
    return connected;
}

// The control of a window that a screen reader calls so.
template <class Widget = QWidget> Widget* named(const QWidget* root, const QString& name) {
    for (Widget* widget : root->findChildren<Widget*>()) {
        if (widget->accessibleName() == name && widget->isVisible()) {
            return widget;
        }
    }
    ADD_FAILURE() << "no control named " << name.toStdString();
    return nullptr;
}

inline void click(const QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    clickAt(onScreen(widget));
}

// Clicks into a line, selects what it holds and types over it.
inline void typeInto(QLineEdit* line, const QString& text) {
    ASSERT_NE(line, nullptr);
    click(line);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    typeText(line, text);
}

// A click on the tab of that text in the bar that draws it.
inline void clickTab(const QWidget* root, const QString& text) {
    for (QTabBar* bar : root->findChildren<QTabBar*>()) {
        for (int i = 0; i < bar->count(); ++i) {
            if (desk::plainTitle(bar->tabText(i)) == text) {
                clickAt(bar->mapToGlobal(bar->tabRect(i).center()));
                return;
            }
        }
    }
    ADD_FAILURE() << "no tab " << text.toStdString();
}

// The desk with fresh settings, its lab's files and lessons in a folder of
// the test's own.
class DeskLesson : public ::testing::Test {
protected:
    DeskLesson() {
        desk::DeskSettings settings;
        settings.clear();
        settings.setValue(QStringLiteral("lesson/keyStore"), file(QStringLiteral("lab-keys.toml")));
        settings.setValue(QStringLiteral("lesson/lessonsFolder"), file(QStringLiteral("lessons")));
        settings.setValue(QStringLiteral("lesson/listenAddress"), QStringLiteral("127.0.0.1"));
        settings.setValue(QStringLiteral("lesson/labFilesFolder"), file(QStringLiteral("usb")));
        settings.setValue(QStringLiteral("archive/file"), file(QStringLiteral("archive.sqlite")));
    }
    ~DeskLesson() override { agents.clear(); }

    QString file(const QString& name) const { return QDir(home.path()).filePath(name); }

    // The desk's window, in front the section "Урок" and its page of that
    // title.
    std::unique_ptr<desk::DeskWindow> openDesk(const QString& page) {
        auto window = std::make_unique<desk::DeskWindow>(desk::makeSections(context));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        clickTab(window.get(), QStringLiteral("Урок"));
        clickTab(window.get(), page);
        return window;
    }

    void startAgent(const TestLab& lab, int i, quint16 port) {
        agent::AgentOptions options;
        options.rescan = std::chrono::milliseconds(200);
        options.first_retry = std::chrono::milliseconds(100);
        options.longest_retry = std::chrono::milliseconds(400);
        agents[i] = std::make_unique<agent::LabAgent>(lab.agentConfig(i, port), options,
                                                      [](const QString&) {});
        QString error;
        ASSERT_TRUE(agents[i]->start(&error)) << error.toStdString();
    }

    QTemporaryDir home;
    QTemporaryDir lab_folder;
    desk::DeskContext context{lab_folder.path()};
    std::map<int, std::unique_ptr<agent::LabAgent>> agents;
};

} // namespace vedalin::testing
