#pragma once

#include <string>

/// --describe-types: writes the reference of the registered component types (docs/components.md) to
/// `path`, or to standard output for "-". The exit status: BadOptions when the file cannot be
/// written.
int WriteTypeReference(const std::string& path);
