#include "settings_section.h"

#include "desk_context.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vedalin::desk {

SettingsSection::SettingsSection(DeskContext& context) : context_(context), page_(new QWidget) {
    auto* layout = new QVBoxLayout(page_);
    auto* file = new QLabel(QStringLiteral("Няма отворен конфигурационен файл."), page_);
    file->setAccessibleName(QStringLiteral("Конфигурационен файл"));
    layout->addWidget(file);
    layout->addStretch();
}

SettingsSection::~SettingsSection() {
    delete page_;
}

} // namespace vedalin::desk
