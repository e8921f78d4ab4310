#include "messages/message_catalogue.h"

#include <QStringList>
#include <cerrno>

namespace vedalin {

namespace {

const QString crlf = QStringLiteral("\r\n");

QString lines(std::initializer_list<QString> parts) {
    return QStringList(parts).join(crlf);
}

QString withCodePrefix(Message code, const QString& text) {
    return QString::number(int(code)) + crlf + text;
}

// OK with the second button as the default: as written, though an OK box has
// no second button.
constexpr BoxStyle okSecondDefault{BoxButtons::Ok, BoxIcon::None, BoxDefault::Second};
constexpr BoxStyle stopSecondDefault{BoxButtons::Ok, BoxIcon::Stop, BoxDefault::Second};

} // namespace

CatalogueMessage catalogueMessage(Message code, const QString& config_path,
                                  const QString& test_code) {
    switch (code) {
    case Message::MissingConfig:
        return {
            withCodePrefix(
                code, lines({QStringLiteral("Липсва конфигурационният файл  ") + config_path,
                             QStringLiteral("Моля, копирайте изпълнимия и конфигурационния файл"),
                             QStringLiteral("в основната директория C:\\TEST ")})),
            stopSecondDefault};
    case Message::ConfirmExit:
        return {QStringLiteral("Желаете ли изход от теста?"), yesNoDefaultNo};
    case Message::IncompleteRegistration:
        return {QStringLiteral("Липсват пълни данни за име, клас и номер!"), okSecondDefault};
    case Message::MoveOnAfterTimeOut:
        return {QStringLiteral("Да премина ли към следващия въпрос?"), yesNoDefaultNo};
    case Message::RestartRefused:
        return {lines({QStringLiteral("Opitwate se neregllamentirano da"),
                       QStringLiteral("startirate powtorno syshiq test!"),
                       QStringLiteral("Опитвате се нерегламентирано да "),
                       QStringLiteral("стартирате повторно същия тест!!")}),
                stopBox};
    case Message::LeaveUnanswered:
        return {lines({QStringLiteral("В този режим на теста нямате възможност да се върнете към "
                                      "текущия въпрос!"),
                       QStringLiteral("Действително ли ще оставите този въпрос без отговор?")}),
                yesNoDefaultNo};
    case Message::RetakeTooSoon:
        return {
            lines({QStringLiteral("Прекалено честото повтаряне на един и същ материал"),
                   QStringLiteral("не довежда до разбиране на материята, а до наизустяване му!")}),
            stopBox};
    case Message::HintOffer:
        return {lines({QStringLiteral("Чрез този бутон ще изключите един от неверните отговори,"),
                       QStringLiteral("но ще получите по-малък брой точки за този въпрос!"),
                       QStringLiteral("    Желаете ли подобна помощ?")}),
                yesNoDefaultNo};
    case Message::LastQuestion:
        return {lines({QStringLiteral("Това беше последният въпрос от"),
                       QStringLiteral("теста. Използвайте бутон оцени.")}),
                okSecondDefault};
    case Message::OtherTest:
        return {withCodePrefix(
                    code,
                    lines({QStringLiteral("Моля, възстановете оригиналния конфигурационен файл"),
                           test_code + QStringLiteral(".CFG и едва след това стартирайте теста")})),
                stopBox};
    case Message::OtherVersion:
        return {
            withCodePrefix(
                code,
                lines({QStringLiteral("Моля, актуализирайте инсталацията на конфигурационен файл"),
                       test_code + QStringLiteral(".CFG и съответстващият му изпълним файл. "
                                                  "Различни версии.")})),
            stopBox};
    default:
        return {QString(), okBox};
    }
}

} // namespace vedalin

namespace vedalin {

QString storageWarningText() {
    return QStringLiteral("Програмата работи коректно, само ако е инсталирана на твърд диск!");
}

namespace {

const QString tryAgain = QStringLiteral("Да опитам ли отново?");

} // namespace

QString resultWriteFailedText(const QString& path, const QString& reason) {
    return lines({QStringLiteral("Резултатите не могат да бъдат записани във файла"), path, reason,
                  tryAgain});
}

QString resultDeleteFailedText(const QString& path, const QString& reason) {
    return lines({QStringLiteral("Предишният файл с резултати не може да бъде изтрит:"), path,
                  reason, tryAgain});
}

QString resultsSavedElsewhereText(const QString& path) {
    return lines({QStringLiteral("Резултатите са записани във файла"), path});
}

QString resultsNowhereText(const QStringList& places_and_reasons, const QString& journal_path) {
    QStringList text{QStringLiteral("Резултатите не могат да бъдат записани никъде:")};
    text << places_and_reasons;
    if (journal_path.isEmpty()) {
        text << QStringLiteral("Ако изберете „Не“, отговорите от този тест ще бъдат загубени.");
    } else {
        text << QStringLiteral("Ако изберете „Не“, отговорите остават само в дневника")
             << journal_path << QStringLiteral("и тестът няма да може да бъде пуснат отново,")
             << QStringLiteral("докато учителят не ги възстанови.");
    }
    text << tryAgain;
    return text.join(crlf);
}

QString brokenOffJournalText(const QString& journal_path, const QString& marker_path) {
    return lines({QStringLiteral("Отговорите от прекъснатия тест са запазени във файла"),
                  journal_path,
                  QStringLiteral("Учителят може да ги добави към резултатите с командата"),
                  QStringLiteral("vedalin-results recover"),
                  QStringLiteral("и едва след това да изтрие"), marker_path});
}

QString brokenOffResultsText(const QString& results_path, const QString& marker_path) {
    return lines({QStringLiteral("Тестът е завършил и резултатите му са записани във файла"),
                  results_path, QStringLiteral("Учителят може да провери това с командата"),
                  QStringLiteral("vedalin-results recover"),
                  QStringLiteral("и едва след това да изтрие"), marker_path});
}

QString journalWriteFailedText(const QString& path, const QString& reason) {
    return lines({QStringLiteral("Отговорите не могат да бъдат записани във файла"), path, reason,
                  QStringLiteral("Тестът продължава, а програмата ще опитва отново."),
                  QStringLiteral("Съобщете на учителя: ако тестът бъде прекъснат сега,"),
                  QStringLiteral("отговорите може да бъдат загубени.")});
}

QString systemErrorText(int error_number) {
    switch (error_number) {
    case ENOSPC:
        return QStringLiteral("На диска няма свободно място.");
    case EROFS:
        return QStringLiteral("Дискът е само за четене.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Няма право на запис в този файл или папка.");
    case EISDIR:
        return QStringLiteral("На мястото на файла има папка.");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Папката не съществува.");
    case EDQUOT:
        return QStringLiteral("Квотата на потребителя за диска е изчерпана.");
    case EIO:
        return QStringLiteral("Грешка при четене или запис на диска.");
    case EFBIG:
        return QStringLiteral("Файлът е станал твърде голям.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("Файлът е зает от друга програма.");
    default:
        return QStringLiteral("Системна грешка %1.").arg(error_number);
    }
}

} // namespace vedalin

namespace vedalin {

QString folderProblemText(FolderProblem problem, const QString& folder) {
    switch (problem) {
    case FolderProblem::None:
        return {};
    case FolderProblem::Missing:
        return QStringLiteral("Папката на теста не съществува:\n%1").arg(folder);
    case FolderProblem::Unreachable:
        return QStringLiteral("Папката на теста не може да бъде отворена:\n%1").arg(folder);
    case FolderProblem::NotAFolder:
        return QStringLiteral("Това не е папка:\n%1").arg(folder);
    case FolderProblem::NotWritable:
        return QStringLiteral("В папката на теста не може да се пише:\n%1\n"
                              "Там програмата създава файловете с резултатите и файла, "
                              "който отбелязва започнат тест. Пуснете програмата с "
                              "--folder и папка, в която учениците могат да пишат.")
            .arg(folder);
    }
    return {};
}

} // namespace vedalin
