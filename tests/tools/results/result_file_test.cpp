// Reading result files into runs: both forms, the title line, lines that
// cannot be read, and which header a run's results belong to.
#include "platform/windows1251.h"
#include "results/answer_journal_reader.h"
#include "results/result_file_reader.h"
#include "tool.h"

#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::fixturePath;
using vedalin::testing::readFile;

namespace {

QByteArray lines(const QStringList& text) {
    QByteArray bytes;
    for (const QString& line : text) {
        bytes += toWindows1251Lossy(line) + "\r\n";
    }
    return bytes;
}

const QString titles = QStringLiteral("Име на теста,клас,№ в клас,Име презиме фамилия,№ въпрос,"
                                      "№ въведен отговор,валидност_верен,тежест на въпроса,"
                                      "време[s],брой опити,указания");

QString header(const QString& name, const QString& time = QStringLiteral("09:00:00")) {
    return QStringLiteral("ABC,10а, 5,%1, Дата ,12-22-2026, Час ,%2, Вид пермутация ,123, "
                          "Допълнителни ")
        .arg(name, time);
}

QString summary(const QString& grade = QStringLiteral("Слаб (2.00)"), int percent = 20) {
    return QStringLiteral("% успеваемост: , %1%,Словесна оценка ,%2, Въпрос , Отговор , "
                          "Валидност ,Тежест , Секунди ,Опити, указания")
        .arg(percent)
        .arg(grade);
}

QString question(const QString& name, int q, int answer = 1, int key = 1) {
    const int validity = answer == 0 ? 0 : answer == key ? 1 : -1;
    return QStringLiteral("ABC,10а, 5,%1, %2, %3,%4_ %5, 1, 7, %6,_10000")
        .arg(name)
        .arg(q)
        .arg(answer)
        .arg(validity < 0 ? QStringLiteral("-1") : QStringLiteral(" %1").arg(validity))
        .arg(key)
        .arg(answer ? 1 : 0);
}

} // namespace

TEST(ResultFile, OneRunAsTheProgramWritesIt) {
    const QByteArray bytes = readFile(fixturePath(QStringLiteral("one_run/ABC00.CSV")));
    const ResultFileContents file = readResultFile(bytes, u',', QStringLiteral("ABC00.CSV"));
    EXPECT_TRUE(file.problems.isEmpty());
    EXPECT_EQ(file.result_lines, 7);
    ASSERT_EQ(file.runs.size(), 1);
    const ResultRun& run = file.runs[0];
    EXPECT_EQ(run.test_code, QStringLiteral("ABC"));
    EXPECT_EQ(run.class_name, QStringLiteral("10а"));
    // " 5" in the file: the number was chosen from its list.
    EXPECT_EQ(run.class_number, QStringLiteral("5"));
    EXPECT_EQ(run.student_name, QStringLiteral("Иванов  Иван"));
    EXPECT_TRUE(run.has_header);
    EXPECT_EQ(run.date, QDate(2026, 12, 22));
    EXPECT_EQ(run.time, QTime(9, 0));
    EXPECT_EQ(run.option_order, QStringLiteral("123"));
    EXPECT_TRUE(run.has_results);
    EXPECT_EQ(run.percent, 20);
    EXPECT_EQ(run.grade, QStringLiteral("Слаб (2.00)"));
    EXPECT_EQ(run.source, QStringLiteral("ABC00.CSV:1"));
    const QList<QuestionRecord> expected{
        {1, 1, 1, 1, 1, 0, 1, QStringLiteral("00000")},
        {2, 3, -1, 2, 1, 0, 1, QStringLiteral("00000")},
        {3, 2, -1, 4, 1, 0, 1, QStringLiteral("00000")},
        {4, 0, 0, 1, 1, 0, 0, QStringLiteral("00000")},
        {5, 0, 0, 2, 1, 0, 0, QStringLiteral("00000")},
    };
    EXPECT_EQ(run.answers, expected);

    // The tab form, and a new file's title line, read the same run.
    QByteArray tabbed = bytes;
    tabbed.replace(',', '\t');
    QString tab_titles = titles;
    tab_titles.replace(u',', u'\t');
    const ResultFileContents tab_file =
        readResultFile(lines({tab_titles}) + tabbed, u'\t', QStringLiteral("ABC00.TXT"));
    EXPECT_TRUE(tab_file.problems.isEmpty());
    EXPECT_EQ(tab_file.result_lines, 8);
    ASSERT_EQ(tab_file.runs.size(), 1);
    EXPECT_EQ(tab_file.runs[0].key, run.key);
    EXPECT_EQ(tab_file.runs[0].answers, run.answers);
    EXPECT_EQ(resultFileSeparator(QStringLiteral("ABC00.TXT"), tabbed), u'\t');
    EXPECT_EQ(resultFileSeparator(QStringLiteral("abc00.csv"), tabbed), u',');
}

TEST(ResultFile, LinesItCannotReadAreReportedAndLeftOut) {
    const QString name = QStringLiteral("Ана");
    struct Case {
        QString line;
        QString reason;
    };
    const std::vector<Case> cases{
        {QStringLiteral("ABC,10а, 5,Ана, 2, 1"), QStringLiteral("6 полета вместо 11")},
        {header(name).replace(QStringLiteral("12-22-2026"), QStringLiteral("22-12-2026")),
         QStringLiteral("заглавен ред с неверни дата или час")},
        {header(name).replace(QStringLiteral(",123,"), QStringLiteral(",113,")),
         QStringLiteral("заглавен ред с неверен ред на отговорите")},
        {question(name, 71), QStringLiteral("неверен номер на въпрос")},
        {question(name, 2).replace(QStringLiteral(" 1_ 1"), QStringLiteral(" 1- 1")),
         QStringLiteral("неверни отговор или валидност")},
        {question(name, 2, 2, 1).replace(QStringLiteral("-1_"), QStringLiteral(" 1_")),
         QStringLiteral("отговорът и валидността си противоречат")},
        {question(name, 2, 0).replace(QStringLiteral(" 0_"), QStringLiteral("-1_")),
         QStringLiteral("отговорът и валидността си противоречат")},
        {question(name, 2).replace(QStringLiteral(" 7,"), QStringLiteral(" 7s,")),
         QStringLiteral("неверни тежест, време или брой опити")},
        {question(name, 2).replace(QStringLiteral("_10000"), QStringLiteral("_1000")),
         QStringLiteral("неверни указания")},
        {question(name, 2).replace(QStringLiteral("_10000"), QStringLiteral("_10300")),
         QStringLiteral("неверни указания")},
        {question(name, 1), QStringLiteral("въпрос 1 на същия ученик вече е прочетен")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const QByteArray bytes =
            lines({header(name), summary(), question(name, 1), c.line, question(name, 3)});
        const ResultFileContents file = readResultFile(bytes, u',');
        ASSERT_EQ(file.problems.size(), 1);
        EXPECT_EQ(file.problems[0].line, 4);
        EXPECT_EQ(file.problems[0].reason, c.reason);
        ASSERT_EQ(file.runs.size(), 1);
        ASSERT_EQ(file.runs[0].answers.size(), 2);
        EXPECT_EQ(file.runs[0].answers[0].question, 1);
        EXPECT_EQ(file.runs[0].answers[1].question, 3);
    }

    // A last line cut short by a power loss; a cut that took only its line
    // break leaves a whole line.
    const QByteArray whole = lines({header(name), summary(), question(name, 1)});
    const QByteArray last = toWindows1251Lossy(question(name, 2));
    const ResultFileContents cut = readResultFile(whole + last.chopped(3), u',');
    ASSERT_EQ(cut.problems.size(), 1);
    EXPECT_EQ(cut.problems[0].line, 4);
    EXPECT_TRUE(cut.problems[0].reason.startsWith(QStringLiteral("последният ред е отрязан")));
    EXPECT_EQ(cut.runs[0].answers.size(), 1);
    const ResultFileContents only_break = readResultFile(whole + last, u',');
    EXPECT_TRUE(only_break.problems.isEmpty());
    EXPECT_EQ(only_break.runs[0].answers.size(), 2);
}

TEST(ResultFile, ResultsBelongToTheirStudentsHeader) {
    const QString ana = QStringLiteral("Ана");
    const QString boris = QStringLiteral("Борис");
    // Ана's run was broken off; Борис took the test; then Ана's results were
    // recovered from her journal and appended at the end.
    const ResultFileContents file = readResultFile(
        lines({header(ana), header(boris, QStringLiteral("10:00:00")), summary(),
               question(boris, 1), question(boris, 2, 2), summary(brokenOffGrade, 50),
               question(ana, 1), header(QStringLiteral("Вера"), QStringLiteral("11:00:00"))}),
        u',');
    EXPECT_TRUE(file.problems.isEmpty());
    ASSERT_EQ(file.runs.size(), 3);
    EXPECT_EQ(file.runs[0].student_name, ana);
    EXPECT_TRUE(file.runs[0].brokenOff());
    EXPECT_EQ(file.runs[0].percent, 50);
    EXPECT_EQ(file.runs[0].answers.size(), 1);
    EXPECT_EQ(file.runs[1].student_name, boris);
    EXPECT_EQ(file.runs[1].answers.size(), 2);
    EXPECT_FALSE(file.runs[1].brokenOff());
    // The last run broke off and nothing was recovered: its header alone.
    EXPECT_TRUE(file.runs[2].has_header);
    EXPECT_FALSE(file.runs[2].has_results);

    // Replace mode leaves the results without a header; a grade text with a
    // comma spans two fields of a comma-separated file.
    const ResultFileContents replaced = readResultFile(
        lines({summary(QStringLiteral("Добър (4,50)"), 60), question(ana, 1), question(ana, 2)}),
        u',');
    EXPECT_TRUE(replaced.problems.isEmpty());
    ASSERT_EQ(replaced.runs.size(), 1);
    EXPECT_FALSE(replaced.runs[0].has_header);
    EXPECT_EQ(replaced.runs[0].student_name, ana);
    EXPECT_EQ(replaced.runs[0].grade, QStringLiteral("Добър (4,50)"));
    EXPECT_EQ(replaced.runs[0].percent, 60);
    // Runs without a header are told apart by all their lines.
    const ResultFileContents other = readResultFile(
        lines({summary(QStringLiteral("Добър (4,50)"), 60), question(ana, 1), question(ana, 2, 3)}),
        u',');
    EXPECT_NE(other.runs[0].key, replaced.runs[0].key);

    // Results of another student than the open header's make a run of their
    // own.
    const ResultFileContents stray =
        readResultFile(lines({header(ana), summary(), question(boris, 1)}), u',');
    ASSERT_EQ(stray.runs.size(), 2);
    EXPECT_FALSE(stray.runs[0].has_results);
    EXPECT_EQ(stray.runs[1].student_name, boris);
    EXPECT_FALSE(stray.runs[1].has_header);
}

// The same file saved again by a spreadsheet or an editor: in UTF-8, with or
// without a byte order mark, with LF lines, with the blanks around its fields
// trimmed ("Trim spaces"). Each reads as the run the program wrote, under the
// same key.
TEST(ResultFile, AFileSavedAgainReadsTheSame) {
    const QByteArray original = readFile(fixturePath(QStringLiteral("one_run/ABC00.CSV")));
    const ResultFileContents expected = readResultFile(original, u',');
    ASSERT_EQ(expected.runs.size(), 1);
    const auto utf8 = [](const QByteArray& bytes) { return fromWindows1251(bytes).toUtf8(); };
    const auto lf = [](QByteArray bytes) { return bytes.replace("\r\n", "\n"); };
    const auto trim = [](const QByteArray& bytes) {
        QList<QByteArray> lines = bytes.split('\n');
        for (QByteArray& line : lines) {
            const bool cr = line.endsWith('\r');
            QList<QByteArray> fields = line.chopped(cr ? 1 : 0).split(',');
            for (QByteArray& field : fields) {
                field = field.trimmed();
            }
            line = fields.join(',') + (cr ? "\r" : "");
        }
        return lines.join('\n');
    };
    struct Case {
        const char* how;
        QByteArray bytes;
        bool utf8;
    };
    const std::vector<Case> cases{
        {"UTF-8", utf8(original), true},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + utf8(original), true},
        {"LF lines", lf(original), false},
        {"blanks trimmed", trim(original), false},
        {"all three", "\xEF\xBB\xBF" + lf(trim(utf8(original))), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const ResultFileContents file = readResultFile(c.bytes, u',');
        EXPECT_TRUE(file.problems.isEmpty()) << file.problems.value(0).reason.toStdString();
        EXPECT_TRUE(file.refused.isEmpty());
        EXPECT_EQ(file.utf8, c.utf8);
        ASSERT_EQ(file.runs.size(), 1);
        const ResultRun& run = file.runs[0];
        EXPECT_EQ(run.key, expected.runs[0].key);
        EXPECT_EQ(run.student_name.trimmed(), expected.runs[0].student_name);
        EXPECT_EQ(run.class_name, expected.runs[0].class_name);
        EXPECT_EQ(run.class_number, expected.runs[0].class_number);
        EXPECT_EQ(run.date, expected.runs[0].date);
        EXPECT_EQ(run.percent, expected.runs[0].percent);
        EXPECT_EQ(run.grade.trimmed(), expected.runs[0].grade);
        EXPECT_EQ(run.answers, expected.runs[0].answers);
    }

    // Marked as UTF-8, with a line that is not: refused whole, with what to do.
    const ResultFileContents mixed =
        readResultFile("\xEF\xBB\xBF" + utf8(original) + original, u',');
    EXPECT_TRUE(mixed.runs.isEmpty());
    EXPECT_TRUE(mixed.refused.contains(QStringLiteral("внесете оригиналния файл")))
        << mixed.refused.toStdString();
}

// A line that belongs to no run is reported and left out, and the rest is
// read: a summary line with no header before it and no question lines after
// it; question lines with no summary before them. Question lines that a
// recovery appended for a run whose results reached the file in part
// complete that run.
TEST(ResultFile, LinesOfNoRunAreLeftOutAndTheRestRead) {
    const QString ana = QStringLiteral("Ана");
    const QString boris = QStringLiteral("Борис");
    const ResultFileContents file = readResultFile(
        lines({summary(), header(ana), summary(), question(ana, 1), question(ana, 2),
               header(boris, QStringLiteral("10:00:00")), question(boris, 1),
               header(QStringLiteral("Вера"), QStringLiteral("11:00:00")), summary(),
               question(QStringLiteral("Вера"), 1), question(ana, 3), question(ana, 4)}),
        u',');
    ASSERT_EQ(file.problems.size(), 2);
    EXPECT_EQ(file.problems[0].line, 1);
    EXPECT_EQ(file.problems[0].reason,
              QStringLiteral("обобщаващ ред без заглавен ред и без редове на въпроси"));
    EXPECT_EQ(file.problems[1].line, 7);
    EXPECT_EQ(file.problems[1].reason,
              QStringLiteral("ред на въпрос без обобщаващ ред преди него"));
    ASSERT_EQ(file.runs.size(), 3);
    EXPECT_EQ(file.runs[0].student_name, ana);
    ASSERT_EQ(file.runs[0].answers.size(), 4);
    EXPECT_EQ(file.runs[0].answers[3].question, 4);
    EXPECT_EQ(file.runs[1].student_name, boris);
    EXPECT_FALSE(file.runs[1].has_results);
    EXPECT_EQ(file.runs[2].answers.size(), 1);
    for (const ResultRun& run : file.runs) {
        EXPECT_FALSE(run.test_code.isEmpty());
    }
}

// A line on its own, as the reader takes it (the kill suite's checker reads
// every line so).
TEST(ResultFile, ALineOnItsOwn) {
    const QString name = QStringLiteral("Ученик 3/12");
    const struct {
        QString line;
        ResultLineKind kind;
        QString student;
    } cases[] = {
        {titles, ResultLineKind::Titles, {}},
        {header(name), ResultLineKind::Header, name},
        {summary(), ResultLineKind::Summary, {}},
        {question(name, 2), ResultLineKind::Question, name},
        {QString(), ResultLineKind::Empty, {}},
        {header(name).left(40), ResultLineKind::Unreadable, {}},
        {header(name, QStringLiteral("09:0")), ResultLineKind::Unreadable, {}},
        {question(name, 2).replace(u',', u'\t'), ResultLineKind::Unreadable, {}},
    };
    for (const auto& c : cases) {
        const ResultLineReading reading = readResultLine(c.line, u',');
        EXPECT_EQ(reading.kind, c.kind) << c.line.toStdString();
        EXPECT_EQ(reading.student_name, c.student) << c.line.toStdString();
    }
}
