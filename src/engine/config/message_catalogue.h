#pragma once

#include "app/message_box_style.h"
#include "config/message_codes.h"
#include "platform/test_folder.h"

#include <QString>
#include <cstdint>

namespace vedalin {

inline const QString messageTitle = QStringLiteral("Ведалин");

struct CatalogueMessage {
    QString text;
    BoxStyle style;
};

// The text and style of a message code. An unknown code gives an empty text
// with an OK button and no icon.
CatalogueMessage catalogueMessage(Message code, const QString& config_path,
                                  const QString& test_code);

} // namespace vedalin

namespace vedalin {

enum class PackDamage; // content/program_pack.h

// The boxes the program shows besides the numbered messages.
QString storageWarningText();
// The result file cannot be written (or, in replace mode, the old one
// deleted): the path, the reason, and the offer to try again.
QString resultWriteFailedText(const QString& path, const QString& reason);
QString resultDeleteFailedText(const QString& path, const QString& reason);
QString resultsSavedElsewhereText(const QString& path);
// Every place refused the lines: each place with its reason, a warning that
// the answers are lost unless tried again, and the offer to try again.
QString resultsNowhereText(const QStringList& places_and_reasons);
// Why the program cannot work in its test folder; empty for None.
QString folderProblemText(FolderProblem problem, const QString& folder);
// The built program carries no usable test.
QString contentMissingText();
// The test packed into the program's file cannot be read: the file and why.
QString packDamagedText(PackDamage damage, const QString& program);

// The reason of a failed file operation, in Bulgarian, from its errno.
QString systemErrorText(int error_number);

// The retry boxes: Yes and No, stop icon, Yes the default.
inline constexpr BoxStyle retryBox{BoxButtons::YesNo, BoxIcon::Stop, BoxDefault::First};

} // namespace vedalin
