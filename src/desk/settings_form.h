#pragma once

#include "config/config_writer.h"
#include "config/settings_index.h"
#include "config_checks.h"

#include <QHash>
#include <QList>
#include <QWidget>

class QEvent;
class QFormLayout;
class QGroupBox;
class QLabel;

namespace vedalin::desk {

class GradeScaleEditor;

// Every setting of a configuration in a form, group by group as the
// settings index orders them: its label, the control its values call for
// (on or off, a number within its bounds, a named choice, the answer labels
// as they look, the result file's name as it will be), what it does, and
// what the checks say of it. Changes are sent as they are made, each
// keystroke of a number included. The groups the first frame shows are
// built at once, the others as soon as that frame is painted, or when a
// field of theirs is asked for.
class SettingsForm : public QWidget {
    Q_OBJECT

public:
    explicit SettingsForm(QWidget* parent = nullptr);

    // Shows the settings; sends nothing.
    void load(const ConfigSource& source);
    // Each check at its setting or at the scale; the others (the test
    // code, the version) are the caller's to show.
    void showChecks(const QList<ConfigCheck>& checks);
    // Brings the field a check is about into view and gives it the keyboard.
    void focusCheck(const ConfigCheck& check);

    QWidget* editorOf(Setting setting) { return rowOf(setting).editor; }
    QLabel* checkOf(Setting setting) { return rowOf(setting).check; }
    QLabel* exampleOf(Setting setting) { return rowOf(setting).example; }
    GradeScaleEditor* scale();
    const QList<QGroupBox*>& groups() const { return groups_; }
    // The first control of a group, where the keyboard goes into it.
    QWidget* firstOf(int group);
    // Whether every group's fields are made.
    bool built() const { return built_ == groups_.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void settingChanged(Setting setting, int value);
    void gradesChanged();

private:
    struct Row {
        const SettingInfo* info = nullptr;
        QWidget* editor = nullptr;
        QLabel* check = nullptr;
        QLabel* example = nullptr; // the result file's name
        QFormLayout* form = nullptr;
    };

    // Builds the groups up to that one, each with the values and checks
    // shown.
    void build(int up_to);
    void addRow(QFormLayout* form, const SettingInfo& info, QWidget* box);
    void addScale(QFormLayout* form, QGroupBox* box);
    QWidget* makeEditor(const SettingInfo& info, QWidget* box);
    static int groupOf(Setting setting);
    Row rowOf(Setting setting);
    void setEditorValue(const Row& row, int value);
    void changed(Setting setting, int value);
    void updateExamples();

    QHash<Setting, Row> rows_;
    QList<QGroupBox*> groups_;
    QList<QWidget*> firsts_;
    int built_ = 0; // groups built, from the first
    QWidget* last_focusable_ = nullptr;
    GradeScaleEditor* scale_ = nullptr;
    ConfigSource shown_;
    QList<ConfigCheck> checks_;
    bool loading_ = false;
};

} // namespace vedalin::desk
