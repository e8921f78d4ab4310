#pragma once

#include "desk_section.h"
#include "report.h"
#include "results_archive.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QTableWidget;
class QTabWidget;

namespace vedalin::desk {

class DeskContext;
class PlotView;
class ResultsWork;
class RunsModel;

// "Резултати": the archive of the lab's results. Opens an SQLite archive
// (the last one used again at the start) or a school's PostgreSQL archive,
// imports the folders and files the teacher chooses or drops on it, shows
// the runs of a choice with the report's figures, histograms and item
// analysis, writes the report and the export of the choice, and removes
// runs for good. Every call of the archive runs off the window's thread
// (ResultsWork).
class ResultsSection : public DeskSection {
public:
    explicit ResultsSection(DeskContext& context);
    ~ResultsSection() override;

    QString title() const override { return QStringLiteral("Резулт&ати"); }
    QWidget* widget() override;
    // A running import is stopped: the file it was reading is not in the
    // archive, the files before it are.
    void aboutToClose() override;

    // Where the desk's settings keep the last archive (its address, never a
    // password), which "Урок" imports into as well.
    static const QString archiveKey;

    // What a drop on the page or the import's dialogs hand over.
    void importPaths(const QStringList& paths);

private:
    class Page;
    void build();
    void restoreArchive();
    void openArchive(ArchivePlace place, bool quietly);
    void chooseArchiveFile();
    void makeArchive();
    void chooseServer();
    void chooseFolder();
    void chooseFiles();
    void loadRuns();
    void showRuns();
    void showFigures();
    void showTest(int index);
    void writeReport();
    void exportChoice();
    void removeChosen();
    void copyImportReport();
    void saveImportReport();
    void copySelectedRuns();
    RunFilter filter() const;
    ReportChoice reportChoice() const;
    QList<ResultRun> shownRuns() const;
    void say(const QString& text);

    DeskContext& context_;
    QPointer<QWidget> page_;
    std::unique_ptr<ResultsWork> work_;

    // The archive open now (none: location empty) and the password asked
    // for it, which stays in memory alone.
    ArchivePlace place_;
    QList<Archive::Holding> holdings_;
    QList<ResultRun> runs_; // the archive's runs of the choice by test, class and dates
    QStringList folded_names_;
    QList<TestReport> tests_;
    int figures_asked_ = 0;
    int runs_asked_ = 0;

    QLineEdit* archive_ = nullptr;
    QPushButton* import_folder_ = nullptr;
    QPushButton* import_files_ = nullptr;
    QPushButton* stop_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* progress_text_ = nullptr;
    QComboBox* test_ = nullptr;
    QComboBox* class_ = nullptr;
    QCheckBox* from_on_ = nullptr;
    QCheckBox* to_on_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QLineEdit* name_ = nullptr;
    QCheckBox* all_attempts_ = nullptr;
    QLabel* count_ = nullptr;
    RunsModel* model_ = nullptr;
    QSortFilterProxyModel* sorted_ = nullptr;
    QTableView* table_ = nullptr;
    QTabWidget* views_ = nullptr;
    QComboBox* figures_test_ = nullptr;
    QLabel* figures_note_ = nullptr;
    QTableWidget* figures_ = nullptr;
    QTableWidget* items_ = nullptr;
    PlotView* scores_plot_ = nullptr;
    PlotView* grades_plot_ = nullptr;
    PlotView* items_plot_ = nullptr;
    QListWidget* import_report_ = nullptr;
    QPushButton* report_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* remove_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace vedalin::desk
