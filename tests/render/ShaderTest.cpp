/*
 * Checks how shaders, materials, textures and GPU buffers are read, bounded and refused. The asset
 * tests list the shader files, expand each shader into a sample of its keyword masks, and hand
 * each pass and mask to the external GLSL validator or to the driver. The parsing and file tests
 * feed bad input and match a part of the GraphicsError text, so the wording of those messages is
 * under test too. Tests that write their own data files point the shared ResourceStore root at a
 * scratch directory and restore the old root before deleting it.
 */
#include "engine/render/Shader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/GpuBuffer.h"
#include "engine/render/GraphicsError.h"
#include "engine/render/ImageAllocation.h"
#include "engine/render/Material.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture2D.h"
#include "engine/services/ResourceStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Looks only at the top level of the shader directory; a shader put in a subdirectory would not be
// picked up by the asset tests.
std::vector<fs::path> ShaderFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(FUSE_SOURCE_DIR) / "assets" / "shaders")) {
        if (entry.path().extension() == ".shader")
            files.push_back(entry.path());
    }
    // Directory iteration has no specified order; sorting makes each run visit the shaders in the
    // same sequence.
    std::sort(files.begin(), files.end());
    return files;
}

// Samples the keyword combinations rather than trying all 2^n: none, each keyword alone, and all
// together. Three keywords give 0, 1, 2, 4 and 7, and an instancing shader doubles that to ten
// masks. A clash between just two of three keywords is therefore not exercised.
std::vector<uint32_t> Variants(const Shader& shader) {
    std::vector<uint32_t> masks = {0};
    for (size_t i = 0; i < shader.Keywords().size(); ++i)
        masks.push_back(1u << i);
    // With one keyword the all-on mask is 1, which the loop has already added.
    if (shader.Keywords().size() > 1)
        masks.push_back((1u << shader.Keywords().size()) - 1);
    if (shader.Instancing()) {
        // The count is taken before the loop because the loop appends to the list it reads;
        // testing against masks.size() would never end.
        const size_t plain = masks.size();
        for (size_t i = 0; i < plain; ++i)
            masks.push_back(masks[i] | Shader::InstancingVariant);
    }
    return masks;
}

TEST(ShaderAssets, GlslangValidatorAcceptsEveryPassAndVariantAsGlslEs310) {
    // The process id keeps test processes that run at the same time out of each other's files.
    const fs::path directory = fs::temp_directory_path() / ("fuse-shaders-" + std::to_string(::getpid()));
    fs::create_directories(directory);
    const auto files = ShaderFiles();
    // Without this an empty directory would skip every loop below and the test would pass having
    // checked nothing.
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        const std::string name = file.stem().string();
        // The shader is looked up by its file stem, so an asset's file name has to match the name
        // Find expects.
        const auto shader = Shader::Find(name);
        for (int pass = 0; pass < shader->PassCount(); ++pass) {
            for (uint32_t mask : Variants(*shader)) {
                for (bool fragment : {false, true}) {
                    // The validator picks the shader stage from the file extension, so .vert and
                    // .frag are required here. The pass and mask in the name keep each log beside
                    // its own source.
                    const fs::path stage =
                        directory / (name + "-" + std::to_string(pass) + "-" + std::to_string(mask) +
                                     (fragment ? ".frag" : ".vert"));
                    // The stream is a temporary, closed at the end of this statement, so the whole
                    // source is on disk before the validator starts.
                    std::ofstream(stage) << shader->StageSource(pass, mask, fragment);
                    const fs::path log = stage.string() + ".log";
                    // The order of the redirections matters: stderr is pointed at stdout after
                    // stdout has gone to the log, so both end up in the file.
                    const std::string command = std::string(GLSLANG_VALIDATOR) + " " + stage.string() +
                                                " > " + log.string() + " 2>&1";
                    const int status = std::system(command.c_str());
                    std::ifstream in(log);
                    std::stringstream text;
                    text << in.rdbuf();
                    // An expectation rather than an assertion, so one run reports all the broken
                    // variants, each with the validator's own output.
                    EXPECT_EQ(status, 0) << stage << ":\n" << text.str();
                }
            }
        }
    }
    fs::remove_all(directory);
}

class ShaderCompileTest : public render_testing::RenderFixture {};

TEST_F(ShaderCompileTest, EveryShaderAssetLinksOnTheDriverInEveryVariant) {
    for (const fs::path& file : ShaderFiles()) {
        const auto shader = Shader::Find(file.stem().string());
        for (int pass = 0; pass < shader->PassCount(); ++pass) {
            for (uint32_t mask : Variants(*shader)) {
                // A throw is recorded against the file and the loops carry on, so one bad variant
                // does not hide the next.
                EXPECT_NO_THROW(shader->Program(pass, mask)) << file;
            }
        }
    }
}

TEST_F(ShaderCompileTest, TheInstancedShaderReadsPositionBufferAsAStorageBlock) {
    ShaderProgram& program = Shader::Find("Instanced")->Program(0, 0);
    EXPECT_NE(program.FindStorageBlock("positionBuffer"), nullptr);
    // GL gives location -1 to a uniform the linked program does not use, so zero or more means
    // matrixVP survived linking.
    EXPECT_GE(program.Builtin().matrixVP, 0);
}

// Keyword bits follow the order of the @keywords line: LOW_QUALITY is 1 and GAMMA_BLENDING is 2.
// An undeclared keyword has bit 0, so it cannot select a variant. Mask 2 must then define the
// second keyword and not the first.
TEST(ShaderParse, KeywordsSelectVariantsThatDefineThem) {
    const char* text =
        "@shader K\n@keywords LOW_QUALITY GAMMA_BLENDING\n@pass P\n@vertex\nvoid main() {}\n@fragment\nvoid "
        "main() {}\n";
    const auto shader = Shader::Parse(text, "K.shader");
    EXPECT_EQ(shader->KeywordBit("GAMMA_BLENDING"), 2u);
    EXPECT_EQ(shader->KeywordBit("OTHER"), 0u);
    const std::string source = shader->StageSource(0, 2, true);
    // Searching backwards from position 0 can match only at the very start, which is where GLSL
    // demands the version line.
    EXPECT_EQ(source.rfind("#version 310 es\n", 0), 0u);
    EXPECT_NE(source.find("#define GAMMA_BLENDING"), std::string::npos);
    EXPECT_EQ(source.find("#define LOW_QUALITY"), std::string::npos);

    Material material(shader);
    material.EnableKeyword("GAMMA_BLENDING");
    // An undeclared keyword is ignored without an error and the mask stays at 2.
    material.EnableKeyword("UNKNOWN");
    EXPECT_EQ(material.KeywordMask(), 2u);
    material.DisableKeyword("GAMMA_BLENDING");
    EXPECT_EQ(material.KeywordMask(), 0u);
}

TEST(ShaderParse, BadFilesAreRefusedWithTheirLine) {
    // Each expected text is a fragment of the message, not the whole of it. The numeric cases aim
    // at narrowing: 3000000000 does not fit a signed 32-bit integer and 1e39 is beyond the largest
    // float, about 3.4e38.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"@shader A\n@pass P\n@cull sideways\n", "A.shader:3"},
        {"@shader A\n@vertex\n", "before any @pass"},
        {"@shader A\nvoid main() {}\n", "GLSL outside"},
        {"@shader A\n@pass P\n@vertex\nvoid main() {}\n", "needs @vertex and @fragment"},
        {"@pass P\n@vertex\nvoid main(){}\n@fragment\nvoid main(){}\n", "no @shader"},
        {"@shader A\n@queue soon\n", "A.shader:2: @queue expects a whole number from 0 to 5000, not 'soon'"},
        {"@shader A\n@queue 3000000000\n", "A.shader:2: @queue expects a whole number from 0 to 5000"},
        {"@shader A\n@queue -1\n", "A.shader:2: @queue expects a whole number from 0 to 5000"},
        {"@shader A\n@default _X 1 1e39\n", "A.shader:2: @default expects a finite number, not '1e39'"},
        {"@shader A\n@default _X one\n", "A.shader:2: @default expects a finite number, not 'one'"},
    };
    for (const auto& c : cases) {
        try {
            Shader::Parse(c.text, "A.shader");
            // Reached only if Parse returned; without it an accepted bad file would pass
            // unnoticed.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const GraphicsError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
    }
}

// Material files are read by the one JSON reader of every data file and narrowed through the same
// checked readers as component fields; each fault names the file.
TEST(MaterialFiles, BadValuesAreRefusedNamingTheFileAndTheKey) {
    const fs::path root = fs::path(::testing::TempDir()) / ("materials-" + std::to_string(getpid()));
    // Process ids are reused, so a leftover directory is cleared first; copy_file below fails if
    // its target already exists.
    fs::remove_all(root);
    fs::create_directories(root / "materials");
    fs::create_directories(root / "shaders");
    // The materials below name the Diffuse shader, so the scratch root carries a copy of it.
    fs::copy_file(fs::path(FUSE_SOURCE_DIR) / "assets" / "shaders" / "Diffuse.shader",
                  root / "shaders" / "Diffuse.shader");
    // The root is static state shared with the other tests, which would otherwise look for their
    // assets in a deleted directory.
    const fs::path before = ResourceStore::Root();
    ResourceStore::SetRoot(root);
    // Faults in a value name the file, while faults in the JSON itself also give a line: Malformed
    // breaks after its newline, hence ":2:", and Deep is a single line, hence ":1:".
    const struct {
        const char* name;
        std::string text;
        const char* expected;
    } cases[] = {
        {"HugeQueue", R"({"shader": "Diffuse", "queue": 1e300})",
         "materials/HugeQueue.json: \"queue\": expected a whole number from 0 to 5000"},
        {"WideQueue", R"({"shader": "Diffuse", "queue": 3000000000})",
         "materials/WideQueue.json: \"queue\": expected a whole number from 0 to 5000"},
        {"Malformed", "{\"shader\": \"Diffuse\",\n \"queue\": }", "materials/Malformed.json:2:"},
        {"Deep", std::string(300, '[') + std::string(300, ']'), "materials/Deep.json:1:"},
        {"KeywordNumber", R"({"shader": "Diffuse", "keywords": [7]})",
         "materials/KeywordNumber.json: \"keywords\" is an array of names"},
        {"FloatsList", R"({"shader": "Diffuse", "floats": [1]})",
         "materials/FloatsList.json: \"floats\" is an object of named values"},
        {"FloatBeyond", R"({"shader": "Diffuse", "floats": {"_X": 1e39}})",
         "materials/FloatBeyond.json: expected a number within the range of a float"},
    };
    for (const auto& c : cases) {
        std::ofstream(root / "materials" / (std::string(c.name) + ".json")) << c.text;
        try {
            // Load takes the path without its extension, yet the messages show the file with
            // .json.
            Material::Load(std::string("materials/") + c.name);
            ADD_FAILURE() << "accepted: " << c.name;
        } catch (const GraphicsError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
    }
    // A valid file in the same root shows that the refusals above came from the values and not
    // from the scratch setup.
    std::ofstream(root / "materials" / "Good.json") << R"({"shader": "Diffuse", "queue": 2450})";
    EXPECT_EQ(Material::Load("materials/Good")->RenderQueue(), 2450);
    ResourceStore::SetRoot(before);
    fs::remove_all(root);
}

TEST(TextureFiles, AFileBeyondWhatTheDecoderTakesIsRefusedNotNarrowed) {
    // 2147483647 is the largest signed 32-bit integer and still passes unchanged; one byte more
    // must throw instead of wrapping to a negative length.
    EXPECT_EQ(Texture2D::DecodableLength("t.png", 2147483647u), 2147483647);
    try {
        Texture2D::DecodableLength("textures/Huge.png", 2147483648u);
        ADD_FAILURE() << "a 2 GiB file was taken";
    } catch (const GraphicsError& error) {
        EXPECT_NE(std::string(error.what()).find("'textures/Huge.png': 2147483648 bytes"), std::string::npos)
            << error.what();
    }
}

// A header may claim any size; the decoder would allocate it before finding the data short.
TEST(TextureFiles, AnImageLargerThanATextureMayBeIsRefusedBeforeItIsDecoded) {
    // The limit is inclusive, on both sides at once.
    EXPECT_NO_THROW(Texture2D::CheckSize("t.png", Texture2D::MaxSide, Texture2D::MaxSide));
    // Each pair breaks the limit on one side only. An image of MaxSide + 1 by 1 has few pixels, so
    // a check on the area alone would let it through.
    for (auto [width, height] : {std::pair{Texture2D::MaxSide + 1, 1}, std::pair{1, 1 << 30}}) {
        try {
            Texture2D::CheckSize("textures/Vast.png", width, height);
            ADD_FAILURE() << width << "x" << height << " was taken";
        } catch (const GraphicsError& error) {
            EXPECT_NE(std::string(error.what()).find("'textures/Vast.png': " + std::to_string(width) + "x"),
                      std::string::npos)
                << error.what();
        }
    }
}

TEST(TextureFiles, TheDecoderMayAllocateWhatTheLargestImageNeedsAndNoMore) {
    // The largest image we take must still decode: its RGBA pixels fit, and so do its inflated rows.
    static_assert(ImageAllocation::Bound >= static_cast<size_t>(Texture2D::MaxSide) * Texture2D::MaxSide * 4);
    // TakeRefusal returns the recorded refusal and clears it. Clearing first keeps a refusal left
    // by an earlier test out of the checks below.
    ImageAllocation::TakeRefusal();
    void* largest = ImageAllocation::Allocate(ImageAllocation::Bound);
    EXPECT_NE(largest, nullptr);
    ImageAllocation::Free(largest);
    EXPECT_EQ(ImageAllocation::TakeRefusal(), 0u);

    EXPECT_EQ(ImageAllocation::Allocate(ImageAllocation::Bound + 1), nullptr);
    auto* block = static_cast<unsigned char*>(ImageAllocation::Allocate(16));
    ASSERT_NE(block, nullptr);
    // Marks the last of the 16 bytes, so that a lost or shortened copy shows after each
    // reallocation.
    block[15] = 0x5a;
    // A refused growth leaves the block as it was, for the decoder to free.
    EXPECT_EQ(ImageAllocation::Reallocate(block, size_t{1} << 31), nullptr);
    EXPECT_EQ(block[15], 0x5a);
    // A successful growth may move the block, so the old pointer is replaced and only the new one
    // is freed.
    block = static_cast<unsigned char*>(ImageAllocation::Reallocate(block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[15], 0x5a);
    ImageAllocation::Free(block);
    // Two requests were refused since the last clear, one of Bound + 1 bytes and one of 2^31.
    // Taking the record empties it, so the next call returns 0.
    EXPECT_EQ(ImageAllocation::TakeRefusal(), size_t{1} << 31);  // the largest refusal
    EXPECT_EQ(ImageAllocation::TakeRefusal(), 0u);
}

// A PNG of one pixel whose data chunk claims almost 2 GiB that the file does not hold: the decoder sizes
// its buffer from the claim before it reads the data.
TEST(TextureFiles, AChunkThatClaimsGigabytesIsACleanErrorNamingTheFile) {
    const fs::path root = fs::path(::testing::TempDir()) / ("textures-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "textures");
    const unsigned char png[] = {
        0x89, 'P',  'N',  'G',  '\r', '\n', 0x1a, '\n',  // signature
        0,    0,    0,    13,   'I',  'H',  'D',  'R',  0,    0,    0,
        1,    0,    0,    0,    1,    8,    6,    0,    0,    0,     // 1x1 RGBA
        0x1f, 0x15, 0xc4, 0x89,                                      // its CRC
        0x7f, 0xff, 0xff, 0xf0, 'I',  'D',  'A',  'T',  0x78, 0x9c,  // 2 GiB claimed
    };
    // Binary mode keeps the newline bytes of the signature from being translated on platforms that
    // do so.
    std::ofstream(root / "textures" / "Claims.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png), sizeof png);
    const fs::path before = ResourceStore::Root();
    ResourceStore::SetRoot(root);
    try {
        Texture2D::Load("textures/Claims.png");
        ADD_FAILURE() << "the malformed image was taken";
    } catch (const GraphicsError& error) {
        // 2147483632 is 0x7ffffff0, the length the IDAT chunk claims, so the message shows that
        // the claim reached the allocator and was refused there.
        EXPECT_NE(
            std::string(error.what()).find("'textures/Claims.png': the decoder asked for 2147483632 bytes"),
            std::string::npos)
            << error.what();
    }
    ResourceStore::SetRoot(before);
    fs::remove_all(root);
}

TEST(MaterialCopy, ACopyKeepsItsOwnPropertiesAndKeywords) {
    auto original = Material::Create("Diffuse");
    EXPECT_EQ(original->GetColor(), Color::White());  // the shader's @default
    original->SetColor({1, 0, 0, 1});
    original->SetFloat("_Strength", 2.0f);
    // The copy is taken between the edits: the strength set before it must appear in the copy,
    // while the colour and keyword set after it must not reach the original.
    Material copy(*original);
    copy.SetColor({0, 1, 0, 1});
    copy.EnableKeyword("A");
    EXPECT_EQ(original->GetColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(copy.GetColor(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(copy.GetFloat("_Strength"), 2.0f);
    EXPECT_FALSE(original->IsKeywordEnabled("A"));
}

class GpuBufferTest : public render_testing::RenderFixture {};

TEST_F(GpuBufferTest, DataWrittenReadsBackAndWritesPastTheEndAreRefused) {
    // Four elements of 16 bytes make 64 bytes, room for four vec4 values.
    GpuBuffer buffer(4, 16);
    EXPECT_EQ(buffer.SizeBytes(), 64u);
    // Filled with ones despite the name, so that reading back zeros proves both that GetData wrote
    // and that a new buffer starts cleared.
    std::vector<float> zeros(16, 1.0f);
    buffer.GetData(zeros.data(), 64);
    EXPECT_EQ(zeros, std::vector<float>(16, 0.0f));
    const glm::vec4 values[] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    // The 2 is the element to start at, not a count: the two values land in elements 2 and 3,
    // bytes 32 to 63, and element 0 stays zero.
    buffer.SetData<glm::vec4>(values, 2);
    glm::vec4 back[4];
    buffer.GetData(back, sizeof(back));
    EXPECT_EQ(back[2], values[0]);
    EXPECT_EQ(back[3], values[1]);
    EXPECT_EQ(back[0], glm::vec4(0.0f));
    // Starting at element 3, two values would end at byte 80 of a 64-byte buffer.
    EXPECT_THROW(buffer.SetData<glm::vec4>(values, 3), GraphicsError);
    EXPECT_THROW(GpuBuffer(0, 4), GraphicsError);
    const uint32_t name = buffer.GlName();
    // A move hands over the GL name and leaves the source invalid, so the buffer has one owner to
    // release it.
    GpuBuffer moved = std::move(buffer);
    EXPECT_EQ(moved.GlName(), name);
    EXPECT_FALSE(buffer.IsValid());
    moved.Release();
    EXPECT_FALSE(moved.IsValid());
}

}  // namespace
}  // namespace engine
