/*
 * Hands the folder to recoverResults and returns its outcome unchanged.
 */
#include "recovery.h"

#include "results_archive.h"

namespace vedalin::desk {

tool::Outcome recoverBrokenOffRuns(const QString& folder) {
    return recoverResults({folder, {}});
}

} // namespace vedalin::desk
