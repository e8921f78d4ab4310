#pragma once

#include "desk_section.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace vedalin::desk {

class DeskContext;

// "Лаборатория": what a lab folder holds, and the teacher's work on it.
class LabSection : public DeskSection {
public:
    explicit LabSection(DeskContext& context);
    ~LabSection() override;

    QString title() const override { return QStringLiteral("&Лаборатория"); }
    QWidget* widget() override { return page_; }

private:
    void chooseFolder();

    DeskContext& context_;
    QPointer<QWidget> page_;
    QLineEdit* folder_ = nullptr;
};

} // namespace vedalin::desk
