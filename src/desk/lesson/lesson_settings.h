#pragma once

#include <QHostAddress>
#include <QSettings>
#include <QString>
#include <QStringList>

namespace vedalin::desk {

// The desk's own settings file (~/.config/vedalin/vedalin-desk.conf), the
// same whatever the application's names: the sections that share a setting
// (the archive) read it from here.
class DeskSettings : public QSettings {
public:
    DeskSettings();
};

// What the section "Урок" keeps between starts of the desk. Each is read
// and written at once: the section has no unsaved work.
namespace lesson_settings {

// The lab: the machines the teacher listed (the lab made of them is in the
// store of keys), the desk's name or address as the machines reach it, and
// where the machines' files and the store of keys are written.
QStringList machines();
void setMachines(const QStringList& names);
QString deskHost();
void setDeskHost(const QString& host);
QString labFilesFolder();
void setLabFilesFolder(const QString& folder);
QString keyStore();

// Listening: the port, and whether machines beyond the desk's own networks
// are heard; the address listened on (all of the desk's unless the
// setting names one).
quint16 port();
void setPort(quint16 port);
bool beyondLocalNetwork();
void setBeyondLocalNetwork(bool beyond);
QHostAddress listenAddress();

// The lessons: the folder each lesson's folder is made in, the lesson that
// is open (or was, when the desk ended without closing it), and a closed
// lesson whose runs the archive did not take.
QString lessonsFolder();
QString openLesson();
void setOpenLesson(const QString& folder);
QString unimportedLesson();
void setUnimportedLesson(const QString& folder);

// The teacher's archive of results, an SQLite file, which "Резултати" shares.
QString archiveFile();
void setArchiveFile(const QString& file);

} // namespace lesson_settings

} // namespace vedalin::desk
