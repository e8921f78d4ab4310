// The production host, the one the program runs with: what it tells the
// engine about the machine, and a start through it end to end.
#include "app/main_window.h"
#include "app/qt_host.h"
#include "built_in_test.h"
#include "content/built_in_content.h"
#include "on_screen.h"
#include "widgets/cwiat_dialog.h"
#include "window/main_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <pwd.h>
#include <unistd.h>

using namespace vedalin;
using vedalin::qt::QtHost;
using vedalin::testing::clickAt;
using vedalin::testing::onScreen;
using vedalin::testing::writeBuiltInConfig;

namespace {

// A folder on the RAM disk, where the storage check must warn.
bool ramDiskAvailable() {
    return driveTypeOf(QStringLiteral("/dev/shm")) == DriveRamDisk;
}

} // namespace

TEST(QtHost, DriveTypeFromTheSystem) {
    QtHost host;
    // The build's own folder is on the build disk.
    EXPECT_EQ(host.driveType(QCoreApplication::applicationDirPath()), DriveFixed);
    if (!ramDiskAvailable()) {
        GTEST_SKIP() << "/dev/shm is not a RAM disk on this machine";
    }
    QTemporaryDir shm(QStringLiteral("/dev/shm/vedalin-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    EXPECT_EQ(host.driveType(shm.path()), DriveRamDisk);
}

TEST(QtHost, StartOnARamDiskWarnsAndKeepsNoFiles) {
    if (!ramDiskAvailable()) {
        GTEST_SKIP() << "/dev/shm is not a RAM disk on this machine";
    }
    QTemporaryDir shm(QStringLiteral("/dev/shm/vedalin-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    ASSERT_NO_FATAL_FAILURE(
        writeBuiltInConfig(shm.path(), {{Setting::ResultFile, 1}, {Setting::Help, 1}}));

    QtHost host;
    const TestContent content = *builtInContent();
    Test_Nach engine(content, host, shm.path());
    QString seen_text;
    QString seen_title;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen_text = box->text();
        seen_title = box->windowTitle();
        QTest::keyClick(box, Qt::Key_Return);
    });
    engine.Form_Load();
    EXPECT_EQ(seen_text,
              QStringLiteral("Програмата работи коректно, само ако е инсталирана на твърд диск!"));
    EXPECT_EQ(seen_title, QStringLiteral("Ведалин"));
    ASSERT_FALSE(engine.ended());
    EXPECT_EQ(engine.state().drive_type, DriveRamDisk);
    EXPECT_EQ(engine.state().config.settings[Setting::ResultFile], 0);
    EXPECT_EQ(QDir(shm.path()).entryList(QDir::Files), QStringList{QStringLiteral("IN_OHRA.CFG")});
}

TEST(QtHost, FallbackFoldersAreTheHomeThenOneEveryoneMayWrite) {
    QtHost host;
    EXPECT_EQ(host.fallbackFolders(), (QList<FallbackFolder>{{QDir::homePath(), false},
                                                             {QStringLiteral("/var/tmp"), true}}));
    // Another student's are that account's home and the same shared folder,
    // where each student's file bears the student's login name.
    const passwd* me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    const QList<FallbackFolder> theirs = host.fallbackFoldersOf(::geteuid());
    EXPECT_EQ(theirs, (QList<FallbackFolder>{{QString::fromLocal8Bit(me->pw_dir), false},
                                             {QStringLiteral("/var/tmp"), true}}));
    EXPECT_EQ(fallbackFilePath(theirs[1], QStringLiteral("IN_OHRA00.CSV"), ::geteuid()),
              QStringLiteral("/var/tmp/IN_OHRA00-") + QString::fromLocal8Bit(me->pw_name) +
                  QStringLiteral(".CSV"));
    EXPECT_EQ(fallbackFilePath(theirs[0], QStringLiteral("IN_OHRA00.CSV"), ::geteuid()),
              QDir(QString::fromLocal8Bit(me->pw_dir)).filePath(QStringLiteral("IN_OHRA00.CSV")));
    // A user with no account is named by number.
    EXPECT_EQ(userFileTag(54321), QStringLiteral("54321"));
}

TEST(QtHost, RunsAndStopsTheWindowsTimers) {
    // The window's ticks, counted instead of handed to the engine.
    class CountingWindow : public vedalin::qt::MainWindow {
    public:
        using vedalin::qt::MainWindow::MainWindow;
        void tick(TimerId timer) override { ++(timer == TimerId::Timer1 ? ticks1 : ticks2); }
        int ticks1 = 0;
        int ticks2 = 0;
    };
    QTemporaryDir lab;
    QtHost host;
    const TestContent content = *builtInContent();
    Test_Nach engine(content, host, lab.path());
    CountingWindow window(engine, &host);
    int& ticks1 = window.ticks1;
    int& ticks2 = window.ticks2;
    host.runTimer(TimerId::Timer2, 5);
    for (int i = 0; i < 500 && ticks2 < 3; ++i) {
        QTest::qWait(10);
    }
    EXPECT_GE(ticks2, 3);
    host.runTimer(TimerId::Timer2, 0);
    const int stopped_at = ticks2;
    QTest::qWait(30);
    EXPECT_EQ(ticks2, stopped_at);
    EXPECT_EQ(ticks1, 0);
}

TEST(QtHost, TheColourDialogFromTheMenuChangesTheWindow) {
    QTemporaryDir lab;
    ASSERT_NO_FATAL_FAILURE(writeBuiltInConfig(lab.path(), {{Setting::ColourFontMenu, 1}}));

    QtHost host;
    const TestContent content = *builtInContent();
    Test_Nach engine(content, host, lab.path());
    vedalin::qt::MainWindow window(engine, &host);
    window.load();
    window.showFilled();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<vedalin::qt::CwiatDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        // "Цвят текст", then red at full and green and blue at none, with the
        // keyboard.
        QTest::mouseClick(dialog->widget(QStringLiteral("Option1(2)")), Qt::LeftButton);
        for (const auto& [slider, key] :
             {std::pair{"Slider1(0)", Qt::Key_End}, std::pair{"Slider1(1)", Qt::Key_Home},
              std::pair{"Slider1(2)", Qt::Key_Home}}) {
            QWidget* w = dialog->widget(QLatin1String(slider));
            w->setFocus();
            QTest::keyClick(w, key);
        }
        dialog->action(QStringLiteral("mnu_zapis"))->trigger();
    });
    window.action(QStringLiteral("mnu_cwiat_fint"))->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(engine.screen().List_font[11], QString::number(rgb(255, 0, 0)));
    for (int k = 0; k <= 7; ++k) {
        const QWidget* box = window.widget(QStringLiteral("Text_otg(%1)").arg(k));
        EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::Text), QColor(255, 0, 0)) << k;
    }
    EXPECT_NE(window.widget(QStringLiteral("Text_Dru(0)"))->palette().color(QPalette::Text),
              QColor(255, 0, 0));
}

TEST(QtHost, ASignalClosesTheBoxThatWaitsAndNoBoxWaitsAfterIt) {
    QTemporaryDir lab;
    ASSERT_NO_FATAL_FAILURE(writeBuiltInConfig(lab.path(), {}));

    QtHost host;
    const TestContent content = *builtInContent();
    Test_Nach engine(content, host, lab.path());
    vedalin::qt::MainWindow window(engine, &host);
    window.load();
    window.showFilled();
    ASSERT_FALSE(host.endRequested());
    // "Изход" asks; while its box waits, the operating system asks the
    // program to end.
    QString asked;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        asked = box->text();
        window.requestEnd();
    });
    window.action(QStringLiteral("mnuKrajtest"))->trigger();
    EXPECT_EQ(asked, QStringLiteral("Желаете ли изход от теста?"));
    EXPECT_TRUE(host.endRequested());
    EXPECT_TRUE(engine.ended());
    EXPECT_EQ(host.exitStatus(), ExitStatus::Normal);
    EXPECT_FALSE(QFile::exists(QDir(lab.path()).filePath(QStringLiteral("IN_OHRA.0AS"))));

    // From now on a box answers at once, as Escape would, and none is shown.
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown = true;
            box->close();
        }
    });
    EXPECT_EQ(host.messageBox(QStringLiteral("Да опитам ли отново?"), QStringLiteral("Ведалин"),
                              yesNoDefaultNo),
              MessageButton::No);
    EXPECT_EQ(host.messageBox(QStringLiteral("Резултатите са записани"), QStringLiteral("Ведалин"),
                              okBox),
              MessageButton::Ok);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);

    // The end of the program told the application to leave its event loop,
    // and with no loop running every box after it would return at once. A
    // loop run to its end takes that back for the tests after this one in
    // the same process.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

TEST(QtHost, TheExitMenuClickedAndConfirmedEndsTheRunAndTheWindowGoes) {
    QTemporaryDir lab;
    ASSERT_NO_FATAL_FAILURE(writeBuiltInConfig(lab.path(), {}));

    QtHost host;
    const TestContent content = *builtInContent();
    std::optional<Test_Nach> engine(std::in_place, content, host, lab.path());
    auto window = std::make_unique<vedalin::qt::MainWindow>(*engine, &host);
    window->load();
    window->showFilled();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // "Изход" clicked in the menu bar, "Да" clicked in its box.
    QString asked;
    vedalin::testing::whenABoxIsUp([&](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(message, nullptr);
        asked = message->text();
        clickAt(onScreen(message->button(QMessageBox::Yes)));
    });
    vedalin::testing::clickMenuBarItem(window->menuBar(),
                                       window->action(QStringLiteral("mnuKrajtest")));
    EXPECT_EQ(asked, QStringLiteral("Желаете ли изход от теста?"));
    EXPECT_TRUE(engine->ended());
    EXPECT_EQ(host.exitStatus(), ExitStatus::Normal);
    EXPECT_FALSE(window->isVisible());

    // The event loop the end left, run to its end (as in the test above);
    // then the window goes, and the engine after it, as the program's
    // main() has them go. The sanitizers' build sees anything of the window
    // reached while it goes.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    window.reset();
    engine.reset();
}
