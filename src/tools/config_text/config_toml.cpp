#include "config_toml.h"

#include "base/version.h"
#include "bulgarian_count.h"
#include "config/config_reader.h"
#include "config/config_records.h"
#include "config/scramblers.h"
#include "config/settings_index.h"
#include "platform/windows1251.h"
#include "toml_file.h"
#include "toml_string.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace vedalin {

namespace {

// A grade line: the limit in two characters, four ignored ones, the words.
constexpr int gradeWordsOffset = 6;
constexpr int minGradeWords = 3;

// A text in a message, on one line: its control characters written as TOML
// writes them (a line break as \n).
QString visible(const QString& text) {
    QString shown;
    for (const QChar c : text) {
        shown += c.category() == QChar::Other_Control ? tomlString(QString(c)).mid(1).chopped(1)
                                                      : QString(c);
    }
    return shown;
}

// Whether the program the configuration is for gives the test of that code,
// compared as it compares them.
bool isTargetTest(const ConfigTarget& target, const QString& code) {
    return target.kind == ConfigTarget::Kind::OtherBuild ||
           code.toUpper() == target.test_code.toUpper();
}

// Why a file for the test of that code is not for the target, and what to
// do about it.
QString otherTestText(const ConfigTarget& target, const QString& code) {
    switch (target.kind) {
    case ConfigTarget::Kind::Program:
        return QStringLiteral("„%1“: програмата %2 дава теста „%3“")
            .arg(visible(code), target.source, target.test_code);
    case ConfigTarget::Kind::Folder:
        return QStringLiteral("„%1“: тестът в папката %2 е „%3“")
            .arg(visible(code), target.source, target.test_code);
    case ConfigTarget::Kind::BuiltIn:
    case ConfigTarget::Kind::OtherBuild:
        break;
    }
    return QStringLiteral("„%1“: програмата, с която е компилиран vedalin-cfg, дава вградения тест "
                          "„%2“; за програма, направена с vedalin-pack, посочете --program "
                          "ПРОГРАМА (или папката на теста ѝ с --content ПАПКА), а за програма, "
                          "компилирана с друго съдържание, --other-build")
        .arg(visible(code), target.test_code);
}

QString bothTimeLimitsText(int per_test, int per_question) {
    return QStringLiteral("с minutes_per_question часовникът тръгва отначало при всяко "
                          "преминаване: тестът като цяло няма ограничение на времето; работата "
                          "свършва, когато едно посещение на въпрос продължи повече от %1 мин, а "
                          "с may_skip въпросът дали да се продължи идва след %1 мин, не след %2")
        .arg(per_test)
        .arg(per_question);
}

class SourceReader {
public:
    SourceReader(const QString& path, const ConfigTarget& target)
        : path_(path), name_(QFileInfo(path).fileName()), target_(target) {}
    ConfigTomlResult read();

private:
    void error(const QString& key, const QString& what) {
        errors_ << QStringLiteral("%1: %2: %3").arg(name_, key, what);
    }
    void warning(const QString& key, const QString& what) {
        warnings_ << QStringLiteral("%1: %2: %3").arg(name_, key, what);
    }
    void checkTarget();
    void checkProducts();
    void checkTimeLimits();
    std::optional<QString> text(const toml::node* node, const QString& key);
    std::optional<int64_t> integer(const toml::node* node, const QString& key);
    // False when the key is missing or not a text.
    bool readField(const toml::table& root, const char* key, QString& into);
    void readSettings(const toml::table& root);
    void readGrades(const toml::table& root);

    QString path_;
    QString name_;
    ConfigTarget target_;
    QStringList errors_;
    QStringList warnings_;
    ConfigSource source_;
};

std::optional<QString> SourceReader::text(const toml::node* node, const QString& key) {
    if (node == nullptr) {
        error(key, QStringLiteral("липсва"));
        return std::nullopt;
    }
    if (!node->is_string()) {
        error(key, QStringLiteral("трябва да е текст в кавички"));
        return std::nullopt;
    }
    return QString::fromStdString(*node->value<std::string>());
}

std::optional<int64_t> SourceReader::integer(const toml::node* node, const QString& key) {
    if (node == nullptr) {
        error(key, QStringLiteral("липсва"));
        return std::nullopt;
    }
    if (!node->is_integer()) {
        error(key, QStringLiteral("трябва да е цяло число"));
        return std::nullopt;
    }
    return *node->value<int64_t>();
}

bool SourceReader::readField(const toml::table& root, const char* key, QString& into) {
    const QString name = QLatin1String(key);
    const std::optional<QString> value = text(root.get(key), name);
    if (!value) {
        return false;
    }
    const std::optional<QByteArray> bytes = toWindows1251(*value);
    if (!bytes) {
        error(name, QStringLiteral("„%1“ има знак, който Windows-1251 няма").arg(visible(*value)));
    } else if (!encodeField(*bytes)) {
        error(name, QStringLiteral("„%1“ не се побира в полето (най-много %2 знака, без „я“)")
                        .arg(visible(*value))
                        .arg(scrambler::maxFieldLength));
    }
    into = *value;
    return true;
}

void SourceReader::readSettings(const toml::table& root) {
    const toml::node* node = root.get("settings");
    if (node == nullptr) {
        return;
    }
    const toml::table* settings = node->as_table();
    if (settings == nullptr) {
        error(QStringLiteral("settings"), QStringLiteral("трябва да е таблица"));
        return;
    }
    for (const auto& [key, value] : *settings) {
        const std::string name(key.str());
        const QString qualified = QStringLiteral("settings.") + QString::fromStdString(name);
        const SettingInfo* info = settingByName(name.c_str());
        if (info == nullptr) {
            error(qualified, QStringLiteral("непозната настройка"));
            continue;
        }
        const std::optional<int64_t> v = integer(&value, qualified);
        if (!v) {
            continue;
        }
        if (*v < info->min || *v > info->max) {
            error(qualified, QStringLiteral("%1 е извън границите от %2 до %3")
                                 .arg(*v)
                                 .arg(info->min)
                                 .arg(info->max));
            continue;
        }
        source_.settings.insert(info->setting, int(*v));
    }
}

void SourceReader::readGrades(const toml::table& root) {
    const toml::node* node = root.get("grade");
    if (node == nullptr) {
        return;
    }
    const toml::array* grades = node->as_array();
    if (grades == nullptr) {
        error(QStringLiteral("grade"), QStringLiteral("трябва да е списък от таблици [[grade]]"));
        return;
    }
    if (grades->size() > size_t(config_record::gradeLines)) {
        error(QStringLiteral("grade"),
              QStringLiteral("%1 реда на скалата, а файлът побира най-много %2")
                  .arg(grades->size())
                  .arg(config_record::gradeLines));
        return;
    }
    for (size_t i = 0; i < grades->size(); ++i) {
        const QString key = QStringLiteral("grade[%1]").arg(i + 1);
        const toml::table* table = grades->get(i)->as_table();
        if (table == nullptr) {
            error(key, QStringLiteral("трябва да е таблица"));
            continue;
        }
        for (const auto& [field, value] : *table) {
            if (field.str() != "limit" && field.str() != "words") {
                error(key + QStringLiteral(".") + QString::fromStdString(std::string(field.str())),
                      QStringLiteral("непознато поле"));
            }
        }
        const std::optional<int64_t> limit =
            integer(table->get("limit"), key + QStringLiteral(".limit"));
        const std::optional<QString> words =
            text(table->get("words"), key + QStringLiteral(".words"));
        if (!limit || !words) {
            continue;
        }
        if (*limit < 0 || *limit > 99) {
            error(key + QStringLiteral(".limit"),
                  QStringLiteral("%1 е извън границите от 0 до 99").arg(*limit));
        }
        const QString words_key = key + QStringLiteral(".words");
        const int max_words = scrambler::maxLineLength - gradeWordsOffset;
        const qsizetype control = words->indexOf(QRegularExpression(QStringLiteral("\\p{Cc}")));
        if (control >= 0) {
            // The grade words end the summary line of the result file: a
            // line break (or any control character) would cut it.
            error(words_key, QStringLiteral("„%1“ има управляващ знак (%2), а думите на оценката "
                                            "отиват в ред на файла с резултатите")
                                 .arg(visible(*words), visible(words->at(control))));
        } else if (!toWindows1251(*words)) {
            error(words_key, QStringLiteral("„%1“ има знак, който Windows-1251 няма").arg(*words));
        } else if (words->size() < minGradeWords || words->size() > max_words) {
            error(words_key, QStringLiteral("„%1“ трябва да има от %2 до %3 знака")
                                 .arg(*words)
                                 .arg(minGradeWords)
                                 .arg(max_words));
        } else if (words->endsWith(u' ')) {
            error(
                words_key,
                QStringLiteral("„%1“ завършва с интервал, който програмата премахва").arg(*words));
        } else if (const qsizetype at = words->indexOf(QRegularExpression(QStringLiteral("[,;]")));
                   at >= 0) {
            // The grade words go into a field of the result file: a comma
            // would split it, and a semicolon too where a spreadsheet splits
            // on it.
            error(words_key, QStringLiteral("„%1“ има „%2“, който би разделил колона на файла с "
                                            "резултатите")
                                 .arg(*words, words->at(at)));
        }
        if (!source_.grades.isEmpty() && *limit <= source_.grades.last().limit) {
            warning(key + QStringLiteral(".limit"),
                    QStringLiteral("%1 не е над границата на реда преди него (%2): оценката се "
                                   "търси от последния ред нагоре, така че тази скала дава "
                                   "неочаквани оценки")
                        .arg(*limit)
                        .arg(source_.grades.last().limit));
        }
        source_.grades.append({int(*limit), *words});
    }
}

void SourceReader::checkTarget() {
    if (!source_.version.isEmpty() && source_.version != programVersion) {
        error(QStringLiteral("version"),
              QStringLiteral("„%1“: програмата чете само файлове с версия „%2“")
                  .arg(visible(source_.version), programVersion));
    }
    if (!source_.test_code.isEmpty() && !isTargetTest(target_, source_.test_code)) {
        error(QStringLiteral("test_code"), otherTestText(target_, source_.test_code));
    }
}

// The program holds seconds in 16 bits: the pace times the question count
// and the minute limits times 60 must fit.
void SourceReader::checkProducts() {
    constexpr int maxSeconds = 32767;
    const int pace = source_.settings.value(Setting::PaceSeconds, 0);
    if (target_.question_count > 0 && pace * target_.question_count > maxSeconds) {
        error(QStringLiteral("settings.pace_seconds"),
              QStringLiteral("%1 s на въпрос за %2 са повече от %3 s, които програмата може да "
                             "брои")
                  .arg(pace)
                  .arg(questionsCounted(target_.question_count))
                  .arg(maxSeconds));
    }
}

// The two time limits together do not make a limit per question and one for
// the test: the program's clock restarts at every move under a limit per
// question, and the test's minutes then end the run when a single visit of a
// question outlasts them (they also decide when the move-on question comes).
void SourceReader::checkTimeLimits() {
    const int per_question = source_.settings.value(Setting::MinutesPerQuestion, 0);
    const int per_test = source_.settings.value(Setting::MinutesPerTest, 0);
    if (per_question > 0 && per_test > 0) {
        warning(QStringLiteral("settings.minutes_per_test"),
                bothTimeLimitsText(per_test, per_question));
    }
}

ConfigTomlResult SourceReader::read() {
    const std::optional<toml::table> parsed = parseTomlFile(path_, errors_);
    if (!parsed) {
        return {std::nullopt, errors_, {}};
    }
    const toml::table& root = *parsed;
    for (const auto& [key, value] : root) {
        const std::string k(key.str());
        if (k != "test_code" && k != "version" && k != "settings" && k != "grade") {
            error(QString::fromStdString(k), QStringLiteral("непознат ключ"));
        }
    }
    if (readField(root, "test_code", source_.test_code) && source_.test_code.trimmed().isEmpty()) {
        // The program compares the file's code with its own test's, which is
        // never empty: it would refuse the file (message 54).
        error(QStringLiteral("test_code"),
              QStringLiteral("празен: програмата отказва конфигурация без кода на своя тест"));
    }
    readField(root, "version", source_.version);
    readSettings(root);
    readGrades(root);
    checkTarget();
    checkProducts();
    checkTimeLimits();
    if (!errors_.isEmpty()) {
        return {std::nullopt, errors_, warnings_};
    }
    return {source_, {}, warnings_};
}

} // namespace

ConfigTomlResult readConfigToml(const QString& toml_path, const ConfigTarget& target) {
    return SourceReader(toml_path, target).read();
}

ConfigDump dumpConfigFile(const QByteArray& file, const QString& file_name,
                          const ConfigTarget& target) {
    using namespace config_record;
    const ConfigContents c = readConfigContents(file, target.test_code);
    const qsizetype records = file.size() / configRecordSize;
    ConfigDump dump;
    const auto refused = [&](const QString& why, Message message) {
        dump.refusals << QStringLiteral("%1: %2: програмата отказва файла (съобщение %3)")
                             .arg(file_name, why)
                             .arg(int(message));
    };
    if (file.size() % configRecordSize != 0) {
        refused(QStringLiteral("%1 байта не са цял брой записи по %2 байта")
                    .arg(file.size())
                    .arg(configRecordSize),
                Message::MissingConfig);
    }
    const QString code = c.cfg_text[testCode - textIndexBase];
    const QString version_text = c.cfg_text[version - textIndexBase];
    if (records >= testCode && !isTargetTest(target, code)) {
        refused(otherTestText(target, code), Message::OtherTest);
    }
    if (records >= version && version_text != configVersion) {
        refused(QStringLiteral("версията на файла „%1“ не е „%2“")
                    .arg(visible(version_text), configVersion),
                Message::OtherVersion);
    }
    if (file.isEmpty()) {
        dump.notes << QStringLiteral(
                          "%1: файлът е празен: програмата го приема, но всяка настройка е 0 "
                          "(нищо не е включено, няма файл с резултати), скалата е само „Слаб "
                          "(2.00)“, а кодът на теста и версията не се проверяват")
                          .arg(file_name);
    } else if (records < version) {
        dump.notes << QStringLiteral("%1: файлът има %2 записа, а не %3: липсващите настройки "
                                     "са 0%4")
                          .arg(file_name)
                          .arg(records)
                          .arg(lastGrade)
                          .arg(
                              records < testCode
                                  ? QStringLiteral(", а кодът на теста и версията не се проверяват")
                                  : QStringLiteral(", а версията не се проверява"));
    }

    QTextStream s(&dump.text);
    s << "# " << counted(records, QStringLiteral("запис"), QStringLiteral("записа")) << " по "
      << configRecordSize << " байта";
    if (file.size() % configRecordSize != 0) {
        s << " и още " << file.size() % configRecordSize
          << " байта (програмата отказва такъв файл)";
    }
    s << "\n";
    // A text record the file does not have is not checked: no key for it,
    // so that what is printed says what the program reads.
    const auto field = [&](const char* key, int record) {
        if (records >= record) {
            s << key << " = " << tomlString(c.cfg_text[record - textIndexBase]) << "\n";
        } else {
            s << "# " << key << ": запис " << record << " липсва, програмата не го проверява\n";
        }
    };
    field("test_code", testCode);
    field("version", version);
    s << "\n[settings]\n";
    for (const SettingInfo& info : settingsIndex()) {
        s << info.name << " = " << c.settings[info.setting] << "  # settings[" << int(info.setting)
          << "]: " << info.meaning << "\n";
    }
    if (c.settings[Setting::MinutesPerQuestion] > 0 && c.settings[Setting::MinutesPerTest] > 0) {
        s << "# "
          << bothTimeLimitsText(c.settings[Setting::MinutesPerTest],
                                c.settings[Setting::MinutesPerQuestion])
          << "\n";
    }
    for (int i = 0; i < config_record::lastSetting; ++i) {
        if (settingInfo(Setting(i)) == nullptr && c.settings.atIndex(i) != 0) {
            s << "# settings[" << i << "] = " << c.settings.atIndex(i)
              << " (програмата не я чете)\n";
        }
    }
    for (int g = 1; g <= c.grade_count; ++g) {
        s << "\n[[grade]]\nlimit = " << c.grade_limit[g]
          << "\nwords = " << tomlString(c.grade_text[g]) << "\n";
    }
    return dump;
}

} // namespace vedalin
