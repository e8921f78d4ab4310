#include "base/version.h"
#include "presentation/controls.h"
#include "widgets/picture_box.h"
#include "window_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::qt::MainWindow;
using vedalin::testing::ScriptedHost;
using vedalin::testing::typeText;

namespace {

// The window before the start, every setting 0.
class MainWindowTest : public vedalin::testing::WindowFixture {
protected:
    MainWindowTest() { open(); }
};

} // namespace

TEST_F(MainWindowTest, ControlsInProportionToTheClientArea) {
    const struct {
        const char* name;
        Geometry design;
    } cases[] = {
        {"Text_otg(0)", {1500, 20, 9800, 750}},   {"Text_otg(7)", {3700, 3400, 7600, 2300}},
        {"cmdTest(0)", {10000, 7050, 1100, 400}}, {"cmdTest(3)", {3650, 6600, 690, 400}},
        {"Otgowor(2)", {200, 850, 200, 250}},     {"Picture_T", {150, 4680, 3400, 3350}},
        {"Label1(0)", {10100, 7600, 1700, 400}},
    };
    const double px_per_twip = window_->twips().dpi() / 1440.0;
    QWidget* client = window_->centralWidget();
    for (const QSize size : {QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)}) {
        resizeTo(size);
        const double sx = client->width() / (11790 * px_per_twip);
        const double sy = client->height() / (8220 * px_per_twip);
        for (const auto& c : cases) {
            // Three options: the information box takes the room of the
            // answer boxes 4..6 (top of the fourth, height of the sixth and
            // its own).
            const QRect expected(qRound(c.design.x * px_per_twip * sx),
                                 qRound(c.design.y * px_per_twip * sy),
                                 qRound(c.design.width * px_per_twip * sx),
                                 qRound(c.design.height * px_per_twip * sy));
            const QRect actual = window_->widget(QLatin1String(c.name))->geometry();
            EXPECT_LE((actual.topLeft() - expected.topLeft()).manhattanLength(), 2)
                << c.name << " at " << size.width() << "x" << size.height();
            EXPECT_LE(std::abs(actual.width() - expected.width()) +
                          std::abs(actual.height() - expected.height()),
                      2)
                << c.name << " at " << size.width() << "x" << size.height();
        }
        // The combo boxes keep their height.
        EXPECT_EQ(widget<QComboBox>("klas(0)")->height(), qRound(405 * px_per_twip));
    }
}

TEST_F(MainWindowTest, FillsTheAvailableScreenWithoutCloseBox) {
    EXPECT_TRUE(window_->isVisible());
    // The window with its frame covers the available area, and no more than
    // its frame reaches beyond it.
    const QRect available = window_->screen()->availableGeometry();
    EXPECT_TRUE(window_->frameGeometry().contains(available));
    EXPECT_TRUE(available.adjusted(-8, -40, 8, 8).contains(window_->frameGeometry()));
    EXPECT_FALSE(window_->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window_->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(window_->windowTitle(), content_.item(Family::List_awtori, 0, 0) +
                                          QStringLiteral("Версия ") + programVersion);
}

TEST_F(MainWindowTest, TextsTooltipsAndState) {
    auto* question = widget<QPlainTextEdit>("Text_otg(0)");
    EXPECT_EQ(question->toPlainText(),
              QStringLiteral("Тук се изписва текстът на задавания въпрос\n"));
    EXPECT_TRUE(question->isReadOnly());
    EXPECT_TRUE(question->font().bold());
    EXPECT_EQ(question->palette().color(QPalette::Base), QColor(18, 70, 30));
    EXPECT_EQ(question->palette().color(QPalette::Text), QColor(201, 206, 206));
    EXPECT_TRUE(widget<QPlainTextEdit>("Text_otg(7)")
                    ->toPlainText()
                    .contains(QStringLiteral("Това са начални")));
    EXPECT_TRUE(widget<QPlainTextEdit>("Text_otg(7)")->font().italic());

    auto* start = widget<QPushButton>("cmdTest(0)");
    EXPECT_EQ(start->text(), QStringLiteral("Въведи"));
    EXPECT_TRUE(start->isEnabled());
    EXPECT_EQ(start->toolTip(), QStringLiteral("Едва след въвеждане на данни за име, № в клас и "
                                               "клас ще стартира задаването на въпроси!"));
    EXPECT_FALSE(widget<QPushButton>("cmdTest(1)")->isEnabled());
    EXPECT_FALSE(widget<QPushButton>("cmdTest(5)")->isVisible());
    EXPECT_EQ(widget<QPushButton>("cmdTest(4)")->iconSize(), QSize(42, 23));
    EXPECT_FALSE(widget<QPushButton>("cmdTest(4)")->icon().isNull());

    for (int k = 1; k <= 6; ++k) {
        const QString name = QStringLiteral("Otgowor(%1)").arg(k);
        auto* option = qobject_cast<QRadioButton*>(window_->widget(name));
        EXPECT_EQ(option->isVisible(), k <= 3) << k;
        EXPECT_FALSE(option->isEnabled()) << k;
        EXPECT_EQ(option->toolTip(), QStringLiteral("За въвеждане номера на правилния отговор "));
        EXPECT_EQ(window_->widget(QStringLiteral("Text_otg(%1)").arg(k))->isVisible(), k <= 3) << k;
    }
    EXPECT_EQ(widget<QComboBox>("klas(0)")->count(), 30);
    EXPECT_EQ(widget<QComboBox>("klas(1)")->itemText(6), QStringLiteral("10а"));
}

TEST_F(MainWindowTest, TimesNewRomanResolvesToACyrillicFont) {
    // Asked for by a family that is installed: one that is not costs a
    // search through the fallback fonts for every size and style.
    const QString asked = widget<QPlainTextEdit>("Text_otg(0)")->font().family();
    EXPECT_TRUE(QFontDatabase::families().contains(asked)) << asked.toStdString();
    const QFontInfo info(widget<QPlainTextEdit>("Text_otg(0)")->font());
    EXPECT_TRUE(info.family() == QStringLiteral("Times New Roman") ||
                info.family() == QStringLiteral("Liberation Serif"))
        << info.family().toStdString();
    EXPECT_TRUE(QFontMetrics(widget<QPlainTextEdit>("Text_otg(0)")->font()).inFont(QChar(u'Ж')));
}

TEST_F(MainWindowTest, MenusInOrder) {
    QStringList bar;
    for (QAction* a : window_->menuBar()->actions()) {
        bar << a->text();
    }
    EXPECT_EQ(bar, (QStringList{QStringLiteral("Изход"), QStringLiteral("Цвят/шрифт"),
                                QStringLiteral("Помощ"), QStringLiteral("Автори")}));
    QStringList help;
    QStringList visible;
    for (QAction* a : window_->helpMenu()->actions()) {
        help << a->text();
        if (a->isVisible()) {
            visible << a->text();
        }
    }
    EXPECT_EQ(help.size(), 7);
    EXPECT_EQ(help[4], QStringLiteral("Помощен  материал за въпроса"));
    EXPECT_EQ(visible, (QStringList{QStringLiteral("За теста"), QStringLiteral("Одобрени учебници"),
                                    QStringLiteral("Очаквани резултати"),
                                    QStringLiteral("Информация за материала на теста")}));
    EXPECT_EQ(window_->action(QStringLiteral("awtor_T"))->text(),
              content_.item(Family::List_awtori, 0, 2));
}

TEST_F(MainWindowTest, TypedRegistrationReachesTheModel) {
    auto* name = widget<QLineEdit>("Text_Dru(0)");
    typeText(name, QStringLiteral("Иван Петров Иванов"));
    EXPECT_EQ(engine().screen().Text_Dru[NameBox].text, QStringLiteral("Иван Петров Иванов"));
    typeText(name, QString(40, u'x'));
    EXPECT_EQ(engine().screen().Text_Dru[NameBox].text.size(), 40);
    auto* number = widget<QComboBox>("klas(0)");
    QTest::keyClicks(number->lineEdit(), QStringLiteral("7"));
    EXPECT_EQ(engine().screen().klas[NumberBox].text, QStringLiteral("7"));
}

TEST_F(MainWindowTest, CloseRequestAsksLikeTheExitMenu) {
    host_.answers = {MessageButton::No};
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(window_->isVisible());
    ASSERT_EQ(host_.shown.size(), 1u);
    EXPECT_EQ(host_.shown[0].text, QStringLiteral("Желаете ли изход от теста?"));
    host_.answers = {MessageButton::Yes};
    window_->action(QStringLiteral("mnuKrajtest"))->trigger();
    EXPECT_TRUE(engine().ended());
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(host_.shown.size(), 2u);
}

TEST_F(MainWindowTest, CloseRequestDuringAMessageBoxStartsNoSecondOne) {
    host_.on_box = [this](const auto&) {
        if (host_.shown.size() == 1) {
            window_->close();
        }
    };
    host_.answers = {MessageButton::No};
    window_->action(QStringLiteral("mnuKrajtest"))->trigger();
    EXPECT_EQ(host_.shown.size(), 1u);
    EXPECT_FALSE(engine().ended());
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(MainWindowTest, TheNameBoxHasTheKeyboardWhenTheWindowOpens) {
    EXPECT_EQ(window_->focusWidget(), window_->widget(QStringLiteral("Text_Dru(0)")));
}

TEST_F(MainWindowTest, NumberAndClassTakeWhatIsTypedAsTyped) {
    const struct {
        const char* box;
        const char* typed;
    } cases[] = {{"klas(0)", "2"}, {"klas(0)", "3"}, {"klas(0)", "12"}, {"klas(1)", "12"}};
    for (const auto& c : cases) {
        auto* combo = widget<QComboBox>(c.box);
        combo->lineEdit()->clear();
        combo->setFocus();
        QTest::keyClicks(combo, QLatin1String(c.typed));
        QTest::keyClick(combo, Qt::Key_Tab);
        EXPECT_EQ(combo->currentText(), QLatin1String(c.typed)) << c.box << " " << c.typed;
        EXPECT_FALSE(combo->lineEdit()->hasSelectedText()) << c.box << " " << c.typed;
        const int i = QLatin1String(c.box) == QLatin1String("klas(0)") ? 0 : 1;
        EXPECT_EQ(engine().screen().klas[i].text, QLatin1String(c.typed)) << c.box;
    }
    // Choosing from the list still works.
    auto* number = widget<QComboBox>("klas(0)");
    number->setCurrentIndex(2);
    EXPECT_EQ(engine().screen().klas[NumberBox].text, QStringLiteral(" 3"));
}

TEST_F(MainWindowTest, TheArrowsInAnEmptyListStartAtItsFirstItem) {
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QWindow* keys = window_->windowHandle();
    const struct {
        const char* box;
        int tabs; // from the name box
        QString first;
        QString second;
    } cases[] = {{"klas(0)", 1, QStringLiteral(" 1"), QStringLiteral(" 2")},
                 {"klas(1)", 2, QStringLiteral(" 9а"), QStringLiteral(" 9б")}};
    for (const auto& c : cases) {
        widget<QLineEdit>("Text_Dru(0)")->setFocus();
        for (int i = 0; i < c.tabs; ++i) {
            QTest::keyClick(keys, Qt::Key_Tab);
        }
        auto* combo = widget<QComboBox>(c.box);
        ASSERT_TRUE(combo->hasFocus()) << c.box;
        const int i = QLatin1String(c.box) == QLatin1String("klas(0)") ? 0 : 1;
        const QString& model = engine().screen().klas[i].text;
        // Each key, and the text the box and the model then hold.
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            QString then;
        } steps[] = {{Qt::Key_Up, {}, QString()},
                     {Qt::Key_Down, {}, c.first},
                     {Qt::Key_Down, {}, c.second},
                     {Qt::Key_Up, {}, c.first},
                     {Qt::Key_Up, {}, c.first},
                     // Emptied again, it starts again at the first item.
                     {Qt::Key_A, Qt::ControlModifier, c.first},
                     {Qt::Key_Backspace, {}, QString()},
                     {Qt::Key_Down, {}, c.first}};
        int step = 0;
        for (const auto& s : steps) {
            QTest::keyClick(keys, s.key, s.modifiers);
            EXPECT_EQ(combo->currentText().toStdString(), s.then.toStdString())
                << c.box << " step " << step;
            EXPECT_EQ(model.toStdString(), s.then.toStdString()) << c.box << " step " << step;
            ++step;
        }
    }
}

TEST_F(MainWindowTest, AOneLineBoxShowsTheStartOfALongText) {
    engine().screen().Text_Dru[GradeBox].text =
        QStringLiteral("Много добър (5.00) с много дълго пояснение след оценката");
    window_->render();
    auto* grade = widget<QLineEdit>("Text_Dru(3)");
    EXPECT_EQ(grade->cursorPosition(), 0);
}

TEST_F(MainWindowTest, TheNameBoxMenuSpeaksBulgarian) {
    std::unique_ptr<QMenu> menu(widget<QLineEdit>("Text_Dru(0)")->createStandardContextMenu());
    QStringList captions;
    for (QAction* a : menu->actions()) {
        // The caption without its shortcut.
        captions << a->text().section(u'\t', 0, 0);
    }
    EXPECT_TRUE(captions.contains(QStringLiteral("&Отмяна"))) << captions.join(u' ').toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("&Поставяне")));
}

TEST_F(MainWindowTest, TheFlashShowsOnceOverTheWindowAndGoes) {
    vedalin::qt::FlashOverlay* overlay = window_->flashOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isVisible());
    const double px_per_twip = window_->twips().dpi() / 1440.0;
    const std::vector<FlashPoint> points = {{1500, 1500, 12}, {3000, 1500, 14}};
    overlay->flash(points, 15, px_per_twip);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), window_->centralWidget()->rect());
    // Each point a dot 15 pixels wide in its console colour.
    const QPoint first(qRound(1500 * px_per_twip), qRound(1500 * px_per_twip));
    EXPECT_EQ(overlay->image().pixelColor(first), QColor(255, 0, 0));
    EXPECT_EQ(overlay->image().pixelColor(first + QPoint(7, 7)), QColor(255, 0, 0));
    EXPECT_EQ(overlay->image().pixelColor(first + QPoint(9, 0)).alpha(), 0);
    EXPECT_EQ(overlay->image().pixelColor(qRound(3000 * px_per_twip), first.y()),
              QColor(255, 255, 0));
    // Painted once, then gone.
    for (int i = 0; i < 100 && overlay->isVisible(); ++i) {
        QTest::qWait(10);
    }
    EXPECT_FALSE(overlay->isVisible());
}

TEST(FlashOverlay, PointsAtTheEdgesAreClippedAndThoseOutsideLeaveNoMark) {
    // One pixel a twip: a square of 15 from 7 left of and above its point.
    const std::vector<FlashPoint> points = {
        {2, 2, 12}, {39, 29, 14}, {-100, -100, 9}, {500, 10, 10}, {10, -30, 11}};
    const QImage image = vedalin::qt::FlashOverlay::paintPoints(points, 15, 1.0, QSize(40, 30));
    QMap<QRgb, int> painted;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                ++painted[image.pixel(x, y)];
            }
        }
    }
    // Columns and rows 0..9 of the first, 32..39 and 22..29 of the second.
    const QMap<QRgb, int> expected{{qRgb(255, 0, 0), 10 * 10}, {qRgb(255, 255, 0), 8 * 8}};
    EXPECT_EQ(painted, expected);
    EXPECT_EQ(image.pixel(9, 9), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(32, 22), qRgb(255, 255, 0));
}

TEST_F(MainWindowTest, ThePannedTitlePictureShowsItsPixelsUnscaled) {
    auto* box =
        dynamic_cast<vedalin::qt::PictureBox*>(window_->widget(QStringLiteral("Picture_T")));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    const QImage& title = box->image(PictureSet::Test_GraW, 0);
    ASSERT_EQ(title.size(), QSize(320, 256));
    auto* across = widget<QScrollBar>("HScroll_T");
    auto* down = widget<QScrollBar>("VScroll_T");
    ASSERT_GT(across->maximum(), 450);
    // Moved 30 picture pixels in.
    across->setValue(30 * 15);
    const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = box->contentsRect().topLeft() + QPoint(down->width(), across->height());
    const QSize part(60, 40);
    EXPECT_EQ(shown.copy(QRect(origin, part)),
              title.copy(QRect(QPoint(30, 0), part)).convertToFormat(QImage::Format_RGB32));
}
