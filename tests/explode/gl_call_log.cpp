// SPDX-License-Identifier: MIT
#include "gl_call_log.h"

#include <utility>

namespace {
// Stands between the program and a set of OpenGL calls, keeping their names and numeric arguments
// in call order while the log is on. The wrappers hand their data to record, which drops it unless
// the flag is set; the call goes on to OpenGL either way. The flag and the list are shared by all
// the wrappers, so startGlCallLog must run before the calls of interest and stopGlCallLog after
// them.
bool recording = false;
std::vector<GlCall> recorded;

void record(const char* name, std::vector<double> args, GLuint result = 0) {
    if (recording)
        recorded.push_back({name, std::move(args), result});
}
} // namespace

void startGlCallLog() {
    recorded.clear();
    recording = true;
}

std::vector<GlCall> stopGlCallLog() {
    recording = false;
    // The exchange leaves an empty list behind, so a second stop without a new start returns
    // nothing.
    return std::exchange(recorded, {});
}

std::vector<GlCall> callsNamed(const std::vector<GlCall>& log, const std::string& name) {
    std::vector<GlCall> found;
    for (const GlCall& call : log)
        if (call.name == name)
            found.push_back(call);
    return found;
}

// The wrapped calls: each is recorded, then passed on to OpenGL.
extern "C" {
// Under --wrap the linker sends references to glGenLists to __wrap_glGenLists, and
// __real_glGenLists to the library's own function. C linkage keeps these names unmangled so that
// they match.
GLuint __real_glGenLists(GLsizei range);
void __real_glNewList(GLuint list, GLenum mode);
void __real_glEndList();
void __real_glCallList(GLuint list);
void __real_glDeleteLists(GLuint list, GLsizei range);
void __real_glBegin(GLenum mode);
void __real_glEnd();
void __real_glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void __real_glNormal3fv(const GLfloat* v);
void __real_glTexCoord2fv(const GLfloat* v);
void __real_glColor3f(GLfloat red, GLfloat green, GLfloat blue);
void __real_glTranslatef(GLfloat x, GLfloat y, GLfloat z);
void __real_glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void __real_glPushMatrix();
void __real_glPopMatrix();

GLuint __wrap_glGenLists(GLsizei range) {
    // This call goes to OpenGL before it is recorded, because the entry includes the list number
    // it returns.
    const GLuint first = __real_glGenLists(range);
    record("glGenLists", {static_cast<double>(range)}, first);
    return first;
}
void __wrap_glNewList(GLuint list, GLenum mode) {
    record("glNewList", {static_cast<double>(list), static_cast<double>(mode)});
    __real_glNewList(list, mode);
}
void __wrap_glEndList() {
    record("glEndList", {});
    __real_glEndList();
}
void __wrap_glCallList(GLuint list) {
    // Only the list's number is logged. OpenGL replays the contents internally, past the wrappers,
    // so they appear only if the log was on while the list was compiled.
    record("glCallList", {static_cast<double>(list)});
    __real_glCallList(list);
}
void __wrap_glDeleteLists(GLuint list, GLsizei range) {
    record("glDeleteLists", {static_cast<double>(list), static_cast<double>(range)});
    __real_glDeleteLists(list, range);
}
void __wrap_glBegin(GLenum mode) {
    record("glBegin", {static_cast<double>(mode)});
    __real_glBegin(mode);
}
void __wrap_glEnd() {
    record("glEnd", {});
    __real_glEnd();
}
void __wrap_glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    record("glVertex3f", {x, y, z});
    __real_glVertex3f(x, y, z);
}
void __wrap_glNormal3fv(const GLfloat* v) {
    // The values are copied at the time of the call, so reusing the array later does not change
    // the entry.
    record("glNormal3fv", {v[0], v[1], v[2]});
    __real_glNormal3fv(v);
}
void __wrap_glTexCoord2fv(const GLfloat* v) {
    record("glTexCoord2fv", {v[0], v[1]});
    __real_glTexCoord2fv(v);
}
void __wrap_glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    record("glColor3f", {red, green, blue});
    __real_glColor3f(red, green, blue);
}
void __wrap_glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    record("glTranslatef", {x, y, z});
    __real_glTranslatef(x, y, z);
}
void __wrap_glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    record("glRotatef", {angle, x, y, z});
    __real_glRotatef(angle, x, y, z);
}
void __wrap_glPushMatrix() {
    record("glPushMatrix", {});
    __real_glPushMatrix();
}
void __wrap_glPopMatrix() {
    record("glPopMatrix", {});
    __real_glPopMatrix();
}
}
