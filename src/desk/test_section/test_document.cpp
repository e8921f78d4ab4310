/*
 * Turns a path into a test that can be edited, and the edited test back into files. Opening goes
 * through the import of a question bank or the reader of a test folder, and both end in the same
 * document: the parsed content plus a map of file bytes keyed by path in the folder. The editing
 * methods keep the questions, the two flag lists (item 0 is the title's) and the header's question
 * count in step. Saving to a new folder writes all that is held; saving in place writes what is
 * marked unwritten, then the content file.
 */
#include "test_document.h"

#include "bank_file.h"
#include "config/scramblers.h"
#include "config/settings_index.h"
#include "content/header.h"
#include "content_folder.h"
#include "content_reader.h"
#include "content_writer.h"
#include "flow/option_order.h"
#include "folder_file.h"
#include "messages/message_catalogue.h"
#include "platform/replaced_file.h"
#include "toml_file.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace vedalin::desk {

namespace {

// The line a question's import gives ("bank.xml:12: въпрос 3 … е
// пропуснат: …") without the file and line in front.
QString withoutPlace(const QString& line, const QString& source_name) {
    QString text = line;
    // With source "bank.xml", "bank.xml:12: text" first loses "bank.xml:", then the two digits and
    // their colon, and the trim takes the space left in front.
    if (text.startsWith(source_name + u':')) {
        text.remove(0, source_name.size() + 1);
        qsizetype digits = 0;
        while (digits < text.size() && text[digits].isDigit()) {
            ++digits;
        }
        // Digits go only when a colon follows them, so a reason that itself begins with a number
        // keeps it.
        if (digits > 0 && digits < text.size() && text[digits] == u':') {
            text.remove(0, digits + 1);
        }
    }
    // The command line's option is not the desk's way.
    text.remove(u" (вижте --options)"_s);
    return text.trimmed();
}

// The test code a bank's file name gives, as vedalin-import takes it; a
// name that gives none gives a code the teacher changes in "Настройки"
// later, rather than no test.
QString codeOfBank(const QString& file_name) {
    // The cut to the longest field comes before the check, so a long file name can still give a
    // valid code from its first characters.
    const QString code = codeFromFileName(file_name).left(scrambler::maxFieldLength);
    return isValidCode(code) ? code : u"ТЕСТ"_s;
}

OpenedTest openBank(const QString& path) {
    OpenedTest opened;
    const QString name = QFileInfo(path).fileName();
    const FolderFile file = readFolderFile(path, largestBankFile);
    if (!file.read()) {
        opened.error = u"%1 %2."_s.arg(name, file.error);
        return opened;
    }
    const BankFormat format = detectFormat(file.bytes, name);
    QString note;
    const Bank bank = readBank(file.bytes, format, &note);
    // Collected before the bank's error is looked at, so the note and the hint reach the teacher
    // even when the bank can't be opened.
    for (const QString& said : {note, bank.hint}) {
        if (!said.isEmpty()) {
            opened.messages << tool::Message::of(tool::Message::Kind::Warning,
                                                 u"%1: %2"_s.arg(name, said))
                                   .in(path);
        }
    }
    if (!bank.error.isEmpty()) {
        opened.error =
            u"%1 не е въпросник във вид %2: %3."_s.arg(name, formatName(format), bank.error);
        return opened;
    }
    ImportChoices choices;
    choices.code = codeOfBank(name);
    const ImportPlan plan = planImport(bank, format, name, choices);
    // Done before the plan's folder is checked: when no test comes out of the bank, the list of
    // left out questions still goes back beside the error.
    for (const tool::Message& line : plan.skipped) {
        LeftOutQuestion left;
        left.ordinal = line.question;
        // The import counts questions from 1 and the list from 0, so a message on question 3
        // without a line takes the line of item 2.
        left.line = line.line > 0 ? line.line : bank.questions.value(line.question - 1).line;
        left.reason = withoutPlace(line.text, name);
        opened.left_out << left;
    }
    if (!plan.folder) {
        opened.error = u"%1: %2."_s.arg(name, plan.error);
        return opened;
    }
    TestDocument document;
    document.content = plan.folder->content;
    document.toml_name = plan.folder->code + u".toml"_s;
    document.source = path;
    for (const auto& [file_path, bytes] : plan.folder->files) {
        // The content file is written from what is edited.
        if (file_path != document.toml_name) {
            document.files.insert(file_path, bytes);
            // An imported test has no folder yet, so each file it brings is still to be written.
            // The document's folder stays empty, and the first save has to name a new one.
            document.unwritten.insert(file_path);
        }
    }
    opened.document = document;
    return opened;
}

// The files a content file names, as the desk holds them.
QStringList namedFiles(const ContentFile& content) {
    QStringList names;
    if (!content.pictures.title.isEmpty()) {
        names << content.pictures.title;
    }
    for (const ContentFile::Question& q : content.questions) {
        for (const QString& name : {q.picture, q.explanation_picture}) {
            if (!name.isEmpty()) {
                names << name;
            }
        }
    }
    // Questions may share a picture; it is then read from disk once.
    names.removeDuplicates();
    return names;
}

OpenedTest openFolder(const QString& path) {
    OpenedTest opened;
    const ContentSource source = findContentSource(path);
    if (source.toml_path.isEmpty()) {
        opened.error = source.error + u'.';
        return opened;
    }
    const ContentRead read = readContentToml(source.toml_path);
    // Taken over before the check below, so a content file that could be read in spite of faults
    // opens together with them.
    opened.messages = read.faults;
    if (!read.file) {
        opened.error = read.faults.isEmpty()
                           ? u"%1 не може да бъде прочетен."_s.arg(source.toml_path)
                           : read.faults.first().text;
        return opened;
    }
    TestDocument document;
    document.content = *read.file;
    document.folder = QFileInfo(source.toml_path).absolutePath();
    document.toml_name = QFileInfo(source.toml_path).fileName();
    document.source = source.toml_path;
    // Each picture as the reader took it: what it refused (a link, a file
    // out of the folder) the desk does not hold, and the folder keeps.
    for (const QString& name : namedFiles(document.content)) {
        if (!staysInFolder(document.folder, name)) {
            continue;
        }
        const FolderFile file =
            readFolderFile(QDir(document.folder).filePath(name), largestFolderFile);
        // A picture that can't be read doesn't stop the opening. The content goes on naming it,
        // and pictureBytes() gives empty bytes for it.
        if (file.read()) {
            // The key is the cleaned path, "pictures/./a.png" becoming "pictures/a.png".
            // pictureBytes() cleans the name in the same way before it looks, while the content
            // keeps the spelling it had.
            document.files.insert(QDir::cleanPath(name), file.bytes);
        }
    }
    // The configuration to start from goes where the test goes.
    for (const QString& name :
         QDir(document.folder).entryList({u"*.cfg.toml"_s}, QDir::Files | QDir::System)) {
        const FolderFile file =
            readFolderFile(QDir(document.folder).filePath(name), largestFolderFile);
        if (file.read()) {
            document.files.insert(name, file.bytes);
        }
    }
    // Nothing is marked unwritten here, since all the files held were just read from this folder.
    opened.document = document;
    return opened;
}

// A flag list with an item for the title and each question.
void fitFlags(QStringList& flags, int questions) {
    // Grows the list and never cuts it: for 3 questions it ends with at least 4 items, the added
    // ones down.
    while (flags.size() < questions + 1) {
        flags << u"0"_s;
    }
}

// A file written whole beside its place and renamed over it; a link under
// its name is replaced, as the folder's reader never follows one.
bool writeWhole(const QString& path, const QByteArray& bytes, QString* error) {
    const Replacement done = replaceFile(path, bytes);
    if (!done.ok()) {
        *error = u"„%1“ не може да бъде записан: %2"_s.arg(path, systemErrorText(done.error));
    }
    return done.ok();
}

ContentFolder folderOf(const TestDocument& document) {
    ContentFolder folder;
    folder.code = document.code();
    folder.questions = document.questionCount();
    folder.options = document.optionCount();
    folder.content = document.content;
    // The content file's text is made afresh from the edited content, so the folder written agrees
    // with the document at this moment.
    folder.files.append({document.toml_name, contentTomlText(document.content).toUtf8()});
    for (auto it = document.files.constBegin(); it != document.files.constEnd(); ++it) {
        folder.files.append({it.key(), it.value()});
    }
    return folder;
}

} // namespace

int TestDocument::labelStyle() const {
    const std::string_view key = settingInfo(Setting::OptionLabels)->name;
    // The map runs in the order of its keys, and the first configuration with a usable style
    // decides. One that doesn't parse, lacks the setting or holds a number out of range is passed
    // over for the next.
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        if (!it.key().endsWith(u".cfg.toml"_s, Qt::CaseInsensitive)) {
            continue;
        }
        TomlSyntaxError error;
        const std::optional<toml::table> parsed = parseTomlBytes(it.value(), it.key(), &error);
        const std::optional<int64_t> style =
            parsed ? (*parsed)["settings"][key].value<int64_t>() : std::nullopt;
        if (style && *style >= BlankLabel && *style <= RomanSmallLabel) {
            return int(*style);
        }
    }
    return BlankLabel;
}

int TestDocument::optionCount() const {
    return clampedOptionCount(content.header.options);
}

void TestDocument::addQuestion(int at) {
    // Any position is accepted: one below 0 adds at the front, one past the end adds last.
    at = std::clamp(at, 0, questionCount());
    ContentFile::Question q;
    q.options = QStringList(optionCount(), QString());
    q.key = u"1"_s;
    q.weight = u"1"_s;
    // Must be worked out before the insert changes the count. With 10 questions a header of "10"
    // becomes "11" below, while "8" stays, as that test asks a part of its questions.
    const bool every_question_asked =
        content.header.questions.trimmed() == QString::number(questionCount());
    content.questions.insert(at, q);
    for (QStringList* flags :
         {&content.pictures.question_flags, &content.pictures.explanation_flags}) {
        // The new question is already counted, so the list is first filled up for the old count.
        // Adding at 1 to a test of 3 fits the list to 4 items, then puts the new flag at item 2,
        // behind the title's and the first question's.
        fitFlags(*flags, questionCount() - 1);
        flags->insert(at + 1, u"0"_s);
    }
    if (every_question_asked) {
        content.header.questions = QString::number(questionCount());
    }
}

void TestDocument::removeQuestion(int index) {
    if (index < 0 || index >= questionCount()) {
        return;
    }
    content.questions.removeAt(index);
    for (QStringList* flags :
         {&content.pictures.question_flags, &content.pictures.explanation_flags}) {
        // A list too short to hold this question's flag has nothing to take out, and the flags it
        // has still match their questions.
        if (index + 1 < flags->size()) {
            flags->removeAt(index + 1);
        }
    }
    // A header cannot ask more questions than the test has.
    bool number = false;
    const int asked = content.header.questions.trimmed().toInt(&number);
    // Text that isn't a number is left as it stands. Removing one of 10 questions turns "10" into
    // "9" and leaves "8" alone.
    if (number && asked > questionCount()) {
        content.header.questions = QString::number(questionCount());
    }
}

QByteArray TestDocument::pictureBytes(int index) const {
    if (index < 0 || index >= questionCount()) {
        return {};
    }
    const QString& name = content.questions[index].picture;
    return name.isEmpty() ? QByteArray() : files.value(QDir::cleanPath(name));
}

bool TestDocument::pictureFlag(int index) const {
    // Item 0 is the title's flag, hence the 1 added. A missing item, or one that gives no number,
    // counts as down.
    return strictNumber(content.pictures.question_flags.value(index + 1)).value_or(0) > 0;
}

void TestDocument::setPicture(int index, const QByteArray& bytes, PictureKind kind) {
    if (index < 0 || index >= questionCount()) {
        return;
    }
    const QString extension = fileExtension(kind);
    const QString base = u"pictures/q%1"_s.arg(index + 1);
    QString name = base + u'.' + extension;
    // Never over a file of the folder, nor over another picture held: the
    // content file saved before still names what it named.
    for (int n = 2;; ++n) {
        // For index 2 and extension "png" the names tried are pictures/q3.png, pictures/q3-2.png,
        // pictures/q3-3.png and so on. A held name will do if its bytes are the same; one not held
        // will do if the folder has no such file, or there is no folder yet.
        const auto held = files.constFind(name);
        if (held != files.constEnd()
                ? *held == bytes
                : folder.isEmpty() || !QFileInfo(QDir(folder).filePath(name)).exists()) {
            break;
        }
        name = u"%1-%2.%3"_s.arg(base).arg(n).arg(extension);
    }
    // When the same bytes are already held under this name nothing is added, so a picture that
    // came from the folder isn't marked for writing again.
    if (!files.contains(name)) {
        files.insert(name, bytes);
        unwritten.insert(name);
    }
    content.questions[index].picture = name;
    // The list read from the file may be short; without this the item set next could lie past its
    // end.
    fitFlags(content.pictures.question_flags, questionCount());
    content.pictures.question_flags[index + 1] = u"1"_s;
}

void TestDocument::removePicture(int index) {
    if (index < 0 || index >= questionCount()) {
        return;
    }
    // Takes away the name and the flag only. The bytes stay in files, where another question may
    // still use them.
    content.questions[index].picture.clear();
    fitFlags(content.pictures.question_flags, questionCount());
    content.pictures.question_flags[index + 1] = u"0"_s;
}

OpenedTest openTest(const QString& path) {
    const QFileInfo info(path);
    // Asked first, because isDir() follows a link and would answer for its target.
    if (info.isSymLink()) {
        OpenedTest opened;
        opened.error = u"%1 е символна връзка и не се отваря."_s.arg(info.fileName());
        return opened;
    }
    if (info.isDir() || info.suffix().compare(u"toml"_s, Qt::CaseInsensitive) == 0) {
        return openFolder(path);
    }
    return openBank(path);
}

bool writeTestFolder(const TestDocument& document, const QString& path, QString* error) {
    // The document isn't changed: its folder and its unwritten marks stay as they were.
    return writeContentFolder(folderOf(document), path, error);
}

bool saveTest(TestDocument& document, const QString& new_folder, QString* error) {
    if (!new_folder.isEmpty()) {
        if (!writeTestFolder(document, new_folder, error)) {
            return false;
        }
        // Reached only after the write succeeded, so on failure the document still belongs to its
        // old folder. The path is made absolute so that it doesn't depend on the working directory
        // later.
        document.folder = QFileInfo(new_folder).absoluteFilePath();
        document.unwritten.clear();
        return true;
    }
    if (document.folder.isEmpty() || !QFileInfo(document.folder).isDir()) {
        *error = u"папката на теста „%1“ я няма"_s.arg(document.folder);
        return false;
    }
    const QDir folder(document.folder);
    // The pictures first: the content file that names them comes last, so
    // that whatever is on disk names only what is there.
    for (const QString& name : document.unwritten) {
        const QString dir = QFileInfo(name).path();
        // A name without a directory gives ".", the folder itself, which was checked above.
        if (dir != u"."_s) {
            if (!folder.mkpath(dir) || !staysInFolder(document.folder, name)) {
                *error = u"в „%1“ не може да се пише"_s.arg(folder.filePath(dir));
                return false;
            }
        }
        // On failure the marks are all kept, so the next save writes these files again, including
        // those that got through.
        if (!writeWhole(folder.filePath(name), document.files.value(name), error)) {
            return false;
        }
    }
    // Cleared before the content file is written: if that last write fails, the files are in the
    // folder already and the next save needs only the content file.
    document.unwritten.clear();
    return writeWhole(folder.filePath(document.toml_name),
                      contentTomlText(document.content).toUtf8(), error);
}

} // namespace vedalin::desk
