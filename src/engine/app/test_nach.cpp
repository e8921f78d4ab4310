#include "app/test_nach.h"

#include "content/header.h"

#include <QDir>

namespace vedalin {

Test_Nach::Test_Nach(const TestContent& content, Host& host, QString test_folder)
    : content_(content), host_(host), test_folder_(std::move(test_folder)),
      screen_(designScreen()) {}

QString Test_Nach::testFilePath(const QString& extension) const {
    return QDir(test_folder_).filePath(state_.test_code + extension);
}

void Test_Nach::endProgram() {
    ended_ = true;
    host_.endProgram();
}

void Test_Nach::Form_Load() {
    if (ended_) {
        return;
    }
    state_.control_count = {0, 7, 5, 6, 3, 4, 1, 6};
    state_.test_code = headerItem(content_, HeaderCode).toUpper();
    state_.question_count = uint8_t(clampedQuestionCount(headerItem(content_, HeaderQuestions)));
    state_.option_count = uint8_t(clampedOptionCount(headerItem(content_, HeaderOptions)));
    screen_.awtor_T.caption = headerItem(content_, HeaderAuthor);
    screen_.form.caption =
        headerItem(content_, HeaderTitle) + QStringLiteral("Версия ") + programVersion;
    state_.config_path = testFilePath(QStringLiteral(".CFG"));
    state_.marker_path = testFilePath(QStringLiteral(".0AS"));

    mnu_help_Za_Test_Click();

    for (int slot = 6; slot > state_.option_count; --slot) {
        screen_.Text_otg[slot].visible = false;
        screen_.Otgowor[slot].visible = false;
    }
    for (MenuItem* item : {&screen_.mnu_help_dopuln_wypros, &screen_.mnu_Test_Dis_OtgoworiN,
                           &screen_.mnu_help_dopuln_pomoshN}) {
        item->enabled = true;
    }
    state_.nav.question = 0;
}

} // namespace vedalin
