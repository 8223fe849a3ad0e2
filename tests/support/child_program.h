#pragma once
// Starts a program (the test program again, or a tool that runs it) as a child with this
// process's environment, less the variables the caller drops by prefix, plus its own.
#include <spawn.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace childprog {

// Starts `program` (looked up in PATH when it names no folder) with `args`, the first being the
// program's name; `dropped` are the prefixes of the variables left out, `added` each
// "NAME=value". Returns what posix_spawnp returns (0 when the child started).
inline int Spawn(pid_t* pid, const std::string& program, std::vector<std::string> args,
                 const std::vector<std::string>& dropped, const std::vector<std::string>& added,
                 const posix_spawn_file_actions_t* actions) {
  std::vector<std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string v = *e;
    bool drop = false;
    for (const std::string& prefix : dropped) drop = drop || v.rfind(prefix, 0) == 0;
    if (!drop) vars.push_back(v);
  }
  vars.insert(vars.end(), added.begin(), added.end());
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  return posix_spawnp(pid, program.c_str(), actions, nullptr, argv.data(), envp.data());
}

}  // namespace childprog
