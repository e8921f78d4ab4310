#pragma once

#include "config/config_writer.h"
#include "config/settings_index.h"
#include "config_checks.h"

#include <QHash>
#include <QList>
#include <QWidget>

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
// keystroke of a number included.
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

    QWidget* editorOf(Setting setting) const { return rows_.value(setting).editor; }
    QLabel* checkOf(Setting setting) const { return rows_.value(setting).check; }
    QLabel* exampleOf(Setting setting) const { return rows_.value(setting).example; }
    GradeScaleEditor* scale() const { return scale_; }
    const QList<QGroupBox*>& groups() const { return groups_; }
    // The first control of a group, where the keyboard goes into it.
    QWidget* firstOf(int group) const { return firsts_.value(group); }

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

    void addRow(QFormLayout* form, const SettingInfo& info);
    QWidget* makeEditor(const SettingInfo& info);
    void setEditorValue(const Row& row, int value);
    void changed(Setting setting, int value);
    void updateExamples();

    QHash<Setting, Row> rows_;
    QList<QGroupBox*> groups_;
    QList<QWidget*> firsts_;
    GradeScaleEditor* scale_ = nullptr;
    ConfigSource shown_;
    bool loading_ = false;
};

} // namespace vedalin::desk
