// The build-time check of a test's readable content (vedalin-content).
#include "content/content_store.h"
#include "tool_run.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::testing;

namespace {

const QString fixture = QStringLiteral(VEDALIN_FIXTURES "/content/good");

struct CompileRun {
    int exit_code = -1;
    QString errors;
    QByteArray compiled;
};

// Compiles the good fixture with one text replaced; prepare may change its
// files first.
CompileRun compileVariant(const QString& from, const QString& to,
                          const std::function<void(const QDir&)>& prepare = {}) {
    QTemporaryDir dir;
    QFile source(fixture + QStringLiteral("/GOOD.toml"));
    EXPECT_TRUE(source.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(source.readAll());
    EXPECT_EQ(text.count(from), 1) << from.toStdString();
    text.replace(from, to);
    QFile variant(dir.filePath(QStringLiteral("GOOD.toml")));
    EXPECT_TRUE(variant.open(QIODevice::WriteOnly));
    variant.write(text.toUtf8());
    variant.close();
    for (const QString& picture :
         {QStringLiteral("title.gif"), QStringLiteral("title.png"), QStringLiteral("title.jpg")}) {
        QFile::copy(fixture + u'/' + picture, dir.filePath(picture));
    }
    if (prepare) {
        prepare(QDir(dir.path()));
    }

    const QString out = dir.filePath(QStringLiteral("content.bin"));
    const ToolResult tool =
        runTool(QStringLiteral(VEDALIN_CONTENT_TOOL), {variant.fileName(), out});
    return {tool.code, tool.err, readFile(out)};
}

} // namespace

TEST(ContentCompiler, CompilesGoodContent) {
    const CompileRun run =
        compileVariant(QStringLiteral("title = \"Проба \""), QStringLiteral("title = \"Проба \""));
    ASSERT_EQ(run.exit_code, 0) << run.errors.toStdString();
    const std::optional<TestContent> content = TestContent::deserialize(run.compiled);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->item(Family::Text_wyp, 2, 0), QStringLiteral("помощ 2"));
    EXPECT_EQ(content->item(Family::Text_wyp, 2, 1), QStringLiteral("Въпрос 2"));
    EXPECT_EQ(content->item(Family::Distrak, 5, 4), QStringLiteral("г"));
    EXPECT_EQ(content->item(Family::Otgowori, AnswerKeyList, 3), QStringLiteral("4"));
    EXPECT_EQ(content->item(Family::Otgowori, WeightList, 0), QStringLiteral("0 тежест"));
    EXPECT_EQ(content->itemCount(Family::Text_Opis, 4), 1);
    EXPECT_EQ(content->picture(PictureSet::Test_GraW, 0).width, 40);
    EXPECT_EQ(content->picture(PictureSet::Test_GraW, 0).height, 30);
}

TEST(ContentCompiler, RefusesFaultsNamingFileQuestionAndField) {
    const struct {
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"key = \"2\"", "key = \"x\"",
         "GOOD.toml: въпрос 2: key: „x“ не е номер на отговор, цяло число от 1 до 6"},
        {"key = \"3\"", "key = \"\"",
         "GOOD.toml: въпрос 4: key: „“ не е номер на отговор, цяло число от 1 до 6"},
        {"key = \"2\"", "key = \"7\"",
         "GOOD.toml: въпрос 2: key: „7“ не е номер на отговор, цяло число от 1 до 6"},
        {"weight = \"2\"", "weight = \"два\"",
         "GOOD.toml: въпрос 2: weight: „два“ не е тежест, число от 0 до 1000"},
        {"weight = \"2\"", "weight = \"-5\"",
         "GOOD.toml: въпрос 2: weight: „-5“ не е тежест, число от 0 до 1000"},
        {"question_flags = [\"1\", \"0\", \"0\", \"0\", \"0\", \"0\"]",
         "question_flags = [\"1\", \"0\", \"0\", \"a\", \"0\", \"0\"]",
         "GOOD.toml: pictures: question_flags[3]: „a“ не е число"},
        {"explanation_flags = [\"0\", \"0\", \"0\", \"0\", \"0\", \"0\"]",
         "explanation_flags = [\"0\", \"0\", \"0\", \"0\", \"0\"]",
         "GOOD.toml: pictures: explanation_flags: 5 отметки, а 5 въпроса искат 6"},
        {"questions = \"5\"", "questions = \"70\"",
         "GOOD.toml: header: questions: „70“ обявява 70 въпроса"},
        {"questions = \"5\"", "questions = \"90\"",
         "GOOD.toml: header: questions: „90“ обявява 70 въпроса"},
        {"questions = \"5\"", "questions = \"6\"",
         "в [header] са обявени 6 въпроса, а във файла има 5"},
        {"title = \"title.gif\"", "title = \"missing.gif\"",
         "GOOD.toml: pictures: title: няма картинка missing.gif"},
        {"weight = \"2\"", "wieght = \"2\"", "GOOD.toml: въпрос 2: wieght: непознато поле"},
        {"[lists]", "[lists", "GOOD.toml:10:"},
        {"title = \"title.gif\"", "title = \"GOOD.toml\"",
         "GOOD.toml: pictures: title: GOOD.toml не е картинка GIF, PNG или JPEG"},
    };
    for (const auto& c : cases) {
        const CompileRun run = compileVariant(QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        EXPECT_EQ(run.exit_code, 1) << c.to;
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.message)))
            << "expected: " << c.message << "\ngot: " << run.errors.toStdString();
        EXPECT_TRUE(run.compiled.isEmpty()) << c.to;
    }
}

TEST(ContentCompiler, TakesPngAndJpegPicturesAtTheirOwnSize) {
    const struct {
        const char* file;
        int width;
        int height;
    } cases[] = {{"title.png", 24, 16}, {"title.jpg", 12, 8}};
    for (const auto& c : cases) {
        const CompileRun run =
            compileVariant(QStringLiteral("title = \"title.gif\""),
                           QStringLiteral("title = \"%1\"").arg(QLatin1String(c.file)));
        ASSERT_EQ(run.exit_code, 0) << run.errors.toStdString();
        const std::optional<TestContent> content = TestContent::deserialize(run.compiled);
        ASSERT_TRUE(content);
        const Picture picture = content->picture(PictureSet::Test_GraW, 0);
        EXPECT_EQ(picture.width, c.width) << c.file;
        EXPECT_EQ(picture.height, c.height) << c.file;
        // Carried as PNG, whatever it came as.
        EXPECT_TRUE(picture.image.startsWith("\x89PNG")) << c.file;
    }
}

TEST(ContentCompiler, KeepsAPicturesDescriptionForAScreenReader) {
    const QString description = QStringLiteral("Схема на атом: ядро и три електрона");
    const CompileRun run =
        compileVariant(QStringLiteral("title = \"title.gif\""),
                       QStringLiteral("title = \"described.png\""), [&](const QDir& dir) {
                           QImage image(dir.filePath(QStringLiteral("title.png")));
                           image.setText(QStringLiteral("Description"), description);
                           ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("described.png"))));
                       });
    ASSERT_EQ(run.exit_code, 0) << run.errors.toStdString();
    const std::optional<TestContent> content = TestContent::deserialize(run.compiled);
    ASSERT_TRUE(content);
    const QImage carried =
        QImage::fromData(content->picture(PictureSet::Test_GraW, 0).image, "PNG");
    EXPECT_EQ(carried.text(QStringLiteral("Description")), description);
}
