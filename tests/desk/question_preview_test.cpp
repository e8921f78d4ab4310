// The student's view in "Тест" is the student's window: the preview of each
// question and the real window (MainWindow over Test_Nach, the same test, at
// the client size the lab screen gives) show the question box, the answers
// with their labels and option buttons and the picture viewer with its
// scroll bars pixel for pixel the same, also when the desk itself is drawn in
// another style.
#include "app/main_window.h"
#include "base/version.h"
#include "built_in_test.h"
#include "content_checks.h"
#include "content_reader.h"
#include "flow/option_order.h"
#include "presentation/controls.h"
#include "scratch_folder.h"
#include "scripted_host.h"
#include "test_section_fixture.h"
#include "widgets/menu_keys.h"
#include "widgets/shell.h"
#include "window/main_form.h"

#include <QDirIterator>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>

using namespace vedalin;
using namespace vedalin::desk;
using namespace vedalin::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// The answer labels "А. Б. В." on both sides.
constexpr int cyrillicLabels = CyrillicCapitalLabel;

// A picture of stripes and a frame: every pixel's place shows.
QImage stripes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int x = 0; x < width; x += 8) {
        painter.fillRect(x, 0, 8, height, QColor((x * 7) % 256, (x * 3) % 256, 200 - x % 200));
    }
    painter.setPen(Qt::red);
    painter.drawRect(0, 0, width - 1, height - 1);
    return image;
}

// The fixture PROBA with a picture larger than the viewer at question 3, a
// question text that wraps, and the labels of a configuration to start from.
class ProbaWithPictures {
public:
    ProbaWithPictures() {
        const QString from = QStringLiteral(VEDALIN_FIXTURES "/pack/PROBA");
        QDir().mkpath(path() + u"/pictures"_s);
        QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            QFile::copy(file, path() + file.mid(from.size()));
        }
        EXPECT_TRUE(stripes(420, 380).save(path() + u"/pictures/q3.png"_s, "PNG"));
        QFile toml(path() + u"/PROBA.toml"_s);
        EXPECT_TRUE(toml.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(toml.readAll());
        toml.close();
        text.replace(u"question_flags = [\"0\", \"1\", \"0\", \"0\", \"0\", \"0\"]"_s,
                     u"question_flags = [\"0\", \"1\", \"0\", \"1\", \"0\", \"0\"]"_s);
        text.replace(u"text = \"Коя планета е най-близо до Слънцето?\""_s,
                     u"text = \"Коя планета е най-близо до Слънцето? Тя обикаля за 88 дни, "
                     u"денят ѝ трае колкото два от годините ѝ, а повърхността ѝ е покрита с "
                     u"кратери като Луната.\"\npicture = \"pictures/q3.png\""_s);
        EXPECT_TRUE(toml.open(QIODevice::WriteOnly | QIODevice::Truncate));
        toml.write(text.toUtf8());
        toml.close();
        QFile config(path() + u"/PROBA.cfg.toml"_s);
        EXPECT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("test_code = \"ПРОБА\"\n[settings]\noption_labels = %1\n")
                         .arg(cyrillicLabels)
                         .toUtf8());
    }
    QString path() const { return dir_.filePath(u"PROBA"_s); }

private:
    QTemporaryDir dir_;
};

// What one side shows of each control the question is read in.
using Shown = QMap<QString, QImage>;

// The application's style for a while, then the one it had.
class AppStyle {
public:
    explicit AppStyle(QStyle* style) : before_(QApplication::style()->name()) {
        QApplication::setStyle(style);
    }
    ~AppStyle() { QApplication::setStyle(QStyleFactory::create(before_)); }

private:
    QString before_;
};

// The student's window over the test, at the client size of the lab
// screen, through question after question by clicks on "напред".
QList<Shown> studentsWindow(const TestContent& content, const QStringList& controls) {
    // The program's own style and fonts, as it prepares them.
    const AppStyle program(qt::styleMarkingMenuKeys(QStyleFactory::create(u"Fusion"_s)));
    qt::prepareStandInFonts();
    ScratchFolder lab;
    ConfigSource config;
    config.test_code = u"ПРОБА"_s;
    config.version = programVersion;
    config.settings = {
        {Setting::GoingBack, 1}, {Setting::MaySkip, 1}, {Setting::OptionLabels, cyrillicLabels}};
    lab.writeConfig(u"ПРОБА.CFG"_s, config);
    ScriptedHost host;
    Test_Nach engine(content, host, lab.path());
    qt::MainWindow window(engine, nullptr);
    window.load();
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.resize(labClientWidth, labClientHeight + window.menuBar()->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(window.centralWidget()->size(), QSize(labClientWidth, labClientHeight));
    registerAndStart(window, engine);
    QList<Shown> shown;
    const int questions = content.itemCount(Family::Otgowori, AnswerKeyList) - 1;
    for (int q = 1; q <= questions; ++q) {
        EXPECT_EQ(engine.navigator().question(), q);
        QCoreApplication::processEvents();
        Shown question;
        for (const QString& name : controls) {
            const QWidget* control = window.widget(name);
            if (control->isVisible()) {
                const QRect at(control->mapTo(window.centralWidget(), QPoint()), control->size());
                question.insert(name, window.centralWidget()->grab(at).toImage());
            }
        }
        shown << question;
        clickAt(onScreen(window.widget(u"cmdTest(%1)"_s.arg(ForwardButton))));
    }
    return shown;
}

// Where two pictures differ, for the failure's message; saved beside each
// other for a look.
QString difference(const QImage& window, const QImage& preview, const QString& name) {
    if (window.size() != preview.size()) {
        return u"%1: %2x%3 in the window, %4x%5 in the preview"_s.arg(name)
            .arg(window.width())
            .arg(window.height())
            .arg(preview.width())
            .arg(preview.height());
    }
    const QImage a = window.convertToFormat(QImage::Format_RGB32);
    const QImage b = preview.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (differing++ == 0) {
                    first = {x, y};
                }
            }
        }
    }
    if (differing == 0) {
        return {};
    }
    const QString base = QDir::tempPath() + u"/vedalin-preview-"_s + name;
    a.save(base + u"-window.png"_s);
    b.save(base + u"-preview.png"_s);
    return u"%1: %2 pixels differ, the first at %3,%4 (%5-*.png)"_s.arg(name)
        .arg(differing)
        .arg(first.x())
        .arg(first.y())
        .arg(base);
}

} // namespace

TEST_F(TestDesk, ThePreviewAndTheStudentsWindowShowEveryQuestionPixelForPixelAlike) {
    const ProbaWithPictures folder;
    const ContentRead read = readContentFolder(folder.path());
    ASSERT_TRUE(read.content) << (read.faults.isEmpty() ? "" : read.faults[0].text.toStdString());
    QStringList controls;
    for (int box = QuestionBox; box <= 3; ++box) {
        controls << u"Text_otg(%1)"_s.arg(box);
    }
    controls << u"Frame1"_s << u"Picture_T"_s;
    // The student's window alone on the screen, where its clicks land.
    this->window.hide();
    const QList<Shown> window = studentsWindow(*read.content, controls);
    this->window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&this->window));
    giveKeyboardBack();
    ASSERT_EQ(window.size(), 5);
    // Question 1 shows its small picture, question 3 its large one, with
    // the bars that pan it.
    EXPECT_TRUE(window[0].contains(u"Picture_T"_s));
    EXPECT_TRUE(window[2].contains(u"Picture_T"_s));
    EXPECT_FALSE(window[1].contains(u"Picture_T"_s));

    // The desk in a style of its own: the preview keeps the window's.
    const AppStyle desk(QStyleFactory::create(u"Windows"_s));
    answerFileDialog(folder.path());
    click(button(u"Отвори папка с тест"_s));
    waitForWork();
    ASSERT_TRUE(page->document());
    QuestionPreview* preview = page->preview();
    for (int q = 1; q <= 5; ++q) {
        SCOPED_TRACE(q);
        clickRow(page->questionList(), q - 1);
        ASSERT_EQ(page->currentQuestion(), q - 1);
        QCoreApplication::processEvents();
        QStringList shown_in_preview;
        for (const auto& [name, at] : preview->questionControls()) {
            if (!controls.contains(name)) {
                continue;
            }
            shown_in_preview << name;
            ASSERT_TRUE(window[q - 1].contains(name)) << name.toStdString() << " not in the window";
            const QString differs = difference(window[q - 1][name], preview->grab(at).toImage(),
                                               u"q%1-%2"_s.arg(q).arg(name));
            EXPECT_TRUE(differs.isEmpty()) << differs.toStdString();
        }
        EXPECT_EQ(shown_in_preview.size(), window[q - 1].size());
    }
}
