#pragma once
// The solver's verbs of the archery binary:
//   archery solve LevelNN [--out FILE]   a winning replay, or a reason and exit 1
//   archery levels [--jobs N] [--out-dir DIR]   the difficulty table, one line a level

/// Runs `archery solve`; argv[0] is "solve".
int RunSolveVerb(int argc, char** argv);
/// Runs `archery levels`; argv[0] is "levels". `self` is the binary to run per level.
int RunLevelsVerb(int argc, char** argv, const char* self);
