#pragma once

#include <stdexcept>
#include <string>

/// The game's exit statuses.
namespace ExitStatus {
constexpr int Success = 0;
/// No save folder from the environment, a window that cannot be made, any other failure.
constexpr int Failure = 1;
/// The command line, a --save-dir that cannot be made, a --record file that cannot be written.
constexpr int BadOptions = 2;
/// A scene, template, project.json, input script or shader that is bad data, or a dump not written.
constexpr int BadData = 3;
}  // namespace ExitStatus

/// A run that cannot start: its message for the log and the exit status it ends with.
class ExitError : public std::runtime_error {
public:
    ExitError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
    int Status() const { return status_; }

private:
    int status_;
};
