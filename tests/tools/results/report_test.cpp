// The report over the lab's runs: the numbers worked out by hand, the files,
// the page in a real browser; the export and the command line.
#include "importer.h"
#include "platform/windows1251.h"
#include "report.h"
#include "tool.h"

#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vedalin;
using namespace vedalin::testing;

namespace {

// An archive with the lab's files, in a folder of its own.
class LabArchive {
public:
    LabArchive() {
        const ToolResult imported = runTool({QStringLiteral("import"), QStringLiteral("--db"), db(),
                                             fixturePath(QStringLiteral("lab"))});
        EXPECT_EQ(imported.code, 3) << imported.err.toStdString();
    }
    QString db() const { return dir.filePath(QStringLiteral("archive.sqlite")); }
    QString out() const { return dir.filePath(QStringLiteral("report")); }

    QTemporaryDir dir;
};

QString cellText(QString html) {
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return html.trimmed();
}

// The cells of every row of the table of the given class.
QList<QStringList> tableRows(const QString& page, const QString& table_class) {
    const qsizetype start = page.indexOf(QStringLiteral("<table class=\"%1\">").arg(table_class));
    const qsizetype end = page.indexOf(QStringLiteral("</table>"), start);
    EXPECT_GE(start, 0) << table_class.toStdString();
    const QString table = page.mid(start, end - start);
    QList<QStringList> rows;
    static const QRegularExpression row(QStringLiteral("<tr([^>]*)>(.*?)</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"));
    for (auto r = row.globalMatch(table); r.hasNext();) {
        const QRegularExpressionMatch m = r.next();
        QStringList cells;
        for (auto c = cell.globalMatch(m.captured(2)); c.hasNext();) {
            cells << cellText(c.next().captured(1));
        }
        if (!cells.isEmpty()) {
            cells.prepend(m.captured(1).trimmed()); // the row's attributes
            rows << cells;
        }
    }
    return rows;
}

} // namespace

// The lab's seven runs with results that were not broken off, right (1) or
// not (0), as the archive has them (Даниела's fourth line was cut, Живко's
// third damaged):
//
//            Q1 Q2 Q3 Q4  score
//   Ана       1  0  1  1    3
//   Борис     1  0  1  1    3
//   Вера      1  0  1  0    2
//   Живко     1  1  -  0    2
//   Даниела   1  0  0  -    1
//   Елена     0  1  0  0    1
//   Здравко   0  1  0  0    1
//
// Q3, six students: x = 1 1 1 0 0 0 (mean 0.5), rest = 2 2 1 1 1 1 (mean
// 4/3); sum of products 1, of squares 1.5 and 4/3: r = 1 / sqrt(2) = 0.71.
// Groups of round(0.27 * 6) = 2: Ана and Борис (2 of 2 right), Елена and
// Здравко (0): 1.00. Q1, seven students, groups of 2: Ана and Борис right;
// the weakest score 1 is shared by three of whom one is right, so 2/3 of a
// right answer in two places: 1 - 1/3 = 0.67. Q2 is the misleading one: the
// weak students get it right, r = -0.81.
TEST(Report, ItemAnalysisOfTheLab) {
    LabArchive lab;
    const QList<ResultRun> runs = archiveRuns(lab.db());
    QStringList files;
    QString error;
    ASSERT_TRUE(writeReport(runs, {}, lab.out(), &files, &error)) << error.toStdString();
    const QString page =
        QString::fromUtf8(readFile(QDir(lab.out()).filePath(QStringLiteral("report.html"))));

    const QList<QStringList> items = tableRows(page, QStringLiteral("items"));
    // Attributes, question, key, students, facility, r, 27 %, options 1..3,
    // none, seconds, hint, explanation, note.
    const QList<QStringList> expected{
        {QString(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("7"),
         QStringLiteral("0,71"), QStringLiteral("0,14"), QStringLiteral("0,67"),
         QStringLiteral("5 (71 %)"), QStringLiteral("1 (14 %)"), QStringLiteral("1 (14 %)"),
         QStringLiteral("0 (0 %)"), QStringLiteral("30,7"), QStringLiteral("0 %"),
         QStringLiteral("0 %"), QString()},
        {QStringLiteral("class=\"doubtful\""), QStringLiteral("2"), QStringLiteral("2"),
         QStringLiteral("7"), QStringLiteral("0,43"), QStringLiteral("-0,81"),
         QStringLiteral("-0,67"), QStringLiteral("3 (43 %)"), QStringLiteral("3 (43 %)"),
         QStringLiteral("1 (14 %)"), QStringLiteral("0 (0 %)"), QStringLiteral("45,0"),
         QStringLiteral("29 %"), QStringLiteral("0 %"), QStringLiteral("съмнителен")},
        {QString(), QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("6"),
         QStringLiteral("0,50"), QStringLiteral("0,71"), QStringLiteral("1,00"),
         QStringLiteral("1 (17 %)"), QStringLiteral("1 (17 %)"), QStringLiteral("3 (50 %)"),
         QStringLiteral("1 (17 %)"), QStringLiteral("38,3"), QStringLiteral("0 %"),
         QStringLiteral("33 %"), QString()},
        {QString(), QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("6"),
         QStringLiteral("0,33"), QStringLiteral("0,50"), QStringLiteral("1,00"),
         QStringLiteral("2 (33 %)"), QStringLiteral("2 (33 %)"), QStringLiteral("1 (17 %)"),
         QStringLiteral("1 (17 %)"), QStringLiteral("35,0"), QStringLiteral("0 %"),
         QStringLiteral("0 %"), QString()},
    };
    EXPECT_EQ(items, expected);

    const QList<QStringList> students = tableRows(page, QStringLiteral("students"));
    ASSERT_EQ(students.size(), 9);
    const auto row = [&](const QString& name) {
        for (const QStringList& r : students) {
            if (r.value(1) == name) {
                return r;
            }
        }
        ADD_FAILURE() << name.toStdString();
        return QStringList();
    };
    // Name, number, class, date, time, percentage, grade, time spent, hints,
    // explanations, help material.
    EXPECT_EQ(
        row(QStringLiteral("Елена Русева")).mid(1),
        (QStringList{QStringLiteral("Елена Русева"), QStringLiteral("3"), QStringLiteral("10б"),
                     QStringLiteral("11.03.2026"), QStringLiteral("10:03"), QStringLiteral("25 %"),
                     QStringLiteral("Слаб (2.00)"), QStringLiteral("3:45"), QStringLiteral("1"),
                     QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(row(QStringLiteral("Георги Колев")).value(7),
              QStringLiteral("без резултат (прекъснат)"));
    EXPECT_EQ(row(QStringLiteral("Иван Николов")).value(7), QStringLiteral("прекъснат"));
    EXPECT_EQ(row(QStringLiteral("Здравко Тодоров")).value(4), QStringLiteral("—"));

    const QList<GradeBar> bars = gradeBars(runs);
    ASSERT_EQ(bars.size(), 4);
    const QStringList grades{QStringLiteral("Слаб (2.00)"), QStringLiteral("Добър (4.00)"),
                             QStringLiteral("Много добър (5.00)"), QStringLiteral("прекъснат")};
    const QList<int> counts{3, 1, 3, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bars[i].grade, grades[i]);
        EXPECT_EQ(bars[i].count, counts[i]);
    }

    // One page with everything in it, and each plot beside it.
    EXPECT_EQ(page.count(QStringLiteral("<svg")), 2);
    for (const QString& outside :
         {QStringLiteral("src="), QStringLiteral("<link"), QStringLiteral("url("),
          QStringLiteral("<script"), QStringLiteral("@import")}) {
        EXPECT_FALSE(page.contains(outside)) << outside.toStdString();
    }
    const QDir out(lab.out());
    EXPECT_EQ(files, (QStringList{out.filePath(QStringLiteral("report.html")),
                                  out.filePath(QStringLiteral("ABC-grades.svg")),
                                  out.filePath(QStringLiteral("ABC-grades.png")),
                                  out.filePath(QStringLiteral("ABC-items.svg")),
                                  out.filePath(QStringLiteral("ABC-items.png"))}));
    const QImage grades_png(out.filePath(QStringLiteral("ABC-grades.png")));
    ASSERT_FALSE(grades_png.isNull());
    EXPECT_EQ(grades_png.size(), QSize(2 * 520, 2 * 320));
    EXPECT_TRUE(readFile(out.filePath(QStringLiteral("ABC-items.svg"))).contains("Въпроси"));
}

TEST(Report, TheCommandLineChoosesRuns) {
    LabArchive lab;
    const auto report = [&](QStringList choice) {
        const ToolResult r = runTool(QStringList{QStringLiteral("report"), QStringLiteral("--db"),
                                                 lab.db(), QStringLiteral("--out"), lab.out()} +
                                     choice);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return r.out;
    };
    const QString page = QDir(lab.out()).filePath(QStringLiteral("report.html"));
    EXPECT_EQ(report({}), QStringLiteral("Справка за 9 работи: %1\n").arg(page));
    EXPECT_TRUE(report({QStringLiteral("--class"), QStringLiteral("10а")})
                    .startsWith(QStringLiteral("Справка за 5 работи")));
    EXPECT_TRUE(readFile(page).contains("клас 10а; 5 работи"));
    // The run without a header has no date and is left out by dates.
    EXPECT_TRUE(report({QStringLiteral("--from"), QStringLiteral("2026-03-11")})
                    .startsWith(QStringLiteral("Справка за 3 работи")));
    EXPECT_TRUE(report({QStringLiteral("--from"), QStringLiteral("10.03.2026"),
                        QStringLiteral("--to"), QStringLiteral("2026-03-10")})
                    .startsWith(QStringLiteral("Справка за 5 работи")));
    // The run without a header is named as left out by the dates.
    const ToolResult dated =
        runTool({QStringLiteral("export"), QStringLiteral("--db"), lab.db(), QStringLiteral("--to"),
                 QStringLiteral("2026-03-11"), QStringLiteral("--csv"),
                 lab.dir.filePath(QStringLiteral("dated.csv"))});
    EXPECT_EQ(dated.code, 0);
    EXPECT_TRUE(dated.err.startsWith(QStringLiteral("Бележка: 1 работи без дата")))
        << dated.err.toStdString();

    // Capitals or not, in Cyrillic as in Latin; the blank of a class chosen
    // from its list does not count.
    EXPECT_TRUE(report({QStringLiteral("--test"), QStringLiteral("abc"), QStringLiteral("--class"),
                        QStringLiteral(" 10Б")})
                    .startsWith(QStringLiteral("Справка за 4 работи")));

    // A selection that takes nothing says so, and what there is.
    QFile::remove(page);
    const ToolResult none = runTool({QStringLiteral("report"), QStringLiteral("--db"), lab.db(),
                                     QStringLiteral("--test"), QStringLiteral("XYZ"),
                                     QStringLiteral("--out"), lab.out()});
    EXPECT_EQ(none.code, 4);
    // (The report's fonts may add notices of their own.)
    EXPECT_TRUE(none.err.endsWith(
        QStringLiteral("Изборът не обхваща нито една работа. В архива има:\n"
                       "  тест ABC, клас 10а: 5 работи, 10.03.2026 – 10.03.2026\n"
                       "  тест ABC, клас 10б: 4 работи, 11.03.2026 – 11.03.2026\n")))
        << none.err.toStdString();
    EXPECT_FALSE(QFile::exists(page));
    const ToolResult export_none =
        runTool({QStringLiteral("export"), QStringLiteral("--db"), lab.db(),
                 QStringLiteral("--class"), QStringLiteral("10в"), QStringLiteral("--csv"),
                 lab.dir.filePath(QStringLiteral("none.csv"))});
    EXPECT_EQ(export_none.code, 4);
    EXPECT_TRUE(export_none.err.startsWith(QStringLiteral("Изборът не обхваща нито една работа")));
    EXPECT_FALSE(QFile::exists(lab.dir.filePath(QStringLiteral("none.csv"))));

    // Dates the wrong way round; a mistyped archive is not made.
    const ToolResult backwards =
        runTool({QStringLiteral("report"), QStringLiteral("--db"), lab.db(),
                 QStringLiteral("--from"), QStringLiteral("2026-03-11"), QStringLiteral("--to"),
                 QStringLiteral("10.03.2026"), QStringLiteral("--out"), lab.out()});
    EXPECT_EQ(backwards.code, 2);
    EXPECT_TRUE(backwards.err.contains(QStringLiteral("--from 11.03.2026 е след --to 10.03.2026")))
        << backwards.err.toStdString();
    const QString mistyped = lab.dir.filePath(QStringLiteral("archve.sqlite"));
    for (const QStringList& command :
         {QStringList{QStringLiteral("report"), QStringLiteral("--out"), lab.out()},
          QStringList{QStringLiteral("export"), QStringLiteral("--csv"),
                      lab.dir.filePath(QStringLiteral("x.csv"))}}) {
        const ToolResult r = runTool(command + QStringList{QStringLiteral("--db"), mistyped});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("няма такъв архив"))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(mistyped));
    }

    const ToolResult bad_date = runTool({QStringLiteral("report"), QStringLiteral("--db"), lab.db(),
                                         QStringLiteral("--from"), QStringLiteral("11/03/2026"),
                                         QStringLiteral("--out"), lab.out()});
    EXPECT_EQ(bad_date.code, 2);
    EXPECT_TRUE(bad_date.err.contains(QStringLiteral("неразбираема дата")))
        << bad_date.err.toStdString();

    struct Wrong {
        QStringList args;
        const char* says;
    };
    for (const Wrong& w : std::vector<Wrong>{
             {{QStringLiteral("report"), QStringLiteral("--db"), lab.db()},
              "посочете папка с --out"},
             {{QStringLiteral("import"), QStringLiteral("--csv"), QStringLiteral("x"), lab.db()},
              "import не приема --csv"},
             {{QStringLiteral("frobnicate")}, "непозната команда"},
             {{QStringLiteral("import"), QStringLiteral("--colour")}, "непозната опция"},
             {{QStringLiteral("recover")}, "посочете една папка"},
         }) {
        const ToolResult r = runTool(w.args);
        EXPECT_EQ(r.code, 2) << w.says;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(w.says))) << r.err.toStdString();
    }
    const ToolResult help = runTool({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Употреба: vedalin-results КОМАНДА")));
}

TEST(Report, ExportForASpreadsheet) {
    LabArchive lab;
    // A grade text with a comma in it, from a tab-separated file.
    const QString txt = lab.dir.filePath(QStringLiteral("ABC00.TXT"));
    QFile file(txt);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes = readFile(fixturePath(QStringLiteral("lab/pc03/home/ABC00.CSV")));
    bytes.replace(',', '\t').replace("10:03:30", "11:00:00");
    file.write(bytes.replace(toWindows1251Lossy(QStringLiteral("Слаб (2.00)")),
                             toWindows1251Lossy(QStringLiteral("Слаб (2,00)"))));
    file.close();
    ASSERT_EQ(runTool({QStringLiteral("import"), QStringLiteral("--db"), lab.db(), txt}).code, 0);

    const QString csv = lab.dir.filePath(QStringLiteral("runs.csv"));
    const ToolResult r =
        runTool({QStringLiteral("export"), QStringLiteral("--db"), lab.db(),
                 QStringLiteral("--class"), QStringLiteral("10б"), QStringLiteral("--csv"), csv});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QByteArray data = readFile(csv);
    ASSERT_TRUE(data.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(data.mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 1 + 5 + 1); // titles, five runs of 10б, the end
    EXPECT_EQ(lines[0],
              QStringLiteral("тест,клас,№ в клас,име,дата,час,вид пермутация,състояние,процент,"
                             "оценка,въпроси,верни,време [s],подсказки,обяснения,източник"));
    EXPECT_TRUE(lines.last().isEmpty());
    const auto line = [&](const QString& start) {
        for (const QString& l : lines) {
            if (l.startsWith(start)) {
                return l;
            }
        }
        return QString();
    };
    EXPECT_TRUE(line(QStringLiteral("ABC,10б,3,Елена Русева,2026-03-11,10:03:30,321,завършен,25,"
                                    "Слаб (2.00),4,1,225,1,0,"))
                    .endsWith(QStringLiteral("/pc03/home/ABC00.CSV:1")));
    EXPECT_TRUE(line(QStringLiteral("ABC,10б,3,Елена Русева,2026-03-11,11:00:00,321,завършен,25,"
                                    "\"Слаб (2,00)\",4,1,225,1,0,"))
                    .endsWith(QStringLiteral("ABC00.TXT:1")));
    EXPECT_EQ(
        line(QStringLiteral("ABC,10б,1,Георги Колев")),
        QStringLiteral("ABC,10б,1,Георги Колев,2026-03-11,10:02:11,213,без резултат,,,,,,,,") +
            fixturePath(QStringLiteral("lab/pc02/TEST/ABC00.TXT:7")));
}

// The page as a person sees it: a real browser, no network.
TEST(Report, ShowsInAHeadlessBrowser) {
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty()) {
        GTEST_SKIP() << "chromium is not installed (Debian package chromium): the report is not "
                        "opened in a browser";
    }
    LabArchive lab;
    ASSERT_EQ(runTool({QStringLiteral("report"), QStringLiteral("--db"), lab.db(),
                       QStringLiteral("--out"), lab.out()})
                  .code,
              0);
    const QString page = QDir(lab.out()).filePath(QStringLiteral("report.html"));
    const QString shot = lab.dir.filePath(QStringLiteral("report.png"));
    const auto browse = [&](const QStringList& what) {
        QTemporaryDir profile;
        QStringList args{QStringLiteral("--headless"),
                         QStringLiteral("--disable-gpu"),
                         QStringLiteral("--no-first-run"),
                         QStringLiteral("--disable-background-networking"),
                         QStringLiteral("--disable-component-update"),
                         QStringLiteral("--disable-sync"),
                         QStringLiteral("--user-data-dir=") + profile.path(),
                         QStringLiteral("--window-size=1280,1600")};
        if (geteuid() == 0) {
            args << QStringLiteral("--no-sandbox");
        }
        QProcess browser;
        browser.start(chromium, args + what + QStringList{QUrl::fromLocalFile(page).toString()});
        EXPECT_TRUE(browser.waitForFinished(60000));
        return QString::fromUtf8(browser.readAllStandardOutput());
    };
    const QString dom = browse({QStringLiteral("--dump-dom")});
    // The browser built the page: both plots and the doubtful question.
    EXPECT_EQ(dom.count(QStringLiteral("<svg")), 2) << dom.left(400).toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral("<tr class=\"doubtful\">")));
    EXPECT_TRUE(dom.contains(QStringLiteral("Много добър (5.00)")));
    browse({QStringLiteral("--screenshot=") + shot});
    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << "no screenshot";
    EXPECT_EQ(image.size(), QSize(1280, 1600));
    // The histogram's blue bars are on the screen.
    int blue = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            blue += image.pixel(x, y) == qRgb(0x3b, 0x6f, 0xb6) ? 1 : 0;
        }
    }
    EXPECT_GT(blue, 500);
}

// Texts from the lab's files go into the export as the program's result
// files hold them: one a spreadsheet would run as a formula (=, +, -, @, a
// tab or a CR first) begins with an apostrophe. A number and a class chosen
// from their lists lose their leading blank.
TEST(Report, TheExportRunsNoFormula) {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("archive.sqlite"));
    ASSERT_EQ(runTool({QStringLiteral("import"), QStringLiteral("--db"), db,
                       fixturePath(QStringLiteral("formulas/ABC00.CSV"))})
                  .code,
              0);
    const QString csv = dir.filePath(QStringLiteral("runs.csv"));
    const ToolResult r = runTool(
        {QStringLiteral("export"), QStringLiteral("--db"), db, QStringLiteral("--csv"), csv});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QString table = QString::fromUtf8(readFile(csv).mid(3));
    const QString source = fixturePath(QStringLiteral("formulas/ABC00.CSV"));
    for (const QString& line : {
             QStringLiteral("\r\nABC,'@SUM(1),'-4,'=2+3,2026-03-13,11:00:00,123,завършен,50,'+7,"
                            "2,1,20,0,0,%1:1\r\n")
                 .arg(source),
             QStringLiteral("\r\nABC,10в,5,\"'\r=5\",2026-03-13,11:05:00,123,завършен,50,"
                            "Добър (4.00),2,1,20,0,0,%1:5\r\n")
                 .arg(source),
             QStringLiteral("\r\nABC,10в,6,'\t=6,2026-03-13,11:10:00,123,завършен,50,"
                            "Добър (4.00),2,1,20,0,0,%1:9\r\n")
                 .arg(source),
         }) {
        EXPECT_TRUE(table.contains(line)) << line.toStdString() << "\n" << table.toStdString();
    }
}
