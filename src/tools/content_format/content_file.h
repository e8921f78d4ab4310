#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vedalin {

// A test's readable source as its content TOML holds it, table by table
// (content_keys.h names the keys). Every value is the text the file has:
// counts, keys, weights and flags too, so that what a teacher wrote wrongly
// is read back as written and the checks name it. Pictures are paths
// relative to the file's folder; empty where there is none.
struct ContentFile {
    struct Header {
        QString title; // the caption before the start is this directly followed by "Версия"
        QString subject;
        QString author; // the line of the menu "Автори"
        QString code;
        QString questions; // how many are asked
        QString options;   // how many each question has

        bool operator==(const Header&) const = default;
    };
    struct Lists {
        QStringList instructions; // shown before the start, one item a line
        QStringList expected_results;
        QStringList textbooks;
        QStringList material_info;
        QString key_header; // item 0 of the key and of the weights, read by no one
        QString weight_header;

        bool operator==(const Lists&) const = default;
    };
    struct Pictures {
        QString title;
        // Item 0 is the title picture's, item q question q's (its
        // explanation's).
        QStringList question_flags;
        QStringList explanation_flags;

        bool operator==(const Pictures&) const = default;
    };
    struct Question {
        QString text;
        QStringList options;
        QString key; // the right option, from 1
        QString weight;
        QStringList explanation; // the lines "Обясни" shows
        QString help;            // help material for the question
        QString answers_help;    // for its options
        QString general_help;
        QString picture;
        QString explanation_picture;

        bool operator==(const Question&) const = default;
    };

    Header header;
    Lists lists;
    Pictures pictures;
    QList<Question> questions;

    bool operator==(const ContentFile&) const = default;
};

} // namespace vedalin
