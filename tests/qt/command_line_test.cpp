// The command line and the check of the test folder, in the process.
#include "app/command_line.h"
#include "app/folder_check.h"
#include "without_translation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using namespace vedalin::qt;
using vedalin::testing::WithoutQtTranslation;
using namespace Qt::Literals::StringLiterals;
using Request = CommandLine::Request;

TEST(CommandLineParse, RequestsFoldersAndFaults) {
    const QString here = QDir::currentPath();
    const struct {
        QStringList arguments;
        Request request;
        QString folder;
        QString error;
    } cases[] = {
        {{}, Request::Run, {}, {}},
        {{u"--folder"_s, u"/var/lib/vedalin"_s}, Request::Run, u"/var/lib/vedalin"_s, {}},
        {{u"--folder=/var/lib/vedalin/"_s}, Request::Run, u"/var/lib/vedalin"_s, {}},
        {{u"--folder"_s, u"lab/../lab2"_s}, Request::Run, here + u"/lab2"_s, {}},
        {{u"-h"_s}, Request::Help, {}, {}},
        {{u"--version"_s, u"--help"_s}, Request::Help, {}, {}},
        {{u"-v"_s}, Request::Version, {}, {}},
        {{u"--folder"_s, u"/x"_s, u"--version"_s}, Request::Version, {}, {}},
        {{u"--fodler"_s, u"/x"_s}, Request::Invalid, {}, u"Непозната опция: --fodler"_s},
        {{u"--fodler=/x"_s}, Request::Invalid, {}, u"Непозната опция: --fodler"_s},
        {{u"-platform"_s, u"xcb"_s}, Request::Invalid, {}, u"Непозната опция: -platform"_s},
        {{u"--folder"_s}, Request::Invalid, {}, u"След --folder трябва да следва папка."_s},
        {{u"--folder="_s}, Request::Invalid, {}, u"След --folder трябва да следва папка."_s},
        {{u"--folder"_s, u"/a"_s, u"--folder"_s, u"/b"_s},
         Request::Invalid,
         {},
         u"Опцията --folder е дадена повече от веднъж."_s},
        {{u"/var/lib/vedalin"_s}, Request::Invalid, {}, u"Излишен аргумент: /var/lib/vedalin"_s},
    };
    for (const auto& c : cases) {
        const CommandLine command = parseCommandLine(QStringList{u"vedalin"_s} + c.arguments);
        const std::string shown = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(command.request, c.request) << shown;
        EXPECT_EQ(command.folder, c.folder) << shown;
        EXPECT_EQ(command.error, c.error) << shown;
    }
}

TEST(TestFolderProblem, MissingFileAndUsableFolders) {
    QTemporaryDir dir;
    QFile file(dir.filePath(u"IN_OHRA.CFG"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString missing = dir.filePath(u"lab"_s);
    EXPECT_EQ(testFolderProblem(missing), u"Папката на теста не съществува:\n"_s + missing);
    EXPECT_EQ(testFolderProblem(file.fileName() + u"/lab"_s),
              u"Папката на теста не съществува:\n"_s + file.fileName() + u"/lab"_s);
    EXPECT_EQ(testFolderProblem(file.fileName()), u"Това не е папка:\n"_s + file.fileName());
    EXPECT_EQ(testFolderProblem(dir.path()), QString());
}

TEST(AcceptTestFolder, AMissingFolderIsRefusedInAStopBox) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"lab"_s);
    // With Qt's translation and without it, the box answers in Bulgarian.
    for (const bool translated : {true, false}) {
        std::optional<WithoutQtTranslation> untranslated;
        if (!translated) {
            untranslated.emplace();
            ASSERT_TRUE(untranslated->tookOne()) << "qtbase_bg is installed with the program";
        }
        QString title, text;
        QStringList captions;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            for (QAbstractButton* button : box->buttons()) {
                captions << button->text();
            }
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_FALSE(acceptTestFolder(missing));
        EXPECT_EQ(title, u"Ведалин"_s);
        EXPECT_EQ(text, u"Папката на теста не съществува:\n"_s + missing);
        EXPECT_EQ(icon, QMessageBox::Critical);
        EXPECT_EQ(buttons, QMessageBox::Ok);
        EXPECT_EQ(captions, QStringList{u"Добре"_s}) << translated;
    }

    // A usable folder opens no box.
    EXPECT_TRUE(acceptTestFolder(dir.path()));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
