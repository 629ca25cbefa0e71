#include "engine/compute/ComputeShaderSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/GraphicsError.h"

namespace engine {
namespace {

// Splits at newlines and keeps empty lines, which matter here because blanked lines hold the
// numbering. A newline at the end gives one more, empty entry: "a\nb\n" becomes "a", "b" and "".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The assignment in the condition leaves the newline's position in `end` for the body and for
    // the step to the next line.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

TEST(ComputeShaderSource, EachKernelKeepsThePreludeAndItsOwnSectionAtTheFileLines) {
    const std::string text =
        "#version 310 es\n"                         // 1
        "uniform int count;\n"                      // 2
        "#pragma kernel First\n"                    // 3
        "void main() { first(); }\n"                // 4
        "  #  pragma   kernel Second // comment\n"  // 5
        "void main() { second(); }\n";              // 6
    const ComputeShaderSource source = ComputeShaderSource::Parse(text, "test.comp");
    ASSERT_EQ(source.Kernels().size(), 2u);

    struct Expected {
        std::string name;
        int line;
        std::vector<std::string> lines;
    };
    const std::vector<Expected> expected{
        {"First", 3, {"#version 310 es", "uniform int count;", "", "void main() { first(); }", "", "", ""}},
        {"Second", 5, {"#version 310 es", "uniform int count;", "", "", "", "void main() { second(); }", ""}},
    };
    // Checks the name, the line and the whole text per kernel. A missing blank line would shift
    // the entries after it and show up here.
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(expected[k].name);
        EXPECT_EQ(source.Kernels()[k].name, expected[k].name);
        EXPECT_EQ(source.Kernels()[k].line, expected[k].line);
        EXPECT_EQ(Lines(source.Kernels()[k].source), expected[k].lines);
    }
}

TEST(ComputeShaderSource, OtherPragmasAndLookAlikesStayInTheSource) {
    const std::string text =
        "// leading comment\n"
        "#version 310 es\n"
        "#pragma optimize(off)\n"
        "#pragma kernel Main\n"
        "#pragma kernelish\n"
        "void main() {}\n";
    const ComputeShaderSource source = ComputeShaderSource::Parse(text, "test.comp");
    // Main is the one kernel: "kernelish" merely begins with the keyword and must not open a
    // second section. The comment ahead of #version is accepted as well.
    ASSERT_EQ(source.Kernels().size(), 1u);
    EXPECT_NE(source.Kernels()[0].source.find("#pragma optimize(off)"), std::string::npos);
    EXPECT_NE(source.Kernels()[0].source.find("#pragma kernelish"), std::string::npos);
}

// Each text has one fault, and the message must contain the given part.
TEST(ComputeShaderSource, FormatFaultsNameTheLine) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases{
        {"no version", "#pragma kernel A\nvoid main() {}\n", "test.comp:1:"},
        {"desktop version", "#version 430\n#pragma kernel A\n", "test.comp:1:"},
        {"no kernel", "#version 310 es\nvoid main() {}\n", "no #pragma kernel"},
        {"nameless kernel", "#version 310 es\n#pragma kernel\n", "test.comp:2: #pragma kernel needs a name"},
        {"text after the name", "#version 310 es\n#pragma kernel A B\n", "test.comp:2: unexpected text"},
        {"twice", "#version 310 es\n#pragma kernel A\n#pragma kernel A\n",
         "test.comp:3: kernel A is declared twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ComputeShaderSource::Parse(c.text, "test.comp");
            // Reached only if Parse did not throw. An exception of another type is not caught
            // here, and GoogleTest reports it as a failure.
            ADD_FAILURE() << "parsed";
        } catch (const GraphicsError& error) {
            // Looks for a part of the message, so the wording around it may change freely.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace engine
