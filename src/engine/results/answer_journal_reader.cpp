#include "results/answer_journal_reader.h"

#include "content/content_store.h"
#include "results/result_lines.h"
#include "scoring/scoring.h"

#include <QList>
#include <algorithm>

namespace vedalin {

namespace {

constexpr int registrationFields = 17; // before the keys and weights

QString unescaped(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        const char next = field[++i];
        out += next == 't' ? '\t' : next == 'r' ? '\r' : next == 'n' ? '\n' : next;
    }
    return QString::fromUtf8(out);
}

// A whole number within [low, high], else nullopt.
std::optional<int> number(const QByteArray& field, int low, int high) {
    bool ok = false;
    const int n = field.toInt(&ok);
    if (!ok || n < low || n > high) {
        return std::nullopt;
    }
    return n;
}

// A registration line, or why not: empty when the line is no registration at
// all.
struct RegistrationReading {
    std::optional<JournalRegistration> registration;
    QString refused;
};

RegistrationReading readRegistration(const QList<QByteArray>& f) {
    if (f.size() < registrationFields || f[0] != "R" || f[1] != "1") {
        return {};
    }
    JournalRegistration r;
    r.test_code = unescaped(f[2]);
    r.result_path = unescaped(f[3]);
    const auto format = number(f[4], -32768, 32767);
    const auto separator = number(f[5], 1, 0xFFFF);
    r.class_name = unescaped(f[6]);
    r.class_number = unescaped(f[7]);
    r.student_name = unescaped(f[8]);
    r.date = unescaped(f[9]);
    r.time = unescaped(f[10]);
    r.option_order = unescaped(f[11]);
    const auto count = number(f[12], 1, questionSlots - 1);
    const auto mandatory = number(f[13], 0, 255);
    const auto offset = number(f[14], 0, 255);
    const auto step = number(f[15], 0, 255);
    const auto penalty = number(f[16], -32768, 32767);
    if (!format || !separator || !count || !mandatory || !offset || !step || !penalty ||
        f.size() != registrationFields + 2 * *count || r.option_order.isEmpty()) {
        return {};
    }
    r.result_format = *format;
    r.separator = QChar(char16_t(*separator));
    r.question_count = *count;
    r.mandatory_count = *mandatory;
    r.seq_offset = *offset;
    r.seq_step = *step;
    r.hint_penalty = *penalty;
    for (int q = 0; q < *count; ++q) {
        r.keys << unescaped(f[registrationFields + q]);
        r.weights << unescaped(f[registrationFields + *count + q]);
    }
    // The keys and weights are the content's, which the program reads only
    // when each is one it counts with: a journal that holds another was not
    // written by the program, and its run would be scored with numbers no
    // test has (a weight of -5 gives -125 %).
    for (int q = 1; q <= *count; ++q) {
        const QString& key = r.keys[q - 1];
        const QString& weight = r.weights[q - 1];
        const QString what = !keyNumber(key) ? QStringLiteral("верен отговор „%1“").arg(key)
                             : !weightNumber(weight) ? QStringLiteral("тежест „%1“").arg(weight)
                                                     : QString();
        if (!what.isEmpty()) {
            return {std::nullopt,
                    QStringLiteral("регистрацията съдържа %1 на въпрос %2, каквито програмата не "
                                   "записва")
                        .arg(what)
                        .arg(q)};
        }
    }
    return {r, {}};
}

// Applies one event line to the run; false when the line is not a valid
// event of this run.
bool apply(JournalRun& run, const QList<QByteArray>& f) {
    const int count = run.registration.question_count;
    const int slots = int(run.registration.option_order.size());
    if (f.size() < 2 || f[0].size() != 1) {
        return false;
    }
    const auto q = number(f[1], 1, count);
    switch (f[0][0]) {
    case 'S': {
        if (f.size() != 5) {
            return false;
        }
        const auto position = number(f[1], 1, count);
        const auto question = number(f[2], 1, count);
        const auto correct = number(f[3], -1, slots);
        const QString flags = unescaped(f[4]);
        if (!position || !question || !correct || *correct == 0 || !validHelpFlags(flags)) {
            return false;
        }
        run.position = *position;
        run.max_position = std::max(run.max_position, *position);
        run.sheet.correct_answer[*question] = int16_t(*correct);
        if (run.sheet.given_answer[*question] < 0) {
            run.sheet.given_answer[*question] = 0;
        }
        // Help flags never go back: "2" stays "2", "1" stays at least "1".
        QString& kept = run.sheet.help_flags[*question];
        for (int i = 0; i < helpKindCount; ++i) {
            kept[i] = std::max(kept[i], flags[i]);
        }
        return true;
    }
    case 'A': {
        if (!q || f.size() != 5) {
            return false;
        }
        const auto slot = number(f[2], 1, slots);
        const auto option = number(f[3], 1, slots);
        const auto attempts = number(f[4], 0, 255);
        if (!slot || !option || !attempts ||
            run.registration.option_order[*slot - 1] != QChar(u'0' + *option)) {
            return false;
        }
        run.sheet.given_answer[*q] = int16_t(*slot);
        run.sheet.attempts[*q] = uint8_t(*attempts);
        return true;
    }
    case 'H': {
        if (!q || f.size() != 3 || !number(f[2], 1, slots)) {
            return false;
        }
        run.sheet.hint_used[*q] = 1;
        useHelp(run.sheet.help_flags[*q], HelpKind::Hint);
        return true;
    }
    case 'E':
        if (!q || f.size() != 2) {
            return false;
        }
        useHelp(run.sheet.help_flags[*q], HelpKind::Explanation);
        return true;
    case 'U': {
        if (!q || f.size() != 3) {
            return false;
        }
        const auto kind = number(f[2], int(HelpKind::QuestionHelp), int(HelpKind::GeneralHelp));
        if (!kind) {
            return false;
        }
        useHelp(run.sheet.help_flags[*q], HelpKind(*kind));
        return true;
    }
    case 'W': {
        const QString path = f.size() == 2 ? unescaped(f[1]) : QString();
        if (path.isEmpty()) {
            return false;
        }
        run.results_written_to = path;
        return true;
    }
    case 'T': {
        if (!q || f.size() != 3) {
            return false;
        }
        const auto seconds = number(f[2], -32768, 32767);
        if (!seconds) {
            return false;
        }
        run.sheet.question_time[*q] = int16_t(*seconds);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

JournalReading readJournal(const QByteArray& bytes) {
    JournalReading reading;
    QList<QByteArray> lines = bytes.split('\n');
    // The piece after the last line break: empty, or a line a power loss cut.
    lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        const QString where = QStringLiteral("ред %1: ").arg(i + 1);
        if (!reading.run) {
            const RegistrationReading registration = readRegistration(fields);
            if (!registration.refused.isEmpty()) {
                // The lines after it are that run's: none is read.
                reading.problems << where + registration.refused;
                break;
            }
            if (!registration.registration) {
                reading.problems << where + QStringLiteral("не е регистрация на ученик");
                continue;
            }
            JournalRun run;
            run.registration = *registration.registration;
            run.sheet.given_answer.fill(-1);
            run.sheet.correct_answer.fill(-1);
            run.sheet.help_flags.fill(noHelpFlags());
            reading.run = std::move(run);
            continue;
        }
        if (!apply(*reading.run, fields)) {
            reading.problems << where + QStringLiteral("неразбираем ред");
            continue;
        }
        ++reading.run->events;
    }
    return reading;
}

QByteArray recoveredResultLines(const JournalRun& run, const QString& grade_words) {
    if (run.max_position < 1) {
        return {};
    }
    const JournalRegistration& r = run.registration;
    TestContent content;
    content.setList(Family::Otgowori, AnswerKeyList, QStringList{QString()} + r.keys);
    content.setList(Family::Otgowori, WeightList, QStringList{QString()} + r.weights);
    ScoringInput in;
    // As the program writes its results: every position reached counts.
    in.upper_position = std::max(run.max_position, r.mandatory_count);
    in.seq_offset = r.seq_offset;
    in.seq_step = r.seq_step;
    in.question_count = r.question_count;
    in.hint_penalty = r.hint_penalty;
    in.sheet = &run.sheet;
    const int percent = weightedPercent(in, content);

    QByteArray lines =
        resultLine(summaryFields(numberText(percent) + u'%', grade_words), r.separator);
    // The registration texts cleaned as the program cleans its own, whatever
    // the journal holds: no separator, line break or formula gets into the
    // result file through a journal.
    const QStringList who =
        whoFields(r.test_code, Replace_Commas(r.class_name), Replace_Commas(r.class_number),
                  Replace_Commas(r.student_name));
    for (int g = 1; g <= r.question_count; ++g) {
        if (run.sheet.given_answer[g] < 0) {
            continue;
        }
        const QuestionRecord record = questionRecord(run.sheet, g, r.keys.value(g - 1),
                                                     r.weights.value(g - 1), r.option_order);
        lines += resultLine(questionFields(who, record), r.separator);
    }
    return lines;
}

} // namespace vedalin
