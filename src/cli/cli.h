#pragma once

#include <QStringList>

// Runs the command-line tool on its arguments (program name first), as CommandLineArguments
// gives them; returns the exit status.
int RunCli(const QStringList& arguments);
