// The report's numbers worked out by hand and by an independent script: the
// item analysis of the lab, the figures of the whole test.
#include "report.h"
#include "report_page.h"
#include "tool.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::testing;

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
