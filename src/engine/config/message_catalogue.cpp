#include "config/message_catalogue.h"

#include <QStringList>

namespace vedalin {

namespace {

const QString crlf = QStringLiteral("\r\n");

QString lines(std::initializer_list<QString> parts) {
    return QStringList(parts).join(crlf);
}

QString withCodePrefix(uint8_t code, const QString& text) {
    return QString::number(code) + crlf + text;
}

constexpr int yesNoDefaultNo = StyleYesNo + StyleSecondDefault;

} // namespace

CatalogueMessage catalogueMessage(uint8_t code, const QString& config_path,
                                  const QString& test_code) {
    switch (code) {
    case 1:
        return {
            withCodePrefix(
                code, lines({QStringLiteral("Липсва конфигурационният файл  ") + config_path,
                             QStringLiteral("Моля, копирайте изпълнимия и конфигурационния файл"),
                             QStringLiteral("в основната директория C:\\TEST ")})),
            StyleStopIcon + StyleSecondDefault};
    case 2:
        return {QStringLiteral("Желаете ли изход от теста?"), yesNoDefaultNo};
    case 4:
        return {QStringLiteral("Липсват пълни данни за име, клас и номер!"), StyleSecondDefault};
    case 8:
        return {QStringLiteral("Да премина ли към следващия въпрос?"), yesNoDefaultNo};
    case 10:
        return {lines({QStringLiteral("Opitwate se neregllamentirano da"),
                       QStringLiteral("startirate powtorno syshiq test!"),
                       QStringLiteral("Опитвате се нерегламентирано да "),
                       QStringLiteral("стартирате повторно същия тест!!")}),
                StyleStopIcon};
    case 18:
        return {lines({QStringLiteral("В този режим на теста нямате възможност да се върнете към "
                                      "текущия въпрос!"),
                       QStringLiteral("Действително ли ще оставите този въпрос без отговор?")}),
                yesNoDefaultNo};
    case 20:
        return {
            lines({QStringLiteral("Прекалено честото повтаряне на един и същ материал"),
                   QStringLiteral("не довежда до разбиране на материята, а до наизустяване му!")}),
            StyleStopIcon};
    case 22:
        return {lines({QStringLiteral("Чрез този бутон ще изключите един от неверните отговори,"),
                       QStringLiteral("но ще получите по-малък брой точки за този въпрос!"),
                       QStringLiteral("    Желаете ли подобна помощ?")}),
                yesNoDefaultNo};
    case 23:
        return {lines({QStringLiteral("Това беше последният въпрос от"),
                       QStringLiteral("теста. Използвайте бутон оцени.")}),
                StyleSecondDefault};
    case 54:
        return {withCodePrefix(
                    code,
                    lines({QStringLiteral("Моля, възстановете оригиналния конфигурационен файл"),
                           test_code + QStringLiteral(".CFG и едва след това стартирайте теста")})),
                StyleStopIcon};
    case 58:
        return {
            withCodePrefix(
                code,
                lines({QStringLiteral("Моля, актуализирайте инсталацията на конфигурационен файл"),
                       test_code + QStringLiteral(".CFG и съответстващият му изпълним файл. "
                                                  "Различни версии.")})),
            StyleStopIcon};
    default:
        return {QString(), StyleOk};
    }
}

} // namespace vedalin
