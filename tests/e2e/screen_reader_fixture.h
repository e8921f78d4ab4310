#pragma once

#include "screen_reader.h"
#include "x_server.h"

#include <QSize>
#include <gtest/gtest.h>
#include <optional>

namespace vedalin::e2e {

// A test that listens to a program as a screen reader does: an X server of
// its own under openbox, a session bus with the accessibility bus, and the
// reader on them. Skipped where one of them cannot be had. A program started
// with bus_.bridge() in its environment speaks to the reader.
class ScreenReaderFixture : public ::testing::Test {
protected:
    explicit ScreenReaderFixture(QSize screen = QSize(XServer::screenWidth, XServer::screenHeight))
        : x_(screen) {}

    // A test's own SetUp calls this first and goes on only when it neither
    // skipped nor failed.
    void SetUp() override {
        if (!x_.failure().isEmpty()) {
            GTEST_SKIP() << x_.failure().toStdString();
        }
        if (!bus_.failure().isEmpty()) {
            GTEST_SKIP() << bus_.failure().toStdString();
        }
        ASSERT_TRUE(x_.startWindowManager());
        reader_.emplace(bus_.with(x_.environment()));
        if (!reader_->failure().isEmpty()) {
            GTEST_SKIP() << reader_->failure().toStdString();
        }
    }

    bool listening() const { return !IsSkipped() && !HasFatalFailure(); }

    XServer x_;
    AccessibilityBus bus_;
    std::optional<ScreenReader> reader_;
};

} // namespace vedalin::e2e
