#pragma once

#include <QString>
#include <cstdint>

namespace vedalin {

inline const QString messageTitle = QStringLiteral("Ведалин");

// Message-box style values: button set + icon + default button.
enum MessageStyle {
    StyleOk = 0,
    StyleYesNo = 4,
    StyleStopIcon = 16,
    StyleSecondDefault = 256,
};

struct CatalogueMessage {
    QString text;
    int style = StyleOk;
};

// The text and style of a message code. An unknown code gives an empty text
// with an OK button and no icon.
CatalogueMessage catalogueMessage(uint8_t code, const QString& config_path,
                                  const QString& test_code);

} // namespace vedalin
