#include "window/result_writer.h"

#include "messages/message_catalogue.h"
#include "platform/durable_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace vedalin {

bool ResultWriter::askAgain(const QString& text) {
    return host_.messageBox(text, messageTitle, retryBox) == MessageButton::Yes;
}

namespace {

// A file that is not there yet begins with the first line of a new file; so
// does an empty one, which a run killed before its first line reached the
// disk leaves behind.
int appendTo(const QString& path, const QByteArray& lines, const QByteArray& new_file_line,
             AppendTarget target, QString* created) {
    bool made = false;
    const int failure = appendDurably(
        path, QFileInfo(path).size() > 0 ? lines : new_file_line + lines, target, &made);
    *created = made ? path : QString();
    return failure;
}

} // namespace

bool ResultWriter::append(const QString& path, const QByteArray& lines,
                          const QByteArray& new_file_line, const RunHeader& header,
                          const QString& journal_path) {
    const QString name = QFileInfo(path).fileName();
    written_.clear();
    for (;;) {
        int failure = appendTo(path, lines, new_file_line, AppendTarget::AnyFile, &created_);
        if (failure == 0) {
            written_ = path;
            return true;
        }
        if (askAgain(
                resultWriteFailedText(QDir::toNativeSeparators(path), systemErrorText(failure)))) {
            continue;
        }
        QStringList refused{QDir::toNativeSeparators(path) + QStringLiteral(" (") +
                            systemErrorText(failure) + u')'};
        for (const FallbackFolder& folder : host_.fallbackFolders()) {
            const QString fallback = fallbackFilePath(folder, name, ::geteuid());
            const bool lead = !header.line.isEmpty() && header.file != fallback;
            failure = appendTo(fallback, lead ? header.line + lines : lines, new_file_line,
                               folder.shared ? AppendTarget::OwnFileHere : AppendTarget::AnyFile,
                               &created_);
            if (failure == 0) {
                written_ = fallback;
                host_.messageBox(resultsSavedElsewhereText(fallback), messageTitle, okBox);
                return true;
            }
            refused << fallback + QStringLiteral(" (") + systemErrorText(failure) + u')';
        }
        if (!askAgain(resultsNowhereText(refused, journal_path))) {
            return false;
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
