// vedalin-results: the teacher's archive of result files, its report and
// export, and the recovery of broken-off runs. Run with --help.
#include "lab_file.h"
#include "results_archive.h"
#include "tool_command_line.h"

#include <QDate>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>

using namespace vedalin;
using namespace vedalin::tool;

namespace {

// The selection takes no run.
constexpr int NothingChosen = 4;

const QString toolName = QStringLiteral("vedalin-results");

const QString defaultArchive = QStringLiteral("vedalin-archive.sqlite");

const QString help = QStringLiteral(
    "Употреба: vedalin-results КОМАНДА [ОПЦИИ]\n"
    "\n"
    "Архив на резултатите от тестовете на Ведалин: внасяне на файловете с резултати\n"
    "от машините в кабинета, справка за класа и анализ на въпросите, възстановяване\n"
    "на прекъснат тест.\n"
    "\n"
    "Команди:\n"
    "  import [--db АРХИВ] ФАЙЛ|ПАПКА...\n"
    "      Внася файловете с резултати (.CSV и .TXT, от папките и подпапките им) в\n"
    "      архива; създава архива, ако го няма. Всяка работа влиза веднъж, колкото и\n"
    "      пъти да се внесе файлът. Неразбираем ред се съобщава с файла и номера си и\n"
    "      се пропуска. Чете само обикновени файлове до 64 MiB и не излиза от\n"
    "      посочените папки и файлове (връзка навън се съобщава и пропуска).\n"
    "  report [--db АРХИВ] [ИЗБОР] [--all-attempts] [--unreached-zero] --out ПАПКА\n"
    "      Справка в ПАПКА: report.html (таблица на учениците, показатели на теста,\n"
    "      оценки, анализ на въпросите) и графиките като SVG и PNG.\n"
    "  export [--db АРХИВ] [ИЗБОР] --csv ФАЙЛ\n"
    "      Работите от архива като CSV (UTF-8, със заглавен ред) за електронна таблица.\n"
    "  remove [--db АРХИВ] ИЗБОР [--name ИМЕ] [--run КЛЮЧ] [--yes]\n"
    "      Показва работите от избора; с --yes ги изтрива от архива. Архивът ги\n"
    "      помни като изтрити и повторното внасяне не ги връща.\n"
    "  recover ПАПКА [МЯСТО...]\n"
    "      Превръща дневника (*.0AJ) на прекъснат тест в ПАПКА в редове на файла с\n"
    "      резултати, с оценка „прекъснат“. Работа, записана цяла другаде (в\n"
    "      домашната папка на ученика или в /var/tmp, когато папката на теста не я\n"
    "      е приела), не се дописва: казва се къде е. МЯСТО: копия на тези файлове\n"
    "      (папки или файлове), когато ПАПКА е копие от друга машина.\n"
    "\n"
    "Опции:\n"
    "  --db АРХИВ      файлът на архива (SQLite), по подразбиране vedalin-archive.sqlite\n"
    "                  в текущата папка; или postgresql://потребител@сървър[:порт]/база\n"
    "                  за общ архив на училището\n"
    "  --test КОД      ИЗБОР: само този тест\n"
    "  --class КЛАС    ИЗБОР: само този клас\n"
    "  --from ДАТА     ИЗБОР: само работите от тази дата нататък\n"
    "  --to ДАТА       ИЗБОР: само работите до тази дата (ДАТА: ГГГГ-ММ-ДД или ДД.ММ.ГГГГ)\n"
    "  --all-attempts  справката брои всеки завършен опит на ученик, повторил теста\n"
    "                  (иначе само първия)\n"
    "  --unreached-zero\n"
    "                  недостигнат въпрос носи 0 точки в показателите на теста\n"
    "                  (иначе се брои както при оценката)\n"
    "  --name ИМЕ      (remove) само работите на този ученик\n"
    "  --run КЛЮЧ      (remove) само работата с този ключ (началото му, както го\n"
    "                  показва remove; начало на повече от един ключ не се приема)\n"
    "  --yes           (remove) наистина изтрива\n"
    "  -h, --help      тази помощ\n"
    "  --version       версията на програмата\n"
    "\n"
    "Тестът, класът и името се сравняват без значение от главни и малки букви;\n"
    "тестът и класът и с латинските букви, които приличат на кирилски, като кирилски\n"
    "(„10B“ е „10В“).\n"
    "\n"
    "Изходен код: 0 готово; 1 грешка; 2 грешна команда; 3 внесено, но с пропуснати\n"
    "редове или файлове; 4 изборът не обхваща нито една работа.\n");

int wrongUse(const QString& text) {
    return tool::wrongUse(toolName, text);
}

std::optional<QDate> parseDate(const QString& text) {
    for (const QString& format :
         {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy")}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid()) {
            return date;
        }
    }
    return std::nullopt;
}

// The archive --db names (the default file in the current folder), opened
// as the command needs it.
ArchivePlace placeOf(const QCommandLineParser& parser, Archive::Opening opening) {
    ArchivePlace place;
    place.location =
        parser.isSet(QStringLiteral("db")) ? parser.value(QStringLiteral("db")) : defaultArchive;
    place.opening = opening;
    return place;
}

// Prints the outcome of work on a selection: the status to end with.
int printChoiceOutcome(const tool::Outcome& outcome, bool nothing_chosen) {
    const int status = printOutcome(outcome);
    return nothing_chosen ? NothingChosen : status;
}

int runImport(const QCommandLineParser& parser, const QStringList& paths) {
    if (paths.isEmpty()) {
        return wrongUse(QStringLiteral("import: посочете файл или папка"));
    }
    ResultsImport import;
    import.archive = placeOf(parser, Archive::Opening::CreateIfMissing);
    import.paths = paths;
    // Each line as it comes, so that a long import shows how far it is.
    const ImportedResults imported = importResults(import, {}, [](const tool::Message& m) {
        QTextStream& stream = m.kind == tool::Message::Kind::Info ? out() : err();
        stream << m.text << "\n";
        stream.flush();
    });
    return int(imported.status);
}

std::optional<RunFilter> filterFrom(const QCommandLineParser& parser, QString* error) {
    RunFilter filter;
    filter.test_code = parser.value(QStringLiteral("test"));
    filter.class_name = parser.value(QStringLiteral("class"));
    for (const auto& [option, date] : {std::pair{QStringLiteral("from"), &filter.from},
                                       std::pair{QStringLiteral("to"), &filter.to}}) {
        if (!parser.isSet(option)) {
            continue;
        }
        const std::optional<QDate> parsed = parseDate(parser.value(option));
        if (!parsed) {
            *error = QStringLiteral("--%1: неразбираема дата „%2“ (ГГГГ-ММ-ДД или ДД.ММ.ГГГГ)")
                         .arg(option, parser.value(option));
            return std::nullopt;
        }
        *date = *parsed;
    }
    if (filter.from.isValid() && filter.to.isValid() && filter.from > filter.to) {
        *error = QStringLiteral("--from %1 е след --to %2")
                     .arg(filter.from.toString(QStringLiteral("dd.MM.yyyy")),
                          filter.to.toString(QStringLiteral("dd.MM.yyyy")));
        return std::nullopt;
    }
    filter.student_name = parser.value(QStringLiteral("name"));
    filter.run_id = parser.value(QStringLiteral("run"));
    static const QRegularExpression key_start(QStringLiteral("^[0-9a-fA-F][0-9a-fA-F-]*$"));
    if (parser.isSet(QStringLiteral("run")) && !key_start.match(filter.run_id).hasMatch()) {
        *error = QStringLiteral("--run: „%1“ не е ключ на работа (цифри и букви a–f, както ги "
                                "показва remove)")
                     .arg(printable(filter.run_id));
        return std::nullopt;
    }
    return filter;
}

int runReportOrExport(const QCommandLineParser& parser, bool report) {
    QString error;
    const std::optional<RunFilter> filter = filterFrom(parser, &error);
    if (!filter) {
        return wrongUse(error);
    }
    const QString target = parser.value(report ? QStringLiteral("out") : QStringLiteral("csv"));
    if (target.isEmpty()) {
        return wrongUse(report ? QStringLiteral("report: посочете папка с --out")
                               : QStringLiteral("export: посочете файл с --csv"));
    }
    const ArchivePlace place = placeOf(parser, Archive::Opening::ExistingOnly);
    if (report) {
        ResultsReport options{place, *filter, target, {}};
        if (parser.isSet(QStringLiteral("all-attempts"))) {
            options.choice.attempts = Attempts::All;
        }
        if (parser.isSet(QStringLiteral("unreached-zero"))) {
            options.choice.not_reached = NotReached::Wrong;
        }
        const WrittenReport written = reportResults(options);
        return printChoiceOutcome(written, written.nothing_chosen);
    }
    const ExportedRuns exported = exportResults({place, *filter, target});
    return printChoiceOutcome(exported, exported.nothing_chosen);
}

int runRemove(const QCommandLineParser& parser) {
    QString error;
    const std::optional<RunFilter> filter = filterFrom(parser, &error);
    if (!filter) {
        return wrongUse(error);
    }
    if (filter->takesAll()) {
        return wrongUse(QStringLiteral("remove: посочете кои работи (--test, --class, --from, "
                                       "--to, --name или --run)"));
    }
    ResultsRemoval removal;
    removal.archive = placeOf(parser, Archive::Opening::ExistingOnly);
    removal.filter = *filter;
    removal.really = parser.isSet(QStringLiteral("yes"));
    const RemovedRuns removed = removeResults(removal);
    return printChoiceOutcome(removed, removed.nothing_chosen);
}

int runRecover(const QStringList& arguments) {
    if (arguments.isEmpty()) {
        return wrongUse(QStringLiteral("recover: посочете папката на теста"));
    }
    // In the order it happened: on a terminal, where both streams meet,
    // what was done and what could not be read in the order they belong.
    return printOutcome(recoverResults({arguments.first(), arguments.mid(1)}));
}

} // namespace

int main(int argc, char* argv[]) {
    // The plots of a report are drawn with fonts, which need the GUI
    // application (never a display); the other commands do without.
    std::unique_ptr<QCoreApplication> app;
    if (std::any_of(argv + 1, argv + argc,
                    [](const char* a) { return qstrcmp(a, "report") == 0; })) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    QCommandLineParser parser;
    for (const QString& name :
         {QStringLiteral("db"), QStringLiteral("test"), QStringLiteral("class"),
          QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("out"),
          QStringLiteral("csv"), QStringLiteral("name"), QStringLiteral("run")}) {
        parser.addOption({name, QString(), QStringLiteral("value")});
    }
    for (const QString& name : {QStringLiteral("all-attempts"), QStringLiteral("unreached-zero"),
                                QStringLiteral("yes")}) {
        parser.addOption({name, QString()});
    }
    if (const std::optional<int> answered =
            answerCommandLine(parser, app->arguments(), toolName, help)) {
        return *answered;
    }
    QStringList args = parser.positionalArguments();
    const QString command = args.takeFirst();
    // Which options each command takes.
    const QSet<QString> selection{QStringLiteral("db"), QStringLiteral("test"),
                                  QStringLiteral("class"), QStringLiteral("from"),
                                  QStringLiteral("to")};
    QSet<QString> allowed;
    if (command == QStringLiteral("import")) {
        allowed = {QStringLiteral("db")};
    } else if (command == QStringLiteral("report")) {
        allowed = selection + QSet<QString>{QStringLiteral("out"), QStringLiteral("all-attempts"),
                                            QStringLiteral("unreached-zero")};
    } else if (command == QStringLiteral("export")) {
        allowed = selection + QSet<QString>{QStringLiteral("csv")};
    } else if (command == QStringLiteral("remove")) {
        allowed = selection + QSet<QString>{QStringLiteral("name"), QStringLiteral("run"),
                                            QStringLiteral("yes")};
    } else if (command != QStringLiteral("recover")) {
        return wrongUse(QStringLiteral("непозната команда „%1“").arg(command));
    }
    for (const QString& name : parser.optionNames()) {
        if (!allowed.contains(name)) {
            return wrongUse(QStringLiteral("%1 не приема --%2").arg(command, name));
        }
    }
    if (command == QStringLiteral("import")) {
        return runImport(parser, args);
    }
    if (command == QStringLiteral("recover")) {
        return runRecover(args);
    }
    if (!args.isEmpty()) {
        return wrongUse(QStringLiteral("%1: излишен аргумент „%2“").arg(command, args.first()));
    }
    if (command == QStringLiteral("remove")) {
        return runRemove(parser);
    }
    return runReportOrExport(parser, command == QStringLiteral("report"));
}
