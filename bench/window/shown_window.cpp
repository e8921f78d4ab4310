#include "shown_window.h"

#include "app/qt_host.h"
#include "base/version.h"
#include "config/config_writer.h"
#include "content/built_in_content.h"
#include "content/header.h"
#include "timed_application.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace vedalin::bench {

namespace {

// A picture with something on every part of it (a gradient under a grid of
// lines), stored as the content stores its pictures: PNG.
Picture drawnPicture(QSize size, QColor from, QColor to) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(Qt::black, 1));
    constexpr int gridStep = 25;
    for (int x = 0; x < size.width(); x += gridStep) {
        painter.drawLine(x, 0, x, size.height());
    }
    for (int y = 0; y < size.height(); y += gridStep) {
        painter.drawLine(0, y, size.width(), y);
    }
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {png, size.width(), size.height()};
}

TestContent withPictures() {
    TestContent content = *builtInContent();
    const int questions = clampedQuestionCount(headerItem(content, HeaderQuestions));
    const Picture question = drawnPicture(questionPictureSize, Qt::white, Qt::darkCyan);
    const Picture explanation = drawnPicture(explanationPictureSize, Qt::yellow, Qt::darkRed);
    for (const PictureSet set : {PictureSet::Test_GraW, PictureSet::Test_GraO}) {
        QStringList flags = content.flags(set);
        while (flags.size() <= questions) {
            flags << QStringLiteral("0");
        }
        for (int q = 1; q <= questions; ++q) {
            flags[q] = QStringLiteral("1");
            content.setPicture(set, q, set == PictureSet::Test_GraW ? question : explanation);
        }
        content.setFlags(set, flags);
    }
    return content;
}

} // namespace

const TestContent& benchContent() {
    static const TestContent content = withPictures();
    return content;
}

ShownWindow::ShownWindow(Host& host, const QMap<Setting, int>& settings) {
    ConfigSource config;
    config.test_code = QStringLiteral("IN_OHRA");
    config.version = programVersion;
    config.settings = settings;
    folder_.writeConfig(QStringLiteral("IN_OHRA.CFG"), config);
    engine_.emplace(benchContent(), host, folder_.path());
    window_ = std::make_unique<qt::MainWindow>(*engine_, dynamic_cast<qt::QtHost*>(&host));
}

ShownWindow::~ShownWindow() {
    // The window first: it draws the engine.
    window_.reset();
    processPendingEvents();
}

QString ShownWindow::open() {
    window_->load();
    if (engine_->ended()) {
        return QStringLiteral("the program ended at start-up");
    }
    window_->showFilled();
    if (!QTest::qWaitForWindowExposed(window_.get())) {
        return QStringLiteral("the window is not exposed");
    }
    processPendingEvents();
    return {};
}

QString ShownWindow::start() {
    ScreenModel& screen = engine_->screen();
    screen.Text_Dru[NameBox].text = QStringLiteral("Иван Петров Иванов");
    screen.klas[NumberBox].text = QStringLiteral(" 5");
    screen.klas[ClassNameBox].text = QStringLiteral("10а");
    press(StartHelpButton);
    processPendingEvents();
    if (engine_->navigator().question() == 0) {
        return QStringLiteral("the test did not start");
    }
    return {};
}

QString ShownWindow::openAndStart() {
    const QString problem = open();
    return problem.isEmpty() ? start() : problem;
}

void ShownWindow::press(CommandButton button) {
    static_cast<QPushButton*>(window_->widget(engine_->screen().cmdTest[button].name))->click();
}

void ShownWindow::choose(int slot) {
    static_cast<QRadioButton*>(window_->widget(engine_->screen().Otgowor[slot].name))->click();
}

} // namespace vedalin::bench
