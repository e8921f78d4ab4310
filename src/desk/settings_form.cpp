/*
 * Builds the form that edits a configuration, group by group, and signals the changes made in it.
 * shown_ holds the values on display whether or not their controls exist: load() and changed()
 * write it, and build() fills later groups from it; checks_ does the same for the checks. rows_
 * gains its entries as build() moves built_ forward. Methods that hand out a field build up to it
 * first, while those that refresh walk the rows made so far. loading_ is set while the code itself
 * fills controls, and keeps those values from being signalled as edits.
 */
#include "settings_form.h"

#include "check_text.h"
#include "grade_scale_editor.h"
#include "readable_config.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vedalin::desk {

namespace {

// What a setting does, as a sentence under its control.
QString sentence(const char* meaning) {
    // The first letter is raised and a full stop added: “показва часовника” becomes “Показва
    // часовника.” An empty meaning gives the full stop alone, as text[0] needs a character.
    QString text = QString::fromUtf8(meaning);
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text + u'.';
}

QLabel* smallText(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.92);
    label->setFont(font);
    return label;
}

// The text of a named value in its list: its number, then what it does.
QString choiceItem(int value, const QString& text) {
    return QStringLiteral("%1 – %2").arg(value).arg(text);
}

} // namespace

SettingsForm::SettingsForm(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    for (const SettingGroupInfo& group : settingGroups()) {
        auto* box = new QGroupBox(QString::fromUtf8(group.title), this);
        box->setAccessibleName(QString::fromUtf8(group.title));
        auto* form = new QFormLayout(box);
        form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        form->setRowWrapPolicy(QFormLayout::WrapLongRows);
        layout->addWidget(box);
        groups_.append(box);
        // Keeps firsts_ as long as groups_, so that build() can fill it by the group's number.
        firsts_.append(nullptr);
    }
    layout->addStretch();
    // What the first frame shows is built at once; the groups below it once
    // that frame is painted (or as soon as one of their fields is asked for).
    constexpr int groupsOfTheFirstFrame = 2;
    for (int g = 0; g < groupsOfTheFirstFrame && g < groups_.size(); ++g) {
        build(g);
    }
    // The form filters its own events, to learn of its first paint.
    installEventFilter(this);
}

bool SettingsForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::Paint && built_ < groups_.size()) {
        // The filter goes before the build is queued, so one paint asks for one build. The build
        // is queued, not called, so that this paint ends before more widgets are made.
        removeEventFilter(this);
        QMetaObject::invokeMethod(
            this, [this] { build(int(groups_.size()) - 1); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

// Makes the fields of the groups from built_ through up_to. Groups are built in order without
// gaps, so asking for group 4 when two are built makes 2, 3 and 4, and a group below built_ needs
// nothing.
void SettingsForm::build(int up_to) {
    if (up_to < built_) {
        return;
    }
    // The flag is put back as it was, not cleared, so a build asked for during a load would not
    // end the load's silence.
    const bool was_loading = loading_;
    loading_ = true;
    const std::span<const SettingGroupInfo> all = settingGroups();
    for (; built_ <= up_to && built_ < groups_.size(); ++built_) {
        const SettingGroupInfo& group = all[size_t(built_)];
        QGroupBox* box = groups_[built_];
        auto* form = static_cast<QFormLayout*>(box->layout());
        // Children from this index on are the ones this group's rows add; the tab order below goes
        // over those alone.
        const qsizetype widgets_before = box->children().size();
        for (const SettingInfo& info : settingsIndex()) {
            if (info.group == group.group) {
                addRow(form, info, box);
                if (firsts_[built_] == nullptr) {
                    firsts_[built_] = rows_.value(info.setting).editor;
                }
                // The value comes from shown_, so a group built after load() or after edits shows
                // the present settings. A setting missing there shows as 0.
                setEditorValue(rows_.value(info.setting), shown_.settings.value(info.setting, 0));
            }
        }
        if (group.group == SettingGroup::Evaluation) {
            addScale(form, box);
        }
        // In the order of the keyboard as on the screen, after the group
        // above, whenever a group is built.
        for (qsizetype i = widgets_before; i < box->children().size(); ++i) {
            auto* w = qobject_cast<QWidget*>(box->children()[i]);
            if (w != nullptr && (w->focusPolicy() & Qt::TabFocus) != 0) {
                if (last_focusable_ != nullptr) {
                    // Links the last widget that takes Tab to this one. last_focusable_ outlives
                    // the loop, which joins a group built later to the end of the one above it.
                    QWidget::setTabOrder(last_focusable_, w);
                }
                last_focusable_ = w;
            }
        }
    }
    loading_ = was_loading;
    updateExamples();
    // The new rows have no check text yet; the checks given last are laid over them.
    showChecks(checks_);
}

void SettingsForm::addScale(QFormLayout* form, QGroupBox* box) {
    auto* title = new QLabel(QStringLiteral("Скала на оценките:"), box);
    scale_ = new GradeScaleEditor(box);
    title->setBuddy(scale_->table());
    form->addRow(title);
    form->addRow(scale_);
    auto* about = smallText(box);
    about->setText(QStringLiteral(
        "Оценката на един процент е думите на последния ред, чиято граница той достига; под "
        "границата на първия ред програмата дава „Слаб (2.00)“. Най-много 13 реда; думите "
        "отиват във файла с резултати."));
    form->addRow(about);
    scale_->setGrades(shown_.grades);
    connect(scale_, &GradeScaleEditor::changed, this, [this] {
        // setGrades() may make the editor send its signal too; under loading_ it is not taken as
        // an edit.
        if (!loading_) {
            shown_.grades = scale_->grades();
            Q_EMIT gradesChanged();
        }
    });
}

// The index of a setting's group in settingGroups(), which is also its index in groups_. A setting
// the index does not know gives 0.
int SettingsForm::groupOf(Setting setting) {
    const SettingInfo* info = settingInfo(setting);
    const std::span<const SettingGroupInfo> all = settingGroups();
    for (size_t g = 0; info != nullptr && g < all.size(); ++g) {
        if (all[g].group == info->group) {
            return int(g);
        }
    }
    return 0;
}

SettingsForm::Row SettingsForm::rowOf(Setting setting) {
    // The row exists once its group is built. A setting without a row gives an empty Row, whose
    // pointers are null.
    build(groupOf(setting));
    return rows_.value(setting);
}

GradeScaleEditor* SettingsForm::scale() {
    build(groupOf(Setting::Evaluation));
    return scale_;
}

QWidget* SettingsForm::firstOf(int group) {
    build(group);
    return firsts_.value(group);
}

// Picks the control by the setting: a switch gets a check box, named choices or the answer labels
// a list, the rest a number box. The answer labels have no named choices, so their items are made
// from min to max, with an example of each style as its text.
QWidget* SettingsForm::makeEditor(const SettingInfo& info, QWidget* box) {
    const QString label = QString::fromUtf8(info.label);
    const Setting setting = info.setting;
    if (info.isSwitch()) {
        auto* check = new QCheckBox(label, box);
        connect(check, &QCheckBox::toggled, this,
                [this, setting](bool on) { changed(setting, on ? 1 : 0); });
        return check;
    }
    if (!info.choices.empty() || setting == Setting::OptionLabels) {
        auto* combo = new QComboBox(box);
        // As wide as a short choice; the open list shows each whole.
        constexpr int comboCharacters = 32;
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(comboCharacters);
        if (setting == Setting::OptionLabels) {
            for (int style = info.min; style <= info.max; ++style) {
                combo->addItem(choiceItem(style, optionLabelsExample(style)), style);
            }
        } else {
            for (const SettingChoice& c : info.choices) {
                combo->addItem(choiceItem(c.value, QString::fromUtf8(c.text)), c.value);
            }
        }
        // Connected after the items are in, because the first item added to an empty list becomes
        // current and would be sent as a change. Index -1 means that nothing is chosen.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, setting, combo](int index) {
            if (index >= 0) {
                changed(setting, combo->itemData(index).toInt());
            }
        });
        return combo;
    }
    auto* spin = new QSpinBox(box);
    // The range is set before valueChanged is connected: a minimum above 0 moves the value of a
    // new box, and that is no edit.
    spin->setRange(info.min, info.max);
    // Room for the longest value and its unit, typed or read.
    constexpr int spinCharacters = 12;
    spin->setMinimumWidth(spin->fontMetrics().horizontalAdvance(QString(spinCharacters, u'0')));
    if (*info.unit != '\0') {
        spin->setSuffix(u' ' + QString::fromUtf8(info.unit));
    }
    // Each keystroke is a value: its checks follow the typing.
    spin->setKeyboardTracking(true);
    connect(spin, &QSpinBox::valueChanged, this,
            [this, setting](int value) { changed(setting, value); });
    return spin;
}

void SettingsForm::addRow(QFormLayout* form, const SettingInfo& info, QWidget* box) {
    Row row;
    row.info = &info;
    row.form = form;
    row.editor = makeEditor(info, box);
    const QString label = QString::fromUtf8(info.label);
    row.editor->setAccessibleName(label);
    row.editor->setAccessibleDescription(sentence(info.meaning));
    row.editor->setToolTip(sentence(info.meaning));
    if (info.isSwitch()) {
        form->addRow(row.editor);
    } else {
        auto* name = new QLabel(label + u':', box);
        name->setBuddy(row.editor);
        form->addRow(name, row.editor);
    }
    // The example stands under the file's number, though it depends on Setting::ResultFile as
    // well; changed() renews it for both.
    if (info.setting == Setting::ResultFileNumber) {
        row.example = new QLabel(box);
        row.example->setTextFormat(Qt::PlainText);
        row.example->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row.example->setAccessibleName(QStringLiteral("Името на файла с резултати"));
        form->addRow(QStringLiteral("Името на файла:"), row.example);
    }
    auto* description = smallText(box);
    description->setText(sentence(info.meaning));
    QPalette palette = description->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    description->setPalette(palette);
    form->addRow(description);
    row.check = smallText(box);
    row.check->setAccessibleName(QStringLiteral("Проверка: %1").arg(label));
    form->addRow(row.check);
    // An empty check line would leave a gap in the form; showChecks() brings the row in when it
    // has something to say.
    form->setRowVisible(row.check, false);
    rows_.insert(info.setting, row);
}

// Puts a value into whichever control the row has. The controls send their signals here as for a
// person's edit, so callers set loading_ first.
void SettingsForm::setEditorValue(const Row& row, int value) {
    if (auto* box = qobject_cast<QCheckBox*>(row.editor)) {
        box->setChecked(value != 0);
    } else if (auto* combo = qobject_cast<QComboBox*>(row.editor)) {
        int index = combo->findData(value);
        if (index < 0) {
            // A value of the file without a name of its own: shown as what it does.
            combo->addItem(
                choiceItem(value, valueMeaning(*row.info, settingsOf(shown_), shown_.test_code)),
                value);
            index = combo->count() - 1;
        }
        combo->setCurrentIndex(index);
    } else if (auto* spin = qobject_cast<QSpinBox*>(row.editor)) {
        spin->setValue(value);
    }
}

void SettingsForm::load(const ConfigSource& source) {
    loading_ = true;
    // shown_ is replaced before the controls are filled: setEditorValue() reads it to describe a
    // value without a name, and groups not built yet take their values from it later.
    shown_ = source;
    for (const Row& row : std::as_const(rows_)) {
        setEditorValue(row, source.settings.value(row.info->setting, 0));
    }
    if (scale_ != nullptr) {
        scale_->setGrades(source.grades);
    }
    loading_ = false;
    updateExamples();
}

void SettingsForm::changed(Setting setting, int value) {
    if (loading_) {
        return;
    }
    // Stored before the example is renewed, which reads shown_, and before the signal, so a
    // listener that asks the form for a group still to be built gets the new value in it.
    shown_.settings.insert(setting, value);
    if (setting == Setting::ResultFile || setting == Setting::ResultFileNumber) {
        updateExamples();
    }
    Q_EMIT settingChanged(setting, value);
}

void SettingsForm::updateExamples() {
    // Looks straight into rows_ and not through rowOf(), which would build the group and undo the
    // delay.
    const Row row = rows_.value(Setting::ResultFileNumber);
    if (row.example == nullptr) { // not built yet
        return;
    }
    const QString name =
        resultFileExample(shown_.test_code, shown_.settings.value(Setting::ResultFileNumber, 0),
                          shown_.settings.value(Setting::ResultFile, 0));
    row.example->setText(name.isEmpty() ? QStringLiteral("(няма файл с резултати)") : name);
}

void SettingsForm::showChecks(const QList<ConfigCheck>& checks) {
    // Kept for groups built later; build() calls back here with this same list.
    checks_ = checks;
    // Holds pointers into checks, which stay good as long as this call does not change the list.
    QHash<Setting, QList<const ConfigCheck*>> by_setting;
    for (const ConfigCheck& c : checks) {
        if (c.part == ConfigCheck::Part::Setting) {
            by_setting[c.setting].append(&c);
        }
    }
    for (const Row& row : std::as_const(rows_)) {
        const QList<const ConfigCheck*> found = by_setting.value(row.info->setting);
        QStringList lines;
        bool fault = false;
        for (const ConfigCheck* c : found) {
            lines << checkLine(*c);
            fault = fault || c->kind == ConfigCheck::Kind::Fault;
        }
        const QString text = lines.join(u'\n');
        // Unchanged text is left alone, so that typing in one field does not renew the colours and
        // descriptions of the others.
        if (row.check->text() != text) {
            row.check->setText(text);
            QPalette palette = row.check->palette();
            palette.setColor(
                QPalette::WindowText,
                checkTextColour(fault ? ConfigCheck::Kind::Fault : ConfigCheck::Kind::Warning));
            row.check->setPalette(palette);
            row.check->setAccessibleDescription(text);
            // A screen reader hears the checks at the field itself, before its meaning; with no
            // checks the meaning stands alone again.
            row.editor->setAccessibleDescription(lines.isEmpty()
                                                     ? sentence(row.info->meaning)
                                                     : text + u' ' + sentence(row.info->meaning));
        }
        // Outside the comparison, since a new row's text is empty already and the row must still
        // be hidden.
        row.form->setRowVisible(row.check, !lines.isEmpty());
    }
    if (scale_ != nullptr) {
        scale_->showChecks(checks);
    }
}

void SettingsForm::focusCheck(const ConfigCheck& check) {
    QWidget* target = nullptr;
    if (check.part == ConfigCheck::Part::Setting) {
        // editorOf() builds the groups down to this setting, so a check may point at a field that
        // was not made yet.
        target = editorOf(check.setting);
    } else if (check.part != ConfigCheck::Part::TestCode &&
               check.part != ConfigCheck::Part::Version) {
        scale_->focusRow(check.grade_row);
        target = scale_->table();
    }
    if (target == nullptr) {
        return;
    }
    // The form does not know who scrolls it; the nearest scroll area above brings the target into
    // view before it gets the keyboard.
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            scroll->ensureWidgetVisible(target);
            break;
        }
    }
    target->setFocus(Qt::OtherFocusReason);
}

} // namespace vedalin::desk
