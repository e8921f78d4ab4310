#include "app/test_nach.h"
#include "content/built_in_content.h"
#include "main_window.h"
#include "scripted_host.h"
#include "test_folder.h"
#include "type_text.h"

#include <QAction>
#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::qt::MainWindow;
using vedalin::testing::ScriptedHost;
using vedalin::testing::typeText;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() : content_(*builtInContent()), engine_(content_, host_, folder_.path()) {
        folder_.write(QStringLiteral("IN_OHRA.CFG"), {});
        engine_.Form_Load();
        window_ = std::make_unique<MainWindow>(engine_, nullptr);
        window_->render();
        window_->showFilled();
    }

    template <typename W> W* widget(const char* name) {
        auto* w = qobject_cast<W*>(window_->widget(QLatin1String(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    vedalin::testing::TestFolder folder_;
    TestContent content_;
    ScriptedHost host_;
    Test_Nach engine_;
    std::unique_ptr<MainWindow> window_;
};

} // namespace

TEST_F(MainWindowTest, ControlsAtTheirDesignPlaces) {
    const auto& tw = window_->twips();
    const struct {
        const char* name;
        Geometry twips;
    } cases[] = {
        {"Text_otg(0)", {1500, 20, 9800, 750}},   {"Text_otg(7)", {3700, 4800, 7600, 1700}},
        {"cmdTest(0)", {10000, 7050, 1100, 400}}, {"cmdTest(3)", {3650, 6600, 690, 400}},
        {"Otgowor(2)", {200, 850, 200, 250}},     {"klas(1)", {8950, 7050, 900, 405}},
        {"Picture_T", {150, 4680, 3400, 3350}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(window_->widget(QLatin1String(c.name))->geometry(), tw.toPixels(c.twips))
            << c.name;
    }
    if (tw.dpi() == 96) {
        EXPECT_EQ(window_->widget(QStringLiteral("Text_otg(0)"))->geometry(),
                  QRect(100, 1, 653, 50));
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
    EXPECT_EQ(window_->windowTitle(),
              content_.item(Family::List_awtori, 0, 0) + QStringLiteral("Версия 1.27"));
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
    EXPECT_EQ(engine_.screen().Text_Dru[0].text, QStringLiteral("Иван Петров Иванов"));
    typeText(name, QString(40, u'x'));
    EXPECT_EQ(engine_.screen().Text_Dru[0].text.size(), 40);
    auto* number = widget<QComboBox>("klas(0)");
    QTest::keyClicks(number->lineEdit(), QStringLiteral("7"));
    EXPECT_EQ(engine_.screen().klas[0].text, QStringLiteral("7"));
}

TEST_F(MainWindowTest, CloseRequestAsksLikeTheExitMenu) {
    host_.answers = {MessageButton::No};
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(window_->isVisible());
    ASSERT_EQ(host_.shown.size(), 1u);
    EXPECT_EQ(host_.shown[0].text, QStringLiteral("Желаете ли изход от теста?"));
    host_.answers = {MessageButton::Yes};
    window_->action(QStringLiteral("mnuKrajtest"))->trigger();
    EXPECT_TRUE(engine_.ended());
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(host_.shown.size(), 2u);
}

TEST_F(MainWindowTest, CloseRequestDuringAMessageBoxStartsNoSecondOne) {
    struct ClosingHost : ScriptedHost {
        MainWindow* window = nullptr;
        MessageButton messageBox(const QString& text, const QString& title,
                                 BoxStyle style) override {
            if (window != nullptr && shown.empty()) {
                window->close();
            }
            return ScriptedHost::messageBox(text, title, style);
        }
    };
    ClosingHost host;
    vedalin::testing::TestFolder folder;
    folder.write(QStringLiteral("IN_OHRA.CFG"), {});
    Test_Nach engine(content_, host, folder.path());
    engine.Form_Load();
    ASSERT_FALSE(engine.ended());
    MainWindow window(engine, nullptr);
    host.window = &window;
    window.render();
    window.showFilled();
    host.answers = {MessageButton::No};
    window.action(QStringLiteral("mnuKrajtest"))->trigger();
    EXPECT_EQ(host.shown.size(), 1u);
    EXPECT_FALSE(engine.ended());
    EXPECT_TRUE(window.isVisible());
}
