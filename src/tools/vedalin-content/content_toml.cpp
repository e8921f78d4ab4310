#include "content_toml.h"

#include "content/header.h"
#include "picture_kind.h"
#include "toml_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <set>

namespace vedalin {

namespace {

// The families give an option list and a picture slot to questions 1..69
// only, so a header may declare at most 69 questions.
constexpr int storableQuestions = 69;

// 96 dots per inch.
constexpr int dotsPerMeter = 3780;

class SourceReader {
public:
    explicit SourceReader(const QString& path) : path_(path), name_(QFileInfo(path).fileName()) {}

    ContentTomlResult read();

private:
    void error(const QString& where, const QString& field, const QString& what) {
        errors_ << QStringLiteral("%1: %2: %3: %4").arg(name_, where, field, what);
    }

    // A text value: a string, or an integer written without quotes.
    std::optional<QString> text(const toml::node* node, const QString& where, const QString& field,
                                bool required);
    QStringList texts(const toml::node* node, const QString& where, const QString& field,
                      bool required);
    void checkKeys(const toml::table& table, const QString& where,
                   const std::set<std::string>& known);
    void requireNumber(const QString& value, const QString& where, const QString& field);
    std::optional<Picture> picture(const QString& relative, const QString& where,
                                   const QString& field);

    void readHeader(const toml::table& root);
    void readLists(const toml::table& root);
    void readQuestions(const toml::table& root);
    void readPictures(const toml::table& root);

    QString path_;
    QString name_;
    QStringList errors_;
    TestContent content_;
    int declared_questions_ = 0;
    int declared_options_ = 0;
    int question_tables_ = 0;
    QStringList keys_;
    QStringList weights_;
    std::set<int> question_pictures_;
};

std::optional<QString> SourceReader::text(const toml::node* node, const QString& where,
                                          const QString& field, bool required) {
    if (node == nullptr) {
        if (required) {
            error(where, field, QStringLiteral("липсва"));
        }
        return std::nullopt;
    }
    if (auto s = node->value<std::string>(); s && node->is_string()) {
        return QString::fromStdString(*s);
    }
    if (node->is_integer()) {
        return QString::number(*node->value<int64_t>());
    }
    error(where, field, QStringLiteral("трябва да е текст в кавички"));
    return std::nullopt;
}

QStringList SourceReader::texts(const toml::node* node, const QString& where, const QString& field,
                                bool required) {
    QStringList items;
    if (node == nullptr) {
        if (required) {
            error(where, field, QStringLiteral("липсва"));
        }
        return items;
    }
    const toml::array* array = node->as_array();
    if (array == nullptr) {
        error(where, field, QStringLiteral("трябва да е списък от текстове в кавички"));
        return items;
    }
    for (size_t i = 0; i < array->size(); ++i) {
        if (auto item =
                text(array->get(i), where, QStringLiteral("%1[%2]").arg(field).arg(i), true)) {
            items << *item;
        }
    }
    return items;
}

void SourceReader::checkKeys(const toml::table& table, const QString& where,
                             const std::set<std::string>& known) {
    for (const auto& [key, value] : table) {
        if (!known.contains(std::string(key.str()))) {
            error(where, QString::fromStdString(std::string(key.str())),
                  QStringLiteral("непознато поле"));
        }
    }
}

void SourceReader::requireNumber(const QString& value, const QString& where, const QString& field) {
    if (!strictNumber(value)) {
        error(where, field, QStringLiteral("„%1“ не е число").arg(value));
    }
}

std::optional<Picture> SourceReader::picture(const QString& relative, const QString& where,
                                             const QString& field) {
    QFile file(QFileInfo(path_).dir().filePath(relative));
    if (!file.exists()) {
        error(where, field, QStringLiteral("няма картинка %1").arg(relative));
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error(where, field,
              QStringLiteral("картинката %1 не може да бъде прочетена").arg(relative));
        return std::nullopt;
    }
    Picture p;
    const QByteArray bytes = file.readAll();
    // A GIF's slot is the logical screen its header declares; a PNG's or a
    // JPEG's (what an imported question bank brings) is its decoded size,
    // a JPEG turned upright as a camera recorded it.
    QImage image;
    const std::optional<PictureKind> kind = pictureKind(bytes);
    if (kind == PictureKind::Gif) {
        if (bytes.size() < 10) {
            error(where, field, QStringLiteral("картинката %1 е непълна").arg(relative));
            return std::nullopt;
        }
        const auto byte = [&](int i) { return int(uint8_t(bytes[i])); };
        p.width = byte(6) | byte(7) << 8;
        p.height = byte(8) | byte(9) << 8;
        image = QImage::fromData(bytes, "GIF");
    } else if (kind) {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer, kind == PictureKind::Png ? "PNG" : "JPEG");
        reader.setAutoTransform(true);
        image = reader.read();
        p.width = image.width();
        p.height = image.height();
    } else {
        error(where, field, QStringLiteral("%1 не е картинка GIF, PNG или JPEG").arg(relative));
        return std::nullopt;
    }
    // The program carries the picture as PNG: its decoder is built into Qt,
    // so the first picture on screen costs no image plugin at start-up.
    if (image.isNull()) {
        error(where, field,
              QStringLiteral("картинката %1 не може да бъде разчетена").arg(relative));
        return std::nullopt;
    }
    // A picture of one bit a pixel ends its rows in bits the decoder leaves
    // as they were, and the PNG writer writes them: at eight bits a pixel the
    // same picture always gives the same bytes.
    if (image.depth() == 1) {
        image = image.convertToFormat(QImage::Format_Indexed8);
    }
    // Its resolution is the scale the content is drawn for, 15 twips a
    // pixel, not what the decoder took from the file or from a screen (the
    // packer has one, the build's compiler none).
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    p.image = png.data();
    return p;
}

void SourceReader::readHeader(const toml::table& root) {
    const toml::table* header = root["header"].as_table();
    const QString where = QStringLiteral("header");
    if (header == nullptr) {
        error(where, QStringLiteral("[header]"), QStringLiteral("липсва"));
        return;
    }
    checkKeys(*header, where, {"title", "subject", "author", "code", "questions", "options"});
    QStringList items;
    for (const char* field : {"title", "subject", "author", "code", "questions", "options"}) {
        items << text(header->get(field), where, QLatin1String(field), true).value_or(QString());
    }
    if (items[HeaderCode].trimmed().isEmpty()) {
        error(where, QStringLiteral("code"), QStringLiteral("тестовият код не може да е празен"));
    }
    declared_questions_ = clampedQuestionCount(items[HeaderQuestions]);
    declared_options_ = clampedOptionCount(items[HeaderOptions]);
    if (declared_questions_ > storableQuestions) {
        error(where, QStringLiteral("questions"),
              QStringLiteral("„%1“ обявява %2 въпроса, а един тест има най-много %3")
                  .arg(items[HeaderQuestions])
                  .arg(declared_questions_)
                  .arg(storableQuestions));
    }
    content_.setList(Family::List_awtori, 0, items);
}

void SourceReader::readLists(const toml::table& root) {
    const toml::table* lists = root["lists"].as_table();
    const QString where = QStringLiteral("lists");
    if (lists == nullptr) {
        error(where, QStringLiteral("[lists]"), QStringLiteral("липсва"));
        return;
    }
    checkKeys(*lists, where,
              {"instructions", "expected_results", "textbooks", "material_info", "key_header",
               "weight_header"});
    const QStringList instructions =
        texts(lists->get("instructions"), where, QStringLiteral("instructions"), true);
    if (instructions.isEmpty() || instructions.size() > 256) {
        error(where, QStringLiteral("instructions"),
              QStringLiteral("трябва да има от 1 до 256 реда"));
    }
    content_.setList(Family::List_awtori, 1, instructions);
    content_.setList(
        Family::Text_wyp, 0,
        texts(lists->get("expected_results"), where, QStringLiteral("expected_results"), false));
    content_.setList(Family::Distrak, 0,
                     texts(lists->get("textbooks"), where, QStringLiteral("textbooks"), false));
    content_.setList(
        Family::Text_Opis, 0,
        texts(lists->get("material_info"), where, QStringLiteral("material_info"), false));
    keys_ << text(lists->get("key_header"), where, QStringLiteral("key_header"), false)
                 .value_or(QString());
    weights_ << text(lists->get("weight_header"), where, QStringLiteral("weight_header"), false)
                    .value_or(QString());
}

void SourceReader::readQuestions(const toml::table& root) {
    const toml::array* questions = root["question"].as_array();
    if (questions == nullptr) {
        error(QStringLiteral("question"), QStringLiteral("[[question]]"), QStringLiteral("липсва"));
        return;
    }
    question_tables_ = int(questions->size());
    if (question_tables_ > storableQuestions) {
        error(QStringLiteral("question"), QStringLiteral("[[question]]"),
              QStringLiteral("%1 въпроса, а един тест има най-много %2")
                  .arg(question_tables_)
                  .arg(storableQuestions));
        return;
    }
    if (question_tables_ < declared_questions_) {
        error(QStringLiteral("question"), QStringLiteral("[[question]]"),
              QStringLiteral("в [header] са обявени %1 въпроса, а във файла има %2")
                  .arg(declared_questions_)
                  .arg(question_tables_));
    }
    for (int q = 1; q <= question_tables_; ++q) {
        const QString where = QStringLiteral("въпрос %1").arg(q);
        const toml::table* table = questions->get(size_t(q - 1))->as_table();
        if (table == nullptr) {
            error(where, QStringLiteral("[[question]]"), QStringLiteral("трябва да е таблица"));
            continue;
        }
        checkKeys(*table, where,
                  {"text", "options", "key", "weight", "explanation", "help", "answers_help",
                   "general_help", "picture", "explanation_picture"});
        const QString help =
            text(table->get("help"), where, QStringLiteral("help"), false).value_or(QString());
        const QString question =
            text(table->get("text"), where, QStringLiteral("text"), true).value_or(QString());
        content_.setList(Family::Text_wyp, q, {help, question});

        QStringList options = texts(table->get("options"), where, QStringLiteral("options"), true);
        if (q <= declared_questions_ && options.size() < declared_options_) {
            error(where, QStringLiteral("options"),
                  QStringLiteral("%1 отговора, а в [header] са обявени %2")
                      .arg(options.size())
                      .arg(declared_options_));
        }
        options.prepend(
            text(table->get("answers_help"), where, QStringLiteral("answers_help"), false)
                .value_or(QString()));
        content_.setList(Family::Distrak, q, options);

        QStringList explanation =
            texts(table->get("explanation"), where, QStringLiteral("explanation"), false);
        explanation.prepend(
            text(table->get("general_help"), where, QStringLiteral("general_help"), false)
                .value_or(QString()));
        content_.setList(Family::Text_Opis, q, explanation);

        const QString key =
            text(table->get("key"), where, QStringLiteral("key"), true).value_or(QString());
        const QString weight =
            text(table->get("weight"), where, QStringLiteral("weight"), true).value_or(QString());
        // As the program's reader of its content takes them.
        if (!keyNumber(key)) {
            error(where, QStringLiteral("key"),
                  QStringLiteral("„%1“ не е номер на отговор, цяло число от 1 до %2")
                      .arg(key)
                      .arg(maxOptions));
        }
        if (!weightNumber(weight)) {
            error(where, QStringLiteral("weight"),
                  QStringLiteral("„%1“ не е тежест, число от 0 до %2").arg(weight).arg(maxWeight));
        }
        keys_ << key;
        weights_ << weight;

        if (auto file = text(table->get("picture"), where, QStringLiteral("picture"), false)) {
            if (auto p = picture(*file, where, QStringLiteral("picture"))) {
                content_.setPicture(PictureSet::Test_GraW, q, *p);
                question_pictures_.insert(q);
            }
        }
        if (auto file = text(table->get("explanation_picture"), where,
                             QStringLiteral("explanation_picture"), false)) {
            if (auto p = picture(*file, where, QStringLiteral("explanation_picture"))) {
                content_.setPicture(PictureSet::Test_GraO, q, *p);
            }
        }
    }
    content_.setList(Family::Otgowori, AnswerKeyList, keys_);
    content_.setList(Family::Otgowori, WeightList, weights_);
}

void SourceReader::readPictures(const toml::table& root) {
    const toml::table* pictures = root["pictures"].as_table();
    const QString where = QStringLiteral("pictures");
    if (pictures == nullptr) {
        error(where, QStringLiteral("[pictures]"), QStringLiteral("липсва"));
        return;
    }
    checkKeys(*pictures, where, {"title", "question_flags", "explanation_flags"});
    if (auto file = text(pictures->get("title"), where, QStringLiteral("title"), false)) {
        if (auto p = picture(*file, where, QStringLiteral("title"))) {
            content_.setPicture(PictureSet::Test_GraW, 0, *p);
            question_pictures_.insert(0);
        }
    }
    const struct {
        const char* field;
        PictureSet set;
    } flag_lists[] = {{"question_flags", PictureSet::Test_GraW},
                      {"explanation_flags", PictureSet::Test_GraO}};
    for (const auto& list : flag_lists) {
        const QString field = QLatin1String(list.field);
        const QStringList flags = texts(pictures->get(list.field), where, field, true);
        // Every question 0..count reads its flag as a number.
        if (flags.size() < declared_questions_ + 1) {
            error(where, field,
                  QStringLiteral("%1 отметки, а %2 въпроса искат %3")
                      .arg(flags.size())
                      .arg(declared_questions_)
                      .arg(declared_questions_ + 1));
        }
        for (int i = 0; i < flags.size(); ++i) {
            const QString item = QStringLiteral("%1[%2]").arg(field).arg(i);
            requireNumber(flags[i], where, item);
            const bool shown = strictNumber(flags[i]).value_or(0) > 0;
            if (shown && content_.picture(list.set, i).image.isEmpty()) {
                error(where, item,
                      QStringLiteral("отметката е вдигната, а картинка %1 няма").arg(i));
            }
        }
        content_.setFlags(list.set, flags);
    }
}

ContentTomlResult SourceReader::read() {
    const std::optional<toml::table> parsed = parseTomlFile(path_, errors_);
    if (!parsed) {
        return {std::nullopt, errors_};
    }
    const toml::table& root = *parsed;
    checkKeys(root, QStringLiteral("файл"), {"header", "lists", "pictures", "question"});
    readHeader(root);
    readLists(root);
    readQuestions(root);
    readPictures(root);
    if (!errors_.isEmpty()) {
        return {std::nullopt, errors_};
    }
    return {content_, {}};
}

} // namespace

ContentTomlResult readContentToml(const QString& toml_path) {
    return SourceReader(toml_path).read();
}

ContentSource findContentSource(const QString& folder) {
    const QFileInfo given(folder);
    if (given.isFile() && given.suffix().compare(u"toml", Qt::CaseInsensitive) == 0) {
        return {given.filePath(), {}};
    }
    if (!given.isDir()) {
        return {{}, QStringLiteral("%1: няма такава папка").arg(folder)};
    }
    QStringList sources;
    const QDir dir(folder);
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

ContentTomlResult readContentFolder(const QString& folder) {
    const ContentSource source = findContentSource(folder);
    if (source.toml_path.isEmpty()) {
        return {std::nullopt, {source.error}};
    }
    return readContentToml(source.toml_path);
}

} // namespace vedalin
