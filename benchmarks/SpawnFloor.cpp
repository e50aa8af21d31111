// The floor of the scan and Auto Lock benchmarks: starts the calls a run of the program made, phase
// by phase, with posix_spawn, and nothing else. The calls of a phase start together; each child's
// standard output is read to its end (standard error goes to /dev/null), and the next phase starts
// once every child of this one has ended. It prints the milliseconds from the first start to the last
// collection.
//
// Usage: SpawnFloor < CALLS, where CALLS holds one call per line: the phase number, the program and its
// arguments, separated by tabs. They come on standard input because they hold passwords.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Call = std::vector<std::string>; // the program, then its arguments

std::vector<std::string> fields(const std::string &line)
{
    std::vector<std::string> result;
    std::string::size_type begin = 0;
    for (;;) {
        const std::string::size_type tab = line.find('\t', begin);
        result.push_back(line.substr(begin, tab == std::string::npos ? std::string::npos : tab - begin));
        if (tab == std::string::npos)
            return result;
        begin = tab + 1;
    }
}

struct Child
{
    pid_t pid = -1;
    int output = -1;
};

Child spawn(const Call &call)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (const std::string &argument : call)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    Child child;
    if (::posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    child.output = pipeEnds[0];
    return child;
}

// Reads every child's output to its end, then reaps them all.
void collect(std::vector<Child> &children)
{
    std::vector<pollfd> open;
    for (const Child &child : children) {
        if (child.output >= 0)
            open.push_back({ child.output, POLLIN, 0 });
    }
    char buffer[65536];
    while (!open.empty()) {
        if (::poll(open.data(), open.size(), -1) < 0 && errno != EINTR)
            break;
        for (std::size_t i = 0; i < open.size();) {
            if (open[i].revents && ::read(open[i].fd, buffer, sizeof buffer) <= 0) {
                ::close(open[i].fd);
                open.erase(open.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }
    for (const Child &child : children) {
        if (child.pid > 0)
            ::waitpid(child.pid, nullptr, 0);
    }
}

} // namespace

int main()
{
    std::map<int, std::vector<Call>> phases;
    for (std::string line; std::getline(std::cin, line);) {
        std::vector<std::string> parts = fields(line);
        if (parts.size() < 2)
            continue;
        phases[std::stoi(parts.front())].push_back(Call(parts.begin() + 1, parts.end()));
    }

    const auto begin = std::chrono::steady_clock::now();
    for (const auto &phase : phases) {
        std::vector<Child> children;
        for (const Call &call : phase.second)
            children.push_back(spawn(call));
        collect(children);
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - begin;
    std::printf("%.3f\n", elapsed.count());
    return 0;
}
