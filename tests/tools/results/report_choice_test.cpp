// Which runs the report and the export take, as the command line chooses
// them, and the export for a spreadsheet.
#include "platform/windows1251.h"
#include "report_page.h"
#include "tool.h"

#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::testing;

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
             {{QStringLiteral("recover")}, "посочете папката на теста"},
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

// Texts from the lab's files go into the export as the program's result
// files hold them: one a spreadsheet would run as a formula (=, +, -, @
// first) begins with an apostrophe. A control character is a blank there,
// as in the report, and the formula after it gets its apostrophe too. A
// number and a class chosen from their lists lose their leading blank.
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
             QStringLiteral("\r\nABC,10в,5,' =5,2026-03-13,11:05:00,123,завършен,50,"
                            "Добър (4.00),2,1,20,0,0,%1:5\r\n")
                 .arg(source),
             QStringLiteral("\r\nABC,10в,6,' =6,2026-03-13,11:10:00,123,завършен,50,"
                            "Добър (4.00),2,1,20,0,0,%1:9\r\n")
                 .arg(source),
         }) {
        EXPECT_TRUE(table.contains(line)) << line.toStdString() << "\n" << table.toStdString();
    }
}
