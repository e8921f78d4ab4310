#pragma once

#include "content/content_store.h"
#include "presentation/screen_model.h"
#include "widgets/drawn_screen.h"

#include <QHash>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace vedalin::qt {
class PictureBox;
}

namespace vedalin::desk {

// A question of the test as the preview takes it: the texts the content file
// holds, its number in the test, and its picture once decoded.
struct PreviewQuestion {
    int number = 1;
    QString text;
    QStringList options;
    // Shown when there is one and its flag is up, as the window shows it.
    std::optional<Picture> picture;
    bool picture_flag = false;
};

// The window's screen while the student is at a question on the lab screen
// (1024 x 768): the window's own layout of its design for the test's option
// count, with the look it starts with, and the question as the window fills
// it in the order the test is written (no shuffle, the given label style):
// its text behind its number, the options behind their labels, none chosen,
// the picture from its corner with the bars at their start.
ScreenModel questionScreen(const PreviewQuestion& question, int option_count, int label_style);

// The preview of a question: the part of the window the student reads it in
// (the question box, the answers with their option buttons, the picture
// viewer with its scroll bars), drawn by the window's own widgets in its
// style and font at the lab screen's size, pixel for pixel as the window
// draws it there. The rest of the lab screen is the window's background.
// This is the desk's one door to the window's widgets.
class QuestionPreview : public QWidget {
public:
    explicit QuestionPreview(QWidget* parent = nullptr);
    ~QuestionPreview() override;

    void showQuestion(const PreviewQuestion& question, int option_count, int label_style);
    // Nothing to show (no test open).
    void clear();

    // The names of the controls the student sees the question in, and where
    // each is drawn in the preview, for what is compared with the window.
    QList<std::pair<QString, QRect>> questionControls() const;
    QWidget* control(const QString& name) const { return widgets_.value(name); }

    QSize sizeHint() const override;

private:
    void makePictureBox();

    QWidget* surface_ = nullptr;
    ScreenModel screen_;
    // The picture the viewer shows, in the slot of the question.
    TestContent pictures_;
    std::optional<Picture> picture_;
    int pictures_slot_ = -1;
    QHash<QString, QWidget*> widgets_;
    qt::PictureBox* picture_box_ = nullptr;
    qt::DrawnScreen drawn_;
    bool shown_ = false;
};

} // namespace vedalin::desk
