#pragma once

// The test folder the packer's tests work on: a copy of
// tests/fixtures/pack/PROBA, its texts changed where a test asks.

#include "tool_run.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <utility>

namespace vedalin::testing {

inline const QString packFixture = QStringLiteral(VEDALIN_FIXTURES "/pack/PROBA");

// A copy of the fixture folder, its content file with texts replaced (each
// must be there exactly once).
class Folder {
public:
    explicit Folder(const QList<std::pair<QString, QString>>& replaced = {}) {
        path_ = dir_.filePath(QStringLiteral("PROBA"));
        QDir().mkpath(path_ + QStringLiteral("/pictures"));
        for (const QString& name :
             QDir(packFixture + QStringLiteral("/pictures")).entryList(QDir::Files)) {
            QFile::copy(packFixture + QStringLiteral("/pictures/") + name,
                        path_ + QStringLiteral("/pictures/") + name);
        }
        QString text = QString::fromUtf8(readFile(packFixture + QStringLiteral("/PROBA.toml")));
        for (const auto& [from, to] : replaced) {
            EXPECT_EQ(text.count(from), 1) << from.toStdString();
            text.replace(from, to);
        }
        writeFile(path_ + QStringLiteral("/PROBA.toml"), text.toUtf8());
    }
    QString path() const { return path_; }
    QString file(const QString& name) const { return path_ + u'/' + name; }
    QString beside(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString path_;
};

} // namespace vedalin::testing
