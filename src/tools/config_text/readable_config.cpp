/*
 * Builds the readable configuration as TOML text in which the values are keys and whatever
 * explains them is a comment. settingsTomlText and gradesTomlText each make one part;
 * configTomlText joins them after the code and the version, and the dump of a file uses the same
 * two. The words beside a value come from valueMeaning, which may need other settings and the test
 * code, so the whole Settings is passed along, not the one value.
 */
#include "readable_config.h"

#include "flow/option_order.h"
#include "results/result_lines.h"
#include "toml_string.h"

#include <QTextStream>

namespace vedalin {

namespace {

// The labels the example shows: the first three slots.
constexpr int exampleSlots = 3;
// The width of the comments' lines, so that a teacher reads them in any
// editor.
constexpr int commentWidth = 96;

// A comment of whole words on lines of at most commentWidth characters
// (a longer word stands alone), each ending with a line break.
QString commentLines(const QString& text) {
    QString lines;
    QString line;
    // The first two characters of the comment are cut off here, and each finished line gets its
    // own "# " in their place.
    for (const QString& word : tomlComment(text).mid(2).split(u' ', Qt::SkipEmptyParts)) {
        // A line holds 94 characters after its "# ": one of 90 still takes a word of 3 (90 + 1 + 3
        // = 94), while a word of 4 starts a new line. The test for an empty line keeps an overlong
        // word from leaving a bare "# " before it.
        if (!line.isEmpty() && line.size() + 1 + word.size() > commentWidth - 2) {
            lines += QStringLiteral("# ") + line + u'\n';
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return lines + QStringLiteral("# ") + line + u'\n';
}

} // namespace

QString optionLabelsExample(int style) {
    if (style == BlankLabel) {
        return QStringLiteral("(без означения)");
    }
    QStringList labels;
    for (int slot = 1; slot <= exampleSlots; ++slot) {
        labels << Option_Label(style, slot).trimmed();
    }
    return labels.join(u' ');
}

QString resultFileExample(const QString& test_code, int number, int format) {
    if (format <= 0) {
        return {};
    }
    return test_code + resultFileSuffix(number, format);
}

QString valueMeaning(const SettingInfo& info, const Settings& settings, const QString& test_code) {
    const int value = settings[info.setting];
    switch (info.setting) {
    case Setting::OptionLabels:
        return optionLabelsExample(value);
    case Setting::ResultFile:
    case Setting::ResultFileNumber: {
        // The name depends on both settings, so the line of each shows it whole. Without a name no
        // file is written, and the words for choice 0 stand instead.
        const QString name = resultFileExample(test_code, settings[Setting::ResultFileNumber],
                                               settings[Setting::ResultFile]);
        return name.isEmpty() ? QString::fromUtf8(choiceText(*settingInfo(Setting::ResultFile), 0))
                              : name;
    }
    default:
        break;
    }
    if (info.choices.empty()) {
        return {};
    }
    // A number that is not in the list gives null: with choices 0 and 1, a 5 is shown as "като 0:
    // " and the words of 0.
    if (const char* text = choiceText(info, value)) {
        return QString::fromUtf8(text);
    }
    // A value without a name does what the first named one does.
    return QStringLiteral("като %1: %2")
        .arg(info.choices.front().value)
        .arg(QString::fromUtf8(info.choices.front().text));
}

QString settingsTomlText(const Settings& settings, const QString& test_code) {
    QString text;
    QTextStream s(&text);
    s << "[settings]\n";
    for (const SettingGroupInfo& group : settingGroups()) {
        s << "\n# == " << QString::fromUtf8(group.title) << " ==\n";
        // The index is walked once for each group, so the groups set the order and the index
        // orders the settings within one. A setting whose group is not in settingGroups() would
        // not be printed.
        for (const SettingInfo& info : settingsIndex()) {
            if (info.group != group.group) {
                continue;
            }
            s << commentLines(QStringLiteral("%1: %2").arg(QString::fromUtf8(info.label),
                                                           QString::fromUtf8(info.meaning)));
            if (info.setting == Setting::OptionLabels) {
                for (int style = info.min; style <= info.max; ++style) {
                    s << commentLines(
                        QStringLiteral("  %1: %2").arg(style).arg(optionLabelsExample(style)));
                }
            }
            for (const SettingChoice& c : info.choices) {
                s << commentLines(
                    QStringLiteral("  %1: %2").arg(c.value).arg(QString::fromUtf8(c.text)));
            }
            s << info.name << " = " << settings[info.setting];
            // A meaning wins over the unit, which is printed only where the number has no words of
            // its own.
            if (const QString meaning = valueMeaning(info, settings, test_code);
                !meaning.isEmpty()) {
                s << "  " << tomlComment(meaning);
            } else if (*info.unit != '\0') {
                s << "  # " << QString::fromUtf8(info.unit);
            }
            s << "\n";
        }
    }
    return text;
}

QString gradesTomlText(const QList<ConfigSource::Grade>& grades) {
    QString text;
    QTextStream s(&text);
    s << "\n# == Скалата на оценките ==\n"
      << commentLines(QStringLiteral("Оценката на един процент е думите на последния ред, чиято "
                                     "граница той достига; под границата на първия ред "
                                     "програмата дава „Слаб (2.00)“."));
    // Rows are written in the order given, and their order matters: with limits 50, 65, 80 and 90,
    // 79 percent gets the words of 65, and 49 falls below the scale.
    for (const ConfigSource::Grade& g : grades) {
        s << "\n[[grade]]\nlimit = " << g.limit << "\nwords = " << tomlString(g.words) << "\n";
    }
    return text;
}

QString configTomlText(const ConfigSource& source, const QStringList& heading) {
    QString text;
    QTextStream s(&text);
    for (const QString& line : heading) {
        s << commentLines(line);
    }
    if (!heading.isEmpty()) {
        s << "\n";
    }
    // The code and the version must come before the settings, whose [settings] header would
    // otherwise take them into its table.
    s << "test_code = " << tomlString(source.test_code) << "  # кодът на теста на програмата\n"
      << "version = " << tomlString(source.version)
      << "  # версията на файла, която програмата чете\n\n"
      << settingsTomlText(settingsOf(source), source.test_code) << gradesTomlText(source.grades);
    return text;
}

} // namespace vedalin
