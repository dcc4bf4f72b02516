// Output files that are either complete or not there: the content goes to a
// temporary file beside the target, and only a temporary file that was
// written, flushed and closed without a single error replaces the target.
//
//   report.json          the target, untouched until the end
//   .report.json.4f2a1c  the temporary file, in the same folder so that the
//                        rename is one step of one file system
//
// A target that exists and is not a regular file (a terminal, a pipe,
// /dev/null, /dev/full) cannot be replaced that way: it is written in place,
// with every step checked as well. A target that is a symbolic link keeps
// the link: the file it points to is the one replaced.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace choice {

// Writes content to path through a temporary file in the same folder,
// flushed, closed, every step checked, renamed over the target only when all
// of it was written; on failure removes the temporary file, leaves an
// existing target as it was, returns false and sets *error to
// "cannot write 'PATH': <strerror reason>". A replaced file keeps its
// permission bits; a new one gets those of a file the program creates.
bool writeWholeFile(const std::string& path, std::string_view content, std::string* error);

// One file of a set written together.
struct OutputFile {
  std::string path;
  std::string content;
};

// Writes every file of files, all or none as far as the file system allows:
// all are first written to temporary files (the first failure removes every
// temporary file and leaves every target as it was), then renamed over their
// targets one by one. A rename that fails after others succeeded (which
// takes a file system that fails between two renames in one folder) is
// reported like any failure. Returns false and sets *error as
// writeWholeFile does, naming the first file that failed.
bool writeWholeFiles(const std::vector<OutputFile>& files, std::string* error);

// True when both paths name the same existing file (device and inode, links
// resolved).
bool sameFile(const std::string& a, const std::string& b);

// True when writing to a and to b would write the same file: sameFile, or,
// for a file not there yet, the same place once symbolic links (of the
// folders and of the name itself) are followed ("out/x.json" and
// "out/../out/x.json"). For refusing two outputs of one run that collide.
bool sameOutputPath(const std::string& a, const std::string& b);

// Why the outputs of a run may not be written, or "" when they may: the first
// output that is the same file as an input, or as an earlier output.
//   "the output 'p.json' is the input file 'p.txt'; writing it would
//    destroy the input: choose another path"
//   "the outputs 'a.html' and 'out/../a.html' are the same file: give each
//    its own path"
// A path that names an existing file other than a regular file (/dev/null,
// a terminal) clashes with nothing: writing it destroys nothing.
std::string outputClash(const std::vector<std::string>& inputs,
                        const std::vector<std::string>& outputs);

}  // namespace choice
