#include "content_fixtures.h"
#include "messages/message_catalogue.h"
#include "run_setup.h"
#include "scripted_host.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::ScriptedHost;

TEST(MessageCatalogue, EveryCodeTextAndStyle) {
    const QString path = QStringLiteral("/lab/test/ABC.CFG");
    const QString code = QStringLiteral("ABC");
    const struct {
        int code;
        QString text;
        int style;
    } cases[] = {
        {1,
         QStringLiteral("1\r\nЛипсва конфигурационният файл  /lab/test/ABC.CFG\r\nМоля, копирайте "
                        "изпълнимия и "
                        "конфигурационния файл\r\nв основната директория C:\\TEST "),
         272},
        {2, QStringLiteral("Желаете ли изход от теста?"), 260},
        {4, QStringLiteral("Липсват пълни данни за име, клас и номер!"), 256},
        {8, QStringLiteral("Да премина ли към следващия въпрос?"), 260},
        {10,
         QStringLiteral(
             "Opitwate se neregllamentirano da\r\nstartirate powtorno syshiq test!\r\nОпитвате се "
             "нерегламентирано да \r\nстартирате повторно същия тест!!"),
         16},
        {18,
         QStringLiteral("В този режим на теста нямате възможност да се върнете към текущия "
                        "въпрос!\r\nДействително "
                        "ли ще оставите този въпрос без отговор?"),
         260},
        {20,
         QStringLiteral(
             "Прекалено честото повтаряне на един и същ материал\r\nне довежда до разбиране на "
             "материята, а до наизустяване му!"),
         16},
        {22,
         QStringLiteral("Чрез този бутон ще изключите един от неверните отговори,\r\nно ще "
                        "получите по-малък брой "
                        "точки за този въпрос!\r\n    Желаете ли подобна помощ?"),
         260},
        {23, QStringLiteral("Това беше последният въпрос от\r\nтеста. Използвайте бутон оцени."),
         256},
        {54,
         QStringLiteral("54\r\nМоля, възстановете оригиналния конфигурационен файл\r\nABC.CFG и "
                        "едва след това "
                        "стартирайте теста"),
         16},
        {58,
         QStringLiteral(
             "58\r\nМоля, актуализирайте инсталацията на конфигурационен файл\r\nABC.CFG и "
             "съответстващият му изпълним файл. Различни версии."),
         16},
        {0, QString(), 0},
        {5, QString(), 0},
        {99, QString(), 0},
        {255, QString(), 0},
    };
    for (const auto& c : cases) {
        const CatalogueMessage m = catalogueMessage(Message(c.code), path, code);
        EXPECT_EQ(m.text, c.text) << c.code;
        EXPECT_EQ(m.style.value(), c.style) << c.code;
    }
}

TEST(MessageCatalogue, CodeOneHasFourLinesTheLastEndingInABlank) {
    const QStringList lines = catalogueMessage(Message::MissingConfig, QStringLiteral("/t/ABC.CFG"),
                                               QStringLiteral("ABC"))
                                  .text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("1"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("файл  /t/ABC.CFG")));
    EXPECT_TRUE(lines[3].endsWith(u' '));
}

TEST(GreskaOtgowor1, AnswersWithTheButtonPressed) {
    vedalin::testing::TestRun run;
    Test_Nach& window = run.load();
    ScriptedHost& host = run.host;
    ASSERT_TRUE(host.shown.empty());
    host.answers = {MessageButton::Yes, MessageButton::No, MessageButton::Ok, MessageButton::Ok};
    EXPECT_EQ(window.Greska_Otgowor1(Message::ConfirmExit), MessageButton::Yes);
    EXPECT_EQ(window.Greska_Otgowor1(Message::LeaveUnanswered), MessageButton::No);
    EXPECT_EQ(window.Greska_Otgowor1(Message::IncompleteRegistration), MessageButton::Ok);
    EXPECT_EQ(window.Greska_Otgowor1(Message(99)), MessageButton::Ok);
    ASSERT_EQ(host.shown.size(), 4u);
    for (const auto& shown : host.shown) {
        EXPECT_EQ(shown.title, QStringLiteral("Ведалин"));
    }
    EXPECT_EQ(host.shown[1].style, yesNoDefaultNo);
    EXPECT_EQ(host.shown[3].text, QString());
    EXPECT_EQ(host.shown[3].style, okBox);
    EXPECT_FALSE(window.ended());
}

TEST(ExitTest, NoKeepsTheRunYesEndsTheProgram) {
    vedalin::testing::TestRun run;
    Test_Nach& window = run.load();
    ScriptedHost& host = run.host;
    ASSERT_TRUE(host.shown.empty());
    host.answers = {MessageButton::No};
    window.mnuKrajtest_Click();
    EXPECT_FALSE(window.ended());
    EXPECT_TRUE(host.end_requests.empty());
    host.answers = {MessageButton::Yes};
    window.mnuKrajtest_Click();
    EXPECT_TRUE(window.ended());
    EXPECT_EQ(host.end_requests, std::vector{ExitStatus::Normal});
    ASSERT_EQ(host.shown.size(), 2u);
    EXPECT_EQ(host.shown[0].text, QStringLiteral("Желаете ли изход от теста?"));
    // Once ended, no procedure runs any more.
    window.mnuKrajtest_Click();
    window.mnu_help_Za_Test_Click();
    EXPECT_EQ(host.shown.size(), 2u);
}
