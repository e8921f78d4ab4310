#include "results/result_writer.h"

#include "config/message_catalogue.h"
#include "platform/durable_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

namespace vedalin {

bool ResultWriter::askAgain(const QString& text) {
    return host_.messageBox(text, messageTitle, retryBox) == MessageButton::Yes;
}

void ResultWriter::append(const QString& path, const QByteArray& lines) {
    const QString name = QFileInfo(path).fileName();
    for (;;) {
        int failure = appendDurably(path, lines);
        if (failure == 0) {
            return;
        }
        if (askAgain(
                resultWriteFailedText(QDir::toNativeSeparators(path), systemErrorText(failure)))) {
            continue;
        }
        QStringList refused{QDir::toNativeSeparators(path) + QStringLiteral(" (") +
                            systemErrorText(failure) + u')'};
        for (const QString& folder : host_.fallbackFolders()) {
            const QString fallback = QDir::toNativeSeparators(QDir(folder).filePath(name));
            failure = appendDurably(fallback, lines);
            if (failure == 0) {
                host_.messageBox(resultsSavedElsewhereText(fallback), messageTitle, okBox);
                return;
            }
            refused << fallback + QStringLiteral(" (") + systemErrorText(failure) + u')';
        }
        if (!askAgain(resultsNowhereText(refused))) {
            return;
        }
    }
}

void ResultWriter::remove(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    while (std::remove(native.constData()) != 0 && errno != ENOENT) {
        if (!askAgain(
                resultDeleteFailedText(QDir::toNativeSeparators(path), systemErrorText(errno)))) {
            return;
        }
    }
}

} // namespace vedalin
