#pragma once

#include "config_toml.h"
#include "tool_outcome.h"

#include <QString>
#include <optional>

namespace vedalin {

// The configuration tool's two commands as functions: a configuration file
// written from its readable form, and any file shown in that form, each
// checked against the program it is for. Their lines are those vedalin-cfg
// prints; a warning leaves the status Done.

// The program a configuration is for, as the teacher names it.
struct ConfigFor {
    ConfigTarget::Kind kind = ConfigTarget::Kind::BuiltIn;
    QString source; // the program (Program) or the test folder (Folder)
};

// What that program gives: the built-in test is the one embedded in the
// program that links this (vedalin_embed_content), a program's its pack, a
// folder's its content TOML.
struct FoundTarget : tool::Outcome {
    std::optional<ConfigTarget> target;
};
FoundTarget findConfigTarget(const ConfigFor& wanted);

struct WriteConfigOptions {
    ConfigFor target;
    QString source; // the readable form, NAME.cfg.toml
    QString output; // the configuration file, replaced whole; untouched on a fault
};

struct WrittenConfig : tool::Outcome {
    std::optional<ConfigSource> config; // what was written
};
WrittenConfig writeConfig(const WriteConfigOptions& options);

struct DumpConfigOptions {
    ConfigFor target;
    QString file; // the configuration file
};

struct DumpedConfig : tool::Outcome {
    // The readable form, which writeConfig takes; empty when the file
    // cannot be read. Failed when the program would refuse the file.
    QString text;
};
DumpedConfig dumpConfig(const DumpConfigOptions& options);

} // namespace vedalin
