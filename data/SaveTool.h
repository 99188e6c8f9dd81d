#pragma once
// `archery save ...`: prints saved data as JSON.
//   save dump FILE             any [MS-NRBF] stream, decoded from its root
//   save dump --data-dir DIR   the five data files and the four preference keys

#include <iosfwd>

/// Runs the tool with argv[0] == "save"; 0 on success, 1 when something cannot be read, 2 on bad usage.
int RunSaveTool(int argc, char** argv);
/// The same, writing to the given streams.
int RunSaveTool(int argc, char** argv, std::ostream& out, std::ostream& err);
