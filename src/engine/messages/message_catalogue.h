#pragma once

#include "messages/message_box_style.h"
#include "messages/message_codes.h"
#include "platform/folder_problem.h"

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

// The boxes the program shows besides the numbered messages.
QString storageWarningText();
// The result file cannot be written (or, in replace mode, the old one
// deleted): the path, the reason, and the offer to try again.
QString resultWriteFailedText(const QString& path, const QString& reason);
QString resultDeleteFailedText(const QString& path, const QString& reason);
QString resultsSavedElsewhereText(const QString& path);
// Every place refused the lines: each place with its reason, what becomes of
// the answers unless tried again (lost, or, with the journal that holds
// them, kept there for the teacher while the test stays refused), and the
// offer to try again.
QString resultsNowhereText(const QStringList& places_and_reasons, const QString& journal_path = {});
// Added to message 10 when the broken-off run left its answer journal: where
// the answers are, and that the teacher recovers them before deleting the
// marker.
QString brokenOffJournalText(const QString& journal_path, const QString& marker_path);
// Added to message 10 instead when the run's results were written all the
// same (to a fallback file, or before a power loss took the marker's
// deletion): where they are, and that the teacher checks before deleting
// the marker.
QString brokenOffResultsText(const QString& results_path, const QString& marker_path);
// The answer journal cannot be written (a full disk): the path, the reason,
// and that the test goes on while the program tries again.
QString journalWriteFailedText(const QString& path, const QString& reason);
// Why the program cannot work in its test folder; empty for None.
QString folderProblemText(FolderProblem problem, const QString& folder);

// The reason of a failed file operation, in Bulgarian, from its errno.
QString systemErrorText(int error_number);

// The retry boxes: Yes and No, stop icon, Yes the default.
inline constexpr BoxStyle retryBox{BoxButtons::YesNo, BoxIcon::Stop, BoxDefault::First};

} // namespace vedalin
