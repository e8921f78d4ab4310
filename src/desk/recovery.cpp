// The results tool's library is on its way to typed options and outcomes;
// until then its recovery is reached here alone.
#include "recovery.h"

#include "journal_recovery.h"

namespace vedalin::desk {

Recovered recoverBrokenOffRuns(const QString& folder) {
    const RecoveryOutcome outcome = recoverFolder(folder);
    Recovered recovered;
    recovered.ok = outcome.ok;
    for (const RecoveryLine& line : outcome.lines) {
        recovered.lines.append({line.text, line.problem});
    }
    return recovered;
}

} // namespace vedalin::desk
