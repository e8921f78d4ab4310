// Facts of the test that this build carries (data/IN_OHRA).
#include "content/built_in_content.h"
#include "content/header.h"

#include <gtest/gtest.h>

using namespace vedalin;

namespace {

// The header asks questions 1..23 of the 36 the lists hold.
constexpr int askedQuestions = 23;
constexpr int authoredQuestions = 36;

// The question box shows two lines of the window's bold 12-point font, about
// 78 characters each; with the position in front and words wrapped whole, a
// text of up to 145 characters stays on two lines.
constexpr int questionBoxCharacters = 145;

// The viewer draws pictures unscaled. Laid out on a 1024 x 768 screen it shows
// about 270 x 270 pixels beside its scroll bars.
constexpr int viewerPixels = 270;

const TestContent& content() {
    static const TestContent c = *builtInContent();
    return c;
}

QString key(int question) {
    return keyItem(content(), question);
}

} // namespace

TEST(BuiltInContent, HeaderDeclaresTheTest) {
    ASSERT_TRUE(builtInContent());
    EXPECT_EQ(headerItem(content(), HeaderCode), QStringLiteral("IN_OHRA"));
    EXPECT_EQ(headerItem(content(), HeaderQuestions), QStringLiteral("23"));
    EXPECT_EQ(headerItem(content(), HeaderOptions), QStringLiteral("3"));
    EXPECT_EQ(content().itemCount(Family::List_awtori, 0), 6);
    EXPECT_FALSE(headerItem(content(), HeaderTitle).isEmpty());
    EXPECT_FALSE(headerItem(content(), HeaderSubject).isEmpty());
    EXPECT_FALSE(headerItem(content(), HeaderAuthor).isEmpty());
}

TEST(BuiltInContent, InstructionLinesAreExact) {
    const QStringList expected = {
        QString(),
        QStringLiteral("       Това са начални инструкции за Ведалин."),
        QStringLiteral("       Тук може да се изписва обяснение към дискутирания въпрос, ако това "
                       "не е забранено."),
        QStringLiteral("       За да започнете теста трябва да:"),
        QStringLiteral("       1) въведете името си;"),
        QStringLiteral("       2) изберете и  посочите номера си в клас;"),
        QStringLiteral("       3) изберете и посочите класа си"),
        QStringLiteral("       4) да натиснете бутон \"Въведи\""),
        QStringLiteral(
            "       Внимание! Прескачането на въпрос се оценява като грешен отговор, а в някои от "
            "режимите не можете да се върнете към предходен въпрос."),
        QStringLiteral(
            "       Ако маркерът е над активен бутон и/или текстово поле излиза допълнителен текст "
            "за поясняване на функции/въпрос."),
        QStringLiteral("       За допълнителна информация по теста използвайте менюто \"Помощ\""),
    };
    ASSERT_EQ(content().itemCount(Family::List_awtori, 1), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(content().item(Family::List_awtori, 1, i), expected[i]) << i;
    }
}

TEST(BuiltInContent, ListsHaveTheirSizes) {
    EXPECT_EQ(content().itemCount(Family::Text_wyp, 0), 64);
    EXPECT_EQ(content().itemCount(Family::Distrak, 0), 11);
    EXPECT_EQ(content().itemCount(Family::Text_Opis, 0), 12);
    EXPECT_EQ(content().item(Family::Distrak, 0, 0), QString());
    EXPECT_EQ(content().item(Family::Distrak, 0, 2), QString());
    for (int q = 1; q <= authoredQuestions; ++q) {
        EXPECT_EQ(content().itemCount(Family::Text_wyp, q), 2) << q;
        EXPECT_EQ(content().item(Family::Text_wyp, q, 0), QString()) << q;
        EXPECT_EQ(content().itemCount(Family::Distrak, q), 5) << q;
        EXPECT_EQ(content().item(Family::Distrak, q, 0), QString()) << q;
        const int explanation_lines = content().itemCount(Family::Text_Opis, q) - 1;
        EXPECT_GE(explanation_lines, 1) << q;
        EXPECT_LE(explanation_lines, 5) << q;
        EXPECT_EQ(content().item(Family::Text_Opis, q, 0), QString()) << q;
    }
    for (int q = authoredQuestions + 1; q <= 70; ++q) {
        EXPECT_EQ(content().itemCount(Family::Text_wyp, q), 0) << q;
    }
}

TEST(BuiltInContent, KeysAndWeights) {
    EXPECT_EQ(keyItem(content(), 0),
              QStringLiteral(
                  "0 Верните отговори - въвеждат се с цифри, като този ред се счита за нулев"));
    EXPECT_EQ(weightItem(content(), 0),
              QStringLiteral(
                  "0 Тежест на въпрои - въвеждат се с цифри, като този ред се счита за нулев"));
    ASSERT_EQ(content().itemCount(Family::Otgowori, AnswerKeyList), 37);
    ASSERT_EQ(content().itemCount(Family::Otgowori, WeightList), 37);
    int fours = 0;
    for (int q = 1; q <= authoredQuestions; ++q) {
        EXPECT_TRUE(key(q) == QStringLiteral("1") || key(q) == QStringLiteral("2") ||
                    key(q) == QStringLiteral("3") || key(q) == QStringLiteral("4"))
            << q;
        // Only options 1..3 are shown, so every question that is asked must
        // be answerable.
        if (q <= askedQuestions) {
            EXPECT_NE(key(q), QStringLiteral("4")) << q;
        }
        fours += key(q) == QStringLiteral("4");
        EXPECT_EQ(weightItem(content(), q), QStringLiteral("1")) << q;
    }
    EXPECT_GT(fours, 0);
}

// A student who sees the keys run in a rhythm (1, 2, 3, 1, 2, 3 ...) can
// answer without reading: no order of the three slots may follow right after
// itself, and every slot holds the answer of several questions.
TEST(BuiltInContent, AskedKeysFollowNoCycle) {
    QString keys;
    for (int q = 1; q <= askedQuestions; ++q) {
        keys += key(q);
    }
    for (int q = 0; q + 6 <= keys.size(); ++q) {
        const QString three = keys.mid(q, 3);
        const bool all_slots = three.contains(u'1') && three.contains(u'2') && three.contains(u'3');
        EXPECT_FALSE(all_slots && keys.mid(q + 3, 3) == three)
            << "keys of questions " << q + 1 << ".." << q + 6 << ": " << keys.toStdString();
    }
    for (const char16_t slot : {u'1', u'2', u'3'}) {
        EXPECT_GE(keys.count(QChar(slot)), 6) << keys.toStdString();
    }
}

TEST(BuiltInContent, QuestionTextsFitTheQuestionBox) {
    for (int q = 1; q <= authoredQuestions; ++q) {
        const QString shown =
            QStringLiteral(" %1. ").arg(q) + content().item(Family::Text_wyp, q, 1);
        EXPECT_LE(shown.size(), questionBoxCharacters) << shown.toStdString();
    }
}

TEST(BuiltInContent, Pictures) {
    const QList<int> with_picture = {0, 1, 2, 3, 4, 19, 32};
    ASSERT_EQ(content().flags(PictureSet::Test_GraW).size(), 37);
    ASSERT_EQ(content().flags(PictureSet::Test_GraO).size(), 38);
    for (int i = 0; i < 37; ++i) {
        EXPECT_EQ(content().pictureFlag(PictureSet::Test_GraW, i), with_picture.contains(i) ? 1 : 0)
            << i;
        EXPECT_EQ(content().picture(PictureSet::Test_GraW, i).image.startsWith("\x89PNG"),
                  with_picture.contains(i))
            << i;
        // A question moves with its figure: only the questions with a
        // picture speak of one.
        if (i > 0) {
            EXPECT_EQ(content().item(Family::Text_wyp, i, 1).contains(QStringLiteral("фигурата")),
                      with_picture.contains(i))
                << i;
        }
    }
    for (int i = 0; i < 38; ++i) {
        EXPECT_EQ(content().flags(PictureSet::Test_GraO)[i], QStringLiteral("0"));
        EXPECT_TRUE(content().picture(PictureSet::Test_GraO, i).image.isEmpty());
    }
    const Picture title = content().picture(PictureSet::Test_GraW, 0);
    EXPECT_EQ(title.width, 320);
    EXPECT_EQ(title.height, 256);
}

TEST(BuiltInContent, QuestionPicturesNeedNoScrolling) {
    for (int q = 1; q < pictureSlots; ++q) {
        const Picture picture = content().picture(PictureSet::Test_GraW, q);
        if (!picture.image.isEmpty()) {
            EXPECT_LE(picture.width, viewerPixels) << q;
            EXPECT_LE(picture.height, viewerPixels) << q;
        }
    }
}
