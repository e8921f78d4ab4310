#pragma once

namespace vedalin {

// Indexes of the window's control arrays, named by what each control is.

// cmdTest(0..5).
enum CommandButton : int {
    StartHelpButton = 0, // "Въведи"; after the start the help button "Помощ"
    EvaluateButton = 1,  // "Оцени"
    ExplainButton = 2,   // "Обясни"
    BackButton = 3,
    ForwardButton = 4,
    HintButton = 5, // "?"
};

// Text_otg(0..7): the question, the option slots 1..6 and the information box.
enum AnswerBox : int {
    QuestionBox = 0,
    InformationBox = 7,
};

// Text_Dru(0..4).
enum OtherBox : int {
    NameBox = 0,
    CounterBox = 1, // "№ въпрос"
    PercentBox = 2,
    GradeBox = 3,
    NoticeBox = 4, // the registration hint; later the penalty-hold notice
};

// klas(0..1).
enum ClassBox : int {
    NumberBox = 0,
    ClassNameBox = 1,
};

// Label1(0..3).
enum InfoLabel : int {
    TimeDisplay = 0,
    FontCaption = 1,
    ProgressLegend = 2,
    TimeBarLegend = 3,
};

// Shape_Lenta(0..6): the time bar, the answer bar and the bottom bar.
enum BarShape : int {
    TimeLeftShape = 0,
    TimeUsedShape = 1,
    WrongShape = 2,
    CorrectShape = 3,
    ToComeShape = 4,
    RowsLeftShape = 5,
    RowsWrittenShape = 6,
};

// Mouse buttons as Form_MouseDown receives them.
enum MouseButton : int {
    LeftMouseButton = 1,
    RightMouseButton = 2,
    MiddleMouseButton = 4,
};

} // namespace vedalin
