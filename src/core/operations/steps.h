#pragma once

#include <QString>

namespace at89::operations {

// One vocabulary for what the programmer is asked to do, shared by the windows, the command-line
// tool, the production log and the progress lines.

// A step sends one kind of command to the box: an operation is one step, or several (Auto).
enum class Step { Identify, Erase, BlankCheck, Program, Read, Verify, Lock };

// The operations of the main window's buttons and of the tool's chip commands.
enum class Operation { Erase, CheckBlank, Programming, Read, Verify, WriteLockBit, Auto };
inline constexpr Operation kOperations[]
    = { Operation::Erase, Operation::CheckBlank, Operation::Programming, Operation::Read,
          Operation::Verify, Operation::WriteLockBit, Operation::Auto };

// How a progress line names the step ("Check blank"), in the current language.
QString stepDisplayName(Step step);
// How the main window's buttons name the step ("Check Blank"), in the current language: a
// production tile shows it.
QString stepButtonName(Step step);
// How the production log names the step ("blank-check").
const char* stepLogName(Step step);

// The caption of the dialog that runs the operation ("Write Lock Bit"); fixed and English in
// both languages.
const char* operationCaption(Operation operation);
// How the tool's command line and the production log name the operation ("lock").
const char* operationLogName(Operation operation);

} // namespace at89::operations
