#pragma once
// The solver's verbs of the archery binary:
//   archery solve LevelNN [--out FILE] [--hint FILE]   a winning replay (and the
//       first shot's hint), or a reason and exit 1
//   archery levels [--jobs N] [--out-dir DIR] [--hints FILE]   the difficulty
//       table, one line a level, and every level's hint in one file

/// Runs `archery solve`; argv[0] is "solve".
int RunSolveVerb(int argc, char** argv);
/// Runs `archery levels`; argv[0] is "levels". `self` is the binary to run per level.
int RunLevelsVerb(int argc, char** argv, const char* self);
