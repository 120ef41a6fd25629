/*
 * Builds the shader programs from sources in the content archive and switches between them with
 * their uniforms set. initBasicShader comes first, because the boot log shown during loadShaders
 * draws with that program; loadShaders then builds the remaining slots and calls lookupUniforms,
 * which resolves each row of uniformEntries into uniformLocations. The setters address that array
 * by fixed numbers, so the table's order and those numbers form one contract. A setter binds
 * before it writes, since glUniform calls act on the current program.
 */
#include "render/shader_programs.h"

#include <iostream>

#include "frontend/boot_screen.h"
#include "render/content_archive.h"

GLuint shaderPrograms[ShaderProgram::Count] = {};
// Holds OpenGL locations, not slots. A name the linked program does not use gets -1, and glUniform
// calls ignore -1 silently, so a misspelt or optimised-out uniform raises no error.
GLint uniformLocations[uniformLocationCount] = {};

namespace {

struct ProgramEntries {
    const char* vertex;
    const char* fragment;
    // Attaches random.frag as a second fragment shader object; both are linked into the one
    // fragment stage.
    bool withRandom;
};

// Indexed by slot; the Basic row is built by initBasicShader.
const ProgramEntries programEntries[ShaderProgram::Count] = {
    {"basic.vrt", "basic.frag", false},
    {"color.vrt", "color.frag", false},
    {"shadow.vrt", "shadow.frag", false},
    {"env_light.vrt", "env_light.frag", false},
    {"light.vrt", "spot_light.frag", false},
    {"light.vrt", "light.frag", false},
    {"transition1.vrt", "transition1.frag", true},
    {"transition1.vrt", "transition2.frag", true},
    {"transition1.vrt", "transition3.frag", true},
    {"transition4.vrt", "transition4.frag", true},
    {"static_transition1.vrt", "static_transition1.frag", false},
    {"static_transition1.vrt", "static_transition2.frag", false},
    {"transition1.vrt", "text_transition1.frag", true},
    {"transition1.vrt", "text_transition2.frag", true},
    {"transition1.vrt", "disruption.frag", true},
    {"disturb.vrt", "disturb.frag", true},
    {"hurt.vrt", "hurt.frag", false},
    {"line.vrt", "line.frag", true},
    {"color.vrt", "line2.frag", false},
    {"credits.vrt", "credits.frag", false},
    {"basic.vrt", "easteregg1.frag", true},
    {"transition1.vrt", "easteregg2.frag", false},
    {"basic.vrt", "blurv.frag", false},
    {"basic.vrt", "blurh.frag", false},
    {"basic.vrt", "speedup.frag", false},
    {"basic.vrt", "info_transition.frag", true},
};

struct UniformEntry {
    uint8_t slot;
    const char* name;
};

// Row i fills uniformLocations[i]: the Hurt row is number 29 counting from zero, and
// useHurtProgram passes 29. A new row goes at the end with uniformLocationCount raised; inserting
// one elsewhere shifts the numbers the setters use.
const UniformEntry uniformEntries[uniformLocationCount] = {
    {ShaderProgram::EnvLight, "texture1"},         {ShaderProgram::EnvLight, "texture2"},
    {ShaderProgram::EnvLight, "light_direction"},  {ShaderProgram::EnvLight, "light_color"},
    {ShaderProgram::SpotLight, "texture1"},        {ShaderProgram::SpotLight, "texture2"},
    {ShaderProgram::SpotLight, "light_position"},  {ShaderProgram::SpotLight, "light_direction"},
    {ShaderProgram::SpotLight, "light_distance"},  {ShaderProgram::SpotLight, "light_color"},
    {ShaderProgram::Light, "texture1"},            {ShaderProgram::Light, "texture2"},
    {ShaderProgram::Light, "light_position"},      {ShaderProgram::Light, "light_distance"},
    {ShaderProgram::Light, "light_color"},         {ShaderProgram::Transition1, "time"},
    {ShaderProgram::Transition2, "time"},          {ShaderProgram::Transition3, "time"},
    {ShaderProgram::Transition4, "time"},          {ShaderProgram::TextTransition1, "time"},
    {ShaderProgram::TextTransition1, "start"},     {ShaderProgram::TextTransition1, "end"},
    {ShaderProgram::TextTransition2, "time"},      {ShaderProgram::TextTransition2, "start"},
    {ShaderProgram::TextTransition2, "end"},       {ShaderProgram::Disruption, "time1"},
    {ShaderProgram::Disruption, "time2"},          {ShaderProgram::Disturb, "time1"},
    {ShaderProgram::Disturb, "time2"},             {ShaderProgram::Hurt, "time"},
    {ShaderProgram::Credits, "time"},              {ShaderProgram::EasterEgg1, "time"},
    {ShaderProgram::EasterEgg1, "amount"},         {ShaderProgram::EasterEgg2, "time"},
    {ShaderProgram::InfoTransition, "time"},
};

void createSlot(int slot) {
    const ProgramEntries& e = programEntries[slot];
    createProgram(&shaderPrograms[slot], e.vertex, e.fragment, e.withRandom);
}

}  // namespace

// Shaders and programs need different queries, hence isProgram. The heading for a program is
// printed here; a shader's heading, with its entry name, comes from compileShader.
void printInfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // An empty log has length 0 and prints nothing. Otherwise length counts the terminating null
    // while written does not, so exactly the text goes out.
    if (length <= 0) return;
    char* log = new char[length];
    GLsizei written = 0;
    if (isProgram)
        glGetProgramInfoLog(object, length, &written, log);
    else
        glGetShaderInfoLog(object, length, &written, log);
    if (isProgram) std::cout << "Shader program info log:" << std::endl;
    std::cout.write(log, written) << std::endl;
    delete[] log;
}

// Leaves a shader object in *shader even when the entry could not be loaded: it is then compiled
// with no source set, and createProgram attaches it as usual.
void compileShader(GLuint* shader, const char* name, GLenum type) {
    uint32_t size = 0;
    uint8_t* source = loadArchiveEntry("content/shaders.qpk", name, &size);
    *shader = glCreateShader(type);
    if (source) {
        // The entry carries no terminator, so its length is passed along.
        const GLchar* text = reinterpret_cast<const GLchar*>(source);
        const GLint length = static_cast<GLint>(size);
        glShaderSource(*shader, 1, &text, &length);
        // glShaderSource has copied the text, so the buffer can go before the compile.
        delete[] source;
    }
    glCompileShader(*shader);
    std::cout << "Log for " << name << ":" << std::endl;
    printInfoLog(*shader, false);
}

// Leaves the new program bound, so a caller that draws with another one must bind that afterwards.
// A null vertex or fragment name skips that stage. The local shader variable is reused, since each
// object is attached before the next one is made.
void createProgram(GLuint* program, const char* vertexName, const char* fragmentName, bool withRandom) {
    *program = glCreateProgram();
    GLuint shader = 0;
    if (withRandom) {
        compileShader(&shader, "random.frag", GL_FRAGMENT_SHADER);
        glAttachShader(*program, shader);
    }
    if (vertexName) {
        compileShader(&shader, vertexName, GL_VERTEX_SHADER);
        glAttachShader(*program, shader);
    }
    if (fragmentName) {
        compileShader(&shader, fragmentName, GL_FRAGMENT_SHADER);
        glAttachShader(*program, shader);
    }
    glLinkProgram(*program);
    glUseProgram(*program);
    printInfoLog(*program, true);
    std::cout << std::endl;
}

// Besides building slot 0 this sets context-wide state: standard alpha blending, an opaque black
// clear colour and white as the current colour. A new context starts with blending off, so it
// needs this call again.
void initBasicShader() {
    createSlot(ShaderProgram::Basic);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// Builds slots 1 to 9, 10 to 17 and 18 to 25, with a boot-log update after each batch; the enum
// order decides which batch a slot falls in. createSlot leaves its program bound, hence the return
// to Basic each time.
void loadShaders(BootScreen* bootLog) {
    if (bootLog) bootLog->addLine("Loading shaders");
    for (int slot = ShaderProgram::Color; slot <= ShaderProgram::Transition4; ++slot) createSlot(slot);
    // The boot log draws itself with the Basic program.
    useProgram(shaderPrograms[ShaderProgram::Basic]);
    if (bootLog) bootLog->addProgressDot();
    for (int slot = ShaderProgram::StaticTransition1; slot <= ShaderProgram::Line; ++slot) createSlot(slot);
    useProgram(shaderPrograms[ShaderProgram::Basic]);
    if (bootLog) bootLog->addProgressDot();
    for (int slot = ShaderProgram::Line2; slot <= ShaderProgram::InfoTransition; ++slot) createSlot(slot);
    // Waits for the last batch: a location can be asked for only once its program is linked, and
    // the table reaches as far as InfoTransition.
    lookupUniforms();
    useProgram(shaderPrograms[ShaderProgram::Basic]);
    if (bootLog) bootLog->endProgress();
}

// Linking again may assign other locations, so this must run after programs are rebuilt.
void lookupUniforms() {
    for (int i = 0; i < uniformLocationCount; ++i)
        uniformLocations[i] = glGetUniformLocation(shaderPrograms[uniformEntries[i].slot], uniformEntries[i].name);
}

void useProgram(GLuint program) { glUseProgram(program); }

// The samplers receive texture unit numbers, 0 and 1, not texture names; the textures have to be
// bound to those units separately. The colour's alpha is fixed at 1.
void useEnvLightProgram(float dirX, float dirY, float dirZ, float r, float g, float b) {
    glUseProgram(shaderPrograms[ShaderProgram::EnvLight]);
    glUniform1i(uniformLocations[0], 0);
    glUniform1i(uniformLocations[1], 1);
    glUniform3f(uniformLocations[2], dirX, dirY, dirZ);
    glUniform4f(uniformLocations[3], r, g, b, 1.0f);
}

void useSpotLightProgram(float x, float y, float direction, float distance, float r, float g, float b) {
    glUseProgram(shaderPrograms[ShaderProgram::SpotLight]);
    glUniform1i(uniformLocations[4], 0);
    glUniform1i(uniformLocations[5], 1);
    glUniform2f(uniformLocations[6], x, y);
    glUniform1f(uniformLocations[7], direction);
    glUniform1f(uniformLocations[8], distance);
    glUniform4f(uniformLocations[9], r, g, b, 1.0f);
}

void useLightProgram(float x, float y, float distance, float r, float g, float b) {
    glUseProgram(shaderPrograms[ShaderProgram::Light]);
    glUniform1i(uniformLocations[10], 0);
    glUniform1i(uniformLocations[11], 1);
    glUniform2f(uniformLocations[12], x, y);
    glUniform1f(uniformLocations[13], distance);
    glUniform4f(uniformLocations[14], r, g, b, 1.0f);
}

// location is an index into uniformLocations, not an OpenGL location, and must belong to slot:
// Transition1 goes with 15. A mismatched pair would write to this program through a location taken
// from another.
static void useTimeProgram(uint8_t slot, int location, float time) {
    glUseProgram(shaderPrograms[slot]);
    glUniform1f(uniformLocations[location], time);
}

void useTransition1Program(float time) { useTimeProgram(ShaderProgram::Transition1, 15, time); }
void useTransition2Program(float time) { useTimeProgram(ShaderProgram::Transition2, 16, time); }
void useTransition3Program(float time) { useTimeProgram(ShaderProgram::Transition3, 17, time); }
void useTransition4Program(float time) { useTimeProgram(ShaderProgram::Transition4, 18, time); }

void useTextTransition1Program(float time, float start, float end) {
    glUseProgram(shaderPrograms[ShaderProgram::TextTransition1]);
    glUniform1f(uniformLocations[19], time);
    glUniform1f(uniformLocations[20], start);
    glUniform1f(uniformLocations[21], end);
}

// Same layout as useTextTransition1Program, three entries further on: locations belong to one
// program and cannot be shared, even for equal names.
void useTextTransition2Program(float time, float start, float end) {
    glUseProgram(shaderPrograms[ShaderProgram::TextTransition2]);
    glUniform1f(uniformLocations[22], time);
    glUniform1f(uniformLocations[23], start);
    glUniform1f(uniformLocations[24], end);
}

void useDisruptionProgram(float time1, float time2) {
    glUseProgram(shaderPrograms[ShaderProgram::Disruption]);
    glUniform1f(uniformLocations[25], time1);
    glUniform1f(uniformLocations[26], time2);
}

void useDisturbProgram(float time1, float time2) {
    glUseProgram(shaderPrograms[ShaderProgram::Disturb]);
    glUniform1f(uniformLocations[27], time1);
    glUniform1f(uniformLocations[28], time2);
}

void useHurtProgram(float time) { useTimeProgram(ShaderProgram::Hurt, 29, time); }
void useCreditsProgram(float time) { useTimeProgram(ShaderProgram::Credits, 30, time); }

// Takes two entries, 31 and 32, so the single-time setters below continue at 33.
void useEasterEgg1Program(float time, float amount) {
    glUseProgram(shaderPrograms[ShaderProgram::EasterEgg1]);
    glUniform1f(uniformLocations[31], time);
    glUniform1f(uniformLocations[32], amount);
}

void useEasterEgg2Program(float time) { useTimeProgram(ShaderProgram::EasterEgg2, 33, time); }
void useInfoTransitionProgram(float time) { useTimeProgram(ShaderProgram::InfoTransition, 34, time); }
