#pragma once

#include "app/main_window.h"
#include "app/qt_host.h"
#include "built_in_test.h"
#include "content/built_in_content.h"
#include "on_screen.h"
#include "window/main_form.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace vedalin::testing {

// The built-in test in the window with the production host, as the program
// runs it: its real timers tick in the event loop, its boxes are real
// (tests here give no input that opens one). The test folder lies beside
// the test program, on the build's disk, where the host's storage check
// finds a fixed disk. content_ may be changed before open().
class ProductionWindow : public ::testing::Test {
protected:
    ProductionWindow()
        : content_(*builtInContent()),
          folder_(QCoreApplication::applicationDirPath() + QStringLiteral("/lab-XXXXXX")) {}
    ~ProductionWindow() override {
        // The window's timers go with it.
        window_.reset();
        QCoreApplication::processEvents();
    }

    void open(const QMap<Setting, int>& settings) {
        ASSERT_TRUE(folder_.isValid());
        // No input here opens a box: one that opens anyway fails the test
        // and is closed, rather than waiting for an answer for ever.
        box_watch_.setInterval(100);
        QObject::connect(&box_watch_, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "a box opened: " << box->text().toStdString();
                box->reject();
            }
        });
        box_watch_.start();
        ASSERT_NO_FATAL_FAILURE(writeBuiltInConfig(folder_.path(), settings));
        engine_.emplace(content_, host_, folder_.path());
        window_ = makeWindow();
        window_->load();
        ASSERT_FALSE(engine_->ended());
        window_->showFilled();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    // The program's window over the engine; a fixture may watch it.
    virtual std::unique_ptr<qt::MainWindow> makeWindow() {
        return std::make_unique<qt::MainWindow>(*engine_, &host_);
    }

    // The window at a size of its own instead of filling the screen.
    void resizeTo(QSize size) {
        window_->showNormal();
        window_->resize(size);
        QCoreApplication::processEvents();
    }

    void registerAndStart() { testing::registerAndStart(*window_, *engine_); }

    // A click in the middle of a control, on whatever is there.
    void clickOn(QWidget* control) { clickAt(onScreen(control)); }
    QWidget* button(int i) const { return window_->widget(QStringLiteral("cmdTest(%1)").arg(i)); }
    QWidget* option(int k) const { return window_->widget(QStringLiteral("Otgowor(%1)").arg(k)); }
    QWidget* widget(const QString& name) const { return window_->widget(name); }
    Test_Nach& engine() { return *engine_; }

    // A picture of one colour, stored as the content stores its pictures.
    static Picture plainPicture(QSize size, QColor colour) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return {png, size.width(), size.height()};
    }
    // Gives question q an explanation picture.
    void explanationPicture(int q, const Picture& picture) {
        QStringList flags = content_.flags(PictureSet::Test_GraO);
        while (flags.size() <= q) {
            flags << QStringLiteral("0");
        }
        flags[q] = QStringLiteral("1");
        content_.setFlags(PictureSet::Test_GraO, flags);
        content_.setPicture(PictureSet::Test_GraO, q, picture);
    }

    TestContent content_;
    QTemporaryDir folder_;
    qt::QtHost host_;
    std::optional<Test_Nach> engine_;
    std::unique_ptr<qt::MainWindow> window_;
    QTimer box_watch_;
};

} // namespace vedalin::testing
