#pragma once

#include "desk_section.h"
#include "test_page.h"

#include <QPointer>
#include <QString>

namespace vedalin::desk {

class DeskContext;

// "Тест": a question bank or a test folder opened, its questions listed with
// what the check says of each, the questions the import left out, the
// question chosen edited beside the student's view of it, the test folder
// saved, checked and packed into a program.
class TestSection : public DeskSection {
public:
    explicit TestSection(DeskContext& context);
    ~TestSection() override;

    QString title() const override { return QStringLiteral("&Тест"); }
    QWidget* widget() override;

    bool hasUnsavedChanges() const override;
    bool save() override;
    void aboutToClose() override;

    TestPage* page() const { return page_; }

private:
    QPointer<TestPage> page_;
};

} // namespace vedalin::desk
