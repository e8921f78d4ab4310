#include "content/header.h"
#include "content/content_store.h"

#include <gtest/gtest.h>

using namespace vedalin;

TEST(TestContent, ItemsPastTheEndReadEmpty) {
    TestContent c;
    c.setList(Family::Distrak, 3, {QString(), QStringLiteral("а"), QStringLiteral("б")});
    EXPECT_EQ(c.item(Family::Distrak, 3, 2), QStringLiteral("б"));
    EXPECT_EQ(c.item(Family::Distrak, 3, 3), QString());
    EXPECT_EQ(c.itemCount(Family::Distrak, 3), 3);
    // A list that was never filled, and lists the family does not have.
    EXPECT_EQ(c.itemCount(Family::Distrak, 4), 0);
    EXPECT_EQ(c.item(Family::Distrak, 4, 0), QString());
    EXPECT_EQ(c.item(Family::Distrak, 70, 1), QString());
    EXPECT_EQ(c.item(Family::Otgowori, 2, 0), QString());
    EXPECT_EQ(c.item(Family::Text_wyp, -1, 0), QString());
}

TEST(TestContent, FamiliesHaveTheirFixedCapacity) {
    TestContent c;
    c.setList(Family::Text_wyp, 70, {QStringLiteral("70")});
    c.setList(Family::Distrak, 70, {QStringLiteral("past the family")});
    EXPECT_EQ(c.item(Family::Text_wyp, 70, 0), QStringLiteral("70"));
    EXPECT_EQ(c.itemCount(Family::Distrak, 70), 0);
    c.setPicture(PictureSet::Test_GraW, 70, {QByteArrayLiteral("GIF89a"), 1, 1});
    EXPECT_TRUE(c.picture(PictureSet::Test_GraW, 70).image.isEmpty());
}

TEST(TestContent, PictureFlagsReadAsNumbers) {
    TestContent c;
    c.setFlags(PictureSet::Test_GraW, {QStringLiteral("1"), QStringLiteral("0"),
                                       QStringLiteral(" 2 "), QStringLiteral("x")});
    EXPECT_EQ(c.pictureFlag(PictureSet::Test_GraW, 0), 1);
    EXPECT_EQ(c.pictureFlag(PictureSet::Test_GraW, 1), 0);
    EXPECT_EQ(c.pictureFlag(PictureSet::Test_GraW, 2), 2);
    EXPECT_EQ(c.pictureFlag(PictureSet::Test_GraW, 3), 0);
    EXPECT_EQ(c.pictureFlag(PictureSet::Test_GraW, 4), 0);
    EXPECT_EQ(c.pictureFlag(PictureSet::Test_GraO, 0), 0);
}

TEST(TestContent, StrictNumbers) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"1", 1},
                 {" 4 ", 4},
                 {"0.5", 0.5},
                 {"-2", -2},
                 {"5.", 5},
                 {".5", 0.5},
                 {"+3", 3},
                 {" 7 \n", 7},
                 {"", std::nullopt},
                 {"x", std::nullopt},
                 {"1a", std::nullopt},
                 {"1 2", std::nullopt},
                 {".", std::nullopt},
                 {"- 5", std::nullopt},
                 {"1.2.3", std::nullopt},
                 {"7\t", std::nullopt},
                 {"7\n\n", std::nullopt},
                 {"+", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(strictNumber(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

TEST(TestContent, SerializedFormReadsBackEqual) {
    TestContent c;
    c.setList(Family::List_awtori, 0, {QStringLiteral("Заглавие"), QStringLiteral("x")});
    c.setList(Family::Text_Opis, 12, {QString(), QStringLiteral("обяснение")});
    c.setPicture(PictureSet::Test_GraO, 5, {QByteArrayLiteral("GIF89a..."), 20, 10});
    c.setFlags(PictureSet::Test_GraO, {QStringLiteral("0"), QStringLiteral("1")});
    const std::optional<TestContent> back = TestContent::deserialize(c.serialize());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, c);
    EXPECT_FALSE(TestContent::deserialize(QByteArrayLiteral("not content")));
    EXPECT_FALSE(TestContent::deserialize(c.serialize().chopped(3)));
}

TEST(HeaderCounts, AreClampedIntoTheirRanges) {
    const struct {
        const char* text;
        int questions;
        int options;
    } cases[] = {
        {"3", 5, 3},   {"90", 70, 6},
        {"1", 5, 2},   {"9", 9, 6},
        {"", 5, 2},    {"23", 23, 6},
        {"abc", 5, 2}, {" 12x", 12, 6},
        {"-4", 5, 2},  {"99999999999999999999", 70, 6},
        {"70", 70, 6}, {"5", 5, 5},
        {"2", 5, 2},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(clampedQuestionCount(text), c.questions) << c.text;
        EXPECT_EQ(clampedOptionCount(text), c.options) << c.text;
    }
}
