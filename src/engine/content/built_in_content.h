#pragma once

#include "content/content_store.h"
#include "content/program_pack.h"

#include <QString>
#include <optional>

namespace vedalin {

// The test content embedded in this build (resource :/vedalin/content.bin);
// nullopt when the build carries none or it is damaged.
std::optional<TestContent> builtInContent();

// The test a program gives: the packed test its file carries, else the
// built-in one. A pack that cannot be read gives no test and the reason, in
// Bulgarian, never the built-in test in its place.
struct ProgramContent {
    std::optional<TestContent> content;
    QString problem; // when there is no content
};
ProgramContent programContent(const QString& program_path);

// Why a program gives no test, in Bulgarian: the built program carries no
// usable test; the test packed into the program's file cannot be read (the
// file and why).
QString contentMissingText();
QString packDamagedText(PackDamage damage, const QString& program);

} // namespace vedalin
