#pragma once

#include "content_file.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vedalin::desk {

// The form of one question: its text, its answers and which is right, its
// weight, its explanation and its picture. It shows a question and tells
// when the teacher changed something; the section takes the change.
class QuestionEditor : public QWidget {
    Q_OBJECT

public:
    explicit QuestionEditor(QWidget* parent = nullptr);

    // Shows the question number (from 1) without telling of a change;
    // picture says which picture it has.
    void showQuestion(const ContentFile::Question& question, int number, const QString& picture);
    void setPictureText(const QString& picture);
    // No question to edit: the form empty and disabled.
    void clear();

    // The question as the form has it: what it shows put into question.
    void apply(ContentFile::Question& question) const;

    QPlainTextEdit* textBox() const { return text_; }
    QPlainTextEdit* optionBox(int slot) const { return options_.value(slot); }
    QRadioButton* rightButton(int slot) const { return rights_.value(slot); }
    QLineEdit* weightBox() const { return weight_; }
    QPlainTextEdit* explanationBox() const { return explanation_; }
    QPushButton* choosePictureButton() const { return choose_picture_; }
    QPushButton* removePictureButton() const { return remove_picture_; }

Q_SIGNALS:
    void edited();
    void pictureChosen();
    void pictureRemoved();

private:
    void showWeightCheck();

    QLabel* title_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QList<QPlainTextEdit*> options_;
    QList<QRadioButton*> rights_;
    QButtonGroup* right_group_ = nullptr;
    QLineEdit* weight_ = nullptr;
    QLabel* weight_check_ = nullptr;
    QPlainTextEdit* explanation_ = nullptr;
    QLabel* picture_ = nullptr;
    QPushButton* choose_picture_ = nullptr;
    QPushButton* remove_picture_ = nullptr;
    int option_count_ = 0;
    bool showing_ = false;
};

} // namespace vedalin::desk
