# The section "Урок": the lesson live in the desk. The lesson's server
# (vedalin_lesson) runs on a thread of the desk's own; the runs received go
# into the archive through the results' library.
target_sources(vedalin_desk PRIVATE
  lesson/lesson_archive.cpp
  lesson/lesson_lab_page.cpp
  lesson/lesson_link.cpp
  lesson/lesson_section.cpp
  lesson/lesson_settings.cpp
  lesson/lesson_table_model.cpp
)
target_link_libraries(vedalin_desk PUBLIC vedalin_lesson)
