#pragma once

#include "app/main_window.h"
#include "built_in_test.h"
#include "content/built_in_content.h"
#include "scratch_folder.h"
#include "scripted_host.h"
#include "type_text.h"
#include "window/main_form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace vedalin::testing {

// The built-in test in the window on the offscreen platform, shown filling
// the screen, with a scripted host. open() loads it: with an empty
// configuration file (every setting 0), or with the given settings.
class WindowFixture : public ::testing::Test {
protected:
    WindowFixture() : content_(*builtInContent()) {}

    void open(std::optional<QMap<Setting, int>> settings = std::nullopt) {
        if (settings) {
            folder_.writeConfig(QStringLiteral("IN_OHRA.CFG"), builtInConfig(*settings));
        } else {
            folder_.write(QStringLiteral("IN_OHRA.CFG"), {});
        }
        engine_.emplace(content_, host_, folder_.path());
        window_ = std::make_unique<qt::MainWindow>(*engine_, nullptr);
        window_->load();
        window_->showFilled();
    }

    // The window at a size of its own instead of filling the screen, as a
    // screen of that size shows it.
    void resizeTo(QSize size) {
        window_->showNormal();
        window_->resize(size);
        QCoreApplication::processEvents();
    }

    template <typename W> W* widget(const QString& name) {
        auto* w = qobject_cast<W*>(window_->widget(name));
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    template <typename W> W* widget(const char* name) { return widget<W>(QLatin1String(name)); }
    QRadioButton* option(int k) {
        return widget<QRadioButton>(QStringLiteral("Otgowor(%1)").arg(k));
    }
    QPlainTextEdit* box(int k) {
        return widget<QPlainTextEdit>(QStringLiteral("Text_otg(%1)").arg(k));
    }
    QString boxText(int k) { return box(k)->toPlainText(); }
    QPushButton* button(int i) { return widget<QPushButton>(QStringLiteral("cmdTest(%1)").arg(i)); }
    Test_Nach& engine() { return *engine_; }

    ScratchFolder folder_;
    TestContent content_;
    ScriptedHost host_;
    std::optional<Test_Nach> engine_;
    std::unique_ptr<qt::MainWindow> window_;
};

} // namespace vedalin::testing
