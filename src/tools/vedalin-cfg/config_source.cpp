#include "config_source.h"

#include "config/config_reader.h"
#include "config/scramblers.h"
#include "config/settings_index.h"
#include "platform/windows1251.h"
#include "toml_file.h"

#include <QFileInfo>
#include <QTextStream>

namespace vedalin {

namespace {

constexpr int gradeRecords = 13;
constexpr int firstGradeRecord = 71;
constexpr int recordCount = 83;
// A grade line: the limit in two characters, four ignored ones, the words.
constexpr int gradeWordsOffset = 6;
constexpr int minGradeWords = 3;

class SourceReader {
public:
    explicit SourceReader(const QString& path) : path_(path), name_(QFileInfo(path).fileName()) {}
    ConfigSourceResult read();

private:
    void error(const QString& key, const QString& what) {
        errors_ << QStringLiteral("%1: %2: %3").arg(name_, key, what);
    }
    std::optional<QString> text(const toml::node* node, const QString& key);
    std::optional<int64_t> integer(const toml::node* node, const QString& key);
    void readField(const toml::table& root, const char* key, QString& into);
    void readSettings(const toml::table& root);
    void readGrades(const toml::table& root);

    QString path_;
    QString name_;
    QStringList errors_;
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

void SourceReader::readField(const toml::table& root, const char* key, QString& into) {
    const QString name = QLatin1String(key);
    const std::optional<QString> value = text(root.get(key), name);
    if (!value) {
        return;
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
        source_.settings.insert(info->index, int(*v));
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
    if (grades->size() > gradeRecords) {
        error(QStringLiteral("grade"), QStringLiteral("%1 grade lines; a file holds at most %2")
                                           .arg(grades->size())
                                           .arg(gradeRecords));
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
        }
        source_.grades.append({int(*limit), *words});
    }
}

ConfigSourceResult SourceReader::read() {
    const std::optional<toml::table> parsed = parseTomlFile(path_, errors_);
    if (!parsed) {
        return {std::nullopt, errors_};
    }
    const toml::table& root = *parsed;
    for (const auto& [key, value] : root) {
        const std::string k(key.str());
        if (k != "test_code" && k != "version" && k != "settings" && k != "grade") {
            error(QString::fromStdString(k), QStringLiteral("unknown key"));
        }
    }
    readField(root, "test_code", source_.test_code);
    readField(root, "version", source_.version);
    readSettings(root);
    readGrades(root);
    if (!errors_.isEmpty()) {
        return {std::nullopt, errors_};
    }
    return {source_, {}};
}

QByteArray gradeLineText(const ConfigSource::Grade& grade) {
    const QString line =
        QStringLiteral("%1").arg(grade.limit, 2) + QStringLiteral("    ") + grade.words;
    return *toWindows1251(line);
}

} // namespace

ConfigSourceResult readConfigSource(const QString& toml_path) {
    return SourceReader(toml_path).read();
}

QByteArray writeConfigFile(const ConfigSource& source) {
    QByteArray file;
    for (int record = 1; record <= recordCount; ++record) {
        ConfigRecord r;
        if (record <= 70) {
            r.value = source.settings.value(record - 1, 0);
        }
        QByteArray text(scrambler::fieldSize, ' ');
        if (record == 54) {
            text = *encodeField(*toWindows1251(source.test_code));
        } else if (record == 58) {
            text = *encodeField(*toWindows1251(source.version));
        } else if (record == 51 || (record >= 55 && record <= 59)) {
            text = *encodeField(QByteArray());
        } else if (record >= firstGradeRecord) {
            const int g = record - firstGradeRecord;
            // Unused grade records stay blank, which the program skips.
            if (g < source.grades.size()) {
                text = *encodeLine(gradeLineText(source.grades[g]));
            }
        }
        r.text = text;
        file += r.toBytes();
    }
    return file;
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
    s << "test_code = " << quoted(c.cfg_text[4]) << "\n";
    s << "version = " << quoted(c.cfg_text[8]) << "\n\n[settings]\n";
    for (const SettingInfo& info : settingsIndex()) {
        s << info.name << " = " << c.settings[info.index] << "  # settings[" << info.index
          << "]: " << info.meaning << "\n";
    }
    for (int i = 0; i < 70; ++i) {
        if (settingByIndex(i) == nullptr && c.settings[i] != 0) {
            s << "# settings[" << i << "] = " << c.settings[i] << " (not read by the program)\n";
        }
    }
    for (int g = 1; g <= c.grade_count; ++g) {
        s << "\n[[grade]]\nlimit = " << c.grade_limit[g] << "\nwords = " << quoted(c.grade_text[g])
          << "\n";
    }
    return out;
}

} // namespace vedalin
