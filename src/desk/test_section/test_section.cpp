#include "test_section.h"

#include "test_page.h"

namespace vedalin::desk {

TestSection::TestSection(DeskContext& context) : page_(new TestPage(context)) {}

TestSection::~TestSection() {
    delete page_;
}

QWidget* TestSection::widget() {
    return page_;
}

bool TestSection::hasUnsavedChanges() const {
    return page_ != nullptr && page_->hasUnsavedChanges();
}

bool TestSection::save() {
    return page_ == nullptr || page_->save();
}

void TestSection::aboutToClose() {
    if (page_ != nullptr) {
        page_->stopWork();
    }
}

} // namespace vedalin::desk
