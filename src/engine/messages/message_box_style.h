#pragma once

namespace vedalin {

// A message box's style as the program's messages give it: the button set,
// the icon and the default button. value() is the classic style number (the
// sum of the three), which the message catalogue is written in.
enum class BoxButtons { Ok = 0, YesNo = 4 };
enum class BoxIcon { None = 0, Stop = 16 };
enum class BoxDefault { First = 0, Second = 256 };

struct BoxStyle {
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
    BoxDefault default_button = BoxDefault::First;

    constexpr int value() const { return int(buttons) + int(icon) + int(default_button); }
    bool operator==(const BoxStyle&) const = default;
};

inline constexpr BoxStyle okBox{};
inline constexpr BoxStyle stopBox{BoxButtons::Ok, BoxIcon::Stop};
inline constexpr BoxStyle yesNoDefaultNo{BoxButtons::YesNo, BoxIcon::None, BoxDefault::Second};

enum class MessageButton { Ok, Yes, No };

} // namespace vedalin
