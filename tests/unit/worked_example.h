// The worked example project (examples/example.txt) as text, for tests that
// read or load it from memory or from a file of their own.
#pragma once

using namespace choice;

inline constexpr char kWorkedExample[] =
    "#!\n"
    "# alternatives and their pairwise comparisons\n"
    "interface: {choice};\n"
    "name: {Example};\n"
    "vertices: {A, B, C};   # three alternatives\n"
    "ratio: {A:B = 2:1};\n"
    "ratio: {B:C = 3:1};\n"
    "flownorm: {1};\n";
