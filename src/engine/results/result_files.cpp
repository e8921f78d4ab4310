#include "results/result_files.h"

#include "app/test_nach.h"
#include "config/message_catalogue.h"
#include "platform/windows1251.h"
#include "scoring/scoring.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vedalin {

QString resultFileSuffix(int name_number, int format) {
    const QString number = name_number >= 0 ? QStringLiteral("0") + QString::number(name_number)
                                            : QStringLiteral("-") + QString::number(-name_number);
    const bool comma_separated = format == 1 || format == 2;
    return number + (comma_separated ? QStringLiteral(".CSV") : QStringLiteral(".TXT"));
}

QChar resultSeparator(int format) {
    return format == 1 || format == 2 ? u',' : u'\t';
}

QString Replace_Commas(const QString& text) {
    QString cleaned = text;
    for (QChar& c : cleaned) {
        if (c == u',' || c == u'\t' || c == u'\r' || c == u'\n') {
            c = u' ';
        }
    }
    return cleaned;
}

QString registrationField(const QString& text) {
    if (!text.isEmpty() && QStringLiteral("=+-@").contains(text[0])) {
        return u'\'' + text;
    }
    return text;
}

QByteArray resultLine(const QStringList& fields, QChar separator) {
    return toWindows1251Lossy(fields.join(separator)) + "\r\n";
}

namespace {

// The last byte of a file, read on its own so that a file the student may
// append to but not read still takes the lines.
char lastByte(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0 || !file.seek(file.size() - 1)) {
        return '\n';
    }
    const QByteArray last = file.read(1);
    return last.isEmpty() ? '\n' : last[0];
}

// A new file's name reaches the disk with its folder.
void syncFolder(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool appendToFile(const QString& path, const QByteArray& bytes, QString* error) {
    const bool existed = QFileInfo::exists(path);
    QByteArray out = bytes;
    const char last = existed ? lastByte(path) : '\n';
    if (last == '\r') {
        out.prepend("\n");
    } else if (last != '\n') {
        out.prepend("\r\n");
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    const qint64 size_before = file.size();
    const bool written = file.write(out) == out.size();
    if (!written || ::fsync(file.handle()) != 0) {
        *error = written ? QString::fromLocal8Bit(strerror(errno)) : file.errorString();
        // Whatever part got in is taken out again, so a retry or the fallback
        // file does not leave the same lines twice.
        file.resize(size_before);
        return false;
    }
    file.close();
    if (!existed) {
        syncFolder(path);
    }
    return true;
}

void Test_Nach::Prepare_Result_File() {
    state_.result_path = testFilePath(resultFileSuffix(state_.settings[32], state_.settings[36]));
    if (state_.drive_type != 2 || state_.settings[11] != 0 ||
        ReportFileStatus(state_.result_path) != 0) {
        return;
    }
    QFile file(state_.result_path);
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    while (!file.remove()) {
        // The old run stays in the file: the new lines are appended after it
        // and the teacher is told, so nothing is lost.
        if (!askRetry(QStringLiteral("Предишният файл с резултати не може да бъде изтрит:"),
                      state_.result_path, file.errorString())) {
            return;
        }
    }
}

bool Test_Nach::askRetry(const QString& what, const QString& path, const QString& reason) {
    const QString text = what + QStringLiteral("\r\n") + QDir::toNativeSeparators(path) +
                         QStringLiteral("\r\n") + reason + QStringLiteral("\r\n") +
                         QStringLiteral("Да опитам ли отново?");
    // Yes and No, stop icon, Yes the default.
    return host_.messageBox(text, messageTitle, 4 + 16) == MessageButton::Yes;
}

void Test_Nach::appendResultLines(const QByteArray& lines) {
    QString reason;
    while (!appendToFile(state_.result_path, lines, &reason)) {
        if (askRetry(QStringLiteral("Резултатите не могат да бъдат записани във файла"),
                     state_.result_path, reason)) {
            continue;
        }
        const QString fallback =
            QDir(host_.fallbackFolder()).filePath(QFileInfo(state_.result_path).fileName());
        QString fallback_reason;
        if (appendToFile(fallback, lines, &fallback_reason)) {
            host_.messageBox(QStringLiteral("Резултатите са записани във файла") +
                                 QStringLiteral("\r\n") + QDir::toNativeSeparators(fallback),
                             messageTitle, 0);
        } else {
            host_.messageBox(
                QStringLiteral("Резултатите не могат да бъдат записани нито във") +
                    QStringLiteral("\r\n") + QDir::toNativeSeparators(state_.result_path) +
                    QStringLiteral(" (") + reason + QStringLiteral("),") +
                    QStringLiteral("\r\nнито във\r\n") + QDir::toNativeSeparators(fallback) +
                    QStringLiteral(" (") + fallback_reason + QStringLiteral(")."),
                messageTitle, 16);
        }
        return;
    }
}

QStringList Test_Nach::registrationFields() const {
    return {state_.test_code, registrationField(screen_.klas[1].items.value(0)),
            registrationField(screen_.klas[0].items.value(0)),
            registrationField(screen_.Text_Dru[0].text)};
}

void Test_Nach::Write_Result_Header() {
    if (state_.settings[36] <= 0) {
        return;
    }
    Prepare_Result_File();
    const QChar separator = resultSeparator(state_.settings[36]);
    Control& name = screen_.Text_Dru[0];
    name.text = Replace_Commas(name.text);
    for (Control& combo : screen_.klas) {
        combo.text = Replace_Commas(combo.text);
        if (!combo.items.isEmpty()) {
            combo.items[0] = Replace_Commas(combo.items[0]);
        }
    }
    const QDateTime now = host_.now();
    QStringList fields = registrationFields();
    fields << QStringLiteral(" Дата ") << now.toString(QStringLiteral("MM-dd-yyyy"))
           << QStringLiteral(" Час ") << now.toString(QStringLiteral("HH:mm:ss"))
           << QStringLiteral(" Вид пермутация ") << state_.option_order
           << QStringLiteral(" Допълнителни ");
    appendResultLines(resultLine(fields, separator));
}

void Test_Nach::Write_Results() {
    // The run has begun once a question has been shown.
    if (state_.nav.max_position < 1 || state_.settings[36] < 1) {
        return;
    }
    Prepare_Result_File();
    const QChar separator = resultSeparator(state_.settings[36]);
    Evaluate();
    screen_.Text_Dru[2].text = numberText(state_.nav.percent) + u'%';
    Show_Grade();

    QByteArray lines = resultLine(
        {QStringLiteral("% успеваемост: "), screen_.Text_Dru[2].text,
         QStringLiteral("Словесна оценка "), screen_.Text_Dru[3].text, QStringLiteral(" Въпрос "),
         QStringLiteral(" Отговор "), QStringLiteral(" Валидност "), QStringLiteral("Тежест "),
         QStringLiteral(" Секунди "), QStringLiteral("Опити"), QStringLiteral(" указания")},
        separator);
    const QStringList who = registrationFields();
    for (int g = 1; g <= state_.question_count; ++g) {
        state_.nav.question = int16_t(g);
        Advance_Result_Bar();
        const int given = state_.given_answer[g];
        if (given < 0) {
            continue;
        }
        const int answer = given > 0 ? state_.option_order.mid(given - 1, 1).toInt() : 0;
        const int validity = given == 0 ? 0 : (given == state_.correct_answer[g] ? 1 : -1);
        const double key = strictNumber(content_.item(Family::Otgowori, 0, g)).value_or(0);
        const double weight = strictNumber(content_.item(Family::Otgowori, 1, g)).value_or(0);
        QStringList fields = who;
        fields << numberText(g) << numberText(answer)
               << numberText(validity) + u'_' + numberText(key) << numberText(weight)
               << numberText(state_.question_time[g]) << numberText(state_.attempts[g])
               << u'_' + state_.help_flags[g];
        lines += resultLine(fields, separator);
    }
    appendResultLines(lines);
}

} // namespace vedalin
