#include "on_screen.h"
#include "presentation/cwiat.h"
#include "presentation/screen_model.h"
#include "widgets/cwiat_dialog.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Colours in failure messages as #rrggbb.
void PrintTo(const QColor& colour, std::ostream* out) {
    *out << colour.name().toStdString();
}

using namespace vedalin;
using vedalin::qt::CwiatDialog;
using vedalin::testing::clickAt;
using vedalin::testing::onScreen;

namespace {

const QString timesNewRoman = QStringLiteral("Times New Roman");

class CwiatDialogTest : public ::testing::Test {
protected:
    CwiatDialogTest()
        : appearance_(designScreen().List_font + QFontDatabase::families()), opened_(appearance_),
          dialog_(appearance_, qt::receivedFontSize, qt::resolvedFontFamily) {
        dialog_.Form_Load();
        window_ = std::make_unique<CwiatDialog>(dialog_);
        window_->show();
    }

    template <typename W> W* widget(const char* name) {
        auto* w = qobject_cast<W*>(window_->widget(QLatin1String(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Moves a slider as the student does: focused, with a key.
    void press(const char* slider, Qt::Key key) {
        QSlider* s = widget<QSlider>(slider);
        s->setFocus();
        QTest::keyClick(s, key);
    }

    static QColor colour(QWidget* w, QPalette::ColorRole role) { return w->palette().color(role); }
    // The colour drawn near the top right corner, clear of any text or mark.
    static QColor drawnCorner(QWidget* w) {
        return w->grab().toImage().pixelColor(w->width() - 2, 1);
    }

    // The font the dialog opens with on this machine.
    QString preselectedFont() const {
        const QStringList fonts = appearance_.mid(19);
        return fonts.contains(timesNewRoman) ? timesNewRoman
               : fonts.contains(qt::resolvedFontFamily(timesNewRoman))
                   ? qt::resolvedFontFamily(timesNewRoman)
                   : QString();
    }

    QStringList appearance_;
    const QStringList opened_;
    Cwiat dialog_;
    std::unique_ptr<CwiatDialog> window_;
};

TEST_F(CwiatDialogTest, ControlsAsDesigned) {
    if (const QByteArray path = qgetenv("VEDALIN_CWIAT_SCREENSHOT"); !path.isEmpty()) {
        window_->grab().save(QString::fromLocal8Bit(path));
    }
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Формиране на цвят/избор на шрифт"));
    const qt::Twips& tw = window_->twips();
    EXPECT_EQ(window_->surface()->size(), QSize(tw.toPixels(5550), tw.toPixels(5115)));
    EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
    EXPECT_EQ(window_->size(), window_->minimumSize());
    const Qt::WindowFlags flags = window_->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window_->isModal());
    const QPoint offCentre =
        window_->frameGeometry().center() - window_->screen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2);
    if (tw.dpi() == 96) {
        EXPECT_EQ(window_->surface()->size(), QSize(370, 341));
    }

    const struct {
        const char* name;
        Geometry twips;
        const char* text;
        const char* tooltip;
    } cases[] = {
        {"picColor", {240, 120, 5055, 915}, "", "Получен изходен цвят"},
        {"Label_Cv(3)",
         {795, 1095, 4020, 255},
         "Цвят в 10/16-тичен код = 65 /H41",
         "Показва цифровата стойност на формирания цвят в 16-ична бройна система "},
        {"Label_Cv(0)", {120, 1560, 320, 315}, "Ч", ""},
        {"Label_Cv(1)", {120, 2040, 320, 315}, "З", ""},
        {"Label_Cv(2)", {120, 2520, 320, 315}, "С", ""},
        {"Slider1(0)", {440, 1560, 3000, 315}, "", "Промяна на стойн остта на червената съставка "},
        {"Slider1(1)", {440, 2040, 3000, 315}, "", "Промяна на стойн остта на зелената съставка "},
        {"Slider1(2)", {440, 2520, 3000, 315}, "", "Промяна на стойн остта на синята съставка "},
        {"Label_ST(0)",
         {3440, 1560, 315, 315},
         "65",
         "Цифрова стойност на червения цвят в обхвата [0 - 255] "},
        {"Label_ST(1)",
         {3440, 2040, 315, 315},
         "0",
         "Цифрова стойност на зеления цвят в обхвата [0 - 255] "},
        {"Label_ST(2)",
         {3440, 2520, 315, 315},
         "0",
         "Цифрова стойност на синия цвят в обхвата [0 - 255] "},
        {"Option1(0)", {3860, 1560, 345, 285}, "", " За настройване цвета на фона на формата "},
        {"Option1(1)",
         {3860, 2040, 345, 285},
         "",
         " За настройване цвета на фона в текстовите полета "},
        {"Option1(2)",
         {3860, 2520, 345, 285},
         "",
         " За настройване цвета на текста в текстовите полета "},
        {"Option1(3)", {3860, 3000, 345, 285}, "", " За настройване цвета на фона на бутоните "},
        {"Label_Cv(5)",
         {4200, 1560, 1155, 285},
         "Цвят форма",
         "За настройване цвета на фона на формата "},
        {"Label_Cv(6)",
         {4200, 2040, 1155, 285},
         "Фон текст",
         "За настройване цвета на фона в текстовите полета "},
        {"Label_Cv(7)",
         {4200, 2520, 1155, 285},
         "Цвят текст",
         " За настройване цвета на текста в текстовите полета "},
        {"Label_Cv(8)",
         {4200, 3000, 1155, 285},
         "Цвят бутон",
         " За настройване цвета на фона на бутоните "},
        {"Text_Cv(0)",
         {960, 3000, 1575, 405},
         "Шрифт",
         "Полето илюстрира шрифт, размер на букви, цвят и фон на букви "},
        {"Label_Cv(4)",
         {3650, 3600, 1695, 375},
         "Размер на шрифта",
         "Показва размера на буквите във формирания текст "},
        {"List_font(1)", {4080, 4200, 735, 630}, "", " Определя размера на буквите "},
        {"List_font(0)", {240, 3480, 3135, 1485}, "", " Определя избрания шрифт "},
    };
    for (const auto& c : cases) {
        QWidget* w = window_->widget(QLatin1String(c.name));
        ASSERT_NE(w, nullptr) << c.name;
        if (auto* list = qobject_cast<QListWidget*>(w)) {
            // A list shows whole rows: its design height less what would
            // show of a row cut through.
            const QRect design = tw.toPixels(c.twips);
            const int row = list->sizeHintForRow(0);
            ASSERT_GT(row, 0) << c.name;
            EXPECT_EQ(w->geometry(),
                      design.adjusted(0, 0, 0, -((design.height() - 2 * list->frameWidth()) % row)))
                << c.name;
            EXPECT_EQ(list->viewport()->height() % row, 0)
                << c.name << " " << list->viewport()->height();
            EXPECT_GE(list->viewport()->height(), row) << c.name;
        } else {
            EXPECT_EQ(w->geometry(), tw.toPixels(c.twips)) << c.name;
        }
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(c.tooltip)) << c.name;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(label->text(), QString::fromUtf8(c.text)) << c.name;
            EXPECT_EQ(label->alignment(), Qt::AlignCenter) << c.name;
            EXPECT_EQ(label->font().pointSizeF(), 9.75) << c.name;
        } else if (auto* box = qobject_cast<QLineEdit*>(w)) {
            EXPECT_EQ(box->text(), QString::fromUtf8(c.text));
            EXPECT_TRUE(box->isReadOnly());
        }
    }

    auto* sizes = widget<QListWidget>("List_font(1)");
    QStringList entries;
    for (int i = 0; i < sizes->count(); ++i) {
        entries << sizes->item(i)->text();
    }
    EXPECT_EQ(entries.join(u' '), QStringLiteral("8 9 10 11 12 13 14"));
    EXPECT_EQ(sizes->currentItem()->text(), QStringLiteral("12"));
    auto* fonts = widget<QListWidget>("List_font(0)");
    EXPECT_EQ(fonts->count(), appearance_.size() - 19);
    EXPECT_EQ(fonts->currentItem() ? fonts->currentItem()->text() : QString(), preselectedFont());
    EXPECT_TRUE(widget<QRadioButton>("Option1(0)")->isChecked());
    EXPECT_EQ(widget<QSlider>("Slider1(0)")->value(), 65);
    EXPECT_EQ(widget<QSlider>("Slider1(0)")->maximum(), 255);

    const QList<QAction*> menu = window_->findChild<QMenuBar*>()->actions();
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu[0]->text(), QStringLiteral("Запис"));
    EXPECT_EQ(menu[1]->text(), QStringLiteral("Отказ"));
    EXPECT_EQ(menu[0]->menu(), nullptr);
}

TEST_F(CwiatDialogTest, ASecondClickOnTheChosenPartKeepsItChosen) {
    // The round button is the model's to set: a click on the one already
    // chosen must not clear it while the sliders still show its colour.
    auto* text_part = widget<QRadioButton>("Option1(2)");
    clickAt(onScreen(text_part, QPoint(8, text_part->height() / 2)));
    ASSERT_TRUE(text_part->isChecked());
    clickAt(onScreen(text_part, QPoint(8, text_part->height() / 2)));
    EXPECT_TRUE(text_part->isChecked());
    EXPECT_FALSE(widget<QRadioButton>("Option1(0)")->isChecked());
    EXPECT_EQ(widget<QSlider>("Slider1(0)")->value(), 201);
}

TEST_F(CwiatDialogTest, RedTextFromTheKeyboardThenSave) {
    QTest::mouseClick(widget<QRadioButton>("Option1(2)"), Qt::LeftButton);
    EXPECT_TRUE(widget<QRadioButton>("Option1(2)")->isChecked());
    EXPECT_FALSE(widget<QRadioButton>("Option1(0)")->isChecked());
    EXPECT_EQ(widget<QSlider>("Slider1(0)")->value(), 201);

    press("Slider1(0)", Qt::Key_Right);
    EXPECT_EQ(widget<QLabel>("Label_ST(0)")->text(), QStringLiteral("202"));
    EXPECT_EQ(colour(widget<QLineEdit>("Text_Cv(0)"), QPalette::Text), QColor(202, 206, 206));
    press("Slider1(0)", Qt::Key_End);
    press("Slider1(1)", Qt::Key_Home);
    press("Slider1(2)", Qt::Key_Home);

    const QColor red(255, 0, 0);
    EXPECT_EQ(colour(widget<QLineEdit>("Text_Cv(0)"), QPalette::Text), red);
    EXPECT_EQ(colour(widget<QRadioButton>("Option1(2)"), QPalette::Window), red);
    EXPECT_EQ(colour(window_->widget(QStringLiteral("picColor")), QPalette::Window), red);
    EXPECT_EQ(widget<QLabel>("Label_Cv(3)")->text(),
              QStringLiteral("Цвят в 10/16-тичен код = 255 /HFF"));
    EXPECT_EQ(widget<QLabel>("Label_ST(1)")->text(), QStringLiteral("0"));
    // Only while the window background is the target does the dialog show it.
    EXPECT_EQ(colour(window_->surface(), QPalette::Window), QColor(65, 0, 0));
    EXPECT_EQ(appearance_, opened_);

    window_->action(QStringLiteral("mnu_zapis"))->trigger();
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(window_->result(), QDialog::Accepted);
    QStringList expected = opened_;
    expected[0] = QStringLiteral("0");
    expected[1] = preselectedFont();
    expected[11] = QStringLiteral("255");
    expected[12] = QStringLiteral("255");
    expected[13] = QStringLiteral("0");
    expected[14] = QStringLiteral("0");
    EXPECT_EQ(appearance_, expected);
}

TEST_F(CwiatDialogTest, WindowBackgroundFollowsTheSliders) {
    EXPECT_EQ(drawnCorner(window_->surface()), QColor(65, 0, 0));
    EXPECT_EQ(drawnCorner(widget<QRadioButton>("Option1(0)")), QColor(65, 0, 0));
    EXPECT_EQ(drawnCorner(widget<QRadioButton>("Option1(1)")), QColor(18, 70, 30));
    EXPECT_EQ(drawnCorner(widget<QRadioButton>("Option1(3)")), QColor(92, 69, 89));
    press("Slider1(2)", Qt::Key_End);
    EXPECT_EQ(drawnCorner(window_->surface()), QColor(65, 0, 255));
    EXPECT_EQ(drawnCorner(widget<QRadioButton>("Option1(0)")), QColor(65, 0, 255));
    EXPECT_EQ(widget<QLabel>("Label_ST(2)")->text(), QStringLiteral("255"));
}

TEST_F(CwiatDialogTest, SizeAndFontChosenWithTheMouse) {
    const auto click = [](QListWidget* list, const QString& entry) {
        const QList<QListWidgetItem*> found = list->findItems(entry, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << entry.toStdString();
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found.first()).center());
    };
    click(widget<QListWidget>("List_font(1)"), QStringLiteral("14"));
    const QString other = QFontDatabase::families().value(0);
    click(widget<QListWidget>("List_font(0)"), other);
    const QFont preview = widget<QLineEdit>("Text_Cv(0)")->font();
    EXPECT_EQ(preview.pointSizeF(), 14);
    EXPECT_EQ(preview.family(), other);
    window_->action(QStringLiteral("mnu_zapis"))->trigger();
    EXPECT_EQ(appearance_[2], QStringLiteral("14"));
    EXPECT_EQ(appearance_[1], other);
}

TEST_F(CwiatDialogTest, CancelCloseAndEscWriteNothing) {
    const std::function<void(CwiatDialog&)> leaves[] = {
        [](CwiatDialog& w) { w.action(QStringLiteral("mnu_Otkaz"))->trigger(); },
        [](CwiatDialog& w) { w.close(); },
        [](CwiatDialog& w) { QTest::keyClick(&w, Qt::Key_Escape); },
    };
    for (const auto& leave : leaves) {
        Cwiat dialog(appearance_, qt::receivedFontSize, qt::resolvedFontFamily);
        dialog.Form_Load();
        CwiatDialog window(dialog);
        window.show();
        QSlider* red = qobject_cast<QSlider*>(window.widget(QStringLiteral("Slider1(0)")));
        red->setFocus();
        QTest::keyClick(red, Qt::Key_End);
        leave(window);
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(dialog.closed());
        EXPECT_FALSE(dialog.accepted());
        EXPECT_EQ(appearance_, opened_);
    }
}

TEST_F(CwiatDialogTest, RunsModallyUntilClosed) {
    window_->hide();
    for (const char* menu : {"mnu_zapis", "mnu_Otkaz"}) {
        Cwiat dialog(appearance_, qt::receivedFontSize, qt::resolvedFontFamily);
        dialog.Form_Load();
        QTimer::singleShot(0, [menu] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* open = dynamic_cast<CwiatDialog*>(top);
                if (open != nullptr && open->isVisible()) {
                    EXPECT_EQ(QApplication::activeModalWidget(), open);
                    open->action(QLatin1String(menu))->trigger();
                }
            }
        });
        EXPECT_EQ(qt::runCwiatDialog(dialog, nullptr), QByteArray(menu) == "mnu_zapis");
        EXPECT_TRUE(dialog.closed());
    }
}

} // namespace
