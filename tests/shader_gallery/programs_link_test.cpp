#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gallery_gl.h"
#include "program_table.h"

using namespace gallery;

TEST(ShaderPrograms, EverySourceCompilesAndLinksWithAnEmptyLog) {
    ASSERT_TRUE(openContext());
    ASSERT_EQ(programTable().size(), 26u);
    for (const ProgramSpec& spec : programTable()) {
        Program program = buildProgram(spec.vertex, spec.fragment, spec.withRandom);
        EXPECT_TRUE(program.compiled) << spec.name;
        EXPECT_TRUE(program.linked) << spec.name;
        EXPECT_EQ(program.log, "") << spec.name;
    }
}

TEST(ShaderPrograms, EverySetUniformIsLiveWithItsDeclaredType) {
    // A misspelt or unused uniform would silently swallow what the game sets.
    ASSERT_TRUE(openContext());
    for (const ProgramSpec& spec : programTable()) {
        Program program = buildProgram(spec.vertex, spec.fragment, spec.withRandom);
        for (const UniformSpec& u : spec.uniforms) {
            GLint location = uniform(program, u.name);
            EXPECT_GE(location, 0) << spec.name << "." << u.name;
            GLint count = 0;
            glGetProgramiv(program.handle, GL_ACTIVE_UNIFORMS, &count);
            bool found = false;
            for (GLint i = 0; i < count; ++i) {
                char name[64] = {};
                GLint size = 0;
                GLenum type = 0;
                glGetActiveUniform(program.handle, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
                if (std::string(name) == u.name) {
                    found = true;
                    EXPECT_EQ(type, u.type) << spec.name << "." << u.name;
                }
            }
            EXPECT_TRUE(found) << spec.name << "." << u.name;
        }
    }
}

TEST(ShaderPrograms, TheSourcesAreExactlyTheArchiveEntries) {
    // The packer takes every *.vrt and *.frag of the folder; the registry needs these 39.
    std::set<std::string> entries = {"random.frag"};
    for (const ProgramSpec& spec : programTable()) {
        entries.insert(spec.vertex);
        entries.insert(spec.fragment);
    }
    EXPECT_EQ(entries.size(), 39u);
    for (const std::string& entry : entries) {
        std::string source = readShaderSource(entry);
        EXPECT_EQ(source.rfind("#version 110", 0), 0u) << entry;
        // random.frag is linked beside a main of its own program.
        if (entry == "random.frag") {
            EXPECT_EQ(source.find("void main"), std::string::npos);
        }
    }
}
