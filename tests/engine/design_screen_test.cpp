// The window as designed, control by control, against a fixture a reviewer
// reads beside the window's description: one line a control, menu item and
// timer, and the appearance list.
#include "presentation/screen_model.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace vedalin;

namespace {

const QString fixturePath = QStringLiteral(VEDALIN_FIXTURES "/design_screen/screen.txt");

QString quoted(QString text) {
    text.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
        .replace(QStringLiteral("\r"), QStringLiteral("\\r"))
        .replace(QStringLiteral("\n"), QStringLiteral("\\n"))
        .replace(QStringLiteral("\""), QStringLiteral("\\\""));
    return u'"' + text + u'"';
}

QString kindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::TextBox:
        return QStringLiteral("text box");
    case ControlKind::OptionButton:
        return QStringLiteral("option button");
    case ControlKind::Frame:
        return QStringLiteral("frame");
    case ControlKind::CommandButton:
        return QStringLiteral("button");
    case ControlKind::PictureButton:
        return QStringLiteral("picture button");
    case ControlKind::ComboBox:
        return QStringLiteral("combo box");
    case ControlKind::Label:
        return QStringLiteral("label");
    case ControlKind::Shape:
        return QStringLiteral("shape");
    case ControlKind::PictureBox:
        return QStringLiteral("picture box");
    case ControlKind::HScrollBar:
        return QStringLiteral("horizontal scroll bar");
    case ControlKind::VScrollBar:
        return QStringLiteral("vertical scroll bar");
    case ControlKind::Slider:
        return QStringLiteral("slider");
    case ControlKind::ListBox:
        return QStringLiteral("list box");
    }
    return {};
}

QString colour(Color c) {
    return QStringLiteral("&H%1&").arg(c, 8, 16, QLatin1Char('0')).toUpper();
}

QString font(const FontModel& f) {
    QString text = f.name + u' ' + QString::number(f.size);
    if (f.bold) {
        text += QStringLiteral(" bold");
    }
    if (f.italic) {
        text += QStringLiteral(" italic");
    }
    if (f.underline) {
        text += QStringLiteral(" underline");
    }
    return text;
}

QString dump(const ScreenModel& s) {
    QString out;
    QTextStream o(&out);
    const Geometry& g = s.form.geometry;
    o << "form " << g.width << "x" << g.height << " caption " << quoted(s.form.caption) << " back "
      << colour(s.form.backColor) << " fore " << colour(s.form.foreColor) << " font "
      << font(s.form.font) << (s.form.maximised ? " maximised" : "") << "\n";
    for (const Control* c : s.controls()) {
        const Geometry& cg = c->geometry;
        o << c->name << ": " << kindName(c->kind);
        if (!c->container.isEmpty()) {
            o << " in " << c->container;
        }
        o << " at " << cg.x << "," << cg.y << " " << cg.width << "x" << cg.height;
        o << " text " << quoted(c->text) << " tooltip " << quoted(c->tooltip);
        o << (c->visible ? "" : " hidden") << (c->enabled ? "" : " disabled");
        o << " back " << colour(c->backColor) << " fore " << colour(c->foreColor);
        o << " font " << font(c->font);
        if (c->maxLength > 0) {
            o << " max " << c->maxLength;
        }
        if (c->readOnly) {
            o << " read-only";
        }
        if (c->multiLine) {
            o << " multi-line";
        }
        if (c->scrollBar) {
            o << " scroll bar";
        }
        if (c->alignment == Alignment::Center) {
            o << " centred";
        }
        if (!c->picture.isEmpty()) {
            o << " picture " << c->picture;
        }
        if (c->kind == ControlKind::Shape) {
            o << " shape "
              << (c->shape == ShapeKind::Rectangle ? "rectangle"
                  : c->shape == ShapeKind::Oval    ? "oval"
                                                   : "circle")
              << " border "
              << (c->border == BorderStyle::None    ? "none"
                  : c->border == BorderStyle::Solid ? "solid"
                                                    : "dotted");
        }
        if (c->transparent) {
            o << " transparent";
        }
        if (!c->items.isEmpty()) {
            QStringList items;
            for (const QString& item : c->items) {
                items << quoted(item);
            }
            o << " items " << items.join(u' ');
        }
        o << "\n";
    }
    for (const MenuItem* m : s.menus()) {
        o << "menu " << m->name
          << (m->parent.isEmpty() ? QString() : QStringLiteral(" in ") + m->parent) << " "
          << quoted(m->caption) << (m->visible ? "" : " hidden") << (m->enabled ? "" : " disabled")
          << "\n";
    }
    o << "timer Timer1 " << s.Timer1.interval << " ms" << (s.Timer1.enabled ? " on" : " off")
      << "\n";
    o << "timer Timer2 " << s.Timer2.interval << " ms" << (s.Timer2.enabled ? " on" : " off")
      << "\n";
    QStringList list;
    for (const QString& item : s.List_font) {
        list << quoted(item);
    }
    o << "List_font(1) " << list.join(u' ') << "\n";
    return out;
}

} // namespace

TEST(DesignScreen, MatchesTheFixture) {
    const QString actual = dump(designScreen());
    QFile fixture(fixturePath);
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly)) << fixturePath.toStdString();
    const QString expected = QString::fromUtf8(fixture.readAll());
    if (actual != expected) {
        // The dump beside the fixture, to compare line by line.
        QFile out(fixturePath + QStringLiteral(".actual"));
        if (out.open(QIODevice::WriteOnly)) {
            out.write(actual.toUtf8());
        }
    }
    EXPECT_EQ(actual.toStdString(), expected.toStdString());
}
