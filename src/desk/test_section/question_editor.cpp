/*
 * Builds the form for one test question and carries its values both ways: showQuestion() fills the
 * fields from a question, and apply() writes the fields back into one. The signals only tell that
 * something changed or that a picture button was pressed, so the receiver calls apply() to get the
 * new values. While showQuestion() or clear() fills the fields, showing_ is true and holds back
 * edited(), so only the teacher's changes are told. apply() reads whatever the boxes hold, so it
 * belongs with the question last shown: after clear() it would write empty texts.
 */
#include "question_editor.h"

#include "content/content_store.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace vedalin::desk {

namespace {

// The constructor makes this many answer rows once; showQuestion() hides the ones a question
// doesn't need instead of creating and deleting widgets.
constexpr int mostOptions = 6;
// Rows of text each box shows before it scrolls.
constexpr int textRows = 4;
constexpr int optionRows = 2;
constexpr int explanationRows = 3;

// The height is fixed from the font: the rows, the frame above and below, and the document's
// margin on both sides. With a line of 16 pixels, a frame of 1 and a margin of 4, four rows give
// 64 + 2 + 8 = 74 pixels.
QPlainTextEdit* newTextBox(QWidget* parent, int rows, const QString& name) {
    auto* box = new QPlainTextEdit(parent);
    // Tab goes on to the next field, as in every form.
    box->setTabChangesFocus(true);
    box->setAccessibleName(name);
    const int line = box->fontMetrics().lineSpacing();
    box->setFixedHeight(rows * line + 2 * box->frameWidth() +
                        int(box->document()->documentMargin() * 2));
    return box;
}

} // namespace

QuestionEditor::QuestionEditor(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    title_->setAccessibleName(u"Избран въпрос"_s);
    layout->addWidget(title_);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Each label above its field: the form keeps its width for the texts.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    text_ = newTextBox(this, textRows, u"Текст на въпроса"_s);
    auto* text_label = new QLabel(u"Текст на &въпроса:"_s, this);
    text_label->setBuddy(text_);
    form->addRow(text_label, text_);

    // An answer a row: the round button marks the right one.
    auto* answers = new QGridLayout;
    answers->setContentsMargins(0, 0, 0, 0);
    right_group_ = new QButtonGroup(this);
    for (int slot = 1; slot <= mostOptions; ++slot) {
        auto* right = new QRadioButton(u"&%1"_s.arg(slot), this);
        right->setAccessibleName(u"Верен е отговор %1"_s.arg(slot));
        right->setToolTip(u"Отговор %1 е верният"_s.arg(slot));
        // The ids start at 1, so the checked id is the answer's number as the key writes it, while
        // QButtonGroup gives -1 when nothing is checked. The lists rights_ and options_ start at
        // 0, so button id 3 is rights_[2].
        right_group_->addButton(right, slot);
        auto* option = newTextBox(this, optionRows, u"Отговор %1"_s.arg(slot));
        answers->addWidget(right, slot - 1, 0, Qt::AlignTop);
        answers->addWidget(option, slot - 1, 1);
        rights_ << right;
        options_ << option;
        connect(option, &QPlainTextEdit::textChanged, this, [this] {
            if (!showing_) {
                Q_EMIT edited();
            }
        });
    }
    auto* answers_label = new QLabel(u"Отговори (верният е отбелязан):"_s, this);
    form->addRow(answers_label, answers);
    // Moving the mark from answer 2 to answer 3 toggles two buttons. Counting only the one that
    // becomes checked tells of one change, not two.
    connect(right_group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked && !showing_) {
            Q_EMIT edited();
        }
    });

    weight_ = new QLineEdit(this);
    weight_->setAccessibleName(u"Тежест на въпроса"_s);
    weight_->setToolTip(u"Число от 0 (въпросът не се брои) до %1"_s.arg(maxWeight));
    weight_check_ = new QLabel(this);
    weight_check_->setAccessibleName(u"Проверка на тежестта"_s);
    weight_check_->setStyleSheet(u"color: #b00020"_s);
    weight_check_->setWordWrap(true);
    auto* weight_row = new QHBoxLayout;
    weight_row->addWidget(weight_);
    weight_row->addWidget(weight_check_, 1);
    auto* weight_label = new QLabel(u"Те&жест:"_s, this);
    weight_label->setBuddy(weight_);
    form->addRow(weight_label, weight_row);

    explanation_ = newTextBox(this, explanationRows, u"Обяснение"_s);
    auto* explanation_label = new QLabel(u"О&бяснение:"_s, this);
    explanation_label->setBuddy(explanation_);
    form->addRow(explanation_label, explanation_);

    picture_ = new QLabel(this);
    picture_->setAccessibleName(u"Картинка на въпроса"_s);
    picture_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    choose_picture_ = new QPushButton(u"&Избери картинка…"_s, this);
    choose_picture_->setAccessibleName(u"Избери картинка на въпроса"_s);
    remove_picture_ = new QPushButton(u"Ма&хни картинката"_s, this);
    remove_picture_->setAccessibleName(u"Махни картинката на въпроса"_s);
    // The picture's name above its buttons: the form stays narrow.
    picture_->setWordWrap(true);
    auto* picture_row = new QVBoxLayout;
    auto* picture_buttons = new QHBoxLayout;
    picture_buttons->addWidget(choose_picture_);
    picture_buttons->addWidget(remove_picture_);
    picture_buttons->addStretch();
    picture_row->addWidget(picture_);
    picture_row->addLayout(picture_buttons);
    form->addRow(u"Картинка:"_s, picture_row);
    layout->addLayout(form);
    layout->addStretch();

    for (QPlainTextEdit* box : {text_, explanation_}) {
        connect(box, &QPlainTextEdit::textChanged, this, [this] {
            if (!showing_) {
                Q_EMIT edited();
            }
        });
    }
    // textEdited comes only from the user's typing, not from setText() or clear(), so showing_
    // needn't be tested here.
    connect(weight_, &QLineEdit::textEdited, this, [this] {
        showWeightCheck();
        Q_EMIT edited();
    });
    connect(choose_picture_, &QPushButton::clicked, this, &QuestionEditor::pictureChosen);
    connect(remove_picture_, &QPushButton::clicked, this, &QuestionEditor::pictureRemoved);

    // Down the form: the text, each answer after its button, the weight,
    // the explanation, the picture.
    QWidget* previous = text_;
    // Each pair continues from the end of the one before, so the calls must keep this order and
    // come after all the fields exist. Hidden rows are skipped when Tab is pressed.
    for (int slot = 0; slot < mostOptions; ++slot) {
        setTabOrder(previous, rights_[slot]);
        setTabOrder(rights_[slot], options_[slot]);
        previous = options_[slot];
    }
    setTabOrder(previous, weight_);
    setTabOrder(weight_, explanation_);
    setTabOrder(explanation_, choose_picture_);
    setTabOrder(choose_picture_, remove_picture_);
    clear();
}

void QuestionEditor::showQuestion(const ContentFile::Question& question, int number,
                                  const QString& picture) {
    showing_ = true;
    setEnabled(true);
    title_->setText(u"Въпрос %1"_s.arg(number));
    text_->setPlainText(question.text);
    // Answers past the sixth aren't shown, and apply() leaves them in the question as they were.
    option_count_ = std::min(int(question.options.size()), mostOptions);
    const std::optional<int> key = keyNumber(question.key);
    for (int slot = 0; slot < mostOptions; ++slot) {
        const bool shown = slot < option_count_;
        rights_[slot]->setVisible(shown);
        options_[slot]->setVisible(shown);
        options_[slot]->setPlainText(shown ? question.options[slot] : QString());
    }
    // No key, or one outside the answers: no button is marked.
    right_group_->setExclusive(false);
    for (QRadioButton* right : std::as_const(rights_)) {
        right->setChecked(false);
    }
    right_group_->setExclusive(true);
    // With four answers, key 3 marks rights_[2], while 0 or 5 marks none and keeps the index
    // within the rows shown.
    if (key && *key >= 1 && *key <= option_count_) {
        rights_[*key - 1]->setChecked(true);
    }
    weight_->setText(question.weight);
    // setText() doesn't raise textEdited, so the check is brought up to date by hand.
    showWeightCheck();
    explanation_->setPlainText(question.explanation.join(u'\n'));
    setPictureText(picture);
    showing_ = false;
}

void QuestionEditor::setPictureText(const QString& picture) {
    picture_->setText(picture.isEmpty() ? u"няма"_s : picture);
    remove_picture_->setEnabled(!picture.isEmpty());
}

void QuestionEditor::clear() {
    showing_ = true;
    title_->setText(u"Няма избран въпрос."_s);
    text_->clear();
    for (QPlainTextEdit* option : std::as_const(options_)) {
        option->clear();
    }
    weight_->clear();
    weight_check_->clear();
    explanation_->clear();
    picture_->clear();
    // With no answers counted, the loop in apply() touches none of a question's options.
    option_count_ = 0;
    setEnabled(false);
    showing_ = false;
}

void QuestionEditor::apply(ContentFile::Question& question) const {
    question.text = text_->toPlainText();
    for (int slot = 0; slot < option_count_ && slot < question.options.size(); ++slot) {
        question.options[slot] = options_[slot]->toPlainText();
    }
    // With no button marked the old key stays, so a key that couldn't be shown isn't lost by
    // editing another field.
    if (const int right = right_group_->checkedId(); right > 0) {
        question.key = QString::number(right);
    }
    // The text goes in as typed, even when showWeightCheck() reports it as no weight.
    question.weight = weight_->text();
    const QString explanation = explanation_->toPlainText();
    // Splitting an empty text would give a list with one empty line, so an empty box is turned
    // into an empty list.
    question.explanation = explanation.isEmpty() ? QStringList() : explanation.split(u'\n');
}

void QuestionEditor::showWeightCheck() {
    weight_check_->setText(weightNumber(weight_->text())
                               ? QString()
                               : u"не е тежест: число от 0 до %1"_s.arg(maxWeight));
}

} // namespace vedalin::desk
