#include "sections.h"

#include "lab_section.h"
#include "lesson/lesson_section.h"
#include "results_section.h"
#include "settings_section.h"
#include "test_section.h"

namespace vedalin::desk {

namespace {

using MakeSection = std::unique_ptr<DeskSection> (*)(DeskContext&);

template <class Section> std::unique_ptr<DeskSection> make(DeskContext& context) {
    return std::make_unique<Section>(context);
}

// Every section of the desk, in the order of its tabs: a section joins the
// desk with its entry here.
constexpr MakeSection sections[] = {
    make<SettingsSection>, make<TestSection>,    make<LabSection>,
    make<LessonSection>,   make<ResultsSection>,
};

} // namespace

Sections makeSections(DeskContext& context) {
    Sections made;
    for (const MakeSection section : sections) {
        made.push_back(section(context));
    }
    return made;
}

} // namespace vedalin::desk
