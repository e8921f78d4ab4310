#pragma once

#include "sections.h"

#include <QMainWindow>
#include <QMessageBox>

class QTabWidget;

namespace vedalin::desk {

// The title of the desk's window and of its menu entry.
inline const QString deskTitle = QStringLiteral("Ведалин – учител");

// A title as it reads, without its mnemonic's "&".
QString plainTitle(const QString& title);

// Asks what becomes of unsaved work before it would be lost: Save, Discard
// or Cancel (also Escape). what names the work: "В раздела „Настройки“".
QMessageBox::StandardButton askAboutUnsaved(QWidget* parent, const QString& what,
                                            const QString& before);

// The teacher's window: a tab for each section, the menu of what applies to
// every section (save the one in front, go to a section, quit), and a
// question before it closes over unsaved work.
class DeskWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit DeskWindow(Sections sections, QWidget* parent = nullptr);
    ~DeskWindow() override;

    // The section in front, and bringing one to the front by its title
    // (with or without its "&"); false when there is none of that title.
    DeskSection* currentSection() const;
    bool showSection(const QString& title);
    const Sections& sections() const { return sections_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void saveCurrent();
    // Whether every section with unsaved work was saved or given up.
    bool mayClose();

    Sections sections_;
    QTabWidget* tabs_ = nullptr;
};

} // namespace vedalin::desk
