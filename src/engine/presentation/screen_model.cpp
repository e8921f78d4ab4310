#include "presentation/screen_model.h"

#include "base/version.h"
#include "presentation/controls.h"

#include <QHash>
#include <QPoint>
#include <algorithm>

namespace vedalin {

Color resolveColor(Color color) {
    if ((color & 0x80000000u) == 0) {
        return color;
    }
    switch (systemColourIndex(color)) {
    case systemColourIndex(systemWindowColor):
        return rgb(255, 255, 255);
    case systemColourIndex(systemMenuColor):
    case systemColourIndex(systemButtonFaceColor):
        return rgb(240, 240, 240);
    default: // the window's text, the buttons' text and the rest
        return rgb(0, 0, 0);
    }
}

namespace {

const QString timesNewRoman = QStringLiteral("Times New Roman");
const QString lineBreak = QStringLiteral("\r\n");

Control control(const QString& name, ControlKind kind, Geometry geometry) {
    Control c;
    c.name = name;
    c.kind = kind;
    c.geometry = geometry;
    c.font.name = timesNewRoman;
    c.font.size = 12;
    return c;
}

QString indexed(const char* array, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

MenuItem menu(const char* name, const QString& caption, const char* parent = "") {
    MenuItem m;
    m.name = QLatin1String(name);
    m.caption = caption;
    m.parent = QLatin1String(parent);
    return m;
}

const QString timeTooltip =
    QStringLiteral("Показва съотношение между изтекло и общо време отделени за въпроса/теста");

void designTextBoxes(ScreenModel& s) {
    static const char* ordinals[] = {"1-вия", "2-рия", "3-тия", "4-тия", "5-тия", "6-тия"};
    Control& question = s.Text_otg[QuestionBox];
    question = control(indexed("Text_otg", 0), ControlKind::TextBox, {1500, 20, 9800, 750});
    question.text = QStringLiteral("Тук се изписва текстът на задавания въпрос") + lineBreak;
    question.font.bold = true;
    question.backColor = rgb(18, 70, 30);
    question.foreColor = rgb(201, 206, 206);
    const int option_tops[] = {800, 1450, 2100, 2750, 3400, 4050};
    for (int k = 1; k <= 6; ++k) {
        Control& option = s.Text_otg[k];
        option = control(indexed("Text_otg", k), ControlKind::TextBox,
                         {1500, option_tops[k - 1], 9800, 600});
        option.text = QStringLiteral("Тук се изписва текстът на %1 възможен отговор")
                          .arg(QString::fromUtf8(ordinals[k - 1])) +
                      lineBreak;
    }
    Control& info = s.Text_otg[InformationBox];
    info = control(indexed("Text_otg", 7), ControlKind::TextBox, {3700, 4800, 7600, 1700});
    info.font.italic = true;
    // A screen reader names the boxes by what they hold; the question box
    // and the answers get the question's number and the answers' labels
    // when a question is shown.
    question.accessibleName = QStringLiteral("Въпрос");
    for (int k = 1; k <= 6; ++k) {
        s.Text_otg[k].accessibleName = QStringLiteral("Отговор %1").arg(k);
    }
    info.accessibleName = QStringLiteral("Информация");
    for (int k = 0; k <= 7; ++k) {
        Control& box = s.Text_otg[k];
        box.multiLine = true;
        box.readOnly = true;
        box.scrollBar = true;
        if (k > 0) {
            box.backColor = rgb(18, 92, 30);
            box.foreColor = systemMenuColor;
        }
    }
}

void designOptionButtons(ScreenModel& s) {
    s.Frame1 = control(QStringLiteral("Frame1"), ControlKind::Frame, {1000, 800, 480, 3800});
    s.Frame1.backColor = s.form.backColor;
    s.Frame1.foreColor = s.form.foreColor;
    s.Frame1.accessibleName = QStringLiteral("Отговори");
    const int tops[] = {150, 850, 1450, 2050, 2700, 3350};
    for (int k = 1; k <= 6; ++k) {
        Control& button = s.Otgowor[k] =
            control(indexed("Otgowor", k), ControlKind::OptionButton, {200, tops[k - 1], 200, 250});
        button.container = s.Frame1.name;
        button.enabled = false;
        button.backColor = rgb(224, 224, 224);
        button.foreColor = systemButtonTextColor;
        button.tooltip = QStringLiteral("За въвеждане номера на правилния отговор ");
        button.accessibleName = QStringLiteral("Отговор %1").arg(k);
    }
}

void designCommandButtons(ScreenModel& s) {
    struct Design {
        ControlKind kind;
        Geometry geometry;
        const char* caption;
        bool enabled;
        const char* tooltip;
    };
    const Design designs[] = {
        {ControlKind::CommandButton,
         {10000, 7050, 1100, 400},
         "Въведи",
         true,
         "Едва след въвеждане на данни за име, № в клас и клас ще стартира задаването на "
         "въпроси!"},
        {ControlKind::CommandButton,
         {10000, 6600, 1100, 400},
         "Оцени",
         false,
         "Извежда текущата оценка"},
        {ControlKind::CommandButton,
         {8850, 6600, 1000, 400},
         "Обясни",
         false,
         "Извежда обяснения към зададения въпрос"},
        {ControlKind::PictureButton,
         {3650, 6600, 690, 400},
         "",
         false,
         "Позволява връщане към предходен въпрос за корекция/преглед"},
        {ControlKind::PictureButton,
         {4450, 6600, 690, 400},
         "",
         false,
         "Позволява преминаване към следващ въпрос"},
        {ControlKind::CommandButton,
         {11400, 6580, 375, 540},
         "?",
         true,
         "Маха грешен отговор, но намалява оценката"},
    };
    for (int i = 0; i < 6; ++i) {
        const Design& d = designs[i];
        Control& button = s.cmdTest[i] = control(indexed("cmdTest", i), d.kind, d.geometry);
        button.text = QString::fromUtf8(d.caption);
        button.enabled = d.enabled;
        button.tooltip = QString::fromUtf8(d.tooltip);
        button.backColor = rgb(92, 69, 89);
        button.foreColor = systemButtonTextColor;
    }
    s.cmdTest[BackButton].picture = QStringLiteral("arrow_back");
    s.cmdTest[ForwardButton].picture = QStringLiteral("arrow_forward");
    // The arrows show a picture only; the others are named by their captions.
    s.cmdTest[BackButton].accessibleName = QStringLiteral("Предишен въпрос");
    s.cmdTest[ForwardButton].accessibleName = QStringLiteral("Следващ въпрос");
    s.cmdTest[HintButton].visible = false;
    s.cmdTest[HintButton].font.size = 24;
    s.cmdTest[HintButton].font.bold = true;
}

void designRegistration(ScreenModel& s) {
    struct Design {
        Geometry geometry;
        const char* text;
        const char* tooltip;
        const char* spoken;
    };
    // The registration boxes are spoken by the words the notice under them
    // asks for them with; the other boxes by what they show.
    const Design designs[] = {
        {{3650, 7050, 4300, 400},
         "",
         "Необходимо е да въведете името си във формат: Име Презиме Фамилия",
         "Име, презиме, фамилия"},
        {{5200, 6600, 1200, 400},
         "№ въпрос",
         "Текущ номер въпрос/ достигнат максимален номер въпрос/ общ брой въпроси в теста",
         "№ въпрос"},
        {{6480, 6600, 600, 400},
         "%",
         "Процент успеваемост - съотношение между броя правилни отговора/ броя зададени или "
         "задължителни въпроса",
         "Процент успеваемост"},
        {{7150, 6600, 1600, 400},
         "Оценка",
         "Текуща оценка - формирането й е в съответствие с получения процент правилни "
         "отговора/брой преминати въпроса",
         "Оценка"},
        {{3650, 7500, 6300, 400},
         "/Трябва да се въведат Име, презиме, фамилия;    №;    клас/",
         "",
         "Указание"},
    };
    for (int i = 0; i < 5; ++i) {
        Control& box = s.Text_Dru[i] =
            control(indexed("Text_Dru", i), ControlKind::TextBox, designs[i].geometry);
        box.text = QString::fromUtf8(designs[i].text);
        box.tooltip = QString::fromUtf8(designs[i].tooltip);
        box.accessibleName = QString::fromUtf8(designs[i].spoken);
        box.backColor = systemWindowColor;
        box.foreColor = systemWindowTextColor;
        if (i > 0) {
            box.readOnly = true;
            box.alignment = Alignment::Center;
        }
    }
    s.Text_Dru[NameBox].maxLength = 40;
    s.Text_Dru[NameBox].font.size = 11.25;

    Control& number = s.klas[NumberBox] =
        control(indexed("klas", 0), ControlKind::ComboBox, {8000, 7050, 900, 405});
    for (int n = 1; n <= 30; ++n) {
        number.items << QStringLiteral("%1").arg(n, 2);
    }
    number.tooltip = QStringLiteral("Необходимо е да въведете и/или изберете (с плъзгача) и "
                                    "посочите (с курсора) номера си в клас");
    Control& grade = s.klas[ClassNameBox] =
        control(indexed("klas", 1), ControlKind::ComboBox, {8950, 7050, 900, 405});
    for (int g : {9, 10, 11, 12}) {
        for (QChar letter : QStringLiteral("абвгде")) {
            grade.items << QStringLiteral("%1").arg(g, 2) + letter;
        }
    }
    grade.tooltip = QStringLiteral(
        "Необходимо е да въведете и/или изберете (с плъзгача) и посочите (с курсора) клас");
    number.accessibleName = QStringLiteral("№");
    grade.accessibleName = QStringLiteral("клас");
    for (Control& combo : s.klas) {
        combo.backColor = systemWindowColor;
        combo.foreColor = systemWindowTextColor;
    }
}

void designLabels(ScreenModel& s) {
    const Geometry places[] = {{10100, 7600, 1700, 400},
                               {11295, 7180, 495, 300},
                               {11400, 240, 700, 6300},
                               {240, 840, 495, 3780}};
    for (int i = 0; i < 4; ++i) {
        Control& label = s.Label1[i] = control(indexed("Label1", i), ControlKind::Label, places[i]);
        label.visible = false;
        label.tooltip = timeTooltip;
        label.backColor = systemButtonFaceColor;
        label.foreColor = systemButtonTextColor;
    }
    s.Label1[TimeDisplay].text = QStringLiteral("  ");
    s.Label1[TimeDisplay].alignment = Alignment::Center;
    s.Label1[TimeDisplay].accessibleName = QStringLiteral("Време");
    s.Label1[FontCaption].text = QStringLiteral("Избор на шрифт");
    s.Label1[FontCaption].enabled = false;
    s.Label1[ProgressLegend].tooltip =
        QStringLiteral("Показва съотношение междувъпроси/отговори: бяло - "
                       "оставащи въпроси, зелено - верни отговори, червено - "
                       "неверни");
    s.Label1[ProgressLegend].transparent = true;
    s.Label1[TimeBarLegend].transparent = true;
    s.Label1[ProgressLegend].accessibleName = QStringLiteral("Лента на отговорите");
    s.Label1[TimeBarLegend].accessibleName = QStringLiteral("Лента на времето");
}

void designBars(ScreenModel& s) {
    struct Design {
        Geometry geometry;
        ShapeKind shape;
        BorderStyle border;
        Color fill;
        const char* spoken;
    };
    const Design designs[] = {
        {{300, 500, 200, 4100},
         ShapeKind::Circle,
         BorderStyle::Solid,
         0x0000C0C0,
         "Оставащо време"},
        {{300, 4580, 200, 20}, ShapeKind::Oval, BorderStyle::Solid, 0x00E0E0E0, "Изтекло време"},
        {{11500, 6400, 250, 20},
         ShapeKind::Rectangle,
         BorderStyle::None,
         0x000000C0,
         "Грешни отговори"},
        {{11500, 6400, 250, 20},
         ShapeKind::Rectangle,
         BorderStyle::None,
         0x0000C000,
         "Верни отговори"},
        {{11500, 400, 250, 6000},
         ShapeKind::Rectangle,
         BorderStyle::None,
         0x00FFFFFF,
         "Оставащи въпроси"},
        {{3720, 7950, 6600, 195},
         ShapeKind::Oval,
         BorderStyle::Dotted,
         0x000000C0,
         "Незаписани резултати"},
        {{3720, 7950, 20, 200},
         ShapeKind::Oval,
         BorderStyle::Solid,
         0x0000C000,
         "Записани резултати"},
    };
    for (int i = 0; i < 7; ++i) {
        Control& bar = s.Shape_Lenta[i] =
            control(indexed("Shape_Lenta", i), ControlKind::Shape, designs[i].geometry);
        bar.visible = false;
        bar.shape = designs[i].shape;
        bar.border = designs[i].border;
        bar.backColor = designs[i].fill;
        bar.foreColor = rgb(0, 0, 0);
        bar.accessibleName = QString::fromUtf8(designs[i].spoken);
    }
}

void designPicture(ScreenModel& s) {
    s.Picture_T =
        control(QStringLiteral("Picture_T"), ControlKind::PictureBox, {150, 4680, 3400, 3350});
    s.Picture_T.tooltip = QStringLiteral(" За да разгледате съдържанието на графиката посредством "
                                         "курсора преместете  плъзгачите  ");
    s.Picture_T.backColor = systemButtonFaceColor;
    // The shell speaks a picture by its own description, where it has one.
    s.Picture_T.accessibleName = QStringLiteral("Картина към въпроса");
    s.HScroll_T =
        control(QStringLiteral("HScroll_T"), ControlKind::HScrollBar, {150, 1, 3250, 150});
    s.VScroll_T =
        control(QStringLiteral("VScroll_T"), ControlKind::VScrollBar, {1, 100, 150, 3250});
    s.HScroll_T.container = s.VScroll_T.container = s.Picture_T.name;
    s.HScroll_T.accessibleName = QStringLiteral("Хоризонтален плъзгач на картината");
    s.VScroll_T.accessibleName = QStringLiteral("Вертикален плъзгач на картината");
}

void designMenus(ScreenModel& s) {
    s.mnuKrajtest = menu("mnuKrajtest", QStringLiteral("Изход"));
    s.mnu_cwiat_fint = menu("mnu_cwiat_fint", QStringLiteral("Цвят/шрифт"));
    s.mnu_help = menu("mnu_help", QStringLiteral("Помощ"));
    s.mnu_help_Za_Test = menu("mnu_help_Za_Test", QStringLiteral("За теста"), "mnu_help");
    s.mnu_Test_Dis_Otgowori0 =
        menu("mnu_Test_Dis_Otgowori0", QStringLiteral("Одобрени учебници"), "mnu_help");
    s.mnu_help_Ochakw_rez =
        menu("mnu_help_Ochakw_rez", QStringLiteral("Очаквани резултати"), "mnu_help");
    s.mnu_help_dopuln_pomosh = menu("mnu_help_dopuln_pomosh",
                                    QStringLiteral("Информация за материала на теста"), "mnu_help");
    s.mnu_help_dopuln_wypros =
        menu("mnu_help_dopuln_wypros", QStringLiteral("Помощен  материал за въпроса"), "mnu_help");
    s.mnu_Test_Dis_OtgoworiN = menu("mnu_Test_Dis_OtgoworiN",
                                    QStringLiteral("Помощен  материал за отговорите"), "mnu_help");
    s.mnu_help_dopuln_pomoshN =
        menu("mnu_help_dopuln_pomoshN", QStringLiteral("Помощен  материал"), "mnu_help");
    for (MenuItem* hidden :
         {&s.mnu_help_dopuln_wypros, &s.mnu_Test_Dis_OtgoworiN, &s.mnu_help_dopuln_pomoshN}) {
        hidden->visible = false;
    }
    s.mnu_awtori = menu("mnu_awtori", QStringLiteral("Автори"));
    s.awtor_T = menu("awtor_T", QString(), "mnu_awtori");
    // The credit line is the program's own.
    s.awtor_P =
        menu("awtor_P", QStringLiteral("Програма за тестове Ведалин, версия ") + programVersion,
             "mnu_awtori");
}

void designAppearanceList(ScreenModel& s) {
    // Items 3..18 are overwritten from the window's colours at start-up; they
    // start as the design colours so the list is consistent from the outset.
    s.List_font = {timesNewRoman, QString(), QStringLiteral("12")};
    for (Color c : {s.form.backColor, s.Text_otg[QuestionBox].backColor,
                    s.Text_otg[QuestionBox].foreColor, s.cmdTest[StartHelpButton].backColor}) {
        s.List_font << QString::number(c) << QString::number(c & 0xFF)
                    << QString::number((c >> 8) & 0xFF) << QString::number((c >> 16) & 0xFF);
    }
}

} // namespace

ScreenModel designScreen() {
    ScreenModel s;
    s.form.geometry = {0, 0, 11880, 8310};
    s.form.backColor = rgb(65, 0, 0);
    s.form.foreColor = rgb(224, 224, 224);
    s.form.font.name = timesNewRoman;
    s.form.font.size = 12;
    s.form.maximised = true;
    designTextBoxes(s);
    designOptionButtons(s);
    designCommandButtons(s);
    designRegistration(s);
    designLabels(s);
    designBars(s);
    designPicture(s);
    designMenus(s);
    s.Timer1 = {false, 1000};
    s.Timer2 = {false, 0};
    designAppearanceList(s);
    return s;
}

namespace {

template <typename Model, typename Out> void collectControls(Model& s, Out& out) {
    for (auto& c : s.Text_otg)
        out.push_back(&c);
    out.push_back(&s.Frame1);
    for (size_t k = 1; k < s.Otgowor.size(); ++k)
        out.push_back(&s.Otgowor[k]);
    for (auto& c : s.cmdTest)
        out.push_back(&c);
    for (auto& c : s.Text_Dru)
        out.push_back(&c);
    for (auto& c : s.klas)
        out.push_back(&c);
    for (auto& c : s.Shape_Lenta)
        out.push_back(&c);
    for (auto& c : s.Label1)
        out.push_back(&c);
    out.push_back(&s.Picture_T);
    out.push_back(&s.HScroll_T);
    out.push_back(&s.VScroll_T);
}

} // namespace

std::vector<const Control*> ScreenModel::controls() const {
    std::vector<const Control*> out;
    collectControls(*this, out);
    return out;
}

std::vector<Control*> ScreenModel::controls() {
    std::vector<Control*> out;
    collectControls(*this, out);
    return out;
}

std::vector<const Control*> ScreenModel::tabOrder() const {
    QHash<QString, QPoint> place;
    for (const Control* c : controls()) {
        place.insert(c->name, QPoint(c->geometry.x, c->geometry.y) +
                                  (c->container.isEmpty() ? QPoint() : place.value(c->container)));
    }
    // Controls within 50 twips of a row's line are on it.
    constexpr int rowTwips = 100;
    std::vector<const Control*> order = controls();
    const auto key = [&](const Control* c) {
        const QPoint at = place.value(c->name);
        return std::pair{(at.y() + rowTwips / 2) / rowTwips, at.x()};
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](const Control* a, const Control* b) { return key(a) < key(b); });
    return order;
}

std::vector<const MenuItem*> ScreenModel::menus() const {
    return {&mnuKrajtest,
            &mnu_cwiat_fint,
            &mnu_help,
            &mnu_help_Za_Test,
            &mnu_Test_Dis_Otgowori0,
            &mnu_help_Ochakw_rez,
            &mnu_help_dopuln_pomosh,
            &mnu_help_dopuln_wypros,
            &mnu_Test_Dis_OtgoworiN,
            &mnu_help_dopuln_pomoshN,
            &mnu_awtori,
            &awtor_T,
            &awtor_P};
}

} // namespace vedalin
