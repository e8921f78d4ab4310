// vedalin-import on the banks of tests/fixtures/import: each folder it writes
// must pass the content compiler, and what the program then carries is read
// back field by field.
#include "content/content_store.h"
#include "content/header.h"
#include "tool_run.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString fixtures = QStringLiteral(VEDALIN_FIXTURES "/import/");

// A bank imported into a fresh folder, and that folder compiled as the
// build compiles a test's content.
struct Imported {
    QTemporaryDir dir;
    ToolResult run;
    QString folder;
    ToolResult compile;
    std::optional<TestContent> content;

    QString item(Family family, int list, int index) const {
        return content ? content->item(family, list, index) : QString();
    }
    QStringList items(Family family, int list, int from = 0) const {
        QStringList all;
        for (int i = from; content && i < content->itemCount(family, list); ++i) {
            all << content->item(family, list, i);
        }
        return all;
    }
    QStringList skipLines() const {
        QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
        lines.removeIf([](const QString& l) { return !l.contains(u" е пропуснат: "_s); });
        return lines;
    }
};

std::unique_ptr<Imported> importBank(const QString& bank, QStringList args = {},
                                     const QString& code = u"BANK"_s) {
    auto imported = std::make_unique<Imported>();
    imported->folder = imported->dir.filePath(u"test"_s);
    imported->run = runTool(QStringLiteral(VEDALIN_IMPORT_TOOL),
                            QStringList{bank, u"-o"_s, imported->folder} + args);
    const QString source = imported->folder + u"/"_s + code + u".toml"_s;
    if (QFile::exists(source)) {
        const QString compiled = imported->dir.filePath(u"content.bin"_s);
        imported->compile = runTool(QStringLiteral(VEDALIN_CONTENT_TOOL), {source, compiled});
        imported->content = TestContent::deserialize(readFile(compiled));
    }
    return imported;
}

// Each line names the question's place in the bank and says why it is left out.
void expectSkipped(const Imported& imported, const QStringList& expected) {
    EXPECT_EQ(imported.skipLines(), expected) << imported.run.err.toStdString();
}

void expectCompiled(const Imported& imported) {
    ASSERT_EQ(imported.compile.code, 0) << imported.compile.err.toStdString();
    ASSERT_TRUE(imported.content);
}

} // namespace

TEST(ImportTool, MoodleXmlGivesTheMultipleChoiceQuestionsWithTheirFeedbackHintsAndPictures) {
    const auto imported = importBank(fixtures + u"bank.xml"_s);
    EXPECT_EQ(imported->run.code, 3) << imported->run.err.toStdString();
    EXPECT_EQ(imported->run.out,
              u"bank.xml (Moodle XML): тестът BANK с 5 въпроса с по 4 отговора е "
              u"в папката "_s +
                  imported->folder + u"; пропуснати са 9 въпроса (вижте редовете по-горе).\n"_s);
    expectCompiled(*imported);
    const Imported& t = *imported;

    EXPECT_EQ(t.items(Family::List_awtori, 0),
              (QStringList{u"Физика 8. клас "_s, u"Физика 8. клас"_s, u"Автор: не е посочен"_s,
                           u"BANK"_s, u"5"_s, u"4"_s}));
    EXPECT_EQ(
        t.item(Family::List_awtori, 1, 1),
        u"       Това е тестът „Физика 8. клас“: 5 въпроса с по 4 възможни отговора, от които "
        u"само един е верен."_s);

    // CDATA, entities inside it, paragraphs, the picture taken out of the text.
    EXPECT_EQ(t.item(Family::Text_wyp, 1, 1),
              u"По резистор с съпротивление 3 Ω тече ток при напрежение 6 V.\nКолко е силата на "
              u"тока? „Схемата“ е на фигурата."_s);
    EXPECT_EQ(t.items(Family::Distrak, 1, 1),
              (QStringList{u"2 A"_s, u"18 A"_s, u"0,5 A"_s, u"3 A"_s}));
    EXPECT_EQ(t.item(Family::Otgowori, AnswerKeyList, 1), u"1"_s);
    EXPECT_EQ(t.item(Family::Otgowori, WeightList, 1), u"2"_s);
    // The authoring lines of the key and the weights, spelled right.
    EXPECT_EQ(t.item(Family::Otgowori, AnswerKeyList, 0),
              u"0 Верните отговори - въвеждат се с цифри, като този ред се счита за нулев"_s);
    EXPECT_EQ(t.item(Family::Otgowori, WeightList, 0),
              u"0 Тежест на въпроси - въвеждат се с цифри, като този ред се счита за нулев"_s);
    // The general feedback, then each answer's, led by the answer.
    EXPECT_EQ(t.items(Family::Text_Opis, 1, 1),
              (QStringList{u"Токът е напрежението, делено на съпротивлението: I = U / R."_s,
                           u"„2 A“ – Вярно: 6 / 3 = 2."_s,
                           u"„18 A“ – Напрежението и съпротивлението се делят, не се умножават."_s,
                           u"Вижте закона."_s}));
    // The hints are the help for the question; no other help.
    EXPECT_EQ(t.item(Family::Text_wyp, 1, 0), u"Спомнете си закона на Ом.\nI = U / R"_s);
    EXPECT_EQ(t.item(Family::Distrak, 1, 0), QString());
    EXPECT_EQ(t.item(Family::Text_Opis, 1, 0), QString());
    // The question's picture (PNG, its name in Cyrillic and percent-encoded
    // in the text) and the explanation's (GIF, in the general feedback).
    const Picture question_picture = t.content->picture(PictureSet::Test_GraW, 1);
    EXPECT_EQ(std::pair(question_picture.width, question_picture.height), std::pair(24, 16));
    const Picture explanation_picture = t.content->picture(PictureSet::Test_GraO, 1);
    EXPECT_EQ(std::pair(explanation_picture.width, explanation_picture.height), std::pair(20, 10));
    EXPECT_TRUE(readFile(t.folder + u"/pictures/q1.png"_s).startsWith("\x89PNG"));
    EXPECT_TRUE(readFile(t.folder + u"/pictures/e1.gif"_s).startsWith("GIF89a"));
    EXPECT_EQ(t.content->flags(PictureSet::Test_GraW),
              (QStringList{u"0"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
    EXPECT_EQ(t.content->flags(PictureSet::Test_GraO),
              (QStringList{u"0"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}));

    // HTML escaped as XML entities instead of CDATA; plain-text answers.
    EXPECT_EQ(t.item(Family::Text_wyp, 2, 1), u"Коя от изброените е векторна величина?"_s);
    EXPECT_EQ(t.items(Family::Distrak, 2, 1),
              (QStringList{u"маса & обем"_s, u"скорост"_s, u"температура"_s, u"време < 1 s"_s}));
    EXPECT_EQ(t.item(Family::Otgowori, AnswerKeyList, 2), u"2"_s);
    EXPECT_EQ(t.item(Family::Otgowori, WeightList, 2), u"1.5"_s);
    EXPECT_EQ(t.items(Family::Text_Opis, 2, 1),
              QStringList{u"„скорост“ – Скоростта има посока."_s});
    // Moodle's own format keeps the line break; Markdown loses its marks.
    EXPECT_EQ(t.item(Family::Text_wyp, 3, 1),
              u"Уред работи 2 h с мощност 100 W.\nКолко енергия използва?"_s);
    EXPECT_EQ(t.item(Family::Otgowori, AnswerKeyList, 3), u"3"_s);
    EXPECT_EQ(t.item(Family::Text_wyp, 4, 1), u"Плътността на водата е около:"_s);
    EXPECT_EQ(t.items(Family::Text_Opis, 4, 1),
              QStringList{u"Един литър вода има маса около един килограм."_s});
    EXPECT_EQ(t.item(Family::Otgowori, AnswerKeyList, 4), u"4"_s);
    EXPECT_EQ(t.item(Family::Text_wyp, 5, 1),
              u"Кола изминава 90 km за 1,5 h. Каква е средната ѝ скорост?"_s);
    EXPECT_EQ(t.items(Family::Text_Opis, 5, 1), QStringList());

    expectSkipped(
        t,
        {
            u"bank.xml:95: въпрос 3 („Светлината“) е пропуснат: има 2 отговора, а въпросите на "
            u"теста "
            u"са с по 4 (вижте --options)"_s,
            u"bank.xml:113: въпрос 4 („Няколко за избор“) е пропуснат: ученикът може да избере "
            u"няколко "
            u"отговора, а програмата приема един"_s,
            u"bank.xml:123: въпрос 5 („Два верни“) е пропуснат: има няколко верни отговора, а "
            u"програмата приема един"_s,
            u"bank.xml:133: въпрос 6 („Единици“) е пропуснат: програмата не задава такъв вид "
            u"въпрос "
            u"(съответствие)"_s,
            u"bank.xml:140: въпрос 7 („Столица“) е пропуснат: програмата не задава такъв вид "
            u"въпрос "
            u"(кратък отговор)"_s,
            u"bank.xml:146: въпрос 8 („Седем отговора“) е пропуснат: има 7 отговора, а програмата "
            u"дава "
            u"най-много 6"_s,
            u"bank.xml:159: въпрос 9 („Две картинки“) е пропуснат: въпросът има втора картинка, а "
            u"програмата показва една"_s,
            u"bank.xml:173: въпрос 10 („Отчасти верен“) е пропуснат: има отчасти верен отговор (50 "
            u"%), "
            u"а програмата познава само верен и грешен"_s,
            u"bank.xml:183: въпрос 11 („Картинка отвън“) е пропуснат: картинката "
            u"„https://example.org/снимка.png“ не е вградена във файла (програмата не я тегли отвън)"_s,
        });
}

TEST(ImportTool, MoodleTrueFalseQuestionsMakeATestOfTwoOptions) {
    // With two options a test takes the true-false question and nothing else.
    const auto imported = importBank(fixtures + u"bank.xml"_s, {u"--options"_s, u"2"_s});
    EXPECT_EQ(imported->run.code, 1);
    EXPECT_TRUE(imported->run.err.contains(
        u"bank.xml: програмата може да зададе 1 от въпросите във файла, а един тест има поне 5; "
        u"нищо не е записано"_s))
        << imported->run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(imported->folder));
}

TEST(ImportTool, GiftGivesItsEscapesMarkupTitlesAndMissingWords) {
    const auto imported = importBank(fixtures + u"bank.gift"_s);
    EXPECT_EQ(imported->run.code, 3) << imported->run.err.toStdString();
    expectCompiled(*imported);
    const Imported& t = *imported;
    EXPECT_EQ(t.items(Family::List_awtori, 0),
              (QStringList{u"Математика 5. клас "_s, u"Математика 5. клас"_s,
                           u"Автор: не е посочен"_s, u"BANK"_s, u"7"_s, u"4"_s}));

    // Answers on lines of their own, a comment among them, feedback, general feedback.
    EXPECT_EQ(t.item(Family::Text_wyp, 1, 1), u"Колко е 2 + 2?"_s);
    EXPECT_EQ(t.items(Family::Distrak, 1, 1),
              (QStringList{u"четири"_s, u"три"_s, u"пет"_s, u"шест"_s}));
    EXPECT_EQ(t.item(Family::Otgowori, AnswerKeyList, 1), u"1"_s);
    EXPECT_EQ(t.items(Family::Text_Opis, 1, 1),
              (QStringList{u"Две и две прави четири."_s, u"„четири“ – Браво!"_s,
                           u"„три“ – Пребройте отново."_s}));
    // Every escape: \: \= \~ \{ \} \#, in the text, the answers and the feedback.
    EXPECT_EQ(t.item(Family::Text_wyp, 2, 1),
              u"Кой запис е верен: a = b или a ~ b? Скобите { и } и диезът # също са знаци."_s);
    EXPECT_EQ(t.items(Family::Distrak, 2, 1),
              (QStringList{u"a = b"_s, u"a ~ b"_s, u"a # b"_s, u"{a}"_s}));
    EXPECT_EQ(t.items(Family::Text_Opis, 2, 1), QStringList{u"„a = b“ – Знакът = е равенство."_s});
    // [html] and [markdown] reduced to plain text, the answers in the same markup.
    EXPECT_EQ(t.item(Family::Text_wyp, 3, 1), u"Кое е най-голямото число?\nИзберете едно."_s);
    EXPECT_EQ(t.items(Family::Distrak, 3, 1),
              (QStringList{u"сто"_s, u"десет"_s, u"едно"_s, u"нула"_s}));
    EXPECT_EQ(t.item(Family::Text_wyp, 4, 1), u"Кое е просто число?"_s);
    EXPECT_EQ(t.item(Family::Otgowori, AnswerKeyList, 4), u"3"_s);
    EXPECT_EQ(t.items(Family::Text_Opis, 4, 1),
              QStringList{u"„7“ – Седем се дели само на 1 и на себе си."_s});
    // The answers in the middle of the sentence stand for its missing word.
    EXPECT_EQ(t.item(Family::Text_wyp, 5, 1), u"Числото 10 се пише с _____ цифри."_s);
    EXPECT_EQ(t.item(Family::Otgowori, AnswerKeyList, 5), u"2"_s);
    // A picture in a data: source.
    EXPECT_EQ(t.item(Family::Text_wyp, 6, 1), u"Коя фигура е на картинката?"_s);
    const Picture picture = t.content->picture(PictureSet::Test_GraW, 6);
    EXPECT_EQ(std::pair(picture.width, picture.height), std::pair(20, 10));
    EXPECT_EQ(t.content->flags(PictureSet::Test_GraW),
              (QStringList{u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"1"_s, u"0"_s}));
    // Quotes and a backslash survive the content's TOML; \n is a line break.
    EXPECT_EQ(t.item(Family::Text_wyp, 7, 1), u"Кой е пътят \"C:\\Windows\"?\nИзберете един."_s);

    expectSkipped(
        t,
        {
            u"bank.gift:47: въпрос 8 („Вярно-невярно“) е пропуснат: има 2 отговора, а въпросите на "
            u"теста са с по 4 (вижте --options)"_s,
            u"bank.gift:49: въпрос 9 („Кратък отговор“) е пропуснат: програмата не задава такъв "
            u"вид "
            u"въпрос (кратък отговор)"_s,
            u"bank.gift:51: въпрос 10 („Съответствие“) е пропуснат: програмата не задава такъв вид "
            u"въпрос (съответствие)"_s,
            u"bank.gift:53: въпрос 11 („Число“) е пропуснат: програмата не задава такъв вид въпрос "
            u"(числов отговор)"_s,
            u"bank.gift:55: въпрос 12 („Няколко верни“) е пропуснат: има няколко верни отговора, а "
            u"програмата приема един"_s,
            u"bank.gift:57: въпрос 13 („Отчасти верен“) е пропуснат: има отчасти верен отговор (50 "
            u"%), "
            u"а програмата познава само верен и грешен"_s,
            u"bank.gift:59: въпрос 14 („Есе“) е пропуснат: програмата не задава такъв вид въпрос (есе)"_s,
            u"bank.gift:61: въпрос 15 („Два верни“) е пропуснат: има няколко верни отговора, а "
            u"програмата приема един"_s,
        });
}

TEST(ImportTool, GiftTrueFalseGivesEachAnswerItsFeedback) {
    // {F#on a wrong answer#on a right one}: "Невярно" is right.
    QTemporaryDir dir;
    QFile bank(dir.filePath(u"tf.gift"_s));
    ASSERT_TRUE(bank.open(QIODevice::WriteOnly));
    for (int i = 1; i <= 5; ++i) {
        bank.write(u"::В%1:: Твърдение %1. {F#Не е така.#Точно така.}\n\n"_s.arg(i).toUtf8());
    }
    bank.close();
    const auto imported = importBank(bank.fileName(), {}, u"TF"_s);
    EXPECT_EQ(imported->run.code, 0) << imported->run.err.toStdString();
    expectCompiled(*imported);
    EXPECT_EQ(imported->items(Family::Distrak, 5, 1), (QStringList{u"Вярно"_s, u"Невярно"_s}));
    EXPECT_EQ(imported->item(Family::Otgowori, AnswerKeyList, 5), u"2"_s);
    EXPECT_EQ(imported->items(Family::Text_Opis, 5, 1),
              (QStringList{u"„Вярно“ – Не е така."_s, u"„Невярно“ – Точно така."_s}));
}

TEST(ImportTool, AikenTakesLatinAndCyrillicOptionLetters) {
    const auto imported =
        importBank(fixtures + u"bank.txt"_s,
                   {u"--code"_s, u"geo5"_s, u"--title"_s, u"География – 5. клас"_s, u"--subject"_s,
                    u"География и икономика"_s, u"--author"_s, u"Автор: Мария Иванова"_s},
                   u"GEO5"_s);
    EXPECT_EQ(imported->run.code, 3) << imported->run.err.toStdString();
    EXPECT_TRUE(imported->run.out.startsWith(u"bank.txt (Aiken): тестът GEO5 с 6 въпроса"_s))
        << imported->run.out.toStdString();
    expectCompiled(*imported);
    const Imported& t = *imported;
    EXPECT_EQ(t.items(Family::List_awtori, 0),
              (QStringList{u"География – 5. клас "_s, u"География и икономика"_s,
                           u"Автор: Мария Иванова"_s, u"GEO5"_s, u"6"_s, u"4"_s}));
    EXPECT_EQ(t.item(Family::Text_wyp, 1, 1), u"Коя е столицата на България?"_s);
    EXPECT_EQ(t.items(Family::Distrak, 1, 1),
              (QStringList{u"Пловдив"_s, u"София"_s, u"Варна"_s, u"Бургас"_s}));
    EXPECT_EQ(t.items(Family::Distrak, 2, 1),
              (QStringList{u"шест"_s, u"осем"_s, u"десет"_s, u"четири"_s}));
    // Keys: "A." and "A)" options; Cyrillic letters named in Cyrillic; Cyrillic
    // letters named by the Latin letter that looks the same (B for В); a
    // small letter.
    QStringList keys;
    for (int q = 1; q <= 6; ++q) {
        keys << t.item(Family::Otgowori, AnswerKeyList, q);
        EXPECT_EQ(t.item(Family::Otgowori, WeightList, q), u"1"_s);
        EXPECT_EQ(t.content->itemCount(Family::Text_Opis, q), 1) << "no explanation in Aiken";
    }
    EXPECT_EQ(keys, (QStringList{u"2"_s, u"2"_s, u"2"_s, u"3"_s, u"2"_s, u"4"_s}));
    EXPECT_EQ(t.items(Family::Distrak, 4, 1),
              (QStringList{u"София"_s, u"Плевен"_s, u"Варна"_s, u"Видин"_s}));
    expectSkipped(
        t,
        {
            u"bank.txt:36: въпрос 6 („Кое животно лае?“) е пропуснат: няма ред „ANSWER:“ с верния "
            u"отговор"_s,
            u"bank.txt:49: въпрос 8 („Кои са цветове?“) е пропуснат: има няколко верни отговора, а "
            u"програмата приема един"_s,
            u"bank.txt:56: въпрос 9 („Колко е 1 + 1?“) е пропуснат: верният отговор „E“ не е сред "
            u"буквите на отговорите"_s,
        });
}

TEST(ImportTool, TheStartingConfigurationIsOneTheConfigurationToolWrites) {
    // The Moodle bank keeps the options of one question in their order, so
    // its test does not shuffle them; its weights differ, so they are shown.
    const struct {
        QString bank;
        QStringList settings;
    } cases[] = {
        {u"bank.gift"_s,
         {u"\nshuffled_answers = 1\n"_s, u"\nweight_tooltip = 0\n"_s,
          u"\nmandatory_questions = 7\n"_s}},
        {u"bank.xml"_s,
         {u"\nshuffled_answers = 0\n"_s, u"\nweight_tooltip = 1\n"_s,
          u"\nmandatory_questions = 5\n"_s}},
    };
    for (const auto& c : cases) {
        const auto imported = importBank(fixtures + c.bank);
        QTemporaryDir dir;
        const QString cfg = dir.filePath(u"BANK.CFG"_s);
        const ToolResult write =
            runTool(QStringLiteral(VEDALIN_CFG_TOOL),
                    {u"write"_s, u"--other-build"_s, imported->folder + u"/BANK.cfg.toml"_s, cfg});
        ASSERT_EQ(write.code, 0) << write.err.toStdString();
        EXPECT_EQ(write.err, QString());
        const ToolResult dump =
            runTool(QStringLiteral(VEDALIN_CFG_TOOL), {u"dump"_s, u"--other-build"_s, cfg});
        EXPECT_EQ(dump.code, 0) << dump.err.toStdString();
        EXPECT_TRUE(dump.out.contains(u"test_code = \"BANK\"\n"_s));
        for (const QString& setting : c.settings) {
            EXPECT_TRUE(dump.out.contains(setting))
                << c.bank.toStdString() << ": " << setting.toStdString();
        }
    }
}

TEST(ImportTool, FormatComesFromTheContentOrTheOption) {
    QTemporaryDir dir;
    // GIFT in a .txt file is told from Aiken by its braces; XML by its start
    // whatever the name; --format wins over both.
    const QString gift_as_txt = dir.filePath(u"gift.txt"_s);
    const QString xml_as_dat = dir.filePath(u"moodle.dat"_s);
    const QString gift_as_xml = dir.filePath(u"gift.xml"_s);
    ASSERT_TRUE(QFile::copy(fixtures + u"bank.gift"_s, gift_as_txt));
    ASSERT_TRUE(QFile::copy(fixtures + u"bank.xml"_s, xml_as_dat));
    ASSERT_TRUE(QFile::copy(fixtures + u"bank.gift"_s, gift_as_xml));
    const struct {
        QString file;
        QStringList args;
        QString code;
        QString says;
    } cases[] = {
        {gift_as_txt, {}, u"GIFT"_s, u"gift.txt (GIFT): тестът GIFT с 7 въпроса"_s},
        {xml_as_dat, {}, u"MOODLE"_s, u"moodle.dat (Moodle XML): тестът MOODLE с 5 въпроса"_s},
        {gift_as_xml,
         {u"--format"_s, u"gift"_s},
         u"GIFT"_s,
         u"gift.xml (GIFT): тестът GIFT с 7 въпроса"_s},
    };
    for (const auto& c : cases) {
        const auto imported = importBank(c.file, c.args, c.code);
        EXPECT_TRUE(imported->run.out.startsWith(c.says)) << imported->run.out.toStdString();
        EXPECT_EQ(imported->compile.code, 0) << imported->compile.err.toStdString();
    }
}

TEST(ImportTool, AtMostTheAskedNumberOfQuestionsAndNoMoreThanATestHolds) {
    const auto five = importBank(fixtures + u"bank.gift"_s, {u"--questions"_s, u"5"_s});
    expectCompiled(*five);
    EXPECT_EQ(five->item(Family::List_awtori, 0, HeaderQuestions), u"5"_s);
    EXPECT_EQ(five->item(Family::Text_wyp, 5, 1), u"Числото 10 се пише с _____ цифри."_s);
    EXPECT_TRUE(five->run.err.contains(u"bank.gift: пропуснати са още 2 въпроса, от въпрос 6 "
                                       u"нататък: тестът е с най-много 5 въпроса"_s))
        << five->run.err.toStdString();
    EXPECT_TRUE(five->run.out.contains(u"пропуснати са 10 въпроса"_s))
        << five->run.out.toStdString();

    // A bank of 75 questions fills a test of 69.
    QTemporaryDir dir;
    QFile bank(dir.filePath(u"big.gift"_s));
    ASSERT_TRUE(bank.open(QIODevice::WriteOnly));
    for (int i = 1; i <= 75; ++i) {
        bank.write(u"Въпрос %1 {=да ~не ~може би}\n\n"_s.arg(i).toUtf8());
    }
    bank.close();
    const auto big = importBank(bank.fileName(), {}, u"BIG"_s);
    expectCompiled(*big);
    EXPECT_EQ(big->item(Family::List_awtori, 0, HeaderQuestions), u"69"_s);
    EXPECT_EQ(big->item(Family::Text_wyp, 69, 1), u"Въпрос 69"_s);
    EXPECT_TRUE(
        big->run.err.contains(u"пропуснати са още 6 въпроса, от въпрос 70 нататък: тестът е "
                              u"с най-много 69 въпроса"_s))
        << big->run.err.toStdString();
}

TEST(ImportTool, RefusesWhatItCannotDoAndWritesNothing) {
    QTemporaryDir dir;
    const QString full = dir.filePath(u"full"_s);
    ASSERT_TRUE(QDir().mkpath(full));
    QFile kept(full + u"/teacher.toml"_s);
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("# edited by hand\n");
    kept.close();
    const QString bank = fixtures + u"bank.gift"_s;
    const QString fresh = dir.filePath(u"fresh"_s);
    const struct {
        QStringList args;
        int exit_code;
        QString says;
    } cases[] = {
        {{bank, u"-o"_s, full}, 1, u"папката „%1“ вече съществува и не е празна"_s.arg(full)},
        {{bank}, 2, u"посочете новата папка на теста с -o ПАПКА"_s},
        {{bank, u"-o"_s, fresh, u"--options"_s, u"7"_s},
         2,
         u"--options трябва да е число от 2 до 6"_s},
        {{bank, u"-o"_s, fresh, u"--questions"_s, u"70"_s},
         2,
         u"--questions трябва да е число от 5 до 69"_s},
        {{bank, u"-o"_s, fresh, u"--format"_s, u"pdf"_s}, 2, u"непознат формат „pdf“"_s},
        {{bank, u"-o"_s, fresh, u"--колко"_s}, 2, u"непозната опция „колко“"_s},
        {{bank, u"-o"_s, fresh, u"--code"_s, u"ФИЗ,8"_s},
         1,
         u"тестовият код „ФИЗ,8“ може да има само"_s},
        {{bank, u"-o"_s, fresh, u"--options"_s, u"3"_s},
         1,
         u"програмата може да зададе 0 от въпросите във файла"_s},
        {{dir.filePath(u"няма.gift"_s), u"-o"_s, fresh}, 1, u"файлът не може да бъде прочетен"_s},
        {{fixtures + u"bank.xml"_s, u"-o"_s, fresh, u"--format"_s, u"aiken"_s},
         1,
         u"програмата може да зададе 0 от въпросите"_s},
    };
    for (const auto& c : cases) {
        const ToolResult run = runTool(QStringLiteral(VEDALIN_IMPORT_TOOL), c.args);
        EXPECT_EQ(run.code, c.exit_code) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.says))
            << "expected: " << c.says.toStdString() << "\ngot: " << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(fresh)) << c.args.join(u' ').toStdString();
    }
    EXPECT_EQ(QDir(full).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"teacher.toml"_s});
    // Nothing is left beside the folder either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{u"full"_s});

    // An empty folder is taken.
    ASSERT_TRUE(QDir().mkpath(fresh));
    const ToolResult into_empty =
        runTool(QStringLiteral(VEDALIN_IMPORT_TOOL), {bank, u"-o"_s, fresh});
    EXPECT_EQ(into_empty.code, 3) << into_empty.err.toStdString();
    EXPECT_TRUE(QFile::exists(fresh + u"/BANK.toml"_s));
}

TEST(ImportTool, TheCodeComesFromTheFileName) {
    QTemporaryDir dir;
    const QString named = dir.filePath(u"Физика 8б (2024).gift"_s);
    ASSERT_TRUE(QFile::copy(fixtures + u"bank.gift"_s, named));
    const auto imported = importBank(named, {}, u"ФИЗИКА_8Б_2024"_s);
    expectCompiled(*imported);
    EXPECT_EQ(imported->item(Family::List_awtori, 0, HeaderCode), u"ФИЗИКА_8Б_2024"_s);
}

TEST(ImportTool, HelpIsInBulgarian) {
    const ToolResult help = runTool(QStringLiteral(VEDALIN_IMPORT_TOOL), {u"--help"_s});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith(u"Употреба: vedalin-import ФАЙЛ -o ПАПКА [ОПЦИИ]\n"_s));
    for (const QString& option : {u"--format"_s, u"--code"_s, u"--title"_s, u"--subject"_s,
                                  u"--author"_s, u"--options"_s, u"--questions"_s}) {
        EXPECT_TRUE(help.out.contains(u"  "_s + option + u" "_s)) << option.toStdString();
    }
}

// Banks as teachers write them and as Moodle reads them, each a small file
// of tests/fixtures/import: every line the tool says, the summary, and what
// the test then holds.
TEST(ImportTool, TakesWhatMoodleTakesAndSaysWhatTheStudentWouldMiss) {
    const QString viewed = u"ще се вижда така, както е написана: програмата не показва TeX"_s;
    const struct {
        const char* what;
        QString bank;
        int exit_code;
        QStringList said; // standard error, line by line
        QString summary;  // standard output after the folder's name; empty: none
        std::function<void(const Imported&)> holds;
    } cases[] = {
        {"GIFT questions without a blank line between them",
         u"merged.gift"_s,
         3,
         {u"merged.gift:7: въпрос 4 („ВН4“) е пропуснат: на ред 8 след отговорите има текст, "
          u"който не е въпрос: въпросите се отделят с празен ред"_s},
         u"; пропуснат е 1 въпрос (вижте редовете по-горе).\n"_s,
         [](const Imported& t) {
             EXPECT_EQ(t.item(Family::List_awtori, 0, HeaderQuestions), u"6"_s);
             QStringList texts;
             QStringList keys;
             for (int q = 1; q <= 6; ++q) {
                 texts << t.item(Family::Text_wyp, q, 1);
                 keys << t.item(Family::Otgowori, AnswerKeyList, q);
             }
             EXPECT_EQ(texts, (QStringList{u"Земята е кръгла."_s, u"Слънцето е планета."_s,
                                           u"Луната свети сама."_s, u"Ледът е вода."_s,
                                           u"Въздухът има маса."_s, u"Желязото е метал."_s}));
             EXPECT_EQ(keys, (QStringList{u"1"_s, u"2"_s, u"2"_s, u"1"_s, u"1"_s, u"1"_s}));
         }},
        {"Aiken options without a blank after the letter, in small letters",
         u"tight.aiken"_s,
         3,
         {u"tight.aiken:32: въпрос 6 („Въпрос с един отговор?“) е пропуснат: има 1 отговор, а "
          u"са нужни поне 2"_s,
          u"tight.aiken:36: въпрос 7 („Въпрос без отговори?“) е пропуснат: има 0 отговора, а са "
          u"нужни поне 2"_s},
         u"; пропуснати са 2 въпроса (вижте редовете по-горе).\n"_s,
         [](const Imported& t) {
             EXPECT_EQ(t.items(Family::Distrak, 1, 1),
                       (QStringList{u"сто"_s, u"десет"_s, u"едно"_s}));
             // A line of the question that looks like a letter with a dot.
             EXPECT_EQ(t.item(Family::Text_wyp, 2, 1),
                       u"Кой е написал „Под игото“?\nТ.е. кой е авторът на романа?"_s);
             EXPECT_EQ(t.items(Family::Distrak, 2, 1),
                       (QStringList{u"Иван Вазов"_s, u"Христо Ботев"_s, u"Алеко Константинов"_s}));
             EXPECT_EQ(t.items(Family::Distrak, 3, 1),
                       (QStringList{u"пет"_s, u"шест"_s, u"четири"_s}));
             EXPECT_EQ(t.items(Family::Distrak, 4, 1),
                       (QStringList{u"Париж"_s, u"Лион"_s, u"Марсилия"_s}));
             for (int q = 1; q <= 5; ++q) {
                 EXPECT_EQ(t.item(Family::Otgowori, AnswerKeyList, q), u"1"_s) << q;
             }
         }},
        {"Moodle XML's older picture form, a course file it does not carry, a cloze question",
         u"old-image.xml"_s,
         3,
         {u"old-image.xml:16: въпрос 2 („Картинка от курса“) е пропуснат: картинката "
          u"„снимки/луна.jpg“ не е вградена във файла (програмата не я тегли отвън)"_s,
          u"old-image.xml:25: въпрос 3 („Вградени“) е пропуснат: програмата не задава такъв вид "
          u"въпрос (въпрос с вградени отговори)"_s},
         u"; пропуснати са 2 въпроса (вижте редовете по-горе).\n"_s,
         [](const Imported& t) {
             EXPECT_EQ(t.item(Family::Text_wyp, 1, 1), u"Какъв цвят е квадратът на картинката?"_s);
             const Picture picture = t.content->picture(PictureSet::Test_GraW, 1);
             EXPECT_EQ(std::pair(picture.width, picture.height), std::pair(12, 8));
             EXPECT_EQ(t.content->flags(PictureSet::Test_GraW),
                       (QStringList{u"0"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
             EXPECT_TRUE(readFile(t.folder + u"/pictures/q1.png"_s).startsWith("\x89PNG"));
         }},
        {"Moodle XML saved in Windows-1251 that says it is UTF-8",
         u"wrong-encoding.xml"_s,
         1,
         {u"wrong-encoding.xml: ред 12: текстът не е в UTF-8, в която е XML, когато в началото "
          u"си не обявява друга кодировка: запишете файла отново в UTF-8 или обявете "
          u"кодировката му, например <?xml version=\"1.0\" encoding=\"windows-1251\"?>"_s},
         {},
         [](const Imported& t) { EXPECT_FALSE(QFileInfo::exists(t.folder)); }},
        {"TeX formulas, prices in dollars, two equal options",
         u"formulas.gift"_s,
         3,
         {u"formulas.gift:3: въпрос 1 („Дроб“): внимание: формулата „\\( \\frac{1}{2} \\)“ в "
          u"текста на въпроса "_s +
              viewed,
          u"formulas.gift:5: въпрос 2 („Квадрат“): внимание: формулата „$$3^2 = 9$$“ в отговор "
          u"1 "_s +
              viewed,
          u"formulas.gift:7: въпрос 3 („Корен“): внимание: формулата „$4^2 = 16$“ в обяснението "_s +
              viewed,
          u"formulas.gift:13: въпрос 6 („Равни“): внимание: отговори 1 и 2 са еднакви "
          u"(„четири“): единият е верният, другият грешен, а ученикът не може да ги различи"_s},
         u"; предупреждения: 4 (вижте редовете по-горе).\n"_s,
         [](const Imported& t) {
             // Warned of, and taken as they are.
             EXPECT_EQ(t.item(Family::Text_wyp, 1, 1), u"Колко е \\( \\frac{1}{2} \\) от 4?"_s);
             EXPECT_EQ(t.items(Family::Distrak, 6, 1),
                       (QStringList{u"четири"_s, u"Четири"_s, u"пет"_s}));
         }},
        {"an Aiken bank named .gift",
         u"aiken.gift"_s,
         1,
         {u"aiken.gift: във файла няма отговори в „{…}“, а има редове „ANSWER:“ като във "
          u"формата Aiken: ако е такъв, посочете --format aiken"_s,
          u"aiken.gift:1: въпрос 1 е пропуснат: програмата не задава такъв вид въпрос "
          u"(описание, а не въпрос)"_s,
          u"aiken.gift:7: въпрос 2 е пропуснат: програмата не задава такъв вид въпрос "
          u"(описание, а не въпрос)"_s,
          u"aiken.gift: програмата може да зададе 0 от въпросите във файла, а един тест има "
          u"поне 5; нищо не е записано"_s},
         {},
         [](const Imported& t) { EXPECT_FALSE(QFileInfo::exists(t.folder)); }},
    };
    for (const auto& c : cases) {
        const QString code = QFileInfo(c.bank).completeBaseName().toUpper();
        const auto imported = importBank(fixtures + c.bank, {}, code);
        EXPECT_EQ(imported->run.code, c.exit_code) << c.what << "\n"
                                                   << imported->run.err.toStdString();
        EXPECT_EQ(imported->run.err.split(u'\n', Qt::SkipEmptyParts).join(u'\n').toStdString(),
                  c.said.join(u'\n').toStdString())
            << c.what;
        if (c.summary.isEmpty()) {
            EXPECT_EQ(imported->run.out, QString()) << c.what;
        } else {
            EXPECT_TRUE(imported->run.out.endsWith(imported->folder + c.summary))
                << c.what << "\n"
                << imported->run.out.toStdString();
            expectCompiled(*imported);
        }
        c.holds(*imported);
    }
}

// In a terminal the summary comes last, after the lines it points to.
TEST(ImportTool, TheSummaryComesAfterTheLinesItPointsTo) {
    QTemporaryDir dir;
    const QStringList lines =
        toolTerminal(QStringLiteral(VEDALIN_IMPORT_TOOL),
                     {fixtures + u"merged.gift"_s, u"-o"_s, dir.filePath(u"t"_s)})
            .split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(u"въпрос 4 („ВН4“) е пропуснат"_s)) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(u"(вижте редовете по-горе)."_s)) << lines[1].toStdString();
}
