// Writes the program's start screen as data for the hand-written window:
// the engine started on the configuration given, in a folder of its own, as
// the program starts it (with the scripted host of the tests), and every
// control, menu item and the window as they then stand, laid out at the
// design's size; also the title picture's bytes, as the window shows them.
//
//     bench_startup_screen_table CONFIG.CFG OUT.h OUT_PICTURE

#include "content/built_in_content.h"
#include "presentation/layout.h"
#include "presentation/screen_model.h"
#include "scripted_host.h"
#include "window/main_form.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {

using namespace vedalin;

// A text as a UTF-16 literal.
QString literal(const QString& text) {
    QString out = QStringLiteral("u\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20) {
                out += QStringLiteral("\\x%1\"u\"").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            } else {
                out += c;
            }
        }
    }
    return out + u'"';
}

QString rgbHex(Color color) {
    const Color c = resolveColor(color);
    const unsigned rgb = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    return QStringLiteral("0x%1").arg(rgb, 6, 16, QLatin1Char('0'));
}

QString flag(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

QString font(const FontModel& f) {
    return QStringLiteral("{%1, %2, %3, %4, %5}")
        .arg(literal(f.name), QString::number(f.size, 'g', 10), flag(f.bold), flag(f.italic),
             flag(f.underline));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s CONFIG.CFG OUT.h OUT_PICTURE\n", argv[0]);
        return 2;
    }
    const QString config = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir folder;
    if (!folder.isValid() || !QFile::copy(config, folder.filePath(QFileInfo(config).fileName()))) {
        std::fprintf(stderr, "cannot copy %s into a test folder\n", argv[1]);
        return 1;
    }
    const std::optional<TestContent> content = builtInContent();
    if (!content) {
        std::fprintf(stderr, "no built-in test\n");
        return 1;
    }
    testing::ScriptedHost host;
    Test_Nach engine(*content, host, folder.path());
    engine.Form_Load();
    if (engine.ended() || !host.shown.empty()) {
        std::fprintf(stderr, "the start-up did not reach the start screen\n");
        return 1;
    }
    // Laid out at the design's client size, from which the hand-written
    // window scales it as the program's layout does.
    engine.Form_Resize(float(designClientWidth), float(designClientHeight));
    const ScreenModel& s = engine.screen();

    QString out;
    QTextStream table(&out);
    table << "// Made by bench_startup_screen_table from the program's start screen.\n"
             "#pragma once\n\n#include \"hand_screen.h\"\n\nnamespace vedalin::bench::hand {\n\n";
    table << "inline constexpr Form form = {" << literal(s.form.caption) << ", "
          << rgbHex(s.form.backColor) << ", " << rgbHex(s.form.foreColor) << ", "
          << font(s.form.font) << "};\n\n";
    table << "inline constexpr Control controls[] = {\n";
    QHash<QString, int> index;
    const std::vector<const vedalin::Control*> controls = s.controls();
    for (const vedalin::Control* c : controls) {
        index.insert(c->name, int(index.size()));
        const Geometry& g = c->geometry;
        table << "    {" << literal(c->name) << ", Kind(" << int(c->kind) << "), "
              << (c->container.isEmpty() ? -1 : index.value(c->container)) << ", " << g.x << ", "
              << g.y << ", " << g.width << ", " << g.height << ",\n     " << literal(c->text)
              << ", " << literal(c->tooltip) << ", " << flag(c->visible) << ", " << flag(c->enabled)
              << ", " << rgbHex(c->backColor) << ", " << rgbHex(c->foreColor) << ", "
              << flag(c->transparent) << ", " << font(c->font) << ", " << flag(c->checked) << ", "
              << literal(c->items.join(u'\n')) << ", " << c->value << ", " << c->maximum << ", "
              << c->largeChange << ", " << c->smallChange << ", " << c->maxLength << ", "
              << flag(c->readOnly) << ", " << flag(c->multiLine) << ", " << flag(c->scrollBar)
              << ", " << flag(c->alignment == Alignment::Center) << ", " << literal(c->picture)
              << ", " << int(c->shape) << ", " << int(c->border) << ", " << flag(c->autoSize)
              << ", " << flag(c->cursor == Cursor::NoDrop) << "},\n";
    }
    table << "};\n\ninline constexpr Menu menus[] = {\n";
    QHash<QString, int> menu_index;
    for (const MenuItem* m : s.menus()) {
        menu_index.insert(m->name, int(menu_index.size()));
        table << "    {" << literal(m->caption) << ", "
              << (m->parent.isEmpty() ? -1 : menu_index.value(m->parent)) << ", "
              << flag(m->visible) << ", " << flag(m->enabled) << "},\n";
    }
    table << "};\n\n} // namespace vedalin::bench::hand\n";
    table.flush();

    QFile header(QString::fromLocal8Bit(argv[2]));
    QFile picture(QString::fromLocal8Bit(argv[3]));
    if (!header.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        header.write(out.toUtf8()) < 0 ||
        !picture.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        picture.write(content->picture(PictureSet::Test_GraW, 0).image) < 0) {
        std::fprintf(stderr, "cannot write %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    return 0;
}
