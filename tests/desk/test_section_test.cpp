// "Тест" as a teacher uses it: a bank or a folder opened by its path typed
// into the dialog, its questions and the ones the import left out listed,
// the check's words beside their questions, a question edited by keys and
// saved through the content library, questions added and removed, the test
// packed, and whatever is not a bank or a picture refused in Bulgarian with
// nothing changed.
#include "content/program_pack.h"
#include "content_reader.h"
#include "test_section_fixture.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <sys/stat.h>

using namespace vedalin;
using namespace vedalin::desk;
using namespace vedalin::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// VEDALIN_FIXTURES must be defined by the build as a string literal, since QStringLiteral takes
// nothing else. The subpaths added to it start with their own slash.
const QString fixtures = QStringLiteral(VEDALIN_FIXTURES);

// A copy of the fixture folder PROBA (five questions of three options, a
// picture to question 1) where a test may change it.
class ProbaCopy {
public:
    ProbaCopy() {
        const QString from = fixtures + u"/pack/PROBA"_s;
        // QFile::copy makes no folders, so the ones the files go into must exist first. This call
        // makes PROBA and pictures at once; another subfolder in the fixture would need its own
        // mkpath here.
        QDir().mkpath(path() + u"/pictures"_s);
        QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            // Cutting off the length of the source folder leaves the rest with its slash:
            // ".../pack/PROBA/pictures/q1.png" gives "/pictures/q1.png", which lands at the same
            // place under the copy.
            QFile::copy(file, path() + file.mid(from.size()));
        }
    }
    QString path() const { return dir_.filePath(u"PROBA"_s); }
    QString file(const QString& name) const { return path() + u'/' + name; }
    // Replaces the whole file: Truncate drops the old bytes even where the new text is shorter. A
    // failed ASSERT leaves this method but not the test that called it.
    void write(const QString& name, const QByteArray& bytes) const {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QString beside(const QString& name) const { return dir_.filePath(name); }
    // Every file of the folder and a hash of its bytes: what a refusal must
    // leave as it was.
    QMap<QString, QByteArray> state() const {
        QMap<QString, QByteArray> files;
        // The walk starts at the temporary folder and not at PROBA, so a file dropped beside the
        // test's folder shows up too. System and Hidden bring in broken links, FIFOs and dot
        // files. The keys are full paths, so two states compare only when they come from the same
        // copy.
        QDirIterator it(dir_.path(), QDir::Files | QDir::System | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = it.next();
            QFile f(name);
            files.insert(name,
                         f.open(QIODevice::ReadOnly | QIODevice::Unbuffered) &&
                                 QFileInfo(name).isFile() && !QFileInfo(name).isSymLink()
                             ? QCryptographicHash::hash(f.read(1 << 20), QCryptographicHash::Sha256)
                             : QByteArray("other"));
        }
        return files;
    }

private:
    // Deletes the folder with all in it when the copy is destroyed, so a test keeps its ProbaCopy
    // for as long as the page works on that path.
    QTemporaryDir dir_;
};

// Reads the messages through the model as they stand now, so the result changes with the question
// chosen, and a test calls it again after each click on a row. One message per line lets
// contains() look for a sentence in any of them.
QString messagesOf(const QTableView* view) {
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        texts << view->model()->index(row, MessageListModel::TextColumn).data().toString();
    }
    return texts.join(u'\n');
}

} // namespace

TEST_F(TestDesk, ABankTypedIntoTheDialogListsItsQuestionsAndTheOnesLeftOut) {
    // Each bank gives the number of questions taken, then the number left out with the line,
    // ordinal and reason of the first of those. A case without a first text skips that one
    // comparison.
    const struct {
        const char* bank;
        int questions;
        QString first_text;
        int left_out;
        int first_line;
        int first_ordinal;
        QString first_reason;
    } cases[] = {
        {"bank.gift", 7, u"Колко е 2 + 2?"_s, 8, 47, 8,
         u"въпрос 8 („Вярно-невярно“) е пропуснат: има 2 отговора, а въпросите на теста са с по 4"_s},
        {"bank.txt", 6, QString(), 3, 36, 6,
         u"въпрос 6 („Кое животно лае?“) е пропуснат: няма ред „ANSWER:“ с верния отговор"_s},
        {"bank.xml", 5, QString(), 9, 95, 3,
         u"въпрос 3 („Светлината“) е пропуснат: има 2 отговора, а въпросите на теста са с по 4"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bank);
        // The test open before is not in any folder: the desk asks first.
        QString asked;
        openTyped(fixtures + u"/import/"_s + QString::fromLatin1(c.bank), [&] {
            // This runs after the path is typed and before Enter, so the box's answer is already
            // waiting when the box comes. With no test open yet no box is expected, and an answer
            // set up then would go on polling for one.
            if (page->document()) {
                answerBox(QMessageBox::Discard, &asked);
            }
        });
        // The loop variable is a reference into the array, so its address tells the first round
        // from the others. In the second and third rounds the question is about the test the round
        // before imported.
        EXPECT_EQ(asked, &c == &cases[0] ? QString() : u"Тестът BANK има незаписани промени."_s);
        ASSERT_TRUE(page->document());
        QTableView* questions = page->questionList();
        ASSERT_EQ(questions->model()->rowCount(), c.questions);
        EXPECT_EQ(cell(questions, 0, QuestionListModel::NumberColumn), u"1"_s);
        if (!c.first_text.isEmpty()) {
            EXPECT_EQ(cell(questions, 0, QuestionListModel::TextColumn), c.first_text);
        }
        QTableView* left_out = page->leftOutList();
        // The row counts are asserted, not just expected, since the cell checks below read row 0
        // and mean nothing on a list of another length.
        ASSERT_EQ(left_out->model()->rowCount(), c.left_out);
        EXPECT_EQ(cell(left_out, 0, LeftOutModel::LineColumn), QString::number(c.first_line));
        EXPECT_EQ(cell(left_out, 0, LeftOutModel::OrdinalColumn), QString::number(c.first_ordinal));
        EXPECT_EQ(cell(left_out, 0, LeftOutModel::ReasonColumn), c.first_reason);
        // The check ran and found nothing wrong in these banks' questions.
        for (int row = 0; row < c.questions; ++row) {
            EXPECT_EQ(cell(questions, row, QuestionListModel::CheckColumn), QString()) << row;
        }
        EXPECT_TRUE(page->statusLabel()->text().endsWith(u": няма грешки."_s))
            << page->statusLabel()->text().toStdString();
        // An imported bank counts as unsaved at once, though nobody edited it; this is what makes
        // the next round's opening ask.
        EXPECT_TRUE(page->hasUnsavedChanges());
    }
}

TEST_F(TestDesk, TheChecksWordsStandBesideTheirQuestions) {
    // A key outside the answers is a fault; the bank's formulas and equal
    // answers are warnings, each at its question.
    ProbaCopy folder;
    QFile toml(folder.file(u"PROBA.toml"_s));
    ASSERT_TRUE(toml.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(toml.readAll());
    toml.close();
    // With three answers the allowed keys are 1 to 3, so 5 is the fault expected at question 3. A
    // replace that finds nothing changes nothing without a word; the expected column below would
    // then fail.
    text.replace(u"key = \"3\""_s, u"key = \"5\""_s);
    text.replace(u"options = [\"Сатурн\", \"Юпитер\", \"Нептун\"]"_s,
                 u"options = [\"Сатурн\", \"Сатурн\", \"Нептун\"]"_s);
    folder.write(u"PROBA.toml"_s, text.toUtf8());

    // A folder has its own button, so openTyped, which clicks the one for banks, does not fit. The
    // order is the same: first the answer set up, then the click, then the wait for the check.
    answerFileDialog(folder.path());
    click(button(u"Отвори папка с тест"_s));
    waitForWork();
    ASSERT_TRUE(page->document());
    QTableView* questions = page->questionList();
    // Rows count from 0 and questions from 1: row 2 is question 3 with the bad key, row 4 is
    // question 5 with the equal answers.
    const QStringList expected = {QString(), QString(), u"1 грешка"_s, QString(),
                                  u"1 предупреждение"_s};
    for (int row = 0; row < expected.size(); ++row) {
        EXPECT_EQ(cell(questions, row, QuestionListModel::CheckColumn), expected[row]) << row;
    }
    // The question chosen by a click: its words under its form.
    clickRow(questions, 2);
    EXPECT_EQ(page->currentQuestion(), 2);
    EXPECT_TRUE(messagesOf(page->messageList())
                    .contains(u"PROBA.toml: въпрос 3: key: „5“ не е сред отговорите от 1 до 3"_s))
        << messagesOf(page->messageList()).toStdString();
    // Question 5 has a warning of its own, so its absence here shows that the list follows the
    // chosen question.
    EXPECT_FALSE(messagesOf(page->messageList()).contains(u"въпрос 5"_s));
    clickRow(questions, 4);
    EXPECT_TRUE(messagesOf(page->messageList())
                    .contains(u"PROBA.toml: въпрос 5: options: внимание: отговори 1 и 2 са "
                              u"еднакви („Сатурн“)"_s))
        << messagesOf(page->messageList()).toStdString();
    // The line on the whole test stays with every question.
    EXPECT_TRUE(messagesOf(page->messageList())
                    .contains(u"тестът ПРОБА (5 въпроса по 3 отговора) има грешки (1)"_s))
        << messagesOf(page->messageList()).toStdString();
}

TEST_F(TestDesk, AQuestionEditedByKeysIsSavedThroughTheContentLibrary) {
    ProbaCopy folder;
    answerFileDialog(folder.path());
    click(button(u"Отвори папка с тест"_s));
    waitForWork();
    ASSERT_TRUE(page->document());
    // A copy, not a reference: the edits below change the page's document, and the expected
    // content is built from how it was before them.
    const ContentFile before = page->document()->content;
    EXPECT_FALSE(page->hasUnsavedChanges());

    // Question 2, by a click on its row; its text typed anew, the third
    // answer marked right by its key, the weight and the explanation typed.
    clickRow(page->questionList(), 1);
    QuestionEditor* editor = page->editor();
    click(editor->textBox());
    // Keys go to whichever widget has the focus, so a wrong focus would send the typing elsewhere;
    // the test stops here instead.
    ASSERT_EQ(keyboard(), editor->textBox());
    // Selecting all first makes the typed text replace the old one instead of being added to it.
    QTest::keyClick(editor->textBox(), Qt::Key_A, Qt::ControlModifier);
    typeText(editor->textBox(), u"Колко са планетите?"_s);
    QTest::sendKeyEvent(QTest::Click, keyboard(), Qt::Key_3, u"3"_s, Qt::AltModifier);
    // The button's key clicks it as a click would, after its press shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->rightButton(2)->isChecked(); }));
    // Qt's key codes for letters are the code points of the capitals, so the Cyrillic letter is
    // cast straight to a key. The small letter goes along as the event's text.
    QTest::sendKeyEvent(QTest::Click, keyboard(), Qt::Key(u'Ж'), u"ж"_s, Qt::AltModifier);
    ASSERT_EQ(keyboard(), editor->weightBox());
    QTest::keyClick(editor->weightBox(), Qt::Key_A, Qt::ControlModifier);
    typeText(editor->weightBox(), u"2.5"_s);
    QTest::sendKeyEvent(QTest::Click, keyboard(), Qt::Key(u'Б'), u"б"_s, Qt::AltModifier);
    ASSERT_EQ(keyboard(), editor->explanationBox());
    QTest::keyClick(editor->explanationBox(), Qt::Key_A, Qt::ControlModifier);
    typeText(editor->explanationBox(), u"Осем."_s);
    // Return starts a second line, and each line becomes its own entry in the saved explanation:
    // two entries are expected below.
    QTest::keyClick(editor->explanationBox(), Qt::Key_Return);
    typeText(editor->explanationBox(), u"Плутон не е планета."_s);

    // The list and the student's view follow at once.
    EXPECT_EQ(cell(page->questionList(), 1, QuestionListModel::TextColumn),
              u"Колко са планетите?"_s);
    // The cast gives null both when no control has that name and when it is not a text box. The
    // view puts the question's number before the text, " 2. " for row 1; the saved text has no
    // number.
    auto* shown = qobject_cast<QPlainTextEdit*>(page->preview()->control(u"Text_otg(0)"_s));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->toPlainText(), u" 2. Колко са планетите?"_s);
    EXPECT_TRUE(page->hasUnsavedChanges());

    // Saved with the window's Ctrl+S: the folder reads back as edited.
    QTest::keyClick(keyboard(), Qt::Key_S, Qt::ControlModifier);
    // Nothing waits between the key and this check: the save has to be finished when the key event
    // returns.
    EXPECT_FALSE(page->hasUnsavedChanges());
    const ContentRead read = readContentFolder(folder.path());
    ASSERT_TRUE(read.content) << (read.faults.isEmpty() ? "" : read.faults[0].text.toStdString());
    ContentFile expected = before;
    expected.questions[1].text = u"Колко са планетите?"_s;
    expected.questions[1].key = u"3"_s;
    expected.questions[1].weight = u"2.5"_s;
    expected.questions[1].explanation = {u"Осем."_s, u"Плутон не е планета."_s};
    // The four edited fields are compared one by one so that a failure names the field. The
    // comparison of the whole file after them catches a change to anything that was not edited.
    const ContentFile::Question& saved = read.file->questions[1];
    EXPECT_EQ(saved.text, expected.questions[1].text);
    EXPECT_EQ(saved.key, expected.questions[1].key);
    EXPECT_EQ(saved.weight, expected.questions[1].weight);
    EXPECT_EQ(saved.explanation, expected.questions[1].explanation);
    EXPECT_TRUE(*read.file == expected);
    // No file beside it left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"PROBA.toml"_s});

    // An edit not saved: closing asks, and "Cancel" keeps the window.
    click(editor->textBox());
    typeText(editor->textBox(), u"!"_s);
    QString asked;
    // Set up before close(), because the box comes up inside that call and the text is read right
    // after it returns.
    answerBox(QMessageBox::Cancel, &asked);
    window.close();
    EXPECT_EQ(asked, u"В раздела „Тест“ има незаписани промени."_s);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(TestDesk, ABanksTestIsSavedAsANewFolderAndPacked) {
    openTyped(fixtures + u"/import/bank.gift"_s);
    ASSERT_TRUE(page->document());
    QTemporaryDir out;
    // Only the name is chosen here; the folder does not exist yet, and saving has to create it
    // inside the temporary one.
    const QString folder = out.filePath(u"Математика"_s);
    answerFileDialog(folder);
    click(button(u"Запиши теста в нова папка"_s));
    EXPECT_FALSE(page->hasUnsavedChanges());
    const ContentRead read = readContentFolder(folder);
    ASSERT_TRUE(read.content);
    EXPECT_TRUE(*read.file == page->document()->content);
    // The picture of question 6 and the configuration to start from went
    // with it.
    EXPECT_TRUE(QFile::exists(folder + u"/pictures/q6.gif"_s));
    EXPECT_TRUE(QFile::exists(folder + u"/BANK.cfg.toml"_s));
    // The question chosen stays chosen and is edited in its new place.
    click(page->editor()->textBox());
    QTest::keyClick(keyboard(), Qt::Key_A, Qt::ControlModifier);
    typeText(keyboard(), u"Колко е 3 + 3?"_s);
    EXPECT_EQ(cell(page->questionList(), 0, QuestionListModel::TextColumn), u"Колко е 3 + 3?"_s);
    QTest::keyClick(keyboard(), Qt::Key_S, Qt::ControlModifier);
    // The second save asks for no folder: after the first one the test belongs to the new folder,
    // and Ctrl+S writes there.
    EXPECT_EQ(readContentFolder(folder).file->questions[0].text, u"Колко е 3 + 3?"_s);

    const QString program = out.filePath(u"math-program"_s);
    answerFileDialog(program);
    click(button(u"Пакетирай теста в програма"_s));
    // Packing goes on after the dialog has closed, unlike the save above, so the status and the
    // file are looked at only once the page is no longer busy.
    waitForWork();
    EXPECT_TRUE(page->statusLabel()->text().startsWith(u"Програмата е записана"_s))
        << page->statusLabel()->text().toStdString();
    const PackReading packed = readProgramPack(program);
    ASSERT_EQ(packed.state, PackReading::State::Packed);
    // The text typed after the first save is expected, not the bank's "2 + 2", which shows that
    // the program is packed from the edited test.
    EXPECT_EQ(packed.content->item(Family::Text_wyp, 1, 1), u"Колко е 3 + 3?"_s);
    EXPECT_TRUE(QFileInfo(program).isExecutable());
}

TEST_F(TestDesk, QuestionsAddedAndRemovedKeepTheirPicturesAndFlags) {
    ProbaCopy folder;
    answerFileDialog(folder.path());
    click(button(u"Отвори папка с тест"_s));
    waitForWork();
    ASSERT_TRUE(page->document());

    // A question after the first (which has the picture), by its key.
    clickRow(page->questionList(), 0);
    QTest::keyClick(keyboard(), Qt::Key_N, Qt::ControlModifier);
    // Five questions become six, and the new one goes right after the chosen row 0, so it is row 1
    // and already current with the keyboard in its text box.
    EXPECT_EQ(page->questionList()->model()->rowCount(), 6);
    EXPECT_EQ(page->currentQuestion(), 1);
    EXPECT_EQ(keyboard(), page->editor()->textBox());
    typeText(page->editor()->textBox(), u"Нов въпрос?"_s);
    for (int slot = 0; slot < 3; ++slot) {
        typeText(page->editor()->optionBox(slot), u"отговор %1"_s.arg(slot + 1));
    }
    // The first question goes, after the question asked is answered "Да".
    clickRow(page->questionList(), 0);
    answerBox(QMessageBox::Yes);
    QTest::keyClick(keyboard(), Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(page->questionList()->model()->rowCount(), 5);

    QTest::keyClick(keyboard(), Qt::Key_S, Qt::ControlModifier);
    const ContentRead read = readContentFolder(folder.path());
    ASSERT_TRUE(read.content) << (read.faults.isEmpty() ? "" : read.faults[0].text.toStdString());
    const ContentFile& file = *read.file;
    EXPECT_EQ(file.header.questions, u"5"_s);
    ASSERT_EQ(file.questions.size(), 5);
    EXPECT_EQ(file.questions[0].text, u"Нов въпрос?"_s);
    EXPECT_EQ(file.questions[0].options,
              (QStringList{u"отговор 1"_s, u"отговор 2"_s, u"отговор 3"_s}));
    // This was question 2, moved to 3 when the new one came in before it, and back to 2 when the
    // first was removed.
    EXPECT_EQ(file.questions[1].text, u"Колко планети има Слънчевата система?"_s);
    // The explanation picture stayed with its question, now the second.
    EXPECT_EQ(file.pictures.question_flags,
              (QStringList{u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
    EXPECT_EQ(file.pictures.explanation_flags,
              (QStringList{u"0"_s, u"0"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s}));
}

TEST_F(TestDesk, WhatIsNotABankIsRefusedInBulgarianAndTheTestOpenStays) {
    ProbaCopy folder;
    answerFileDialog(folder.path());
    click(button(u"Отвори папка с тест"_s));
    waitForWork();
    ASSERT_TRUE(page->document());
    // A copy by value, so that the comparison after each refusal is with the test as first opened
    // and not with itself.
    const TestDocument open = *page->document();
    const QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    static constexpr char garbage[] = "\x00\x01PK\x03\x04 not a bank";
    // The bytes begin with a zero, where a plain C string would end, so the length is given; the 1
    // taken off is the literal's closing zero.
    write("garbage.xml", QByteArray(garbage, sizeof garbage - 1));
    write("empty.gift", {});
    QFile::link(fixtures + u"/import/bank.gift"_s, path("link.gift"));
    ::mkfifo(QFile::encodeName(path("fifo.gift")).constData(), 0600);
    {
        QFile huge(path("huge.xml"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // One MiB over the limit of 64 named in the message. Resizing sets the length without
        // writing 65 MiB from memory.
        ASSERT_TRUE(huge.resize(65 * 1024 * 1024));
    }
    QDir().mkpath(path("no-test"));
    QDir().mkpath(path("bad-toml"));
    write("bad-toml/T.toml", "[header\ntitle = 1");
    const struct {
        const char* file;
        QString said;
        // Chooses the button: true opens the path as a folder, while the default sends it through
        // the dialog for banks, as with T.toml, which is named there as a file.
        bool folder = false;
    } cases[] = {
        {"garbage.xml", u"garbage.xml не е въпросник във вид Moodle XML"_s},
        {"empty.gift",
         u"empty.gift: програмата може да зададе 0 от въпросите във файла, а един тест има "
         u"поне 5."_s},
        {"link.gift", u"link.gift е символна връзка и не се отваря."_s},
        {"fifo.gift",
         u"fifo.gift не е обикновен файл (папка, устройство или FIFO) и не се чете."_s},
        {"huge.xml", u"huge.xml е по-голям от 64 MiB и не се чете."_s},
        {"no-test", u"в папката няма файл .toml със съдържанието на тест"_s, true},
        {"bad-toml/T.toml", u"T.toml:1: грешка в записа на TOML"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QString said;
        answerFileDialog(path(c.file), [&] { answerBox(QMessageBox::Ok, &said); });
        click(button(c.folder ? u"Отвори папка с тест"_s : u"Отвори въпросник или тест"_s));
        waitForWork();
        // The page may stop being busy before the box has been read, so the test waits for the
        // text itself as well.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }, workTimeoutMs));
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
        // What was open stays open, as it was.
        ASSERT_TRUE(page->document());
        EXPECT_TRUE(*page->document() == open);
    }
}

TEST_F(TestDesk, APictureThatIsNotOneOrTooLargeIsRefusedAndNothingChanges) {
    ProbaCopy folder;
    answerFileDialog(folder.path());
    click(button(u"Отвори папка с тест"_s));
    waitForWork();
    ASSERT_TRUE(page->document());
    const QMap<QString, QByteArray> on_disk = folder.state();
    const QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    {
        QFile text(path("text.png"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("Това не е картинка.");
    }
    {
        QFile cut(path("cut.png"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        // The length is given because of the zero bytes: 8 of PNG signature, 4 of chunk length and
        // 4 for IHDR make 16. The file starts as a PNG and ends before the header's data, so it
        // can be recognised but not decoded.
        cut.write(QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR", 16));
    }
    // A sound PNG, small in bytes, so that its width alone is the ground for refusing it.
    QImage wide(3000, 20, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    ASSERT_TRUE(wide.save(path("wide.png"), "PNG"));
    {
        QFile huge(path("huge.png"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // The signature makes the file start as a PNG, and 17 MiB is one over the limit in the
        // message, so size is what it is refused for.
        huge.write("\x89PNG\r\n\x1a\n");
        ASSERT_TRUE(huge.resize(17 * 1024 * 1024));
    }
    // The target is a real picture of the fixture; the refusal must come from the link and not
    // from what it leads to.
    QFile::link(fixtures + u"/pack/PROBA/pictures/q1.png"_s, path("link.png"));
    const struct {
        const char* file;
        QString said;
    } cases[] = {
        {"text.png", u"text.png не е картинка GIF, PNG или JPEG."_s},
        {"cut.png", u"cut.png не може да бъде разчетена като картинка."_s},
        {"wide.png", u"wide.png е 3000 × 20 точки: плъзгачите на полето за картинки не стигат "
                     u"краищата ѝ. Намалете я."_s},
        {"huge.png", u"huge.png е по-голям от 16 MiB и не се чете."_s},
        {"link.png", u"link.png е символна връзка и не се чете."_s},
    };
    clickRow(page->questionList(), 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QString said;
        answerFileDialog(path(c.file), [&] { answerBox(QMessageBox::Ok, &said); });
        click(page->editor()->choosePictureButton());
        // No wait is needed here: the choice of a picture is settled, box included, before the
        // click returns. The whole text is compared, where the banks' test looks for a part of it.
        EXPECT_EQ(said, c.said);
        EXPECT_FALSE(page->hasUnsavedChanges());
        EXPECT_TRUE(page->document()->content.questions[2].picture.isEmpty());
    }
    EXPECT_EQ(folder.state(), on_disk);

    // A picture that is one goes to the question and its view.
    QImage good(200, 120, QImage::Format_RGB32);
    good.fill(Qt::darkGreen);
    ASSERT_TRUE(good.save(path("good.png"), "PNG"));
    answerFileDialog(path("good.png"));
    click(page->editor()->choosePictureButton());
    // The picture is named after its question, row 2 being question 3, and not after the file
    // chosen.
    EXPECT_EQ(page->document()->content.questions[2].picture, u"pictures/q3.png"_s);
    EXPECT_TRUE(page->preview()->control(u"Picture_T"_s)->isVisible());
    EXPECT_TRUE(page->hasUnsavedChanges());
    // The picture is so far only in the open test; the folder stays as it was until a save.
    EXPECT_EQ(folder.state(), on_disk);
}

TEST_F(TestDesk, EveryKeyOfEachSectionIsItsOwn) {
    // Alt and a letter: a section's buttons and labels, the window's tabs
    // and menus, none taken twice while the section is in front (a key taken
    // twice only moves between the two, and which comes first depends on
    // when each was made).
    for (const std::unique_ptr<DeskSection>& shown : window.sections()) {
        SCOPED_TRACE(plainTitle(shown->title()).toStdString());
        ASSERT_TRUE(window.showSection(shown->title()));
        QCoreApplication::processEvents();
        QStringList taken;
        const auto key = [&](const QString& text) {
            const qsizetype at = text.indexOf(u'&');
            // A single & marks the next letter as the key, while && is a drawn ampersand and gives
            // none. "&File" is noted as "f (&File)": small, so that case hides no clash, and with
            // its text for the failure message.
            if (at >= 0 && at + 1 < text.size() && text[at + 1] != u'&') {
                taken << text.mid(at + 1, 1).toLower() + u" ("_s + text + u")"_s;
            }
        };
        // Hides the fixture's member of the same name: from here on it is the widget of whichever
        // section is in front.
        QWidget* page = shown->widget();
        for (const QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
            if (b->isVisible()) {
                key(b->text());
            }
        }
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            // A label's key works by moving the focus to its buddy, so a label without one takes
            // no letter.
            if (label->isVisible() && label->buddy() != nullptr) {
                key(label->text());
            }
        }
        for (const QTabBar* tabs : window.findChildren<QTabBar*>()) {
            for (int i = 0; tabs->isVisible() && i < tabs->count(); ++i) {
                key(tabs->tabText(i));
            }
        }
        for (const QAction* menu : window.menuBar()->actions()) {
            key(menu->text());
        }
        QStringList letters;
        for (const QString& t : taken) {
            letters << t.left(1);
        }
        QStringList twice;
        for (const QString& t : taken) {
            // Both holders of a letter are reported: "f (&File)" and "f (&Find)" give f a count of
            // 2, and each is added.
            if (letters.count(t.left(1)) > 1) {
                twice << t;
            }
        }
        EXPECT_TRUE(twice.isEmpty()) << twice.join(u", "_s).toStdString();
        // Without a lower bound the check would also pass when no keys were found at all.
        EXPECT_GE(taken.size(), 8);
    }
}
