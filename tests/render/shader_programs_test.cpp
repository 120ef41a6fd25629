/*
 * Checks how the shader programs are built, logged, bound and fed with uniforms, on a real GL
 * context. The tests write a shader archive, run initBasicShader and usually loadShaders, then
 * judge the result from two sides: the text captured from stdout and the state GL reports back.
 * All of this goes through the global shaderPrograms table, indexed by slot. Basic must come
 * first, because loadShaders leaves that program bound when it ends. The last test skips the table
 * and calls createProgram directly with small sources of its own.
 */
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/clock.h"
#include "frontend/boot_screen.h"
#include "gl_fixture.h"
#include "render/shader_programs.h"
#include "render_fixtures.h"

namespace {

// Keeps the order and the duplicates of the headings, so callers can check both sequence and
// counts. Only the prefix is cut off: "Log for basic.vrt:" gives "basic.vrt:", which is why the
// expected names end in a colon.
std::vector<std::string> logNames(const std::string& out) {
    std::vector<std::string> names;
    std::istringstream in(out);
    std::string line;
    const std::string prefix = "Log for ";
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0) names.push_back(line.substr(prefix.size()));
    return names;
}

// GL reports the binding as a signed integer while program names are unsigned, hence the casts at
// the comparisons. The result is 0 when no program is bound.
GLint currentProgram() {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

class ShaderProgramsTest : public GlTest {
protected:
    void SetUp() override {
        openWindow(640, 480);
        // A fatal failure inside openWindow only leaves that function, so SetUp has to look for it
        // and stop by itself.
        if (HasFatalFailure()) return;
        scratch = std::make_unique<ScratchFolder>("shaders");
    }
    void TearDown() override {
        // The folder is released before the base class tears down; left to the member's destructor
        // it would outlive that step.
        scratch.reset();
        GlTest::TearDown();
    }
    std::unique_ptr<ScratchFolder> scratch;
};

TEST_F(ShaderProgramsTest, BuildsEveryProgramWithOneCompilePerAttachedEntry) {
    ASSERT_TRUE(writeArchive("content/shaders.qpk", shaderSources()));
    testing::internal::CaptureStdout();
    initBasicShader();
    const std::string basicOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ(logNames(basicOut), (std::vector<std::string>{"basic.vrt:", "basic.frag:"}));
    // The second capture starts after Basic is built, so the counts below leave out Basic's own
    // two headings.
    testing::internal::CaptureStdout();
    loadShaders(nullptr);
    const std::string out = testing::internal::GetCapturedStdout();

    std::vector<std::string> names = logNames(out);
    // The table has 26 slots and Basic is already built, which leaves 25 programs with a vertex
    // and a fragment entry each. Eleven of them also attach random.frag: 50 + 11 = 61 headings.
    EXPECT_EQ(names.size(), 25u * 2 + 11);
    // A shared entry is compiled again for each program that uses it. Transition1 to 3, both text
    // transitions, Disruption and EasterEgg2 use this one, which makes 7.
    EXPECT_EQ(std::count(names.begin(), names.end(), "transition1.vrt:"), 7);
    EXPECT_EQ(std::count(names.begin(), names.end(), "random.frag:"), 11);
    // EasterEgg1, the two blurs, speedup and the info transition give 5; Basic's own compile went
    // into the earlier capture.
    EXPECT_EQ(std::count(names.begin(), names.end(), "basic.vrt:"), 5);
    EXPECT_EQ(std::count(names.begin(), names.end(), "light.vrt:"), 2);
    EXPECT_EQ(std::count(names.begin(), names.end(), "color.vrt:"), 2);
    // random.frag comes first in its programs: Color, Shadow, EnvLight,
    // SpotLight, Light have none, Transition1 starts with it.
    ASSERT_GE(names.size(), 13u);
    // The order is fixed too: five programs without random.frag fill indexes 0 to 9 with two names
    // each, so Transition1's three names start at index 10.
    EXPECT_EQ(names[0], "color.vrt:");
    EXPECT_EQ(names[1], "color.frag:");
    EXPECT_EQ(names[10], "random.frag:");
    EXPECT_EQ(names[11], "transition1.vrt:");
    EXPECT_EQ(names[12], "transition1.frag:");
    EXPECT_EQ(names.back(), "info_transition.frag:");
    // One empty line closes each program.
    EXPECT_GE(countLines(out, ""), 25);

    // Building the others must not leave the last one bound; drawing after loadShaders starts from
    // Basic.
    EXPECT_EQ(currentProgram(), static_cast<GLint>(shaderPrograms[ShaderProgram::Basic]));
    for (int slot = 0; slot < ShaderProgram::Count; ++slot) {
        ASSERT_TRUE(glIsProgram(shaderPrograms[slot])) << slot;
        GLint linked = 0;
        glGetProgramiv(shaderPrograms[slot], GL_LINK_STATUS, &linked);
        EXPECT_TRUE(linked) << "slot " << slot;
        // Comparing with the lower slots only still covers each pair once. Two equal names would
        // mean that one slot had been stored over another.
        for (int other = 0; other < slot; ++other) EXPECT_NE(shaderPrograms[slot], shaderPrograms[other]);
    }
}

// Returns the source text GL holds for each shader attached to the program, sorted because the
// order of attachment is of no interest here. The array has room for 8 shaders, while a program in
// these tests has at most 3.
std::vector<std::string> attachedSources(GLuint program) {
    GLuint shaders[8];
    GLsizei count = 0;
    glGetAttachedShaders(program, 8, &count, shaders);
    std::vector<std::string> sources;
    for (GLsizei i = 0; i < count; ++i) {
        GLint length = 0;
        glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
        // GL counts the terminating zero in the length and reports 0 when there is no source.
        // Taking at least 1 keeps &text[0] valid and the later resize from going below zero:
        // length 0 gives one byte, then an empty string.
        std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetShaderSource(shaders[i], length, nullptr, &text[0]);
        text.resize(std::max(length, 1) - 1);
        sources.push_back(text);
    }
    std::sort(sources.begin(), sources.end());
    return sources;
}

TEST_F(ShaderProgramsTest, EverySlotIsBuiltFromItsOwnEntries) {
    ASSERT_TRUE(writeArchive("content/shaders.qpk", shaderSources()));
    testing::internal::CaptureStdout();
    initBasicShader();
    loadShaders(nullptr);
    testing::internal::GetCapturedStdout();
    struct Slot {
        const char* vertex;
        const char* fragment;
        bool withRandom;
    };
    // The row index is the slot number, so the rows must stay in the order of the ShaderProgram
    // constants. A new slot needs its row at the same position; a row too few would leave null
    // names that the path building below cannot take.
    const Slot slots[ShaderProgram::Count] = {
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
    // The expected texts come straight from the asset folder, so a slot passes only if its entries
    // went through the archive and the compile calls unchanged.
    const std::string folder = std::string(VORNIK_SOURCE_DIR) + "/assets/shaders/";
    for (int slot = 0; slot < ShaderProgram::Count; ++slot) {
        std::vector<std::string> expected = {readFile(folder + slots[slot].vertex),
                                             readFile(folder + slots[slot].fragment)};
        if (slots[slot].withRandom) expected.push_back(readFile(folder + "random.frag"));
        // Both sides are sorted by content, so the vectors can be compared whole, and a missing,
        // extra or swapped shader shows up.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(attachedSources(shaderPrograms[slot]), expected) << "slot " << slot;
    }
}

double fakeTime = 0;
double fakeNow() { return fakeTime; }
// Sleeping only moves the fake time forward, so code that waits on this clock sees its delay pass
// without the test taking that long.
void fakeSleep(double seconds) { fakeTime += seconds; }

TEST_F(ShaderProgramsTest, ReportsTwoDotsAndTheEndOnTheBootLog) {
    ASSERT_TRUE(writeArchive("content/shaders.qpk", shaderSources()));
    setClock(fakeNow, fakeSleep);
    testing::internal::CaptureStdout();
    initBasicShader();
    {
        BootScreen bootLog;
        bootLog.addLine("Starting");
        // The expected lines are counted from here, so whatever the boot screen already holds does
        // not matter.
        const size_t before = bootLog.lines.size();
        loadShaders(&bootLog);
        ASSERT_EQ(bootLog.lines.size(), before + 2);
        EXPECT_EQ(bootLog.lines[before], "Loading shaders");
        // Two progress dots, then the end of the step adds the third.
        EXPECT_EQ(bootLog.lines[before + 1], "...");
        EXPECT_EQ(currentProgram(), static_cast<GLint>(shaderPrograms[ShaderProgram::Basic]));
    }
    testing::internal::GetCapturedStdout();
    // Done after the inner scope has closed, so the boot screen is destroyed while the fake clock
    // is still in place.
    setClock(nullptr, nullptr);
}

TEST_F(ShaderProgramsTest, BasicShaderSetsTheStandingDrawState) {
    ASSERT_TRUE(writeArchive("content/shaders.qpk", shaderSources()));
    // Blending, clear colour and current colour are first set to values other than the expected
    // ones, so the checks below pass only if initBasicShader sets them itself.
    glDisable(GL_BLEND);
    glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    testing::internal::CaptureStdout();
    initBasicShader();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    float clear[4], colour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // Red, green and blue are 0 for clearing and 1 for drawing, but alpha is 1 in both, so it is
    // checked outside the loop.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(clear[i], 0.0f);
        EXPECT_EQ(colour[i], 1.0f);
    }
    EXPECT_EQ(clear[3], 1.0f);
    EXPECT_EQ(colour[3], 1.0f);
    EXPECT_EQ(currentProgram(), static_cast<GLint>(shaderPrograms[ShaderProgram::Basic]));
}

// Reads a uniform back by its own name, independent of the lookup table.
std::vector<float> uniformValues(uint8_t slot, const char* name, int components) {
    GLint location = glGetUniformLocation(shaderPrograms[slot], name);
    // Four floats hold the largest uniform read here, a vec4. Components GL does not write stay at
    // -999, so a uniform that is narrower than expected fails the comparison instead of passing by
    // chance.
    std::vector<float> values(4, -999.0f);
    if (location < 0) return {};
    glGetUniformfv(shaderPrograms[slot], location, values.data());
    values.resize(components);
    return values;
}

// A sampler holds a texture unit, an integer, so it is read with the integer call and then turned
// into a float to share the comparison with the other uniforms. It is empty when the program has
// no such uniform.
std::vector<float> samplerValue(uint8_t slot, const char* name) {
    GLint location = glGetUniformLocation(shaderPrograms[slot], name);
    if (location < 0) return {};
    GLint unit = -1;
    glGetUniformiv(shaderPrograms[slot], location, &unit);
    return {static_cast<float>(unit)};
}

TEST_F(ShaderProgramsTest, EverySetterBindsItsProgramAndSetsItsOwnUniforms) {
    ASSERT_TRUE(writeArchive("content/shaders.qpk", shaderSources()));
    testing::internal::CaptureStdout();
    initBasicShader();
    loadShaders(nullptr);
    testing::internal::GetCapturedStdout();

    struct Expect {
        const char* name;
        std::vector<float> values;  // one entry for a float, more for vectors
        bool sampler;
    };
    // The setter is a plain function pointer, which a lambda converts to only as long as it
    // captures nothing; the arguments are therefore written inside each lambda.
    struct Case {
        uint8_t slot;
        void (*set)();
        std::vector<Expect> uniforms;
    };
    // Nearly every setter gets numbers of its own, such as 31 to 34 for the four transitions, so a
    // value sent to the wrong program or uniform is noticed. The light setters take three colour
    // components, and the fourth is expected to be 1.
    const Case cases[] = {
        {ShaderProgram::EnvLight,
         [] { useEnvLightProgram(0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f); },
         {{"texture1", {0}, true},
          {"texture2", {1}, true},
          {"light_direction", {0.1f, 0.2f, 0.3f}, false},
          {"light_color", {0.4f, 0.5f, 0.6f, 1}, false}}},
        {ShaderProgram::SpotLight,
         [] { useSpotLightProgram(11, 12, 1.5f, 140, 1.1f, 1.0f, 0.9f); },
         {{"texture1", {0}, true},
          {"texture2", {1}, true},
          {"light_position", {11, 12}, false},
          {"light_direction", {1.5f}, false},
          {"light_distance", {140}, false},
          {"light_color", {1.1f, 1.0f, 0.9f, 1}, false}}},
        {ShaderProgram::Light,
         [] { useLightProgram(21, 22, 65, 7, 0, 0.5f); },
         {{"texture1", {0}, true},
          {"texture2", {1}, true},
          {"light_position", {21, 22}, false},
          {"light_distance", {65}, false},
          {"light_color", {7, 0, 0.5f, 1}, false}}},
        {ShaderProgram::Transition1, [] { useTransition1Program(31); }, {{"time", {31}, false}}},
        {ShaderProgram::Transition2, [] { useTransition2Program(32); }, {{"time", {32}, false}}},
        {ShaderProgram::Transition3, [] { useTransition3Program(33); }, {{"time", {33}, false}}},
        {ShaderProgram::Transition4, [] { useTransition4Program(34); }, {{"time", {34}, false}}},
        {ShaderProgram::TextTransition1,
         [] { useTextTransition1Program(41, 42, 43); },
         {{"time", {41}, false}, {"start", {42}, false}, {"end", {43}, false}}},
        {ShaderProgram::TextTransition2,
         [] { useTextTransition2Program(44, 45, 46); },
         {{"time", {44}, false}, {"start", {45}, false}, {"end", {46}, false}}},
        {ShaderProgram::Disruption, [] { useDisruptionProgram(51, 52); }, {{"time1", {51}, false}, {"time2", {52}, false}}},
        {ShaderProgram::Disturb, [] { useDisturbProgram(53, 54); }, {{"time1", {53}, false}, {"time2", {54}, false}}},
        {ShaderProgram::Hurt, [] { useHurtProgram(61); }, {{"time", {61}, false}}},
        {ShaderProgram::Credits, [] { useCreditsProgram(62); }, {{"time", {62}, false}}},
        {ShaderProgram::EasterEgg1, [] { useEasterEgg1Program(63, 0.25f); }, {{"time", {63}, false}, {"amount", {0.25f}, false}}},
        {ShaderProgram::EasterEgg2, [] { useEasterEgg2Program(64); }, {{"time", {64}, false}}},
        {ShaderProgram::InfoTransition, [] { useInfoTransitionProgram(65); }, {{"time", {65}, false}}},
    };
    int checked = 0;
    for (const Case& c : cases) {
        // Basic is not among the cases, so binding it first means that the expected program can
        // only have been bound by the setter.
        useProgram(shaderPrograms[ShaderProgram::Basic]);
        c.set();
        EXPECT_EQ(currentProgram(), static_cast<GLint>(shaderPrograms[c.slot])) << int(c.slot);
        for (const Expect& u : c.uniforms) {
            // A uniform the source optimised away cannot be read back.
            std::vector<float> got = u.sampler ? samplerValue(c.slot, u.name)
                                               : uniformValues(c.slot, u.name, static_cast<int>(u.values.size()));
            if (got.empty()) continue;
            ++checked;
            EXPECT_EQ(got, u.values) << int(c.slot) << " " << u.name;
        }
    }
    // Skipped uniforms must not empty the test: of the 35 listed above, at least 20 have to be
    // read back and compared.
    EXPECT_GE(checked, 20);
    // useProgram is a plain bind.
    useProgram(shaderPrograms[ShaderProgram::Line]);
    EXPECT_EQ(currentProgram(), static_cast<GLint>(shaderPrograms[ShaderProgram::Line]));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderProgramsTest, MissingFragmentEntryStillGivesAListedProgram) {
    ASSERT_TRUE(writeArchive("content/shaders.qpk", shaderSources({"hurt.frag"})));
    testing::internal::CaptureStdout();
    initBasicShader();
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    loadShaders(nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("hurt.frag"), std::string::npos);
    // Hurt's entries are still listed, the fragment with the driver's complaint after it.
    std::vector<std::string> names = logNames(out);
    // The same 61 headings as with a full archive: a missing entry does not drop its heading or
    // stop the loading.
    EXPECT_EQ(names.size(), 25u * 2 + 11);
    size_t at = out.find("Log for hurt.frag:\n");
    // Without this stop, a failed search would make at + 1 wrap to 0 and the next search start at
    // the beginning of the text.
    ASSERT_NE(at, std::string::npos);
    size_t next = out.find("Log for ", at + 1);
    EXPECT_GT(next - at, std::string("Log for hurt.frag:\n").size() + 1) << "no compile log after the missing entry";
    EXPECT_TRUE(glIsProgram(shaderPrograms[ShaderProgram::Hurt]));
    // Play goes on: the programs after it are built and Basic is bound.
    GLint linked = 0;
    // InfoTransition is the last program loadShaders builds, so its link status shows that the
    // loop ran to the end after Hurt.
    glGetProgramiv(shaderPrograms[ShaderProgram::InfoTransition], GL_LINK_STATUS, &linked);
    EXPECT_TRUE(linked);
    EXPECT_EQ(currentProgram(), static_cast<GLint>(shaderPrograms[ShaderProgram::Basic]));
    useHurtProgram(5);  // a program that failed to link binds without harm
}

TEST_F(ShaderProgramsTest, LogsShowCompileAndLinkErrorsUnderTheirHeadings) {
    const std::string good = "#version 110\nvoid main() { gl_Position = ftransform(); }\n";
    // The undeclared name makes the compile fail, and the driver's message is expected to repeat
    // it, so it serves as the search text below.
    const std::string broken = "#version 110\nvoid main() { gl_FragColor = undefinedThing; }\n";
    ASSERT_TRUE(writeArchive("content/shaders.qpk", {{"a.vrt", good}, {"bad.frag", broken}}));
    testing::internal::CaptureStdout();
    GLuint program = 0;
    createProgram(&program, "a.vrt", "bad.frag", false);
    GLuint vertexOnly = 0;
    // A null fragment name means a program with a vertex shader only: it adds one heading, not
    // two, so three are expected in all.
    createProgram(&vertexOnly, "a.vrt", nullptr, false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(logNames(out), (std::vector<std::string>{"a.vrt:", "bad.frag:", "a.vrt:"}));
    size_t bad = out.find("Log for bad.frag:\n");
    ASSERT_NE(bad, std::string::npos);
    EXPECT_NE(out.find("undefinedThing", bad), std::string::npos);
    // Searched from the broken shader's heading onwards, since the program log is written after
    // the logs of its shaders.
    size_t programLog = out.find("Shader program info log:\n", bad);
    EXPECT_NE(programLog, std::string::npos);
    EXPECT_TRUE(glIsProgram(program));
    // createProgram leaves the program it built bound, so the later of the two calls decides.
    EXPECT_EQ(currentProgram(), static_cast<GLint>(vertexOnly));
}

}  // namespace
