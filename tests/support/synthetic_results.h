#pragma once

#include "results/result_lines.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <random>

namespace vedalin::testing {

// Result files of many runs, as the program writes them in append mode:
// per run a header line, the summary line and a line per question. Run r of
// machine m is student "Ученик m/r" of class "10а" or "10б"; the answers are
// drawn from a seeded generator, so the same arguments give the same bytes.
struct SyntheticLab {
    int machines = 4;
    int runs_per_machine = 10;
    int questions = 20;
    int options = 4;
    unsigned seed = 20261222;

    // Lines each run writes.
    int linesPerRun() const { return 2 + questions; }

    // The bytes of one machine's file.
    QByteArray machineFile(int machine) const {
        std::mt19937 random(seed + unsigned(machine));
        QByteArray bytes;
        const QChar comma = u',';
        for (int run = 1; run <= runs_per_machine; ++run) {
            const QStringList who{QStringLiteral("ABC"),
                                  run % 2 ? QStringLiteral("10а") : QStringLiteral("10б"),
                                  QStringLiteral(" %1").arg(run % 30 + 1),
                                  QStringLiteral("Ученик %1/%2").arg(machine).arg(run)};
            const int day = 1 + (machine * runs_per_machine + run) % 28;
            bytes += resultLine(
                who + QStringList{QStringLiteral(" Дата "),
                                  QStringLiteral("03-%1-2026").arg(day, 2, 10, QLatin1Char('0')),
                                  QStringLiteral(" Час "),
                                  QStringLiteral("09:%1:00").arg(run % 60, 2, 10, QLatin1Char('0')),
                                  QStringLiteral(" Вид пермутация "),
                                  QStringLiteral("1234").left(options),
                                  QStringLiteral(" Допълнителни ")},
                comma);
            // A student of some ability answers each question right with
            // that chance, else picks any option or none.
            const double ability = std::uniform_real_distribution<double>(0.2, 0.95)(random);
            QList<QByteArray> lines;
            int right = 0;
            for (int q = 1; q <= questions; ++q) {
                const int key = 1 + q % options;
                int answer = 0;
                if (std::bernoulli_distribution(ability)(random)) {
                    answer = key;
                } else {
                    answer = std::uniform_int_distribution<int>(0, options)(random);
                }
                const int validity = answer == 0 ? 0 : (answer == key ? 1 : -1);
                right += validity == 1 ? 1 : 0;
                lines << resultLine(
                    who + QStringList{QStringLiteral(" %1").arg(q),
                                      QStringLiteral(" %1").arg(answer),
                                      QStringLiteral("%1_ %2")
                                          .arg(validity < 0 ? QStringLiteral("-1")
                                                            : QStringLiteral(" %1").arg(validity))
                                          .arg(key),
                                      QStringLiteral(" 1"),
                                      QStringLiteral(" %1").arg(
                                          std::uniform_int_distribution<int>(5, 90)(random)),
                                      QStringLiteral(" %1").arg(answer ? 1 : 0),
                                      QStringLiteral("_10001")},
                    comma);
            }
            const int percent = 100 * right / questions;
            bytes += resultLine(
                {QStringLiteral("% успеваемост: "), QStringLiteral(" %1%").arg(percent),
                 QStringLiteral("Словесна оценка "),
                 percent < 50 ? QStringLiteral("Слаб (2.00)") : QStringLiteral("Добър (4.00)"),
                 QStringLiteral(" Въпрос "), QStringLiteral(" Отговор "),
                 QStringLiteral(" Валидност "), QStringLiteral("Тежест "),
                 QStringLiteral(" Секунди "), QStringLiteral("Опити"), QStringLiteral(" указания")},
                comma);
            for (const QByteArray& line : lines) {
                bytes += line;
            }
        }
        return bytes;
    }

    // Writes folder/pcNN/ABC00.CSV for every machine; false on a failure.
    bool write(const QString& folder) const {
        for (int m = 1; m <= machines; ++m) {
            const QString dir =
                QDir(folder).filePath(QStringLiteral("pc%1").arg(m, 2, 10, QLatin1Char('0')));
            if (!QDir().mkpath(dir)) {
                return false;
            }
            QFile file(QDir(dir).filePath(QStringLiteral("ABC00.CSV")));
            if (!file.open(QIODevice::WriteOnly) || file.write(machineFile(m)) < 0) {
                return false;
            }
        }
        return true;
    }
};

} // namespace vedalin::testing
