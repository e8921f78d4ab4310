#pragma once

#include "bank.h"
#include "content_file.h"
#include "tool_outcome.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace vedalin {

// What the teacher says on the command line; empty or 0 takes it from the bank.
struct ImportChoices {
    QString code;
    QString title;
    QString subject;
    QString author;
    int options = 0;   // options a question; 0: the count most questions have
    int questions = 0; // at most this many questions; 0: as many as a test holds
};

// A test folder as the content compiler reads it:
//   CODE.toml          the content: header, lists, picture flags, a table a question
//   CODE.cfg.toml      a configuration to start from (vedalin-cfg write)
//   pictures/qN.EXT    the picture of question N (EXT gif, png or jpg, as the bank had it)
//   pictures/eN.EXT    the picture of its explanation
struct ContentFolder {
    QString code;
    int questions = 0;
    int options = 0;
    ContentFile content;                         // what CODE.toml holds
    QList<std::pair<QString, QByteArray>> files; // path in the folder, bytes
};

struct ImportPlan {
    std::optional<ContentFolder> folder;
    // Lines saying which questions are left out and why (warnings, each at
    // its question's place in the bank).
    QList<tool::Message> skipped;
    int skipped_questions = 0;
    // Lines on what the student would see otherwise than the bank meant in
    // the questions taken (a formula, two equal options).
    QList<tool::Message> warnings;
    QString error; // no folder can be made
};

// The test the bank makes: the questions the program can give with the
// option count of the test, at most as many as a test holds. source_name
// names the bank file in the lines and in the folder's comments.
ImportPlan planImport(const Bank& bank, BankFormat format, const QString& source_name,
                      const ImportChoices& choices);

// The test code a file name gives, upper-cased ("Физика 8б.xml" gives
// "ФИЗИКА_8Б"): its letters, digits, "-" and "_", anything else as "_";
// empty when nothing is left.
QString codeFromFileName(const QString& file_name);
// Whether the program can carry the code: 1 to 34 letters Windows-1251 has,
// digits, "-" and "_".
bool isValidCode(const QString& code);

// Writes the folder at path, which must not exist or be empty: into a
// folder beside it first, renamed into place when complete, so a failure
// leaves nothing behind.
bool writeContentFolder(const ContentFolder& folder, const QString& path, QString* error);

} // namespace vedalin
