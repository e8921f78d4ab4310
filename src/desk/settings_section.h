#pragma once

#include "config_document.h"
#include "desk_section.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;

namespace vedalin::desk {

class DeskContext;
class SettingsForm;

// "Настройки": a configuration file as a form of its settings. It opens the
// lab folder's configuration, any file the teacher chooses, or a new one
// for a test (the built-in one, a packed program's, a test folder's); the
// configuration tool's checks are made with every change and shown at the
// field; saving writes the core's file, refused while a check finds a
// fault.
class SettingsSection : public DeskSection {
public:
    explicit SettingsSection(DeskContext& context);
    ~SettingsSection() override;

    QString title() const override { return QStringLiteral("&Настройки"); }
    QWidget* widget() override { return page_; }
    bool hasUnsavedChanges() const override;
    bool save() override;

    // The document shown; its file, its settings and their checks.
    const ConfigDocument& document() const { return *document_; }
    // Opens a file, as "Отвори" does once it is chosen; false when it was
    // not opened (the section says why).
    bool openFile(const QString& path);
    SettingsForm* form() const { return form_; }

private:
    enum TargetChoice { BuiltInChoice, ProgramChoice, FolderChoice, OtherBuildChoice };

    void buildPage();
    void openLabConfiguration();
    void chooseFile();
    void newDocument();
    bool saveAs();
    bool saveTo(const QString& path);
    void chooseTarget(int choice);
    void takeTarget(const ConfigFor& wanted, const FoundTarget& found);
    void show(ConfigDocument document);
    void recheck();
    void updateHeader();
    void say(const QString& text, bool problem = false);
    bool mayLeaveDocument();
    QString backupFor(const QString& path) const;

    DeskContext& context_;
    QPointer<QWidget> page_;
    std::optional<ConfigDocument> document_;
    ConfigTarget built_in_;
    int target_request_ = 0;

    QLabel* file_ = nullptr;
    QComboBox* target_ = nullptr;
    QLabel* target_info_ = nullptr;
    QLabel* code_ = nullptr;
    QLabel* code_check_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* messages_ = nullptr;
    QListWidget* group_list_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    SettingsForm* form_ = nullptr;
    QPushButton* save_ = nullptr;
};

} // namespace vedalin::desk
