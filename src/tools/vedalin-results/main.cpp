// vedalin-results: the teacher's archive of result files, its report and
// export, and the recovery of broken-off runs. Run with --help.
#include "archive.h"
#include "csv_export.h"
#include "importer.h"
#include "journal_recovery.h"
#include "output_file.h"
#include "report.h"

#include <QCommandLineParser>
#include <QDate>
#include <QGuiApplication>
#include <QSet>
#include <QTextStream>
#include <algorithm>
#include <memory>

using namespace vedalin;

namespace {

enum ExitCode { Done = 0, Failed = 1, WrongUse = 2, LinesSkipped = 3 };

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
    "      архива. Всяка работа влиза веднъж, колкото и пъти да се внесе файлът.\n"
    "      Неразбираем ред се съобщава с файла и номера си и се пропуска.\n"
    "  report [--db АРХИВ] [ИЗБОР] [--all-attempts] [--unreached-zero] --out ПАПКА\n"
    "      Справка в ПАПКА: report.html (таблица на учениците, показатели на теста,\n"
    "      оценки, анализ на въпросите) и графиките като SVG и PNG.\n"
    "  export [--db АРХИВ] [ИЗБОР] --csv ФАЙЛ\n"
    "      Работите от архива като CSV (UTF-8, със заглавен ред) за електронна таблица.\n"
    "  recover ПАПКА\n"
    "      Превръща дневника (*.0AJ) на прекъснат тест в ПАПКА в редове на файла с\n"
    "      резултати, с оценка „прекъснат“.\n"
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
    "  -h, --help      тази помощ\n"
    "\n"
    "Изходен код: 0 готово; 1 грешка; 2 грешна команда; 3 внесено, но с пропуснати редове.\n");

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

int wrongUse(const QString& text) {
    err() << "vedalin-results: " << text << "\n"
          << "Вижте vedalin-results --help\n";
    return WrongUse;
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

std::unique_ptr<Archive> openArchive(const QCommandLineParser& parser) {
    const QString location =
        parser.isSet(QStringLiteral("db")) ? parser.value(QStringLiteral("db")) : defaultArchive;
    QString error;
    std::unique_ptr<Archive> archive = Archive::open(location, &error);
    if (!archive) {
        err() << location << ": архивът не може да бъде отворен: " << error << "\n";
    }
    return archive;
}

int runImport(const QCommandLineParser& parser, const QStringList& paths) {
    if (paths.isEmpty()) {
        return wrongUse(QStringLiteral("import: посочете файл или папка"));
    }
    std::unique_ptr<Archive> archive = openArchive(parser);
    if (!archive) {
        return Failed;
    }
    Importer importer(
        *archive, [](const QString& line) { out() << line << "\n"
                                                  << Qt::flush; },
        [](const QString& line) { err() << line << "\n"
                                        << Qt::flush; });
    for (const QString& path : paths) {
        importer.importPath(path);
    }
    importer.finish();
    const Importer::Totals& t = importer.totals();
    out() << QStringLiteral("Общо: %1 файла, %2 нови работи, %3 допълнени, %4 вече в архива, "
                            "%5 пропуснати реда.\n")
                 .arg(t.files)
                 .arg(t.added)
                 .arg(t.completed)
                 .arg(t.known)
                 .arg(t.skipped_lines);
    if (t.failed_files > 0) {
        return Failed;
    }
    return t.skipped_lines > 0 ? LinesSkipped : Done;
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
    std::unique_ptr<Archive> archive = openArchive(parser);
    if (!archive) {
        return Failed;
    }
    QList<ResultRun> runs;
    if (!archive->runs(*filter, &runs, &error)) {
        err() << "архивът не може да бъде прочетен: " << error << "\n";
        return Failed;
    }
    if (report) {
        ReportChoice choice;
        if (parser.isSet(QStringLiteral("all-attempts"))) {
            choice.attempts = Attempts::All;
        }
        if (parser.isSet(QStringLiteral("unreached-zero"))) {
            choice.not_reached = NotReached::Wrong;
        }
        QStringList files;
        if (!writeReport(runs, *filter, target, &files, &error, choice)) {
            err() << error << "\n";
            return Failed;
        }
        out() << QStringLiteral("Справка за %1 работи: %2\n").arg(runs.size()).arg(files.first());
        return Done;
    }
    if (!replaceFile(target, runsCsv(runs), &error)) {
        err() << error << "\n";
        return Failed;
    }
    out() << QStringLiteral("%1 работи в %2\n").arg(runs.size()).arg(target);
    return Done;
}

int runRecover(const QStringList& folders) {
    if (folders.size() != 1) {
        return wrongUse(QStringLiteral("recover: посочете една папка"));
    }
    const RecoveryOutcome outcome = recoverFolder(folders.first());
    for (const QString& line : outcome.problems) {
        err() << line << "\n";
    }
    for (const QString& line : outcome.messages) {
        out() << line << "\n";
    }
    return outcome.ok ? Done : Failed;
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
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QString()});
    for (const QString& name :
         {QStringLiteral("db"), QStringLiteral("test"), QStringLiteral("class"),
          QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("out"),
          QStringLiteral("csv")}) {
        parser.addOption({name, QString(), QStringLiteral("value")});
    }
    for (const QString& name : {QStringLiteral("all-attempts"), QStringLiteral("unreached-zero")}) {
        parser.addOption({name, QString()});
    }
    if (!parser.parse(app->arguments())) {
        const QStringList unknown = parser.unknownOptionNames();
        return wrongUse(unknown.isEmpty()
                            ? QStringLiteral("липсва стойност на опция")
                            : QStringLiteral("непозната опция „%1“").arg(unknown.first()));
    }
    QStringList args = parser.positionalArguments();
    if (parser.isSet(QStringLiteral("help"))) {
        out() << help;
        return Done;
    }
    if (args.isEmpty()) {
        err() << help;
        return WrongUse;
    }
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
    return runReportOrExport(parser, command == QStringLiteral("report"));
}
