#include "config/config_reader.h"
#include "window/main_form.h"

#include <QFile>
#include <QFileInfo>

namespace vedalin {

uint8_t Test_Nach::ReportFileStatus(const QString& path) const {
    const QFileInfo info(path);
    return info.exists() && info.isFile() ? 0 : 1;
}

void Test_Nach::Check_Config_File(const QString& path) {
    if (ReportFileStatus(path) != 0 || QFileInfo(path).size() % configRecordSize != 0) {
        Fatal_Message(Message::MissingConfig);
    }
}

void Test_Nach::Read_Config(const QString& path) {
    QFile file(path);
    // The file was found a moment ago; one that cannot be read now is as
    // unusable as a missing one.
    if (!file.open(QIODevice::ReadOnly)) {
        Fatal_Message(Message::MissingConfig);
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    const ConfigContents read = readConfigContents(bytes, state_.test_code);
    ConfigContents& config = state_.config;
    const ConfigContents before = config;
    config = read;
    // Without an accepted grade line the scale stays as it was.
    if (read.grade_count == 0) {
        config.grade_limit = before.grade_limit;
        config.grade_text = before.grade_text;
        config.grade_count = before.grade_count;
    }
    if (config.config_error) {
        Fatal_Message(*config.config_error);
        return;
    }
    if (config.settings[Setting::FirstQuestion] < 1) {
        config.settings[Setting::FirstQuestion] = 1;
    }
    if (config.settings[Setting::ColourFontMenu] < 1) {
        screen_.mnu_cwiat_fint.enabled = false;
    }
    if (state_.drive_type != DriveFixed) {
        config.settings[Setting::ResultFile] = 0;
    }
    if (config.settings[Setting::ResultFile] > 0) {
        Check_Retake_Interval();
    }
}

} // namespace vedalin
