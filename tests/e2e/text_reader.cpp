#include "text_reader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vedalin::e2e {

namespace {

// Small dialog text reads well at four times its size.
constexpr int readingScale = 4;
constexpr int thresholds[] = {35, 40, 45, 50, 55, 60};
constexpr int readingMs = 20000;

} // namespace

QList<QStringList> readWords(const Screenshot& shot, QRect area) {
    QTemporaryDir dir;
    QList<QStringList> readings;
    for (const int threshold : thresholds) {
        const QString picture = dir.filePath(QStringLiteral("area-%1.pgm").arg(threshold));
        QFile file(picture);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(shot.blackOnWhite(area, readingScale, threshold));
        file.close();

        QProcess reader;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
        reader.setProcessEnvironment(env);
        // Block mode: the dialog's lines, the button row among them.
        reader.start(QStringLiteral("tesseract"),
                     {picture, QStringLiteral("stdout"), QStringLiteral("-l"),
                      QStringLiteral("bul"), QStringLiteral("--psm"), QStringLiteral("6")});
        const bool read = reader.waitForFinished(readingMs) &&
                          reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0;
        EXPECT_TRUE(read) << "tesseract: " << reader.readAllStandardError().toStdString();
        // Words without the marks the reader makes of icons and frames.
        QStringList words;
        for (const QString& token :
             QString::fromUtf8(reader.readAllStandardOutput())
                 .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            const QString word = QString(token).remove(QRegularExpression(
                QStringLiteral("^\\W+|\\W+$"), QRegularExpression::UseUnicodePropertiesOption));
            if (!word.isEmpty()) {
                words << word;
            }
        }
        readings << words;
    }
    return readings;
}

bool oneReadingHolds(const QList<QStringList>& readings, const QStringList& words) {
    return std::any_of(readings.begin(), readings.end(), [&](const QStringList& reading) {
        return std::all_of(words.begin(), words.end(),
                           [&](const QString& word) { return reading.contains(word); });
    });
}

} // namespace vedalin::e2e
