#pragma once

#include "lab_config.h"
#include "lesson_archive.h"
#include "lesson_server.h"
#include "machine_state.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

namespace vedalin::desk {

class LessonWorker;

// A lesson as the desk's window holds it: the lesson's server runs on a
// thread of its own (it writes every piece to the disk before it answers),
// and the window hears of it through these signals, in its own thread,
// the machines' rows gathered a few at a time.
class LessonLink : public QObject {
    Q_OBJECT

public:
    struct Request {
        lab::LabKeys lab;
        QString folder;
        lesson::LessonSettings settings;
    };

    explicit LessonLink(QObject* parent = nullptr);
    // Stops the lesson's server (the lesson stays open in its folder for
    // the next start) and the thread.
    ~LessonLink() override;

    // Rows of what the folder holds, every machine without a connection:
    // the table of a lesson the desk ended without closing.
    void show(const Request& request);
    // Loads what the folder holds and listens.
    void open(const Request& request);
    // Stops listening; then the runs received go into the archive.
    void close(const QString& archive_file);
    // The runs of a closed lesson into the archive again.
    void import(const QString& folder, const QString& archive_file);
    bool isOpen() const { return open_; }

Q_SIGNALS:
    // Every machine's row: a lesson opened or shown.
    void rows(const QList<lesson::MachineState>& machines, int finished);
    void opened(bool ok, const QString& error, quint16 port);
    // The rows that changed since the last.
    void rowsChanged(const QList<lesson::MachineState>& machines, int finished);
    void refused(int connections);
    void closed();
    void imported(const vedalin::desk::ArchiveImport& result);

private:
    friend class LessonWorker;
    QThread thread_;
    LessonWorker* worker_ = nullptr;
    bool open_ = false;
};

} // namespace vedalin::desk
