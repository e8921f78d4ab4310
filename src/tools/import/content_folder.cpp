/*
 * Plans a test folder from a parsed question bank and puts it on disk. planImport picks the
 * questions that fit one test, explains the ones it leaves out, and builds the files in memory:
 * the content, a starting configuration and the pictures. writeContentFolder then writes those
 * files to a temporary folder and renames it into place. The planning touches no disk, so a plan
 * can be refused before anything is created. A question has two numbers throughout: its ordinal in
 * the bank, used in messages, and its place in the test, used in keys and picture names.
 */
#include "content_folder.h"

#include "bank_file.h"
#include "base/version.h"
#include "bulgarian_count.h"
#include "config/scramblers.h"
#include "content/header.h"
#include "content_writer.h"
#include "platform/windows1251.h"
#include "readable_config.h"
#include "shown_text_checks.h"
#include "starting_config.h"
#include "toml_string.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace vedalin {

namespace {

// The families hold option lists and picture slots for questions 1..69.
constexpr int storableQuestions = maxQuestions - 1;

// The authoring lines that item 0 of the key and of the weights hold by
// convention; the program reads neither, so a test made here has them
// spelled right (the built-in tests keep the older spelling "въпрои").
const QString keyHeader =
    u"0 Верните отговори - въвеждат се с цифри, като този ред се счита за нулев"_s;
const QString weightHeader =
    u"0 Тежест на въпроси - въвеждат се с цифри, като този ред се счита за нулев"_s;
const QString defaultAuthor = u"Автор: не е посочен"_s;

// A text in a line of the tool's: one line, no control characters.
QString commentText(const QString& text) {
    // simplified turns line breaks and tabs into single spaces first, so words stay apart; the
    // control characters that are not white space are then removed.
    QString line = text.simplified();
    line.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return line;
}

// How a question is named in the lines: its name, or the start of its text.
QString shownName(const BankQuestion& q) {
    // The limit is in QChar units and leaves out the ellipsis: a name of 41 becomes its first 40
    // and "…". The trim keeps a space from standing before the ellipsis.
    constexpr int shownLength = 40;
    QString name = q.name.isEmpty() ? q.text.simplified() : q.name;
    if (name.size() > shownLength) {
        name = name.left(shownLength).trimmed() + u"…"_s;
    }
    // The result brings its own leading space and brackets, so a question with neither name nor
    // text leaves no gap in the line.
    return name.isEmpty() ? QString() : u" („%1“)"_s.arg(commentText(name));
}

// A line about a question of the bank: its place there in front.
tool::Message questionLine(const QString& source_name, int ordinal, const BankQuestion& q,
                           const QString& what) {
    // The name and the remark go in with one arg call, so a "%5" inside a question's name stays as
    // it is and is not replaced by the remark. The ordinal counts from 1.
    return tool::Message::of(tool::Message::Kind::Warning,
                             u"%1:%2: въпрос %3%4%5"_s.arg(source_name)
                                 .arg(q.line)
                                 .arg(ordinal)
                                 .arg(shownName(q), what))
        .in(source_name, q.line)
        .about(ordinal);
}

tool::Message skipLine(const QString& source_name, int ordinal, const BankQuestion& q,
                       const QString& why) {
    return questionLine(source_name, ordinal, q, u" е пропуснат: "_s + why);
}

// What the student would see otherwise than the bank meant, in a question
// the program can give: a TeX formula shown as written, two options that
// cannot be told apart. Empty when there is nothing.
QStringList questionWarnings(const BankQuestion& q) {
    QStringList warnings;
    // Each text is paired with the words for its place, which end up in the warning. Options are
    // numbered from 1, as in the rest of the messages.
    QList<std::pair<QString, QString>> texts = {{u"в текста на въпроса"_s, q.text}};
    for (qsizetype i = 0; i < q.options.size(); ++i) {
        texts.append({u"в отговор %1"_s.arg(i + 1), q.options[i]});
    }
    texts.append({u"в обяснението"_s, q.explanation.join(u'\n')});
    texts.append({u"в помощния материал"_s, q.help});
    for (const auto& [where, text] : texts) {
        if (const std::optional<QString> formula = rawTexFormula(text)) {
            warnings << u"формулата „%1“ %2 ще се вижда така, както е написана: програмата не "
                        u"показва TeX"_s.arg(shownFormula(*formula), where);
            // One formula is enough to tell the author; the further texts of this question are not
            // searched, so a question has at most one such line.
            break;
        }
    }
    if (const std::optional<std::pair<int, int>> same = equalOptions(q.options)) {
        // The pair holds indexes from 0. With the pair 1 and 3 and right equal to 3, the line
        // names options 2 and 4 and adds that one of them is the right one; with right equal to 0
        // it says only that they are equal.
        const bool one_right = q.right == same->first || q.right == same->second;
        warnings << u"отговори %1 и %2 са еднакви („%3“)%4"_s.arg(same->first + 1)
                        .arg(same->second + 1)
                        .arg(commentText(q.options[same->first]),
                             one_right ? u": единият е верният, другият грешен, а ученикът не "
                                         u"може да ги различи"_s
                                       : QString());
    }
    return warnings;
}

// The option count most questions have; of two as common, the larger.
int commonestOptionCount(const QList<const BankQuestion*>& questions) {
    // The map goes through its keys in ascending order, and the ">=" below lets a later key win a
    // tie. Three questions with 4 options and three with 5 give 5. An empty list gives 0.
    QMap<int, int> counts;
    for (const BankQuestion* q : questions) {
        ++counts[int(q->options.size())];
    }
    int best = 0;
    int best_count = 0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() >= best_count) {
            best = it.key();
            best_count = it.value();
        }
    }
    return best;
}

// The title arrives with the trailing space that planImport adds for the caption, so it is trimmed
// before it goes between quotation marks.
QStringList instructions(const QString& title, int questions, int options) {
    const QString indent = u"       "_s;
    return {
        QString(),
        indent + u"Това е тестът „%1“: %2 въпроса с по %3 възможни отговора, от които само "
                 u"един е верен."_s.arg(title.trimmed())
                     .arg(questions)
                     .arg(options),
        indent + u"За да започнете теста, въведете името си, изберете номера си в клас и класа "
                 u"си и натиснете бутон „Въведи“."_s,
        indent + u"Внимание! Прескачането на въпрос се оценява като грешен отговор, а в някои от "
                 u"режимите не можете да се върнете към предходен въпрос."_s,
        indent + u"Ако маркерът е над активен бутон или текстово поле, излиза допълнителен текст "
                 u"за поясняване."_s,
        indent + u"За допълнителна информация по теста използвайте менюто „Помощ“."_s,
    };
}

// The test's content and the comments that say where each question comes from.
std::pair<ContentFile, ContentComments>
contentFile(const QList<const BankQuestion*>& kept, const QList<int>& ordinals,
            const QString& source_name, BankFormat format, const QString& code,
            const QString& title, const QString& subject, const QString& author, int options) {
    // kept and ordinals run in parallel: entry n - 1 of both belongs to question n of the test.
    // They must have the same length.
    const int count = int(kept.size());
    ContentFile file;
    ContentComments comments;
    comments.file = {
        u"Тестът „%1“, внесен с vedalin-import от %2 (%3)."_s.arg(
            commentText(title), commentText(source_name), formatName(format)),
        u"%1 въпроса с по %2 отговора; картинките им са в папката pictures."_s.arg(count).arg(
            options),
        u"Всеки текст може да се поправи тук; после проверете папката отново."_s,
    };
    file.header = {title, subject, author, code, QString::number(count), QString::number(options)};
    file.lists.instructions = instructions(title, count, options);
    file.lists.key_header = keyHeader;
    file.lists.weight_header = weightHeader;
    // Item 0 of both flag lists belongs to no question. It has to be there so that the flag of
    // question n, appended in the loop, lands at index n.
    file.pictures.question_flags = file.pictures.explanation_flags = QStringList{u"0"_s};
    for (int n = 1; n <= count; ++n) {
        const BankQuestion& q = *kept[n - 1];
        file.pictures.question_flags << (q.picture ? u"1"_s : u"0"_s);
        file.pictures.explanation_flags << (q.explanation_picture ? u"1"_s : u"0"_s);
        ContentFile::Question& question = file.questions.emplace_back();
        question.text = q.text;
        question.options = q.options;
        // The bank counts the right option from 0 and the key from 1, so right equal to 1 is
        // written as "2".
        question.key = QString::number(q.right + 1);
        question.weight = q.weight;
        question.explanation = q.explanation;
        question.help = q.help;
        if (q.picture) {
            // planImport stores the picture's bytes under this same name, built from the place in
            // the test. A change of the pattern here must be made there too, or the content will
            // point to a file that the folder lacks.
            question.picture = u"pictures/q%1.%2"_s.arg(n).arg(q.picture->extension);
        }
        if (q.explanation_picture) {
            question.explanation_picture =
                u"pictures/e%1.%2"_s.arg(n).arg(q.explanation_picture->extension);
        }
        // Gives the way back from the test to the bank: if the bank's question 3 was left out, its
        // question 4 may be number 3 here, and the comment names both.
        comments.questions << u"%1: въпрос %2 от файла, ред %3%4"_s.arg(n)
                                  .arg(ordinals[n - 1])
                                  .arg(q.line)
                                  .arg(shownName(q));
    }
    return {file, comments};
}

// A configuration to start from, as the samples of the built-in tests:
// every question asked, the grade scale of Bulgarian schools. The options
// stay in their order when the bank keeps the order of a question's options
// (an option such as "всички изброени"), the weights show when they differ.
QString configToml(const QString& code, int questions, bool weights_differ, bool fixed_order) {
    ConfigSource source = startingConfig(code, questions);
    // These two replace whatever startingConfig set for them. The order of options is one setting
    // for the whole test, so a single question with a fixed order turns the shuffling off for all.
    source.settings.insert(Setting::ShuffledAnswers, fixed_order ? 0 : 1);
    source.settings.insert(Setting::WeightTooltip, weights_differ ? 1 : 0);
    return configTomlText(
        source, {u"Настройки на теста %1 за начало: от тях vedalin-cfg write прави файла %1.CFG; "
                 u"променят се и в прозореца на учителя vedalin-desk."_s.arg(code)});
}

} // namespace

// Makes a code out of a file name, or gives an empty string when nothing usable is left. A run of
// other characters becomes one "_", and those at the ends are dropped: "my test (1).gift" goes
// through "MY TEST (1)" and "MY_TEST_1_" to "MY_TEST_1", which is then cut to the longest length
// the field takes.
QString codeFromFileName(const QString& file_name) {
    QString code = QFileInfo(file_name).completeBaseName().toUpper();
    static const QRegularExpression other(u"[^\\p{L}0-9_-]+"_s);
    code.replace(other, u"_"_s);
    while (code.startsWith(u'_')) {
        code.remove(0, 1);
    }
    while (code.endsWith(u'_')) {
        code.chop(1);
    }
    code.truncate(scrambler::maxFieldLength);
    return isValidCode(code) ? code : QString();
}

bool isValidCode(const QString& code) {
    // The configuration file carries the code in Windows-1251; upper-cased,
    // as the program uses it, it holds no "я", which that field cannot.
    static const QRegularExpression pattern(u"^[\\p{L}0-9_-]+$"_s);
    // The pattern lets in letters of any script; the conversion then refuses those that
    // Windows-1251 lacks, such as Greek ones.
    return code.size() <= scrambler::maxFieldLength && pattern.match(code).hasMatch() &&
           toWindows1251(code.toUpper()).has_value();
}

// Works in passes: the code, the questions that can be given, those that fit the test, the
// warnings, and last the files. On an error the plan has no folder, but it keeps the lines
// gathered up to that point.
ImportPlan planImport(const Bank& bank, BankFormat format, const QString& source_name,
                      const ImportChoices& choices) {
    ImportPlan plan;
    // Upper-cased before the check, because this form goes into the header and the file names.
    const QString code =
        (choices.code.isEmpty() ? codeFromFileName(source_name) : choices.code).toUpper();
    if (!isValidCode(code)) {
        plan.error = choices.code.isEmpty()
                         ? u"името на файла не дава тестов код; посочете го с --code"_s
                         : u"тестовият код „%1“ може да има само букви (латиница или кирилица), "
                           u"цифри, „-“ и „_“, най-много %2"_s.arg(choices.code)
                               .arg(scrambler::maxFieldLength);
        return plan;
    }

    // The lines in the order of the file, the line on questions that do not
    // fit last.
    QMap<int, tool::Message> skipped;
    // These point into bank.questions, which is not changed during the call; the pointers do not
    // leave this function.
    QList<const BankQuestion*> giveable;
    QList<int> ordinals;
    for (qsizetype i = 0; i < bank.questions.size(); ++i) {
        const BankQuestion& q = bank.questions[i];
        if (q.canBeGiven()) {
            giveable << &q;
            ordinals << int(i + 1);
        } else {
            // Keyed by the ordinal, since a second pass below adds more lines: question 7 skipped
            // here and question 3 skipped there still come out as 3, then 7.
            skipped.insert(int(i + 1), skipLine(source_name, int(i + 1), q, q.skipped));
        }
    }
    // Only questions that can be given are counted, so skipped ones do not sway the choice. When
    // there are none, this is 0, nothing is kept, and the check against minQuestions ends the
    // plan.
    const int options = choices.options > 0 ? choices.options : commonestOptionCount(giveable);
    QList<const BankQuestion*> kept;
    QList<int> kept_ordinals;
    const int limit = choices.questions > 0 ? choices.questions : storableQuestions;
    int over_limit = 0;
    int first_over_limit = 0;
    for (qsizetype i = 0; i < giveable.size(); ++i) {
        const BankQuestion& q = *giveable[i];
        // The option count is checked before the limit, so a question with the wrong count gets a
        // line of its own even when the test is already full. With a limit of 5, eight questions
        // of 4 options and one of 3 give 5 kept, 3 over the limit and 1 skipped for its options.
        if (q.options.size() != options) {
            skipped.insert(ordinals[i],
                           skipLine(source_name, ordinals[i], q,
                                    u"има %1 отговора, а въпросите на теста са с по %2 (вижте "
                                    u"--options)"_s.arg(q.options.size())
                                        .arg(options)));
        } else if (kept.size() >= limit) {
            if (over_limit++ == 0) {
                first_over_limit = ordinals[i];
            }
        } else {
            kept << &q;
            kept_ordinals << ordinals[i];
        }
    }
    plan.skipped = skipped.values();
    // Counts questions, not lines: those over the limit are added below but share one line. In the
    // example above that makes 4 questions and 2 lines.
    plan.skipped_questions = int(skipped.size());
    if (over_limit > 0) {
        // One line for all: these the program could give, they only do not fit.
        plan.skipped_questions += over_limit;
        plan.skipped << tool::Message::of(
                            tool::Message::Kind::Warning,
                            u"%1: %2 още %3, от въпрос %4 нататък: тестът е с най-много "
                            u"%5"_s
                                .arg(source_name,
                                     over_limit == 1 ? u"пропуснат е"_s : u"пропуснати са"_s,
                                     questionsCounted(over_limit))
                                .arg(first_over_limit)
                                .arg(questionsCounted(limit)))
                            .in(source_name)
                            .about(first_over_limit);
    }
    // Only kept questions are looked at, as the student does not see the others. One question may
    // give two lines, for a formula and for equal options.
    for (qsizetype n = 0; n < kept.size(); ++n) {
        const BankQuestion& q = *kept[n];
        for (const QString& warning : questionWarnings(q)) {
            plan.warnings << questionLine(source_name, kept_ordinals[n], q,
                                          u": внимание: "_s + warning);
        }
    }
    // Comes after the lines are gathered, so that the caller can show why too few questions are
    // left.
    if (kept.size() < minQuestions) {
        plan.error = u"програмата може да зададе %1 от въпросите във файла, а един тест има "
                     u"поне %2"_s.arg(kept.size())
                         .arg(minQuestions);
        return plan;
    }

    // The caller's title comes first, then the bank's own, then the file name without its last
    // extension.
    const QString title_text =
        choices.title.isEmpty()
            ? (bank.title.isEmpty() ? QFileInfo(source_name).completeBaseName() : bank.title)
            : choices.title;
    // The caption before the start is the title directly followed by
    // "Версия"; the header's items are lines, so no line breaks in them.
    const QString title = title_text.simplified() + u' ';
    // Falls back on title_text and not on title, which already carries the extra space.
    const QString subject = (choices.subject.isEmpty() ? title_text : choices.subject).simplified();
    const QString author = choices.author.isEmpty() ? defaultAuthor : choices.author.simplified();

    ContentFolder folder;
    folder.code = code;
    folder.questions = int(kept.size());
    folder.options = options;
    const auto [content, comments] = contentFile(kept, kept_ordinals, source_name, format, code,
                                                 title, subject, author, options);
    folder.content = content;
    folder.files.append({code + u".toml"_s, contentTomlText(content, comments).toUtf8()});
    bool weights_differ = false;
    bool fixed_order = false;
    for (const BankQuestion* q : kept) {
        // Weights are compared as text with the first question's, so "1" and "1.0" count as
        // different.
        weights_differ = weights_differ || q->weight != kept.first()->weight;
        fixed_order = fixed_order || q->fixed_order;
    }
    folder.files.append({code + u".cfg.toml"_s,
                         configToml(code, int(kept.size()), weights_differ, fixed_order).toUtf8()});
    // n is the place in the test, counted as in contentFile, so the names match the paths written
    // in the content. The bytes go in unchanged.
    for (int n = 1; n <= kept.size(); ++n) {
        const BankQuestion& q = *kept[n - 1];
        if (q.picture) {
            folder.files.append(
                {u"pictures/q%1.%2"_s.arg(n).arg(q.picture->extension), q.picture->bytes});
        }
        if (q.explanation_picture) {
            folder.files.append({u"pictures/e%1.%2"_s.arg(n).arg(q.explanation_picture->extension),
                                 q.explanation_picture->bytes});
        }
    }
    // Set as the last step: a plan with a folder is a complete one, and importBank takes a missing
    // folder for failure.
    plan.folder = folder;
    return plan;
}

// Builds the whole folder aside and renames it at the end, so the target path does not show a
// half-written test. When it returns false, error is set and the temporary folder is removed as
// staging goes out of scope. error must not be null.
bool writeContentFolder(const ContentFolder& folder, const QString& path, QString* error) {
    const QFileInfo target(path);
    if (target.exists() && !target.isDir()) {
        *error = u"„%1“ съществува и не е папка"_s.arg(path);
        return false;
    }
    if (target.isDir() && !QDir(path).isEmpty()) {
        *error = u"папката „%1“ вече съществува и не е празна; посочете нова папка"_s.arg(path);
        return false;
    }
    // The folder that will hold the target. The temporary folder is made in it, and not in the
    // system's temporary place, so that the rename moves within one directory and needs no
    // copying.
    QDir parent = target.absoluteDir();
    if (!parent.exists() && !QDir().mkpath(parent.path())) {
        *error = u"папката „%1“ не може да бъде създадена"_s.arg(parent.path());
        return false;
    }
    QTemporaryDir staging(parent.filePath(u".vedalin-import-XXXXXX"_s));
    if (!staging.isValid()) {
        *error =
            u"в папката „%1“ не може да се пише: %2"_s.arg(parent.path(), staging.errorString());
        return false;
    }
    for (const auto& [name, bytes] : folder.files) {
        const QString file_path = staging.filePath(name);
        // Picture names contain "pictures/", and opening a file does not create its folder.
        QDir().mkpath(QFileInfo(file_path).path());
        QFile file(file_path);
        // A short write counts as failure, and the flush brings out errors of buffered data while
        // they can still be reported. The file is closed at the end of each turn, before the
        // folder is renamed.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
            !file.flush()) {
            *error = u"„%1“ не може да бъде записан: %2"_s.arg(name, file.errorString());
            return false;
        }
    }
    // The staging folder is the owner's alone; the test folder is not.
    QFile::setPermissions(staging.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::ExeOther);
    // The rename needs the name to be free. rmdir removes only an empty folder, so if something
    // was put there since the check above, it stays and the rename fails.
    if (target.isDir()) {
        QDir().rmdir(target.absoluteFilePath());
    }
    if (!QDir().rename(staging.path(), target.absoluteFilePath())) {
        *error = u"папката „%1“ не може да бъде създадена"_s.arg(path);
        return false;
    }
    // The folder now lives under its final name, so staging must no longer clean up after itself.
    // Until this point the automatic removal has to stay on for the early returns.
    staging.setAutoRemove(false);
    return true;
}

} // namespace vedalin
