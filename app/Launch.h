#pragma once

#include <string>
#include <vector>

/// The command line's way into a run: parses the options (a bad one: its message and the usage on
/// standard error, exit status 2), answers --help and --describe-types, makes the folders the outputs
/// go into, and runs the game (Application::Run). Returns the exit status.
int Launch(const std::vector<std::string>& arguments);
