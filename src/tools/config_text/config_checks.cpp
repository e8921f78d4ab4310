/*
 * Tests a configuration against the target it is meant for and gathers the findings in one list
 * instead of stopping at the first. checkConfig builds a short-lived Checker over the two; its run
 * calls the checks in a fixed order, and they append through add to the shared checks_, so the
 * order of the calls is the order of the list. A finding carries only its part and the setting or
 * row it concerns, from which key later builds the name. The free functions at the end hold
 * wording and the test comparison that the checks use too.
 */
#include "config_checks.h"

#include "base/version.h"
#include "bulgarian_count.h"
#include "config/config_records.h"
#include "config/scramblers.h"
#include "config/settings_index.h"
#include "platform/windows1251.h"
#include "toml_string.h"

#include <QRegularExpression>

namespace vedalin {

namespace {

// A grade line: the limit in two characters, four ignored ones, the words.
constexpr int gradeWordsOffset = 6;
// Counted in characters, as is the upper bound in checkGradeWords.
constexpr int minGradeWords = 3;
// The largest number that the two characters of the limit can hold.
constexpr int maxGradeLimit = 99;
// The program holds seconds in 16 bits.
constexpr int maxSeconds = 32767;

// Works for a single run: checks_ is never cleared, so a second run on the same object would add
// the findings again.
class Checker {
public:
    // Keeps references, not copies: the source and the target must outlive the checker.
    // checkConfig meets this by using it within one expression.
    Checker(const ConfigSource& source, const ConfigTarget& target)
        : source_(source), target_(target) {}
    QList<ConfigCheck> run();

private:
    // Returns the finding as it stands in checks_, so that the caller can set its setting or
    // grade_row after the append. The reference holds only until the next append, which may move
    // the list's elements; use it in the same statement.
    ConfigCheck& add(ConfigCheck::Kind kind, ConfigCheck::Part part, const QString& text) {
        ConfigCheck c;
        c.kind = kind;
        c.part = part;
        c.text = text;
        checks_.append(c);
        return checks_.last();
    }
    ConfigCheck& fault(ConfigCheck::Part part, const QString& text) {
        return add(ConfigCheck::Kind::Fault, part, text);
    }
    void checkField(ConfigCheck::Part part, const QString& value);
    void checkSettings();
    void checkGrades();
    void checkGradeWords(int row, const QString& words);
    void checkTarget();
    void checkProducts();
    void checkTimeLimits();

    const ConfigSource& source_;
    const ConfigTarget& target_;
    QList<ConfigCheck> checks_;
};

// Makes the same two steps a text field needs on its way to the file, first the conversion to
// Windows-1251 and then the field encoding. The second works on the bytes of the first, so a text
// that cannot be converted gets one fault and is not tried for length.
void Checker::checkField(ConfigCheck::Part part, const QString& value) {
    const std::optional<QByteArray> bytes = toWindows1251(value);
    if (!bytes) {
        fault(part,
              QStringLiteral("„%1“ има знак, който Windows-1251 няма").arg(visibleText(value)));
    } else if (!encodeField(*bytes)) {
        fault(part, QStringLiteral("„%1“ не се побира в полето (най-много %2 знака, без „я“)")
                        .arg(visibleText(value))
                        .arg(scrambler::maxFieldLength));
    }
}

// Goes by the index and not by the source, so findings come in the index's order. A setting the
// source leaves out is no fault, and both bounds are allowed values: with bounds 0 and 5, 5 passes
// and 6 is a fault.
void Checker::checkSettings() {
    for (const SettingInfo& info : settingsIndex()) {
        const auto at = source_.settings.constFind(info.setting);
        if (at == source_.settings.cend() || (*at >= info.min && *at <= info.max)) {
            continue;
        }
        fault(
            ConfigCheck::Part::Setting,
            QStringLiteral("%1 е извън границите от %2 до %3").arg(*at).arg(info.min).arg(info.max))
            .setting = info.setting;
    }
}

// Reports at most one fault for a row, the first that applies. The order matters: once control
// characters are ruled out, the later messages can quote the words as they are, and once the
// conversion succeeds, a character is one byte, so size() is also the length in the file. Words
// that fit but end in a comma and a blank are reported for the blank alone.
void Checker::checkGradeWords(int row, const QString& words) {
    const auto words_fault = [&](const QString& text) {
        fault(ConfigCheck::Part::GradeWords, text).grade_row = row;
    };
    // What is left of the longest line after the limit and the four ignored characters:
    // maxLineLength less 6.
    const int max_words = scrambler::maxLineLength - gradeWordsOffset;
    static const QRegularExpression controlCharacter(QStringLiteral("\\p{Cc}"));
    static const QRegularExpression columnSeparator(QStringLiteral("[,;]"));
    const qsizetype control = words.indexOf(controlCharacter);
    if (control >= 0) {
        // The grade words end the summary line of the result file: a line
        // break (or any control character) would cut it.
        words_fault(QStringLiteral("„%1“ има управляващ знак (%2), а думите на оценката отиват в "
                                   "ред на файла с резултатите")
                        .arg(visibleText(words), visibleText(words.at(control))));
    } else if (!toWindows1251(words)) {
        words_fault(QStringLiteral("„%1“ има знак, който Windows-1251 няма").arg(words));
    } else if (words.size() < minGradeWords || words.size() > max_words) {
        words_fault(QStringLiteral("„%1“ трябва да има от %2 до %3 знака")
                        .arg(words)
                        .arg(minGradeWords)
                        .arg(max_words));
    } else if (words.endsWith(u' ')) {
        words_fault(
            QStringLiteral("„%1“ завършва с интервал, който програмата премахва").arg(words));
    } else if (const qsizetype at = words.indexOf(columnSeparator); at >= 0) {
        // The grade words go into a field of the result file: a comma would
        // split it, and a semicolon too where a spreadsheet splits on it.
        words_fault(QStringLiteral("„%1“ има „%2“, който би разделил колона на файла с резултатите")
                        .arg(words, words.at(at)));
    }
}

// Too many rows do not end the check: the rows past the limit are still examined, so the teacher
// sees the faults of the whole scale at once. A single row can give several findings, for its
// limit, its words and its order.
void Checker::checkGrades() {
    if (source_.grades.size() > config_record::gradeLines) {
        fault(ConfigCheck::Part::Scale,
              QStringLiteral("%1 реда на скалата, а файлът побира най-много %2")
                  .arg(source_.grades.size())
                  .arg(config_record::gradeLines));
    }
    for (int row = 0; row < source_.grades.size(); ++row) {
        const ConfigSource::Grade& grade = source_.grades[row];
        if (grade.limit < 0 || grade.limit > maxGradeLimit) {
            fault(ConfigCheck::Part::GradeLimit, QStringLiteral("%1 е извън границите от 0 до %2")
                                                     .arg(grade.limit)
                                                     .arg(maxGradeLimit))
                .grade_row = row;
        }
        checkGradeWords(row, grade.words);
        // Equal limits count as not rising. With limits 0, 60, 40 only the third row is warned of,
        // since a row is compared just with the one before it. The first row has none before it,
        // which the test of row must settle before row - 1 is used as an index.
        if (row > 0 && grade.limit <= source_.grades[row - 1].limit) {
            add(ConfigCheck::Kind::Warning, ConfigCheck::Part::GradeLimit,
                QStringLiteral(
                    "%1 не е над границата на реда преди него (%2): оценката се търси от "
                    "последния ред нагоре, така че тази скала дава неочаквани оценки")
                    .arg(grade.limit)
                    .arg(source_.grades[row - 1].limit))
                .grade_row = row;
        }
    }
}

// The version must match exactly, letter case included, while the test code goes through
// isTargetTest, which ignores case. An empty code is passed over here because run has already
// reported it.
void Checker::checkTarget() {
    if (source_.version != programVersion) {
        fault(ConfigCheck::Part::Version,
              QStringLiteral("„%1“: програмата чете само файлове с версия „%2“")
                  .arg(visibleText(source_.version), programVersion));
    }
    if (!source_.test_code.isEmpty() && !isTargetTest(target_, source_.test_code)) {
        fault(ConfigCheck::Part::TestCode, otherTestText(target_, source_.test_code));
    }
}

// The pace times the question count must fit the program's seconds.
void Checker::checkProducts() {
    // A pace that is not set counts as 0, so its product is 0 and passes.
    const int pace = source_.settings.value(Setting::PaceSeconds, 0);
    // Used without a null test, so PaceSeconds has to stay in the settings index.
    const SettingInfo* info = settingInfo(Setting::PaceSeconds);
    // A pace over its own bound is already a fault of checkSettings and is not reported twice;
    // testing it first also keeps it out of the product. Without a positive question count there
    // is nothing to multiply. For 82 questions a pace of 399 gives 32718 and passes; 400 gives
    // 32800, over 32767, and is a fault if the setting's own bound admits it.
    if (pace > info->max || target_.question_count <= 0 ||
        pace * target_.question_count <= maxSeconds) {
        return;
    }
    fault(ConfigCheck::Part::Setting,
          QStringLiteral("%1 s на въпрос за %2 са повече от %3 s, които програмата може да брои")
              .arg(pace)
              .arg(questionsCounted(target_.question_count))
              .arg(maxSeconds))
        .setting = Setting::PaceSeconds;
}

// The two time limits together do not make a limit per question and one for
// the test: the program's clock restarts at every move under a limit per
// question, and the test's minutes then end the run when a single visit of a
// question outlasts them (they also decide when the move-on question comes).
void Checker::checkTimeLimits() {
    // A limit that is not set reads as 0, which here means no limit; the warning needs both above
    // 0. It is attached to the minutes for the test, the limit whose effect changes.
    const int per_question = source_.settings.value(Setting::MinutesPerQuestion, 0);
    const int per_test = source_.settings.value(Setting::MinutesPerTest, 0);
    if (per_question > 0 && per_test > 0) {
        add(ConfigCheck::Kind::Warning, ConfigCheck::Part::Setting,
            bothTimeLimitsText(per_test, per_question))
            .setting = Setting::MinutesPerTest;
    }
}

QList<ConfigCheck> Checker::run() {
    checkField(ConfigCheck::Part::TestCode, source_.test_code);
    if (source_.test_code.trimmed().isEmpty()) {
        // The program compares the file's code with its own test's, which is
        // never empty: it would refuse the file (message 54).
        fault(ConfigCheck::Part::TestCode,
              QStringLiteral("празен: програмата отказва конфигурация без кода на своя тест"));
    }
    checkField(ConfigCheck::Part::Version, source_.version);
    checkSettings();
    checkGrades();
    checkTarget();
    checkProducts();
    checkTimeLimits();
    return checks_;
}

} // namespace

// The two grade parts leave the switch and share the ending, where the row from 0 becomes a number
// from 1: grade_row 0 with GradeLimit gives "grade[1].limit". A setting that the index does not
// know gives "settings.?" instead of a null access.
QString ConfigCheck::key() const {
    switch (part) {
    case Part::TestCode:
        return QStringLiteral("test_code");
    case Part::Version:
        return QStringLiteral("version");
    case Part::Setting: {
        const SettingInfo* info = settingInfo(setting);
        return QStringLiteral("settings.") +
               QString::fromLatin1(info != nullptr ? info->name : "?");
    }
    case Part::Scale:
        return QStringLiteral("grade");
    case Part::GradeLimit:
    case Part::GradeWords:
        break;
    }
    return QStringLiteral("grade[%1].%2")
        .arg(grade_row + 1)
        .arg(part == Part::GradeLimit ? QStringLiteral("limit") : QStringLiteral("words"));
}

QList<ConfigCheck> checkConfig(const ConfigSource& source, const ConfigTarget& target) {
    return Checker(source, target).run();
}

// Borrows the escape from tomlString, one character at a time, and cuts off the two quotes it
// adds: a line break comes back as quote, backslash, n, quote and leaves \n. Quotes and
// backslashes are not control characters and stay as they are, so the result is for reading, not
// for pasting into TOML.
QString visibleText(const QString& text) {
    QString shown;
    for (const QChar c : text) {
        shown += c.category() == QChar::Other_Control ? tomlString(QString(c)).mid(1).chopped(1)
                                                      : QString(c);
    }
    return shown;
}

// For another build the test is not known, so any code is accepted. Otherwise only letter case is
// forgiven: "ab1" matches "AB1", but a blank before or after the code makes it differ.
bool isTargetTest(const ConfigTarget& target, const QString& code) {
    return target.kind == ConfigTarget::Kind::OtherBuild ||
           code.toUpper() == target.test_code.toUpper();
}

// Call it once isTargetTest has said no. The values go into one arg call, which fills the places
// in a single pass, so a "%2" inside a path or a code is not taken for a place.
QString otherTestText(const ConfigTarget& target, const QString& code) {
    switch (target.kind) {
    case ConfigTarget::Kind::Program:
        return QStringLiteral("„%1“: програмата %2 дава теста „%3“")
            .arg(visibleText(code), target.source, target.test_code);
    case ConfigTarget::Kind::Folder:
        return QStringLiteral("„%1“: тестът в папката %2 е „%3“")
            .arg(visibleText(code), target.source, target.test_code);
    case ConfigTarget::Kind::BuiltIn:
    case ConfigTarget::Kind::OtherBuild:
        break;
    }
    return QStringLiteral("„%1“: програмата, с която е компилиран vedalin-cfg, дава вградения тест "
                          "„%2“; за програма, направена с vedalin-pack, посочете --program "
                          "ПРОГРАМА (или папката на теста ѝ с --content ПАПКА), а за програма, "
                          "компилирана с друго съдържание, --other-build")
        .arg(visibleText(code), target.test_code);
}

// The test's minutes come first, the question's second, both plain ints that the compiler will not
// tell apart. The first fills both %1 places: with 40 and 2 the text says 40 twice and ends with
// 2.
QString bothTimeLimitsText(int per_test, int per_question) {
    return QStringLiteral("с „Време за въпрос“ (minutes_per_question) часовникът тръгва отначало "
                          "при всяко преминаване: тестът като цяло няма ограничение на времето; "
                          "работата свършва, когато едно посещение на въпрос продължи повече от "
                          "%1 мин, а с „Въпрос може да остане без отговор“ (may_skip) въпросът "
                          "дали да се продължи идва след %1 мин, не след %2")
        .arg(per_test)
        .arg(per_question);
}

} // namespace vedalin
