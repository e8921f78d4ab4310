#include "presentation/cwiat.h"
#include "presentation/screen_model.h"

#include <gtest/gtest.h>
#include <optional>

using namespace vedalin;

namespace {

const QString timesNewRoman = QStringLiteral("Times New Roman");

// The appearance list as the main window holds it after start-up: the design
// values, then the screen fonts.
QStringList appearanceWith(const QStringList& fonts) {
    return designScreen().List_font + fonts;
}

class CwiatTest : public ::testing::Test {
protected:
    // Opens the dialog on the list as it stands.
    Cwiat& open() {
        dialog_.emplace(
            appearance_,
            [this](const FontModel& font) {
                requested_sizes_ << font.size;
                return font.size + size_error_;
            },
            [this](const QString& name) { return name == timesNewRoman ? resolved_ : name; });
        dialog_->Form_Load();
        return *dialog_;
    }

    void setSliders(Cwiat& dialog, int red, int green, int blue) {
        const int values[] = {red, green, blue};
        for (int r = 0; r < 3; ++r) {
            dialog.screen().Slider1[r].value = values[r];
            dialog.Slider1_Scroll();
        }
    }

    void choose(Cwiat& dialog, CwiatList list, const QString& entry) {
        Control& box = dialog.screen().List_font[int(list)];
        box.selected = box.items.indexOf(entry);
        ASSERT_GE(box.selected, 0) << entry.toStdString();
        dialog.List_font_Click(int(list));
    }

    static std::array<int, 3> sliders(const Cwiat& dialog) {
        const auto& s = dialog.screen().Slider1;
        return {s[0].value, s[1].value, s[2].value};
    }

    static QString chosen(const Control& list) { return list.items.value(list.selected); }

    QStringList appearance_ = appearanceWith(
        {QStringLiteral("DejaVu Sans"), timesNewRoman, QStringLiteral("Liberation Serif")});
    QString resolved_ = QStringLiteral("Liberation Serif");
    double size_error_ = 0;
    QList<double> requested_sizes_;
    std::optional<Cwiat> dialog_;
};

TEST_F(CwiatTest, LoadsTheWindowBackgroundAndTheCurrentSize) {
    appearance_[2] = QStringLiteral("11");
    Cwiat& dialog = open();
    const CwiatScreen& s = dialog.screen();
    EXPECT_EQ(sliders(dialog), (std::array{65, 0, 0}));
    EXPECT_EQ(s.Label_ST[0].text, QStringLiteral("65"));
    EXPECT_EQ(s.Label_ST[1].text, QStringLiteral("0"));
    EXPECT_TRUE(s.Option1[0].checked);
    EXPECT_EQ(dialog.target(), ColourTarget::FormBackground);
    EXPECT_EQ(dialog.mixed_colour(), 65u);
    EXPECT_EQ(s.form.backColor, 65u);
    EXPECT_EQ(s.picColor.backColor, 65u);
    EXPECT_EQ(s.Label_Cv[3].text, QStringLiteral("Цвят в 10/16-тичен код = 65 /H41"));
    EXPECT_EQ(chosen(s.List_font[int(CwiatList::Size)]), QStringLiteral("11"));
    EXPECT_EQ(s.Text_Cv[0].font.size, 11);
    EXPECT_EQ(s.Text_Cv[0].backColor, rgb(18, 70, 30));
    EXPECT_EQ(s.Text_Cv[0].foreColor, rgb(201, 206, 206));
    const Color targets[] = {65, rgb(18, 70, 30), rgb(201, 206, 206), rgb(92, 69, 89)};
    for (int k = 0; k < colourTargetCount; ++k) {
        EXPECT_EQ(s.Option1[k].backColor, targets[k]) << k;
    }
    EXPECT_EQ(dialog.dialog_value()[0], 0);
    for (int i = 2; i < 19; ++i) {
        EXPECT_EQ(QString::number(dialog.dialog_value()[i]), appearance_[i]) << i;
    }
}

TEST_F(CwiatTest, SizeOutsideTheListSelectsNothingAndIsKept) {
    for (const char* size : {"7", "15", "20"}) {
        appearance_[2] = QLatin1String(size);
        Cwiat& dialog = open();
        EXPECT_EQ(dialog.screen().List_font[int(CwiatList::Size)].selected, -1) << size;
        EXPECT_EQ(dialog.screen().Text_Cv[0].font.size, QByteArray(size).toInt());
        dialog.mnu_zapis_Click();
        EXPECT_EQ(appearance_[2], QLatin1String(size));
    }
}

TEST_F(CwiatTest, CancelAndCloseButtonWriteNothing) {
    for (auto leave : {&Cwiat::mnu_Otkaz_Click, &Cwiat::closeButtonClicked}) {
        const QStringList before = appearance_;
        Cwiat& dialog = open();
        dialog.Option1_Click(2);
        setSliders(dialog, 1, 2, 3);
        choose(dialog, CwiatList::Size, QStringLiteral("14"));
        choose(dialog, CwiatList::Font, QStringLiteral("DejaVu Sans"));
        (dialog.*leave)();
        EXPECT_TRUE(dialog.closed());
        EXPECT_FALSE(dialog.accepted());
        // A closed dialog takes no more events.
        dialog.mnu_zapis_Click();
        EXPECT_FALSE(dialog.accepted());
        EXPECT_EQ(appearance_, before);
    }
}

TEST_F(CwiatTest, SaveAtOnceWritesTheSameValuesWithTheDialogsFont) {
    QStringList expected = appearance_;
    expected[0] = QStringLiteral("0");
    expected[1] = timesNewRoman;
    Cwiat& dialog = open();
    dialog.mnu_zapis_Click();
    EXPECT_TRUE(dialog.closed());
    EXPECT_TRUE(dialog.accepted());
    EXPECT_EQ(appearance_, expected);
}

TEST_F(CwiatTest, RedTextColour) {
    Cwiat& dialog = open();
    dialog.Option1_Click(int(ColourTarget::TextColour));
    setSliders(dialog, 255, 0, 0);
    const CwiatScreen& s = dialog.screen();
    const Color red = rgb(255, 0, 0);
    EXPECT_EQ(s.Text_Cv[0].foreColor, red);
    EXPECT_EQ(s.Option1[2].backColor, red);
    EXPECT_EQ(s.picColor.backColor, red);
    EXPECT_EQ(s.Label_Cv[3].text, QStringLiteral("Цвят в 10/16-тичен код = 255 /HFF"));
    EXPECT_EQ(s.Label_ST[0].text, QStringLiteral("255"));
    // The other targets keep their colours.
    EXPECT_EQ(s.form.backColor, 65u);
    EXPECT_EQ(s.Text_Cv[0].backColor, rgb(18, 70, 30));
    EXPECT_EQ(s.Option1[0].backColor, 65u);
    dialog.mnu_zapis_Click();
    EXPECT_EQ(appearance_.mid(11, 4), (QStringList{QStringLiteral("255"), QStringLiteral("255"),
                                                   QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(appearance_.mid(3, 4), designScreen().List_font.mid(3, 4));
}

TEST_F(CwiatTest, CaptionShowsDecimalAndUpperCaseHex) {
    const struct {
        int red, green, blue;
        const char* caption;
    } cases[] = {
        {0, 0, 0, "Цвят в 10/16-тичен код = 0 /H0"},
        {65, 0, 0, "Цвят в 10/16-тичен код = 65 /H41"},
        {18, 70, 30, "Цвят в 10/16-тичен код = 1984018 /H1E4612"},
        {0, 0, 255, "Цвят в 10/16-тичен код = 16711680 /HFF0000"},
        {255, 255, 255, "Цвят в 10/16-тичен код = 16777215 /HFFFFFF"},
    };
    Cwiat& dialog = open();
    for (const auto& c : cases) {
        setSliders(dialog, c.red, c.green, c.blue);
        EXPECT_EQ(dialog.screen().Label_Cv[3].text, QString::fromUtf8(c.caption));
        EXPECT_EQ(dialog.mixed_colour(), rgb(c.red, c.green, c.blue));
    }
}

TEST_F(CwiatTest, EachTargetShowsItsOwnComponentsAndKeepsItsColour) {
    Cwiat& dialog = open();
    const auto opened = dialog.dialog_value();
    const std::array<int, 3> components[] = {
        {65, 0, 0}, {18, 70, 30}, {201, 206, 206}, {92, 69, 89}};
    for (int k : {1, 3, 2, 0, 1}) {
        dialog.Option1_Click(k);
        EXPECT_EQ(sliders(dialog), components[k]) << k;
        EXPECT_EQ(dialog.target(), ColourTarget(k));
        EXPECT_TRUE(dialog.screen().Option1[k].checked);
        EXPECT_EQ(dialog.dialog_value(), opened) << k;
    }
    // A change to the text background stays with it, and only the preview's
    // background shows it.
    setSliders(dialog, 100, 70, 30);
    dialog.Option1_Click(3);
    dialog.Option1_Click(1);
    EXPECT_EQ(sliders(dialog), (std::array{100, 70, 30}));
    EXPECT_EQ(dialog.dialog_value()[7], int(rgb(100, 70, 30)));
    EXPECT_EQ(dialog.screen().Text_Cv[0].backColor, rgb(100, 70, 30));
    EXPECT_EQ(dialog.screen().form.backColor, 65u);
    for (int i : {3, 11, 15}) {
        EXPECT_EQ(dialog.dialog_value()[i], opened[i]) << i;
    }
}

TEST_F(CwiatTest, SizeStoredAsTheSizeThePreviewReceived) {
    const struct {
        const char* entry;
        double error;
        const char* stored;
    } cases[] = {
        {"14", 0, "14"},   {"8", 0, "8"},      {"12", 0.5, "12"},
        {"13", 0.5, "14"}, {"11", 0.25, "11"}, {"10", -0.25, "10"},
    };
    for (const auto& c : cases) {
        Cwiat& dialog = open();
        size_error_ = c.error;
        requested_sizes_.clear();
        choose(dialog, CwiatList::Size, QLatin1String(c.entry));
        EXPECT_EQ(requested_sizes_, QList<double>{QByteArray(c.entry).toDouble()});
        EXPECT_EQ(dialog.screen().Text_Cv[0].font.size, QByteArray(c.entry).toDouble());
        dialog.mnu_zapis_Click();
        EXPECT_EQ(appearance_[2], QLatin1String(c.stored)) << c.entry << " " << c.error;
        size_error_ = 0;
    }
}

TEST_F(CwiatTest, FontListSortedAndPreselected) {
    const struct {
        QStringList offered;
        QString resolved;
        QString preselected;
    } cases[] = {
        {{QStringLiteral("Liberation Serif"), timesNewRoman},
         QStringLiteral("Liberation Serif"),
         timesNewRoman},
        {{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Serif")},
         QStringLiteral("Liberation Serif"),
         QStringLiteral("Liberation Serif")},
        {{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Serif")},
         QStringLiteral("Nimbus Roman"),
         QString()},
        {{QStringLiteral("times new roman")}, QStringLiteral("Liberation Serif"), QString()},
        {{}, QStringLiteral("Liberation Serif"), QString()},
    };
    for (const auto& c : cases) {
        appearance_ = appearanceWith(c.offered);
        resolved_ = c.resolved;
        Cwiat& dialog = open();
        const Control& fonts = dialog.screen().List_font[int(CwiatList::Font)];
        EXPECT_EQ(chosen(fonts), c.preselected) << c.offered.join(u',').toStdString();
        EXPECT_EQ(dialog.screen().Text_Cv[0].font.name,
                  c.preselected.isEmpty() ? timesNewRoman : c.preselected);
        dialog.mnu_zapis_Click();
        EXPECT_EQ(appearance_[1], c.preselected);
        EXPECT_EQ(appearance_.mid(19), c.offered) << "the screen fonts stay as listed";
    }

    appearance_ = appearanceWith({QStringLiteral("Liberation Serif"), QStringLiteral("dejaVu"),
                                  QStringLiteral("Arial"), QStringLiteral("DejaVu"),
                                  QStringLiteral("Ариал")});
    EXPECT_EQ(
        open().screen().List_font[int(CwiatList::Font)].items,
        (QStringList{QStringLiteral("Arial"), QStringLiteral("dejaVu"), QStringLiteral("DejaVu"),
                     QStringLiteral("Liberation Serif"), QStringLiteral("Ариал")}));
}

TEST_F(CwiatTest, ChosenFontAndSizeGoIntoTheList) {
    Cwiat& dialog = open();
    choose(dialog, CwiatList::Font, QStringLiteral("DejaVu Sans"));
    choose(dialog, CwiatList::Size, QStringLiteral("9"));
    EXPECT_EQ(dialog.screen().Text_Cv[0].font.name, QStringLiteral("DejaVu Sans"));
    dialog.mnu_zapis_Click();
    EXPECT_EQ(appearance_[1], QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(appearance_[2], QStringLiteral("9"));
}

TEST_F(CwiatTest, NoFontsOfferedLeavesTheFontNameEmpty) {
    appearance_ = appearanceWith({});
    Cwiat& dialog = open();
    EXPECT_TRUE(dialog.screen().List_font[int(CwiatList::Font)].items.isEmpty());
    dialog.mnu_zapis_Click();
    EXPECT_EQ(appearance_.size(), 19);
    EXPECT_EQ(appearance_[1], QString());
}

} // namespace
