#include "app/test_nach.h"
#include "config/config_reader.h"

#include <QFile>
#include <QFileInfo>

namespace vedalin {

uint8_t Test_Nach::ReportFileStatus(const QString& path) const {
    const QFileInfo info(path);
    return info.exists() && info.isFile() ? 0 : 1;
}

void Test_Nach::Check_Config_File(const QString& path) {
    if (ended_) {
        return;
    }
    if (ReportFileStatus(path) != 0 || QFileInfo(path).size() % configRecordSize != 0) {
        Fatal_Message(1);
    }
}

void Test_Nach::Read_Config(const QString& path) {
    if (ended_) {
        return;
    }
    QFile file(path);
    QByteArray bytes;
    // The file was found a moment ago; one that cannot be read now is as
    // unusable as a missing one.
    if (!file.open(QIODevice::ReadOnly)) {
        Fatal_Message(1);
        return;
    }
    bytes = file.readAll();
    file.close();

    const ConfigContents contents = readConfigContents(bytes, state_.test_code);
    state_.settings = contents.settings;
    state_.cfg_text = contents.cfg_text;
    state_.config_error = contents.config_error;
    if (contents.grade_count > 0) {
        state_.grade_limit = contents.grade_limit;
        state_.grade_text = contents.grade_text;
        state_.grade_count = contents.grade_count;
    }
    if (state_.config_error != 0) {
        Fatal_Message(state_.config_error);
        return;
    }
    if (state_.settings[30] < 1) {
        state_.settings[30] = 1;
    }
    if (state_.settings[16] < 1) {
        screen_.mnu_cwiat_fint.enabled = false;
    }
    if (state_.drive_type != 2) {
        state_.settings[36] = 0;
    }
    if (state_.settings[36] > 0) {
        Check_Retake_Interval();
    }
}

} // namespace vedalin
