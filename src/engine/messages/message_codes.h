#pragma once

#include <cstdint>

namespace vedalin {

// The codes of the message catalogue.
enum class Message : uint8_t {
    MissingConfig = 1,
    ConfirmExit = 2,
    IncompleteRegistration = 4,
    MoveOnAfterTimeOut = 8,
    RestartRefused = 10,
    LeaveUnanswered = 18,
    RetakeTooSoon = 20,
    HintOffer = 22,
    LastQuestion = 23,
    OtherTest = 54,
    OtherVersion = 58,
};

} // namespace vedalin
