#pragma once
// The random user's runs as the parent program sees them: a child run of the test program (a
// seeded run, or a replay of a list of events), how it ended, and the reduction of a failing
// run to the events it needs.
#include <sys/wait.h>
#include <fcntl.h>
#include <spawn.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_program.h"

namespace randomuser {

// One event of a run: its code (what a replay does) and its text (what a person does).
struct Event {
  std::string code;
  std::string text;
  std::string told;  // what the run met while giving it (the file dialogs' answers)
  long ms = 0;       // when it was given, from the start of the events
};

// What the parent reads of a child run.
struct Outcome {
  bool failed = false;
  std::string kind;    // how it ended: the sanitizer's report, the signal, the hang
  std::string detail;  // the end's first lines, as the child wrote them
  std::vector<Event> events;  // every event started, the last one the run ended in
  bool completed = false;     // every event ran and the program answered to the end
  bool quit = false;          // the program ended itself by a command of its own (asked for)
  std::size_t notGiven = 0;   // events chosen that could not be given (what they name did not show)
  std::size_t duringWork = 0; // events started while the program's work let events through
  // Each work that let events through, in turn, with the events given during it.
  std::vector<std::pair<std::string, std::size_t>> works;
  std::size_t slowWrites = 0;  // writes the slow disk made slow
  long slowWriteMs = 0;        // and the time they took
  bool noExit = false;        // File > Exit did not end the program in the time given
  std::string lost;           // what the run's work wrote that was not measured
  std::string behind;         // the lists that did not show the results in force after an event
  double seconds = 0;
  // The longest the program's event loop stood still, on the clock and in the program's own
  // time, and the longest a modal window went without an event (own time); seconds, -1: not told.
  double stillClock = -1, stillOwn = -1, unreachedOwn = -1;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The event log: "E\t<ms>\t<code>\t<text>" a line as each event starts (ms: its time from the
// start of the events), "A\t<text>" what a dialog was answered with, "D\t<text>" when it is
// given while the program's work (named) lets events through, "W\t<work>" as such work begins,
// "K\t<ms>\t<file>" a write the slow disk made slow, "S\t<n>" when the event
// just started could not be given, "X\t<text>" a step of the user's end of the program,
// "G\t<ms>\t<ms>\t<ms>" how near the hang bounds the run came (see Outcome), "END"
// when the run completed and the program ended, "HANG\t<seconds>" when the watchdog found the
// program not answering (or no event reaching its modal window), "NOEXIT" when File > Exit did
// not end it.
inline void ReadLog(const std::string& path, Outcome& o, bool* hang, std::string* hangText) {
  std::istringstream in(ReadAll(path));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("E\t", 0) == 0) {
      const std::size_t t1 = line.find('\t', 2);
      const std::size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
      if (t2 == std::string::npos) continue;
      o.events.push_back({line.substr(t1 + 1, t2 - t1 - 1), line.substr(t2 + 1), {},
                          std::strtol(line.substr(2, t1 - 2).c_str(), nullptr, 10)});
    } else if (line.rfind("A\t", 0) == 0 && !o.events.empty()) {
      o.events.back().told += ", " + line.substr(2);
    } else if (line.rfind("B\t", 0) == 0 && !o.events.empty()) {
      o.events.back().told += ", the box \"" + line.substr(2) + "\" shows";
    } else if (line.rfind("W\t", 0) == 0) {
      o.works.emplace_back(line.substr(2), 0);
    } else if (line.rfind("D\t", 0) == 0) {
      ++o.duringWork;
      if (o.works.empty() || o.works.back().first != line.substr(2)) o.works.emplace_back(line.substr(2), 0);
      ++o.works.back().second;
    } else if (line.rfind("K\t", 0) == 0) {
      ++o.slowWrites;
      o.slowWriteMs += std::strtol(line.c_str() + 2, nullptr, 10);
    } else if (line.rfind("S\t", 0) == 0) {
      ++o.notGiven;
    } else if (line.rfind("G\t", 0) == 0) {
      char* at = line.data() + 2;
      o.stillClock = static_cast<double>(std::strtol(at, &at, 10)) / 1000.0;
      o.stillOwn = static_cast<double>(std::strtol(at, &at, 10)) / 1000.0;
      o.unreachedOwn = static_cast<double>(std::strtol(at, &at, 10)) / 1000.0;
    } else if (line.rfind("LISTS\t", 0) == 0) {
      o.behind = line.substr(6);
    } else if (line.rfind("LOST\t", 0) == 0) {
      o.lost = line.substr(5);
    } else if (line.rfind("NOEXIT", 0) == 0) {
      o.noExit = true;
    } else if (line == "END") {
      o.completed = true;
    } else if (line == "QUIT") {
      o.quit = true;
    } else if (line.rfind("HANG", 0) == 0) {
      *hang = true;
      *hangText = line.size() > 5 ? line.substr(5) : std::string();
    }
  }
}

// The kind of an end from the child's error output: the sanitizer's report names it, as a
// replay must show it again to count as the same end.
inline std::string KindFromErrors(const std::string& err, std::string* detail) {
  auto firstLines = [&](std::size_t at, int lines) {
    std::size_t end = at;
    for (int i = 0; i < lines && end != std::string::npos; ++i) end = err.find('\n', end + 1);
    return err.substr(at, end == std::string::npos ? std::string::npos : end - at);
  };
  if (const std::size_t at = err.find("ERROR: AddressSanitizer: "); at != std::string::npos) {
    const std::size_t from = at + 25;
    std::string what = err.substr(from, err.find('\n', from) - from);
    for (const char* cut : {" on address", " on unknown address", " on ", " at pc", " ("})
      if (const std::size_t c = what.find(cut); c != std::string::npos) what.resize(c);
    *detail = firstLines(at, 14);
    return "AddressSanitizer: " + what;
  }
  if (const std::size_t at = err.find("ERROR: LeakSanitizer"); at != std::string::npos) {
    *detail = firstLines(at, 10);
    return "LeakSanitizer: memory leaks";
  }
  if (const std::size_t at = err.find(": runtime error: "); at != std::string::npos) {
    const std::size_t lineStart = err.rfind('\n', at);
    const std::size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
    *detail = firstLines(from, 8);
    std::string where = err.substr(from, at - from);
    if (const std::size_t slash = where.rfind('/'); slash != std::string::npos) where = where.substr(slash + 1);
    return "UndefinedBehaviorSanitizer: runtime error at " + where;
  }
  return {};
}

// Runs the test program again as a child with the environment given (each "NAME=value"), its
// output to files in `work`, bounded by `limitSeconds` (then killed); reads how it ended.
inline Outcome RunChild(const std::string& self, const std::vector<std::string>& env, const std::string& work,
                        int limitSeconds) {
  static int number = 0;
  const std::string stem = work + "/run" + std::to_string(++number);
  const std::string log = stem + ".log", out = stem + ".out", err = stem + ".err";
  std::vector<std::string> vars = env;
  vars.push_back("QLM_RANDOM_USER_LOG=" + log);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Outcome o;
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = childprog::Spawn(&pid, "timeout",
                                       {"timeout", "-s", "KILL", std::to_string(limitSeconds), self,
                                        "--gtest_filter=RandomUserChild.*", "--gtest_brief=1"},
                                       {"QLM_RANDOM_USER_", "GTEST_"}, vars, &actions);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    o.failed = true;
    o.kind = "the test program could not be started again";
    return o;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  bool hang = false;
  std::string hangText;
  ReadLog(log, o, &hang, &hangText);
  const std::string errors = ReadAll(err);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.kind = KindFromErrors(errors, &o.detail);
  if (o.kind.empty() && !o.behind.empty()) {
    o.kind = "a list left behind: " + o.behind;
    if (const std::size_t at = errors.find("random user: after"); at != std::string::npos)
      o.detail = errors.substr(at, errors.find('\n', at) - at);
  } else if (o.kind.empty() && !o.lost.empty()) {
    o.kind = "data lost: a range file rewritten with lengths that were not measured";
    o.detail = o.lost;
  } else if (o.kind.empty() && o.noExit) {
    o.kind = "File > Exit did not end the program";
    // What the run wrote of its end's steps and the program's state.
    if (const std::size_t at = errors.find("random user: File > Exit"); at != std::string::npos) o.detail = errors.substr(at);
  } else if (o.kind.empty() && hang) {
    o.kind = "hang: no answer for " + hangText;
  } else if (o.kind.empty() && (code == 124 || code == 128 + 9 || code == 137)) {
    o.kind = "hang: the run did not end within " + std::to_string(limitSeconds) + " s";
  } else if (o.kind.empty() && code > 128) {
    o.kind = "signal " + std::to_string(code - 128);
  } else if (o.kind.empty() && code != 0) {
    o.kind = "exit code " + std::to_string(code);
  } else if (o.kind.empty() && !o.completed) {
    o.kind = "the program ended before its events were done";
  }
  if (o.detail.empty() && !o.kind.empty()) {
    // The last lines the child wrote.
    std::size_t at = errors.size();
    for (int i = 0; i < 12 && at != std::string::npos && at > 0; ++i) at = errors.rfind('\n', at - 1);
    o.detail = errors.substr(at == std::string::npos ? 0 : at);
  }
  o.failed = !o.kind.empty();
  return o;
}

inline void WriteEvents(const std::string& path, const std::vector<Event>& events) {
  std::ofstream out(path, std::ios::trunc);
  for (const Event& e : events) out << "E\t" << e.ms << "\t" << e.code << "\t" << e.text << "\n";
}

// Delta debugging over the events (complements of ever smaller chunks) while `fails` says a
// replay of the remaining ones ends as the run did, within `budgetSeconds`. Gives the smallest
// list found, every one of which was shown failing by a replay; `minimal` says whether each
// of its events was then tried without and needed.
inline std::vector<Event> Reduce(std::vector<Event> events, const std::function<bool(const std::vector<Event>&)>& fails,
                                 double budgetSeconds, bool* minimal, int* replays) {
  const auto started = std::chrono::steady_clock::now();
  auto timeLeft = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() < budgetSeconds;
  };
  *minimal = false;
  std::size_t n = 2;
  while (events.size() >= 2) {
    if (!timeLeft()) return events;
    const std::size_t chunk = (events.size() + n - 1) / n;
    bool reduced = false;
    for (std::size_t c = 0; c * chunk < events.size(); ++c) {
      if (!timeLeft()) return events;
      std::vector<Event> rest;
      for (std::size_t i = 0; i < events.size(); ++i)
        if (i / chunk != c) rest.push_back(events[i]);
      ++*replays;
      if (!rest.empty() && fails(rest)) {
        events = std::move(rest);
        n = std::max<std::size_t>(n - 1, 2);
        reduced = true;
        break;
      }
    }
    if (reduced) continue;
    if (chunk == 1) break;
    n = std::min(events.size(), n * 2);
  }
  *minimal = true;
  return events;
}

}  // namespace randomuser
