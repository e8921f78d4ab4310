#include "messages/message_catalogue.h"
#include "window/main_form.h"

namespace vedalin {

QString Test_Nach::Greska_Otgowor1(Message code) {
    const CatalogueMessage message = catalogueMessage(code, state_.config_path, state_.test_code);
    const MessageButton answer = host_.messageBox(message.text, messageTitle, message.style);
    return answer == MessageButton::Yes ? QStringLiteral("Yes") : QStringLiteral("No");
}

void Test_Nach::Fatal_Message(Message code) {
    Greska_Otgowor1(code);
    endProgram(ExitStatus::Failed);
}

} // namespace vedalin
