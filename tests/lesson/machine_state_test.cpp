// The desk's table follows a student at a lab machine, from the program's
// start to the grade, through the files the program itself writes there.
#include "live_lesson.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::testing;

TEST(MachineStates, TheTableFollowsTheStudentsAtAMachine) {
    LiveLesson lesson(1);
    const ScratchFolder& folder = lesson.lab.folder(0);
    folder.writeConfig(QStringLiteral("ABC.CFG"), lessonConfig({{Setting::MinutesPerTest, 5}}));
    lesson.openServer();
    EXPECT_TRUE(lesson.state(0).startsWith(QStringLiteral("без връзка от ")));
    lesson.startAgent(0);
    ASSERT_TRUE(lesson.waitForState(0, QStringLiteral("свободна")));

    const RunSetup setup =
        RunSetup()
            .questionCount(5)
            .keyList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
            .in(folder);
    {
        TestRun run(setup);
        run.load();
        ASSERT_TRUE(lesson.waitForState(0, QStringLiteral("регистрация")));
        run.start(QStringLiteral("Мария Иванова"), QStringLiteral(" 7"), QStringLiteral("10б"));
        ASSERT_TRUE(lesson.waitForState(0, QStringLiteral("работи: въпрос 1 от 5, отговорени 0")))
            << lesson.state(0).toStdString();
        EXPECT_EQ(lesson.row(0).student_name, QStringLiteral("Мария Иванова"));
        EXPECT_EQ(lesson.row(0).class_number, QStringLiteral("7"));
        EXPECT_EQ(lesson.row(0).class_name, QStringLiteral("10б"));
        const QDateTime before_click = QDateTime::currentDateTime().addMSecs(-1);
        run.answer(1);
        ASSERT_TRUE(lesson.waitForState(0, QStringLiteral("работи: въпрос 1 от 5, отговорени 1")));
        EXPECT_GE(lesson.row(0).last_activity, before_click);
        run.tick(4);
        ASSERT_TRUE(waitFor([&] { return lesson.row(0).seconds_used == 4; }, 5000));
        EXPECT_EQ(lesson.row(0).seconds_left, 5 * 60 - 4);
        run.forward();
        ASSERT_TRUE(lesson.waitForState(0, QStringLiteral("работи: въпрос 2 от 5, отговорени 1")));
        // The keys are 1, 2, 3, 1, 2: one wrong answer of five.
        for (const int slot : {1, 3, 1, 2}) {
            run.answer(slot);
            run.forward();
        }
        run.leave();
        // The grade the program wrote into the machine's result file.
        const QByteArray written = folder.read(QStringLiteral("ABC00.CSV"));
        ASSERT_TRUE(written.contains("80%")) << written.toStdString();
        ASSERT_TRUE(lesson.waitForState(0, QStringLiteral("готов: 80 %, \"Среден (3.00)\"")))
            << lesson.state(0).toStdString();
        EXPECT_EQ(lesson.row(0).finished, 1);
        EXPECT_EQ(lesson.server->finished(), 1);
    }
    {
        // The next student starts the program, registers and the machine
        // is switched off in the middle of the test.
        TestRun run(setup);
        run.load();
        ASSERT_TRUE(lesson.waitForState(0, QStringLiteral("регистрация")));
        EXPECT_EQ(lesson.row(0).student_name, QString());
        run.start(QStringLiteral("Петър Петров"), QStringLiteral(" 8"), QStringLiteral("10б"));
        run.answer(2);
        ASSERT_TRUE(lesson.waitForState(0, QStringLiteral("работи: въпрос 1 от 5, отговорени 1")));
    }
    ASSERT_TRUE(lesson.waitForState(0, QStringLiteral("прекъснат")));
    EXPECT_EQ(lesson.row(0).student_name, QStringLiteral("Петър Петров"));

    // A student deletes the result file: the desk loses nothing and says so.
    const QByteArray results = folder.read(QStringLiteral("ABC00.CSV"));
    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("ABC00.CSV"))));
    ASSERT_TRUE(waitFor(
        [&] { return lesson.row(0).changed_files == QStringList{QStringLiteral("ABC00.CSV")}; },
        5000));
    const QStringList kept = QDir(lesson.mirror(0, QStringLiteral("kept"))).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(LiveLesson::bytesOf(lesson.mirror(0, QStringLiteral("kept/") + kept[0])), results);
    EXPECT_EQ(lesson.row(0).finished, 1);

    // The agent stops: the machine is without a connection since then.
    lesson.stopAgent(0);
    ASSERT_TRUE(
        waitFor([&] { return lesson.row(0).status == lesson::MachineStatus::NoConnection; }, 3000));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^без връзка от \\d\\d:\\d\\d:\\d\\d$"))
                    .match(lesson.state(0))
                    .hasMatch())
        << lesson.state(0).toStdString();
    EXPECT_EQ(lesson.row(0).activity, lesson::MachineStatus::BrokenOff);
}
