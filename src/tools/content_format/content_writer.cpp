/*
 * Writes a test's content file out as TOML, built up in one string from top to bottom. A key in
 * TOML belongs to the table header last written, so each header has to go out before its keys.
 * Keys the reader demands are written even when empty, as are the help menu's lists; the others
 * are left out when empty. Nothing is checked here: values go out as they are held, right or
 * wrong.
 */
#include "content_writer.h"

#include "content_keys.h"
#include "toml_string.h"

using namespace Qt::Literals::StringLiterals;

namespace vedalin {

namespace {

namespace key = content_key;

// A list of texts, an item a line.
QString tomlList(const QStringList& items) {
    if (items.isEmpty()) {
        return u"[]"_s;
    }
    QString out = u"[\n"_s;
    // TOML lets an array run over several lines and end with a comma, so an item can be added,
    // moved or removed as a line of its own.
    for (const QString& item : items) {
        out += u"    "_s + tomlString(item) + u",\n"_s;
    }
    return out + u"]"_s;
}

// A list of flags on one line.
QString tomlFlags(const QStringList& flags) {
    QStringList quoted;
    for (const QString& flag : flags) {
        quoted << tomlString(flag);
    }
    return u"["_s + quoted.join(u", "_s) + u"]"_s;
}

class Writer {
public:
    void comment(const QString& text) { out_ += tomlComment(text) + u'\n'; }
    void table(std::string_view name) { out_ += u"[%1]\n"_s.arg(key::shown(name)); }
    // One table of an array of tables.
    void tableOf(std::string_view name) { out_ += u"[[%1]]\n"_s.arg(key::shown(name)); }
    void text(std::string_view name, const QString& value) { line(name, tomlString(value)); }
    void list(std::string_view name, const QStringList& items) { line(name, tomlList(items)); }
    void flags(std::string_view name, const QStringList& items) { line(name, tomlFlags(items)); }
    // The keys a reader takes as empty when they are missing.
    void optionalText(std::string_view name, const QString& value) {
        if (!value.isEmpty()) {
            text(name, value);
        }
    }
    void optionalList(std::string_view name, const QStringList& items) {
        if (!items.isEmpty()) {
            list(name, items);
        }
    }
    void blank() { out_ += u'\n'; }
    QString written() const { return out_; }

private:
    // The value must already be TOML, quoted or bracketed by the caller: it is put in as it is.
    void line(std::string_view name, const QString& value) {
        out_ += key::shown(name) + u" = "_s + value + u'\n';
    }

    QString out_;
};

} // namespace

QString contentTomlText(const ContentFile& file, const ContentComments& comments) {
    Writer w;
    for (const QString& line : comments.file) {
        w.comment(line);
    }
    if (!comments.file.isEmpty()) {
        w.blank();
    }

    const ContentFile::Header& header = file.header;
    w.table(key::headerTable);
    w.text(key::title, header.title);
    w.text(key::subject, header.subject);
    w.text(key::author, header.author);
    w.text(key::code, header.code);
    w.text(key::questions, header.questions);
    w.text(key::options, header.options);
    w.blank();

    const ContentFile::Lists& lists = file.lists;
    w.table(key::listsTable);
    w.list(key::instructions, lists.instructions);
    w.comment(u"Менюто „Помощ“: очаквани резултати, одобрени учебници и информация за материала "
              u"на теста, по един ред в кавички."_s);
    w.list(key::expectedResults, lists.expected_results);
    w.list(key::textbooks, lists.textbooks);
    w.list(key::materialInfo, lists.material_info);
    w.optionalText(key::keyHeader, lists.key_header);
    w.optionalText(key::weightHeader, lists.weight_header);
    w.blank();

    const ContentFile::Pictures& pictures = file.pictures;
    w.table(key::picturesTable);
    w.optionalText(key::title, pictures.title);
    w.comment(pictures.title.isEmpty()
                  ? u"Елемент 0 е заглавната картинка (тук няма); елемент q казва дали въпрос q "
                    u"има картинка."_s
                  : u"Елемент 0 е заглавната картинка; елемент q казва дали въпрос q има "
                    u"картинка."_s);
    // The flags are written as held, not worked out from the picture paths. When a path is added
    // or cleared its flag has to change with it, since the reader reports a raised flag that has
    // no picture.
    w.flags(key::questionFlags, pictures.question_flags);
    w.comment(u"Елемент q казва дали обяснението на въпрос q има картинка."_s);
    w.flags(key::explanationFlags, pictures.explanation_flags);

    for (qsizetype i = 0; i < file.questions.size(); ++i) {
        const ContentFile::Question& q = file.questions[i];
        // The blank line goes before the table and not after it, so the text does not end in an
        // empty line.
        w.blank();
        // There may be fewer comments than questions, so the bound is checked first. Index 0 is
        // for the question the reader counts as 1.
        if (i < comments.questions.size() && !comments.questions[i].isEmpty()) {
            w.comment(comments.questions[i]);
        }
        w.tableOf(key::questionTables);
        w.text(key::text, q.text);
        w.list(key::options, q.options);
        w.text(key::key, q.key);
        w.text(key::weight, q.weight);
        w.optionalList(key::explanation, q.explanation);
        w.optionalText(key::help, q.help);
        w.optionalText(key::answersHelp, q.answers_help);
        w.optionalText(key::generalHelp, q.general_help);
        // The reader takes a picture key that is present as a path to look up, even an empty one,
        // so a question without a picture must have no key at all.
        w.optionalText(key::picture, q.picture);
        w.optionalText(key::explanationPicture, q.explanation_picture);
    }
    return w.written();
}

} // namespace vedalin
