// The report over the lab's runs: the numbers worked out by hand, the files,
// the page in a real browser; the export and the command line.
#include "display_text.h"
#include "importer.h"
#include "platform/windows1251.h"
#include "report.h"
#include "tool.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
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

// The names of the header cells of the first row of the table of the class.
QStringList tableHeads(const QString& page, const QString& table_class) {
    const qsizetype start = page.indexOf(QStringLiteral("<table class=\"%1\">").arg(table_class));
    const QString row = page.mid(start, page.indexOf(QStringLiteral("</tr>"), start) - start);
    QStringList heads;
    static const QRegularExpression head(QStringLiteral("<th>(.*?)</th>"));
    for (auto h = head.globalMatch(row); h.hasNext();) {
        heads << cellText(h.next().captured(1));
    }
    return heads;
}

// The page's part of one test: from its heading to the next.
QString testSection(const QString& page, const QString& code) {
    const qsizetype start = page.indexOf(QStringLiteral("<h2>Тест %1</h2>").arg(code));
    EXPECT_GE(start, 0) << code.toStdString();
    const qsizetype end = page.indexOf(QStringLiteral("<h2>"), start + 1);
    return page.mid(start, end < 0 ? -1 : end - start);
}

// Whether the bytes are well-formed XML; the texts of the elements of that
// name go into texts.
QString xmlProblem(const QByteArray& xml, const QString& element = QString(),
                   QStringList* texts = nullptr) {
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (texts && reader.isStartElement() && reader.name() == element) {
            *texts << reader.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    return reader.hasError() ? reader.errorString() : QString();
}

// Each SVG the page holds.
QStringList inlineSvgs(const QString& page) {
    QStringList svgs;
    static const QRegularExpression svg(QStringLiteral("<svg.*?</svg>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    for (auto m = svg.globalMatch(page); m.hasNext();) {
        svgs << m.next().captured(0);
    }
    return svgs;
}

// The names of the elements in an HTML page.
QSet<QString> elementNames(const QString& page) {
    QSet<QString> names;
    static const QRegularExpression tag(QStringLiteral("<\\s*/?\\s*([A-Za-z][A-Za-z0-9:-]*)"));
    for (auto m = tag.globalMatch(page); m.hasNext();) {
        names.insert(m.next().captured(1).toLower());
    }
    return names;
}

// Headless chromium on a page: its standard output (with --dump-dom, the
// page as the browser built it). Empty when chromium is not installed.
QString browse(const QString& page, const QStringList& what) {
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty()) {
        return QString();
    }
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
}

bool haveChromium() {
    return !QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty();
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
//
// The figures of the whole test, from the percentages of the same seven:
// Ана, Борис, Живко 75, Вера 50 (10а); Даниела, Елена, Здравко 25 (10б).
// All: mean 350 / 7 = 50.0; deviations 25 25 25 0 -25 -25 -25, squares
// 3750 / 7 = 535.7 (divided by N), SD 23.1; median 50. KR-20 over the five
// who have every question's line (Ана, Борис, Вера, Елена, Здравко): p = .6
// .4 .6 .4, p·q .24 each, .96; totals 3 3 2 1 1 (mean 2) vary by 4 / 5 = .8:
// 4/3 · (1 - .96 / .8) = -0.27, negative, so no standard error.
// 10а: mean 68.75, deviations 6.25 6.25 6.25 -18.75, squares 468.75 / 4 =
// 117.19, SD 10.8, median 75; KR-20 over Ана, Борис, Вера: only Q4 varies
// (1 1 0, p·q 2/9), as much as the totals 3 3 2: 0.00, SEM 100 · √(2/9) /
// 4 = 11.8. 10б: all 25, SD 0, median 25; Елена and Здравко (Даниела's
// fourth line is lost) answered alike: no reliability.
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

    EXPECT_EQ(tableHeads(page, QStringLiteral("figures")),
              (QStringList{QString(), QStringLiteral("Всички"), QStringLiteral("10а"),
                           QStringLiteral("10б")}));
    const QList<QStringList> figures{
        {QString(), QStringLiteral("Ученици"), QStringLiteral("7"), QStringLiteral("4"),
         QStringLiteral("3")},
        {QString(), QStringLiteral("Среден процент"), QStringLiteral("50,0 %"),
         QStringLiteral("68,8 %"), QStringLiteral("25,0 %")},
        {QString(), QStringLiteral("Стандартно отклонение"), QStringLiteral("23,1"),
         QStringLiteral("10,8"), QStringLiteral("0,0")},
        {QString(), QStringLiteral("Медиана"), QStringLiteral("50,0 %"), QStringLiteral("75,0 %"),
         QStringLiteral("25,0 %")},
        {QString(), QStringLiteral("Надеждност (KR-20)"), QStringLiteral("-0,27 (по 5)"),
         QStringLiteral("0,00 (по 3)"), QStringLiteral("— (по 2)")},
        {QString(), QStringLiteral("Стандартна грешка на измерването"), QStringLiteral("—"),
         QStringLiteral("± 11,8"), QStringLiteral("—")},
    };
    EXPECT_EQ(tableRows(page, QStringLiteral("figures")), figures);
    // The report says which runs it took and how a question not reached
    // counts.
    EXPECT_TRUE(page.contains(QStringLiteral("В анализа: първият завършен опит на всеки ученик")));
    EXPECT_TRUE(page.contains(QStringLiteral("недостигнат въпрос: както при оценката")));
    EXPECT_TRUE(page.contains(QStringLiteral("делено на N (не на N − 1)")));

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
                     QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")}));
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
    EXPECT_EQ(page.count(QStringLiteral("<svg")), 3);
    for (const QString& outside :
         {QStringLiteral("src="), QStringLiteral("<link"), QStringLiteral("url("),
          QStringLiteral("<script"), QStringLiteral("@import")}) {
        EXPECT_FALSE(page.contains(outside)) << outside.toStdString();
    }
    const QDir out(lab.out());
    EXPECT_EQ(files, (QStringList{out.filePath(QStringLiteral("report.html")),
                                  out.filePath(QStringLiteral("ABC-scores.svg")),
                                  out.filePath(QStringLiteral("ABC-scores.png")),
                                  out.filePath(QStringLiteral("ABC-grades.svg")),
                                  out.filePath(QStringLiteral("ABC-grades.png")),
                                  out.filePath(QStringLiteral("ABC-items.svg")),
                                  out.filePath(QStringLiteral("ABC-items.png"))}));
    const QImage grades_png(out.filePath(QStringLiteral("ABC-grades.png")));
    ASSERT_FALSE(grades_png.isNull());
    EXPECT_EQ(grades_png.size(), QSize(2 * 520, 2 * 320));
    EXPECT_TRUE(readFile(out.filePath(QStringLiteral("ABC-items.svg"))).contains("Въпроси"));
    // The dashed line of the item chart says what it is.
    QStringList texts;
    EXPECT_EQ(xmlProblem(readFile(out.filePath(QStringLiteral("ABC-items.svg"))),
                         QStringLiteral("text"), &texts),
              QString());
    EXPECT_TRUE(texts.contains(QStringLiteral("r = 0,1"))) << texts.join(u'|').toStdString();
    // The score distribution: one panel for all, one per class.
    texts.clear();
    EXPECT_EQ(xmlProblem(readFile(out.filePath(QStringLiteral("ABC-scores.svg"))),
                         QStringLiteral("text"), &texts),
              QString());
    for (const QString& panel :
         {QStringLiteral("Всички (7)"), QStringLiteral("10а (4)"), QStringLiteral("10б (3)")}) {
        EXPECT_TRUE(texts.contains(panel)) << panel.toStdString();
    }
    const QImage scores_png(out.filePath(QStringLiteral("ABC-scores.png")));
    EXPECT_EQ(scores_png.size(),
              2 * scoreDistributionSize(testFigures(runs, NotReached::AsRecorded)));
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
             {{QStringLiteral("export"), QStringLiteral("--all-attempts"), QStringLiteral("--csv"),
               QStringLiteral("x")},
              "export не приема --all-attempts"},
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
    if (!haveChromium()) {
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
    const QString dom = browse(page, {QStringLiteral("--dump-dom")});
    // The browser built the page: the three plots and the doubtful question.
    EXPECT_EQ(dom.count(QStringLiteral("<svg")), 3) << dom.left(400).toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral("<tr class=\"doubtful\">")));
    EXPECT_TRUE(dom.contains(QStringLiteral("Много добър (5.00)")));
    browse(page, {QStringLiteral("--screenshot=") + shot});
    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << "no screenshot";
    EXPECT_EQ(image.size(), QSize(1280, 1600));
    // The histograms' blue bars are on the screen.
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

// A file whose every text field carries markup (the fixture's README says
// which): the report shows each as text, and every SVG is well-formed XML.
TEST(Report, StoredMarkupIsShownAsText) {
    QTemporaryDir dir;
    // The file's name is markup too: it is the runs' source.
    const QString crafted = dir.filePath(QStringLiteral("<img src=x onerror=alert(0)>.CSV"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("markup/ABC00.CSV")), crafted));
    const QString db = dir.filePath(QStringLiteral("archive.sqlite"));
    ASSERT_EQ(runTool({QStringLiteral("import"), QStringLiteral("--db"), db, crafted}).code, 0);
    const QString out = dir.filePath(QStringLiteral("report"));
    const ToolResult r = runTool(
        {QStringLiteral("report"), QStringLiteral("--db"), db, QStringLiteral("--out"), out});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString page_path = QDir(out).filePath(QStringLiteral("report.html"));
    const QString page = QString::fromUtf8(readFile(page_path));

    // No element of the files' texts became one of the page's.
    const QSet<QString> elements = elementNames(page);
    for (const QString& planted :
         {QStringLiteral("script"), QStringLiteral("iframe"), QStringLiteral("img"),
          QStringLiteral("s"), QStringLiteral("u")}) {
        EXPECT_FALSE(elements.contains(planted)) << planted.toStdString();
    }
    const QString code = QStringLiteral("<iframe src=\"x\">T</iframe>&amp;");
    const QString name = QStringLiteral("</td><script>alert(\"име\")</script>\x01Ана");
    const QString grade = QStringLiteral("</title><script>alert(3)</script>\x0b<u>Слаб</u>");
    const QList<QStringList> students = tableRows(page, QStringLiteral("students"));
    ASSERT_EQ(students.size(), 2);
    // Ана's number, the longer one, comes after Борис's " 2".
    const QStringList& first = students[1];
    EXPECT_EQ(first.value(1), displayText(name).toHtmlEscaped());
    EXPECT_EQ(first.value(2), QStringLiteral("&lt;img sr…"));
    EXPECT_EQ(first.value(3), QStringLiteral("&lt;s&gt;10а&lt;/s&gt;"));
    EXPECT_EQ(students[0].value(1), QStringLiteral("&lt;u&gt;Борис&lt;/u&gt;'&quot;&amp;lt;"));
    for (const QString& tooltip : {QStringLiteral("&lt;img src=x onerror=alert(1)&gt;"),
                                   displayText(grade).toHtmlEscaped()}) {
        EXPECT_TRUE(page.contains(QStringLiteral("title=\"%1\"").arg(tooltip)))
            << tooltip.toStdString();
    }
    EXPECT_TRUE(page.contains(QStringLiteral("/&lt;img src=x onerror=alert(0)&gt;.CSV:1\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h2>Тест ") + code.toHtmlEscaped()));

    // Each SVG, beside the page and in it, is XML whose title and texts say
    // what the files say.
    QStringList svgs = inlineSvgs(page);
    ASSERT_EQ(svgs.size(), 3);
    for (const QString& plot :
         {QStringLiteral("scores"), QStringLiteral("grades"), QStringLiteral("items")}) {
        const QString file = QDir(out).filePath(QStringLiteral("_iframe_src__x__T__iframe__amp_-") +
                                                plot + QStringLiteral(".svg"));
        const QByteArray svg = readFile(file);
        ASSERT_FALSE(svg.isEmpty()) << file.toStdString();
        QStringList titles;
        EXPECT_EQ(xmlProblem(svg, QStringLiteral("title"), &titles), QString())
            << plot.toStdString();
        ASSERT_EQ(titles.size(), 1);
        EXPECT_TRUE(titles[0].endsWith(QStringLiteral(", тест ") + code))
            << titles[0].toStdString();
        EXPECT_TRUE(QImage(file.chopped(4) + QStringLiteral(".png")).width() > 0);
    }
    for (const QString& svg : svgs) {
        EXPECT_EQ(xmlProblem(svg.toUtf8()), QString()) << svg.left(300).toStdString();
    }
    QStringList grade_labels;
    xmlProblem(svgs[1].toUtf8(), QStringLiteral("text"), &grade_labels);
    const QString shown_grade = displayText(grade);
    EXPECT_TRUE(std::any_of(grade_labels.begin(), grade_labels.end(), [&](const QString& label) {
        return label.size() > 8 && shown_grade.startsWith(label.chopped(1));
    })) << grade_labels.join(u'|').toStdString();

    // The browser shows the texts as texts and runs nothing.
    if (haveChromium()) {
        const QString dom = browse(page_path, {QStringLiteral("--dump-dom")});
        ASSERT_FALSE(dom.isEmpty());
        EXPECT_FALSE(dom.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        EXPECT_FALSE(dom.contains(QStringLiteral("<iframe"), Qt::CaseInsensitive));
        // The browser's own writing of the texts: <, > and & as entities.
        EXPECT_TRUE(dom.contains(
            QStringLiteral("<td>&lt;/td&gt;&lt;script&gt;alert(\"име\")&lt;/script&gt; Ана</td>")))
            << dom.toStdString();
        EXPECT_TRUE(dom.contains(QStringLiteral("<title>Оценки, тест &lt;iframe src=\"x\"&gt;T&lt;/"
                                                "iframe&gt;&amp;amp;</title>")));
        EXPECT_EQ(dom.count(QStringLiteral("<svg")), 3);
    }
}

// A 5,000-character name, and long texts in every column: shortened in the
// tables, the whole text in the tooltip.
TEST(Report, LongTextsAreCutShortInTables) {
    ResultRun run;
    run.key = QStringLiteral("long");
    run.test_code = QString(200, u'Т');
    run.class_name = QString(300, u'к');
    run.class_number = QString(100, u'7');
    run.student_name = QString(5000, u'Я') + u'<';
    run.has_header = true;
    run.date = QDate(2026, 3, 10);
    run.time = QTime(9, 0);
    run.option_order = QStringLiteral("12");
    run.has_results = true;
    run.percent = 50;
    run.grade = QString(1000, u'О');
    ResultAnswer a;
    a.question = 1;
    a.answer = 1;
    a.validity = 1;
    a.key = 1;
    a.weight = 1;
    a.help_flags = QStringLiteral("10001");
    run.answers << a;

    QTemporaryDir dir;
    QStringList files;
    QString error;
    ASSERT_TRUE(writeReport({run}, {}, dir.path(), &files, &error)) << error.toStdString();
    const QString page = QString::fromUtf8(readFile(files.first()));
    const QList<QStringList> students = tableRows(page, QStringLiteral("students"));
    ASSERT_EQ(students.size(), 1);
    const QStringList limits{QString(), QStringLiteral("40"), QStringLiteral("8"),
                             QStringLiteral("16")};
    for (int column = 1; column <= 3; ++column) {
        const QString& cell = students[0][column];
        EXPECT_LE(cell.size(), limits[column].toInt()) << column;
        EXPECT_TRUE(cell.endsWith(QChar(0x2026))) << column;
    }
    EXPECT_LE(students[0][7].size(), 32);
    // The whole text, escaped, in the tooltip of the cell.
    EXPECT_TRUE(
        page.contains(QStringLiteral("<span title=\"%1\">%2</span>")
                          .arg(QString(5000, u'Я') + QStringLiteral("&lt;"), students[0][1])));
    EXPECT_TRUE(page.contains(QStringLiteral("<span title=\"%1\">").arg(run.grade)));
    EXPECT_TRUE(page.contains(QStringLiteral("<h2>Тест <span title=\"%1\">").arg(run.test_code)));
    // The plots' files have names a file system takes.
    EXPECT_EQ(files.size(), 7);
    for (const QString& file : files) {
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        EXPECT_LE(QFileInfo(file).fileName().toUtf8().size(), 255);
    }
}

// A file may name any number of classes: the table has a column for each,
// the score distribution a panel for the first 23 and a line for the rest.
TEST(Report, ManyClassesKeepTheDistributionSmall) {
    QList<ResultRun> runs;
    for (int i = 0; i < 100; ++i) {
        ResultRun run;
        run.key = QString::number(i);
        run.test_code = QStringLiteral("ABC");
        run.class_name = QStringLiteral("к%1").arg(i);
        run.student_name = QStringLiteral("Ученик");
        run.has_results = true;
        run.percent = i;
        run.grade = QStringLiteral("Добър (4.00)");
        runs << run;
    }
    QTemporaryDir dir;
    QStringList files;
    QString error;
    ASSERT_TRUE(writeReport(runs, {}, dir.path(), &files, &error)) << error.toStdString();
    const QString page = QString::fromUtf8(readFile(files.first()));
    EXPECT_EQ(tableHeads(page, QStringLiteral("figures")).size(), 2 + 100);
    const QImage scores(QDir(dir.path()).filePath(QStringLiteral("ABC-scores.png")));
    EXPECT_EQ(scores.size(), 2 * QSize(3 * 300 + 24, 48 + 8 * 230 + 24));
    QStringList texts;
    EXPECT_EQ(xmlProblem(readFile(QDir(dir.path()).filePath(QStringLiteral("ABC-scores.svg"))),
                         QStringLiteral("text"), &texts),
              QString());
    EXPECT_TRUE(texts.contains(QStringLiteral("и още 77 класа — в таблицата")));
    EXPECT_TRUE(texts.contains(QStringLiteral("к22 (1)")));
    EXPECT_FALSE(texts.contains(QStringLiteral("к23 (1)")));
}

// A crafted file naming a thousand grades: the grades most runs got keep
// their bars in the scale's order, the rest share one, no run is lost.
TEST(Report, ManyGradesKeepTheGradeChartSmall) {
    QList<ResultRun> runs;
    const auto add = [&](const QString& grade, int percent) {
        ResultRun run;
        run.key = QString::number(runs.size());
        run.test_code = QStringLiteral("ABC");
        run.student_name = QStringLiteral("Ученик %1").arg(runs.size());
        run.has_results = true;
        run.percent = percent;
        run.grade = grade;
        runs << run;
    };
    for (int g = 0; g < 13; ++g) { // the real scale, twice each, the best first
        add(QStringLiteral("оценка %1").arg(12 - g), 90 - g);
        add(QStringLiteral("оценка %1").arg(12 - g), 90 - g);
    }
    for (int i = 0; i < 1000; ++i) {
        add(QStringLiteral("<x%1>").arg(i), 50);
    }
    const QList<GradeBar> bars = gradeBars(runs);
    ASSERT_EQ(bars.size(), maxGradeBars);
    for (int g = 0; g < 13; ++g) {
        EXPECT_EQ(bars[g].grade, QStringLiteral("оценка %1").arg(g));
        EXPECT_EQ(bars[g].count, 2);
    }
    EXPECT_EQ(bars.last().grade, QStringLiteral("още 1000 оценки"));
    EXPECT_EQ(bars.last().count, 1000);

    QTemporaryDir dir;
    QStringList files;
    QString error;
    ASSERT_TRUE(writeReport(runs, {}, dir.path(), &files, &error)) << error.toStdString();
    const QImage grades(QDir(dir.path()).filePath(QStringLiteral("ABC-grades.png")));
    EXPECT_LE(grades.width(), 2 * (110 * (maxGradeBars + 1) + 80));
}

// Links planted under the names of the report's files and of the export: the
// tool replaces them and writes nothing through them.
TEST(Report, OutputsReplaceLinksInsteadOfWritingThroughThem) {
    LabArchive lab;
    const QDir out(lab.out());
    ASSERT_TRUE(QDir().mkpath(lab.out()));
    const QString victims = lab.dir.filePath(QStringLiteral("teacher"));
    ASSERT_TRUE(QDir().mkpath(victims));
    const QByteArray untouched("# the teacher's own file\n");
    const auto victim = [&](const QString& name) {
        const QString path = QDir(victims).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(untouched) == untouched.size());
        return path;
    };
    struct Planted {
        QString name;
        QString target;
        bool hard = false;
    };
    const QList<Planted> planted{
        {QStringLiteral("report.html"), victim(QStringLiteral(".bashrc"))},
        {QStringLiteral("ABC-scores.svg"), victim(QStringLiteral("scores"))},
        {QStringLiteral("ABC-grades.png"), victim(QStringLiteral("grades"))},
        {QStringLiteral("ABC-items.svg"), victim(QStringLiteral("items")), true},
        // A link to nothing yet: the file must not appear there.
        {QStringLiteral("ABC-items.png"), QDir(victims).filePath(QStringLiteral("new"))},
    };
    for (const Planted& p : planted) {
        const QString link = out.filePath(p.name);
        if (p.hard) {
            ASSERT_EQ(::link(QFile::encodeName(p.target).constData(),
                             QFile::encodeName(link).constData()),
                      0);
        } else {
            ASSERT_TRUE(QFile::link(p.target, link));
        }
    }
    const QString csv = lab.dir.filePath(QStringLiteral("runs.csv"));
    ASSERT_TRUE(QFile::link(victim(QStringLiteral("profile")), csv));

    const ToolResult report = runTool({QStringLiteral("report"), QStringLiteral("--db"), lab.db(),
                                       QStringLiteral("--out"), lab.out()});
    EXPECT_EQ(report.code, 0) << report.err.toStdString();
    const ToolResult exported = runTool(
        {QStringLiteral("export"), QStringLiteral("--db"), lab.db(), QStringLiteral("--csv"), csv});
    EXPECT_EQ(exported.code, 0) << exported.err.toStdString();

    for (const QString& name :
         {QStringLiteral(".bashrc"), QStringLiteral("scores"), QStringLiteral("grades"),
          QStringLiteral("items"), QStringLiteral("profile")}) {
        EXPECT_EQ(readFile(QDir(victims).filePath(name)), untouched) << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(victims).filePath(QStringLiteral("new"))));
    for (const Planted& p : planted) {
        const QFileInfo written(out.filePath(p.name));
        EXPECT_FALSE(written.isSymLink()) << p.name.toStdString();
        EXPECT_TRUE(written.isFile()) << p.name.toStdString();
        EXPECT_NE(readFile(written.filePath()), untouched) << p.name.toStdString();
    }
    EXPECT_FALSE(QFileInfo(csv).isSymLink());
    EXPECT_TRUE(readFile(csv).startsWith("\xEF\xBB\xBF"));
    // No half-written file is left beside them.
    EXPECT_EQ(out.entryList(QDir::Files | QDir::Hidden).size(), 7);
}

namespace {

// A figure as the report writes it ("59,3 %", "± 16,8", "0,69 (по 29)"):
// the number, or none for "—".
std::optional<double> shownNumber(const QString& cell) {
    static const QRegularExpression number(QStringLiteral("^(?:± )?(-?\\d+(?:,\\d+)?)"));
    const QRegularExpressionMatch m = number.match(cell);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    return m.captured(1).replace(u',', u'.').toDouble();
}

} // namespace

// The figures of the whole test for two tests (weights: alpha; 0/1: KR-20),
// with repeated, anonymous, broken-off and left-early students, under each
// choice of attempts and of questions not reached, against figures.py in the
// fixture, which works them out from the files on its own.
TEST(Report, FiguresOfTheWholeTestAgreeWithAnIndependentScript) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty()) << "python3 (scripts/install-deps installs it)";
    QProcess script;
    script.start(python, {fixturePath(QStringLiteral("ctt/figures.py")),
                          fixturePath(QStringLiteral("ctt"))});
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    const QJsonObject expected = QJsonDocument::fromJson(script.readAllStandardOutput()).object();
    ASSERT_EQ(expected.keys(), (QStringList{QStringLiteral("GEO"), QStringLiteral("KRT")}));

    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("archive.sqlite"));
    ASSERT_EQ(runTool({QStringLiteral("import"), QStringLiteral("--db"), db,
                       fixturePath(QStringLiteral("ctt"))})
                  .code,
              0);
    const QList<ResultRun> runs = archiveRuns(db);
    struct Choice {
        QStringList options;
        QString key;
        Attempts attempts;
        NotReached not_reached;
    };
    for (const Choice& choice : {
             Choice{{}, QStringLiteral("first/recorded"), Attempts::First, NotReached::AsRecorded},
             Choice{{QStringLiteral("--unreached-zero")},
                    QStringLiteral("first/zero"),
                    Attempts::First,
                    NotReached::Wrong},
             Choice{{QStringLiteral("--all-attempts")},
                    QStringLiteral("all/recorded"),
                    Attempts::All,
                    NotReached::AsRecorded},
             Choice{{QStringLiteral("--all-attempts"), QStringLiteral("--unreached-zero")},
                    QStringLiteral("all/zero"),
                    Attempts::All,
                    NotReached::Wrong},
         }) {
        SCOPED_TRACE(choice.key.toStdString());
        const QString out = dir.filePath(choice.key.split(u'/').join(u'-'));
        const ToolResult r = runTool(QStringList{QStringLiteral("report"), QStringLiteral("--db"),
                                                 db, QStringLiteral("--out"), out} +
                                     choice.options);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QString page =
            QString::fromUtf8(readFile(QDir(out).filePath(QStringLiteral("report.html"))));
        EXPECT_TRUE(page.contains(choice.attempts == Attempts::First
                                      ? QStringLiteral("В анализа: първият завършен опит")
                                      : QStringLiteral("В анализа: всички завършени опити")));
        for (const QString& code : expected.keys()) {
            SCOPED_TRACE(code.toStdString());
            const QJsonObject test = expected[code].toObject();
            const QJsonObject groups = test[choice.key].toObject();
            const QString section = testSection(page, code);
            const QStringList heads = tableHeads(section, QStringLiteral("figures"));
            const QList<QStringList> rows = tableRows(section, QStringLiteral("figures"));
            ASSERT_EQ(rows.size(), 6);
            ASSERT_EQ(heads.size(), 1 + groups.size());
            // The same runs make the item analysis.
            EXPECT_TRUE(section.contains(
                QStringLiteral("от тях %1 в анализа на въпросите")
                    .arg(groups[QString()].toObject()[QStringLiteral("students")].toInt())));
            EXPECT_EQ(rows[4][1], test[QStringLiteral("dichotomous")].toBool()
                                      ? QStringLiteral("Надеждност (KR-20)")
                                      : QStringLiteral("Надеждност (α на Кронбах)"));

            // Through the library as well: the bars of the distribution.
            QList<ResultRun> test_runs;
            for (const ResultRun& run : runs) {
                if (run.test_code == code) {
                    test_runs << run;
                }
            }
            const QList<Attempt> attempts = chooseAttempts(test_runs, choice.attempts);
            QList<ResultRun> counted;
            for (qsizetype i = 0; i < test_runs.size(); ++i) {
                if (attempts[i].counted) {
                    counted << test_runs[i];
                }
            }
            const TestFigures figures = testFigures(counted, choice.not_reached);
            QList<const GroupFigures*> library{&figures.all};
            for (const GroupFigures& g : figures.classes) {
                library << &g;
            }

            for (int column = 1; column < heads.size(); ++column) {
                const QString group =
                    column == 1 ? QString() : heads[column].simplified().toCaseFolded();
                SCOPED_TRACE(heads[column].toStdString());
                ASSERT_TRUE(groups.contains(group));
                const QJsonObject want = groups[group].toObject();
                const auto cell = [&](int row) { return rows[row].value(column + 1); };
                EXPECT_EQ(cell(0), QString::number(want[QStringLiteral("students")].toInt()));
                // Each figure to the place the report shows.
                const auto expectFigure = [&](int row, const char* field, double place) {
                    const std::optional<double> shown = shownNumber(cell(row));
                    const QJsonValue value = want[QString::fromLatin1(field)];
                    if (value.isNull()) {
                        EXPECT_FALSE(shown) << field << " " << cell(row).toStdString();
                        return;
                    }
                    ASSERT_TRUE(shown) << field << " " << cell(row).toStdString();
                    EXPECT_NEAR(*shown, value.toDouble(), place / 2 + 1e-9) << field;
                };
                expectFigure(1, "mean", 0.1);
                expectFigure(2, "deviation", 0.1);
                expectFigure(3, "median", 0.1);
                expectFigure(4, "reliability", 0.01);
                expectFigure(5, "measurement_error", 0.1);
                const int reliability_students =
                    want[QStringLiteral("reliability_students")].toInt();
                EXPECT_EQ(cell(4).contains(QStringLiteral("(по %1)").arg(reliability_students)),
                          reliability_students != want[QStringLiteral("students")].toInt())
                    << cell(4).toStdString();

                QList<int> bars;
                for (const QJsonValue& v : want[QStringLiteral("distribution")].toArray()) {
                    bars << v.toInt();
                }
                EXPECT_EQ(library[column - 1]->distribution, bars);
            }
        }
    }
}
