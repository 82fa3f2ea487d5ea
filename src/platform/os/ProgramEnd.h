#pragma once
// "The program ends": the process exits at once with status 3. No window's closing handler runs and
// nothing is saved; callers write their error-log line first.

inline constexpr int ProgramEndStatus = 3;

[[noreturn]] void EndProgram();
