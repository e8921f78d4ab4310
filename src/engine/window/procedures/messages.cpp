#include "messages/message_catalogue.h"
#include "window/main_form.h"

namespace vedalin {

MessageButton Test_Nach::Greska_Otgowor1(Message code) {
    const CatalogueMessage message = catalogueMessage(code, state_.config_path, state_.test_code);
    return host_.messageBox(message.text, messageTitle, message.style);
}

void Test_Nach::Fatal_Message(Message code) {
    Greska_Otgowor1(code);
    endProgram(ExitStatus::Failed);
}

} // namespace vedalin
