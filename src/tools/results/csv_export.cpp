/*
 * Builds the whole table as one text in memory and encodes it at the end. Texts from the runs pass
 * through textField, which changes their content; every field then passes through csvField, which
 * only adds quoting. The titles and the fields of a row are two parallel lists and must keep the
 * same order.
 */
#include "csv_export.h"

#include "display_text.h"
#include "results/result_lines.h"

#include <QStringList>

namespace vedalin {

namespace {

// A text from a result file as the report shows it (no control or
// direction character raw in a cell), and as the program's result files
// hold their texts: one a spreadsheet would run as a formula, blanks before
// it or not, gets an apostrophe first.
QString textField(const QString& text) {
    // The order matters: displayText can turn a control character into a blank, and
    // registrationField has to see the text as it will stand in the cell.
    return registrationField(displayText(text));
}

QString csvField(const QString& text) {
    // Only a comma, a quote or a line break needs quoting; other texts go out as they are.
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r')) {
        return text;
    }
    QString quoted = text;
    // A quote inside is doubled: a"b becomes "a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString status(const ResultRun& run) {
    // Asked first, so a run without results is not called broken off or finished.
    if (!run.has_results) {
        return QStringLiteral("без резултат");
    }
    return run.brokenOff() ? QStringLiteral("прекъснат") : QStringLiteral("завършен");
}

} // namespace

QByteArray runsCsv(const QList<ResultRun>& runs) {
    const QStringList titles{QStringLiteral("тест"),           QStringLiteral("клас"),
                             QStringLiteral("№ в клас"),       QStringLiteral("име"),
                             QStringLiteral("дата"),           QStringLiteral("час"),
                             QStringLiteral("вид пермутация"), QStringLiteral("състояние"),
                             QStringLiteral("процент"),        QStringLiteral("оценка"),
                             QStringLiteral("въпроси"),        QStringLiteral("верни"),
                             QStringLiteral("време [s]"),      QStringLiteral("подсказки"),
                             QStringLiteral("обяснения"),      QStringLiteral("източник")};
    QString text = titles.join(u',') + QStringLiteral("\r\n");
    for (const ResultRun& run : runs) {
        int right = 0;
        for (const QuestionRecord& a : run.answers) {
            right += a.correct() ? 1 : 0;
        }
        // A missing date, time or percent gives an empty cell. The counts are empty too for a run
        // without results, so that it does not read as one with 0 right answers.
        const QStringList fields{
            textField(run.test_code),
            textField(run.class_name.trimmed()),
            textField(run.class_number.trimmed()),
            textField(run.student_name),
            run.date.isValid() ? run.date.toString(Qt::ISODate) : QString(),
            run.time.isValid() ? run.time.toString(QStringLiteral("HH:mm:ss")) : QString(),
            textField(run.option_order),
            status(run),
            run.percent ? QString::number(*run.percent) : QString(),
            textField(run.grade),
            run.has_results ? QString::number(run.answers.size()) : QString(),
            run.has_results ? QString::number(right) : QString(),
            run.has_results ? QString::number(run.totalSeconds()) : QString(),
            run.has_results ? QString::number(run.helpCount(HelpKind::Hint)) : QString(),
            run.has_results ? QString::number(run.helpCount(HelpKind::Explanation)) : QString(),
            textField(run.source)};
        QStringList quoted;
        for (const QString& field : fields) {
            // Quoting comes last, as it must enclose whatever the earlier steps put in, an added
            // apostrophe included.
            quoted << csvField(field);
        }
        text += quoted.join(u',') + QStringLiteral("\r\n");
    }
    // Without runs the table is still the mark and the title line.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace vedalin
