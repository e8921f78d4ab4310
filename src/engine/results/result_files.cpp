#include "results/result_files.h"

#include "app/test_nach.h"

#include <QFile>

namespace vedalin {

QString resultFileSuffix(int name_number, int format) {
    const QString number = name_number >= 0 ? QStringLiteral("0") + QString::number(name_number)
                                            : QStringLiteral("-") + QString::number(-name_number);
    const bool comma_separated = format == 1 || format == 2;
    return number + (comma_separated ? QStringLiteral(".CSV") : QStringLiteral(".TXT"));
}

void Test_Nach::Prepare_Result_File() {
    state_.result_path = testFilePath(resultFileSuffix(state_.settings[32], state_.settings[36]));
    if (state_.drive_type == 2 && state_.settings[11] == 0 &&
        ReportFileStatus(state_.result_path) == 0) {
        QFile file(state_.result_path);
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
        file.remove();
    }
}

void Test_Nach::Write_Result_Header() {}

void Test_Nach::Write_Results() {}

} // namespace vedalin
