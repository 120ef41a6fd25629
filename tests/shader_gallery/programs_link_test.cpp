#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "gallery_fixture.h"
#include "render/shader_programs.h"

using namespace gallery;

class ShaderPrograms : public GalleryTest {};

TEST_F(ShaderPrograms, RegistryBuildsEveryProgramWithEmptyLogs) {
    // The registry prints a "Log for" line per compiled entry, each followed by the
    // driver's log when there is one, and a program log under its own heading.
    std::istringstream lines(registryLog());
    std::string line;
    int compiles = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("Log for ", 0) == 0 && line.back() == ':') {
            ++compiles;
        } else {
            EXPECT_EQ(line, "") << "unexpected log text";
        }
    }
    // Two entries per program, plus random.frag for the eleven that link it.
    EXPECT_EQ(compiles, 26 * 2 + 11);
    for (size_t slot = 0; slot < programTable().size(); ++slot) {
        GLint linked = GL_FALSE;
        glGetProgramiv(shaderPrograms[slot], GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << programTable()[slot].name;
    }
}

TEST_F(ShaderPrograms, EveryUniformTheGameSetsIsLiveWithItsDeclaredType) {
    // A misspelt or unused uniform would silently swallow what the game sets.
    for (int i = 0; i < uniformLocationCount; ++i) EXPECT_GE(uniformLocations[i], 0) << "uniformLocations[" << i << "]";
    for (size_t slot = 0; slot < programTable().size(); ++slot) {
        const ProgramInfo& info = programTable()[slot];
        GLuint handle = shaderPrograms[slot];
        GLint count = 0;
        glGetProgramiv(handle, GL_ACTIVE_UNIFORMS, &count);
        for (const UniformInfo& u : info.uniforms) {
            bool found = false;
            for (GLint i = 0; i < count; ++i) {
                char name[64] = {};
                GLint size = 0;
                GLenum type = 0;
                glGetActiveUniform(handle, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
                if (std::string(name) == u.name) {
                    found = true;
                    EXPECT_EQ(type, u.type) << info.name << "." << u.name;
                }
            }
            EXPECT_TRUE(found) << info.name << "." << u.name;
        }
    }
}

TEST(ShaderSources, AreExactlyTheArchiveEntries) {
    // The packer takes every *.vrt and *.frag of the folder; the registry needs these 39.
    std::set<std::string> entries = {"random.frag"};
    for (const ProgramInfo& info : programTable()) {
        entries.insert(info.vertex);
        entries.insert(info.fragment);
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
