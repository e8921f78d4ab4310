#pragma once

// Reading the teacher's report as its tests do: the lab's archive, the
// tables and sections of the page, its SVGs and elements, and the page in a
// headless browser.

#include "tool.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace vedalin::testing {

// An archive with the lab's files, in a folder of its own.
class LabArchive {
public:
    LabArchive() {
        const ToolResult imported = runTool({QStringLiteral("import"), QStringLiteral("--db"), db(),
                                             fixturePath(QStringLiteral("lab"))});
        EXPECT_EQ(imported.code, 3) << imported.err.toStdString();
    }
    QString db() const { return dir.filePath(QStringLiteral("archive.sqlite")); }
    QString out() const { return dir.filePath(QStringLiteral("report")); }

    QTemporaryDir dir;
};

inline QString cellText(QString html) {
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return html.trimmed();
}

// The cells of every row of the table of the given class.
inline QList<QStringList> tableRows(const QString& page, const QString& table_class) {
    const qsizetype start = page.indexOf(QStringLiteral("<table class=\"%1\">").arg(table_class));
    const qsizetype end = page.indexOf(QStringLiteral("</table>"), start);
    EXPECT_GE(start, 0) << table_class.toStdString();
    const QString table = page.mid(start, end - start);
    QList<QStringList> rows;
    static const QRegularExpression row(QStringLiteral("<tr([^>]*)>(.*?)</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"));
    for (auto r = row.globalMatch(table); r.hasNext();) {
        const QRegularExpressionMatch m = r.next();
        QStringList cells;
        for (auto c = cell.globalMatch(m.captured(2)); c.hasNext();) {
            cells << cellText(c.next().captured(1));
        }
        if (!cells.isEmpty()) {
            cells.prepend(m.captured(1).trimmed()); // the row's attributes
            rows << cells;
        }
    }
    return rows;
}

// The names of the header cells of the first row of the table of the class.
inline QStringList tableHeads(const QString& page, const QString& table_class) {
    const qsizetype start = page.indexOf(QStringLiteral("<table class=\"%1\">").arg(table_class));
    const QString row = page.mid(start, page.indexOf(QStringLiteral("</tr>"), start) - start);
    QStringList heads;
    static const QRegularExpression head(QStringLiteral("<th>(.*?)</th>"));
    for (auto h = head.globalMatch(row); h.hasNext();) {
        heads << cellText(h.next().captured(1));
    }
    return heads;
}

// The page's part of one test: from its heading to the next.
inline QString testSection(const QString& page, const QString& code) {
    const qsizetype start = page.indexOf(QStringLiteral("<h2>Тест %1</h2>").arg(code));
    EXPECT_GE(start, 0) << code.toStdString();
    const qsizetype end = page.indexOf(QStringLiteral("<h2>"), start + 1);
    return page.mid(start, end < 0 ? -1 : end - start);
}

// Whether the bytes are well-formed XML; the texts of the elements of that
// name go into texts.
inline QString xmlProblem(const QByteArray& xml, const QString& element = QString(),
                          QStringList* texts = nullptr) {
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (texts && reader.isStartElement() && reader.name() == element) {
            *texts << reader.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    return reader.hasError() ? reader.errorString() : QString();
}

// Each SVG the page holds.
inline QStringList inlineSvgs(const QString& page) {
    QStringList svgs;
    static const QRegularExpression svg(QStringLiteral("<svg.*?</svg>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    for (auto m = svg.globalMatch(page); m.hasNext();) {
        svgs << m.next().captured(0);
    }
    return svgs;
}

// The names of the elements in an HTML page.
inline QSet<QString> elementNames(const QString& page) {
    QSet<QString> names;
    static const QRegularExpression tag(QStringLiteral("<\\s*/?\\s*([A-Za-z][A-Za-z0-9:-]*)"));
    for (auto m = tag.globalMatch(page); m.hasNext();) {
        names.insert(m.next().captured(1).toLower());
    }
    return names;
}

// Headless chromium on a page: its standard output (with --dump-dom, the
// page as the browser built it). Empty when chromium is not installed.
inline QString browse(const QString& page, const QStringList& what) {
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty()) {
        return QString();
    }
    QTemporaryDir profile;
    QStringList args{QStringLiteral("--headless"),
                     QStringLiteral("--disable-gpu"),
                     QStringLiteral("--no-first-run"),
                     QStringLiteral("--disable-background-networking"),
                     QStringLiteral("--disable-component-update"),
                     QStringLiteral("--disable-sync"),
                     QStringLiteral("--user-data-dir=") + profile.path(),
                     QStringLiteral("--window-size=1280,1600")};
    if (geteuid() == 0) {
        args << QStringLiteral("--no-sandbox");
    }
    QProcess browser;
    browser.start(chromium, args + what + QStringList{QUrl::fromLocalFile(page).toString()});
    EXPECT_TRUE(browser.waitForFinished(60000));
    return QString::fromUtf8(browser.readAllStandardOutput());
}

inline bool haveChromium() {
    return !QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty();
}

// A figure as the report writes it ("59,3 %", "± 16,8", "0,69 (по 29)"):
// the number, or none for "—".
inline std::optional<double> shownNumber(const QString& cell) {
    static const QRegularExpression number(QStringLiteral("^(?:± )?(-?\\d+(?:,\\d+)?)"));
    const QRegularExpressionMatch m = number.match(cell);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    return m.captured(1).replace(u',', u'.').toDouble();
}

} // namespace vedalin::testing
