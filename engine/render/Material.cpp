/*
 * Holds a shader with its named property values, textures, buffers and keywords, and puts them
 * into the GL state when Apply is called before a draw. Setters go through Slot, which keeps one
 * entry per name, and getters look the entry up again. Load reads materials from JSON resources
 * and caches them by name, so its callers share one object; the copy constructor gives an
 * independent set of values. CompileLoaded walks that cache, the default material and the shaders
 * found so far to compile their programs ahead of drawing.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/FieldTraits.h"
#include "engine/core/JsonText.h"
#include "engine/render/Gles.h"
#include "engine/render/GpuBuffer.h"
#include "engine/render/GraphicsError.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture2D.h"
#include "engine/services/ResourceStore.h"

namespace engine {

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
    if (!shader_)
        throw GraphicsError("a material needs a shader");
    // Read through shader_, as the parameter has been moved from by now.
    name_ = shader_->Name();
    for (const Shader::Default& value : shader_->Defaults()) {
        // A default with one component becomes a float and any other a vector. Setting the
        // property later replaces both kind and value.
        Slot(value.name, value.components == 1 ? Kind::Float : Kind::Vector).value = value.value;
    }
}

// The property list is copied, so setting a value on one material does not touch the other. The
// shader stays shared, as do the textures and buffers the entries point to.
Material::Material(const Material& other)
    : name_(other.name_ + " (Instance)"),
      shader_(other.shader_),
      properties_(other.properties_),
      keywords_(other.keywords_),
      renderQueue_(other.renderQueue_) {}

Material::~Material() = default;

std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
    return std::make_shared<Material>(Shader::Find(shaderName));
}

std::shared_ptr<Material> Material::Default() {
    // A single instance for the whole program: a colour set on it reaches everything that draws
    // with it.
    static std::shared_ptr<Material> material = [] {
        auto made = Create("Diffuse");
        made->SetName("Default-Material");
        made->SetColor(Color::White());
        return made;
    }();
    return material;
}

namespace {

// The transparent comparator lets Load search with a string_view without building a string first.
std::map<std::string, std::shared_ptr<Material>, std::less<>>& LoadedMaterials() {
    static std::map<std::string, std::shared_ptr<Material>, std::less<>> loaded;
    return loaded;
}

}  // namespace

// Returns how many programs were compiled by the call, taken as the difference of a running
// counter, so programs that already existed count as nothing. The visitor may be null, in which
// case programs are compiled but not visited.
int Material::CompileLoaded(ProgramVisitor each, void* context) {
    const int before = RenderStats::ProgramsCompiled();
    auto visit = [&](Material& material) {
        Shader& shader = material.GetShader();
        shader.Compile(material.KeywordMask());
        if (each == nullptr)
            return;
        // The visitor sees each pass once with variant 0 and, for an instancing shader, once more
        // with the instancing variant: two passes make four calls.
        for (int pass = 0; pass < shader.PassCount(); ++pass) {
            each(context, material, pass, 0);
            if (shader.Instancing())
                each(context, material, pass, Shader::InstancingVariant);
        }
    };
    for (auto& [name, material] : LoadedMaterials())
        visit(*material);
    visit(*Default());
    Shader::ForEachFound([&](const std::shared_ptr<Shader>& shader) {
        // A temporary material with no keywords enabled, so that the plain variant is compiled
        // even if no loaded material uses it. The visitor must not keep a reference to it, since
        // it dies at the end of this lambda.
        Material plain(shader);
        visit(plain);
    });
    return RenderStats::ProgramsCompiled() - before;
}

namespace {
void RequireObject(const std::string& key, const nlohmann::json& value) {
    if (!value.is_object())
        throw FieldError("\"" + key + "\" is an object of named values");
}
}  // namespace

// Repeated loads of a name return the same object, so a caller that wants its own values has to
// copy it.
std::shared_ptr<Material> Material::Load(std::string_view name) {
    auto& loaded = LoadedMaterials();
    if (auto it = loaded.find(name); it != loaded.end())
        return it->second;
    std::shared_ptr<Material> material = Read(name);
    // Stored only after Read has succeeded; a file that throws leaves no entry, and the next Load
    // reads it again.
    loaded.emplace(std::string(name), material);
    return material;
}

// Materials still held elsewhere live on, but the next Load of their name reads the file anew and
// returns a different object.
void Material::ForgetLoaded() {
    LoadedMaterials().clear();
}

// Builds a new material on each call and bypasses the cache. Errors in the JSON or its fields come
// out as GraphicsError with the file name in front.
std::shared_ptr<Material> Material::Read(std::string_view name) {
    const std::string file = std::string(name) + ".json";
    // The reader every data file goes through: its depth limit, its checks of numbers and its
    // "file:line:column: malformed JSON: ..." messages.
    nlohmann::json json;
    try {
        json = JsonText::Parse(ResourceStore::ReadText(file));
    } catch (const JsonText::Fault& fault) {
        throw GraphicsError(file + ":" + std::to_string(fault.Line()) + ":" + std::to_string(fault.Column()) +
                            ": malformed JSON: " + fault.Reason());
    }
    auto fail = [&](const std::string& what) -> GraphicsError { return GraphicsError(file + ": " + what); };
    if (!json.is_object() || !json.contains("shader") || !json["shader"].is_string()) {
        throw fail("a material needs \"shader\": name");
    }
    // The shader comes first because its defaults fill the properties, which the values from the
    // file then override.
    auto material = std::make_shared<Material>(Shader::Find(json["shader"].get<std::string>()));
    material->SetName(std::string(name));
    // The field readers expect something that resolves references. Material values have none to
    // resolve, so both lookups are errors.
    struct NoReferences : FieldReader {
        SceneObject& FindObject(std::string_view) override {
            throw FieldError("a material refers to no objects");
        }
        SceneObject& FindTemplate(std::string_view) override {
            throw FieldError("a material refers to no templates");
        }
    } reader;
    try {
        for (const auto& [key, value] : json.items()) {
            // Already used above; without this it would end up as an unknown key.
            if (key == "shader")
                continue;
            if (key == "color") {
                Color color;
                FieldTraits<Color>::Read(color, value, reader);
                material->SetColor(color);
            } else if (key == "colors") {
                RequireObject(key, value);
                for (const auto& [property, entry] : value.items()) {
                    Color color;
                    FieldTraits<Color>::Read(color, entry, reader);
                    material->SetColor(property, color);
                }
            } else if (key == "floats") {
                RequireObject(key, value);
                for (const auto& [property, entry] : value.items()) {
                    material->SetFloat(property, detail::ReadFloat(entry));
                }
            } else if (key == "vectors") {
                RequireObject(key, value);
                for (const auto& [property, entry] : value.items()) {
                    material->SetVector(property, detail::ReadVector<4>(entry));
                }
            } else if (key == "textures") {
                RequireObject(key, value);
                for (const auto& [property, entry] : value.items()) {
                    // Checked here so that the message can name the property, which the JSON
                    // library's own type error would not.
                    if (!entry.is_string())
                        throw FieldError("texture \"" + property + "\" needs an asset name");
                    material->SetTexture(property, Texture2D::Load(entry.get<std::string>()));
                }
            } else if (key == "keywords") {
                if (!value.is_array())
                    throw FieldError("\"keywords\" is an array of names");
                for (const auto& keyword : value) {
                    if (!keyword.is_string())
                        throw FieldError("\"keywords\" is an array of names");
                    material->EnableKeyword(keyword.get<std::string>());
                }
            } else if (key == "queue") {
                try {
                    material->SetRenderQueue(
                        static_cast<int>(detail::ReadInteger(value, 0, Shader::MaxQueue)));
                } catch (const FieldError& error) {
                    // The integer reader does not know which key it serves, so the key is added
                    // here; the outer handler then adds the file name.
                    throw FieldError(std::string("\"queue\": ") + error.what());
                }
            } else {
                // Refusing unknown keys turns a misspelt one, such as "colour", into an error
                // instead of a silently missing value.
                throw FieldError("unknown key \"" + key + "\"");
            }
        }
    } catch (const FieldError& error) {
        throw fail(error.what());
    } catch (const nlohmann::json::exception& error) {
        throw fail(error.what());
    }
    return material;
}

// Properties and keywords stay as they are, and the new shader's defaults are not added.
// KeywordMask works out its bits from the new shader at the next call.
void Material::SetShader(std::shared_ptr<Shader> shader) {
    if (!shader)
        throw GraphicsError("a material needs a shader");
    shader_ = std::move(shader);
}

// Finds the entry for a name or appends one, which keeps names unique; BatchesWith relies on that.
// The returned reference holds only until another entry is appended, because the vector may then
// move. Changing the kind leaves the other members of the entry as they were.
Material::Property& Material::Slot(std::string_view name, Kind kind) {
    for (Property& property : properties_) {
        if (property.name == name) {
            property.kind = kind;
            return property;
        }
    }
    Property& property = properties_.emplace_back();
    property.name = std::string(name);
    property.kind = kind;
    return property;
}

const Material::Property* Material::FindProperty(std::string_view name) const {
    for (const Property& property : properties_) {
        if (property.name == name)
            return &property;
    }
    return nullptr;
}

Color Material::GetColor(std::string_view name) const {
    const Property* property = FindProperty(name);
    // A missing property reads as black, whereas GetFloat and GetVector answer zero. The kind is
    // not checked: a float of 0.5 reads as the colour (0.5, 0, 0, 0).
    if (property == nullptr)
        return Color::Black();
    return {property->value.r, property->value.g, property->value.b, property->value.a};
}

void Material::SetColor(std::string_view name, Color color) {
    Slot(name, Kind::Color).value = {color.r, color.g, color.b, color.a};
}

float Material::GetFloat(std::string_view name) const {
    const Property* property = FindProperty(name);
    return property != nullptr ? property->value.x : 0.0f;
}

void Material::SetFloat(std::string_view name, float value) {
    // The unused components are set to zero, so two equal floats also compare equal in
    // BatchesWith, which looks at all four.
    Slot(name, Kind::Float).value = {value, 0, 0, 0};
}

glm::vec4 Material::GetVector(std::string_view name) const {
    const Property* property = FindProperty(name);
    return property != nullptr ? property->value : glm::vec4(0.0f);
}

void Material::SetVector(std::string_view name, glm::vec4 value) {
    Slot(name, Kind::Vector).value = value;
}

// Shares ownership, so the texture lives at least as long as this entry refers to it.
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    Property& property = Slot(name, Kind::Texture);
    // Taken before the move below, which leaves the parameter empty.
    property.texture = texture.get();
    property.owned = std::move(texture);
}

// Takes no ownership: the caller keeps the texture alive while the material may use it. Null is
// accepted, and Apply then leaves the white texture on a 2D sampler.
void Material::SetTexture(std::string_view name, Texture* texture) {
    Property& property = Slot(name, Kind::Texture);
    property.owned.reset();
    property.texture = texture;
}

Texture* Material::GetTexture(std::string_view name) const {
    const Property* property = FindProperty(name);
    // The kind matters because the pointer stays in the entry when the name is later set to a
    // number.
    return property != nullptr && property->kind == Kind::Texture ? property->texture : nullptr;
}

void Material::SetBuffer(std::string_view name, const GpuBuffer* buffer) {
    if (buffer != nullptr)
        buffer->MayBeWrittenOnTheGpu();  // a shader may write a storage block
    // Only the pointer is kept, so the buffer has to outlive its use here or be replaced first.
    Slot(name, Kind::Buffer).buffer = buffer;
}

const GpuBuffer* Material::GetBuffer(std::string_view name) const {
    const Property* property = FindProperty(name);
    return property != nullptr && property->kind == Kind::Buffer ? property->buffer : nullptr;
}

bool Material::HasProperty(std::string_view name) const {
    return FindProperty(name) != nullptr;
}

void Material::EnableKeyword(std::string_view keyword) {
    // Keeps the list free of duplicates.
    if (!IsKeywordEnabled(keyword))
        keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    std::erase_if(keywords_, [keyword](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

// Worked out afresh on each call, so it follows changes to both the keywords and the shader.
uint32_t Material::KeywordMask() const {
    uint32_t mask = 0;
    for (const std::string& keyword : keywords_)
        mask |= shader_->KeywordBit(keyword);
    return mask;
}

// Tells whether two materials would set the same state apart from "_Color", so two that differ
// only in that property still batch. Textures and buffers are compared by address, not by content.
bool Material::BatchesWith(const Material& other) const {
    if (this == &other)
        return true;
    if (shader_ != other.shader_ || RenderQueue() != other.RenderQueue() ||
        KeywordMask() != other.KeywordMask())
        return false;
    auto counted = [](const std::vector<Property>& list) {
        size_t n = 0;
        for (const Property& property : list)
            n += property.name == "_Color" ? 0 : 1;
        return n;
    };
    // Equal counts and unique names mean that finding each of mine in the other is enough.
    // {_Color, _MainTex} against {_MainTex} counts 1 and 1, and the loop then compares _MainTex.
    if (counted(properties_) != counted(other.properties_))
        return false;
    for (const Property& mine : properties_) {
        if (mine.name == "_Color")
            continue;
        const Property* theirs = other.FindProperty(mine.name);
        if (theirs == nullptr || theirs->kind != mine.kind || theirs->value != mine.value ||
            theirs->texture != mine.texture || theirs->buffer != mine.buffer)
            return false;
    }
    return true;
}

// Selects the program for the pass, the enabled keywords and the extra variant bits, makes it
// current and sets its inputs. The program has to be in use first, because the glUniform calls
// write to the current one.
ShaderProgram& Material::Apply(int pass, uint32_t variant) {
    ShaderProgram& program = shader_->Program(pass, KeywordMask() | variant);
    program.Use();
    // Samplers without a texture sample white rather than whatever the unit held last.
    for (const ShaderProgram::Uniform& uniform : program.Uniforms()) {
        if (uniform.textureUnit >= 0 && uniform.type == GL_SAMPLER_2D) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(uniform.textureUnit));
            glBindTexture(GL_TEXTURE_2D, Texture2D::White()->GlName());
        }
    }
    for (const Property& property : properties_) {
        if (property.kind == Kind::Buffer) {
            // Storage blocks are looked up apart from uniforms and bound to an indexed binding
            // point, so they are handled before the uniform search.
            const ShaderProgram::StorageBlock* block = program.FindStorageBlock(property.name);
            if (block != nullptr && property.buffer != nullptr && property.buffer->IsValid()) {
                glBindBufferBase(GL_SHADER_STORAGE_BUFFER, block->binding, property.buffer->GlName());
            }
            continue;
        }
        const ShaderProgram::Uniform* uniform = program.FindUniform(property.name);
        // A material may carry values that this pass or variant does not declare; they are
        // skipped.
        if (uniform == nullptr)
            continue;
        const glm::vec4& v = property.value;
        switch (property.kind) {
            case Kind::Texture:
                // With a null texture the white one bound above stays in place.
                if (uniform->textureUnit >= 0 && property.texture != nullptr) {
                    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(uniform->textureUnit));
                    glBindTexture(property.texture->GlTarget(), property.texture->GlName());
                }
                break;
            case Kind::Color:
            case Kind::Vector:
            case Kind::Float:
                // The uniform's declared type picks the call, not the kind of the property: a
                // colour sent to a vec3 loses its alpha, and a float sent to a vec4 arrives as (v,
                // 0, 0, 0).
                switch (uniform->type) {
                    case GL_FLOAT:
                        glUniform1f(uniform->location, v.x);
                        break;
                    case GL_FLOAT_VEC2:
                        glUniform2f(uniform->location, v.x, v.y);
                        break;
                    case GL_FLOAT_VEC3:
                        glUniform3f(uniform->location, v.x, v.y, v.z);
                        break;
                    case GL_FLOAT_VEC4:
                        glUniform4f(uniform->location, v.x, v.y, v.z, v.w);
                        break;
                    case GL_INT:
                    case GL_BOOL:
                        // The conversion drops the fraction, so 2.9 arrives as 2.
                        glUniform1i(uniform->location, static_cast<GLint>(v.x));
                        break;
                    default:
                        break;
                }
                break;
            case Kind::Buffer:
                break;
        }
    }
    // Leaves unit 0 active, so the unit selected on return does not depend on which textures were
    // set.
    glActiveTexture(GL_TEXTURE0);
    return program;
}

}  // namespace engine
