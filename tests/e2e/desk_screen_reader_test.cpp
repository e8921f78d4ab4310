// The teacher's desk as a screen reader hears it: the real vedalin-desk
// started with Qt's accessibility bridge on a session bus of the test's own,
// read through AT-SPI while a teacher who cannot see the screen goes through
// it by keys alone. Each section reached by its Alt key, with every control
// a teacher reaches named in Bulgarian, of its proper role and in the state
// the screen shows; the keyboard's moves, a setting typed and stepped, and
// the question about unsaved settings at the close, each told.
#include "program_run.h"
#include "screen_reader_fixture.h"
#include "x_server.h"

#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vedalin::e2e;

namespace {

const QString application = QStringLiteral("vedalin-desk");
const QString deskTitle = QStringLiteral("Ведалин – учител");
const QString focusEvent = QStringLiteral("focus:");
const QString pageTab = QStringLiteral("page tab");
const QString spin = QStringLiteral("spin button");
const QString text = QStringLiteral("text");

// The sections in the order of their tabs, with the key that brings each.
struct Section {
    const char* title;
    const char* key;
};
const Section sections[] = {
    {"Настройки", "alt+Cyrillic_en"},   {"Тест", "alt+Cyrillic_te"},
    {"Лаборатория", "alt+Cyrillic_el"}, {"Урок", "alt+Cyrillic_u"},
    {"Резултати", "alt+Cyrillic_a"},
};
// The order they are gone through: the desk opens on "Настройки", which is
// reached last so that its key moves the keyboard too.
constexpr int visitOrder[] = {1, 2, 3, 4, 0};

// The roles of what a teacher reaches by the keyboard, and of those whose
// parts are their items (file names, numbers) rather than controls.
const QSet<QString> controlRoles = {
    QStringLiteral("push button"),
    QStringLiteral("toggle button"),
    QStringLiteral("check box"),
    QStringLiteral("radio button"),
    QStringLiteral("combo box"),
    spin,
    text,
    QStringLiteral("password text"),
    QStringLiteral("entry"),
    QStringLiteral("list"),
    QStringLiteral("table"),
    QStringLiteral("tree"),
    QStringLiteral("tree table"),
    QStringLiteral("page tab list"),
    pageTab,
    QStringLiteral("menu bar"),
    QStringLiteral("menu"),
    QStringLiteral("menu item"),
    QStringLiteral("slider"),
};
const QSet<QString> holdsItems = {
    QStringLiteral("combo box"), spin,
    QStringLiteral("list"),      QStringLiteral("table"),
    QStringLiteral("tree"),      QStringLiteral("tree table"),
};

enum class Check { No, Yes, NotACheck };

// Controls of each section as the screen shows them on a lab folder with
// the sample configuration, where nothing else is open yet.
struct Control {
    const char* section;
    const char* role;
    const char* name;
    bool enabled;
    Check checked;
};
const Control controls[] = {
    {"Настройки", "push button", "Отвори конфигурационен файл", true, Check::NotACheck},
    {"Настройки", "list", "Групи настройки", true, Check::NotACheck},
    {"Настройки", "check box", "Въпросите в случаен ред", true, Check::Yes},
    {"Настройки", "check box", "Край след задължителните въпроси", true, Check::No},
    {"Настройки", "spin button", "Първи въпрос", true, Check::NotACheck},
    {"Настройки", "table", "Скала на оценките", true, Check::NotACheck},
    {"Настройки", "push button", "Махни избрания ред на скалата", false, Check::NotACheck},
    {"Тест", "push button", "Отвори въпросник или тест", true, Check::NotACheck},
    {"Тест", "push button", "Провери теста", false, Check::NotACheck},
    {"Тест", "table", "Въпроси на теста", true, Check::NotACheck},
    {"Тест", "text", "Текст на въпроса", false, Check::NotACheck},
    {"Тест", "radio button", "Верен е отговор 1", false, Check::No},
    {"Лаборатория", "text", "Папка на лабораторията", true, Check::NotACheck},
    {"Лаборатория", "tree", "Файловете в папката", true, Check::NotACheck},
    {"Лаборатория", "push button", "Възстанови прекъснатите работи", false, Check::NotACheck},
    {"Урок", "page tab", "Ход на урока", true, Check::NotACheck},
    {"Урок", "push button", "Отвори урока", true, Check::NotACheck},
    {"Урок", "push button", "Затвори урока", false, Check::NotACheck},
    {"Урок", "check box", "Слуша и извън локалната мрежа", true, Check::No},
    {"Урок", "spin button", "Порт на урока", true, Check::NotACheck},
    {"Резултати", "text", "Архив", true, Check::NotACheck},
    {"Резултати", "push button", "Внеси папка", false, Check::NotACheck},
    {"Резултати", "check box", "От дата", true, Check::No},
    {"Резултати", "spin button", "Начална дата", false, Check::NotACheck},
};

bool isCyrillic(const QString& words) {
    return std::any_of(words.begin(), words.end(),
                       [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

QStringList labelsOf(const QJsonObject& node) {
    QStringList labels;
    for (const QJsonValue& label : node.value(QStringLiteral("labels")).toArray()) {
        labels << label.toString();
    }
    return labels;
}

// Each control under node that a screen reader would call by no Bulgarian
// word, or whose states contradict each other, said as
// "role "name" in "the nearest named part around it": why".
// A combo box is read by its current choice and the label it is labelled
// by (Qt names it by the choice on Linux): that label must be Bulgarian.
void findUnread(const QJsonObject& node, QSet<QString>& faults, const QString& within = {}) {
    const QString role = roleOf(node);
    if (controlRoles.contains(role)) {
        const QString said = role + QStringLiteral(" \"") + nameOf(node) +
                             QStringLiteral("\" in \"") + within + u'"';
        if (!isCyrillic(nameOf(node))) {
            faults << said + QStringLiteral(": no Bulgarian name");
        }
        if (role == QStringLiteral("combo box")) {
            const QStringList labels = labelsOf(node);
            if (std::none_of(labels.begin(), labels.end(), isCyrillic)) {
                faults << said + QStringLiteral(": no Bulgarian label");
            }
        }
        if (hasState(node, QStringLiteral("enabled")) !=
            hasState(node, QStringLiteral("sensitive"))) {
            faults << said + QStringLiteral(": enabled but not sensitive, or the other way");
        }
    }
    if (holdsItems.contains(role)) {
        return;
    }
    const QString around = nameOf(node).isEmpty() ? within : nameOf(node);
    for (const QJsonObject& child : children(node)) {
        findUnread(child, faults, around);
    }
}

// The first node, depth first, with this role and name on the page of
// that section (a "filler" of the section's name).
QJsonObject findIn(const QJsonObject& tree, const QString& section, const QString& role,
                   const QString& name) {
    for (const QJsonObject& child : children(tree)) {
        if (nameOf(child) == section && roleOf(child) == QStringLiteral("filler")) {
            const QJsonObject found = findNode(child, role, name);
            if (!found.isEmpty()) {
                return found;
            }
        }
        const QJsonObject found = findIn(child, section, role, name);
        if (!found.isEmpty()) {
            return found;
        }
    }
    return {};
}

class DeskScreenReaderTest : public ScreenReaderFixture {
protected:
    // The teacher's screen, as the desk's other tests have it.
    static constexpr QSize teacherScreen{1366, 768};
    DeskScreenReaderTest() : ScreenReaderFixture(teacherScreen) {}

    void SetUp() override {
        ScreenReaderFixture::SetUp();
        if (!listening()) {
            return;
        }
        ASSERT_TRUE(lab_.isValid() && home_.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(VEDALIN_SAMPLE_CONFIG),
                                lab_.filePath(QStringLiteral("IN_OHRA.CFG"))));
        // The teacher's own settings and files in a home of the test's own.
        QProcessEnvironment env = bus_.bridge();
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home_.filePath(QStringLiteral("cache")));
        run_.emplace(x_, QStringLiteral(VEDALIN_DESK_PROGRAM),
                     QStringList{QStringLiteral("--lab"), lab_.path()}, env);
        ASSERT_TRUE(run_->started());
        window_ = x_.waitForWindow(deskTitle);
        ASSERT_TRUE(window_ && x_.waitForFocus(*window_));
    }

    // A section's key: the keyboard on its tab, which a screen reader names
    // by the section (the tab itself, or the bar of tabs named by the one
    // in front when the keyboard comes from a page).
    void toSection(const QString& key, const QString& title) {
        reader_->forget();
        x_.keys({key});
        const std::optional<QJsonObject> told = reader_->waitForEvent([&](const QJsonObject& e) {
            return e.value(QStringLiteral("event")).toString() == focusEvent &&
                   (roleOf(e) == pageTab || roleOf(e) == QStringLiteral("page tab list")) &&
                   nameOf(e) == title;
        });
        EXPECT_TRUE(told) << "no focus on the tab of " << title.toStdString()
                          << "; the events were:\n"
                          << reader_->eventsSeen().toStdString();
    }

    // A key, and the event it is told by.
    QJsonObject press(const QString& key, const QString& type, const QString& role,
                      const QString& name) {
        reader_->forget();
        x_.keys({key});
        return expectEvent(*reader_, type, role, name);
    }

    QTemporaryDir lab_;
    QTemporaryDir home_;
    std::optional<ProgramRun> run_;
    std::optional<WindowId> window_;
};

} // namespace

TEST_F(DeskScreenReaderTest, EachSectionByItsKeyIsReadWithItsControlsNamedAndInTheirState) {
    QSet<QString> unread;
    for (const int s : visitOrder) {
        const QString title = QString::fromUtf8(sections[s].title);
        // Its key puts the keyboard on its tab, which says the section.
        toSection(QString::fromUtf8(sections[s].key), title);
        const QJsonObject tree = reader_->tree(application);
        const QJsonObject frame = findNode(tree, QStringLiteral("frame"), deskTitle);
        ASSERT_FALSE(frame.isEmpty()) << "no frame " << deskTitle.toStdString();
        findUnread(frame, unread);

        // The tabs, each named by its section, that of this one chosen.
        QList<QJsonObject> each;
        for (const QJsonObject& part :
             children(findNode(frame, QStringLiteral("filler"), QStringLiteral("Раздели")))) {
            if (roleOf(part) == QStringLiteral("page tab list")) {
                EXPECT_EQ(nameOf(part).toStdString(), title.toStdString());
                // Its other parts are the bar's scroll arrows.
                for (const QJsonObject& tab : children(part)) {
                    if (roleOf(tab) == pageTab) {
                        each << tab;
                    }
                }
            }
        }
        ASSERT_EQ(each.size(), qsizetype(std::size(sections))) << title.toStdString();
        for (size_t t = 0; t < std::size(sections); ++t) {
            EXPECT_EQ(nameOf(each[qsizetype(t)]).toStdString(), sections[t].title);
            // Only the page in front is on the screen.
            const QJsonObject page =
                findNode(frame, QStringLiteral("filler"), QString::fromUtf8(sections[t].title));
            EXPECT_EQ(hasState(page, QStringLiteral("showing")), int(t) == s)
                << sections[t].title << " with " << title.toStdString() << " in front";
        }

        for (const Control& control : controls) {
            if (title != QString::fromUtf8(control.section)) {
                continue;
            }
            const QJsonObject found = findIn(frame, title, QString::fromUtf8(control.role),
                                             QString::fromUtf8(control.name));
            ASSERT_FALSE(found.isEmpty())
                << "no " << control.role << " \"" << control.name << "\" in " << control.section;
            for (const char* state : {"enabled", "sensitive"}) {
                EXPECT_EQ(hasState(found, QString::fromUtf8(state)), control.enabled)
                    << control.name << ": " << state;
            }
            if (control.checked != Check::NotACheck) {
                EXPECT_EQ(hasState(found, QStringLiteral("checked")), control.checked == Check::Yes)
                    << control.name;
            }
        }
    }
    EXPECT_TRUE(unread.isEmpty()) << QStringList(unread.values()).join(u'\n').toStdString();
}

TEST_F(DeskScreenReaderTest, TheKeyboardsMovesAndWhatIsTypedAreToldAndAnUnsavedCloseAsks) {
    // Лаборатория: its field by the label's key, the button after it by Tab.
    toSection(QStringLiteral("alt+Cyrillic_el"), QStringLiteral("Лаборатория"));
    press(QStringLiteral("alt+Cyrillic_ka"), focusEvent, text,
          QStringLiteral("Папка на лабораторията"));
    press(QStringLiteral("Tab"), focusEvent, QStringLiteral("push button"),
          QStringLiteral("Избери папка на лабораторията"));

    // Резултати: a part of a name typed into its filter is told as typed.
    toSection(QStringLiteral("alt+Cyrillic_a"), QStringLiteral("Резултати"));
    press(QStringLiteral("alt+Cyrillic_em"), focusEvent, text, QStringLiteral("Име"));
    reader_->forget();
    x_.type(QStringLiteral("Пе"));
    std::optional<QJsonObject> typed = reader_->waitForEvent([](const QJsonObject& e) {
        return eventOf(QStringLiteral("object:text-changed:insert"), text,
                       QStringLiteral("Име"))(e) &&
               textOf(e) == QStringLiteral("Пе");
    });
    EXPECT_TRUE(typed) << "the name filter's \"Пе\" was not told; the events were:\n"
                       << reader_->eventsSeen().toStdString();

    // Настройки: Alt+Г to the groups, Enter into the first, its first
    // setting turned off with Space, Tab on to the first number.
    toSection(QStringLiteral("alt+Cyrillic_en"), QStringLiteral("Настройки"));
    press(QStringLiteral("alt+Cyrillic_ghe"), focusEvent, QStringLiteral("list"),
          QStringLiteral("Групи настройки"));
    x_.keys({QStringLiteral("Home")});
    press(QStringLiteral("Return"), focusEvent, QStringLiteral("check box"),
          QStringLiteral("Въпросите в случаен ред"));
    const QJsonObject unchecked =
        press(QStringLiteral("space"), QStringLiteral("object:state-changed:checked"),
              QStringLiteral("check box"), QStringLiteral("Въпросите в случаен ред"));
    EXPECT_FALSE(hasState(unchecked, QStringLiteral("checked")));
    press(QStringLiteral("Tab"), focusEvent, QStringLiteral("check box"),
          QStringLiteral("Отговорите в случаен ред"));
    const QJsonObject number =
        press(QStringLiteral("Tab"), focusEvent, spin, QStringLiteral("Първи въпрос"));
    EXPECT_EQ(textOf(number).toStdString(), "1");

    // The number typed over is told with its new text; stepped with the
    // arrow, with its new value.
    x_.keys({QStringLiteral("End"), QStringLiteral("shift+Home")});
    reader_->forget();
    x_.type(QStringLiteral("3"));
    typed = reader_->waitForEvent([](const QJsonObject& e) {
        return eventOf(QStringLiteral("object:text-changed:insert"), spin,
                       QStringLiteral("Първи въпрос"))(e) &&
               textOf(e) == QStringLiteral("3");
    });
    EXPECT_TRUE(typed) << "the typed 3 was not told; the events were:\n"
                       << reader_->eventsSeen().toStdString();
    const QJsonObject stepped =
        press(QStringLiteral("Up"), QStringLiteral("object:property-change:accessible-value"), spin,
              QStringLiteral("Първи въпрос"));
    EXPECT_EQ(stepped.value(QStringLiteral("value")).toDouble(), 4);

    // Ctrl+Q with the settings unsaved: the question is read with its text
    // and its three answers; Escape keeps the desk open.
    reader_->forget();
    x_.keys({QStringLiteral("ctrl+q")});
    expectAlert(
        *reader_, application, QStringLiteral("Незаписани промени"),
        {QStringLiteral("В раздела „Настройки“ има незаписани промени."),
         QStringLiteral("Да бъдат ли записани, преди програмата да се затвори?")},
        {QStringLiteral("Запазване"), QStringLiteral("Отхвърляне"), QStringLiteral("Отказ")});
    reader_->forget();
    x_.keys({QStringLiteral("Escape")});
    expectEvent(*reader_, focusEvent, QString(), QString());
    EXPECT_TRUE(run_->running());
    EXPECT_TRUE(findNode(reader_->tree(application), QStringLiteral("alert"),
                         QStringLiteral("Незаписани промени"))
                    .isEmpty())
        << "the box is still there after Escape";
}
