/*
 * Turns the readable TOML configuration into a ConfigSource and, the other way, a configuration
 * file's bytes into the same kind of text. SourceReader first gathers what it can from each part,
 * adding a line to one shared error list for what it cannot take, and only then hands the parts to
 * checkConfig, so a single run can name faults from the whole file. A source comes back only when
 * that list is empty. dumpConfigFile lists refusals and notes beside the text, but prints the text
 * whatever it finds.
 */
#include "config_toml.h"

#include "base/version.h"
#include "bulgarian_count.h"
#include "config/config_reader.h"
#include "config/config_records.h"
#include "config/scramblers.h"
#include "config/settings_index.h"
#include "config_checks.h"
#include "platform/windows1251.h"
#include "readable_config.h"
#include "toml_file.h"
#include "toml_string.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <limits>

namespace vedalin {

namespace {

// Reads the readable form into settings; the checks of what was read are
// the configuration's checks (config_checks.h), made of the parts read.
class SourceReader {
public:
    SourceReader(const QString& path, const ConfigTarget& target)
        : path_(path), name_(QFileInfo(path).fileName()), target_(target) {}
    ConfigTomlResult read();

private:
    // Only records the fault and returns, so the caller must itself skip the value it could not
    // read.
    void error(const QString& key, const QString& what) {
        errors_ << QStringLiteral("%1: %2: %3").arg(name_, key, what);
    }
    std::optional<QString> text(const toml::node* node, const QString& key);
    std::optional<int64_t> integer(const toml::node* node, const QString& key);
    // False when the key is missing or not a text.
    bool readField(const toml::table& root, const char* key, QString& into);
    void readSettings(const toml::table& root);
    void readGrades(const toml::table& root);
    void check();

    QString path_;
    QString name_;
    ConfigTarget target_;
    QStringList errors_;
    QStringList warnings_;
    ConfigSource source_;
    // Set by read() before check(), which stays silent on a part whose own key has already been
    // reported.
    bool code_read_ = false;
    bool version_read_ = false;
    // Runs parallel to source_.grades, both appended together: if the second of three rows is
    // dropped, two grades remain and this holds 1 and 3.
    QList<int> grade_rows_; // the place (from 1) in the source of each row read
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

// The type is tested before the value is taken, so 2.0, true and "2" are refused, not converted.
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
    const std::optional<QString> value = text(root.get(key), QLatin1String(key));
    if (!value) {
        return false;
    }
    into = *value;
    return true;
}

void SourceReader::readSettings(const toml::table& root) {
    const toml::node* node = root.get("settings");
    // The table may be left out: that is no error here, and no setting is inserted.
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
        // Compared as 64 bits, before the narrowing to int: 4294967297 cast to a 32-bit int would
        // become 1 and could pass for a valid value.
        if (*v < info->min || *v > info->max) {
            // Said here, of the value as written, whatever its size.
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
    for (size_t i = 0; i < grades->size(); ++i) {
        const QString key = QStringLiteral("grade[%1]").arg(i + 1);
        const toml::table* table = grades->get(i)->as_table();
        if (table == nullptr) {
            error(key, QStringLiteral("трябва да е таблица"));
            continue;
        }
        // An unknown field is an error of its own but does not drop the row, whose limit and words
        // are still read and checked.
        for (const auto& [field, value] : *table) {
            if (field.str() != "limit" && field.str() != "words") {
                error(key + QStringLiteral(".") + QString::fromStdString(std::string(field.str())),
                      QStringLiteral("непознато поле"));
            }
        }
        // Both fields are read before either is judged, so a row lacking both gets two lines.
        const std::optional<int64_t> limit =
            integer(table->get("limit"), key + QStringLiteral(".limit"));
        const std::optional<QString> words =
            text(table->get("words"), key + QStringLiteral(".words"));
        if (!limit || !words) {
            continue;
        }
        // A limit of 150 fits an int and goes on to checkConfig; 3000000000 does not and would
        // change in the cast, so it is refused here and its row dropped.
        if (*limit < std::numeric_limits<int>::min() || *limit > std::numeric_limits<int>::max()) {
            // The checks say it of a number the settings can hold.
            error(key + QStringLiteral(".limit"),
                  QStringLiteral("%1 е извън границите от 0 до 99").arg(*limit));
            continue;
        }
        source_.grades.append({int(*limit), *words});
        grade_rows_.append(int(i) + 1);
    }
}

// Must run after all the parts are read, since it relies on source_, on both flags and on
// grade_rows_.
void SourceReader::check() {
    for (const ConfigCheck& c : checkConfig(source_, target_)) {
        if ((c.part == ConfigCheck::Part::TestCode && !code_read_) ||
            (c.part == ConfigCheck::Part::Version && !version_read_)) {
            continue; // said as missing or not a text
        }
        QString key = c.key();
        // The check counts the rows kept, from 0, while the teacher counts the tables in the file:
        // with 1 and 3 in grade_rows_, row 1 is shown as grade[3].
        if (c.part == ConfigCheck::Part::GradeLimit || c.part == ConfigCheck::Part::GradeWords) {
            key = QStringLiteral("grade[%1].%2")
                      .arg(grade_rows_.value(c.grade_row))
                      .arg(c.part == ConfigCheck::Part::GradeLimit ? QStringLiteral("limit")
                                                                   : QStringLiteral("words"));
        }
        const QString line = QStringLiteral("%1: %2: %3").arg(name_, key, c.text);
        (c.kind == ConfigCheck::Kind::Fault ? errors_ : warnings_) << line;
    }
}

ConfigTomlResult SourceReader::read() {
    // A file that does not parse yields only the parser's lines; none of its keys is looked at.
    const std::optional<toml::table> parsed = parseTomlFile(path_, errors_);
    if (!parsed) {
        return {std::nullopt, errors_, {}};
    }
    const toml::table& root = *parsed;
    // A misspelt required key gives two lines: "verzion" is named here as unknown, and "version"
    // is then reported as missing.
    for (const auto& [key, value] : root) {
        const std::string k(key.str());
        if (k != "test_code" && k != "version" && k != "settings" && k != "grade") {
            error(QString::fromStdString(k), QStringLiteral("непознат ключ"));
        }
    }
    code_read_ = readField(root, "test_code", source_.test_code);
    version_read_ = readField(root, "version", source_.version);
    readSettings(root);
    readGrades(root);
    check();
    if (!errors_.isEmpty()) {
        return {std::nullopt, errors_, warnings_};
    }
    return {source_, {}, warnings_};
}

} // namespace

ConfigTomlResult readConfigToml(const QString& toml_path, const ConfigTarget& target) {
    return SourceReader(toml_path, target).read();
}

// Judges the bytes first and prints them after. No finding returns early, so a file the program
// refuses still gets its text, and several refusals can stand together.
ConfigDump dumpConfigFile(const QByteArray& file, const QString& file_name,
                          const ConfigTarget& target) {
    using namespace config_record;
    const ConfigContents c = readConfigContents(file, target.test_code);
    // The division drops a remainder: two records and 5 bytes more count as 2 records, and the 5
    // bytes are reported apart.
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
    // Record numbers count from 1, so a file of n records has record n, and a text is compared
    // only when its record is there.
    if (records >= testCode && !isTargetTest(target, code)) {
        refused(otherTestText(target, code), Message::OtherTest);
    }
    if (records >= version && version_text != configVersion) {
        refused(QStringLiteral("версията на файла „%1“ не е „%2“")
                    .arg(visibleText(version_text), configVersion),
                Message::OtherVersion);
    }
    // Tested before the short file, since 0 records would satisfy that condition too. An empty
    // file gets no refusal above: it has no remainder and no text record to compare.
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
    // Both keys go before [settings], since in TOML a key after a table header belongs to that
    // table.
    field("test_code", testCode);
    field("version", version);
    // The result file's name is built with the file's own code, even when the target's code
    // differs.
    s << "\n" << settingsTomlText(c.settings, code);
    // Two time limits together are no refusal here, only a comment in the text.
    if (c.settings[Setting::MinutesPerQuestion] > 0 && c.settings[Setting::MinutesPerTest] > 0) {
        s << "# внимание: "
          << bothTimeLimitsText(c.settings[Setting::MinutesPerTest],
                                c.settings[Setting::MinutesPerQuestion])
          << "\n";
    }
    // Index i is record i + 1. settingsTomlText prints only what the settings index names, so
    // other records would vanish unseen; those that are not 0 are shown as comments.
    for (int i = 0; i < config_record::lastSetting; ++i) {
        if (settingInfo(Setting(i)) == nullptr && c.settings.atIndex(i) != 0) {
            s << "# запис " << i + 1 << " = " << c.settings.atIndex(i)
              << " (програмата не го чете)\n";
        }
    }
    QList<ConfigSource::Grade> grades;
    // The grades read are numbered from 1 up to and including grade_count; a count of 0 leaves
    // only the heading of the scale.
    for (int g = 1; g <= c.grade_count; ++g) {
        grades.append({c.grade_limit[g], c.grade_text[g]});
    }
    s << gradesTomlText(grades);
    return dump;
}

} // namespace vedalin
