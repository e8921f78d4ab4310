#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vedalin {

// The program a packed copy is made of: beside the tool unless given.
QString defaultProgram();

// The program a copy is made of.
struct ProgramToCopy {
    // The file's bytes up to the end its ELF headers give, without the pack
    // of a packed program.
    QByteArray executable;
    // The code of the test a packed program carries (the copy gives
    // another in its place); empty for the program with the built-in test.
    QString carried_test;
};

// A program of this version to copy. nullopt, and why in Bulgarian, when
// the file is not such a program (it must answer --version as this version
// of Ведалин does).
std::optional<ProgramToCopy> programToCopy(const QString& program, QString* error);

// Writes out: the executable, then the compiled content and its trailer,
// with the program's permissions (executable). Atomic: on failure nothing
// is left at out. False, and why in Bulgarian, on failure.
bool writePackedProgram(const QByteArray& executable, const QByteArray& compiled_content,
                        const QString& program, const QString& out, QString* error);

} // namespace vedalin
