#pragma once

#include "base/version.h"
#include "config/config_writer.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vedalin::testing {

// A scratch test folder for one test, removed with it: the program run by the
// test keeps its files there, as in the folder it is installed in.
class ScratchFolder {
public:
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

    void write(const QString& name, const QByteArray& bytes) const {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray read(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool exists(const QString& name) const { return QFile::exists(file(name)); }
    void setModified(const QString& name, const QDateTime& time) const {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
    }

    // A configuration file made by the program's own writer.
    void writeConfig(const QString& name, const ConfigSource& source) const {
        write(name, writeConfigFile(source));
    }

private:
    QTemporaryDir dir_;
};

// A configuration for test code ABC with the given settings.
inline ConfigSource abcConfig(QMap<Setting, int> settings = {}) {
    ConfigSource s;
    s.test_code = QStringLiteral("ABC");
    s.version = programVersion;
    s.settings = std::move(settings);
    return s;
}

} // namespace vedalin::testing
