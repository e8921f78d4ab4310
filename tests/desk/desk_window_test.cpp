// The desk's frame: its sections in tabs reached by their keys, a question
// before it closes over unsaved work, and a Bulgarian accessible name on
// every control a teacher can reach.
#include "desk_context.h"
#include "desk_window.h"
#include "on_screen.h"
#include "sections.h"
#include "settings_form.h"
#include "settings_section.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace vedalin::desk;
using namespace vedalin::testing;

namespace {

// A section whose work is a line of text, saved or not as the test says.
class LineSection : public DeskSection {
public:
    explicit LineSection(bool saves) : saves_(saves), page_(new QWidget) {
        auto* layout = new QVBoxLayout(page_);
        line_ = new QLineEdit(page_);
        line_->setAccessibleName(QStringLiteral("Ред"));
        layout->addWidget(line_);
    }
    ~LineSection() override { delete page_; }

    QString title() const override { return QStringLiteral("&Ред"); }
    QWidget* widget() override { return page_; }
    bool hasUnsavedChanges() const override { return line_->text() != saved_; }
    bool save() override {
        ++save_calls;
        if (saves_) {
            saved_ = line_->text();
        }
        return saves_;
    }

    QLineEdit* line() const { return line_; }
    int save_calls = 0;

private:
    bool saves_;
    QPointer<QWidget> page_;
    QLineEdit* line_ = nullptr;
    QString saved_;
};

// The text of the tab of each section, as the bar shows it.
QStringList tabTexts(const DeskWindow& window) {
    const auto* tabs = window.findChild<QTabWidget*>();
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i) {
        texts << plainTitle(tabs->tabText(i));
    }
    return texts;
}

// What a key goes to: the focused widget, or the window when none is.
QWidget* keyboardOwner(QWidget& window) {
    QWidget* focused = QApplication::focusWidget();
    return focused != nullptr ? focused : &window;
}

QAbstractButton* buttonOf(QWidget* box, QMessageBox::StandardButton which) {
    auto* message_box = qobject_cast<QMessageBox*>(box);
    return message_box != nullptr ? message_box->button(which) : nullptr;
}

class DeskFrame : public ::testing::Test {
protected:
    QTemporaryDir lab;
    DeskContext context{lab.path()};
};

} // namespace

TEST_F(DeskFrame, TheSectionsAreTabsReachedByTheirKeys) {
    DeskWindow window(makeSections(context));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ведалин – учител"));
    ASSERT_GE(tabTexts(window).size(), 2);
    EXPECT_EQ(tabTexts(window).first(), QStringLiteral("Настройки"));
    const int lab = int(tabTexts(window).indexOf(QStringLiteral("Лаборатория")));
    ASSERT_GT(lab, 0);

    // Alt and the tab's underlined letter, to whatever has the keyboard.
    QTest::sendKeyEvent(QTest::Click, keyboardOwner(window), Qt::Key(u'Л'), QStringLiteral("л"),
                        Qt::AltModifier);
    EXPECT_EQ(plainTitle(window.currentSection()->title()), QStringLiteral("Лаборатория"));
    QTest::keyClick(keyboardOwner(window), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(plainTitle(window.currentSection()->title()), QStringLiteral("Настройки"));

    // A click on a tab where the bar draws it.
    auto* bar = window.findChild<QTabBar*>();
    clickAt(bar->mapToGlobal(bar->tabRect(lab).center()));
    EXPECT_EQ(plainTitle(window.currentSection()->title()), QStringLiteral("Лаборатория"));

    // From every section, Alt and each tab's letter reach that tab: no control
    // of a page may take a tab's letter for itself.
    const QStringList titles = tabTexts(window);
    for (int from = 0; from < int(titles.size()); ++from) {
        for (int to = 0; to < int(titles.size()); ++to) {
            clickAt(bar->mapToGlobal(bar->tabRect(from).center()));
            ASSERT_EQ(plainTitle(window.currentSection()->title()), titles[from]);
            const QString title = window.findChild<QTabWidget*>()->tabText(to);
            const QChar letter = title.at(title.indexOf(u'&') + 1);
            QTest::sendKeyEvent(QTest::Click, keyboardOwner(window),
                                Qt::Key(letter.toUpper().unicode()), QString(letter.toLower()),
                                Qt::AltModifier);
            EXPECT_EQ(plainTitle(window.currentSection()->title()), titles[to])
                << "Alt+" << QString(letter).toStdString() << " from "
                << titles[from].toStdString();
        }
    }
}

TEST_F(DeskFrame, ClosingOverUnsavedWorkAsksAndDoesWhatTheTeacherAnswers) {
    const struct {
        const char* name;
        QMessageBox::StandardButton answer;
        bool saves;
        bool closed;
        int save_calls;
    } cases[] = {
        {"cancel", QMessageBox::Cancel, true, false, 0},
        {"discard", QMessageBox::Discard, true, true, 0},
        {"save", QMessageBox::Save, true, true, 1},
        {"save that fails", QMessageBox::Save, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sections sections;
        auto line_section = std::make_unique<LineSection>(c.saves);
        LineSection* section = line_section.get();
        sections.push_back(std::move(line_section));
        DeskWindow window(std::move(sections));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        section->line()->setFocus();
        QTest::keyClicks(section->line(), QStringLiteral("abc"));
        ASSERT_TRUE(section->hasUnsavedChanges());

        QString asked;
        whenABoxIsUp([&](QWidget* box) {
            asked = qobject_cast<QMessageBox*>(box)->text();
            QAbstractButton* button = buttonOf(box, c.answer);
            ASSERT_NE(button, nullptr);
            clickAt(onScreen(button));
        });
        QTest::keyClick(section->line(), Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(asked, QStringLiteral("В раздела „Ред“ има незаписани промени."));
        EXPECT_EQ(window.isVisible(), !c.closed);
        EXPECT_EQ(section->save_calls, c.save_calls);
    }
}

TEST_F(DeskFrame, NothingUnsavedClosesWithoutAQuestion) {
    DeskWindow window(makeSections(context));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A box that would ask is answered (and counted) by a watch that ends
    // with the test, so that no answer is left for a later box.
    bool asked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&asked] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            asked = true;
            box->close();
        }
    });
    watch.start(10);
    window.close();
    EXPECT_FALSE(window.isVisible());
    QTest::qWait(50);
    EXPECT_FALSE(asked);
}

TEST_F(DeskFrame, EveryControlATeacherReachesHasABulgarianName) {
    DeskWindow window(makeSections(context));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Every section's controls, those made after the first frame too.
    for (const std::unique_ptr<DeskSection>& section : window.sections()) {
        if (auto* settings = dynamic_cast<SettingsSection*>(section.get())) {
            QTRY_VERIFY(settings->form()->built());
        }
    }
    const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    QStringList unnamed;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Qt names the parts of its composite controls (a spin box's line,
        // a tab widget's bar) qt_…: the control they belong to has the name.
        // The lists a choice opens are the choice's too.
        if ((widget->focusPolicy() & Qt::TabFocus) == 0 ||
            widget->objectName().startsWith(QStringLiteral("qt_")) || widget->window() != &window) {
            continue;
        }
        if (!widget->accessibleName().contains(cyrillic)) {
            unnamed << QStringLiteral("%1 „%2“").arg(
                QString::fromLatin1(widget->metaObject()->className()), widget->accessibleName());
        }
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
}

// A teacher's computer may have the lab's smallest screen: every section,
// at the system's font, fits 1024 x 768 with the window's frame and menus.
TEST_F(DeskFrame, EverySectionFitsTheLabsSmallestScreen) {
    constexpr QSize smallestScreen(1024, 768);
    DeskWindow window(makeSections(context));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* tabs = window.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        const QSize needed = window.minimumSizeHint();
        EXPECT_LE(needed.width(), smallestScreen.width()) << tabs->tabText(i).toStdString();
        EXPECT_LE(needed.height(), smallestScreen.height()) << tabs->tabText(i).toStdString();
    }
}
