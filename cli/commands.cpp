// SPDX-License-Identifier: GPL-3.0-or-later

#include "commands.h"

#include "against.h"
#include "rate.h"
#include "ratingsreport.h"

namespace Vellicor {

namespace {

// Every option of every command that takes a value, each name once.
QList<QCommandLineOption> allOptions()
{
    QList<QCommandLineOption> all;
    QStringList names;
    for (const QList<QCommandLineOption> &options :
         {generateOptions(), rateOptions(), QList{ratingsOption({}), againstOption()}}) {
        for (const QCommandLineOption &option : options) {
            if (!names.contains(option.names().front())) {
                names += option.names();
                all.append(option);
            }
        }
    }
    return all;
}

ExitCode run(const QStringList &arguments)
{
    switch (findCommand(arguments, allOptions())) {
    case Command::Check:
        return runCheck(arguments);
    case Command::Rate:
        return runRate(arguments);
    case Command::Generate:
        break;
    }
    return runGenerate(arguments);
}

} // namespace

ExitCode runCommand(const QStringList &arguments)
{
    return finishOutput(run(arguments));
}

} // namespace Vellicor
