// Runs a piece of code in a child process and returns what it wrote to
// standard output and standard error and how it ended, so tests can check
// the exact messages of operations that end the run.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

using namespace choice;

struct ChildResult {
  std::string out;
  std::string err;
  bool exited = false;  // ended through exit(); false after a signal
  int status = -1;      // exit status when exited
};

inline std::string readAll(std::FILE* f) {
  std::string s;
  std::rewind(f);
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  return s;
}

// Code that returns normally ends the child with status 99, so a test can
// tell "returned" from "stopped the run".
template <typename F>
ChildResult runInChild(F f) {
  std::cout.flush();
  std::cerr.flush();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ChildResult r;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fileno(out), 1);
    dup2(fileno(err), 2);
    f();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(99);
  }
  int ws = 0;
  waitpid(pid, &ws, 0);
  r.exited = WIFEXITED(ws);
  r.status = r.exited ? WEXITSTATUS(ws) : -1;
  r.out = readAll(out);
  r.err = readAll(err);
  std::fclose(out);
  std::fclose(err);
  return r;
}

// Captures what f writes to standard output in this process.
template <typename F>
std::string captureStdout(F f) {
  std::streambuf* old = std::cout.rdbuf();
  std::ostringstream buffer;
  std::cout.rdbuf(buffer.rdbuf());
  f();
  std::cout.rdbuf(old);
  return buffer.str();
}
