// Facts of the test that this build carries (data/IN_OHRA).
#include "content/built_in_content.h"
#include "content/header.h"

#include <gtest/gtest.h>

using namespace vedalin;

namespace {

const TestContent& content() {
    static const TestContent c = *builtInContent();
    return c;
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
    for (int q = 1; q <= 36; ++q) {
        EXPECT_EQ(content().itemCount(Family::Text_wyp, q), 2) << q;
        EXPECT_EQ(content().item(Family::Text_wyp, q, 0), QString()) << q;
        EXPECT_EQ(content().itemCount(Family::Distrak, q), 5) << q;
        EXPECT_EQ(content().item(Family::Distrak, q, 0), QString()) << q;
        const int explanation_lines = content().itemCount(Family::Text_Opis, q) - 1;
        EXPECT_GE(explanation_lines, 1) << q;
        EXPECT_LE(explanation_lines, 5) << q;
        EXPECT_EQ(content().item(Family::Text_Opis, q, 0), QString()) << q;
    }
    for (int q = 37; q <= 70; ++q) {
        EXPECT_EQ(content().itemCount(Family::Text_wyp, q), 0) << q;
    }
}

TEST(BuiltInContent, KeysAndWeights) {
    EXPECT_EQ(content().item(Family::Otgowori, 0, 0),
              QStringLiteral(
                  "0 Верните отговори - въвеждат се с цифри, като този ред се счита за нулев"));
    EXPECT_EQ(content().item(Family::Otgowori, 1, 0),
              QStringLiteral(
                  "0 Тежест на въпрои - въвеждат се с цифри, като този ред се счита за нулев"));
    ASSERT_EQ(content().itemCount(Family::Otgowori, 0), 37);
    ASSERT_EQ(content().itemCount(Family::Otgowori, 1), 37);
    int fours = 0;
    for (int q = 1; q <= 36; ++q) {
        const QString key = content().item(Family::Otgowori, 0, q);
        EXPECT_TRUE(key == QStringLiteral("1") || key == QStringLiteral("2") ||
                    key == QStringLiteral("3") || key == QStringLiteral("4"))
            << q;
        // Only options 1..3 are shown, so every question that is asked must
        // be answerable.
        if (q <= 23) {
            EXPECT_NE(key, QStringLiteral("4")) << q;
        }
        fours += key == QStringLiteral("4");
        EXPECT_EQ(content().item(Family::Otgowori, 1, q), QStringLiteral("1")) << q;
    }
    EXPECT_GT(fours, 0);
}

TEST(BuiltInContent, Pictures) {
    const QList<int> with_picture = {0, 1, 2, 3, 4, 19, 32};
    ASSERT_EQ(content().flags(PictureSet::Test_GraW).size(), 37);
    ASSERT_EQ(content().flags(PictureSet::Test_GraO).size(), 38);
    for (int i = 0; i < 37; ++i) {
        EXPECT_EQ(content().pictureFlag(PictureSet::Test_GraW, i), with_picture.contains(i) ? 1 : 0)
            << i;
        EXPECT_EQ(content().picture(PictureSet::Test_GraW, i).image.startsWith("GIF"),
                  with_picture.contains(i))
            << i;
    }
    for (int i = 0; i < 38; ++i) {
        EXPECT_EQ(content().flags(PictureSet::Test_GraO)[i], QStringLiteral("0"));
        EXPECT_TRUE(content().picture(PictureSet::Test_GraO, i).image.isEmpty());
    }
    const Picture title = content().picture(PictureSet::Test_GraW, 0);
    EXPECT_EQ(title.width, 320);
    EXPECT_EQ(title.height, 256);
}
