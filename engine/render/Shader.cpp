#include "engine/render/Shader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <utility>

#include "engine/render/ShaderError.h"
#include "engine/render/ShaderProgram.h"
#include "engine/services/ResourceStore.h"

namespace engine {

namespace {

std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream stream{std::string(line)};
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

[[noreturn]] void Fail(std::string_view file, int line, const std::string& what) {
    throw ShaderError(std::string(file) + ":" + std::to_string(line) + ": " + what);
}

}  // namespace

// Defined here because the header only forward-declares ShaderProgram, and destroying the
// unique_ptr in a Variant needs the complete type.
Shader::~Shader() = default;

namespace {

std::map<std::string, std::shared_ptr<Shader>, std::less<>>& FoundShaders() {
    static std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
    return shaders;
}

}  // namespace

// Fills the program cache ahead of drawing. With @instancing each pass gets two programs, so a
// shader of two passes compiles four, the instanced ones under their own masks.
void Shader::Compile(uint32_t keywordMask) {
    for (int pass = 0; pass < PassCount(); ++pass) {
        Program(pass, keywordMask);
        if (instancing_)
            Program(pass, keywordMask | InstancingVariant);
    }
}

// Drops only the map's share: shaders held elsewhere live on, and the next Find of such a name
// parses a second, separate object.
void Shader::ForgetFound() {
    FoundShaders().clear();
}

std::vector<std::shared_ptr<Shader>> Shader::Found() {
    std::vector<std::shared_ptr<Shader>> found;
    for (auto& [name, shader] : FoundShaders())
        found.push_back(shader);
    return found;
}

// A shader enters the map only after it has parsed and its name matches the file, so a failed load
// leaves nothing behind and the next call reads the file again.
std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    auto& shaders = FoundShaders();
    if (auto it = shaders.find(name); it != shaders.end())
        return it->second;
    const std::string file = "shaders/" + std::string(name) + ".shader";
    std::shared_ptr<Shader> shader = Parse(ResourceStore::ReadText(file), file);
    if (shader->Name() != name) {
        throw ShaderError(file + " names its shader '" + shader->Name() + "', not '" + std::string(name) +
                          "'");
    }
    shaders.emplace(std::string(name), shader);
    return shader;
}

// Walks the text line by line with two pointers: pass is the pass that state directives change,
// and code is the string that collects GLSL, null while no GLSL block is open.
std::shared_ptr<Shader> Shader::Parse(std::string_view text, std::string_view fileName) {
    auto shader = std::make_shared<Shader>();
    shader->fileName_ = std::string(fileName);
    ShaderPass* pass = nullptr;
    std::string* code = nullptr;
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line[first] != '@') {
            // Inside a block, blank lines are copied too, so the GLSL keeps the file's line count
            // and the #line number stays right.
            if (code != nullptr) {
                code->append(line);
                code->push_back('\n');
            } else if (first != std::string_view::npos && line.substr(first, 2) != "//") {
                Fail(fileName, lineNumber, "GLSL outside @common, @vertex or @fragment");
            }
            if (end == text.size())
                break;
            continue;
        }
        const std::vector<std::string> words = Words(line.substr(first + 1));
        const std::string& directive = words.empty() ? std::string() : words[0];
        auto argument = [&](size_t index) -> const std::string& {
            if (words.size() <= index)
                Fail(fileName, lineNumber, "@" + directive + " needs a value");
            return words[index];
        };
        // Numbers are read whole and checked: a queue beyond an int or a default beyond a float is
        // bad data with its line, not an exception from the standard library.
        auto wholeNumber = [&](size_t index, int least, int most) {
            const std::string& word = argument(index);
            int value = 0;
            // from_chars stops at the first character that does not fit, so 20x0 would read as 20
            // without the check that stop reached the end of the word.
            auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), value);
            if (error != std::errc() || stop != word.data() + word.size() || value < least || value > most) {
                Fail(fileName, lineNumber,
                     "@" + directive + " expects a whole number from " + std::to_string(least) + " to " +
                         std::to_string(most) + ", not '" + word + "'");
            }
            return value;
        };
        auto number = [&](size_t index) {
            const std::string& word = argument(index);
            float value = 0.0f;
            auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), value);
            if (error != std::errc() || stop != word.data() + word.size() || !std::isfinite(value))
                Fail(fileName, lineNumber, "@" + directive + " expects a finite number, not '" + word + "'");
            return value;
        };
        auto needPass = [&]() -> ShaderPass& {
            if (pass == nullptr)
                Fail(fileName, lineNumber, "@" + directive + " before any @pass");
            return *pass;
        };
        // Any directive ends the open GLSL block. Clearing code here also means that no pointer
        // into passes_ survives when @pass grows the vector and moves its elements.
        code = nullptr;
        if (directive == "shader") {
            shader->name_ = argument(1);
        } else if (directive == "queue") {
            shader->queue_ = wholeNumber(1, 0, Shader::MaxQueue);
        } else if (directive == "instancing") {
            shader->instancing_ = true;
        } else if (directive == "keywords") {
            for (size_t i = 1; i < words.size(); ++i)
                shader->keywords_.push_back(words[i]);
            // Keyword i owns bit i of the 32-bit mask, so 31 keywords fill bits 0 to 30. The count
            // runs over all @keywords lines together.
            if (shader->keywords_.size() > 31)
                Fail(fileName, lineNumber, "more than 31 keywords");
        } else if (directive == "default") {
            Default value;
            value.name = argument(1);
            // The directive and the property name come before the numbers: @default _Color 1 1 1 1
            // is six words, hence four components. The range check must precede the loop, which
            // writes into a vec4.
            value.components = static_cast<int>(words.size()) - 2;
            if (value.components < 1 || value.components > 4)
                Fail(fileName, lineNumber, "@default takes 1 to 4 numbers");
            for (int i = 0; i < value.components; ++i)
                value.value[i] = number(static_cast<size_t>(i) + 2);
            shader->defaults_.push_back(value);
        } else if (directive == "common") {
            code = &shader->common_;
        } else if (directive == "pass") {
            pass = &shader->passes_.emplace_back();
            // Unnamed passes are numbered by position from zero, so the second pass of a file
            // becomes Pass1.
            pass->name = words.size() > 1 ? words[1] : "Pass" + std::to_string(shader->passes_.size() - 1);
        } else if (directive == "lightmode") {
            needPass().lightMode = argument(1);
        } else if (directive == "cull") {
            const std::string& v = argument(1);
            if (v == "back")
                needPass().cull = ShaderPass::Cull::Back;
            else if (v == "front")
                needPass().cull = ShaderPass::Cull::Front;
            else if (v == "off")
                needPass().cull = ShaderPass::Cull::Off;
            else
                Fail(fileName, lineNumber, "@cull is back, front or off");
        } else if (directive == "ztest") {
            const std::string& v = argument(1);
            if (v == "less")
                needPass().depthTest = ShaderPass::DepthTest::Less;
            else if (v == "lequal")
                needPass().depthTest = ShaderPass::DepthTest::LessEqual;
            else if (v == "equal")
                needPass().depthTest = ShaderPass::DepthTest::Equal;
            else if (v == "greater")
                needPass().depthTest = ShaderPass::DepthTest::Greater;
            else if (v == "always")
                needPass().depthTest = ShaderPass::DepthTest::Always;
            else
                Fail(fileName, lineNumber, "@ztest is less, lequal, equal, greater or always");
        } else if (directive == "zwrite") {
            const std::string& v = argument(1);
            if (v != "on" && v != "off")
                Fail(fileName, lineNumber, "@zwrite is on or off");
            needPass().depthWrite = v == "on";
        } else if (directive == "blend") {
            const std::string& v = argument(1);
            if (v == "off")
                needPass().blend = ShaderPass::Blend::Off;
            else if (v == "alpha")
                needPass().blend = ShaderPass::Blend::Alpha;
            else if (v == "premultiplied")
                needPass().blend = ShaderPass::Blend::Premultiplied;
            else if (v == "additive")
                needPass().blend = ShaderPass::Blend::Additive;
            else
                Fail(fileName, lineNumber, "@blend is off, alpha, premultiplied or additive");
        } else if (directive == "vertex") {
            code = &needPass().vertex;
            pass->vertexLine = lineNumber + 1;
        } else if (directive == "fragment") {
            code = &needPass().fragment;
            pass->fragmentLine = lineNumber + 1;
        } else {
            Fail(fileName, lineNumber, "unknown directive @" + directive);
        }
        if (end == text.size())
            break;
    }
    if (shader->name_.empty())
        throw ShaderError(std::string(fileName) + ": no @shader name");
    if (shader->passes_.empty())
        throw ShaderError(std::string(fileName) + ": no @pass");
    for (const ShaderPass& p : shader->passes_) {
        if (p.vertex.empty() || p.fragment.empty()) {
            throw ShaderError(std::string(fileName) + ": pass " + p.name + " needs @vertex and @fragment");
        }
    }
    return shader;
}

int Shader::FindPass(std::string_view lightMode) const {
    for (size_t i = 0; i < passes_.size(); ++i) {
        if (passes_[i].lightMode == lightMode)
            return static_cast<int>(i);
    }
    return -1;
}

// The bit follows the place in the declared list: the third keyword gives 1u << 2, which is 4. The
// 0 of an unknown keyword leaves a mask unchanged when OR-ed in.
uint32_t Shader::KeywordBit(std::string_view keyword) const {
    for (size_t i = 0; i < keywords_.size(); ++i) {
        if (keywords_[i] == keyword)
            return 1u << i;
    }
    return 0;
}

namespace {

// The stages declare "_Color" as a uniform; in the instancing variant it comes with the instance.
std::string WithoutColorUniform(const std::string& glsl) {
    // Static, so the pattern is built once. Only blanks may stand between the name and the
    // semicolon: uniform mediump vec4 _Color; is removed, uniform vec4 _Color2; stays.
    static const std::regex declaration(R"(uniform\s+(highp\s+|mediump\s+|lowp\s+)?vec4\s+_Color\s*;)");
    return std::regex_replace(glsl, declaration, "");
}

// A mat4 attribute takes four consecutive locations, so the matrices fill 6 to 9 and 10 to 13, and
// the colour has 14. The instance attributes must be bound to these same numbers.
constexpr const char* InstancePrelude =
    "layout(location = 6) in mat4 _InstanceObjectToWorld;\n"
    "layout(location = 10) in mat4 _InstanceWorldToObject;\n"
    "layout(location = 14) in vec4 _InstanceColorIn;\n";

}  // namespace

// The order of the text matters: GLSL ES wants #version on the first line, keyword defines must
// precede the code that tests them, and the built-in uniforms must be declared before @common and
// the stage use them.
std::string Shader::StageSource(int pass, uint32_t keywordMask, bool fragment) const {
    const ShaderPass& p = Pass(pass);
    const bool instanced = (keywordMask & InstancingVariant) != 0;
    std::string source = "#version 310 es\n";
    for (size_t i = 0; i < keywords_.size(); ++i) {
        if ((keywordMask & (1u << i)) != 0)
            source += "#define " + keywords_[i] + " 1\n";
    }
    source += fragment ? "#define FRAGMENT 1\n" : "#define VERTEX 1\n";
    source += "precision highp float;\nprecision highp int;\nprecision highp sampler3D;\n";
    if (!instanced) {
        source += ShaderProgram::Prelude();
        source += common_;
        source += "#line " + std::to_string(fragment ? p.fragmentLine : p.vertexLine) + "\n";
        source += fragment ? p.fragment : p.vertex;
        return source;
    }
    source += "#define INSTANCING_ON 1\n";
    source += ShaderProgram::Prelude(true);
    if (fragment) {
        // A fragment stage cannot read vertex attributes, so the instance colour arrives from the
        // vertex stage, flat so that it is not interpolated.
        source += "flat in vec4 _InstanceColor;\n#define _Color _InstanceColor\n";
    } else {
        source += InstancePrelude;
        source +=
            "#define _ObjectToWorld _InstanceObjectToWorld\n"
            "#define _WorldToObject _InstanceWorldToObject\n"
            "#define _Color _InstanceColorIn\n"
            "flat out vec4 _InstanceColor;\n";
    }
    // The declaration has to go because the _Color macro above would rewrite it into a uniform
    // with the name of the instance colour, which is already declared.
    source += WithoutColorUniform(common_);
    source += "#line " + std::to_string(fragment ? p.fragmentLine : p.vertexLine) + "\n";
    if (fragment) {
        source += WithoutColorUniform(p.fragment);
        return source;
    }
    // The stage's main is renamed so that a wrapper can set _InstanceColor and then call it.
    // Writing the colour first keeps an early return in the stage from skipping it, and without
    // the #undef the wrapper would be renamed too.
    source += "#define main _StageMain\n";
    source += WithoutColorUniform(p.vertex);
    source += "\n#undef main\nvoid main() {\n    _InstanceColor = _Color;\n    _StageMain();\n}\n";
    return source;
}

namespace {

// While this is set, Compiled records a failure in compileErrors and returns a program that draws
// nothing, instead of throwing.
bool standIns = false;
std::vector<std::string> compileErrors;

// Draws nothing: every vertex lands on the same point with w 0, which clipping discards.
constexpr const char* StandInVertex = "#version 310 es\nvoid main() { gl_Position = vec4(0.0); }\n";
constexpr const char* StandInFragment =
    "#version 310 es\nprecision mediump float;\nout vec4 color;\nvoid main() { color = vec4(0.0); }\n";

}  // namespace

void Shader::SetStandIns(bool on) {
    standIns = on;
}

bool Shader::StandIns() {
    return standIns;
}

std::vector<std::string> Shader::TakeCompileErrors() {
    return std::exchange(compileErrors, {});
}

std::unique_ptr<ShaderProgram> Shader::Compiled(int pass, uint32_t keywordMask) const {
    try {
        return std::make_unique<ShaderProgram>(StageSource(pass, keywordMask, false),
                                               StageSource(pass, keywordMask, true),
                                               fileName_ + " pass " + Pass(pass).name);
    } catch (const ShaderError& error) {
        if (!standIns)
            throw;
        // Every variant of a failing stage fails alike (its line numbers shifted by the variant's
        // lines): one error is kept for each first line, which names the shader, pass and stage.
        std::string text = error.what();
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0)
            text.pop_back();
        // This is a view into text, so the search for a known heading must finish before text is
        // moved into the list.
        const std::string_view heading = std::string_view(text).substr(0, text.find('\n'));
        const bool known =
            std::any_of(compileErrors.begin(), compileErrors.end(), [&](const std::string& kept) {
                return std::string_view(kept).substr(0, kept.find('\n')) == heading;
            });
        if (!known)
            compileErrors.push_back(std::move(text));
        return std::make_unique<ShaderProgram>(StandInVertex, StandInFragment, fileName_ + " stand-in");
    }
}

// The returned reference survives growth of variants_, since each program sits behind a
// unique_ptr, but it ends when the variant is rebuilt for a new context. Callers should ask again
// rather than keep it.
ShaderProgram& Shader::Program(int pass, uint32_t keywordMask) {
    for (Variant& variant : variants_) {
        if (variant.pass == pass && variant.mask == keywordMask) {
            if (variant.program->IsLive())
                return *variant.program;
            // The program belonged to a context that is gone. If compiling throws, the old entry
            // stays and the next call tries again.
            variant.program = Compiled(pass, keywordMask);
            return *variant.program;
        }
    }
    variants_.push_back({pass, keywordMask, Compiled(pass, keywordMask)});
    return *variants_.back().program;
}

}  // namespace engine
