/*
 * Gives the tests one row per program, as data to check the built programs against. A row's index
 * is also the program's slot in shaderPrograms: GalleryTest::program finds a handle by name that
 * way, and the link tests walk both in step. A row moved without the same change in the registry
 * would therefore pair names with the wrong programs. The source test collects the file names from
 * the same rows.
 */
#pragma once
// The game's 26 programs: their entries, whether random.frag is linked in, and
// the uniforms the game sets on them with their GLSL types.
#include <GL/glew.h>

#include <vector>

namespace gallery {

// `type` is the enum glGetActiveUniform reports, so the link test compares the two directly; the
// name has to match exactly.
struct UniformInfo {
    const char* name;
    GLenum type;
};

struct ProgramInfo {
    const char* name;
    // File names inside assets/shaders/. Rows may share one, as several do with transition1.vrt;
    // the link test still counts two compiles per program.
    const char* vertex;
    const char* fragment;
    // True on eleven rows, the 11 in the link test's compile count of 26 * 2 + 11 = 63.
    bool withRandom;
    // Each uniform listed must be active in the linked program, or the link test fails; an empty
    // list checks nothing.
    std::vector<UniformInfo> uniforms;
};

inline const std::vector<ProgramInfo>& programTable() {
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid.
    static const std::vector<ProgramInfo> table = {
        {"Basic", "basic.vrt", "basic.frag", false, {}},
        {"Color", "color.vrt", "color.frag", false, {}},
        {"Shadow", "shadow.vrt", "shadow.frag", false, {}},
        {"EnvLight", "env_light.vrt", "env_light.frag", false,
         {{"texture1", GL_SAMPLER_2D}, {"texture2", GL_SAMPLER_2D}, {"light_direction", GL_FLOAT_VEC3},
          {"light_color", GL_FLOAT_VEC4}}},
        {"SpotLight", "light.vrt", "spot_light.frag", false,
         {{"texture1", GL_SAMPLER_2D}, {"texture2", GL_SAMPLER_2D}, {"light_position", GL_FLOAT_VEC2},
          {"light_direction", GL_FLOAT}, {"light_distance", GL_FLOAT}, {"light_color", GL_FLOAT_VEC4}}},
        {"Light", "light.vrt", "light.frag", false,
         {{"texture1", GL_SAMPLER_2D}, {"texture2", GL_SAMPLER_2D}, {"light_position", GL_FLOAT_VEC2},
          {"light_distance", GL_FLOAT}, {"light_color", GL_FLOAT_VEC4}}},
        {"Transition1", "transition1.vrt", "transition1.frag", true, {{"time", GL_FLOAT}}},
        {"Transition2", "transition1.vrt", "transition2.frag", true, {{"time", GL_FLOAT}}},
        {"Transition3", "transition1.vrt", "transition3.frag", true, {{"time", GL_FLOAT}}},
        {"Transition4", "transition4.vrt", "transition4.frag", true, {{"time", GL_FLOAT}}},
        {"StaticTransition1", "static_transition1.vrt", "static_transition1.frag", false, {}},
        {"StaticTransition2", "static_transition1.vrt", "static_transition2.frag", false, {}},
        {"TextTransition1", "transition1.vrt", "text_transition1.frag", true,
         {{"time", GL_FLOAT}, {"start", GL_FLOAT}, {"end", GL_FLOAT}}},
        {"TextTransition2", "transition1.vrt", "text_transition2.frag", true,
         {{"time", GL_FLOAT}, {"start", GL_FLOAT}, {"end", GL_FLOAT}}},
        {"Disruption", "transition1.vrt", "disruption.frag", true, {{"time1", GL_FLOAT}, {"time2", GL_FLOAT}}},
        {"Disturb", "disturb.vrt", "disturb.frag", true, {{"time1", GL_FLOAT}, {"time2", GL_FLOAT}}},
        {"Hurt", "hurt.vrt", "hurt.frag", false, {{"time", GL_FLOAT}}},
        {"Line", "line.vrt", "line.frag", true, {}},
        {"Line2", "color.vrt", "line2.frag", false, {}},
        {"Credits", "credits.vrt", "credits.frag", false, {{"time", GL_FLOAT}}},
        {"EasterEgg1", "basic.vrt", "easteregg1.frag", true, {{"time", GL_FLOAT}, {"amount", GL_FLOAT}}},
        {"EasterEgg2", "transition1.vrt", "easteregg2.frag", false, {{"time", GL_FLOAT}}},
        {"BlurV", "basic.vrt", "blurv.frag", false, {}},
        {"BlurH", "basic.vrt", "blurh.frag", false, {}},
        {"SpeedUp", "basic.vrt", "speedup.frag", false, {}},
        {"InfoTransition", "basic.vrt", "info_transition.frag", true, {{"time", GL_FLOAT}}},
    };
    return table;
}

}  // namespace gallery
