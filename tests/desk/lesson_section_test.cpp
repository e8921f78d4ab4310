// A lesson at the desk from its opening to the archive: the desk listens
// only while the lesson is open, the lab's agents on this machine's
// loopback feed its table as the students go on, a forger is refused while
// the table goes on, and the runs received are in the archive once.
#include "archive.h"
#include "lab_config.h"
#include "lesson/lesson_archive.h"
#include "lesson_desk.h"
#include "protocol.h"
#include "results/result_file_reader.h"

#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWebSocket>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::testing;

namespace {

const QString lessonPage = QStringLiteral("Ход на урока");
constexpr int machines = 3;
constexpr int waitMs = 10000;

enum Column { Machine, Student, Number, Class, State, Used, Left, Activity, Files };

// A test of five questions whose keys are 1, 2, 3, 1, 2.
RunSetup fiveQuestions(const ScratchFolder& folder) {
    return RunSetup()
        .questionCount(5)
        .keyList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
        .in(folder);
}

// Someone who is not a machine of the lab: a hello in pc02's name signed
// with a key of its own.
bool forgerIsRefused(quint16 port) {
    QWebSocket forger;
    QByteArray challenge;
    bool closed = false;
    QObject::connect(&forger, &QWebSocket::binaryMessageReceived,
                     [&](const QByteArray& message) { challenge = message; });
    QObject::connect(&forger, &QWebSocket::disconnected, [&] { closed = true; });
    forger.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(port)));
    if (!waitFor([&] { return !challenge.isEmpty(); }, waitMs)) {
        return false;
    }
    const QByteArray nonce = lab::freshNonce();
    lab::Channel channel(QByteArray(lab::keyBytes, 'f'), lab::Direction::ToDesk,
                         lab::readChallenge(challenge).value_or(QByteArray()), nonce);
    forger.sendBinaryMessage(
        channel.seal({{QStringLiteral("t"), lab::message::hello},
                      {QStringLiteral("v"), lab::protocolVersion},
                      {QStringLiteral("machine"), QStringLiteral("pc02")},
                      {QStringLiteral("nonce"), QString::fromLatin1(nonce.toHex())}}));
    return waitFor([&] { return closed; }, waitMs);
}

QList<ResultRun> archived(const QString& archive) {
    QString error;
    const std::unique_ptr<Archive> opened =
        Archive::open(archive, &error, Archive::Opening::ExistingOnly);
    QList<ResultRun> runs;
    EXPECT_TRUE(opened && opened->runs(RunFilter{}, &runs, &error)) << error.toStdString();
    return runs;
}

} // namespace

TEST_F(DeskLesson, ALessonFromItsOpeningToTheArchive) {
    TestLab lab(machines);
    const quint16 port = freePort();
    ASSERT_TRUE(lab::writeLabKeys(file(QStringLiteral("lab-keys.toml")), lab.keys(port)).isEmpty());
    desk::lesson_settings::setPort(port);
    for (int i = 0; i < machines; ++i) {
        lab.folder(i).writeConfig(QStringLiteral("ABC.CFG"), lessonConfig());
    }
    auto window = openDesk(lessonPage);
    const auto* view = named<QTableView>(window.get(), QStringLiteral("Машините в урока"));
    const auto* status = named<QLabel>(window.get(), QStringLiteral("Състояние на урока"));
    const auto* counts = named<QLabel>(window.get(), QStringLiteral("Готови машини"));
    const auto cell = [&](int machine, Column column) {
        for (const QStringList& row : shownRows(view)) {
            if (row[Machine] == TestLab::name(machine)) {
                return row[column];
            }
        }
        return QString();
    };
    const auto waitForCell = [&](int machine, Column column, const QString& text) {
        const bool shown = waitFor([&] { return cell(machine, column) == text; }, waitMs);
        EXPECT_TRUE(shown) << TestLab::name(machine).toStdString() << ": "
                           << cell(machine, column).toStdString() << ", not " << text.toStdString();
        return shown;
    };

    // Nothing listens until the lesson is opened.
    EXPECT_FALSE(listening(port));
    EXPECT_TRUE(shownRows(view).isEmpty());
    click(named(window.get(), QStringLiteral("Отвори урока")));
    ASSERT_TRUE(waitFor(
        [&] { return status->text().startsWith(QStringLiteral("Урокът е отворен")); }, waitMs))
        << status->text().toStdString();
    EXPECT_TRUE(listening(port));
    ASSERT_EQ(shownRows(view).size(), machines);
    EXPECT_TRUE(cell(0, State).startsWith(QStringLiteral("без връзка от ")));
    for (int i = 0; i < machines; ++i) {
        startAgent(lab, i, port);
    }
    for (int i = 0; i < machines; ++i) {
        ASSERT_TRUE(waitForCell(i, State, QStringLiteral("свободна")));
    }

    // A student at pc01 from the program's start to the grade.
    TestRun first(fiveQuestions(lab.folder(0)));
    first.load();
    ASSERT_TRUE(waitForCell(0, State, QStringLiteral("регистрация")));
    first.start(QStringLiteral("Мария Иванова"), QStringLiteral(" 7"), QStringLiteral("10б"));
    ASSERT_TRUE(waitForCell(0, State, QStringLiteral("работи: въпрос 1 от 5, отговорени 0")));
    EXPECT_EQ(cell(0, Student), QStringLiteral("Мария Иванова"));
    EXPECT_EQ(cell(0, Number), QStringLiteral("7"));
    EXPECT_EQ(cell(0, Class), QStringLiteral("10б"));
    const QTime before = QTime::currentTime().addMSecs(-QTime::currentTime().msec());
    first.answer(1);
    first.tick(3);
    ASSERT_TRUE(waitForCell(0, State, QStringLiteral("работи: въпрос 1 от 5, отговорени 1")));
    ASSERT_TRUE(waitForCell(0, Used, QStringLiteral("0:03")));
    const QTime last = QTime::fromString(cell(0, Activity), QStringLiteral("HH:mm:ss"));
    EXPECT_TRUE(last.isValid() && last >= before && last <= QTime::currentTime())
        << cell(0, Activity).toStdString();

    // Another at pc02 takes the test meanwhile; a forger in its name is
    // refused, and the table goes on.
    TestRun second(fiveQuestions(lab.folder(1)));
    second.start(QStringLiteral("Петър Петров"), QStringLiteral(" 12"), QStringLiteral("10б"));
    ASSERT_TRUE(waitForCell(1, State, QStringLiteral("работи: въпрос 1 от 5, отговорени 0")));
    ASSERT_TRUE(forgerIsRefused(port));
    ASSERT_TRUE(waitFor(
        [&] { return counts->text().contains(QStringLiteral("отказани връзки: 1")); }, waitMs))
        << counts->text().toStdString();
    second.answer(2);
    ASSERT_TRUE(waitForCell(1, State, QStringLiteral("работи: въпрос 1 от 5, отговорени 1")));

    for (const int slot : {2, 3, 1, 2}) {
        first.forward();
        first.answer(slot);
    }
    first.leave();
    const ResultFileContents written = readResultFile(
        lab.folder(0).read(QStringLiteral("ABC00.CSV")), u',', QStringLiteral("ABC00.CSV"));
    ASSERT_EQ(written.runs.size(), 1);
    ASSERT_EQ(written.runs[0].percent, 100);
    ASSERT_TRUE(waitForCell(0, State, QStringLiteral("готов: 100 %, \"Отличен (6.00)\"")));
    ASSERT_TRUE(waitFor(
        [&] {
            return counts->text().startsWith(
                QStringLiteral("Готови: 1 от 3 машини · завършени опити: 1"));
        },
        waitMs))
        << counts->text().toStdString();

    // The results as a USB stick would carry them; then a student rewrites
    // the file on pc01: the desk keeps what it had, and says so.
    QTemporaryDir usb;
    ASSERT_TRUE(QDir(usb.path()).mkdir(QStringLiteral("pc01")));
    ASSERT_TRUE(QFile::copy(lab.folder(0).file(QStringLiteral("ABC00.CSV")),
                            usb.filePath(QStringLiteral("pc01/ABC00.CSV"))));
    lab.folder(0).write(QStringLiteral("ABC00.CSV"), "forged\r\n");
    ASSERT_TRUE(waitForCell(0, Files, QStringLiteral("не съвпада с полученото: ABC00.CSV")));

    // pc03's link goes.
    agents.erase(2);
    ASSERT_TRUE(waitFor([&] { return cell(2, State).startsWith(QStringLiteral("без връзка от ")); },
                        waitMs));

    // Sorted by the state: a click on its title, where the machines are
    // in their runs; again, the other way.
    auto* header = view->horizontalHeader();
    const auto clickTitle = [&] {
        clickAt(header->viewport()->mapToGlobal(
            QPoint(header->sectionViewportPosition(State) + header->sectionSize(State) / 2,
                   header->height() / 2)));
    };
    const auto order = [&] {
        QStringList names;
        for (const QStringList& row : shownRows(view)) {
            names << row[Machine];
        }
        return names;
    };
    clickTitle();
    EXPECT_EQ(order(), (QStringList{QStringLiteral("pc02"), QStringLiteral("pc01"),
                                    QStringLiteral("pc03")}));
    clickTitle();
    EXPECT_EQ(order(), (QStringList{QStringLiteral("pc03"), QStringLiteral("pc01"),
                                    QStringLiteral("pc02")}));

    // Closed while pc02 still works: asked first; then nothing listens.
    // The archive named cannot be made: the runs wait at the desk, and go
    // in once the teacher names one that can.
    const QString archive = file(QStringLiteral("archive.sqlite"));
    lab.folder(2).write(QStringLiteral("not-a-folder"), "x");
    desk::lesson_settings::setArchiveFile(
        lab.folder(2).file(QStringLiteral("not-a-folder/archive.sqlite")));
    QString asked;
    whenABoxIsUp([&](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(message, nullptr);
        asked = message->text();
        clickAt(onScreen(message->button(QMessageBox::Yes)));
    });
    click(named(window.get(), QStringLiteral("Затвори урока")));
    EXPECT_EQ(asked, QStringLiteral("Тестът още тече на 1 машини."));
    ASSERT_TRUE(waitFor(
        [&] { return status->text().startsWith(QStringLiteral("Опитите на урока не са внесени")); },
        waitMs))
        << status->text().toStdString();
    EXPECT_FALSE(listening(port));
    clickTab(window.get(), QStringLiteral("Кабинет и настройки"));
    auto* archive_line = named<QLineEdit>(window.get(), QStringLiteral("Архив на резултатите"));
    typeInto(archive_line, archive);
    QTest::keyClick(archive_line, Qt::Key_Return);
    clickTab(window.get(), lessonPage);
    auto* import =
        named<QPushButton>(window.get(), QStringLiteral("Внеси опитите на урока в архива"));
    click(import);
    ASSERT_TRUE(waitFor(
        [&] { return status->text().startsWith(QStringLiteral("Опитите на урока са в архива")); },
        waitMs))
        << status->text().toStdString();
    EXPECT_TRUE(import->isHidden()) << "nothing waits for the archive now";

    const QList<ResultRun> runs = archived(archive);
    const auto finished =
        std::count_if(runs.begin(), runs.end(), [](const ResultRun& r) { return r.has_results; });
    ASSERT_EQ(finished, 1);
    for (const ResultRun& run : runs) {
        if (run.has_results) {
            EXPECT_EQ(run.student_name.trimmed(), QStringLiteral("Мария Иванова"));
            EXPECT_EQ(run.percent, 100);
        }
    }

    // The same run carried later on a USB stick is the same run.
    const desk::ArchiveImport again = desk::importIntoArchive(archive, usb.path());
    EXPECT_TRUE(again.ok) << again.problems.join(u'\n').toStdString();
    EXPECT_EQ(again.added, 0);
    EXPECT_GE(again.known, 1);
    EXPECT_EQ(archived(archive).size(), runs.size());
}
