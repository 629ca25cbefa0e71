/*
 * Turns the command line into an exit status through a chain of early returns: help wins over the
 * type reference, and neither of them creates the output folders.
 */
#include "app/Launch.h"

#include <cstdio>
#include <stdexcept>

#include "app/Application.h"
#include "app/ExitStatus.h"
#include "app/Options.h"
#include "app/TypeReferenceFile.h"

int Launch(const std::vector<std::string>& arguments) {
    Options options;
    try {
        options = Options::Parse(arguments);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "game: %s\n%s", error.what(), Options::Usage());
        return ExitStatus::BadOptions;
    }
    if (options.help) {
        std::fputs(Options::Usage(), stdout);
        return ExitStatus::Success;
    }
    if (!options.describeTypes.empty())
        return WriteTypeReference(options.describeTypes);
    try {
        options.PrepareOutputFolders();
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "game: %s\n", error.what());
        return ExitStatus::BadOptions;
    }
    // Outside both try blocks, so an exception thrown during the run is not reported as a bad
    // option.
    return Application::Run(options);
}
