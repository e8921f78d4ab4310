/*
 * Turns a test's TOML file into the lists, flags and pictures the program carries, gathering
 * faults rather than stopping at the first. One reader object serves one file: it loads and parses
 * the bytes, then takes the header, the lists, the questions and the pictures table in turn. The
 * header gives the counts that later steps check against, the lists give the headings that open
 * the key and weight lists, and the questions store the pictures that the flags are checked for.
 * Values go into both the file as written and the content, and a fault withholds the content.
 */
#include "content_reader.h"

#include "content/header.h"
#include "content_keys.h"
#include "content_picture.h"
#include "folder_file.h"
#include "toml_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace vedalin {

namespace {

// The families give an option list and a picture slot to questions 1..69
// only, so a header may declare at most 69 questions.
constexpr int storableQuestions = 69;

// The instructions before the start are a list of at most 256 lines.
constexpr int mostInstructionLines = 256;

namespace key = content_key;

// Holds the state of one reading. Faults, questions and lists pile up in the fields and nothing
// clears them, so read() is to be called once on a fresh object.
class SourceReader {
public:
    explicit SourceReader(const QString& path) : path_(path), name_(QFileInfo(path).fileName()) {}

    ContentRead read();

private:
    // Where the next faults are: a table of the file, or question q.
    void at(const QString& where, int question = 0) {
        // The default question of 0 matters: the pictures table comes after the questions and
        // resets the number, so its faults are not laid to the last question.
        where_ = where;
        question_ = question;
    }
    void error(const QString& field, const QString& what) {
        // Noting a fault does not end the reading: the caller goes on with an empty or partial
        // value. A fault in question 3 carries the number 3 beside its field, one in a table of
        // the file carries 0.
        faults_ << tool::Message::of(
                       tool::Message::Kind::Fault,
                       QStringLiteral("%1: %2: %3: %4").arg(name_, where_, field, what))
                       .in(path_)
                       .about(question_, field);
    }

    // A text value: a string, or an integer written without quotes.
    std::optional<QString> text(const toml::node* node, const QString& field, bool required);
    QStringList texts(const toml::node* node, const QString& field, bool required);
    template <size_t N>
    void checkKeys(const toml::table& table, const std::array<std::string_view, N>& known);
    void requireNumber(const QString& value, const QString& field);
    std::optional<Picture> picture(const QString& relative, const QString& field);

    // The values of a table's keys, as read.
    QString text(const toml::table& table, std::string_view name, bool required) {
        return text(table.get(name), key::shown(name), required).value_or(QString());
    }
    QStringList texts(const toml::table& table, std::string_view name, bool required) {
        return texts(table.get(name), key::shown(name), required);
    }

    void readHeader(const toml::table& root);
    void readLists(const toml::table& root);
    void readQuestions(const toml::table& root);
    void readPictures(const toml::table& root);

    QString path_;
    QString name_;
    QString where_;
    int question_ = 0;
    QList<tool::Message> faults_;
    ContentFile file_;
    TestContent content_;
    // Both declared counts stay 0 when the header table is missing, so the checks against them
    // then ask for no questions and no options.
    int declared_questions_ = 0;
    int declared_options_ = 0;
    int question_tables_ = 0;
};

// An empty result means either a missing optional key, which is no fault, or a fault already
// noted, so a caller need not report it again.
std::optional<QString> SourceReader::text(const toml::node* node, const QString& field,
                                          bool required) {
    if (node == nullptr) {
        if (required) {
            error(field, QStringLiteral("липсва"));
        }
        return std::nullopt;
    }
    if (auto s = node->value<std::string>(); s && node->is_string()) {
        return QString::fromStdString(*s);
    }
    // An unquoted 20 becomes "20". TOML allows no leading zeros in an integer, so 007 has to be
    // quoted, and an unquoted fraction such as 0.5 goes on to the fault below.
    if (node->is_integer()) {
        return QString::number(*node->value<int64_t>());
    }
    error(field, QStringLiteral("трябва да е текст в кавички"));
    return std::nullopt;
}

QStringList SourceReader::texts(const toml::node* node, const QString& field, bool required) {
    QStringList items;
    if (node == nullptr) {
        if (required) {
            error(field, QStringLiteral("липсва"));
        }
        return items;
    }
    const toml::array* array = node->as_array();
    if (array == nullptr) {
        error(field, QStringLiteral("трябва да е списък от текстове в кавички"));
        return items;
    }
    // A faulty item is left out and those after it move up: of "a", 2.5, "c" two items remain,
    // with a fault for place 1. The shift never reaches the content, since the fault withholds it.
    for (size_t i = 0; i < array->size(); ++i) {
        if (auto item = text(array->get(i), QStringLiteral("%1[%2]").arg(field).arg(i), true)) {
            items << *item;
        }
    }
    return items;
}

// Catches a misspelt optional key, which would otherwise pass for a missing one without a word.
// The known keys of the table are still read afterwards.
template <size_t N>
void SourceReader::checkKeys(const toml::table& table,
                             const std::array<std::string_view, N>& known) {
    for (const auto& [name, value] : table) {
        if (std::find(known.begin(), known.end(), name.str()) == known.end()) {
            error(QString::fromStdString(std::string(name.str())),
                  QStringLiteral("непознато поле"));
        }
    }
}

void SourceReader::requireNumber(const QString& value, const QString& field) {
    if (!strictNumber(value)) {
        error(field, QStringLiteral("„%1“ не е число").arg(value));
    }
}

std::optional<Picture> SourceReader::picture(const QString& relative, const QString& field) {
    // The folder may lie where students write: a picture is a regular file
    // of it, not a link, of a size a picture has.
    const QString folder = QFileInfo(path_).dir().path();
    // An absolute path comes out of filePath unchanged and ".." is not resolved, so this path
    // alone does not tell that the picture lies in the folder. That is why staysInFolder is asked
    // before any byte is read.
    const QString file_path = QDir(folder).filePath(relative);
    const QFileInfo info(file_path);
    // exists() follows links, so a link to nothing counts as not existing. It is let through here,
    // to be judged by the checks below instead of being called missing.
    if (!info.exists() && !info.isSymLink()) {
        error(field, QStringLiteral("няма картинка %1").arg(relative));
        return std::nullopt;
    }
    if (!staysInFolder(folder, relative)) {
        error(field,
              QStringLiteral("картинката %1 е извън папката на теста и не се чете").arg(relative));
        return std::nullopt;
    }
    const FolderFile file = readFolderFile(file_path, largestFolderFile);
    if (!file.read()) {
        error(field, QStringLiteral("картинката %1 %2").arg(relative, file.error));
        return std::nullopt;
    }
    const ContentPicture read = contentPicture(file.bytes);
    switch (read.problem) {
    case PictureProblem::None:
        break;
    case PictureProblem::Incomplete:
        error(field, QStringLiteral("картинката %1 е непълна").arg(relative));
        break;
    case PictureProblem::NotAPicture:
        error(field, QStringLiteral("%1 не е картинка GIF, PNG или JPEG").arg(relative));
        break;
    case PictureProblem::Undecodable:
        error(field, QStringLiteral("картинката %1 не може да бъде разчетена").arg(relative));
        break;
    }
    return read.picture;
}

void SourceReader::readHeader(const toml::table& root) {
    at(key::shown(key::headerTable));
    const toml::table* header = root[key::headerTable].as_table();
    if (header == nullptr) {
        error(QStringLiteral("[header]"), QStringLiteral("липсва"));
        return;
    }
    checkKeys(*header, key::headerKeys);
    QStringList items;
    // text() gives an empty string for a missing or faulty value, so items has one entry per key.
    // The indexes below rely on that and on headerKeys keeping the same order as the Header
    // positions.
    for (const std::string_view name : key::headerKeys) {
        items << text(*header, name, true);
    }
    file_.header = {items[HeaderTitle], items[HeaderSubject],   items[HeaderAuthor],
                    items[HeaderCode],  items[HeaderQuestions], items[HeaderOptions]};
    // Spaces alone count as empty. A missing code gets two faults, one from text() and this one.
    if (items[HeaderCode].trimmed().isEmpty()) {
        error(key::shown(key::code), QStringLiteral("тестовият код не може да е празен"));
    }
    declared_questions_ = clampedQuestionCount(items[HeaderQuestions]);
    declared_options_ = clampedOptionCount(items[HeaderOptions]);
    if (declared_questions_ > storableQuestions) {
        error(key::shown(key::questions),
              QStringLiteral("„%1“ обявява %2 въпроса, а един тест има най-много %3")
                  .arg(items[HeaderQuestions])
                  .arg(declared_questions_)
                  .arg(storableQuestions));
    }
    content_.setList(Family::List_awtori, 0, items);
}

void SourceReader::readLists(const toml::table& root) {
    at(key::shown(key::listsTable));
    const toml::table* lists = root[key::listsTable].as_table();
    if (lists == nullptr) {
        error(QStringLiteral("[lists]"), QStringLiteral("липсва"));
        return;
    }
    checkKeys(*lists, key::listsKeys);
    ContentFile::Lists& read = file_.lists;
    read.instructions = texts(*lists, key::instructions, true);
    if (read.instructions.isEmpty() || read.instructions.size() > mostInstructionLines) {
        error(key::shown(key::instructions),
              QStringLiteral("трябва да има от 1 до %1 реда").arg(mostInstructionLines));
    }
    read.expected_results = texts(*lists, key::expectedResults, false);
    read.textbooks = texts(*lists, key::textbooks, false);
    read.material_info = texts(*lists, key::materialInfo, false);
    read.key_header = text(*lists, key::keyHeader, false);
    read.weight_header = text(*lists, key::weightHeader, false);
    // Slot 0 of Text_wyp, Distrak and Text_Opis holds what belongs to the whole test, and
    // readQuestions fills the slots from 1 up. List_awtori differs: the header has its slot 0, the
    // instructions its slot 1.
    content_.setList(Family::List_awtori, 1, read.instructions);
    content_.setList(Family::Text_wyp, 0, read.expected_results);
    content_.setList(Family::Distrak, 0, read.textbooks);
    content_.setList(Family::Text_Opis, 0, read.material_info);
}

void SourceReader::readQuestions(const toml::table& root) {
    at(key::shown(key::questionTables));
    // The heading takes place 0 even when empty, so the key and weight of question q stand at
    // place q: 20 tables give lists of 21.
    QStringList keys = {file_.lists.key_header};
    QStringList weights = {file_.lists.weight_header};
    const toml::array* questions = root[key::questionTables].as_array();
    if (questions == nullptr) {
        error(QStringLiteral("[[question]]"), QStringLiteral("липсва"));
        return;
    }
    question_tables_ = int(questions->size());
    // With 70 or more tables none is read, as the last ones would have no slot. The file handed
    // back then has no questions.
    if (question_tables_ > storableQuestions) {
        error(QStringLiteral("[[question]]"),
              QStringLiteral("%1 въпроса, а един тест има най-много %2")
                  .arg(question_tables_)
                  .arg(storableQuestions));
        return;
    }
    if (question_tables_ < declared_questions_) {
        error(QStringLiteral("[[question]]"),
              QStringLiteral("в [header] са обявени %1 въпроса, а във файла има %2")
                  .arg(declared_questions_)
                  .arg(question_tables_));
    }
    for (int q = 1; q <= question_tables_; ++q) {
        at(QStringLiteral("въпрос %1").arg(q), q);
        // Added before the table is looked at, so place q - 1 belongs to question q even when its
        // entry turns out not to be a table. The reference is used only until the next question is
        // added.
        ContentFile::Question& read = file_.questions.emplace_back();
        const toml::table* table = questions->get(size_t(q - 1))->as_table();
        if (table == nullptr) {
            error(QStringLiteral("[[question]]"), QStringLiteral("трябва да е таблица"));
            // This skips the key and weight too, so the two lists fall out of step; the fault just
            // noted keeps them from being given out.
            continue;
        }
        checkKeys(*table, key::questionKeys);
        read.help = text(*table, key::help, false);
        read.text = text(*table, key::text, true);
        content_.setList(Family::Text_wyp, q, {read.help, read.text});

        read.options = texts(*table, key::options, true);
        // Questions past the declared number are not held to the declared options. With 4
        // declared, 3 options are a fault and 5 are not.
        if (q <= declared_questions_ && read.options.size() < declared_options_) {
            error(key::shown(key::options),
                  QStringLiteral("%1 отговора, а в [header] са обявени %2")
                      .arg(read.options.size())
                      .arg(declared_options_));
        }
        read.answers_help = text(*table, key::answersHelp, false);
        // The help goes first, even when empty, so option n stands at place n, the number by which
        // the key names it.
        content_.setList(Family::Distrak, q, QStringList{read.answers_help} + read.options);

        read.explanation = texts(*table, key::explanation, false);
        read.general_help = text(*table, key::generalHelp, false);
        content_.setList(Family::Text_Opis, q, QStringList{read.general_help} + read.explanation);

        read.key = text(*table, key::key, true);
        read.weight = text(*table, key::weight, true);
        // As the program's reader of its content takes them.
        if (!keyNumber(read.key)) {
            error(key::shown(key::key),
                  QStringLiteral("„%1“ не е номер на отговор, цяло число от 1 до %2")
                      .arg(read.key)
                      .arg(maxOptions));
        }
        if (!weightNumber(read.weight)) {
            error(key::shown(key::weight), QStringLiteral("„%1“ не е тежест, число от 0 до %2")
                                               .arg(read.weight)
                                               .arg(maxWeight));
        }
        keys << read.key;
        weights << read.weight;

        // path refers into the question just added, so setting it changes the file handed back. It
        // is set before the picture is read: a path that fails stays there to be shown and mended.
        const struct {
            std::string_view name;
            QString& path;
            PictureSet set;
        } pictures[] = {{key::picture, read.picture, PictureSet::Test_GraW},
                        {key::explanationPicture, read.explanation_picture, PictureSet::Test_GraO}};
        for (const auto& slot : pictures) {
            if (auto file = text(table->get(slot.name), key::shown(slot.name), false)) {
                slot.path = *file;
                if (auto p = picture(*file, key::shown(slot.name))) {
                    content_.setPicture(slot.set, q, *p);
                }
            }
        }
    }
    content_.setList(Family::Otgowori, AnswerKeyList, keys);
    content_.setList(Family::Otgowori, WeightList, weights);
}

void SourceReader::readPictures(const toml::table& root) {
    at(key::shown(key::picturesTable));
    const toml::table* pictures = root[key::picturesTable].as_table();
    if (pictures == nullptr) {
        error(QStringLiteral("[pictures]"), QStringLiteral("липсва"));
        return;
    }
    checkKeys(*pictures, key::picturesKeys);
    // The title picture shares the set of the questions' pictures as number 0, which no question
    // uses.
    if (auto file = text(pictures->get(key::title), key::shown(key::title), false)) {
        file_.pictures.title = *file;
        if (auto p = picture(*file, key::shown(key::title))) {
            content_.setPicture(PictureSet::Test_GraW, 0, *p);
        }
    }
    const struct {
        std::string_view name;
        QStringList& flags;
        PictureSet set;
    } flag_lists[] = {
        {key::questionFlags, file_.pictures.question_flags, PictureSet::Test_GraW},
        {key::explanationFlags, file_.pictures.explanation_flags, PictureSet::Test_GraO}};
    for (const auto& list : flag_lists) {
        const QString field = key::shown(list.name);
        list.flags = texts(*pictures, list.name, true);
        const QStringList& flags = list.flags;
        // Every question 0..count reads its flag as a number.
        if (flags.size() < declared_questions_ + 1) {
            // Places count from 0, so 20 declared questions need 21 flags. A longer list is not a
            // fault.
            error(field, QStringLiteral("%1 отметки, а %2 въпроса искат %3")
                             .arg(flags.size())
                             .arg(declared_questions_)
                             .arg(declared_questions_ + 1));
        }
        for (int i = 0; i < flags.size(); ++i) {
            const QString item = QStringLiteral("%1[%2]").arg(field).arg(i);
            requireNumber(flags[i], item);
            // A flag that is not a number counts as lowered here, so it gets one fault and not
            // two. A number above 0 raises it.
            const bool shown = strictNumber(flags[i]).value_or(0) > 0;
            // The check goes one way: a raised flag needs its picture, stored by now in
            // readQuestions or, for the title, above, while a picture whose flag is lowered
            // passes.
            if (shown && content_.picture(list.set, i).image.isEmpty()) {
                error(item, QStringLiteral("отметката е вдигната, а картинка %1 няма").arg(i));
            }
        }
        content_.setFlags(list.set, flags);
    }
}

// Gives one of three results: faults alone when the bytes cannot be read or parsed, the file with
// its faults when something in it is wrong, or the content and the file with no faults.
ContentRead SourceReader::read() {
    // The content file is read as its pictures are: a test folder may lie
    // where students write.
    const FolderFile source = readFolderFile(path_, largestFolderFile);
    if (!source.read()) {
        faults_ << tool::Message::of(tool::Message::Kind::Fault,
                                     QStringLiteral("%1: %2").arg(name_, source.error))
                       .in(path_);
        return {std::nullopt, std::nullopt, faults_};
    }
    TomlSyntaxError syntax;
    const std::optional<toml::table> parsed = parseTomlBytes(source.bytes, path_, &syntax);
    if (!parsed) {
        faults_
            << tool::Message::of(tool::Message::Kind::Fault, syntax.text).in(path_, syntax.line);
        return {std::nullopt, std::nullopt, faults_};
    }
    const toml::table& root = *parsed;
    at(QStringLiteral("файл"));
    checkKeys(root, key::fileKeys);
    readHeader(root);
    readLists(root);
    readQuestions(root);
    readPictures(root);
    if (!faults_.isEmpty()) {
        return {std::nullopt, file_, faults_};
    }
    return {content_, file_, {}};
}

} // namespace

ContentRead readContentToml(const QString& toml_path) {
    return SourceReader(toml_path).read();
}

ContentSource findContentSource(const QString& folder) {
    const QFileInfo given(folder);
    // suffix() is what follows the last dot, so a .cfg.toml file named outright is taken, though
    // the search below passes over such files. A file of another kind is reported as a missing
    // folder.
    if (given.isFile() && given.suffix().compare(u"toml", Qt::CaseInsensitive) == 0) {
        return {given.filePath(), {}};
    }
    if (!given.isDir()) {
        return {{}, QStringLiteral("%1: няма такава папка").arg(folder)};
    }
    QStringList sources;
    const QDir dir(folder);
    // Name filters ignore case by default, so TEST.TOML is found too, and the configuration ending
    // is compared the same way. Sorting by name gives the fault for several files a steady order.
    for (const QString& name : dir.entryList({QStringLiteral("*.toml")}, QDir::Files, QDir::Name)) {
        if (!name.endsWith(QLatin1String(".cfg.toml"), Qt::CaseInsensitive)) {
            sources << name;
        }
    }
    if (sources.isEmpty()) {
        return {
            {},
            QStringLiteral("%1: в папката няма файл .toml със съдържанието на тест").arg(folder)};
    }
    if (sources.size() > 1) {
        return {{},
                QStringLiteral("%1: в папката има повече от един файл .toml със съдържание: %2")
                    .arg(folder, sources.join(QStringLiteral(", ")))};
    }
    return {dir.filePath(sources.first()), {}};
}

ContentRead readContentFolder(const QString& folder) {
    const ContentSource source = findContentSource(folder);
    // An empty path is how findContentSource tells of failure. The fault is then tied to the
    // folder, as there is no one file to name.
    if (source.toml_path.isEmpty()) {
        return {std::nullopt,
                std::nullopt,
                {tool::Message::of(tool::Message::Kind::Fault, source.error).in(folder)}};
    }
    return readContentToml(source.toml_path);
}

} // namespace vedalin
