// The content TOML through its library: what the writer writes the reader
// reads back as the same test, the content compiler's faults point at
// their question and key, and a folder's files are read as hostile.
#include "content_compiler.h"
#include "content_reader.h"
#include "content_writer.h"
#include "scratch_folder.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vedalin;
using vedalin::testing::ScratchFolder;
using namespace Qt::Literals::StringLiterals;

namespace {

// Takes ContentFile values through the writer, the reader and the compiler in one process and
// compares what comes back. everyKindOfText builds the fullest test and bare strips it to what is
// required; writeFolder puts the TOML beside the fixture's pictures, because picture names are
// resolved against the TOML's folder. Fault cases change one thing in the full test, so the single
// expected fault is known with its question and field. The last test names pictures that are
// links, outside paths, a FIFO or an oversized file, then reads the content file through a link,
// and expects refusals.
const QString pictures = QStringLiteral(VEDALIN_FIXTURES "/content/good/");

// A test of five questions of three options with every kind of text a
// teacher may type: quotes, backslashes, line breaks, tabs, control
// characters, what TOML reads as its own marks, Cyrillic and an emoji.
ContentFile everyKindOfText() {
    ContentFile f;
    f.header = {u"Проба \"в кавички\" "_s,
                u"Предмет\\път"_s,
                u"Автор: # не е коментар"_s,
                u"ПРОБА"_s,
                u"5"_s,
                u"3"_s};
    // The first instruction is empty and has to keep its place: the comparison of the whole file
    // would fail if the writer dropped it.
    f.lists.instructions = {QString(), u"ред\tс табулация"_s, u"ред\nи още един\r\n"_s,
                            u"= ] [header] [[question]]"_s};
    f.lists.expected_results = {u"очаквано 😀"_s};
    f.lists.material_info = {u"\"\"\" три кавички"_s, u"'''"_s};
    f.lists.key_header = u"0 ключ"_s;
    f.lists.weight_header = u"0 тежест"_s;
    // The three members are the title picture, the question flags and the explanation flags. Entry
    // q of a flag list belongs to question q, and entry 0 of the question flags to the title
    // picture, so five questions need six entries.
    f.pictures = {u"title.gif"_s,
                  {u"1"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s},
                  {u"0"_s, u"0"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s}};
    for (int q = 1; q <= 5; ++q) {
        ContentFile::Question& question = f.questions.emplace_back();
        question.text = u"Въпрос %1: звънец \x07, DEL \x7f, \\n не е нов ред"_s.arg(q);
        question.options = {u"а"_s, u"б, \"в\""_s, u"г\nд"_s};
        // Keys stay within the three options: q % 3 + 1 gives 2, 3, 1, 2, 3 for questions 1 to 5.
        question.key = QString::number(q % 3 + 1);
        question.weight = q == 4 ? u"2.5"_s : u"1"_s;
    }
    // Index 1 is question 2. The reference is taken after the loop, since emplace_back may move
    // the questions.
    ContentFile::Question& full = f.questions[1];
    full.explanation = {u"първо"_s, u"второ # също текст"_s};
    full.help = u"помощ\tза въпроса"_s;
    full.answers_help = u"помощ за отговорите"_s;
    full.general_help = u"обща помощ"_s;
    full.explanation_picture = u"title.png"_s;
    f.questions[2].picture = u"title.jpg"_s;
    // Question 3 now has a picture, so its flag goes up with it; a flag raised without a picture
    // is a fault.
    f.pictures.question_flags[3] = u"1"_s;
    return f;
}

// The same test with no more than the reader needs.
ContentFile bare() {
    ContentFile f = everyKindOfText();
    f.lists = {{u"Начало"_s}, {}, {}, {}, {}, {}};
    f.pictures = {{}, QStringList(6, u"0"_s), QStringList(6, u"0"_s)};
    for (ContentFile::Question& q : f.questions) {
        // The new value is built from copies of the four kept members before it replaces q, and
        // the six empty ones reset the rest. The order follows the struct's declaration.
        q = {q.text, q.options, q.key, q.weight, {}, {}, {}, {}, {}, {}};
    }
    return f;
}

// A test folder of the file and the fixture's pictures.
QString writeFolder(const ScratchFolder& folder, const QString& toml) {
    for (const QString& name : {u"title.gif"_s, u"title.png"_s, u"title.jpg"_s}) {
        QFile::copy(pictures + name, folder.file(name));
    }
    folder.write(u"T.toml"_s, toml.toUtf8());
    return folder.file(u"T.toml"_s);
}

// No faults give an empty string, so comparing with QString() both checks that there are none and
// prints those there are.
QString faultLines(const QList<tool::Message>& faults) {
    QStringList lines;
    for (const tool::Message& m : faults) {
        lines << m.text;
    }
    return lines.join(u'\n');
}

} // namespace

TEST(ContentFormat, TheReaderReadsBackWhatTheWriterWrote) {
    const struct {
        const char* what;
        ContentFile file;
        ContentComments comments;
    } cases[] = {
        {"every kind of text, every key", everyKindOfText(), {}},
        {"only what the reader needs", bare(), {}},
        // A line break in a comment would make the rest of it TOML.
        {"comments that hold line breaks and tables",
         everyKindOfText(),
         {{u"тест\n[header]\ncode = \"ДРУГ\""_s, u"звънец \x07 и\rвръщане"_s},
          {QString(), u"2\n[[question]]\ntext = \"още един\""_s}}},
    };
    for (const auto& c : cases) {
        const ScratchFolder folder;
        const ContentRead read =
            readContentToml(writeFolder(folder, contentTomlText(c.file, c.comments)));
        EXPECT_EQ(faultLines(read.faults), QString()) << c.what;
        ASSERT_TRUE(read.file) << c.what;
        EXPECT_TRUE(*read.file == c.file) << c.what;
        ASSERT_TRUE(read.content) << c.what;
        // The compiled form must agree with the file too. In the bare test answers_help is empty,
        // and its item has to be empty as well.
        EXPECT_EQ(read.content->item(Family::Text_wyp, 2, 1), c.file.questions[1].text) << c.what;
        EXPECT_EQ(read.content->item(Family::Distrak, 2, 0), c.file.questions[1].answers_help)
            << c.what;
    }
}

TEST(ContentFormat, TheCompilersFaultsPointAtTheirQuestionAndKey) {
    using Kind = tool::Message::Kind;
    const struct {
        const char* what;
        std::function<void(ContentFile&)> change;
        QString raw; // the file as it is written instead; empty: the changed test
        QString text;
        int line;
        int question;
        QString field;
    } cases[] = {
        {"a key that is no number",
         [](ContentFile& f) { f.questions[1].key = u"x"_s; },
         {},
         u"T.toml: въпрос 2: key: „x“ не е номер на отговор, цяло число от 1 до 6"_s,
         0,
         2,
         u"key"_s},
        {"a missing picture",
         [](ContentFile& f) { f.questions[3].picture = u"няма.png"_s; },
         {},
         u"T.toml: въпрос 4: picture: няма картинка няма.png"_s,
         0,
         4,
         u"picture"_s},
        {"an empty code",
         [](ContentFile& f) { f.header.code = u" "_s; },
         {},
         u"T.toml: header: code: тестовият код не може да е празен"_s,
         0,
         0,
         u"code"_s},
        {"a flag raised where there is no picture",
         [](ContentFile& f) { f.pictures.explanation_flags[5] = u"1"_s; },
         {},
         u"T.toml: pictures: explanation_flags[5]: отметката е вдигната, а картинка 5 няма"_s,
         0,
         0,
         u"explanation_flags[5]"_s},
        {"no TOML", {}, u"[header]\ntitle = \"Проба\"\n[lists\n"_s, u"T.toml:3: "_s, 3, 0, {}},
    };
    for (const auto& c : cases) {
        const ScratchFolder folder;
        ContentFile file = everyKindOfText();
        // The raw case has no change, and calling an empty std::function would throw.
        if (c.change) {
            c.change(file);
        }
        const QString source = writeFolder(folder, c.raw.isEmpty() ? contentTomlText(file) : c.raw);
        const QString out = folder.file(u"content.bin"_s);
        const CompiledContent compiled = compileContent({source, out});
        EXPECT_EQ(compiled.status, tool::Status::Failed) << c.what;
        EXPECT_FALSE(compiled.content) << c.what;
        EXPECT_FALSE(QFile::exists(out)) << c.what;
        // first() below needs a message to be there, and a second one would mean that the change
        // broke more than was meant.
        ASSERT_EQ(compiled.messages.size(), 1) << c.what << "\n"
                                               << faultLines(compiled.messages).toStdString();
        const tool::Message& m = compiled.messages.first();
        // Compared by its beginning: for the broken TOML the expected text ends after the
        // position, and the rest of the message is left open.
        EXPECT_TRUE(m.text.startsWith(c.text)) << c.what << ": " << m.text.toStdString();
        EXPECT_EQ(m.kind, Kind::Fault) << c.what;
        // The message text has the bare file name, the file member the full path.
        EXPECT_EQ(m.file, source) << c.what;
        EXPECT_EQ(m.line, c.line) << c.what;
        EXPECT_EQ(m.question, c.question) << c.what;
        EXPECT_EQ(m.field, c.field) << c.what;
    }

    // The test as it is compiles into the form the program embeds.
    const ScratchFolder folder;
    const QString out = folder.file(u"content.bin"_s);
    const CompiledContent compiled =
        compileContent({writeFolder(folder, contentTomlText(everyKindOfText())), out});
    EXPECT_EQ(compiled.status, tool::Status::Done);
    EXPECT_EQ(faultLines(compiled.messages), QString());
    ASSERT_TRUE(compiled.content);
    // Both sides are optionals, so an output that cannot be deserialized differs from the content
    // and fails here.
    EXPECT_EQ(TestContent::deserialize(folder.read(u"content.bin"_s)), compiled.content);
}

TEST(ContentFormat, AFolderWhereStudentsWriteGivesNoFileButItsOwnPictures) {
    // Question 3's picture, each time something other than a picture file of
    // the folder; the reader says so at the question and reads nothing else.
    const QString secret = QDir::tempPath() + u"/vedalin-outside.png"_s;
    // QFile::copy does not overwrite, so a copy left by a run that stopped early is removed first.
    QFile::remove(secret);
    ASSERT_TRUE(QFile::copy(pictures + u"title.png"_s, secret));
    const struct {
        const char* what;
        QString picture;
        std::function<void(const ScratchFolder&)> make;
        QString said;
    } cases[] = {
        {"a link to a picture elsewhere", u"link.png"_s,
         [&](const ScratchFolder& f) { QFile::link(secret, f.file(u"link.png"_s)); },
         u"картинката link.png е символна връзка и не се чете"_s},
        {"a way up and out",
         u"../vedalin-outside.png"_s,
         {},
         u"картинката ../vedalin-outside.png е извън папката на теста и не се чете"_s},
        {"an absolute path",
         secret,
         {},
         u"картинката %1 е извън папката на теста и не се чете"_s.arg(secret)},
        {"a folder of pictures that is a link out", u"out/vedalin-outside.png"_s,
         [](const ScratchFolder& f) { QFile::link(QDir::tempPath(), f.file(u"out"_s)); },
         u"картинката out/vedalin-outside.png е извън папката на теста и не се чете"_s},
        {"a FIFO no one writes", u"fifo.png"_s,
         [](const ScratchFolder& f) {
             // Opening a FIFO for reading blocks until someone opens it for writing, so a reader
             // that did so before looking at its type would hang here.
             ASSERT_EQ(::mkfifo(QFile::encodeName(f.file(u"fifo.png"_s)).constData(), 0600), 0);
         },
         u"картинката fifo.png не е обикновен файл (папка, устройство или FIFO) и не се чете"_s},
        {"a file of 17 MiB", u"huge.png"_s,
         [](const ScratchFolder& f) {
             QFile huge(f.file(u"huge.png"_s));
             ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
             // A real PNG signature, so that the size and not the kind of file is the reason for
             // the refusal.
             huge.write("\x89PNG\r\n\x1a\n");
             // resize extends the file without the bytes being written one by one: 17 * 1024 *
             // 1024 = 17825792, above the limit of 16777216.
             ASSERT_TRUE(huge.resize(17 * 1024 * 1024));
         },
         u"картинката huge.png е по-голям от 16 MiB и не се чете"_s},
    };
    for (const auto& c : cases) {
        const ScratchFolder folder;
        if (c.make) {
            c.make(folder);
        }
        ContentFile file = everyKindOfText();
        // Index 2 is question 3, while its flag has index 3, since entry 0 belongs to the title.
        file.questions[2].picture = c.picture;
        // Its flag down, so that the picture's is the only fault.
        file.pictures.question_flags[3] = u"0"_s;
        const ContentRead read = readContentToml(writeFolder(folder, contentTomlText(file)));
        EXPECT_FALSE(read.content) << c.what;
        ASSERT_EQ(read.faults.size(), 1) << c.what << "\n" << faultLines(read.faults).toStdString();
        EXPECT_EQ(read.faults[0].text, u"T.toml: въпрос 3: picture: "_s + c.said) << c.what;
        EXPECT_EQ(read.faults[0].question, 3) << c.what;
        // What the file holds is there to be mended.
        ASSERT_TRUE(read.file) << c.what;
        EXPECT_EQ(read.file->questions[2].picture, c.picture) << c.what;
    }
    QFile::remove(secret);

    // The content file itself a link: nothing read.
    const ScratchFolder folder;
    const QString real = writeFolder(folder, contentTomlText(everyKindOfText()));
    // The target is a valid content file in the same folder, so being a link is the one reason to
    // refuse it.
    QFile::link(real, folder.file(u"L.toml"_s));
    const ContentRead linked = readContentToml(folder.file(u"L.toml"_s));
    EXPECT_FALSE(linked.file);
    EXPECT_EQ(faultLines(linked.faults), u"L.toml: е символна връзка и не се чете"_s);
}
