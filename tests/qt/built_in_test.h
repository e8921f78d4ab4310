#pragma once

#include "app/main_window.h"
#include "base/version.h"
#include "config/config_writer.h"
#include "on_screen.h"
#include "presentation/controls.h"
#include "type_text.h"
#include "window/main_form.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace vedalin::testing {

// The built-in test's configuration with these settings.
inline ConfigSource builtInConfig(QMap<Setting, int> settings) {
    ConfigSource config;
    config.test_code = QStringLiteral("IN_OHRA");
    config.version = programVersion;
    config.settings = std::move(settings);
    return config;
}

// Its configuration file, written by the program's own writer into the
// folder.
inline void writeBuiltInConfig(const QString& folder, QMap<Setting, int> settings) {
    QFile file(QDir(folder).filePath(QStringLiteral("IN_OHRA.CFG")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(writeConfigFile(builtInConfig(std::move(settings))));
}

// Types the student's data into the registration, as a student types it,
// and clicks "Въведи" where it is drawn: the test has started.
inline void registerAndStart(const qt::MainWindow& window, const Test_Nach& engine) {
    const auto list = [&](const char* name) {
        return qobject_cast<QComboBox*>(window.widget(QLatin1String(name)))->lineEdit();
    };
    typeText(window.widget(QStringLiteral("Text_Dru(0)")), QStringLiteral("Петър Иванов Петров"));
    typeText(list("klas(0)"), QStringLiteral("7"));
    typeText(list("klas(1)"), QStringLiteral("10в"));
    clickAt(onScreen(window.widget(QStringLiteral("cmdTest(%1)").arg(StartHelpButton))));
    ASSERT_EQ(engine.navigator().position(), 1);
}

} // namespace vedalin::testing
