#pragma once

#include "config/config_writer.h"
#include "config/settings.h"
#include "config/settings_index.h"

#include <QList>
#include <QString>

namespace vedalin {

// The readable configuration as the tools write it: the dump of a file and
// the sample configurations. Every setting stands under its group, with its
// label and what it does from the settings index, and the meaning of its
// value after it where the value has one.

// The answer labels of a labelling style as the student sees the first
// three: "А. Б. В."; "(без означения)" for the blank style.
QString optionLabelsExample(int style);
// The result file's name for that test code, name number and format:
// "IN_OHRA00.CSV"; empty when the format writes none.
QString resultFileExample(const QString& test_code, int number, int format);
// What a setting's value means where its number alone does not say it: a
// named value, the answer labels, the result file's name; empty otherwise.
QString valueMeaning(const SettingInfo& info, const Settings& settings, const QString& test_code);

// The [settings] table, group by group.
QString settingsTomlText(const Settings& settings, const QString& test_code);
// The grade scale as [[grade]] tables, after a comment on how it is read.
QString gradesTomlText(const QList<ConfigSource::Grade>& grades);
// The whole readable form of the settings given (the others are 0), after
// the comment lines of the heading.
QString configTomlText(const ConfigSource& source, const QStringList& heading = {});

} // namespace vedalin
