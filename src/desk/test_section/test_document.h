#pragma once

#include "content_file.h"
#include "picture_kind.h"
#include "tool_outcome.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>

namespace vedalin::desk {

// A question of the bank that the test leaves out, and why, as the import
// says it.
struct LeftOutQuestion {
    int line = 0;    // where it begins in the bank; 0 when the bank gives none
    int ordinal = 0; // its number in the bank
    QString reason;  // the import's line, without the file and line in front
};

// The test the teacher prepares in "Тест": the content file being edited,
// the files it names that the desk holds (its pictures, the configuration a
// bank's import starts from), and the folder it lives in. Questions are
// counted from 0 here; the content file and the window count from 1.
class TestDocument {
public:
    ContentFile content;
    // The test folder on disk; empty until the test is saved.
    QString folder;
    // The content file's name in it.
    QString toml_name;
    // What it was opened from: a question bank, or the folder's content file.
    QString source;
    // The files the desk holds, by their path in the folder.
    QMap<QString, QByteArray> files;
    // Those of them the folder does not have yet.
    QSet<QString> unwritten;

    int questionCount() const { return int(content.questions.size()); }
    // The header's option count, within what a question can have.
    int optionCount() const;
    QString code() const { return content.header.code; }
    // The answer labels of the configuration the test carries to start
    // from (its *.cfg.toml), as the window would show them; the first style
    // (none) without one.
    int labelStyle() const;

    // A new question at index at: as many empty options as the test has, the
    // first right, weight 1, no picture. A header that asks every question
    // asks it too.
    void addQuestion(int at);
    void removeQuestion(int index);

    // The question's picture: the bytes the desk holds for it, empty when it
    // has none or the desk could not read it.
    QByteArray pictureBytes(int index) const;
    bool pictureFlag(int index) const;
    // A picture the teacher chose, held under a name of its own in
    // pictures/ (never one the folder has for another picture), its flag up.
    void setPicture(int index, const QByteArray& bytes, PictureKind kind);
    void removePicture(int index);

    bool operator==(const TestDocument&) const = default;
};

struct OpenedTest {
    std::optional<TestDocument> document;
    QList<LeftOutQuestion> left_out;
    // What opening says beside the questions: the reader's faults in a
    // folder, a bank's note on its encoding or its format.
    QList<tool::Message> messages;
    // Why nothing could be opened, in Bulgarian.
    QString error;
};

// Opens a question bank (Moodle XML, GIFT, Aiken) as the test its import
// makes, or a test folder (or its content file) as it is, faults and all.
// Every file is read as hostile: regular files only, no link, within a
// size. Runs on any thread.
OpenedTest openTest(const QString& path);

// The whole folder of the document written at a new path (which must not
// exist, or be empty): the content file and every file held. For checking
// and packing what is on the screen, saved or not.
bool writeTestFolder(const TestDocument& document, const QString& path, QString* error);

// Saves the document: at a new folder when one is given (written beside it
// and renamed into place), else into its own folder, each file the folder
// lacks first, then the content file, each written new and renamed over the
// old one. A failure leaves no file half written; false, and why.
bool saveTest(TestDocument& document, const QString& new_folder, QString* error);

} // namespace vedalin::desk
