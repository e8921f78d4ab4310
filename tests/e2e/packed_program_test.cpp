// A teacher's own test on the real program: a question bank imported and
// packed by the tools, the packed program taken with the keyboard on a
// 1024 x 768 screen under openbox, its result file; a damaged pack refused
// in its box; and the lab screen that vedalin-pack --check measures against,
// as the real window has it.
#include "base/version.h"
#include "config/config_writer.h"
#include "content/header.h"
#include "content/program_pack.h"
#include "content_checks.h"
#include "lab_run.h"
#include "platform/windows1251.h"
#include "program_run.h"
#include "results/result_lines.h"
#include "scratch_folder.h"
#include "text_reader.h"
#include "x_server.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::e2e;
using namespace Qt::Literals::StringLiterals;

namespace {

using LabFolder = vedalin::testing::ScratchFolder;
const QSize labScreen(labScreenWidth, labScreenHeight);

struct ToolRun {
    int exit_code = -1;
    QString err;
};

ToolRun runTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    const bool ended = process.waitForFinished(60000);
    EXPECT_TRUE(ended) << tool.toStdString();
    return {ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// Done, or done with questions left out or warnings to look at.
bool done(const ToolRun& run) {
    return run.exit_code == 0 || run.exit_code == 3;
}

// A test folder packed into a copy of the program; what the copy carries.
struct Packed {
    Packed(const QString& folder, const QString& program_path) : program(program_path) {
        const ToolRun pack = runTool(QStringLiteral(VEDALIN_PACK_TOOL), {folder, u"-o"_s, program});
        EXPECT_TRUE(done(pack)) << pack.err.toStdString();
        PackReading reading = readProgramPack(program);
        EXPECT_EQ(reading.state, PackReading::State::Packed);
        content = reading.content.value_or(TestContent());
    }
    QString code() const { return testCodeOf(content); }
    int questions() const { return content.itemCount(Family::Otgowori, AnswerKeyList) - 1; }
    int key(int q) const { return content.item(Family::Otgowori, 0, q).toInt(); }
    int options() const { return clampedOptionCount(headerItem(content, HeaderOptions)); }

    QString program;
    TestContent content;
};

// A lab folder with a configuration for the packed test: results appended
// to the file, questions and answers in the authored order, registration
// required, the usual grade scale.
void writeLabConfig(const LabFolder& lab, const QString& code) {
    using enum Setting;
    ConfigSource source;
    source.test_code = code;
    source.version = programVersion;
    // Help on: the results are appended (off, the run's file replaces the
    // one before it).
    source.settings = {{MaySkip, 1}, {RegistrationRequired, 1}, {ResultFile, 1}, {Help, 1}};
    source.grades = {{50, u"Среден (3.00)"_s},
                     {65, u"Добър (4.00)"_s},
                     {80, u"Много добър (5.00)"_s},
                     {90, u"Отличен (6.00)"_s}};
    lab.writeConfig(code + u".CFG"_s, source);
}

// A picture of that size framed by a line of pure red one pixel wide, the
// rest blue: the screenshot shows whether all four sides are in view.
constexpr Rgb frameRed{255, 0, 0};
void writeFramedPicture(const QString& path, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 60, 200));
    for (int x = 0; x < width; ++x) {
        image.setPixelColor(x, 0, Qt::red);
        image.setPixelColor(x, height - 1, Qt::red);
    }
    for (int y = 0; y < height; ++y) {
        image.setPixelColor(0, y, Qt::red);
        image.setPixelColor(width - 1, y, Qt::red);
    }
    ASSERT_TRUE(image.save(path, "PNG"));
}

// The fixture folder of the packer's tests with the given title picture.
QString testWithTitlePicture(const QTemporaryDir& dir, int width, int height) {
    const QString folder = dir.filePath(u"PROBA-%1x%2"_s.arg(width).arg(height));
    const QString fixture = QStringLiteral(VEDALIN_FIXTURES "/pack/PROBA");
    EXPECT_TRUE(QDir().mkpath(folder + u"/pictures"_s));
    for (const QString& name : QDir(fixture + u"/pictures"_s).entryList(QDir::Files)) {
        QFile::copy(fixture + u"/pictures/"_s + name, folder + u"/pictures/"_s + name);
    }
    writeFramedPicture(folder + u"/pictures/title.png"_s, width, height);
    QFile source(fixture + u"/PROBA.toml"_s);
    EXPECT_TRUE(source.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(source.readAll());
    text.replace(u"question_flags = [\"0\","_s,
                 u"title = \"pictures/title.png\"\nquestion_flags = [\"1\","_s);
    QFile variant(folder + u"/PROBA.toml"_s);
    EXPECT_TRUE(variant.open(QIODevice::WriteOnly));
    variant.write(text.toUtf8());
    return folder;
}

class PackedProgram : public OnAnXServer {
protected:
    PackedProgram() : OnAnXServer(labScreen) {}
    void SetUp() override {
        OnAnXServer::SetUp();
        if (!IsSkipped()) {
            ASSERT_TRUE(x.startWindowManager()) << "openbox does not manage the screen";
        }
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(PackedProgram, AnImportedBankTakenByKeyboardEndsInItsResultFile) {
    // The teacher's way: the GIFT bank imported under a code of its own,
    // checked and packed.
    const QString folder = dir.filePath(u"matematika"_s);
    const ToolRun imported = runTool(QStringLiteral(VEDALIN_IMPORT_TOOL),
                                     {QStringLiteral(VEDALIN_FIXTURES "/import/bank.gift"), u"-o"_s,
                                      folder, u"--code"_s, u"МАТ5"_s});
    ASSERT_TRUE(done(imported)) << imported.err.toStdString();
    const ToolRun checked = runTool(QStringLiteral(VEDALIN_PACK_TOOL), {u"--check"_s, folder});
    ASSERT_EQ(checked.exit_code, 0) << checked.err.toStdString();
    const Packed packed(folder, dir.filePath(u"matematika-program"_s));
    ASSERT_EQ(packed.code(), u"МАТ5"_s);
    ASSERT_EQ(packed.questions(), 7);
    ASSERT_EQ(packed.options(), 4);
    LabFolder lab;
    writeLabConfig(lab, packed.code());

    ProgramRun program(x, lab.path(), packed.program);
    ASSERT_TRUE(program.started());
    const QString caption = headerItem(packed.content, HeaderTitle) + u"Версия "_s + programVersion;
    const std::optional<WindowId> window = x.waitForWindow(caption);
    ASSERT_TRUE(window) << "no window captioned " << caption.toStdString();

    // Registered by keyboard, as a student does.
    ASSERT_TRUE(x.waitForFocus(*window));
    typeRegistration(x, u"Мария Петрова Илиева"_s, u"7"_s, u"11а"_s);
    const QDateTime start_sent = QDateTime::currentDateTime();
    x.keys({u"Return"_s});
    ASSERT_TRUE(x.waitForTitle(*window, headerItem(packed.content, HeaderSubject)));
    const QDateTime start_seen = QDateTime::currentDateTime();
    // The packed test's code names the run marker.
    EXPECT_TRUE(lab.exists(u"МАТ5.0AS"_s));

    // Every question answered by its digit, the right one but for the
    // third; PageDown to the next.
    QList<int> given;
    for (int q = 1; q <= packed.questions(); ++q) {
        const int answer = q == 3 ? packed.key(q) % packed.options() + 1 : packed.key(q);
        given << answer;
        x.keys({QString::number(answer)});
        if (q < packed.questions()) {
            x.keys({u"Next"_s});
        }
    }
    // Out through the menu "Изход", confirmed with "Да".
    x.keys({u"alt"_s});
    x.keys({u"Return"_s});
    const std::optional<WindowId> box = x.waitForWindow(boxTitle);
    ASSERT_TRUE(box && x.waitForFocus(*box)) << "no exit question";
    x.keys({u"alt+Cyrillic_de"_s});
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_FALSE(lab.exists(u"МАТ5.0AS"_s));

    // The result file under the packed test's code, byte for byte but for
    // what the clock decides, which must be of its form.
    const QByteArray actual = lab.read(u"МАТ500.CSV"_s);
    const QStringList lines = fromWindows1251(actual).split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 1 + 2 + packed.questions() + 1)
        << fromWindows1251(actual).toStdString();
    const QStringList header = lines[1].split(u',');
    const QString date = header.value(5);
    const QString time = header.value(7);
    const QDateTime started = QDateTime::fromString(date + u' ' + time, u"MM-dd-yyyy HH:mm:ss"_s);
    EXPECT_GE(started, start_sent.addMSecs(-start_sent.time().msec())) << time.toStdString();
    EXPECT_LE(started, start_seen) << time.toStdString();
    const QString who = u"МАТ5,11а,7,Мария Петрова Илиева,"_s;
    QString expected = columnTitleFields().join(u',') + u"\r\n"_s + who + u" Дата ,"_s + date +
                       u", Час ,"_s + time + u", Вид пермутация ,1234, Допълнителни \r\n"_s;
    // Six of seven right: 85 per cent (the whole part).
    expected += u"% успеваемост: , 85%,Словесна оценка ,Много добър (5.00), Въпрос , Отговор , "
                "Валидност ,Тежест , Секунди ,Опити, указания\r\n"_s;
    const QRegularExpression seconds_form(u"^ \\d+$"_s);
    for (int q = 1; q <= packed.questions(); ++q) {
        const QString seconds = lines.value(2 + q).split(u',').value(8);
        EXPECT_TRUE(seconds_form.match(seconds).hasMatch()) << seconds.toStdString();
        expected += who + u" %1, %2,%3_ %4, 1,%5, 1,_00000\r\n"_s.arg(q)
                              .arg(given[q - 1])
                              .arg(given[q - 1] == packed.key(q) ? u" 1"_s : u"-1"_s)
                              .arg(packed.key(q))
                              .arg(seconds);
    }
    EXPECT_TRUE(actual == toWindows1251Lossy(expected))
        << "the result file:\n"
        << fromWindows1251(actual).toStdString() << "\nwhere this was expected:\n"
        << expected.toStdString();
}

TEST_F(PackedProgram, ACutOrAlteredPackIsRefusedInItsBox) {
    const Packed packed(QStringLiteral(VEDALIN_FIXTURES "/pack/PROBA"), dir.filePath(u"proba"_s));
    QFile whole_file(packed.program);
    ASSERT_TRUE(whole_file.open(QIODevice::ReadOnly));
    const QByteArray whole = whole_file.readAll();
    QByteArray altered = whole;
    altered[whole.size() - packTrailerSize - 10] ^= 0x01;
    LabFolder lab;
    writeLabConfig(lab, packed.code());
    // The box read by the text reader: its reason and its button.
    const struct {
        const char* what;
        QByteArray file;
        QStringList words;
    } cases[] = {{"cut", whole.left(whole.size() - 1000), {u"непълен"_s, u"Добре"_s}},
                 {"altered", altered, {u"Тестът"_s, u"файла"_s, u"Добре"_s}}};
    for (const auto& c : cases) {
        const QString damaged = dir.filePath(QString::fromUtf8(c.what));
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        ProgramRun program(x, lab.path(), damaged);
        ASSERT_TRUE(program.started()) << c.what;
        // The box, and nothing else: not the window of the built-in test.
        const std::optional<WindowId> box = x.waitForWindow(boxTitle);
        ASSERT_TRUE(box) << c.what << ": no box titled " << boxTitle.toStdString();
        EXPECT_EQ(x.visibleWindows(), QList<WindowId>{*box}) << c.what;
        const QList<QStringList> readings =
            readWords(x.waitForDrawn(*box, boxBackground), x.geometry(*box));
        EXPECT_TRUE(oneReadingHolds(readings, c.words))
            << c.what << ": " << (readings.isEmpty() ? "" : readings[0].join(u' ').toStdString());
        ASSERT_TRUE(x.waitForFocus(*box)) << c.what;
        x.keys({u"Return"_s});
        EXPECT_EQ(program.waitForExit(), 1) << c.what;
        EXPECT_FALSE(lab.exists(packed.code() + u".0AS"_s)) << c.what;
    }
}

TEST_F(PackedProgram, TheLabScreenIsAsTheCheckMeasuresIt) {
    // The client area the window has below openbox's title bar and its menu
    // bar: the window's colour up the left edge of the screen from its bottom
    // (the viewer keeps off that edge) and along the bottom. The title bar's
    // height depends on the machine's fonts, so the layout is checked at the
    // size the window really has.
    const auto client_area = [](const Screenshot& shot) {
        const auto background = [&](int x_at, int y) {
            return shot.pixel({x_at, y}) == windowBackground;
        };
        int client_top = labScreenHeight - 1;
        while (client_top > 0 && background(0, client_top - 1)) {
            --client_top;
        }
        int client_width = 0;
        while (client_width < labScreenWidth && background(client_width, labScreenHeight - 1)) {
            ++client_width;
        }
        return QSize(client_width, labScreenHeight - client_top);
    };
    const auto shown = [&](int width, int height) {
        const Packed packed(testWithTitlePicture(dir, width, height),
                            dir.filePath(u"proba-%1x%2"_s.arg(width).arg(height)));
        LabFolder lab;
        writeLabConfig(lab, packed.code());
        ProgramRun program(x, lab.path(), packed.program);
        EXPECT_TRUE(program.started());
        const QString caption =
            headerItem(packed.content, HeaderTitle) + u"Версия "_s + programVersion;
        const std::optional<WindowId> window = x.waitForWindow(caption);
        EXPECT_TRUE(window) << "no window captioned " << caption.toStdString();
        EXPECT_TRUE(window && x.waitForFocus(*window));
        // The window as it is first drawn, the title picture in it.
        const Screenshot shot = x.waitForDrawn(window.value_or(0), windowBackground);
        EXPECT_FALSE(shot.isNull());
        return shot;
    };

    // The title picture shows at start-up. One exactly as large as the part
    // of the viewer the layout gives the whole picture is seen with all four
    // sides; one a pixel wider or taller is not.
    const QSize client = client_area(shown(40, 30));
    // Within a few pixels of what --check takes for the lab screen.
    EXPECT_LE(std::abs(client.width() - labClientWidth), 4) << client.width();
    EXPECT_LE(std::abs(client.height() - labClientHeight), 8) << client.height();
    const PictureRoom room = labPictureRoom(labScreenLayout(3, client.width(), client.height()));
    const struct {
        int width;
        int height;
        bool whole;
    } cases[] = {{room.width, room.height, true},
                 {room.width + 1, room.height, false},
                 {room.width, room.height + 1, false}};
    for (const auto& c : cases) {
        const Screenshot shot = shown(c.width, c.height);
        EXPECT_EQ(client_area(shot), client);

        // The picture drawn beside the scroll bars reaches furthest right and
        // down; where it ends, its frame shows all four sides or is cut.
        const QRect drawn = shot.regionOf(frameRed);
        ASSERT_FALSE(drawn.isEmpty()) << c.width << "x" << c.height;
        const QRect frame(drawn.right() - c.width + 1, drawn.bottom() - c.height + 1, c.width,
                          c.height);
        const auto red = [&](int x_at, int y) { return shot.pixel({x_at, y}) == frameRed; };
        bool whole = true;
        for (int y = frame.top(); y <= frame.bottom(); ++y) {
            whole = whole && red(frame.left(), y) && red(frame.right(), y);
        }
        for (int x_at = frame.left(); x_at <= frame.right(); ++x_at) {
            whole = whole && red(x_at, frame.top()) && red(x_at, frame.bottom());
        }
        EXPECT_EQ(whole, c.whole) << c.width << "x" << c.height << " drawn up to " << drawn.right()
                                  << "," << drawn.bottom() << " in a client area of "
                                  << client.width() << "x" << client.height();
    }
}
