#pragma once

// The desk's "Резултати" as a teacher drives it, on the offscreen platform:
// the window of every section, the archive it opens, clicks where the
// controls are drawn, keys to the focused control, Qt's own file dialogs
// answered by typing inside their event loops.

#include "desk_context.h"
#include "desk_window.h"
#include "on_screen.h"
#include "report_page.h"
#include "results_section.h"
#include "sections.h"
#include "shown_rows.h"
#include "tool.h"
#include "type_text.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace vedalin::testing {

using namespace vedalin::desk;

// How long the desk may take over an archive's work.
constexpr int deskWorkMs = 60000;

template <class Widget> Widget* named(const QWidget* root, const QString& name) {
    for (Widget* w : root->findChildren<Widget*>()) {
        if (w->accessibleName() == name) {
            return w;
        }
    }
    ADD_FAILURE() << "no control named " << name.toStdString();
    return nullptr;
}

inline bool waitFor(const std::function<bool()>& done, int ms = deskWorkMs) {
    return QTest::qWaitFor(done, ms);
}

// The answers waiting for their boxes; a test's ResultsDesk drops those
// still waiting when it goes, so that none answers a later test's box.
inline std::vector<std::unique_ptr<QTimer>>& waitingAnswers() {
    static std::vector<std::unique_ptr<QTimer>> waiting;
    return waiting;
}

// Runs step inside the event loop of the first box to come up that is of
// the kind asked (a message box after a file dialog, say), once it is up.
template <class Box> void whenABoxOfItsKindIsUp(std::function<void(Box*)> step) {
    auto poll = std::make_unique<QTimer>();
    QTimer* timer = poll.get();
    QObject::connect(timer, &QTimer::timeout, [timer, step = std::move(step)] {
        auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        timer->stop();
        step(box);
    });
    constexpr int pollMs = 10;
    timer->start(pollMs);
    waitingAnswers().push_back(std::move(poll));
}

// Types into a line of a box of its own (a file dialog's file name, a
// password) and presses Enter, once the box is up.
inline void answerWithLine(const QString& text, const char* line_name = "fileNameEdit") {
    whenABoxOfItsKindIsUp<QDialog>([text, line_name](QDialog* box) {
        QLineEdit* line = box->findChild<QLineEdit*>(QString::fromLatin1(line_name));
        if (line == nullptr) {
            // A box of the desk's own: its one line.
            line = box->findChild<QLineEdit*>();
        }
        ASSERT_NE(line, nullptr);
        clickAt(onScreen(line));
        line->selectAll();
        typeText(line, text);
        QTest::keyClick(line, Qt::Key_Return);
    });
}

// A click on the combo box, then on the item with that text in its list.
inline void choose(QComboBox* combo, const QString& text) {
    const int row = combo->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    clickAt(onScreen(combo));
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(waitFor([view] { return view->isVisible(); }, 5000));
    const QRect item = view->visualRect(view->model()->index(row, 0));
    clickAt(view->viewport()->mapToGlobal(item.center()));
    ASSERT_TRUE(waitFor([combo, row] { return combo->currentIndex() == row; }, 5000));
}

// A table of figures as the window shows it: its head (the row labels'
// corner first) and each row, its label first.
inline QList<QStringList> figuresShown(const QTableWidget* table) {
    QList<QStringList> rows;
    QStringList heads{QString()};
    for (int c = 0; c < table->columnCount(); ++c) {
        heads << table->horizontalHeaderItem(c)->text();
    }
    rows << heads;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells{table->verticalHeaderItem(r)->text()};
        for (int c = 0; c < table->columnCount(); ++c) {
            cells << table->item(r, c)->text();
        }
        rows << cells;
    }
    return rows;
}

inline QList<QStringList> cellsShown(const QTableWidget* table) {
    QList<QStringList> rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c) {
            cells << table->item(r, c)->text();
        }
        rows << cells;
    }
    return rows;
}

// The same tables in the tool's report: the rows without their attributes.
inline QList<QStringList> figuresInReport(const QString& section) {
    QList<QStringList> rows{tableHeads(section, QStringLiteral("figures"))};
    for (QStringList row : tableRows(section, QStringLiteral("figures"))) {
        row.removeFirst();
        rows << row;
    }
    return rows;
}

inline QList<QStringList> itemsInReport(const QString& section) {
    QList<QStringList> rows;
    for (QStringList row : tableRows(section, QStringLiteral("items"))) {
        row.removeFirst();
        rows << row;
    }
    return rows;
}

// The tool's report of a choice, its page's text.
inline QString toolReport(const QString& db, const QStringList& choice) {
    QTemporaryDir out;
    const ToolResult r = runTool(QStringList{QStringLiteral("report"), QStringLiteral("--db"), db,
                                             QStringLiteral("--out"), out.path()} +
                                 choice);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    return QString::fromUtf8(readFile(out.filePath(QStringLiteral("report.html"))));
}

// The desk with its "Резултати" in front, over the archive it used last.
class ResultsDesk {
public:
    // No archive: the section opens none.
    explicit ResultsDesk(const QString& archive = {}) {
        QSettings settings(QStringLiteral("vedalin"), QStringLiteral("vedalin-desk"));
        settings.setValue(ResultsSection::archiveKey, archive);
        settings.sync();
        window = std::make_unique<DeskWindow>(makeSections(context));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(window->showSection(QStringLiteral("Резултати")));
        page = window->currentSection()->widget();
        if (!archive.isEmpty()) {
            EXPECT_TRUE(waitFor([this] { return !count()->text().isEmpty(); }))
                << status()->text().toStdString();
        }
    }

    ~ResultsDesk() { waitingAnswers().clear(); }

    template <class Widget> Widget* control(const QString& name) const {
        return named<Widget>(page, name);
    }
    QTableView* table() const { return control<QTableView>(QStringLiteral("Работи")); }
    QLabel* count() const { return control<QLabel>(QStringLiteral("Брой работи")); }
    QLabel* status() const { return control<QLabel>(QStringLiteral("Състояние")); }
    QPushButton* pushButton(const QString& name) const { return control<QPushButton>(name); }
    void click(const QString& button) const { clickAt(onScreen(pushButton(button))); }

    // The names the table shows, in its order.
    QStringList names() const {
        QStringList out;
        for (const QStringList& row : shownRows(table())) {
            out << row.value(3);
        }
        return out;
    }

    // Until the table shows that many runs; false when it does not in time.
    bool waitForRows(int rows) const {
        return waitFor([this, rows] { return table()->model()->rowCount() == rows; });
    }

    QTemporaryDir lab;
    DeskContext context{lab.path()};
    std::unique_ptr<DeskWindow> window;
    QWidget* page = nullptr;
};

} // namespace vedalin::testing
