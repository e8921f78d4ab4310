#pragma once

// What a teacher's tool gives back when its work is called as a function:
// how it ended and the lines it has to say, each with its kind and the place
// it points to. A tool's command line prints them (tool_command_line.h); a
// window shows them beside what they point to. The work itself never prints.

#include <QList>
#include <QString>
#include <functional>

namespace vedalin::tool {

// How the work ended; a command line ends with it as its exit status.
enum class Status {
    Done = 0,
    Failed = 1,           // nothing written; a check found faults
    WrongUse = 2,         // the options given cannot be taken
    DoneWithWarnings = 3, // done, but something is said that the teacher should look at
};

struct Message {
    enum class Kind {
        Fault,   // why the work is not done
        Warning, // done anyway (or left out), but the teacher should look
        Info,    // what was done
    };

    Kind kind = Kind::Fault;
    // The whole line in Bulgarian, its place in front, as the command line
    // prints it.
    QString text;
    // Where it points, where that is known: a file, its line (from 1), a
    // question (from 1, as that file numbers them), the key of a readable
    // source in that file.
    QString file;
    int line = 0;
    int question = 0;
    QString field;

    static Message of(Kind kind, const QString& text) {
        Message m;
        m.kind = kind;
        m.text = text;
        return m;
    }
    Message& in(const QString& path, int at_line = 0) {
        file = path;
        line = at_line;
        return *this;
    }
    Message& about(int question_number, const QString& key = {}) {
        question = question_number;
        field = key;
        return *this;
    }

    bool operator==(const Message&) const = default;
};

struct Outcome {
    Status status = Status::Done;
    QList<Message> messages;

    Message& say(Message::Kind kind, const QString& text) {
        messages.append(Message::of(kind, text));
        return messages.last();
    }
    Message& fault(const QString& text) { return say(Message::Kind::Fault, text); }
    Message& warning(const QString& text) { return say(Message::Kind::Warning, text); }
    Message& info(const QString& text) { return say(Message::Kind::Info, text); }
};

// How long work tells its caller how far it is: done of total steps, on the
// thread the work runs on. Returning false stops the work; it then ends as
// Failed and leaves nothing written. Empty: the work runs to its end.
using Progress = std::function<bool(int done, int total)>;

// Whether the work goes on after that step.
inline bool goOn(const Progress& progress, int done, int total) {
    return !progress || progress(done, total);
}

} // namespace vedalin::tool
