#include "config_toml.h"

#include "base/version.h"
#include "config/config_reader.h"
#include "config/config_records.h"
#include "config/scramblers.h"
#include "config/settings_index.h"
#include "platform/windows1251.h"
#include "toml_file.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace vedalin {

namespace {

// A grade line: the limit in two characters, four ignored ones, the words.
constexpr int gradeWordsOffset = 6;
constexpr int minGradeWords = 3;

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
        error(key, QStringLiteral("missing"));
        return std::nullopt;
    }
    if (!node->is_string()) {
        error(key, QStringLiteral("must be a text in double quotes"));
        return std::nullopt;
    }
    return QString::fromStdString(*node->value<std::string>());
}

std::optional<int64_t> SourceReader::integer(const toml::node* node, const QString& key) {
    if (node == nullptr) {
        error(key, QStringLiteral("missing"));
        return std::nullopt;
    }
    if (!node->is_integer()) {
        error(key, QStringLiteral("must be a whole number"));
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
        error(name, QStringLiteral("\"%1\" holds a character outside Windows-1251").arg(*value));
    } else if (!encodeField(*bytes)) {
        error(name,
              QStringLiteral("\"%1\" does not fit the field (at most %2 characters, no \"я\")")
                  .arg(*value)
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
        error(QStringLiteral("settings"), QStringLiteral("must be a table"));
        return;
    }
    for (const auto& [key, value] : *settings) {
        const std::string name(key.str());
        const QString qualified = QStringLiteral("settings.") + QString::fromStdString(name);
        const SettingInfo* info = settingByName(name.c_str());
        if (info == nullptr) {
            error(qualified, QStringLiteral("unknown setting"));
            continue;
        }
        const std::optional<int64_t> v = integer(&value, qualified);
        if (!v) {
            continue;
        }
        if (*v < info->min || *v > info->max) {
            error(
                qualified,
                QStringLiteral("%1 is out of range %2..%3").arg(*v).arg(info->min).arg(info->max));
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
        error(QStringLiteral("grade"), QStringLiteral("must be a list of [[grade]] tables"));
        return;
    }
    if (grades->size() > size_t(config_record::gradeLines)) {
        error(QStringLiteral("grade"), QStringLiteral("%1 grade lines; a file holds at most %2")
                                           .arg(grades->size())
                                           .arg(config_record::gradeLines));
        return;
    }
    for (size_t i = 0; i < grades->size(); ++i) {
        const QString key = QStringLiteral("grade[%1]").arg(i + 1);
        const toml::table* table = grades->get(i)->as_table();
        if (table == nullptr) {
            error(key, QStringLiteral("must be a table"));
            continue;
        }
        for (const auto& [field, value] : *table) {
            if (field.str() != "limit" && field.str() != "words") {
                error(key + QStringLiteral(".") + QString::fromStdString(std::string(field.str())),
                      QStringLiteral("unknown field"));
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
                  QStringLiteral("%1 is out of range 0..99").arg(*limit));
        }
        const QString words_key = key + QStringLiteral(".words");
        const int max_words = scrambler::maxLineLength - gradeWordsOffset;
        if (!toWindows1251(*words)) {
            error(words_key,
                  QStringLiteral("\"%1\" holds a character outside Windows-1251").arg(*words));
        } else if (words->size() < minGradeWords || words->size() > max_words) {
            error(words_key, QStringLiteral("\"%1\" must have %2 to %3 characters")
                                 .arg(*words)
                                 .arg(minGradeWords)
                                 .arg(max_words));
        } else if (words->endsWith(u' ')) {
            error(words_key,
                  QStringLiteral("\"%1\" ends in a blank, which the program drops").arg(*words));
        } else if (const qsizetype at =
                       words->indexOf(QRegularExpression(QStringLiteral("[,;\t]")));
                   at >= 0) {
            // The grade words go into a field of the result file: a comma or
            // a tab would split it, and a semicolon too where a spreadsheet
            // splits on it.
            error(words_key, QStringLiteral("\"%1\" holds \"%2\", which would split a column of "
                                            "the result file")
                                 .arg(*words, words->at(at) == u'\t' ? QStringLiteral("\\t")
                                                                     : QString(words->at(at))));
        }
        if (!source_.grades.isEmpty() && *limit <= source_.grades.last().limit) {
            warning(key + QStringLiteral(".limit"),
                    QStringLiteral("%1 does not rise above the line before (%2): grades are looked "
                                   "up from the last line down, so this scale gives surprising "
                                   "grades")
                        .arg(*limit)
                        .arg(source_.grades.last().limit));
        }
        source_.grades.append({int(*limit), *words});
    }
}

void SourceReader::checkTarget() {
    if (!source_.version.isEmpty() && source_.version != programVersion) {
        error(QStringLiteral("version"),
              QStringLiteral("\"%1\": this program reads only version \"%2\" files")
                  .arg(source_.version, programVersion));
    }
    if (!target_.other_build && !source_.test_code.isEmpty() &&
        source_.test_code.toUpper() != target_.test_code.toUpper()) {
        error(QStringLiteral("test_code"),
              QStringLiteral("\"%1\": the program built with this tool carries the test \"%2\"; "
                             "for another build's test pass --other-build")
                  .arg(source_.test_code, target_.test_code));
    }
}

// The program holds seconds in 16 bits: the pace times the question count
// and the minute limits times 60 must fit.
void SourceReader::checkProducts() {
    constexpr int maxSeconds = 32767;
    const int pace = source_.settings.value(Setting::PaceSeconds, 0);
    if (target_.question_count > 0 && pace * target_.question_count > maxSeconds) {
        error(QStringLiteral("settings.pace_seconds"),
              QStringLiteral("%1 s a question for %2 questions is more than %3 s, which the "
                             "program cannot count")
                  .arg(pace)
                  .arg(target_.question_count)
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
                QStringLiteral("with minutes_per_question also set, the clock restarts at every "
                               "move: the test as a whole has no time limit; the run ends when a "
                               "single visit of a question lasts more than %1 min, and with "
                               "may_skip the question whether to move on comes after %1 min, "
                               "not %2")
                    .arg(per_test)
                    .arg(per_question));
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
            error(QString::fromStdString(k), QStringLiteral("unknown key"));
        }
    }
    if (readField(root, "test_code", source_.test_code) && source_.test_code.trimmed().isEmpty()) {
        // The program compares the file's code with its own test's, which is
        // never empty: it would refuse the file (message 54).
        error(QStringLiteral("test_code"),
              QStringLiteral("empty: the program refuses a configuration without its test's code"));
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

QString dumpConfigFile(const QByteArray& file) {
    const ConfigContents c = readConfigContents(file, QString());
    QString out;
    QTextStream s(&out);
    const auto quoted = [](QString text) {
        return QStringLiteral("\"") +
               text.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
                   .replace(QStringLiteral("\""), QStringLiteral("\\\"")) +
               QStringLiteral("\"");
    };
    s << "# " << file.size() / configRecordSize << " records of " << configRecordSize << " bytes";
    if (file.size() % configRecordSize != 0) {
        s << " and " << file.size() % configRecordSize
          << " bytes more (the program refuses such a file)";
    }
    s << "\n";
    using namespace config_record;
    s << "test_code = " << quoted(c.cfg_text[testCode - textIndexBase]) << "\n";
    s << "version = " << quoted(c.cfg_text[version - textIndexBase]) << "\n\n[settings]\n";
    for (const SettingInfo& info : settingsIndex()) {
        s << info.name << " = " << c.settings[info.setting] << "  # settings[" << int(info.setting)
          << "]: " << info.meaning << "\n";
    }
    if (c.settings[Setting::MinutesPerQuestion] > 0 && c.settings[Setting::MinutesPerTest] > 0) {
        s << "# both time limits are set: the clock restarts at every move, so minutes_per_test "
             "limits each single visit of a question, not the test\n";
    }
    for (int i = 0; i < config_record::lastSetting; ++i) {
        if (settingInfo(Setting(i)) == nullptr && c.settings.atIndex(i) != 0) {
            s << "# settings[" << i << "] = " << c.settings.atIndex(i)
              << " (not read by the program)\n";
        }
    }
    for (int g = 1; g <= c.grade_count; ++g) {
        s << "\n[[grade]]\nlimit = " << c.grade_limit[g] << "\nwords = " << quoted(c.grade_text[g])
          << "\n";
    }
    return out;
}

} // namespace vedalin
