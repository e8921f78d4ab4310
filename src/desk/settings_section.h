#pragma once

#include "desk_section.h"

#include <QPointer>
#include <QWidget>

namespace vedalin::desk {

class DeskContext;

// "Настройки": a configuration file as a form of its settings.
class SettingsSection : public DeskSection {
public:
    explicit SettingsSection(DeskContext& context);
    ~SettingsSection() override;

    QString title() const override { return QStringLiteral("&Настройки"); }
    QWidget* widget() override { return page_; }

private:
    DeskContext& context_;
    QPointer<QWidget> page_;
};

} // namespace vedalin::desk
