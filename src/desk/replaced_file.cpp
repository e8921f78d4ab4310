/*
 * Turns the step at which a file replacement failed into a Bulgarian sentence, putting in the path
 * or the backup name where the sentence speaks of a file.
 */
#include "replaced_file.h"

namespace vedalin::desk {

QString replaceStepText(ReplaceStep step, const QString& path, const QString& backup) {
    switch (step) {
    // No failed step means no sentence: the break leads to the empty string after the switch,
    // which a value outside the cases would reach too.
    case ReplaceStep::None:
        break;
    case ReplaceStep::NewFile:
        return QStringLiteral("нов файл до „%1“ не може да бъде създаден").arg(path);
    case ReplaceStep::Rights:
        return QStringLiteral("правата на новия файл не могат да бъдат дадени");
    case ReplaceStep::Write:
        return QStringLiteral("новият файл не може да бъде записан");
    case ReplaceStep::ToDisk:
        return QStringLiteral("новият файл не стига до диска");
    case ReplaceStep::ReadOld:
        return QStringLiteral("старият файл „%1“ не може да бъде прочетен").arg(path);
    case ReplaceStep::KeepOld:
        return QStringLiteral("старият файл не може да бъде запазен като „%1“").arg(backup);
    case ReplaceStep::TakeName:
        return QStringLiteral("новият файл не може да застане на мястото на „%1“").arg(path);
    }
    return QString();
}

} // namespace vedalin::desk
