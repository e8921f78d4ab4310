// The report's page as a person sees it and what it is made of: a real
// browser, texts that carry markup or run long, many classes and grades, and
// output files that replace planted links.
#include "display_text.h"
#include "report.h"
#include "report_page.h"
#include "tool.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::testing;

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
    // A code that cannot be a file name as it is: its letters and digits,
    // and a short hash of it.
    const QStringList plots =
        QDir(out).entryList({QStringLiteral("_iframe_src__x__T__iframe__amp_.*.svg")});
    ASSERT_EQ(plots.size(), 3) << plots.join(u' ').toStdString();
    const QString stem = plots[0].section(u'-', 0, 0);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^_iframe_src__x__T__iframe__amp_\\.[0-9a-f]{8}$"))
            .match(stem)
            .hasMatch())
        << stem.toStdString();
    for (const QString& plot :
         {QStringLiteral("scores"), QStringLiteral("grades"), QStringLiteral("items")}) {
        const QString file = QDir(out).filePath(stem + u'-' + plot + QStringLiteral(".svg"));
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
    QuestionRecord a;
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
