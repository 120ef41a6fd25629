#pragma once
#include <GL/glew.h>
#include <cstdint>

class BootScreen;

// Slots of the program registry, the index into shaderPrograms.
struct ShaderProgram {
    enum : uint8_t {
        Basic = 0,
        Color,
        Shadow,
        EnvLight,
        SpotLight,
        Light,
        Transition1,
        Transition2,
        Transition3,
        Transition4,
        StaticTransition1,
        StaticTransition2,
        TextTransition1,
        TextTransition2,
        Disruption,
        Disturb,
        Hurt,
        Line,
        Line2,
        Credits,
        EasterEgg1,
        EasterEgg2,
        BlurV,
        BlurH,
        SpeedUp,
        InfoTransition,
        Count
    };
};

constexpr int uniformLocationCount = 35;

extern GLuint shaderPrograms[ShaderProgram::Count];
// In setter order: 0-3 EnvLight, 4-9 SpotLight, 10-14 Light, 15-18 the time of
// Transition1 to 4, 19-21 TextTransition1, 22-24 TextTransition2, 25-26
// Disruption, 27-28 Disturb, 29 Hurt, 30 Credits, 31-32 EasterEgg1,
// 33 EasterEgg2, 34 InfoTransition.
extern GLint uniformLocations[uniformLocationCount];

// Building. Nothing checks compile or link status: failures show only in the
// logs on the standard output, and the program is used all the same.
void compileShader(GLuint* shader, const char* name, GLenum type);
void createProgram(GLuint* program, const char* vertexName, const char* fragmentName, bool withRandom);
void printInfoLog(GLuint object, bool isProgram);
void initBasicShader();
// Slots 1 to 25; bootLog may be null (the window rebuild builds silently).
void loadShaders(BootScreen* bootLog);
void lookupUniforms();

// Each setter binds its own program, then sets its uniforms.
void useProgram(GLuint program);
void useEnvLightProgram(float dirX, float dirY, float dirZ, float r, float g, float b);
void useSpotLightProgram(float x, float y, float direction, float distance, float r, float g, float b);
void useLightProgram(float x, float y, float distance, float r, float g, float b);
void useTransition1Program(float time);
void useTransition2Program(float time);
void useTransition3Program(float time);
void useTransition4Program(float time);
void useTextTransition1Program(float time, float start, float end);
void useTextTransition2Program(float time, float start, float end);
void useDisruptionProgram(float time1, float time2);
void useDisturbProgram(float time1, float time2);
void useHurtProgram(float time);
void useCreditsProgram(float time);
void useEasterEgg1Program(float time, float amount);
void useEasterEgg2Program(float time);
void useInfoTransitionProgram(float time);
