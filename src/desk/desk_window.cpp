#include "desk_window.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

namespace vedalin::desk {

namespace {

// The window's first size: enough for a section's form and its
// descriptions, and never more than most of the screen.
constexpr QSize preferredSize(1180, 760);
constexpr double largestShareOfScreen = 0.9;

} // namespace

QString plainTitle(const QString& title) {
    QString plain;
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title[i] == u'&' && i + 1 < title.size()) {
            ++i;
        }
        plain += title[i];
    }
    return plain;
}

QMessageBox::StandardButton askAboutUnsaved(QWidget* parent, const QString& what,
                                            const QString& before) {
    QMessageBox box(QMessageBox::Warning, deskTitle,
                    QStringLiteral("%1 има незаписани промени.").arg(what),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setInformativeText(QStringLiteral("Да бъдат ли записани, %1?").arg(before));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    box.setAccessibleName(QStringLiteral("Незаписани промени"));
    return QMessageBox::StandardButton(box.exec());
}

DeskWindow::DeskWindow(Sections sections, QWidget* parent)
    : QMainWindow(parent), sections_(std::move(sections)) {
    setWindowTitle(deskTitle);
    setAccessibleName(deskTitle);
    tabs_ = new QTabWidget(this);
    tabs_->setAccessibleName(QStringLiteral("Раздели"));
    tabs_->setDocumentMode(true);
    for (const std::unique_ptr<DeskSection>& section : sections_) {
        QWidget* page = section->widget();
        if (page->accessibleName().isEmpty()) {
            page->setAccessibleName(plainTitle(section->title()));
        }
        tabs_->addTab(page, section->title());
    }
    setCentralWidget(tabs_);
    // A section brought to the front puts the keyboard on its tab, so that
    // a screen reader says which section it is and Tab goes into it. Left to
    // itself the tab widget moves the keyboard from a control of the old
    // page to the next one of the new page in the focus chain, which may be
    // a cell deep in a form, opened for editing. The bar is named by the tab
    // in front, which the bridge does not tell by itself.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        QTabBar* bar = tabs_->tabBar();
        if (QAccessible::isActive()) {
            QAccessibleEvent renamed(bar, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&renamed);
        }
        bar->setFocus(Qt::OtherFocusReason);
    });
    buildMenus();
    statusBar()->setAccessibleName(QStringLiteral("Лента на състоянието"));

    QSize size = preferredSize;
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QSize room = screen->availableSize() * largestShareOfScreen;
        size = size.boundedTo(room);
    }
    resize(size);
}

DeskWindow::~DeskWindow() {
    // The pages belong to the tabs; the sections that made them go after.
    delete tabs_;
}

void DeskWindow::buildMenus() {
    menuBar()->setAccessibleName(QStringLiteral("Меню"));
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    QAction* save = file->addAction(QStringLiteral("&Запиши"));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, &DeskWindow::saveCurrent);
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("&Изход"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* go = menuBar()->addMenu(QStringLiteral("&Раздел"));
    for (size_t i = 0; i < sections_.size(); ++i) {
        QAction* to = go->addAction(sections_[i]->title());
        // Ctrl+1, Ctrl+2, …: the sections by their place.
        constexpr size_t numberedSections = 9;
        if (i < numberedSections) {
            to->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + int(i))));
        }
        connect(to, &QAction::triggered, this, [this, i] { tabs_->setCurrentIndex(int(i)); });
    }

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Помощ"));
    QAction* about = help->addAction(QStringLiteral("&За програмата"));
    connect(about, &QAction::triggered, this, [this] {
        QMessageBox::about(this, deskTitle,
                           QStringLiteral("%1, версия %2: подготовка на тест, настройките му и "
                                          "папката на лабораторията.")
                               .arg(deskTitle, QApplication::applicationVersion()));
    });
    QAction* about_qt = help->addAction(QStringLiteral("За &Qt"));
    connect(about_qt, &QAction::triggered, qApp, &QApplication::aboutQt);
}

DeskSection* DeskWindow::currentSection() const {
    const int index = tabs_->currentIndex();
    return index >= 0 && size_t(index) < sections_.size() ? sections_[size_t(index)].get()
                                                          : nullptr;
}

bool DeskWindow::showSection(const QString& title) {
    for (size_t i = 0; i < sections_.size(); ++i) {
        if (sections_[i]->title() == title || plainTitle(sections_[i]->title()) == title) {
            tabs_->setCurrentIndex(int(i));
            return true;
        }
    }
    return false;
}

void DeskWindow::saveCurrent() {
    if (DeskSection* section = currentSection()) {
        section->save();
    }
}

bool DeskWindow::mayClose() {
    for (size_t i = 0; i < sections_.size(); ++i) {
        DeskSection& section = *sections_[i];
        if (!section.hasUnsavedChanges()) {
            continue;
        }
        tabs_->setCurrentIndex(int(i));
        const QMessageBox::StandardButton answer =
            askAboutUnsaved(this, QStringLiteral("В раздела „%1“").arg(plainTitle(section.title())),
                            QStringLiteral("преди програмата да се затвори"));
        switch (answer) {
        case QMessageBox::Save:
            if (!section.save()) {
                return false;
            }
            break;
        case QMessageBox::Discard:
            break;
        default:
            return false;
        }
    }
    return true;
}

void DeskWindow::closeEvent(QCloseEvent* event) {
    if (!mayClose()) {
        event->ignore();
        return;
    }
    for (const std::unique_ptr<DeskSection>& section : sections_) {
        section->aboutToClose();
    }
    event->accept();
}

} // namespace vedalin::desk
